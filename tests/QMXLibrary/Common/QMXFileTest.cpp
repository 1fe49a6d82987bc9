/*
 * Checks the file helpers on real folders: joining names so that they stay inside a folder, and
 * creating, writing, listing, copying and deleting. The join cases work on text, while the other
 * tests run under a temporary home folder. Failure is reported through the return value, false or
 * an empty optional, and several tests then check that the failed call left nothing behind.
 */
#include "QMXLibrary/Common/QMXFile.h"

#include "kit/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct JoinCase {
    const char* folder;
    const char* name;
    // No value means that the join must be refused.
    std::optional<QString> expected;
};

class JoinInside : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinInside, StaysInsideItsFolder)
{
    const JoinCase& c = GetParam();
    EXPECT_EQ(QMXFile::joinInside(c.folder, c.name), c.expected) << c.name;
}

// Doubled separators collapse and an empty name gives the folder itself. A parent step is refused
// even where the path would end inside, as a/.. does. An absolute name is refused rather than
// appended, and so is an empty folder.
INSTANTIATE_TEST_SUITE_P(
    Names, JoinInside,
    ::testing::Values(JoinCase{"/r", "a.png", QString("/r/a.png")}, JoinCase{"/r/", "a/b.png", QString("/r/a/b.png")},
                      JoinCase{"/r", "", QString("/r")}, JoinCase{"/r", "a//b", QString("/r/a/b")},
                      JoinCase{"/r", "../etc/passwd", std::nullopt}, JoinCase{"/r", "a/../../x", std::nullopt},
                      JoinCase{"/r", "a/..", std::nullopt}, JoinCase{"/r", "/etc/passwd", std::nullopt},
                      JoinCase{"", "a", std::nullopt}));

class FileFunctions : public ::testing::Test {
protected:
    QTemporaryDir home;
    void SetUp() override { kit::core::Paths::setHome(home.path()); }
    // Builds the path by plain concatenation, so the expected paths do not depend on the functions
    // under test.
    QString at(const QString& name) const { return home.path() + "/" + name; }
};

TEST_F(FileFunctions, FolderNamesAreJoinedWithOneSeparator)
{
    EXPECT_EQ(QMXFile::fileDocDir("x.sqlite"), QMXFile::fileDocDir() + "/x.sqlite");
    // An empty name gives the folder without a trailing separator.
    EXPECT_EQ(QMXFile::fileCacheDir(""), QMXFile::fileCacheDir());
    EXPECT_FALSE(QMXFile::fileCacheDir("../Documents/x"));
    EXPECT_TRUE(QMXFile::fileResourceDir("images/a.png")->startsWith(QMXFile::fileResourceDir() + "/"));
}

TEST_F(FileFunctions, CreateDirMakesOneLevelOnly)
{
    EXPECT_FALSE(QMXFile::fileCreateDir(at("missing/child")));
    // The failed call must not have created the parent either.
    EXPECT_FALSE(QMXFile::fileExistAtPath(at("missing")));
    EXPECT_TRUE(QMXFile::fileCreateDir(at("one")));
    EXPECT_TRUE(QMXFile::fileExistAtPath(at("one")));
    // An existing folder counts as failure, so true means that this call created it.
    EXPECT_FALSE(QMXFile::fileCreateDir(at("one")));
}

TEST_F(FileFunctions, WriteReplacesTheFileAndReportsFailure)
{
    ASSERT_TRUE(QMXFile::fileWriteAtPath(at("f"), "old"));
    // The second write replaces the content; appending would give "oldnew bytes".
    ASSERT_TRUE(QMXFile::fileWriteAtPath(at("f"), "new bytes"));
    QFile f(at("f"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("new bytes"));
    // Missing parent folders are not created by a write.
    EXPECT_FALSE(QMXFile::fileWriteAtPath(at("no/such/folder/f"), "x"));
    ASSERT_TRUE(QDir().mkdir(at("dir")));
    EXPECT_FALSE(QMXFile::fileWriteAtPath(at("dir"), "x"));
    // The refused write must leave the folder standing, not replace it with a file.
    EXPECT_TRUE(QFileInfo(at("dir")).isDir());
    EXPECT_FALSE(QMXFile::fileWriteAtPath("", "x"));
}

TEST_F(FileFunctions, SubFileNamesListsNamesOrNothing)
{
    // A missing folder gives no list at all, which differs from an empty list.
    EXPECT_FALSE(QMXFile::fileSubFileNames(at("missing")));
    ASSERT_TRUE(QDir().mkdir(at("d")));
    ASSERT_TRUE(QMXFile::fileWriteAtPath(at("d/b"), "1"));
    ASSERT_TRUE(QDir().mkdir(at("d/a")));
    // Files and folders are both listed, as bare names in sorted order: b was created first, yet a
    // comes first.
    EXPECT_EQ(QMXFile::fileSubFileNames(at("d")), QStringList({"a", "b"}));
    EXPECT_FALSE(QMXFile::fileSubFileNames(at("d/b")));
}

TEST_F(FileFunctions, CopyTakesFoldersAndRefusesAnExistingTarget)
{
    ASSERT_TRUE(QDir().mkpath(at("src/inner")));
    ASSERT_TRUE(QMXFile::fileWriteAtPath(at("src/inner/f"), "data"));
    EXPECT_TRUE(QMXFile::fileCopy(at("src"), at("dst")));
    QFile f(at("dst/inner/f"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("data"));
    // An existing target is refused, not merged or overwritten.
    EXPECT_FALSE(QMXFile::fileCopy(at("src"), at("dst")));
    EXPECT_FALSE(QMXFile::fileCopy(at("missing"), at("other")));
    EXPECT_FALSE(QMXFile::fileExistAtPath(at("other")));
}

TEST_F(FileFunctions, DeleteRemovesFoldersWithContents)
{
    ASSERT_TRUE(QDir().mkpath(at("t/u")));
    ASSERT_TRUE(QMXFile::fileWriteAtPath(at("t/u/f"), "1"));
    EXPECT_TRUE(QMXFile::fileDel(at("t")));
    EXPECT_FALSE(QMXFile::fileExistAtPath(at("t")));
    // Deleting what no longer exists reports failure, so a repeated call is not a success.
    EXPECT_FALSE(QMXFile::fileDel(at("t")));
}

}  // namespace
