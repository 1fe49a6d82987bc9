#pragma once

#include <QString>
#include <QStringConverter>
#include <QVariantMap>

#include <optional>

// The library's text functions: digests in the exact forms that file names,
// cache keys and the request envelope depend on, URL escaping, query texts
// and version comparison. Pure functions, callable from any thread.
class NSStringQMXLibrary {
public:
    static QString trim(const QString& text);
    static QString empty();
    static QString AppendString(const QString& text, const QString& other);

    // Every UTF-8 byte but ASCII letters, digits, "-", "_", "." and "~" as %XX.
    static QString urlEncoded(const QString& text);
    // Appends "?" (or "&" when the text has a "?") and key=value pairs joined
    // by "&", in the map's key order; values are percent-encoded whole.
    static QString stringByAddingQueryDictionary(const QString& text, const QVariantMap& query);
    // The same with the keys percent-encoded too.
    static QString stringByAddingURLEncodedQueryDictionary(const QString& text, const QVariantMap& query);
    // Pairs of a query text (the whole text; runs split at "&" and ";").
    // A later key replaces an earlier one; runs without exactly one "=" are dropped.
    static QVariantMap queryDictionaryUsingEncoding(const QString& text,
                                                    QStringConverter::Encoding encoding = QStringConverter::Utf8);
    // Key -> list of its values in text order; a run without "=" adds a null QVariant.
    static QVariantMap queryContentsUsingEncoding(const QString& text,
                                                  QStringConverter::Encoding encoding = QStringConverter::Utf8);

    // -1 ascending, 0 same, 1 descending: first parts (split at "a") as plain
    // texts, then the number of parts, then the second parts' leading integers.
    static int versionStringCompare(const QString& text, const QString& other);

    // MD5 of the UTF-8 bytes up to the first zero character, upper-case hex.
    static QString md5(const QString& text);
    static QString md5Com(const QString& text);
    // With a digit list ("a,b,c..."), whose characters replace the leading
    // digits of the hex alphabet; the result is upper-cased.
    static QString md5(const QString& text, const std::optional<QString>& digitList);
    // MD5 / SHA-1 of all UTF-8 bytes, lower-case hex.
    static QString md5Hash(const QString& text);
    static QString sha1Hash(const QString& text);
};
