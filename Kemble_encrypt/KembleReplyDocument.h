#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// A servlet reply: a `maps` XML document whose `key` elements carry values by
// name. Read with XPath queries /maps/key[@name="..."]; no network, no DTD,
// no entities beyond the predefined ones.
class KembleReplyDocument {
public:
    static constexpr qsizetype kMaxSize = 256 * 1024;

    // None when the bytes are not a well-formed document or are too large.
    static std::optional<KembleReplyDocument> parse(const QByteArray& xml);
    // The reply body: URL-safe Base64 of the document.
    static std::optional<KembleReplyDocument> fromBody(const QByteArray& body);

    // The text content of every node named so, in document order. Names are
    // letters, digits and "_" only; any other name finds nothing.
    QStringList valuesForName(const QString& name) const;
    // Every value of the name, in order, each decoded from its URL-safe
    // Base64; a value that does not decode gives empty bytes.
    std::vector<QByteArray> decodedValues(const QString& name) const;
    // The first value, decoded from its URL-safe Base64; none when absent.
    std::optional<QByteArray> decodedValue(const QString& name) const;
    std::optional<QString> textValue(const QString& name) const;

    KembleReplyDocument(KembleReplyDocument&&) noexcept;
    KembleReplyDocument& operator=(KembleReplyDocument&&) noexcept;
    ~KembleReplyDocument();

private:
    struct Doc;
    explicit KembleReplyDocument(std::unique_ptr<Doc> doc);
    std::unique_ptr<Doc> doc_;
};
