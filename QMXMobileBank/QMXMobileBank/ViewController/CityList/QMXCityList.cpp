/*
 * Reads the city dictionary from a property list, flattens it into one list and searches names
 * without regard to accents or case. Parsing is strict: one unexpected element or XML error
 * discards the whole document, so callers get a complete dictionary or none. Searching folds both
 * the name and the typed text through the same function, which is what makes them comparable.
 * Nothing is cached, so each read opens and parses the resource again.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/QMXCityList.h"

#include "kit/core/Paths.h"
#include "kit/core/Settings.h"

#include <QFile>
#include <QXmlStreamReader>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

// A resource is small; anything larger is not ours.
constexpr qint64 kMaxCityDictBytes = 1024 * 1024;

// <dict> of <key> and <array> of <string>; the reader stands on <dict>.
std::optional<QMXCityList::CityDict> readDict(QXmlStreamReader& xml)
{
    QMXCityList::CityDict dict;
    // readNextStartElement returns false both at the closing </dict> and on an XML error. The loop
    // can't tell them apart, so hasError is asked after it.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        // A child element inside <key> or <string> makes readElementText raise a reader error,
        // which ends the loops and is caught below.
        const QString key = xml.readElementText();
        if (!xml.readNextStartElement() || xml.name() != QLatin1String("array"))
            return std::nullopt;
        QStringList names;
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("string"))
                return std::nullopt;
            names.append(xml.readElementText());
        }
        // A key that occurs twice keeps its last list.
        dict.insert(key, names);
    }
    if (xml.hasError())
        return std::nullopt;
    return dict;
}

}  // namespace

QStringList QMXCityList::hotCities()
{
    return kit::core::Settings::shared().strings(QStringLiteral("cityList.hotCities"));
}

std::optional<QMXCityList::CityDict> QMXCityList::readCityDict()
{
    const QString path = kit::core::Paths::pathForResource(QStringLiteral("citydict"), QStringLiteral("plist"));
    if (path.isEmpty())
        return std::nullopt;
    return readCityDict(path);
}

std::optional<QMXCityList::CityDict> QMXCityList::readCityDict(const QString& path)
{
    QFile file(path);
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCityDictBytes)
        return std::nullopt;
    // The reader resolves no external entity; a document with a DTD of its
    // own is not ours.
    QXmlStreamReader xml(file.readAll());
    while (!xml.atEnd() && !xml.isStartElement()) {
        if (xml.readNext() == QXmlStreamReader::DTD)
            return std::nullopt;
    }
    if (!xml.isStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return std::nullopt;
    auto dict = readDict(xml);
    if (!dict)
        return std::nullopt;
    // Nothing but the closing </plist> may follow.
    if (xml.readNextStartElement())
        return std::nullopt;
    // Reads on to the end of the document so that malformed content after </plist> still shows up
    // in hasError.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return dict;
}

QStringList QMXCityList::searchList(const CityDict& dict)
{
    QStringList names;
    // A missing letter adds nothing, and keys other than a single "A" to "Z" are passed over. With
    // B = [x, y] and A = [z] the result is z, x, y.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        names += dict.value(QString(QLatin1Char(letter)));
    return names;
}

QString QMXCityList::folded(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return text.toCaseFolded();
    const icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    icu::UnicodeString decomposed = nfd->normalize(source, status);
    if (U_FAILURE(status))
        return text.toCaseFolded();
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // NFD splits "é" into "e" and a combining acute accent; the accent is a non-spacing mark
        // and is dropped, leaving "e".
        if (u_charType(c) != U_NON_SPACING_MARK)
            bare.append(c);
        // Steps by code point: 1 unit for most characters, 2 for a surrogate pair, so a pair is
        // never split.
        i += U16_LENGTH(c);
    }
    bare.foldCase();
    // This constructor copies the characters, which is needed because the buffer belongs to the
    // local string.
    return QString(reinterpret_cast<const QChar*>(bare.getBuffer()), bare.length());
}

QStringList QMXCityList::matching(const QStringList& names, const QString& text)
{
    QStringList out;
    const QString needle = folded(text);
    // Tested after folding, because a text of nothing but combining marks also folds to empty, and
    // every name contains the empty string.
    if (needle.isEmpty())
        return out;
    for (const QString& name : names) {
        if (folded(name).contains(needle))
            out.append(name);
    }
    return out;
}
