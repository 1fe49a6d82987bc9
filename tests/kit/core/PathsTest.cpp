/*
 * Checks how Paths finds shipped resources and how an application's naming decides its home and
 * resources folders. Lookups accept only relative names that stay within the resources folder. The
 * naming cases change process-wide state, the naming and environment variables, which their
 * fixture saves at construction and puts back in its destructor.
 */
#include "kit/core/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kit::core::Paths;

namespace {

TEST(PathsTest, ResourcesAreFoundOnlyInsideTheResourcesFolder)
{
    const QString inside = Paths::pathForResource("settings/10-foundation", "json");
    ASSERT_FALSE(inside.isEmpty());
    EXPECT_TRUE(QFileInfo(inside).isFile());

    // The same file named from outside, by an absolute path or by climbing up.
    const QString absolute = QDir(Paths::resources()).absoluteFilePath("settings/10-foundation");
    EXPECT_TRUE(Paths::pathForResource(absolute, "json").isEmpty());
    // This path leads back to the very file found above, so it is the climbing step itself that is
    // refused, not the place it ends at.
    EXPECT_TRUE(Paths::pathForResource("settings/../settings/10-foundation", "json").isEmpty());
    EXPECT_TRUE(Paths::pathForResource("/etc/hostname", "").isEmpty());
    EXPECT_TRUE(Paths::pathForResource("", "json").isEmpty());
}

// Puts the program's own naming back afterwards.
class NamingTest : public ::testing::Test {
protected:
    ~NamingTest() override
    {
        Paths::setNaming(saved_);
        qunsetenv("KIT_TEST_HOME");
        qunsetenv("KIT_TEST_RESOURCES");
        qputenv("HOME", savedHome_);
    }
    QTemporaryDir dir_;
    // Read while the fixture is constructed, before a test body can install its own naming.
    Paths::Naming saved_ = Paths::naming();
    QByteArray savedHome_ = qgetenv("HOME");
};

TEST_F(NamingTest, TheApplicationNamesItsFolderAndVariables)
{
    Paths::Naming naming;
    naming.folder = QStringLiteral("SomeApp");
    naming.homeVariable = QStringLiteral("KIT_TEST_HOME");
    naming.resourcesVariable = QStringLiteral("KIT_TEST_RESOURCES");
    naming.resources = dir_.filePath("shipped");
    Paths::setNaming(naming);
    // With HOME in the temporary folder the default home is worked out there and not in the real
    // user's home.
    qputenv("HOME", dir_.path().toLocal8Bit());
    EXPECT_EQ(Paths::home(), QDir::homePath() + "/.local/share/SomeApp");
    EXPECT_EQ(Paths::resources(), dir_.filePath("shipped"));

    qputenv("KIT_TEST_HOME", dir_.filePath("home").toLocal8Bit());
    qputenv("KIT_TEST_RESOURCES", dir_.filePath("res").toLocal8Bit());
    Paths::setNaming(naming);  // forgets the folders found before
    // A variable's value is the whole path: no SomeApp is appended, and for resources it wins over
    // naming.resources.
    EXPECT_EQ(Paths::home(), dir_.filePath("home"));
    EXPECT_EQ(Paths::resources(), dir_.filePath("res"));
}

TEST_F(NamingTest, AVariableTheApplicationDidNotNameIsNotRead)
{
    Paths::Naming naming;
    naming.folder = QStringLiteral("SomeApp");
    qputenv("HOME", dir_.path().toLocal8Bit());
    qputenv("KIT_TEST_HOME", dir_.filePath("home").toLocal8Bit());
    Paths::setNaming(naming);
    // The variable is set, but naming.homeVariable was not, so the default under HOME still
    // applies.
    EXPECT_EQ(Paths::home(), QDir::homePath() + "/.local/share/SomeApp");
    EXPECT_TRUE(Paths::resources().isEmpty());
}

}  // namespace
