/*
 * Holds the state of the web-resource cache: its switches, rules, counters, the table of file
 * digests and the device key. The page engine reaches it through the protocol object, which is
 * installed while the cache or the redirect is on. Storing runs from storeCachedData through
 * saveFile to addRecord; checkFile goes the other way and accepts a file only when its plain bytes
 * match the recorded MD5. The digest table is guarded by mutex_, while the memory copies sit in
 * one process-wide table with its own lock.
 */
#include "QMXMobileBank/Share/Model/QMXWebCacheModel.h"

#include "QMXMobileBank/Share/Model/QMXURLCache.h"
#include "QMXMobileBank/Share/Model/QMXURLProtocol.h"
#include "QMXMobileBank/Share/Model/QMXWebCacheDiskStore.h"
#include "QMXMobileBank/Share/Model/QMXWebCacheNetFetcher.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"

#include "QMXLibrary/Additions/NSDataQMXLibrary.h"
#include "QMXLibrary/Additions/NSStringQMXLibrary.h"

#include "kit/core/NotificationCenter.h"
#include "kit/core/Settings.h"
#include "kit/crypto/Cipher.h"
#include "kit/crypto/Random.h"
#include "kit/ui/WebResourceProvider.h"

#include <QCache>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QStringList>

#include <cstdio>
#include <utility>

using kit::crypto::Cipher;

