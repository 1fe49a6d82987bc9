#include "QMXLibrary/Additions/QMXXMLParser.h"

#include "kit/core/DateFormat.h"

#include <QHash>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <cstring>
#include <vector>

// A node under construction. Parents hold their children by pointer, so a
// child finished later (its integer or date value) is seen by the parent.
struct QMXXMLParser::Node {
    QString name;
    QString type;
    bool hasValue = false;
    QString text;
    QVariant finishedValue;  // set when the element ends
    bool isArray = false;
    std::vector<std::shared_ptr<Node>> array;
    // Attributes and children by key, in first-insertion order. A key holds
    // one item, or a list of items once duplicates were merged.
    struct Item {
        QString attribute;
        std::shared_ptr<Node> node;
    };
    struct Entry {
        QString key;
        bool isList = false;
        std::vector<Item> items;
    };
    std::vector<Entry> entries;
    QHash<QString, std::size_t> index;

    Entry* find(const QString& key)
    {
        auto it = index.constFind(key);
        return it == index.constEnd() ? nullptr : &entries[it.value()];
    }
    void add(Entry entry)
    {
        index.insert(entry.key, entries.size());
        entries.push_back(std::move(entry));
    }

    QVariant toVariant(int depth) const;
};

QVariant QMXXMLParser::Node::toVariant(int depth) const
{
    QVariantMap map;
    for (const auto& e : entries) {
        auto itemValue = [&](const Item& item) -> QVariant {
            return item.node ? item.node->toVariant(depth + 1) : QVariant(item.attribute);
        };
        if (e.isList) {
            QVariantList list;
            for (const auto& item : e.items)
                list.append(itemValue(item));
            map.insert(e.key, list);
        } else if (!e.items.empty()) {
            map.insert(e.key, itemValue(e.items.front()));
        }
    }
    // Reserved keys last: they win over an attribute or child of the same name.
    map.insert(kXMLEntityName, name);
    map.insert(kXMLEntityType, type);
    if (finishedValue.isValid())
        map.insert(kXMLEntityValue, finishedValue);
    else if (hasValue)
        map.insert(kXMLEntityValue, text);
    if (isArray) {
        QVariantList list;
        for (const auto& child : array)
            list.append(child->toVariant(depth + 1));
        map.insert(kXMLArray, list);
    }
    return map;
}

namespace {

// Leading decimal integer, 64-bit; 0 when there is none or it overflows.
qint64 leadingInteger(const QString& text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == '+' || text.at(i) == '-')) {
        negative = text.at(i) == '-';
        ++i;
    }
    unsigned long long value = 0;
    bool any = false;
    const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    for (; i < n && text.at(i) >= '0' && text.at(i) <= '9'; ++i) {
        any = true;
        unsigned digit = static_cast<unsigned>(text.at(i).unicode() - '0');
        if (value > (limit - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    if (!any)
        return 0;
    if (negative)
        return value == 9223372036854775808ULL ? LLONG_MIN : -static_cast<qint64>(value);
    return static_cast<qint64>(value);
}

QVariant parseDateTime(const QString& text)
{
    using kit::core::DateFormat;
    if (auto d = DateFormat::parse(text, "yyyy-MM-dd'T'HH:mm:ssZZZZ", "en_US_POSIX", "UTC"))
        return *d;
    // A literal 'Z' means UTC.
    if (auto d = DateFormat::parse(text, "yyyy-MM-dd'T'HH:mm:ss'Z'", "en_US_POSIX", "UTC"))
        return *d;
    return {};
}

QString fromXml(const xmlChar* s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

QString fromXml(const xmlChar* s, int len)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(s), len);
}

}  // namespace

struct QMXXMLParser::Events {
    bool duplicatesAsArray = false;
    std::vector<std::shared_ptr<Node>> stack;
    std::shared_ptr<Node> root;
    bool failed = false;
    qsizetype textBytes = 0;

    static Events* self(void* ctx)
    {
        auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
        return static_cast<Events*>(parser->_private);
    }

