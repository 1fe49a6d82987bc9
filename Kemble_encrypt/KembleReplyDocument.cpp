/*
 * Turns a reply body into values looked up by name. fromBody undoes the URL-safe Base64 and hands
 * the bytes to parse, which builds the libxml2 tree and keeps it for the life of the object. The
 * readers all get their texts from one XPath query in valuesForName and differ in how they decode
 * them. One object owns the tree, so a document can be moved but not copied.
 */
#include "Kemble_encrypt/KembleReplyDocument.h"

#include "Kemble_encrypt/Kemble_Encrypt.h"

#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

struct KembleReplyDocument::Doc {
    xmlDocPtr doc = nullptr;
    ~Doc()
    {
        if (doc)
            xmlFreeDoc(doc);
    }
};

KembleReplyDocument::KembleReplyDocument(std::unique_ptr<Doc> doc) : doc_(std::move(doc)) {}
// The moves and the destructor are defined here because unique_ptr needs the complete Doc to
// delete it.
KembleReplyDocument::KembleReplyDocument(KembleReplyDocument&&) noexcept = default;
KembleReplyDocument& KembleReplyDocument::operator=(KembleReplyDocument&&) noexcept = default;
KembleReplyDocument::~KembleReplyDocument() = default;

std::optional<KembleReplyDocument> KembleReplyDocument::parse(const QByteArray& xml)
{
    if (xml.isEmpty() || xml.size() > kMaxSize)
        return std::nullopt;
    // No XML_PARSE_NOENT and no DTD loading.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // The size limit above keeps the length well within int.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, "UTF-8", options);
    if (!doc)
        return std::nullopt;
    // From here the holder owns the tree, so the early return below frees it too.
    auto holder = std::make_unique<Doc>();
    holder->doc = doc;
    // Replies carry no document type; its entities would still be expanded
    // when a value's content is read.
    if (doc->intSubset || doc->extSubset)
        return std::nullopt;
    return KembleReplyDocument(std::move(holder));
}

std::optional<KembleReplyDocument> KembleReplyDocument::fromBody(const QByteArray& body)
{
    // Base64 turns 3 bytes into 4 characters, so a document of kMaxSize fits within twice that
    // size; parse applies the exact limit after decoding.
    if (body.size() > kMaxSize * 2)
        return std::nullopt;
    auto xml = Kemble_Encrypt::decodeUrl(QString::fromLatin1(body.trimmed()));
    if (!xml)
        return std::nullopt;
    return parse(*xml);
}

QStringList KembleReplyDocument::valuesForName(const QString& name) const
{
    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    // doc_ is null in an object that was moved from. The name enters the query unescaped, so this
    // check also keeps quotes and brackets out of the XPath expression.
    if (!doc_ || !safeName.match(name).hasMatch())
        return {};
    QStringList values;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc_->doc);
    if (!ctx)
        return {};
    QByteArray query = QStringLiteral("/maps/key[@name=\"%1\"]").arg(name).toUtf8();
    xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(query.constData()), ctx);
    if (result && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            values << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString(""));
            xmlFree(text);
        }
    }
    if (result)
        xmlXPathFreeObject(result);
    xmlXPathFreeContext(ctx);
    return values;
}

std::vector<QByteArray> KembleReplyDocument::decodedValues(const QString& name) const
{
    std::vector<QByteArray> out;
    for (const QString& text : valuesForName(name))
        out.push_back(Kemble_Encrypt::decodeUrl(text).value_or(QByteArray()));
    return out;
}

std::optional<QByteArray> KembleReplyDocument::decodedValue(const QString& name) const
{
    QStringList values = valuesForName(name);
    if (values.isEmpty())
        return std::nullopt;
    // Trimming makes a value of nothing but white space empty, and decodeUrl answers none for
    // that, as if the name were absent.
    return Kemble_Encrypt::decodeUrl(values.first().trimmed());
}

std::optional<QString> KembleReplyDocument::textValue(const QString& name) const
{
    auto bytes = decodedValue(name);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}
