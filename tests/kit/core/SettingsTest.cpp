#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kit::core::Settings;
using kit::test::SettingsScope;

namespace {

void write(const QString& path, const QByteArray& data)
{
    QFile f(path);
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
    EXPECT_EQ(Settings::shared().string("server.productionBase"), "https://127.0.0.1:1/ent_bank");
}

TEST(SettingsTest, TypedReadsOfMissingOrMistypedValues)
{
    SettingsScope scope;
    Settings::shared().set("n", 5);
    Settings::shared().set("hex", "hex:00ff10");
    Settings::shared().set("latin", "WKTL-R#M");
    EXPECT_EQ(Settings::shared().string("n"), "");
    EXPECT_EQ(Settings::shared().string("absent"), "");
    EXPECT_EQ(Settings::shared().number("absent", 7), 7);
    EXPECT_EQ(Settings::shared().bytes("hex"), QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(Settings::shared().bytes("latin"), QByteArray("WKTL-R#M"));
}

TEST(SettingsTest, RelativePathsResolveInTheResources)
{
    SettingsScope scope;
    Settings::shared().set("p", "certs/x.cer");
    Settings::shared().set("abs", "/etc/x.cer");
    EXPECT_EQ(Settings::shared().path("p"), kit::core::Paths::resources() + "/certs/x.cer");
    EXPECT_EQ(Settings::shared().path("abs"), "/etc/x.cer");
}

}  // namespace