namespace {

// The key file holds 48 bytes: 16 for AES-128, then 32 for the HMAC. An enciphered file is a
// 16-byte IV, the cipher text and a 32-byte MAC.
constexpr qsizetype kKeyBytes = 16;
constexpr qsizetype kMacKeyBytes = 32;
constexpr qsizetype kIvBytes = 16;
constexpr qsizetype kMacBytes = 32;

// The in-memory copies, one table for the whole process, with its own lock.
struct MemoryCache {
    std::mutex mutex;
    QCache<QString, QMXWebCacheModel::Cached> table;
};

MemoryCache& memory()
{
    static MemoryCache cache;
    return cache;
}

// The last path component as path functions take it: after the last "/",
// a trailing "/" ignored.
QString lastPathComponent(const QString& text)
{
    QString path = text;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// The text with its last component replaced, as path functions form it:
// empty components (a double slash) dropped.
QString replacingLastPathComponent(const QString& text, const QString& component)
{
    QStringList parts = text.split(u'/', Qt::SkipEmptyParts);
    if (!parts.isEmpty())
        parts.removeLast();
    parts.append(component);
    return (text.startsWith(u'/') ? QStringLiteral("/") : QString()) + parts.join(u'/');
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Every byte is visited so that the time taken does not tell where two MACs first differ.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

std::unique_ptr<QMXWebCacheModel>& QMXWebCacheModel::sharedSlot()
{
    static std::unique_ptr<QMXWebCacheModel> model;
    return model;
}

QMXWebCacheModel& QMXWebCacheModel::sharedModel()
{
    static std::mutex making;
    // Two threads asking first must not build two models. The lock is not recursive, so nothing
    // the constructor runs may call sharedModel.
    std::lock_guard<std::mutex> lock(making);
    if (!sharedSlot())
        sharedSlot().reset(new QMXWebCacheModel(Environment{}));
    return *sharedSlot();
}

QMXWebCacheModel::QMXWebCacheModel(Environment environment) : env_(std::move(environment))
{
    // Defaults fill whatever the caller left out, and the store has to be there before loadRecords
    // and loadDeviceKey read from it.
    if (!env_.store)
        env_.store = std::make_shared<QMXWebCacheDiskStore>();
    if (!env_.fetcher)
        env_.fetcher = std::make_shared<QMXWebCacheNetFetcher>();
    if (!env_.standardError)
        env_.standardError = [](const QByteArray& line) {
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
            std::fputc('\n', stderr);
        };
    if (!env_.serverBase)
        env_.serverBase = [] { return QUrl(QMXShareUtil::getServerURL(QString())); };
    {
        std::lock_guard<std::mutex> lock(memory().mutex);
        memory().table.setMaxCost(memoryCacheBytes());
    }
    protocol_ = std::make_unique<QMXURLProtocol>(*this);
    loadRecords();
    loadDeviceKey();
    removeObservation_ = kit::core::NotificationCenter::defaultCenter().observe(
        QString::fromLatin1(kRemoveNotification), nullptr, [this](const kit::core::Notification&) { clear(); });
}

QMXWebCacheModel::~QMXWebCacheModel()
{
    unregisterURLProcotol();
}

kit::core::Settings::IntegerRange QMXWebCacheModel::memoryCacheSetting()
{
    // From 0 to 4 GiB, 16 MiB by default. At 0 nothing is kept, as putInMemory charges at least 1
    // for each entry.
    return {QStringLiteral("webcache.memoryCacheBytes"), 0, qint64(1) << 32, qint64(16) << 20};
}

qint64 QMXWebCacheModel::memoryCacheBytes()
{
    // A refused value (the start-up check stops the program on it) keeps the default.
    const auto setting = memoryCacheSetting();
    return kit::core::Settings::shared().integer(setting).value_or(*setting.fallback);
}

QString QMXWebCacheModel::redirectKey()
{
    return kit::core::Settings::shared().string(QStringLiteral("webcache.redirectKey"));
}

// --- class-level operations --------------------------------------------

void QMXWebCacheModel::startWebCache()
{
    QMXWebCacheModel& m = sharedModel();
    if (m.isUseCache_)
        return;
    // Made before the protocol is registered, because takesRequest takes a request for the cache's
    // own fetch only when this object exists.
    m.urlCache_ = std::make_unique<QMXURLCache>(m);
    m.registerURLProcotol();
    m.isUseCache_ = true;
}

void QMXWebCacheModel::stopWebCache()
{
    QMXWebCacheModel& m = sharedModel();
    m.urlCache_.reset();
    // The cache and the redirect share one registration, so it ends here only when the redirect is
    // off too. Memory copies and files stay.
    if (m.isUseCache_ && !m.isUseRedirect_)
        m.unregisterURLProcotol();
    m.isUseCache_ = false;
}

void QMXWebCacheModel::setWebCacheType(qint64 type, CacheFunction needCache)
{
    QMXWebCacheModel& m = sharedModel();
    m.cacheType_ = type;
    // A type of 1 or less keeps whichever rule was set before and ignores needCache.
    if (type > 1)
        m.cacheFunction_ = needCache ? std::move(needCache) : CacheFunction(&QMXWebCacheModel::defaultCacheRule);
}

void QMXWebCacheModel::startRedirectWithBlock(RedirectFunction block)
{
    QMXWebCacheModel& m = sharedModel();
    m.redirectFunction_ = block ? std::move(block) : RedirectFunction(&QMXWebCacheModel::defaultRedirectRule);
    m.startURLRedirect();
}

void QMXWebCacheModel::stopURLRedirect()
{
    QMXWebCacheModel& m = sharedModel();
    if (m.isUseRedirect_ && !m.isUseCache_)
        m.unregisterURLProcotol();
    m.isUseRedirect_ = false;
}

qint64 QMXWebCacheModel::webCacheType()
{
    return sharedModel().cacheType_;
}

void QMXWebCacheModel::clearWebCache()
{
    sharedModel().clear();
}

void QMXWebCacheModel::analyseNetStat()
{
    sharedModel().printNetStat();
}

QString QMXWebCacheModel::fileNameWithURL(const QString& url)
{
    const QString component = lastPathComponent(url);
    // For "x.js?v=1" the name is the MD5 of the address without its query followed by the MD5 of
    // "v=1": 64 characters, of which all versions share the first 32. A URL with no query, with a
    // bare "?" at its end, or with a query like "?p=a/b" gets the single MD5 of the whole text.
    if (component.contains(u'?') && !component.endsWith(u'?')) {
        const QString bare = replacingLastPathComponent(url, component.left(component.indexOf(u'?')));
        return NSStringQMXLibrary::md5(bare) + NSStringQMXLibrary::md5(url.mid(url.lastIndexOf(u'?') + 1));
    }
    return NSStringQMXLibrary::md5(url);
}

QString QMXWebCacheModel::lastComponentLowered(const QString& url)
{
    return lastPathComponent(url).toLower();
}

qint64 QMXWebCacheModel::versionRule(const QString& url, const QString& key)
{
    const QString component = lastComponentLowered(url);
    // The component is lower-cased but key is not, so key has to be lower case. With "v",
    // "app.js?v=3" gives 1, "app.crypt.js?v=3" gives 2 and "app.js?ver=3" gives 0.
    if (!component.contains(u'?' + key + u'=') && !component.contains(u'&' + key + u'='))
        return 0;
    return component.contains(QLatin1String("crypt")) ? 2 : 1;
}

qint64 QMXWebCacheModel::defaultCacheRule(const QString& url)
{
    return versionRule(url, QStringLiteral("v"));
}

std::optional<QMXWebCacheModel::Redirect> QMXWebCacheModel::defaultRedirectRule(const QString& url)
{
    // The target is the same URL, so the refetch is told apart by its "redirect" header. Such a
    // name also contains "crypt", so versionRule can give it 2.
    if (!lastComponentLowered(url).contains(QLatin1String(".encrypt.")))
        return std::nullopt;
    return Redirect{url, true};
}

// --- switches ------------------------------------------------------------

void QMXWebCacheModel::startURLRedirect()
{
    if (isUseRedirect_)
        return;
    registerURLProcotol();
    isUseRedirect_ = true;
}

void QMXWebCacheModel::registerURLProcotol()
{
    if (isRegisterURLProtocol_)
        return;
    kit::ui::WebResourceProvider::install(protocol_->weak());
    isRegisterURLProtocol_ = true;
}

void QMXWebCacheModel::unregisterURLProcotol()
{
    if (!isRegisterURLProtocol_)
        return;
    if (kit::ui::WebResourceProvider::installed() == protocol_.get())
        kit::ui::WebResourceProvider::install(nullptr);
    isRegisterURLProtocol_ = false;
}

// --- records and files -----------------------------------------------------

QHash<QString, QString> QMXWebCacheModel::cacheFileRecords() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

void QMXWebCacheModel::loadRecords()
{
    const std::optional<QByteArray> bytes = env_.store->readRecords();
    if (!bytes || bytes->isEmpty())
        return;
    const QString text = QString::fromUtf8(*bytes);
    std::lock_guard<std::mutex> lock(mutex_);
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QChar(kRecordSeparator));
        // The file is only appended to, so a name can occur more than once; the later insert wins
        // and is the current digest. Lines without exactly two parts are skipped.
        if (parts.size() == 2)
            records_.insert(parts[1], parts[0]);
    }
}

void QMXWebCacheModel::loadDeviceKey()
{
    // A random key of this install, kept where only its owner reads it; one
    // that cannot be read or kept leaves enciphered files out.
    std::optional<QByteArray> key = env_.store->readKey();
    // A key of the wrong length is replaced. Files enciphered with the earlier key then fail their
    // MAC and count as not cached.
    if (!key || key->size() != kKeyBytes + kMacKeyBytes) {
        key = kit::crypto::Random::bytes(kKeyBytes + kMacKeyBytes);
        // The members are set only once the key is on disk; files enciphered with an unsaved key
        // could not be read in the next run.
        if (!key || !env_.store->writeKey(*key))
            return;
    }
    cryptKey_ = key->left(kKeyBytes);
    macKey_ = key->mid(kKeyBytes);
}

std::optional<QByteArray> QMXWebCacheModel::encipher(const QByteArray& plain) const
{
    if (!hasDeviceKey())
        return std::nullopt;
    const std::optional<QByteArray> iv = kit::crypto::Random::bytes(kIvBytes);
    if (!iv)
        return std::nullopt;
    const auto cipher = Cipher::encrypt(Cipher::Algorithm::Aes128Cbc, cryptKey_, *iv, plain);
    if (!cipher)
        return std::nullopt;
    // The MAC covers the IV and the cipher text together, so a change in either is noticed.
    const QByteArray sealed = *iv + *cipher;
    return sealed + QMessageAuthenticationCode::hash(sealed, macKey_, QCryptographicHash::Sha256);
}

std::optional<QByteArray> QMXWebCacheModel::decipher(const QByteArray& stored) const
{
    // The shortest possible file has 16 bytes of IV, one 16-byte cipher block and 32 bytes of MAC,
    // 64 in all.
    if (!hasDeviceKey() || stored.size() < kIvBytes + 16 + kMacBytes)
        return std::nullopt;
    const QByteArray sealed = stored.left(stored.size() - kMacBytes);
    const QByteArray mac = QMessageAuthenticationCode::hash(sealed, macKey_, QCryptographicHash::Sha256);
    if (!sameBytes(mac, stored.right(kMacBytes)))
        return std::nullopt;
    return Cipher::decrypt(Cipher::Algorithm::Aes128Cbc, cryptKey_, sealed.left(kIvBytes), sealed.mid(kIvBytes));
}

void QMXWebCacheModel::storeCachedData(const QByteArray& data, const QString& url)
{
    // Type 3 does not store every reply: it stores what the rule accepts.
    if (cacheType_ != 2 && cacheType_ != 3)
        return;
    const qint64 decision = cacheFunction_ ? cacheFunction_(url) : 0;
    if (decision <= 0)
        return;
    const bool crypt = decision == 2;
    // Without a key such a resource is not stored at all, rather than stored in plain form.
    if (crypt && !hasDeviceKey())
        return;
    const QString name = fileNameWithURL(url);
    const QString prefix = name.left(32);
    // Counted before the write, so a file that then fails to be written is in these figures too.
    cacheStat_.addCount();
    cacheStat_.addLen(data.size());
    writeLine(QStringLiteral("缓存:%1,size:%2").arg(loggedURL(url)).arg(data.size()));
    // One older version of the same resource makes room for this one.
    for (const QString& file : env_.store->fileNames()) {
        if (file.startsWith(prefix) && file != name) {
            // Its record stays in the table, but checkFile finds no file behind it.
            env_.store->removeFile(file);
            break;
        }
    }
    saveFile(name, data, crypt);
}

bool QMXWebCacheModel::saveFile(const QString& name, const QByteArray& data, bool crypt)
{
    // Taken from the plain data, because checkFile compares after deciphering.
    const QString digest = NSDataQMXLibrary::md5Hash(data);
    std::optional<QByteArray> bytes = crypt ? encipher(data) : std::optional<QByteArray>(data);
    // The file goes first: a stop between the two steps leaves new content without a matching
    // record, which checkFile turns away.
    if (!bytes || !env_.store->writeFile(name, *bytes))
        return false;
    addRecord(name, digest);
    return true;
}

std::optional<QByteArray> QMXWebCacheModel::checkFile(const QString& name, bool crypt)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const QString digest = records_.value(name);
    if (digest.isEmpty())
        return std::nullopt;
    std::optional<QByteArray> bytes = env_.store->readFile(name);
    if (bytes && crypt)
        bytes = decipher(*bytes);
    // Catches a file that was changed, cut short or replaced without its record; the caller then
    // treats it as not cached.
    if (!bytes || NSDataQMXLibrary::md5Hash(*bytes) != digest)
        return std::nullopt;
    return bytes;
}

