#pragma once

#include "QMXMobileBank/Share/Model/QMXWebCacheFetcher.h"
#include "QMXMobileBank/Share/Model/QMXWebCacheFileStore.h"
#include "QMXMobileBank/Share/Model/VYKTestNetStat.h"

#include "kit/core/Settings.h"
#include "kit/core/Subscription.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QMXURLCache;
class QMXURLProtocol;

// The web-resource cache: versioned resources of the bank's pages kept in
// the Caches folder ("webres", one file per resource, plain or enciphered
// with the per-device key) with their digests in the records file
// ("CacheRecords.data" in Documents), served to the web views from memory or
// file; resources marked ".encrypt." fetched again with "redirect: 100" and
// deciphered with the redirect key. The web views reach it through
// QMXURLProtocol, the page engine's resource provider while the cache or the
// redirect is on. Only GET requests for https resources of the configured
// server are ever served or stored.
//
// Configuration (types, rules, start and stop) runs on the main thread; the
// record table and the records file are guarded by the model's lock, the
// in-memory copies by their own lock (taken inside the model's, never the
// other way round).
class QMXWebCacheModel {
public:
    // The cache rule: 0 or less not stored, 2 stored enciphered, any other
    // positive value stored in plain.
    using CacheFunction = std::function<qint64(const QString& url)>;
    struct Redirect {
        QString url;           // where to fetch it
        bool decipher = false;  // the reply is Base64 of the redirect key's cipher text
    };
    // The redirect rule: none when the URL is not redirected.
    using RedirectFunction = std::function<std::optional<Redirect>(const QString& url)>;

    // What the model works with. Left empty: the disk (QMXWebCacheDiskStore),
    // kit::net (QMXWebCacheNetFetcher), the standard error stream and the
    // production base.
    struct Environment {
        std::shared_ptr<QMXWebCacheFileStore> store;
        std::shared_ptr<QMXWebCacheFetcher> fetcher;
        std::function<void(const QByteArray& line)> standardError;
        std::function<QUrl()> serverBase;
    };

    static constexpr char kRecordSeparator = 0x1D;
    static constexpr const char* kRemoveNotification = "QMXRemoveURLCacheNotification";

    // The one model, made on first use (safe against concurrent first calls).
    static QMXWebCacheModel& sharedModel();

    // --- class-level operations, on the shared model ---------------------
    static void startWebCache();
    static void stopWebCache();
    // Types 2 and 3 also set the rule (the default rule when none is given);
    // 0 and 1 keep an earlier rule. Type 3 stores by the rule, as type 2.
    static void setWebCacheType(qint64 type, CacheFunction needCache);
    static void startRedirectWithBlock(RedirectFunction block);
    static void stopURLRedirect();
    static qint64 webCacheType();
    static void clearWebCache();
    static void analyseNetStat();
    // 32 or 64 upper-case hex digits.
    static QString fileNameWithURL(const QString& url);

    // The rules used when the caller gives none.
    static qint64 defaultCacheRule(const QString& url);
    static std::optional<Redirect> defaultRedirectRule(const QString& url);
    // The lower-cased last path component of a URL text ("" for none).
    static QString lastComponentLowered(const QString& url);
    // A versioned resource's rule: 0 unless the lower-cased last component
    // holds "?<key>=" or "&<key>="; then 2 when it holds "crypt", else 1.
    static qint64 versionRule(const QString& url, const QString& key);

    ~QMXWebCacheModel();
    QMXWebCacheModel(const QMXWebCacheModel&) = delete;
    QMXWebCacheModel& operator=(const QMXWebCacheModel&) = delete;

    bool isUseCache() const { return isUseCache_; }
    bool isUseRedirect() const { return isUseRedirect_; }
    bool isRegisterURLProtocol() const { return isRegisterURLProtocol_; }
    qint64 cacheType() const { return cacheType_; }
    QHash<QString, QString> cacheFileRecords() const;
    const CacheFunction& cacheFunction() const { return cacheFunction_; }
    const RedirectFunction& redirectFunction() const { return redirectFunction_; }
    // Whether enciphered files can be written and read (the key file was
    // read or made).
    bool hasDeviceKey() const { return !cryptKey_.isEmpty(); }

    VYKTestNetStat& requestStat() { return requestStat_; }
    VYKTestNetStat& cacheStat() { return cacheStat_; }
    VYKTestNetStat& receiveStat() { return receiveStat_; }

    // --- instance operations ---------------------------------------------
    void startURLRedirect();
    void registerURLProcotol();
    void unregisterURLProcotol();
    // Stores one resource as the cache type and rule decide.
    void storeCachedData(const QByteArray& data, const QString& url);
    // Writes one cache file and its record; false when nothing was stored.
    bool saveFile(const QString& name, const QByteArray& data, bool crypt);
    // The plain bytes of a valid cache file: recorded, present, authentic
    // when enciphered, and of the recorded digest. None otherwise.
    std::optional<QByteArray> checkFile(const QString& name, bool crypt);
    void addRecord(const QString& name, const QString& md5);
    void writeRecordFileWith(const QString& line);

    // The in-memory copies (bounded; the oldest used go first).
    struct Cached {
        QByteArray bytes;
        QByteArray contentType;
    };
    std::optional<Cached> memoryCached(const QString& name) const;
    void putInMemory(const QString& name, Cached cached);
    static qint64 memoryCacheBytes();
    // "webcache.memoryCacheBytes": 0 to 4 GiB, 16 MiB when absent.
    static kit::core::Settings::IntegerRange memoryCacheSetting();
    // How many copies the memory holds.
    static std::size_t memoryCount();

    // One line on the standard error stream.
    void writeLine(const QString& line);
    // What a line shows of a URL: no query, no fragment, no user.
    static QString loggedURL(const QString& url);
    QUrl serverBase() const;
    QMXWebCacheFetcher& fetcher() { return *env_.fetcher; }
    // The page engine's resource provider of this model.
    QMXURLProtocol& urlProtocol() { return *protocol_; }
    // The shared URL cache while the cache is on; none while it is off.
    QMXURLCache* urlCache() const { return urlCache_.get(); }
    // The redirect key (a setting).
    static QString redirectKey();

private:
    friend class QMXWebCacheModelTestApi;
    explicit QMXWebCacheModel(Environment environment);
    static std::unique_ptr<QMXWebCacheModel>& sharedSlot();
    static void dropMemory();

    void loadRecords();
    void loadDeviceKey();
    void clear();
    void printNetStat();
    std::optional<QByteArray> encipher(const QByteArray& plain) const;
    std::optional<QByteArray> decipher(const QByteArray& stored) const;

    Environment env_;
    bool isUseCache_ = false;
    bool isUseRedirect_ = false;
    bool isRegisterURLProtocol_ = false;
    qint64 cacheType_ = 0;
    CacheFunction cacheFunction_;
    RedirectFunction redirectFunction_;
    QByteArray cryptKey_;  // AES-128 key
    QByteArray macKey_;    // HMAC-SHA-256 key of the enciphered files
    VYKTestNetStat requestStat_;
    VYKTestNetStat cacheStat_;
    VYKTestNetStat receiveStat_;
    mutable std::mutex mutex_;  // the record table and the records file
    QHash<QString, QString> records_;
    std::unique_ptr<QMXURLCache> urlCache_;
    std::unique_ptr<QMXURLProtocol> protocol_;
    kit::core::Subscription removeObservation_;
};
