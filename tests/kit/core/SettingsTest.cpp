/*
 * Checks how settings are loaded, merged and read back by type. JSON files and set() both feed one
 * shared store under dotted keys, and the typed readers decide what a missing or mistyped value
 * becomes. Because the store is shared by the process, every case opens a SettingsScope before it
 * touches it. Most of the detail lies in whole numbers, which must pass type and range checks
 * before they are converted.
 */
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using kit::core::Settings;
using kit::test::SettingsScope;

namespace {

void write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // ASSERT_TRUE returns from this helper only, which must therefore be void; the calling test
    // carries on with the failure recorded. The file is closed on return, so its data can be read
    // straight afterwards.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

TEST(SettingsTest, ShippedDefaultsHoldTheServerBases)
{
    SettingsScope scope;
    EXPECT_TRUE(Settings::shared().string("server.productionBase").startsWith("https://"));
    EXPECT_TRUE(Settings::shared().string("server.productionBase").endsWith("/ent_bank"));
    EXPECT_TRUE(Settings::shared().string("server.lanTestBase").endsWith(":8080/ent_bank"));
}

TEST(SettingsTest, FilesMergeInNameOrderAndNestedObjectsBecomeDottedKeys)
{
    SettingsScope scope;
    QTemporaryDir dir;
    write(dir.filePath("10-a.json"), R"({"x": {"y": "first", "z": 1}, "plain": true})");
    write(dir.filePath("20-b.json"), R"({"x.y": "second"})");
    write(dir.filePath("notes.txt"), "ignored");
    Settings::shared().reset();
    ASSERT_TRUE(Settings::shared().loadDefaults(dir.path()));
    // The nested x.y of the first file and the dotted one of the second are the same key, so the
    // later file wins. Merging goes key by key, which is why x.z survives below.
    EXPECT_EQ(Settings::shared().string("x.y"), "second");
    EXPECT_EQ(Settings::shared().number("x.z"), 1);
    EXPECT_TRUE(Settings::shared().boolean("plain"));
}

TEST(SettingsTest, OverridesReplaceDefaultsAndBadFilesReportFailure)
{
    SettingsScope scope;
    QTemporaryDir dir;
    write(dir.filePath("o.json"), R"({"server": {"productionBase": "https://127.0.0.1:1/ent_bank"}})");
    write(dir.filePath("bad.json"), "{");
    EXPECT_TRUE(Settings::shared().loadOverrides(dir.filePath("o.json")));
    EXPECT_FALSE(Settings::shared().loadOverrides(dir.filePath("bad.json")));
    EXPECT_FALSE(Settings::shared().loadOverrides(dir.filePath("missing.json")));
    // The two failed loads came after the good one and must leave its value in place.
    EXPECT_EQ(Settings::shared().string("server.productionBase"), "https://127.0.0.1:1/ent_bank");
}

TEST(SettingsTest, TypedReadsOfMissingOrMistypedValues)
{
    SettingsScope scope;
    Settings::shared().set("n", 5);
    Settings::shared().set("hex", "hex:00ff10");
    Settings::shared().set("latin", "WKTL-R#M");
    // A stored number is not turned into text; it reads as empty, just like an absent key.
    EXPECT_EQ(Settings::shared().string("n"), "");
    EXPECT_EQ(Settings::shared().string("absent"), "");
    EXPECT_EQ(Settings::shared().number("absent", 7), 7);
    // The "hex:" prefix asks for decoding. The length 3 is needed because the expected bytes begin
    // with a zero, which would otherwise end the literal at once.
    EXPECT_EQ(Settings::shared().bytes("hex"), QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(Settings::shared().bytes("latin"), QByteArray("WKTL-R#M"));
}

TEST(SettingsTest, WholeNumbersAreCheckedBeforeTheyAreUsed)
{
    SettingsScope scope;
    QTemporaryDir dir;
    write(dir.filePath("n.json"), R"({"n": {"low": 0, "high": 40, "above": 41, "huge": 1e300, "negative": -1,
                                          "half": 2.5, "text": "20", "yes": true, "big": 9223372036854775807}})");
    ASSERT_TRUE(Settings::shared().loadOverrides(dir.filePath("n.json")));
    // This is 2^64 - 1, which a careless cast to a signed type would turn into -1. Infinity is set
    // in code as well, since JSON cannot express it.
    Settings::shared().set("n.unsigned", QVariant::fromValue(std::numeric_limits<qulonglong>::max()));
    Settings::shared().set("n.infinite", std::numeric_limits<double>::infinity());
    Settings::shared().set("n.int", 7);
    struct Row {
        const char* key;
        std::optional<qint64> expected;
    };
    // Both ends of the range count as inside: 40 passes and 41 does not. The text "20" and the
    // value true are refused, not converted.
    const Row rows[] = {
        {"n.low", 0},          {"n.high", 40},           {"n.int", 7},         {"n.above", std::nullopt},
        {"n.huge", std::nullopt}, {"n.negative", std::nullopt}, {"n.half", std::nullopt}, {"n.text", std::nullopt},
        {"n.yes", std::nullopt}, {"n.big", std::nullopt},     {"n.unsigned", std::nullopt},
        {"n.infinite", std::nullopt}, {"n.absent", 3},
    };
    for (const Row& row : rows) {
        QString error;
        // The fields are key, lowest, highest and fallback. The fallback 3 stands in for a missing
        // key only: n.absent gives 3, while n.above gives nothing.
        const auto value = Settings::shared().integer({row.key, 0, 40, 3}, &error);
        EXPECT_EQ(value, row.expected) << row.key;
        // An error text comes with a refusal and only then; using the fallback is no error.
        EXPECT_EQ(error.isEmpty(), row.expected.has_value()) << row.key;
        if (!row.expected) {
            EXPECT_TRUE(error.contains(row.key) && error.contains("0 to 40")) << error.toStdString();
        }
    }
    // Without a fallback a missing setting is refused too.
    EXPECT_EQ(Settings::shared().integer({"n.absent", 0, 40, std::nullopt}), std::nullopt);
    // Wide ranges: values near the ends of qint64 never reach an undefined cast.
    const qint64 most = std::numeric_limits<qint64>::max();
    // This is 2^63, one more than qint64 can hold. As a double the upper limit rounds up to this
    // same number, so a plain "not greater" comparison would let it through to the cast.
    Settings::shared().set("n.edge", 9223372036854775808.0);
    EXPECT_EQ(Settings::shared().integer({"n.edge", 0, most, std::nullopt}), std::nullopt);
    // The largest qint64 has to come back exactly, which a detour through double would not allow.
    EXPECT_EQ(Settings::shared().integer({"n.big", 0, most, std::nullopt}), most);
    EXPECT_EQ(Settings::shared().integer({"n.huge", 0, most, std::nullopt}), std::nullopt);

    const QStringList refused =
        Settings::shared().refusedIntegers({{"n.low", 0, 40, {}}, {"n.above", 0, 40, {}}, {"n.text", 0, 40, {}}});
    // n.low is in range and adds no message; the other two keep the order in which they were
    // asked. The assertion guards the indexing below.
    ASSERT_EQ(refused.size(), 2);
    EXPECT_TRUE(refused[0].startsWith("setting n.above is 41")) << refused[0].toStdString();
    EXPECT_TRUE(refused[1].startsWith("setting n.text is not a number")) << refused[1].toStdString();
}

TEST(SettingsTest, RelativePathsResolveInTheResources)
{
    SettingsScope scope;
    Settings::shared().set("p", "certs/x.cer");
    Settings::shared().set("abs", "/etc/x.cer");
    EXPECT_EQ(Settings::shared().path("p"), kit::core::Paths::resources() + "/certs/x.cer");
    // An absolute path is returned unchanged, without the resources folder in front.
    EXPECT_EQ(Settings::shared().path("abs"), "/etc/x.cer");
}

}  // namespace