    static void startElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar*, int,
                             const xmlChar**, int nbAttributes, int, const xmlChar** attributes)
    {
        Events* e = self(ctx);
        auto node = std::make_shared<Node>();
        QString local = fromXml(localname);
        node->name = prefix ? fromXml(prefix) + ":" + local : local;
        // Attributes come as (localname, prefix, URI, value start, value end).
        QString type;
        for (int i = 0; i < nbAttributes; ++i) {
            const xmlChar** a = attributes + i * 5;
            QString key = fromXml(a[0]);
            if (a[1])
                key = fromXml(a[1]) + ":" + key;
            QString value = fromXml(a[3], static_cast<int>(a[4] - a[3]));
            if (key == "type")
                type = value;
            if (Node::Entry* existing = node->find(key))
                existing->items = {Node::Item{value, nullptr}};
            else
                node->add(Node::Entry{key, false, {Node::Item{value, nullptr}}});
        }
        node->type = type.isEmpty() ? kCommonXMLType_Unknown : type;
        node->isArray = node->type == "array";
        if (!e->stack.empty()) {
            Node& top = *e->stack.back();
            if (top.isArray) {
                top.array.push_back(node);
            } else if (top.type == kCommonXMLType_Unknown) {
                Node::Entry* existing = top.find(node->name);
                if (!existing) {
                    top.add(Node::Entry{node->name, false, {Node::Item{{}, node}}});
                } else if (e->duplicatesAsArray) {
                    existing->isList = true;
                    existing->items.push_back(Node::Item{{}, node});
                } else {
                    existing->isList = false;
                    existing->items = {Node::Item{{}, node}};
                }
            }
            // Nodes of any other type keep no children.
        }
        e->stack.push_back(node);
    }

    static void endElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        Events* e = self(ctx);
        if (e->stack.empty())
            return;
        std::shared_ptr<Node> node = e->stack.back();
        if (node->type == "integer")
            node->finishedValue = leadingInteger(node->hasValue ? node->text : QString());
        else if (node->type == "datetime" && node->hasValue)
            node->finishedValue = parseDateTime(node->text);
        if (e->stack.size() == 1)
            e->root = node;
        e->stack.pop_back();
    }

    static void characters(void* ctx, const xmlChar* ch, int len)
    {
        Events* e = self(ctx);
        if (e->stack.empty() || len <= 0)
            return;
        Node& top = *e->stack.back();
        top.hasValue = true;
        top.text += fromXml(ch, len);
    }

    // Only the predefined entities (&amp; ...) exist; declared ones are unknown.
    static xmlEntityPtr getEntity(void*, const xmlChar* name)
    {
        return xmlGetPredefinedEntity(name);
    }

    static xmlParserInputPtr resolveEntity(void*, const xmlChar*, const xmlChar*)
    {
        return nullptr;
    }

    static void ignoreEntityDecl(void*, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {}
    static void ignoreSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
    static void silent(void*, const char*, ...) {}
    static void silentStructured(void*, const xmlError*) {}
};

QMXXMLParser::QMXXMLParser(QByteArray data) : data_(std::move(data)) {}
QMXXMLParser::~QMXXMLParser() = default;

bool QMXXMLParser::parse()
{
    root_ = QVariant();
    if (data_.isEmpty() || data_.size() > kMaxInput)
        return false;

    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof(sax));
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &Events::startElement;
    sax.endElementNs = &Events::endElement;
    sax.characters = &Events::characters;
    sax.cdataBlock = &Events::characters;
    sax.getEntity = &Events::getEntity;
    sax.resolveEntity = &Events::resolveEntity;
    sax.entityDecl = &Events::ignoreEntityDecl;
    sax.internalSubset = &Events::ignoreSubset;
    sax.externalSubset = &Events::ignoreSubset;
    sax.warning = &Events::silent;
    sax.error = &Events::silent;
    sax.fatalError = &Events::silent;
    sax.serror = reinterpret_cast<xmlStructuredErrorFunc>(&Events::silentStructured);

    Events events;
    events.duplicatesAsArray = duplicatesAsArray_;

    xmlParserCtxtPtr ctx = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
    if (!ctx)
        return false;
    ctx->_private = &events;
    xmlCtxtUseOptions(ctx, XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
    ctx->replaceEntities = 0;
    ctx->loadsubset = 0;
    ctx->validate = 0;

    int rc = xmlParseChunk(ctx, data_.constData(), static_cast<int>(data_.size()), 1);
    bool ok = rc == 0 && ctx->wellFormed;
    // libxml2 may build a document of its own for declarations it meets.
    if (ctx->myDoc)
        xmlFreeDoc(ctx->myDoc);
    xmlFreeParserCtxt(ctx);

    if (events.root)
        root_ = events.root->toVariant(0);
    return ok;
}
