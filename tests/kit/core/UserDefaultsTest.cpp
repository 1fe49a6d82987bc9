/*
 * Stores values through one UserDefaults and reads them back through another built on the same
 * path, so what is compared has been through the JSON file. Each test gets its own temporary
 * directory and starts without a defaults file. Changes made with set and remove stay in memory
 * until synchronize writes them, and a store that is already open sees another's writes after
 * reload. The last test swaps the home directory under the shared standard store.
 */
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kit::core::UserDefaults;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Only the path is made here, not the file, so a test that needs existing content writes it
    // before building the store.
    QString file() const { return dir.filePath("defaults.json"); }
};

TEST_F(UserDefaultsTest, ValuesKeepTheirKindAcrossSynchronize)
{
    // The text "1" and the number 1 sit side by side, so a format that blurred their types would
    // make the comparison fail.
    const QVariantMap nested{{"a", QString("1")}, {"b", qint64(1)}};
    // The 123 ms at the end show a loss of precision if dates were kept in whole seconds.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    {
        UserDefaults d(file());
        d.set("text", QString("1"));
        d.set("number", qint64(1));
        d.set("real", 2.5);
        d.set("flag", true);
        d.set("list", QVariantList{QString("x"), qint64(2)});
        d.set("dict", nested);
        // The length is given because the first byte is zero; read as a C string the literal would
        // be empty.
        d.set("bytes", QByteArray("\x00\x01", 2));
        d.set("date", when);
        ASSERT_TRUE(d.synchronize());
    }
    UserDefaults d(file());
    EXPECT_EQ(d.object("text").typeId(), QMetaType::QString);
    EXPECT_EQ(d.string("text"), "1");
    EXPECT_EQ(d.object("number").typeId(), QMetaType::LongLong);
    // A stored number is not turned into text: string answers a null QString for it.
    EXPECT_TRUE(d.string("number").isNull());
    EXPECT_DOUBLE_EQ(d.doubleValue("real"), 2.5);
    EXPECT_EQ(d.object("flag").typeId(), QMetaType::Bool);
    EXPECT_EQ(d.array("list"), (QVariantList{QString("x"), qint64(2)}));
    EXPECT_EQ(d.dictionary("dict"), nested);
    EXPECT_EQ(d.object("bytes").toByteArray(), QByteArray("\x00\x01", 2));
    EXPECT_EQ(d.object("date").toDateTime(), when);
}

TEST_F(UserDefaultsTest, LargeIntegersKeepEveryDigitAcrossSynchronize)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through double would
    // give ...992. The smallest value is written as -max - 1 because its positive digits do not
    // fit a signed 64-bit literal.
    const qint64 values[] = {9007199254740993LL, 1234567890123456789LL, -9223372036854775807LL - 1,
                             9223372036854775807LL};
    {
        UserDefaults d(file());
        for (qint64 v : values)
            d.set(QString::number(v), v);
        ASSERT_TRUE(d.synchronize());
    }
    UserDefaults d(file());
    for (qint64 v : values) {
        EXPECT_EQ(d.object(QString::number(v)).typeId(), QMetaType::LongLong) << v;
        EXPECT_EQ(d.integer(QString::number(v)), v);
    }
}

TEST_F(UserDefaultsTest, ChangesStayInMemoryUntilSynchronize)
{
    UserDefaults d(file());
    d.set("k", QString("v"));
    EXPECT_FALSE(QFile::exists(file()));
    UserDefaults other(file());
    EXPECT_FALSE(other.contains("k"));
    d.synchronize();
    // This store was built before the file existed, so it has to read again to see the key.
    other.reload();
    EXPECT_EQ(other.string("k"), "v");
}

TEST_F(UserDefaultsTest, RemovingAndSettingInvalidDropTheKey)
{
    UserDefaults d(file());
    d.set("a", QString("1"));
    d.set("b", QString("2"));
    d.remove("a");
    // Setting an invalid QVariant works like remove, so no key is left holding an empty value.
    d.set("b", QVariant());
    EXPECT_FALSE(d.contains("a"));
    EXPECT_FALSE(d.contains("b"));
}

// Numbers beyond qint64 stay doubles; reading one as an integer gives 0, never an undefined cast.
TEST_F(UserDefaultsTest, NumbersOutsideTheIntegerRangeStayDoubles)
{
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The edge value 9.3e18 lies just above the qint64 maximum of about 9.22e18. A number without
    // a fraction that fits, such as 4.0e15, reads as an integer, while 2.5 stays a double and
    // integer rounds it to 3 instead of cutting it to 2.
    f.write(R"({"huge": 1e300, "negative": -1e300, "edge": 9.3e18, "whole": 4.0e15, "rounded": 2.5})");
    f.close();
    UserDefaults d(file());
    struct Row {
        const char* key;
        QMetaType::Type kind;
        qint64 integer;
    };
    const Row rows[] = {
        {"huge", QMetaType::Double, 0},
        {"negative", QMetaType::Double, 0},
        {"edge", QMetaType::Double, 0},
        {"whole", QMetaType::LongLong, 4000000000000000LL},
        {"rounded", QMetaType::Double, 3},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(d.object(row.key).typeId(), row.kind) << row.key;
        EXPECT_EQ(d.integer(row.key), row.integer) << row.key;
    }
    EXPECT_DOUBLE_EQ(d.doubleValue("huge"), 1e300);
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsEmpty)
{
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{not json");
    f.close();
    UserDefaults d(file());
    EXPECT_FALSE(d.contains("anything"));
    // Unreadable content does not block the store: the next synchronize replaces it with a valid
    // file.
    d.set("k", true);
    EXPECT_TRUE(d.synchronize());
    UserDefaults again(file());
    EXPECT_TRUE(again.boolValue("k"));
}

TEST_F(UserDefaultsTest, FileIsReadableByItsOwnerOnly)
{
    UserDefaults d(file());
    d.set("k", QString("v"));
    ASSERT_TRUE(d.synchronize());
    auto perms = QFile(file()).permissions();
    // One set bit of the two is enough to fail, so neither group nor others may read.
    EXPECT_FALSE(perms & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
}

TEST_F(UserDefaultsTest, StandardDefaultsFollowTheHome)
{
    kit::core::Paths::setHome(dir.filePath("home1"));
    UserDefaults::standard().set("k", QString("one"));
    // The value must be on disk before the home changes, since it is expected again after the
    // switch back.
    UserDefaults::standard().synchronize();
    kit::core::Paths::setHome(dir.filePath("home2"));
    EXPECT_FALSE(UserDefaults::standard().contains("k"));
    kit::core::Paths::setHome(dir.filePath("home1"));
    EXPECT_EQ(UserDefaults::standard().string("k"), "one");
}

}  // namespace
