// `quit` on the control channel ends the client program with 0 whatever
// waits: a signing turns the main loop itself until the user or the key
// answers, and a quit must end that wait too, not only Qt's loop.
#include "tests/system/KeyLoginTest.h"

#include <QElapsedTimer>

namespace {

class QuitTest : public KeyLoginTest {
protected:
    // The client quits in time, with 0, and leaves its home folder whole.
    void expectQuitInTime()
    {
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(client_->quit(), 0) << client_->output().right(3000).toStdString();
        EXPECT_LT(took.elapsed(), 15000);
        EXPECT_EQ(homeFolder().halfWritten(), QStringList());
    }
};

TEST_F(QuitTest, QuitWhileThePinDialogWaitsEndsTheClient)
{
    openLoginPanel();
    startSignIn();
    expectQuitInTime();
}

TEST_F(QuitTest, QuitWhileTheKeyWorksOnTheSignatureEndsTheClient)
{
    openLoginPanel();
    signInUntilThePinIsVerified();
    expectQuitInTime();
}

}  // namespace
