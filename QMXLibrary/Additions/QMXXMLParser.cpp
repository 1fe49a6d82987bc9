#include "QMXLibrary/Additions/QMXXMLParser.h"

#include "kit/core/DateFormat.h"

#include <QHash>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <cstring>
#include <vector>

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

QString fromXml(const xmlChar* s, int len)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(s), len);
}

}  // namespace

// Nodes are built as dictionaries on a stack and handed to their parent when
// they end, finished (typed value included), so the parent holds the final
// node. Siblings end in document order, so lists keep that order.
struct QMXXMLParser::Node {
    QString name;
    QString type;
    QVariantMap map;
    bool hasText = false;
    QString text;
    bool isArray = false;
    bool isUnknown = false;
    QVariantList array;
};

struct QMXXMLParser::Events {
    bool duplicatesAsArray = false;
    // Only counts the elements (the pass that decides a refusal).
    bool countOnly = false;
    qsizetype elements = 0;
    bool tooLarge = false;
    std::vector<Node> stack;
    QVariant root;
    // Element and attribute names repeat, and libxml2 hands out one pointer
    // per distinct name: one shared text for each. A hit is checked against
    // the bytes, so a reused address can never give a wrong name.
    struct Name {
        QByteArray prefix;
        QByteArray local;
        QString text;
    };
    QHash<QPair<const void*, const void*>, Name> names;

    static bool same(const QByteArray& cached, const xmlChar* s)
    {
        if (!s)
            return cached.isNull();
        return !cached.isNull() && std::strcmp(cached.constData(), reinterpret_cast<const char*>(s)) == 0;
    }

    QString intern(const xmlChar* prefix, const xmlChar* local)
    {
        const QPair<const void*, const void*> key{prefix, local};
        auto it = names.constFind(key);
        if (it != names.constEnd() && same(it->prefix, prefix) && same(it->local, local))
            return it->text;
        Name n;
        n.local = QByteArray(reinterpret_cast<const char*>(local));
        n.text = QString::fromUtf8(n.local);
        if (prefix) {
            n.prefix = QByteArray(reinterpret_cast<const char*>(prefix));
            n.text = QString::fromUtf8(n.prefix) + ':' + n.text;
        }
        if (names.size() < 4096 || it != names.constEnd())
            names.insert(key, n);
        return n.text;
    }

    // The callbacks' user data is the Events, never the parser context:
    // with the context as user data libxml2 looks entities up in the
    // declarations it keeps for SAX users ("expat compatibility") behind
    // getEntity's back, and expands them.
    xmlParserCtxtPtr parser = nullptr;

    static Events* self(void* ctx) { return static_cast<Events*>(ctx); }

    void attach(Node& parent, const QString& key, QVariant value)
    {
        auto it = parent.map.find(key);
        if (it == parent.map.end()) {
            parent.map.insert(key, std::move(value));
        } else if (duplicatesAsArray) {
            if (it.value().typeId() == QMetaType::QVariantList && !it.value().toList().isEmpty()) {
                QVariantList list = it.value().toList();
                it.value() = QVariant();
                list.append(std::move(value));
                it.value() = std::move(list);
            } else {
                it.value() = QVariantList{it.value(), std::move(value)};
            }
        } else {
            it.value() = std::move(value);
        }
    }