void QMXWebCacheModel::addRecord(const QString& name, const QString& md5)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (name.isEmpty() || md5.isEmpty())
        return;
    records_.insert(name, md5);
    // Appended under the same lock as the insert, so that the last line for a name is also its
    // latest digest.
    writeRecordFileWith(md5 + QChar(kRecordSeparator) + name);
}

void QMXWebCacheModel::writeRecordFileWith(const QString& line)
{
    // The result is dropped: a record that cannot be written still serves this run but is gone
    // after a restart.
    env_.store->appendRecord(line.toUtf8());
}

void QMXWebCacheModel::clear()
{
    // Held throughout, so checkFile cannot run halfway through the clearing. The memory lock is
    // taken second; code that needs both has to keep that order or risk a deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    env_.store->removeFolder();
    env_.store->removeRecords();
    // The table goes with its file: nothing recorded is left to check.
    records_.clear();
    std::lock_guard<std::mutex> memoryLock(memory().mutex);
    memory().table.clear();
}

// --- memory ----------------------------------------------------------------

std::optional<QMXWebCacheModel::Cached> QMXWebCacheModel::memoryCached(const QString& name) const
{
    std::lock_guard<std::mutex> lock(memory().mutex);
    if (const Cached* cached = memory().table.object(name))
        return *cached;
    return std::nullopt;
}

