/*
 * Helpers for URL queries, version texts and hashes, none of which keep state. Both query writers
 * go through addQuery, and both readers through scanQuery and unescape, so the readers differ only
 * in how they treat repeated keys and runs without a value. The md5 forms hash the text up to its
 * first zero character, while md5Hash and sha1Hash take all of it.
 */
#include "QMXLibrary/Additions/NSStringQMXLibrary.h"

#include "kit/core/Numbers.h"
#include "kit/crypto/Digest.h"

#include <QStringDecoder>
#include <QStringList>
#include <QVariantList>

namespace {

QByteArray utf8UpToZero(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

QString hex(const std::optional<QByteArray>& digest)
{
    return digest ? QString::fromLatin1(digest->toHex()) : QString();
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Percent escapes are bytes in `encoding`; other characters stand for
// themselves. A malformed escape or bytes that are not text in the encoding
// keep the run as it came.
QString unescape(const QString& run, QStringConverter::Encoding encoding)
{
    QString out;
    QByteArray pending;
    // Escaped bytes wait in pending because one character may span several escapes: in UTF-8,
    // %C3%A9 must be decoded as two bytes together. False means that the bytes are not valid in
    // the encoding.
    auto flush = [&]() -> bool {
        if (pending.isEmpty())
            return true;
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        QString decoded = decoder.decode(pending);
        if (decoder.hasError())
            return false;
        out += decoded;
        pending.clear();
        return true;
    };
    for (qsizetype i = 0; i < run.size(); ++i) {
        if (run[i] == u'%') {
            const int hi = i + 1 < run.size() ? hexDigit(run[i + 1]) : -1;
            const int lo = i + 2 < run.size() ? hexDigit(run[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return run;
            pending.append(static_cast<char>(hi * 16 + lo));
            // Passes the two digits; the loop's own increment passes the "%".
            i += 2;
            continue;
        }
        // Waiting bytes are decoded before the plain character is added, which keeps the order of
        // the text.
        if (!flush())
            return run;
        // A "+" is copied like any other character and does not become a space.
        out += run[i];
    }
    return flush() ? out : run;
}

// The runs between "&" and ";" separators, each split at "=".
template <typename Fn>
void scanQuery(const QString& text, Fn&& onRun)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        qsizetype end = i;
        while (end < n && text[end] != u'&' && text[end] != u';')
            ++end;
        // Empty runs never reach the callback: "a=1&&b=2;" gives [a, 1] and [b, 2].
        if (end > i)
            onRun(text.mid(i, end - i).split(u'='));
        i = end;
        while (i < n && (text[i] == u'&' || text[i] == u';'))
            ++i;
    }
}

QString addQuery(const QString& text, const QVariantMap& query, bool encodeKeys)
{
    QStringList pieces;
    // QVariantMap iterates in key order, so the pieces come out sorted by key, whatever order they
    // were inserted in.
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        const QString key = encodeKeys ? NSStringQMXLibrary::urlEncoded(it.key()) : it.key();
        pieces << key + u'=' + NSStringQMXLibrary::urlEncoded(it.value().toString());
    }
    // An existing "?" decides the separator: adding a=1 turns "p" into "p?a=1" and "p?x=2" into
    // "p?x=2&a=1". An empty query still adds the separator.
    return text + (text.contains(u'?') ? u'&' : u'?') + pieces.join(u'&');
}

}  // namespace

QString NSStringQMXLibrary::trim(const QString& text)
{
    return text.trimmed();
}

QString NSStringQMXLibrary::empty()
{
    return QStringLiteral("");
}

QString NSStringQMXLibrary::AppendString(const QString& text, const QString& other)
{
    return text + other;
}

QString NSStringQMXLibrary::urlEncoded(const QString& text)
{
    // Letters, digits, "-", ".", "_" and "~" stay as they are; a space becomes %20, not "+".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString NSStringQMXLibrary::stringByAddingQueryDictionary(const QString& text, const QVariantMap& query)
{
    return addQuery(text, query, false);
}

QString NSStringQMXLibrary::stringByAddingURLEncodedQueryDictionary(const QString& text, const QVariantMap& query)
{
    return addQuery(text, query, true);
}

QVariantMap NSStringQMXLibrary::queryDictionaryUsingEncoding(const QString& text, QStringConverter::Encoding encoding)
{
    QVariantMap out;
    scanQuery(text, [&](const QStringList& parts) {
        // Runs with no "=" or more than one are dropped, and of a repeated key the last value
        // stays.
        if (parts.size() == 2)
            out.insert(unescape(parts[0], encoding), unescape(parts[1], encoding));
    });
    return out;
}

QVariantMap NSStringQMXLibrary::queryContentsUsingEncoding(const QString& text, QStringConverter::Encoding encoding)
{
    QVariantMap out;
    scanQuery(text, [&](const QStringList& parts) {
        if (parts.size() > 2)
            return;
        const QString key = unescape(parts[0], encoding);
        // Each key maps to a list with one entry per run. A run without "=" adds an invalid
        // QVariant, so "a=1&a" gives the list of "1" and an invalid value.
        QVariantList values = out.value(key).toList();
        values.append(parts.size() == 2 ? QVariant(unescape(parts[1], encoding)) : QVariant());
        out.insert(key, values);
    });
    return out;
}

int NSStringQMXLibrary::versionStringCompare(const QString& text, const QString& other)
{
    // The part before the first "a" is compared as text and the part after it as a number, so
    // "3.0a2" comes before "3.0a10", and both come before "3.0".
    const QStringList mine = text.split(u'a');
    const QStringList theirs = other.split(u'a');
    const int first = QString::compare(mine.first(), theirs.first(), Qt::CaseSensitive);
    if (first != 0)
        return first < 0 ? -1 : 1;
    // A version without an "a" part is later than the same one with it.
    if (mine.size() != theirs.size())
        return mine.size() < theirs.size() ? 1 : -1;
    if (mine.size() == 1)
        return 0;
    const long long a = kit::core::Numbers::parseLongLong(mine[1]);
    const long long b = kit::core::Numbers::parseLongLong(theirs[1]);
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString NSStringQMXLibrary::md5(const QString& text)
{
    return hex(kit::crypto::Digest::md5(utf8UpToZero(text))).toUpper();
}

QString NSStringQMXLibrary::md5Com(const QString& text)
{
    return md5(text);
}

QString NSStringQMXLibrary::md5(const QString& text, const std::optional<QString>& digitList)
{
    QString alphabet = QStringLiteral("0123456789abcdef");
    if (digitList) {
        const QString joined = digitList->split(u',').join(QString());
        // The given characters replace the default digits from the front: "x,y" makes the alphabet
        // "xy23456789abcdef". Characters after the 16th are ignored.
        for (qsizetype i = 0; i < qMin<qsizetype>(16, joined.size()); ++i)
            alphabet[i] = joined[i];
    }
    const auto digest = kit::crypto::Digest::md5(utf8UpToZero(text));
    if (!digest)
        return {};
    QString out;
    out.reserve(32);
    for (char byte : *digest) {
        const auto b = static_cast<unsigned char>(byte);
        // The high nibble comes first, as in ordinary hexadecimal text.
        out += alphabet[b >> 4];
        out += alphabet[b & 0x0F];
    }
    // Upper-casing comes last, so it also changes lower-case letters taken from digitList.
    return out.toUpper();
}

QString NSStringQMXLibrary::md5Hash(const QString& text)
{
    // The digits stay lower-case here, whereas md5 answers in upper case, so the two results do
    // not compare equal as they are.
    return hex(kit::crypto::Digest::md5(text.toUtf8()));
}

QString NSStringQMXLibrary::sha1Hash(const QString& text)
{
    return hex(kit::crypto::Digest::sha1(text.toUtf8()));
}