    static void startElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar*, int,
                             const xmlChar**, int nbAttributes, int, const xmlChar** attributes)
    {
        Events* e = self(ctx);
        if (++e->elements > kMaxElements) {
            e->tooLarge = true;
            xmlStopParser(e->parser);
            return;
        }
        if (e->countOnly)
            return;
        Node node;
        node.name = e->intern(prefix, localname);
        // Attributes come as (localname, prefix, URI, value start, value end).
        for (int i = 0; i < nbAttributes; ++i) {
            const xmlChar** a = attributes + i * 5;
            QString key = e->intern(a[1], a[0]);
            QString value = fromXml(a[3], static_cast<int>(a[4] - a[3]));
            // Without entity substitution libxml2 hands an ampersand in an
            // attribute on as "&#38;" (for a tree builder to decode); any
            // other "&" of the text came that way, so the pairs are exact.
            value.replace(QLatin1String("&#38;"), QLatin1String("&"));
            if (key == QLatin1String("type") && !value.isEmpty())
                node.type = value;
            node.map.insert(key, value);
        }
        if (node.type.isEmpty())
            node.type = kCommonXMLType_Unknown;
        node.isArray = node.type == QLatin1String("array");
        node.isUnknown = node.type == kCommonXMLType_Unknown;
        e->stack.push_back(std::move(node));
    }

    static void endElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        Events* e = self(ctx);
        if (e->countOnly || e->stack.empty())
            return;
        Node node = std::move(e->stack.back());
        e->stack.pop_back();

        QVariantMap map = std::move(node.map);
        // Reserved keys last: they win over an attribute of the same name.
        map.insert(kXMLEntityName, node.name);
        map.insert(kXMLEntityType, node.type);
        if (node.type == QLatin1String("integer")) {
            map.insert(kXMLEntityValue, leadingInteger(node.text));
        } else if (node.hasText) {
            QVariant date = node.type == QLatin1String("datetime") ? parseDateTime(node.text) : QVariant();
            map.insert(kXMLEntityValue, date.isValid() ? date : QVariant(node.text));
        }
        if (node.isArray)
            map.insert(kXMLArray, std::move(node.array));

        if (e->stack.empty()) {
            e->root = std::move(map);
            return;
        }
        Node& parent = e->stack.back();
        if (parent.isArray)
            parent.array.append(std::move(map));
        else if (parent.isUnknown)
            e->attach(parent, node.name, std::move(map));
        // Nodes of any other type keep no children.
    }

    static void characters(void* ctx, const xmlChar* ch, int len)
    {
        Events* e = self(ctx);
        if (e->countOnly || e->stack.empty() || len <= 0)
            return;
        Node& top = e->stack.back();
        top.hasText = true;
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

namespace {

// At least as many as the elements in the text: every start tag opens with
// "<" and a name character, and nothing else (comments, CDATA, declarations,
// end tags aside) brings in an element, as no entity is ever expanded.
qsizetype startTagBound(const QByteArray& data)
{
    qsizetype count = 0;
    const char* p = data.constData();
    const char* end = p + data.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))))) {
        ++p;
        if (p == end)
            break;
        if (*p != '/' && *p != '!' && *p != '?')
            ++count;
    }
    return count;
}

}  // namespace

bool QMXXMLParser::parse()
{
    root_ = QVariant();
    if (data_.isEmpty() || data_.size() > kMaxInput)
        return false;
    // A reply that may hold more elements than allowed is counted first,
    // without building anything: a refusal then costs only the reading up to
    // the element past the limit, never a tree built and thrown away. The
    // count sees exactly the events the building pass would.
    if (startTagBound(data_) > kMaxElements) {
        Events counter;
        counter.countOnly = true;
        run(counter);
        if (counter.tooLarge)
            return false;
    }
    Events events;
    events.duplicatesAsArray = duplicatesAsArray_;
    const bool ok = run(events);
    if (events.tooLarge)
        return false;
    root_ = std::move(events.root);
    return ok;
}

bool QMXXMLParser::run(Events& events) const
{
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

    xmlParserCtxtPtr ctx = xmlCreatePushParserCtxt(&sax, &events, nullptr, 0, nullptr);
    if (!ctx)
        return false;
    events.parser = ctx;
    // The whole reply is pushed as one chunk, and without XML_PARSE_HUGE
    // libxml2 stops at 10,000,000 bytes of it ("Huge input lookup") after
    // every event has been handed over. The input cap above and the element
    // cap bound what a reply can make us hold. HUGE also lifts libxml2's own
    // entity-expansion checks, which must not matter here: declarations are
    // ignored, only the predefined entities are known (see Events::parser),
    // nothing is substituted and no external subset or entity is loaded.
    xmlCtxtUseOptions(ctx, XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOWARNING | XML_PARSE_NOERROR
                               | XML_PARSE_HUGE);
    ctx->replaceEntities = 0;
    ctx->loadsubset = 0;
    ctx->validate = 0;

    int rc = xmlParseChunk(ctx, data_.constData(), static_cast<int>(data_.size()), 1);
    bool ok = rc == 0 && ctx->wellFormed;
    // libxml2 may build a document of its own for declarations it meets.
    if (ctx->myDoc)
        xmlFreeDoc(ctx->myDoc);
    xmlFreeParserCtxt(ctx);
    return ok;
}
