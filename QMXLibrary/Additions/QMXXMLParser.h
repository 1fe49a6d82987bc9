#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// Reserved keys of an XML node dictionary.
inline const QString kXMLEntityName = QStringLiteral("___Entity_Name___");
inline const QString kXMLEntityType = QStringLiteral("___Entity_Type___");
inline const QString kXMLEntityValue = QStringLiteral("___Entity_Value___");
inline const QString kXMLArray = QStringLiteral("___Array___");
inline const QString kCommonXMLType_Unknown = QStringLiteral("unknown");

// Turns an XML text into nested node dictionaries: each node holds its name,
// its "type" attribute, its text, its attributes and (type "unknown") its
// children by name, or (type "array") its children in order. Runs on
// libxml2's event parser with no DTD loading, no entity expansion beyond the
// predefined ones and no network.
class QMXXMLParser {
public:
    static constexpr qsizetype kMaxInput = 64 * 1024 * 1024;
    // Each element costs a few hundred bytes as a dictionary: a reply with more
    // elements than this is refused rather than allowed to take gigabytes.
    static constexpr qsizetype kMaxElements = 500000;

    explicit QMXXMLParser(QByteArray data);
    ~QMXXMLParser();
    QMXXMLParser(const QMXXMLParser&) = delete;
    QMXXMLParser& operator=(const QMXXMLParser&) = delete;

    void setTreatDuplicateKeysAsArrayItems(bool v) { duplicatesAsArray_ = v; }
    bool treatDuplicateKeysAsArrayItems() const { return duplicatesAsArray_; }

    // Whether the whole text parsed.
    bool parse();
    // The root element's node; invalid until the root element has ended.
    QVariant rootObject() const { return root_; }

    struct Node;
    struct Events;

private:
    // One pass of libxml2's event parser over the text into `events`;
    // whether the text parsed.
    bool run(Events& events) const;

    QByteArray data_;
    bool duplicatesAsArray_ = false;
    QVariant root_;
};
