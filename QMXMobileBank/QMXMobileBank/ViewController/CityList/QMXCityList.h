#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The city data of the city pickers: the hot cities (a setting, the home
// city first) and the resource "citydict" (an XML property list: a
// dictionary from initial letters to lists of city names).
class QMXCityList {
public:
    using CityDict = QMap<QString, QStringList>;

    static QStringList hotCities();
    // The resource "citydict"; none when it is missing or not a dictionary of
    // lists of texts.
    static std::optional<CityDict> readCityDict();
    static std::optional<CityDict> readCityDict(const QString& path);
    // The names of the letters "A" to "Z", in letter order.
    static QStringList searchList(const CityDict& dict);
    // The names, in order, that contain `text` ignoring case and diacritics;
    // nothing for an empty text.
    static QStringList matching(const QStringList& names, const QString& text);
    // `text` without diacritics (decomposed, combining marks removed) and
    // case-folded.
    static QString folded(const QString& text);
};
