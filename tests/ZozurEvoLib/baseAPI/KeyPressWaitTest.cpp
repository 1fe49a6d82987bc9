/*
 * Drives WaitingForKeyDown with scripted replies, and SetScreenState against the simulated key. A
 * test queues plain replies, runs the wait on the test's clock, then compares the result, the poll
 * count and the commands that went out. Flips of the display switch reach the wait through
 * isScreenNomal and isScreenReverse, while lastSwitchOn holds the position the wait leaves behind.
 * A test therefore sets these before it starts the wait, or from onPoll while the wait runs.
 */
#include "ZozurEvoLib/baseAPI/QWVCardCommand.h"
#include "ZozurEvoLib/baseAPI/QWVChannelCode.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "tests/ZozurEvoLib/baseAPI/KeyFixture.h"

#include <functional>

namespace {

class KeyPressWait : public KeyFixture {
protected:
    // Poll answers in turn (plain replies); the last one repeats. The display
    // commands get orientationReplies in turn, the last one repeating.
    void polls(QList<QByteArray> answers)
    {
        auto& key = scripted();
        key.respond = [this, answers](const QByteArray& plain, bool) {
            if (plain.startsWith(QByteArray::fromHex("80FC2500"))) {
                // The list must hold at least one reply; the size check below keeps the last one
                // in place. Display commands return here and so never count as polls.
                const QByteArray r = orientationReplies.front();
                if (orientationReplies.size() > 1)
                    orientationReplies.removeFirst();
                return r;
            }
            // The count before this poll is the index, held at the last answer: with two answers
            // the fifth poll takes min(4, 1) = 1. An empty list would give index -1, so a test
            // passes at least one answer.
            const int i = std::min<int>(pollCount++, int(answers.size()) - 1);
            // Runs before the answer goes back, so a test can move the switch in the middle of a
            // poll.
            if (onPoll)
                onPoll(pollCount);
            return answers[i];
        };
    }
    QList<QByteArray> orientationReplies{QByteArray::fromHex("9000")};
    std::function<void(int)> onPoll;
    int pollCount = 0;
};

TEST_F(KeyPressWait, DecisionsOfTheKey)
{
    // In a 9000 answer the first byte decides: 00 polls on, 01 confirms, 02 brings a status word
    // in the next two bytes, 04 is the time-out and 08 the cancellation. The bare words 6985 and
    // 9001 also mean poll again, while 6A86 ends the wait as its own result.
    const struct {
        const char* name;
        QList<QByteArray> answers;
        std::uint32_t result;
        int polls;
    } cases[] = {
        {"confirmed", {QByteArray::fromHex("0100009000")}, 0, 1},
        {"cancelled", {QByteArray::fromHex("6985"), QByteArray::fromHex("0800009000")}, QWVValue(QWVLibraryCode::Cancelled), 2},
        {"the key's time-out", {QByteArray::fromHex("9001"), QByteArray::fromHex("0400009000")}, QWVValue(QWVLibraryCode::TimeOut), 2},
        {"undecided, then a status", {QByteArray::fromHex("0000009000"), QByteArray::fromHex("0263C19000")}, 0x63C1, 2},
        {"a failed poll", {QByteArray::fromHex("6A86")}, 0x6A86, 1},
        {"a status without its bytes", {QByteArray::fromHex("02639000")}, QWVValue(QWVChannelCode::Malformed), 1},
        {"no data", {QByteArray::fromHex("9000")}, QWVValue(QWVChannelCode::Malformed), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count doubles as the index into the answers, so without the reset a later case would
        // skip its first answer.
        pollCount = 0;
        polls(c.answers);
        const double before = clock_.clock().now();
        EXPECT_EQ(WaitingForKeyDown(), c.result);
        EXPECT_EQ(pollCount, c.polls);
        // One second between polls, on the test's clock.
        EXPECT_DOUBLE_EQ(clock_.clock().now() - before, c.polls - 1.0);
        EXPECT_EQ(scripted_->plainCommands.back(), QByteArray::fromHex("8036000003"));
    }
}

TEST_F(KeyPressWait, AKeyThatNeverDecidesEndsAtTheDeadline)
{
    polls({QByteArray::fromHex("6985")});
    EXPECT_EQ(WaitingForKeyDown(), QWVValue(QWVLibraryCode::TimeOut));
    // One poll a second makes this a deadline of 120 seconds when the test has set none.
    EXPECT_EQ(pollCount, 120);
    // The second wait ends after 5 polls, so the deadline is read anew for a wait and not kept
    // from the first.
    kit::core::Settings::shared().set(QStringLiteral("zozur.keyPress.deadlineSeconds"), 5);
    pollCount = 0;
    EXPECT_EQ(WaitingForKeyDown(), QWVValue(QWVLibraryCode::TimeOut));
    EXPECT_EQ(pollCount, 5);
}

TEST_F(KeyPressWait, AFailedFlipPutsTheSwitchBackAndTheNextFlipIsHonoured)
{
    QStringList ui;
    QWVSignUi::setHooks({[&](const QString& on) { ui << "restore " + on; }, [&] { ui << "enable"; }, {}, {}});
    polls({QByteArray::fromHex("6985"), QByteArray::fromHex("6985"), QByteArray::fromHex("0100009000")});
    orientationReplies = {QByteArray::fromHex("6A80"), QByteArray::fromHex("9000")};
    // The user flipped the switch from reversed to normal ...
    lastSwitchOn = 0;
    isScreenNomal = 1;
    // ... and, after it sprang back, once more during the first poll.
    onPoll = [](int n) {
        // Only the first poll asks for the flip; asking again on later polls would add more
        // display commands than the two expected below.
        if (n == 1)
            isScreenNomal = 1;
    };
    EXPECT_EQ(WaitingForKeyDown(), 0u);
    // The refused flip puts the switch back to 1 and then enables it; the accepted one only
    // enables it.
    EXPECT_EQ(ui, (QStringList{"restore 1", "enable", "enable"}));
    EXPECT_EQ(lastSwitchOn.load(), 0);
    QList<QByteArray> flips;
    for (const auto& c : scripted_->plainCommands)
        if (c.startsWith(QByteArray::fromHex("80FC2500")))
            flips << c;
    // A return to normal ends in a zero length byte and carries no data, unlike a reversal, which
    // sends 01 01.
    EXPECT_EQ(flips, (QList<QByteArray>{QByteArray::fromHex("80FC250000"), QByteArray::fromHex("80FC250000")}));
}

TEST_F(KeyPressWait, AReversalSendsTheDataByte)
{
    polls({QByteArray::fromHex("0100009000")});
    isScreenReverse = 1;
    EXPECT_EQ(WaitingForKeyDown(), 0u);
    EXPECT_EQ(lastSwitchOn.load(), 1);
    // The display command goes out ahead of the first poll.
    EXPECT_EQ(scripted_->plainCommands.front(), QByteArray::fromHex("80FC25000101"));
}

TEST_F(KeyPressWait, SetScreenStateAgainstTheKey)
{
    auto config = keysim::test::standardConfig();
    start(config);
    EXPECT_EQ(SetScreenState(1), 0u);
    EXPECT_EQ(sim_->withCard([](keysim::Card& c) { return c.config().orientation; }), 1);
    EXPECT_EQ(SetScreenState(0), 0u);
    EXPECT_EQ(sim_->withCard([](keysim::Card& c) { return c.config().orientation; }), 0);
    sim_->withCard([](keysim::Card& c) { c.config().refuseOrientation = true; return 0; });
    // A refusal by the key comes back as 8, not as the key's status word.
    EXPECT_EQ(SetScreenState(1), 8u);
}

}  // namespace
