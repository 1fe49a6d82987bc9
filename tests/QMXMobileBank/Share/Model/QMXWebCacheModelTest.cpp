/*
 * Exercises the web resource cache from file names and rules up to the provider that the web
 * engine asks. A request goes through takesRequest() and then startLoading(), which answers from
 * memory, from a checked file or through the fetcher. The fixture runs the model on real files in
 * a temporary home with a fetcher that answers on command. Calling makeModel() again stands for
 * the next start of the client: files, records and device key stay, memory does not. Several
 * switches are static, so tests set type and rule before they store or load.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebCache.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/QMXURLProtocol.h"
#include "QMXMobileBank/Share/Model/QMXWebCacheDiskStore.h"
#include "QMXMobileBank/Share/Model/QMXWebCacheModel.h"
#include "tests/QMXMobileBank/Share/Model/test/QMXWebCacheModelTestApi.h"

#include "QMXLibrary/Additions/NSDataQMXLibrary.h"
#include "QMXLibrary/Obj/QMXProcessStringModel.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Paths.h"
#include "kit/crypto/Base64.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/WebResourceProvider.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

using kit::ui::WebResourceProvider;

namespace {

const QString kBase = QStringLiteral("https://bank.test:8443/ent_bank");

QString resource(const QString& path)
{
    return kBase + "/" + path;
}

// Answers only when the test says so, never from inside fetch().
class FakeFetcher final : public QMXWebCacheFetcher {
public:
    // One pending fetch. The index given to answer() or failTransport() is the position in asked,
    // so clearing the list drops the pending callbacks and starts again at 0.
    struct Asked {
        QUrl url;
        HeaderList headers;
        std::function<void(Result)> done;
    };
    std::vector<Asked> asked;

    void fetch(const QUrl& url, const HeaderList& headers, std::function<void(Result)> done) override
    {
        asked.push_back({url, headers, std::move(done)});
    }
    void answer(std::size_t i, int status, const QByteArray& body, const QByteArray& type = "text/plain")
    {
        Result r;
        // A status such as 500 is still a completed exchange; failTransport() leaves this flag
        // alone and sets an error instead.
        r.completed = true;
        r.status = status;
        r.body = body;
        r.contentType = type;
        asked.at(i).done(r);
    }
    void failTransport(std::size_t i)
    {
        Result r;
        r.error = "cannot connect";
        asked.at(i).done(r);
    }
};

// The disk, with writes that fail on demand.
class FailingStore final : public QMXWebCacheFileStore {
public:
    // Both flags are read on each call, so a test can flip them through its own pointer while the
    // model is using the store.
    bool failFiles = false;
    bool failKey = false;
    std::optional<QByteArray> readRecords() override { return disk.readRecords(); }
    bool appendRecord(const QByteArray& line) override { return disk.appendRecord(line); }
    bool removeRecords() override { return disk.removeRecords(); }
    std::optional<QByteArray> readFile(const QString& name) override { return disk.readFile(name); }
    bool writeFile(const QString& name, const QByteArray& bytes) override
    {
        // The flag is tested first, so a failing write leaves the disk untouched.
        return !failFiles && disk.writeFile(name, bytes);
    }
    bool removeFile(const QString& name) override { return disk.removeFile(name); }
    QStringList fileNames() override { return disk.fileNames(); }
    bool removeFolder() override { return disk.removeFolder(); }
    // Together with writeKey() this leaves the model without a key: it finds none and cannot keep
    // a new one.
    std::optional<QByteArray> readKey() override { return failKey ? std::nullopt : disk.readKey(); }
    bool writeKey(const QByteArray& key) override { return !failKey && disk.writeKey(key); }

private:
    QMXWebCacheDiskStore disk;
};

WebResourceProvider::Request get(const QString& url)
{
    WebResourceProvider::Request r;
    r.url = QUrl(url);
    return r;
}

class WebCacheModelTest : public ::testing::Test {
protected:
    WebCacheModelTest() { makeModel(); }
    // The model's log function captures this fixture, so the model is shut down here, before the
    // members it writes to are destroyed.
    ~WebCacheModelTest() override { QMXWebCacheModelTestApi::shutDown(); }

    // A new model on the same files: the next start of the client.
    QMXWebCacheModel& makeModel(std::shared_ptr<QMXWebCacheFileStore> store = nullptr)
    {
        kit::core::Paths::setHome(home_.path());
        // A new fetcher comes with each model, so asked starts empty after a restart. lines_ is
        // not cleared and goes on collecting across restarts.
        fetcher_ = std::make_shared<FakeFetcher>();
        QMXWebCacheModel::Environment env;
        env.store = std::move(store);
        env.fetcher = fetcher_;
        env.standardError = [this](const QByteArray& line) { lines_.push_back(QString::fromUtf8(line)); };
        env.serverBase = [] { return QUrl(kBase); };
        // From here on model_ means the new model; a reference taken from an earlier call should
        // no longer be used.
        model_ = &QMXWebCacheModelTestApi::reset(env);
        return *model_;
    }

    static QString folder() { return QMXWebCacheDiskStore::folderPath(); }
    // Gives empty bytes for a missing file as well as for an empty one, so tests that care about
    // existence ask QFileInfo.
    static QByteArray fileBytes(const QString& name)
    {
        QFile f(folder() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray recordsText()
    {
        QFile f(QMXWebCacheDiskStore::recordsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void startBankCache()
    {
        // Type 2 with the bank's rule stores what the rule selects. Cache and redirect are
        // separate switches, and both are turned on here.
        QMXWebCacheModel::setWebCacheType(2, &QMXBankWebCache::cacheRule);
        QMXWebCacheModel::startWebCache();
        QMXWebCacheModel::startRedirectWithBlock(&QMXBankWebCache::redirectRule);
    }
    // Asks the provider for a URL; the reply when one came.
    std::optional<WebResourceProvider::Reply> load(const QString& url)
    {
        std::optional<WebResourceProvider::Reply> out;
        // The callback writes to a local variable, so it may run only while startLoading() is
        // running. A fetch left pending by load() must therefore not be answered later; the tests
        // clear it from the list or drop the fetcher.
        model_->urlProtocol().startLoading(get(url), [&out](WebResourceProvider::Reply r) { out = std::move(r); });
        return out;
    }

    kit::test::SettingsScope settings_;
    QTemporaryDir home_;
    std::shared_ptr<FakeFetcher> fetcher_;
    std::vector<QString> lines_;
    QMXWebCacheModel* model_ = nullptr;
};

// --- file names and rules ------------------------------------------------

TEST_F(WebCacheModelTest, FileNamesSplitTheVersionFromTheResource)
{
    struct Case {
        const char* url;
        const char* name;
    };
    // A name with a version has 64 characters: the first 32 stand for the resource and the last 32
    // for the query, so v=1 and v=2 differ in the second half alone. Without a usable query in the
    // last path component the name has 32 characters.
    const Case cases[] = {
        // The path functions take the scheme's double slash to one.
        {"https://h.cn/js/a.js?v=1", "B7ED2DAA0D52E673DA00BADB7D21405B38609A28EFE1DA66FB338FE868FC4428"},
        {"https://h.cn/js/a.js?v=2", "B7ED2DAA0D52E673DA00BADB7D21405B5E1F15B6B06C4B6CC29EA86FAE840200"},
        {"https://h.cn/js/a.js?x=1&v=2", "B7ED2DAA0D52E673DA00BADB7D21405B1D1016A4E9AF7B24206C84982E1A208D"},
        // No query: the whole text, double slash kept.
        {"https://h.cn/js/a.js", "99007AA744A81D0E4B5174E4C4CA945F"},
        {"https://h.cn/js/a.js?", "1160CC2CF5F9F121B6F4E679F839EEEE"},
        // The "?" is not in the last component.
        {"https://h.cn/a.js?x=a/b", "BC434F0F77EB732A900370C4C8AD8188"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QMXWebCacheModel::fileNameWithURL(c.url), c.name) << c.url;
}

TEST_F(WebCacheModelTest, RulesReadTheLastComponentWhateverItsCase)
{
    struct Case {
        const char* url;
        qint64 defaultRule;
        qint64 bankRule;
        bool redirected;
    };
    // Rule 0 means not stored, 1 stored as it is and 2 stored enciphered. The default rule looks
    // for a "v" parameter and the bank's for "version", so neither accepts the other's URLs. In
    // "v=1?version=2/app.js" the last component is just app.js, which gives 0 for both.
    const Case cases[] = {
        {"https://h/js/app.js?v=3", 1, 0, false},
        {"https://h/js/app.crypt.js?v=3", 2, 0, false},
        {"https://h/js/app.js", 0, 0, false},
        {"https://h/js/APP.JS?V=3", 1, 0, false},
        {"https://h/js/app.js?x=1&v=3", 1, 0, false},
        {"https://h/js/app.js?version=3", 0, 1, false},
        {"https://h/js/App.Crypt.js?Version=3", 0, 2, false},
        {"https://h/js/app.js?x=1&version=3", 0, 1, false},
        {"ftp://h/js/app.js?version=3", 0, 0, false},
        {"https://h/v=1?version=2/app.js", 0, 0, false},
        {"https://h/js/app.encrypt.js", 0, 0, true},
        {"https://h/js/APP.ENCRYPT.JS", 0, 0, true},
        {"https://h/js/app.encrypted.js", 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QMXWebCacheModel::defaultCacheRule(c.url), c.defaultRule) << c.url;
        EXPECT_EQ(QMXBankWebCache::cacheRule(c.url), c.bankRule) << c.url;
        EXPECT_EQ(QMXWebCacheModel::defaultRedirectRule(c.url).has_value(), c.redirected) << c.url;
        // The bank's redirect rule is expected to answer only for URLs that start with http, a
        // condition the default rule is not checked for.
        const bool http = QString(c.url).startsWith("http");
        const auto bank = QMXBankWebCache::redirectRule(c.url);
        EXPECT_EQ(bank.has_value(), c.redirected && http) << c.url;
        if (bank) {
            // The bank redirects a resource to its own URL: it is fetched again with a marking
            // header and then deciphered.
            EXPECT_EQ(bank->url, c.url);
            EXPECT_TRUE(bank->decipher);
        }
    }
}

// --- the records file ------------------------------------------------------

TEST_F(WebCacheModelTest, RecordsFileLinesSetTheTableAndTheLastOneCounts)
{
    // A fresh home has no documents folder, and writeBytes() does not create one.
    QDir().mkpath(kit::core::Paths::documents());
    // A line is a digest, the separator byte 0x1D and a file name. "extra" stands in a literal of
    // its own because its "e" is a hex digit and would otherwise be read as part of the escape.
    const QByteArray text = QByteArray("d1\x1D") + "NAMEA\n"
                          + "\n"
                          + "d2\x1DNAMEB\x1D" "extra\n"
                          + "no separator\n"
                          + "d3\x1DNAMEA\n"
                          + "\x1DNAMEC\n"
                          + "中文\x1DNAMED";
    writeBytes(QMXWebCacheDiskStore::recordsPath(), text);
    QMXWebCacheModel& model = makeModel();
    const auto records = model.cacheFileRecords();
    // Three names remain: NAMEA with the later d3, NAMEC with an empty digest, and NAMED although
    // its line has no line feed. The blank line, the line without a separator and the one with
    // three fields are skipped.
    EXPECT_EQ(records.size(), 3);
    EXPECT_EQ(records.value("NAMEA"), "d3");
    EXPECT_EQ(records.value("NAMEC"), "");
    EXPECT_EQ(records.value("NAMED"), QString::fromUtf8("中文"));
    EXPECT_FALSE(records.contains("NAMEB"));
}

TEST_F(WebCacheModelTest, RecordsAreAppendedOneLineEachWithoutATrailingLineFeed)
{
    // The arguments are name and digest, but the file holds the digest first.
    model_->addRecord("N1", "d1");
    EXPECT_EQ(recordsText(), QByteArray("d1\x1DN1"));
    model_->addRecord("N2", "d2");
    // An empty name or an empty digest is dropped. The line feed is written in front of the second
    // record, not behind the first, so the file ends with N2.
    model_->addRecord("", "d3");
    model_->addRecord("N3", "");
    EXPECT_EQ(recordsText(), QByteArray("d1\x1DN1\nd2\x1DN2"));
    EXPECT_EQ(makeModel().cacheFileRecords().size(), 2);
}

// --- storing and checking ----------------------------------------------------

TEST_F(WebCacheModelTest, AStoredResourceIsRecordedAndPassesItsCheckInANewProcess)
{
    QMXWebCacheModel::setWebCacheType(2, &QMXBankWebCache::cacheRule);
    const QString url = resource("js/app.js?version=1");
    const QString name = QMXWebCacheModel::fileNameWithURL(url);
    model_->storeCachedData("var a = 1;", url);
    EXPECT_EQ(fileBytes(name), "var a = 1;");
    // The record keeps the MD5 digest of the stored bytes, which checkFile() later compares with
    // the file.
    EXPECT_EQ(model_->cacheFileRecords().value(name), NSDataQMXLibrary::md5Hash("var a = 1;"));
    EXPECT_EQ(model_->cacheStat().count(), 1);
    EXPECT_EQ(model_->cacheStat().len(), 10);

    QMXWebCacheModel& next = makeModel();
    // The new model knows the file just from the records on disk, so this covers writing and
    // reading them together.
    EXPECT_EQ(next.checkFile(name, false), QByteArray("var a = 1;"));
}

TEST_F(WebCacheModelTest, ANewVersionReplacesTheFileOfTheOldOne)
{
    QMXWebCacheModel::setWebCacheType(2, &QMXBankWebCache::cacheRule);
    const QString v1 = QMXWebCacheModel::fileNameWithURL(resource("js/a.js?version=1"));
    const QString v2 = QMXWebCacheModel::fileNameWithURL(resource("js/a.js?version=2"));
    // The shared first half is what ties versions of one resource together. Storing version 2
    // removes the file that begins with the same 32 characters, while b.js has another beginning
    // and stays, which leaves two files.
    ASSERT_EQ(v1.left(32), v2.left(32));
    model_->storeCachedData("one", resource("js/a.js?version=1"));
    model_->storeCachedData("other", resource("js/b.js?version=1"));
    model_->storeCachedData("two", resource("js/a.js?version=2"));
    const QStringList files = QDir(folder()).entryList(QDir::Files);
    EXPECT_FALSE(files.contains(v1));
    EXPECT_TRUE(files.contains(v2));
    EXPECT_EQ(files.size(), 2);
}

TEST_F(WebCacheModelTest, WhatIsStoredDependsOnTheTypeAndTheRule)
{
    struct Case {
        qint64 type;
        const char* path;
        bool stored;
    };
    const Case cases[] = {
        {0, "js/a.js?version=1", false},
        {1, "js/a.js?version=1", false},
        {2, "js/a.js?version=1", true},
        {2, "js/a.js", false},
        // Type 3 stores by the rule, not every reply.
        {3, "js/a.js?version=1", true},
        {3, "js/a.js", false},
    };
    for (const Case& c : cases) {
        // Clearing before each row keeps a file stored by one type from being counted for the
        // next; the same URL occurs under several types.
        QMXWebCacheModel::clearWebCache();
        QMXWebCacheModel::setWebCacheType(c.type, &QMXBankWebCache::cacheRule);
        model_->storeCachedData("x", resource(c.path));
        EXPECT_EQ(QFileInfo::exists(folder() + "/" + QMXWebCacheModel::fileNameWithURL(resource(c.path))), c.stored)
            << c.type << " " << c.path;
    }
}

TEST_F(WebCacheModelTest, EncipheredFilesNeedTheDeviceKeyAndAreAuthenticated)
{
    ASSERT_TRUE(model_->hasDeviceKey());
    const QFileInfo key(QMXWebCacheDiskStore::keyPath());
    // Masks out the owner's and the current user's read and write bits. What is left must be
    // empty, so group and others have no access and nothing is executable.
    EXPECT_EQ(key.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                     | QFileDevice::WriteUser),
              QFileDevice::Permissions());
    QMXWebCacheModel::setWebCacheType(2, &QMXBankWebCache::cacheRule);
    const QString url = resource("js/pay.crypt.js?version=1");
    const QString name = QMXWebCacheModel::fileNameWithURL(url);
    const QByteArray plain = "function pay() { return 42; }";
    model_->storeCachedData(plain, url);
    const QByteArray stored = fileBytes(name);
    EXPECT_FALSE(stored.contains(plain));
    EXPECT_EQ(makeModel().checkFile(name, true), plain);

    // The same bytes stored twice are enciphered under different IVs.
    model_->saveFile(name, plain, true);
    EXPECT_NE(fileBytes(name), stored);

    struct Case {
        const char* what;
        std::function<QByteArray(QByteArray)> alter;
    };
    // The IV stands at the start of the file and the tag at its end, with the cipher text between
    // them; byte 20 lies in that middle part. A change in any of the three, a shortened file and
    // an empty one must all be refused.
    const Case cases[] = {
        {"a cipher byte", [](QByteArray b) { b[20] = char(b[20] ^ 1); return b; }},
        {"the IV", [](QByteArray b) { b[0] = char(b[0] ^ 1); return b; }},
        {"the tag", [](QByteArray b) { b[b.size() - 1] = char(b[b.size() - 1] ^ 1); return b; }},
        {"cut short", [](QByteArray b) { return b.left(40); }},
        {"empty", [](QByteArray) { return QByteArray(); }},
    };
    const QByteArray good = fileBytes(name);
    for (const Case& c : cases) {
        writeBytes(folder() + "/" + name, c.alter(good));
        EXPECT_FALSE(model_->checkFile(name, true)) << c.what;
    }
    // With the good bytes back the check passes again, so the failed checks have not discarded the
    // record.
    writeBytes(folder() + "/" + name, good);
    EXPECT_TRUE(model_->checkFile(name, true));

    // Another device key (the key file lost) reads none of the old files.
    QFile::remove(QMXWebCacheDiskStore::keyPath());
    // The new model makes itself another key, and a file enciphered under the old one no longer
    // authenticates. Losing the key costs the enciphered files, not the cache as a whole.
    EXPECT_FALSE(makeModel().checkFile(name, true));
}

TEST_F(WebCacheModelTest, AKeyFileOthersCanReadIsReplaced)
{
    QMXWebCacheModel::setWebCacheType(2, &QMXBankWebCache::cacheRule);
    const QString url = resource("js/pay.crypt.js?version=1");
    model_->storeCachedData("secret", url);
    // Read access for others is enough for the next model to give the key up. It still has a
    // device key afterwards, but a new one, so files enciphered before count as invalid.
    QFile::setPermissions(QMXWebCacheDiskStore::keyPath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    QMXWebCacheModel& next = makeModel();
    EXPECT_TRUE(next.hasDeviceKey());
    EXPECT_FALSE(next.checkFile(QMXWebCacheModel::fileNameWithURL(url), true));
    EXPECT_FALSE(QFileInfo(QMXWebCacheDiskStore::keyPath()).permissions() & QFileDevice::ReadOther);
}

TEST_F(WebCacheModelTest, AFileThatCannotBeWrittenIsNotRecorded)
{
    auto store = std::make_shared<FailingStore>();
    store->failFiles = true;
    QMXWebCacheModel& model = makeModel(store);
    QMXWebCacheModel::setWebCacheType(2, &QMXBankWebCache::cacheRule);
    const QString name = QMXWebCacheModel::fileNameWithURL(resource("js/a.js?version=1"));
    EXPECT_FALSE(model.saveFile(name, "a", false));
    // The file is written before its record. When the write fails there must be no record either,
    // so the records file is not even created.
    model.storeCachedData("a", resource("js/a.js?version=1"));
    EXPECT_TRUE(model.cacheFileRecords().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QMXWebCacheDiskStore::recordsPath()));
    // The same model stores the file once writing works again; the earlier failure leaves no
    // lasting mark on it.
    store->failFiles = false;
    EXPECT_TRUE(model.saveFile(name, "a", false));
    EXPECT_EQ(model.checkFile(name, false), QByteArray("a"));
}

TEST_F(WebCacheModelTest, WithoutAKeptKeyNothingIsStoredEnciphered)
{
    auto store = std::make_shared<FailingStore>();
    store->failKey = true;
    QMXWebCacheModel& model = makeModel(store);
    EXPECT_FALSE(model.hasDeviceKey());
    QMXWebCacheModel::setWebCacheType(2, &QMXBankWebCache::cacheRule);
    // Without a key, a resource that should be enciphered is left out and not stored as plain
    // bytes. Resources under rule 1 are stored as usual.
    model.storeCachedData("secret", resource("js/pay.crypt.js?version=1"));
    model.storeCachedData("open", resource("js/app.js?version=1"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
              QStringList{QMXWebCacheModel::fileNameWithURL(resource("js/app.js?version=1"))});
    EXPECT_FALSE(model.checkFile(QMXWebCacheModel::fileNameWithURL(resource("js/pay.crypt.js?version=1")), true));
}

TEST_F(WebCacheModelTest, AnAlteredOrUnrecordedFileFailsItsCheck)
{
    QMXWebCacheModel::setWebCacheType(2, &QMXBankWebCache::cacheRule);
    const QString url = resource("css/a.css?version=1");
    const QString name = QMXWebCacheModel::fileNameWithURL(url);
    model_->storeCachedData("body{}", url);
    EXPECT_TRUE(model_->checkFile(name, false));
    // Changes the content behind the model's back, so the digest in the record no longer matches.
    writeBytes(folder() + "/" + name, "body{x}");
    EXPECT_FALSE(model_->checkFile(name, false));
    // The next two checks cover the other halves of the rule: a name without a record, and a
    // record whose file has been removed.
    EXPECT_FALSE(model_->checkFile(QMXWebCacheModel::fileNameWithURL(resource("css/b.css?version=1")), false));
    QFile::remove(folder() + "/" + name);
    EXPECT_FALSE(model_->checkFile(name, false));
}

TEST_F(WebCacheModelTest, ClearingRemovesFolderRecordsAndMemoryAndStoringRecreatesThem)
{
    startBankCache();
    const QString url = resource("js/a.js?version=1");
    model_->storeCachedData("a", url);
    model_->putInMemory("X", {"x", "text/plain"});
    // Clears through the notification; the second clearing below calls the static function, and
    // both must remove the folder.
    kit::core::NotificationCenter::defaultCenter().post(QMXWebCacheModel::kRemoveNotification);
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_FALSE(QFileInfo::exists(QMXWebCacheDiskStore::recordsPath()));
    EXPECT_EQ(QMXWebCacheModel::memoryCount(), 0u);
    EXPECT_FALSE(model_->checkFile(QMXWebCacheModel::fileNameWithURL(url), false));

    // The model keeps working after a clearing and creates folder and records file anew when it
    // stores.
    model_->storeCachedData("a", url);
    EXPECT_TRUE(QFileInfo::exists(folder()));
    EXPECT_TRUE(QFileInfo::exists(QMXWebCacheDiskStore::recordsPath()));
    QMXWebCacheModel::clearWebCache();
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(WebCacheModelTest, StatisticsOfAFreshModelAreZero)
{
    QMXWebCacheModel::analyseNetStat();
    // The three lines come in a fixed order: requests sent, replies received with failures and
    // size, then files cached with their size.
    const std::vector<QString> expected = {
        QString::fromUtf8("发送请求:0次"),
        QString::fromUtf8("接收请求:0次，失败:0次,数据总大小为:0"),
        QString::fromUtf8("缓存:0个，数据总大小为:0"),
    };
    EXPECT_EQ(lines_, expected);
}

// --- switches ------------------------------------------------------------------

TEST_F(WebCacheModelTest, TheProviderIsInstalledExactlyWhileCacheOrRedirectIsOn)
{
    auto installed = [] { return WebResourceProvider::installed() != nullptr; };
    EXPECT_FALSE(installed());
    QMXWebCacheModel::startWebCache();
    QMXWebCacheModel::startRedirectWithBlock(nullptr);
    EXPECT_TRUE(model_->isUseCache());
    EXPECT_TRUE(model_->isUseRedirect());
    // The provider stays installed as long as one of the two switches is on, and goes with the
    // last one.
    QMXWebCacheModel::stopWebCache();
    EXPECT_TRUE(installed());
    EXPECT_TRUE(model_->isRegisterURLProtocol());
    QMXWebCacheModel::stopURLRedirect();
    EXPECT_FALSE(installed());
    EXPECT_FALSE(model_->isRegisterURLProtocol());
    // A repeated stop has no further effect. The switches are then started and stopped in the
    // other order, so that each of them is once the last to keep the provider installed.
    QMXWebCacheModel::stopURLRedirect();
    QMXWebCacheModel::startRedirectWithBlock(nullptr);
    QMXWebCacheModel::startWebCache();
    QMXWebCacheModel::stopURLRedirect();
    EXPECT_TRUE(installed());
    QMXWebCacheModel::stopWebCache();
    EXPECT_FALSE(installed());
}

TEST_F(WebCacheModelTest, TypesZeroAndOneKeepTheEarlierRule)
{
    // A null function selects the default rule, which gives 1 for "v=1". Type 1 changes the type
    // but ignores the function passed with it, so the answer stays 1. Type 3 takes the bank's
    // rule, which looks for "version" and gives 0.
    QMXWebCacheModel::setWebCacheType(2, nullptr);
    EXPECT_EQ(model_->cacheFunction()(resource("a.js?v=1")), 1);
    QMXWebCacheModel::setWebCacheType(1, &QMXBankWebCache::cacheRule);
    EXPECT_EQ(QMXWebCacheModel::webCacheType(), 1);
    EXPECT_EQ(model_->cacheFunction()(resource("a.js?v=1")), 1);
    QMXWebCacheModel::setWebCacheType(3, &QMXBankWebCache::cacheRule);
    EXPECT_EQ(model_->cacheFunction()(resource("a.js?v=1")), 0);
}

TEST_F(WebCacheModelTest, TheBankScreensHookFollowsTheGlobalSwitches)
{
    auto& global = QMXMBankGlobal::sharedData();
    // Just the redirect is switched on first, which shows that the two global switches are read
    // separately and that calling initWebCache() again picks up a change.
    global.setIsUseCacheModel(false);
    global.setIsUseCryptRedirect(true);
    QMXBankWebCache::initWebCache();
    EXPECT_FALSE(model_->isUseCache());
    EXPECT_TRUE(model_->isUseRedirect());
    global.setIsUseCacheModel(true);
    QMXBankWebCache::initWebCache();
    EXPECT_TRUE(model_->isUseCache());
    EXPECT_EQ(QMXWebCacheModel::webCacheType(), 2);
    EXPECT_EQ(model_->cacheFunction()(resource("a.js?version=1")), 1);
    EXPECT_EQ(model_->cacheFunction()(resource("a.js?v=1")), 0);
    // These globals outlive the fixture, which does not reset them itself.
    global.reset();
}

// --- the engine's provider ----------------------------------------------------

TEST_F(WebCacheModelTest, OnlyGetRequestsForTheConfiguredServersHttpsResourcesAreTaken)
{
    startBankCache();
    auto& p = model_->urlProtocol();
    EXPECT_TRUE(p.takesRequest(get(resource("js/a.js?version=1"))));
    EXPECT_TRUE(p.takesRequest(get("https://BANK.test:8443/ent_bank/js/a.encrypt.js")));
    // In order: plain http, another host, another port, the default port in place of 8443, and a
    // resource without a version. The host is compared without regard to case, as the BANK.test
    // request above shows.
    const char* refused[] = {
        "http://bank.test:8443/ent_bank/js/a.js?version=1",
        "https://other.test:8443/ent_bank/js/a.js?version=1",
        "https://bank.test:9443/ent_bank/js/a.js?version=1",
        "https://bank.test/ent_bank/js/a.encrypt.js",
        "https://bank.test:8443/ent_bank/js/a.js",
    };
    for (const char* url : refused)
        EXPECT_FALSE(p.takesRequest(get(url))) << url;
    auto post = get(resource("js/a.js?version=1"));
    post.method = "POST";
    EXPECT_FALSE(p.takesRequest(post));
    // Not each question counts as a request: two taken, five refused and the POST make eight, and
    // six are counted.
    EXPECT_EQ(model_->requestStat().count(), 6);

    // The refetch itself is never redirected again.
    auto refetch = get(resource("js/a.encrypt.js"));
    // The fetcher is given this header as "redirect", so the match must ignore case. Without the
    // refusal a refetch would be redirected again and again.
    refetch.headers.append(qMakePair(QByteArray("Redirect"), QByteArray("100")));
    EXPECT_FALSE(p.takesRequest(refetch));
    std::optional<WebResourceProvider::Reply> reply;
    // Loading such a request anyway must end in a failed reply at once, without a fetch.
    p.startLoading(refetch, [&](WebResourceProvider::Reply r) { reply = r; });
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok);
    EXPECT_TRUE(fetcher_->asked.empty());
}

TEST_F(WebCacheModelTest, AVersionedResourceIsFetchedOnceThenServedFromMemoryAndFile)
{
    startBankCache();
    const QString url = resource("js/app.js?version=7&t=secret");
    EXPECT_TRUE(model_->urlProtocol().takesRequest(get(url)));
    // The fake does not answer inside fetch(), so load() comes back empty and leaves one fetch
    // pending.
    EXPECT_FALSE(load(url));
    ASSERT_EQ(fetcher_->asked.size(), 1u);
    EXPECT_EQ(fetcher_->asked[0].url, QUrl(url));
    EXPECT_TRUE(fetcher_->asked[0].headers.isEmpty());
    std::optional<WebResourceProvider::Reply> first;
    // Drops the pending fetch, so index 0 below belongs to the new load and the callback of load()
    // is never run.
    fetcher_->asked.clear();
    model_->urlProtocol().startLoading(get(url), [&](WebResourceProvider::Reply r) { first = r; });
    fetcher_->answer(0, 200, "var app;", "application/javascript");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->ok);
    EXPECT_EQ(first->body, "var app;");
    EXPECT_EQ(first->contentType, "application/javascript");
    EXPECT_EQ(model_->receiveStat().count(), 1);
    // The body "var app;" has eight bytes.
    EXPECT_EQ(model_->receiveStat().len(), 8);

    // From memory: no fetch.
    const auto second = load(url);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->body, "var app;");
    // Still the one fetch from before; the second load has added none.
    EXPECT_EQ(fetcher_->asked.size(), 1u);

    // The next process reads the file.
    makeModel();
    startBankCache();
    // The new model comes with an empty memory and a fetcher that has been asked nothing, so the
    // reply below can come from the file alone.
    EXPECT_TRUE(model_->urlProtocol().takesRequest(get(url)));
    const auto third = load(url);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->body, "var app;");
    // The records hold a digest and a name but no content type, so the type of a reply served from
    // a file has to be worked out again.
    EXPECT_TRUE(third->contentType.contains("javascript")) << third->contentType.toStdString();
    EXPECT_TRUE(fetcher_->asked.empty());

    // No line shows the query.
    for (const QString& line : lines_)
        EXPECT_FALSE(line.contains("secret") || line.contains("version")) << line.toStdString();
}

TEST_F(WebCacheModelTest, AFailedFetchFailsTheLoadAndStoresNothing)
{
    startBankCache();
    const QString url = resource("js/app.js?version=1");
    std::vector<WebResourceProvider::Reply> replies;
    // Two loads of the same URL start two separate fetches; a running one is not shared. That is
    // why index 1 exists below.
    for (int i = 0; i < 2; ++i)
        model_->urlProtocol().startLoading(get(url), [&](WebResourceProvider::Reply r) { replies.push_back(r); });
    fetcher_->answer(0, 500, "oops");
    fetcher_->failTransport(1);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_FALSE(replies[0].ok);
    EXPECT_FALSE(replies[1].ok);
    // An answer with status 500 and a failed connection both count as failures, and neither may
    // leave a file or a memory entry.
    EXPECT_EQ(model_->receiveStat().failureCount(), 2);
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_EQ(QMXWebCacheModel::memoryCount(), 0u);
}

TEST_F(WebCacheModelTest, RedirectedResourcesAreRefetchedDecipheredAndKeptByTheRule)
{
    startBankCache();
    const QString key = QMXWebCacheModel::redirectKey();
    ASSERT_EQ(key.size(), 32);
    const QByteArray plain = "window.secret = '中文';";
    // Builds the body as the server sends it: the text is enciphered with the redirect key and the
    // result is written as Base64. The model undoes the two steps in reverse.
    const QByteArray body = kit::crypto::Base64::encode(
        *QMXProcessStringModel::Triple256AES(plain, QMXCryptOperation::Encrypt, key, QString()));

    struct Case {
        const char* what;
        int status;
        QByteArray body;
        bool ok;
    };
    // The status is tested even when the body itself is good, as in "not found". The "tampered"
    // body is well-formed Base64 and fails at deciphering, one step later than the "%%%%" body.
    const Case cases[] = {
        {"deciphered", 200, body, true},
        {"not found", 404, body, false},
        {"not Base64", 200, "%%%%", false},
        {"tampered", 200, "QUJDREVGR0hJSktMTU5PUFFSU1RVVldY", false},
        {"empty", 200, "", false},
    };
    for (const Case& c : cases) {
        // The rows share one URL, so without clearing, the first row's entry in memory would
        // answer the later ones.
        QMXWebCacheModel::clearWebCache();
        fetcher_->asked.clear();
        const QString url = resource("js/secret.encrypt.js");
        ASSERT_TRUE(model_->urlProtocol().takesRequest(get(url))) << c.what;
        std::optional<WebResourceProvider::Reply> reply;
        model_->urlProtocol().startLoading(get(url), [&](WebResourceProvider::Reply r) { reply = r; });
        ASSERT_EQ(fetcher_->asked.size(), 1u) << c.what;
        const auto& headers = fetcher_->asked[0].headers;
        // This one header marks the request as a refetch, which the provider then leaves alone.
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers[0].first, "redirect");
        EXPECT_EQ(headers[0].second, "100");
        fetcher_->answer(0, c.status, c.body);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->ok, c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(reply->body, plain);
            EXPECT_TRUE(reply->contentType.contains("javascript")) << reply->contentType.toStdString();
            // From memory afterwards.
            EXPECT_TRUE(load(url));
            EXPECT_EQ(fetcher_->asked.size(), 1u);
        } else {
            // A body that cannot be deciphered must not be kept, or it would be served from memory
            // on the next load.
            EXPECT_EQ(QMXWebCacheModel::memoryCount(), 0u) << c.what;
        }
        // Its own rule gives 0: no file either way.
        EXPECT_FALSE(QFileInfo::exists(folder())) << c.what;
    }
}

TEST_F(WebCacheModelTest, TypeOneServesValidFilesAndFetchesNothingItself)
{
    startBankCache();
    const QString url = resource("img/logo.png?version=1");
    // Stored under type 2, since type 1 stores nothing; the new model then finds the file.
    model_->storeCachedData("PNG", url);
    makeModel();
    // Type 1 keeps the rule that was set before it and ignores its own argument, so the bank's
    // rule has to be set under type 2 first.
    QMXWebCacheModel::setWebCacheType(2, &QMXBankWebCache::cacheRule);
    QMXWebCacheModel::setWebCacheType(1, nullptr);
    QMXWebCacheModel::startWebCache();
    EXPECT_TRUE(model_->urlProtocol().takesRequest(get(url)));
    const auto reply = load(url);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "PNG");
    EXPECT_EQ(reply->contentType, "image/png");
    // No file exists for this one, so type 1 does not take the request at all and does not fetch
    // it either.
    EXPECT_FALSE(model_->urlProtocol().takesRequest(get(resource("img/other.png?version=1"))));
}

TEST_F(WebCacheModelTest, TheMemoryKeepsNoMoreThanItsBudget)
{
    // Set before makeModel(), so that the new model starts with the budget of ten bytes.
    kit::core::Settings::shared().set("webcache.memoryCacheBytes", 10);
    makeModel();
    model_->putInMemory("A", {"12345", "t"});
    model_->putInMemory("B", {"12345", "t"});
    model_->putInMemory("C", {"12345", "t"});
    // Two bodies of five bytes fill the budget exactly. The third pushes out A, the oldest, and
    // leaves B and C.
    EXPECT_EQ(QMXWebCacheModel::memoryCount(), 2u);
    EXPECT_FALSE(model_->memoryCached("A"));
    EXPECT_TRUE(model_->memoryCached("C"));
    // Eleven bytes are more than the whole budget, so this entry is not kept.
    model_->putInMemory("D", {"12345678901", "t"});
    EXPECT_FALSE(model_->memoryCached("D"));
}

}  // namespace