void QMXWebCacheModel::putInMemory(const QString& name, Cached cached)
{
    // An empty body still costs 1, so that many of them cannot grow the table without limit.
    const qint64 cost = std::max<qint64>(1, cached.bytes.size());
    std::lock_guard<std::mutex> lock(memory().mutex);
    // One larger than the whole budget is not kept (QCache drops it).
    memory().table.insert(name, new Cached(std::move(cached)), cost);
}

std::size_t QMXWebCacheModel::memoryCount()
{
    std::lock_guard<std::mutex> lock(memory().mutex);
    return static_cast<std::size_t>(memory().table.count());
}

void QMXWebCacheModel::dropMemory()
{
    std::lock_guard<std::mutex> lock(memory().mutex);
    memory().table.clear();
}

// --- lines -------------------------------------------------------------------

void QMXWebCacheModel::writeLine(const QString& line)
{
    env_.standardError(line.toUtf8());
}

QString QMXWebCacheModel::loggedURL(const QString& url)
{
    // Queries, fragments and user info can carry private values, so they stay out of the log.
    return QUrl(url).toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

QUrl QMXWebCacheModel::serverBase() const
{
    return env_.serverBase();
}

void QMXWebCacheModel::printNetStat()
{
    writeLine(QStringLiteral("发送请求:%1次").arg(requestStat_.count()));
    // Received includes the failures. Redirect replies do not pass through storeCachedResponse and
    // are missing here, so more can be sent than received.
    writeLine(QStringLiteral("接收请求:%1次，失败:%2次,数据总大小为:%3")
                  .arg(receiveStat_.count())
                  .arg(receiveStat_.failureCount())
                  .arg(receiveStat_.len()));
    writeLine(QStringLiteral("缓存:%1个，数据总大小为:%2").arg(cacheStat_.count()).arg(cacheStat_.len()));
}
