// The city data: hot cities, the "citydict" property list, the search list
// and the search that ignores case and diacritics.
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/QMXCityList.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes the text under one fixed name and returns the path. Truncate keeps the tail of a longer
// earlier text out of a shorter one, and the QFile closes on return, so the bytes are on disk
// before the reader opens the file. EXPECT is used because GoogleTest's ASSERT cannot stand in a
// function that returns a value.
QString writeFile(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath("citydict.plist");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    return path;
}

TEST(QMXCityList, HotCitiesAreTwentyOneWithTheHomeCityFirst)
{
    kit::test::SettingsScope settings;
    QStringList hot = QMXCityList::hotCities();
    ASSERT_EQ(hot.size(), 21);
    EXPECT_EQ(hot.first(), "广州");
    // removeDuplicates returns how many entries it dropped, so 0 means that no city is listed
    // twice.
    EXPECT_EQ(hot.removeDuplicates(), 0);
}

TEST(QMXCityList, TheResourceGivesLettersAndNames)
{
    const auto dict = QMXCityList::readCityDict();
    ASSERT_TRUE(dict.has_value());
    EXPECT_TRUE(dict->contains("A"));
    EXPECT_TRUE(dict->value("G").contains("广州"));
    for (auto it = dict->cbegin(); it != dict->cend(); ++it)
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
}

TEST(QMXCityList, SearchListFollowsTheLettersAToZOnly)
{
    // The keys are given out of order on purpose. "热" and "#" are not letters from A to Z, so h
    // and x stay out of the list.
    const QMXCityList::CityDict dict{{"B", {"b1", "b2"}}, {"A", {"a1"}}, {"热", {"h"}}, {"#", {"x"}}, {"Z", {"z"}}};
    EXPECT_EQ(QMXCityList::searchList(dict), QStringList({"a1", "b1", "b2", "z"}));
}

TEST(QMXCityList, MatchingIgnoresCaseAndDiacritics)
{
    const QStringList names = {"Zürich", "ZURICH", "São Paulo", "Åland", "Ørsted", "广州", "杭州", "Zug"};
    struct Row {
        const char* text;
        QStringList found;
    };
    // Matches come back in the order of names. A base letter finds its accented form and the other
    // way round, and an empty query finds nothing rather than everything.
    const std::vector<Row> rows = {
        {"zur", {"Zürich", "ZURICH"}},
        {"ZÜR", {"Zürich", "ZURICH"}},
        {"sao", {"São Paulo"}},
        {"aland", {"Åland"}},
        {"州", {"广州", "杭州"}},
        {"", {}},
        {"x", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QMXCityList::matching(names, QString::fromUtf8(row.text)), row.found) << row.text;
}

TEST(QMXCityList, AMalformedListReadsAsNone)
{
    QTemporaryDir dir;
    // Reading is all or nothing: a wrong root type, a string where an array belongs, a dict among
    // the names, an element after the end, a missing end or an undeclared entity each discards the
    // whole list.
    const std::vector<QByteArray> rows = {
        "",
        "not xml",
        "<plist><array/></plist>",
        "<plist><dict><key>A</key><string>x</string></dict></plist>",
        "<plist><dict><key>A</key><array><dict/></array></dict></plist>",
        "<plist><dict><key>A</key><array><string>x</string></array></dict></plist><extra/>",
        "<plist><dict><key>A</key><array><string>x</string></array>",
        "<!DOCTYPE plist SYSTEM \"file:///etc/passwd\"><plist><dict><key>&xxe;</key><array/></dict></plist>",
    };
    for (const QByteArray& text : rows)
        EXPECT_FALSE(QMXCityList::readCityDict(writeFile(dir, text)).has_value()) << text.toStdString();
    // A file that does not exist gives the same answer as a malformed one.
    EXPECT_FALSE(QMXCityList::readCityDict(dir.filePath("absent.plist")).has_value());
    // A letter with an empty array is valid and stays in the dictionary with no names.
    const auto ok = QMXCityList::readCityDict(
        writeFile(dir, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>A</key><array><string>安庆</string>"
                       "</array><key>B</key><array/></dict></plist>"));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(*ok, (QMXCityList::CityDict{{"A", {"安庆"}}, {"B", {}}}));
}

}  // namespace
