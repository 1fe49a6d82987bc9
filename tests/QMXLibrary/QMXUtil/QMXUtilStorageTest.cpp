/*
 * Checks what QMXUtil keeps on disk: the remembered user name and its flag, the theme folder and
 * the copied database. Every test points the home path at a new temporary directory, so nothing
 * carries over from one to the next. Saved values are checked through the matching load calls and
 * also in the raw stored file. The database tests compare the copy in the documents folder with
 * its source in the resources.
 */
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/SettingsScope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RememberedLoginTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    kit::test::SettingsScope settings;
    void SetUp() override { kit::core::Paths::setHome(home.path()); }
    static QByteArray storedFile()
    {
        QFile f(kit::core::UserDefaults::standard().filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(RememberedLoginTest, NothingStoredGivesNoNameAndNoFlag)
{
    EXPECT_FALSE(QMXUtil::loadUserNameCache());
    EXPECT_FALSE(QMXUtil::loadUserIsRemember());
}

TEST_F(RememberedLoginTest, NameAndFlagRoundTripEnciphered)
{
    // Digits together with a Chinese character show that the text survives enciphering and storing
    // as Unicode.
    QMXUtil::saveUserNameCache("13812345678张");
    QMXUtil::saveUserNameIsRemember(true);
    EXPECT_EQ(QMXUtil::loadUserNameCache(), QString("13812345678张"));
    EXPECT_TRUE(QMXUtil::loadUserIsRemember());
    const QByteArray file = storedFile();
    EXPECT_FALSE(file.contains("13812345678"));
    EXPECT_FALSE(file.contains("YES"));
    QMXUtil::saveUserNameIsRemember(false);
    EXPECT_FALSE(QMXUtil::loadUserIsRemember());
    QMXUtil::deleteUserNameCache();
    EXPECT_FALSE(QMXUtil::loadUserNameCache());
}

TEST_F(RememberedLoginTest, EntryUnderAnotherKeyOrDamagedGivesNone)
{
    QMXUtil::saveUserNameCache("alice");
    QMXUtil::saveUserNameIsRemember(true);
    kit::core::Settings::shared().set("library.userNameKey", "AnotherKey");
    // Deciphering with the wrong key may give nothing or some other text, so the only demand is
    // that the old name does not come back.
    EXPECT_NE(QMXUtil::loadUserNameCache().value_or(""), "alice");
    EXPECT_FALSE(QMXUtil::loadUserIsRemember());
    // Replaces the stored entry directly with text that is not valid base64, since spaces and an
    // exclamation mark are outside its alphabet.
    kit::core::UserDefaults::standard().set("QMXLoginNameKey", QString("not base64 at all!"));
    EXPECT_FALSE(QMXUtil::loadUserNameCache());
}

TEST_F(RememberedLoginTest, ThemeFolderIsMadeOnce)
{
    QString first = QMXUtil::getZipDirectory();
    EXPECT_TRUE(QDir(first).exists());
    EXPECT_EQ(QMXUtil::getZipDirectory(), first);
    EXPECT_TRUE(first.endsWith("Documents/ThemeZip"));
}

TEST_F(RememberedLoginTest, TheShippedDatabaseIsCopied)
{
    const QString shipped = kit::core::Paths::pathForResource("MobileBank", "sqlite");
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_TRUE(QMXUtil::initDB());
    QFile source(shipped);
    QFile copy(QDir(kit::core::Paths::documents()).filePath("MobileBank.sqlite"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray bytes = copy.readAll();
    EXPECT_EQ(bytes, source.readAll());
    // The SQLite header is 16 bytes long including its closing zero, so the length is given;
    // without it the array would end before that zero.
    EXPECT_TRUE(bytes.startsWith(QByteArray("SQLite format 3\0", 16)));
}

TEST_F(RememberedLoginTest, DatabaseIsCopiedOnceFromTheResources)
{
    QTemporaryDir resources;
    kit::core::Paths::setResources(resources.path());
    EXPECT_FALSE(QMXUtil::initDB());  // nothing to copy
    QFile db(resources.filePath("MobileBank.sqlite"));
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write("first");
    db.close();
    EXPECT_TRUE(QMXUtil::initDB());
    // The source now differs from the copy made before. The next initDB still answers true but
    // leaves that copy alone, so data written to it later would survive another start.
    ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
    db.write("second");
    db.close();
    EXPECT_TRUE(QMXUtil::initDB());
    QFile copy(QDir(kit::core::Paths::documents()).filePath("MobileBank.sqlite"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "first");
    // The resources path is static and must not keep pointing at a directory that is deleted when
    // this test ends.
    kit::core::Paths::setResources(QString());
}

}  // namespace
