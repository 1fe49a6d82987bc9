/*
 * Loads a page with scripts, a style sheet and an image through the client's web cache on real
 * Chromium, and checks what is fetched from the local bank, what is served from memory or disk and
 * what is kept. The page logs the outcome of each resource, the bank counts the requests, and the
 * cache folder shows the files; a test compares the three. newRun replaces the cache model but
 * leaves its files, which stands for a restart of the client. The web scheme has to be registered
 * before the application exists, and the route and Chromium are set up before the first page
 * loads.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebCache.h"
#include "QMXMobileBank/Share/Model/QMXWebCacheDiskStore.h"
#include "QMXMobileBank/Share/Model/QMXWebCacheModel.h"
#include "kit/core/Settings.h"
#include "kit/host/HostWindow.h"
#include "kit/host/WebResourceRouter.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "kit/ui/WebViewDelegate.h"
#include "kit/ui/Window.h"
#include "tests/QMXMobileBank/Share/Model/test/QMXWebCacheModelTestApi.h"
#include "tests/e2e/web/BridgePage.h"
#include "tests/support/E2eClient.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/server/WebResourceServices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using kit::ui::WebView;
using qmxtest::LocalBank;
using testbank::WebResourceServices;

namespace {

// Qt WebEngine reads its schemes once, before the application object exists.
const bool kSchemeRegistered = [] {
    // Runs while the program's static objects are initialised, ahead of main, and so before a test
    // could create the application.
    kit::host::WebResourceRouter::registerScheme();
    return true;
}();

class Loads : public kit::ui::WebViewDelegate {
public:
    int finished = 0;
    int failed = 0;
    void webViewDidFinishLoad(WebView&) override { ++finished; }
    void webViewDidFailLoad(WebView&, const QString&) override { ++failed; }
};

// The resources the page asks for with a version in their address, which is what lets the cache
// keep a file. The enciphered script is not among them.
const char* const kVersioned[] = {"web/app.js", "web/style.css", "web/logo.png", "web/secure.crypt.js"};

class WebCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(kSchemeRegistered);
        // As the program does it: the route comes with the first provider.
        kit::host::WebResourceRouter::installWhenProvided();
        qmxtest::E2eClient::installChromium();
    }
    static void TearDownTestSuite()
    {
        qmxtest::E2eClient::removeChromium();
        QMXWebCacheModelTestApi::shutDown();
    }

    WebCacheTest()
    {
        // The bank takes the key from the client's own settings, not from a copy in the test, so
        // the two cannot drift apart.
        WebResourceServices::install(LocalBank::shared(), kit::core::Settings::shared().string("webcache.redirectKey").toStdString());
        newRun();
        // The files outlast a model, so they are deleted here; otherwise a test would be served
        // what an earlier one stored.
        QMXWebCacheModel::clearWebCache();
        auto root = std::make_unique<kit::ui::ViewController>();
        auto web = std::make_unique<WebView>(QRectF(0, 64, 320, 504));
        web->setDelegate(&loads_);
        web_ = root->view()->add(std::move(web));
        client_.show(std::move(root), qmxtest::E2eClient::Display::Host);
    }

    // The client starting again: a new model on the same files, started by
    // the bank web screen's hook.
    void newRun()
    {
        QMXWebCacheModel::Environment env;
        // Collects the model's output over all runs of one test, since lines_ is not emptied by
        // newRun.
        env.standardError = [this](const QByteArray& line) { lines_.push_back(QString::fromUtf8(line)); };
        QMXWebCacheModelTestApi::reset(env);
        QMXBankWebCache::initWebCache();
    }

    void loadPage(const QString& service = WebResourceServices::pageService)
    {
        const int before = loads_.finished;
        web_->loadRequest(QUrl(LocalBank::urlFor(service)));
        ASSERT_TRUE(LocalBank::runUntil([&] { return loads_.finished > before; }, 30)) << "page did not load";
    }

    QString eval(const QString& script) { return qmxtest::BridgePage::eval(*web_, script); }

    QStringList resourceLog()
    {
        QStringList out;
        for (const QJsonValue& v : QJsonDocument::fromJson(eval("JSON.stringify(resourceLog)").toUtf8()).array())
            out << v.toString();
        // Resources finish in any order, so the log is sorted before it is compared. A list to
        // compare with has to be in sorted order too.
        out.sort();
        return out;
    }

    static QStringList allLoaded()
    {
        // In sorted order, with "secret" before "secure" because r comes before u. Replacing one
        // ":ok" by ":error" keeps the order, which the tests below rely on.
        return {"app:ok", "logo:ok", "secret:ok", "secure:ok", "style:ok"};
    }

    static size_t hits(const std::string& service) { return WebResourceServices::hits(LocalBank::shared(), service); }

    static QString cacheFile(const std::string& service)
    {
        // The file name is made from the whole address including the query, so the version has to
        // be the one the page uses.
        const QString url = LocalBank::urlFor(QString::fromStdString(service)) + "?version=1";
        return QMXWebCacheDiskStore::folderPath() + "/" + QMXWebCacheModel::fileNameWithURL(url);
    }

    // Declared before client_ and so destroyed after it, because the web view holds this object's
    // address.
    Loads loads_;
    std::vector<QString> lines_;
    qmxtest::E2eClient client_;
    WebView* web_ = nullptr;
};

TEST_F(WebCacheTest, VersionedResourcesAreFetchedOnceAndServedFromDiskInTheNextRun)
{
    loadPage();
    EXPECT_EQ(resourceLog(), allLoaded());
    EXPECT_EQ(eval("[ran.app, ran.secure, ran.secret].join()"), "true,true,true");
    EXPECT_EQ(eval("getComputedStyle(document.getElementById('styled')).color"), "rgb(18, 52, 86)");
    // A picture that could not be decoded would have a natural width of 0, so 1 shows that the
    // image data arrived whole.
    EXPECT_EQ(eval("document.getElementById('logo').naturalWidth"), "1");
    for (const char* service : kVersioned) {
        EXPECT_EQ(hits(service), 1u) << service;
        EXPECT_TRUE(QFile::exists(cacheFile(service))) << service;
    }
    // The enciphered copy holds nothing of the script in the clear.
    QFile secure(cacheFile("web/secure.crypt.js"));
    ASSERT_TRUE(secure.open(QIODevice::ReadOnly));
    EXPECT_FALSE(secure.readAll().contains("secure"));
    // Chromium paints on its own time: wait until the cached image shows.
    QImage shot;
    EXPECT_TRUE(LocalBank::runUntil([&] {
        shot = client_.host().grabWindow();
        const QColor c = shot.pixelColor(56, 160);
        return std::abs(c.red() - 0xD9) < 8 && std::abs(c.green() - 0x30) < 8 && std::abs(c.blue() - 0x25) < 8;
    }, 20));
    EXPECT_TRUE(qmxtest::Screens::write(shot, "web-cache-page"));

    // Within the run: from memory, nothing asked again.
    web_->reload();
    ASSERT_TRUE(LocalBank::runUntil([&] { return loads_.finished == 2; }, 30));
    EXPECT_EQ(resourceLog(), allLoaded());
    for (const char* service : kVersioned)
        EXPECT_EQ(hits(service), 1u) << service;
    // Kept in memory within a run although it gets no file, which is why the count rises after
    // newRun below.
    EXPECT_EQ(hits(WebResourceServices::encryptService), 1u);

    // The next run reads the files; the enciphered resource has no version,
    // so the cache rule keeps no file of it and it is fetched again.
    newRun();
    loadPage();
    EXPECT_EQ(resourceLog(), allLoaded());
    EXPECT_EQ(eval("[ran.app, ran.secure, ran.secret].join()"), "true,true,true");
    EXPECT_EQ(eval("document.getElementById('logo').naturalWidth"), "1");
    for (const char* service : kVersioned)
        EXPECT_EQ(hits(service), 1u) << service;
    EXPECT_EQ(hits(WebResourceServices::encryptService), 2u);
    // The page itself is not cached: the first load, the reload and the load of the second run
    // each asked the bank.
    EXPECT_EQ(hits(WebResourceServices::pageService), 3u);
    EXPECT_EQ(loads_.failed, 0);
    // The lines carry addresses without their queries.
    EXPECT_FALSE(lines_.empty());
    for (const QString& line : lines_)
        EXPECT_FALSE(line.contains('?')) << line.toStdString();
}

TEST_F(WebCacheTest, TheEncipheredScriptIsFetchedWithTheRedirectHeaderAndRunsDeciphered)
{
    loadPage();
    EXPECT_EQ(WebResourceServices::redirectHeaders(LocalBank::shared(), WebResourceServices::encryptService),
              std::vector<std::string>{"100"});
    EXPECT_EQ(eval("secretText"), QString::fromUtf8("密文已解开"));

    // Text that does not decipher fails the script's load and is not kept.
    newRun();
    // Comes after newRun, because the old model still held the good text in memory and would not
    // have asked the bank again.
    WebResourceServices::tamper(LocalBank::shared());
    loadPage();
    QStringList expected = allLoaded();
    expected.replace(expected.indexOf("secret:ok"), "secret:error");
    EXPECT_EQ(resourceLog(), expected);
    EXPECT_EQ(eval("typeof secretText"), "undefined");
    loadPage();
    // One good fetch and two spoiled ones. Had the undecipherable text been kept, the last load
    // would have used it and the count would be 2.
    EXPECT_EQ(hits(WebResourceServices::encryptService), 3u);
}

TEST_F(WebCacheTest, AnAlteredFileIsFetchedAgain)
{
    loadPage();
    ASSERT_EQ(hits("web/app.js"), 1u);
    for (const char* service : {"web/app.js", "web/secure.crypt.js"}) {
        QFile file(cacheFile(service));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << service;
        QByteArray bytes = file.readAll();
        // Flips one bit in the middle and keeps the length, so the file's size gives nothing away.
        // An 'a', 0x61, would become 'A', 0x41.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        // readAll left the position at the end; without the step back the bytes would be appended
        // instead of replacing the old ones.
        file.seek(0);
        file.write(bytes);
    }
    // The files were closed at the end of each turn of the loop, so the changed bytes are on disk.
    // The new model has nothing in memory and must read them.
    newRun();
    loadPage();
    EXPECT_EQ(resourceLog(), allLoaded());
    EXPECT_EQ(eval("[ran.app, ran.secure].join()"), "true,true");
    EXPECT_EQ(hits("web/app.js"), 2u);
    EXPECT_EQ(hits("web/secure.crypt.js"), 2u);
    EXPECT_EQ(hits("web/style.css"), 1u);
    // Stored afresh: the run after reads it again.
    newRun();
    loadPage();
    // Still 2: the second fetch replaced the damaged file, and this run is served from the new
    // one.
    EXPECT_EQ(hits("web/app.js"), 2u);
}

TEST_F(WebCacheTest, AFailedFetchEndsTheResourcesLoadAndCachesNothing)
{
    for (int status : {404, 500}) {
        // Each status starts with no files and a new model, so that a copy from the round before
        // cannot hide the failure.
        QMXWebCacheModel::clearWebCache();
        newRun();
        LocalBank::shared().clearScripts();
        WebResourceServices::fail(LocalBank::shared(), "web/app.js", status);
        loadPage();
        QStringList expected = allLoaded();
        expected.replace(expected.indexOf("app:ok"), "app:error");
        EXPECT_EQ(resourceLog(), expected) << status;
        EXPECT_EQ(eval("typeof ran.app"), "undefined") << status;
        EXPECT_FALSE(QFile::exists(cacheFile("web/app.js"))) << status;
        // The failure concerns one resource; the others on the same page are stored as usual.
        EXPECT_TRUE(QFile::exists(cacheFile("web/style.css"))) << status;
    }
    // Once the bank answers again the resource loads and is kept.
    LocalBank::shared().clearScripts();
    // No newRun before this load: the same model asks again, so a failed fetch is not remembered
    // as the answer.
    loadPage();
    EXPECT_EQ(resourceLog(), allLoaded());
    EXPECT_TRUE(QFile::exists(cacheFile("web/app.js")));
}

TEST_F(WebCacheTest, WithoutTheHookEveryResourceGoesToTheBank)
{
    // Replaces the model the constructor had started and does not call initWebCache, so nothing
    // provides the resources from the cache.
    QMXWebCacheModelTestApi::reset({});
    loadPage();
    loadPage();
    for (const char* service : kVersioned)
        EXPECT_EQ(hits(service), 2u) << service;
    // The enciphered resource is the bank's only for the client's refetch.
    QStringList expected = allLoaded();
    expected.replace(expected.indexOf("secret:ok"), "secret:error");
    EXPECT_EQ(resourceLog(), expected);
    // The constructor's clearing left no folder, and two loads without the hook did not create
    // one.
    EXPECT_FALSE(QDir(QMXWebCacheDiskStore::folderPath()).exists());
}

}  // namespace
