// Network images and downloads against the test bank's services (answered in
// process on the manual clock).
#include "QMXLibrary/Additions/NetImageLoader.h"
#include "QMXLibrary/Additions/UIImageMultiplexCache.h"
#include "QMXLibrary/QMXHTTPRequest/VYKDownloadingQueue.h"
#include "QMXLibrary/QMXHTTPRequest/VYKFileDownLoadModel.h"

#include "kit/core/Paths.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "tests/support/TestImages.h"
#include "tests/tools/testbank/ScriptedBank.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qmxtest::ScriptedBank;

namespace {

std::string pngBytes(int w, int h) { return qmxtest::TestImages::png(w, h, Qt::darkCyan).toStdString(); }

// A file service that honours "Range: bytes=n-" unless told not to.
testbank::Reply fileReply(const testbank::RecordedRequest& r, const std::string& content, bool honourRange)
{
    testbank::Reply reply;
    reply.contentType = "application/octet-stream";
    const std::string range = r.header("Range");
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // the prefix.
    if (honourRange && range.rfind("bytes=", 0) == 0) {
        // The number starts after the six characters of "bytes=", and stoul stops at the dash:
        // "bytes=8-" gives 8. The start must not lie past the end of the content, or substr
        // throws.
        const size_t from = std::stoul(range.substr(6));
        reply.status = 206;
        reply.body = content.substr(from);
        // The last position is inclusive, hence size - 1: for 20 bytes read from 8 the header is
        // "bytes 8-19/20".
        reply.headers.push_back({"Content-Range", "bytes " + std::to_string(from) + "-" +
                                                      std::to_string(content.size() - 1) + "/" +
                                                      std::to_string(content.size())});
        return reply;
    }
    // Without a range, or when told to ignore it, the whole content is sent without the 206
    // status, which tells the client to start over.
    reply.body = content;
    return reply;
}

// Fixture that sends the client's requests to the test bank. Each test starts with an empty memory
// cache, a fresh home folder and a bank that already serves the advert picture.
class BankDownloads : public ::testing::Test {
protected:
    kit::test::ManualClockScope time;
    kit::test::SettingsScope settings;
    QTemporaryDir home;
    ScriptedBank scripted;
    QString folder;

    void SetUp() override
    {
        scripted.configureClient();
        scripted.reset();
        kit::core::Paths::setHome(home.path());
        folder = home.path() + "/Caches/adverts";
        UIImageMultiplexCache::removeCache();
        // The picture is 1280 wide, so a shown width of 640 proves that it was scaled and not just
        // passed on.
        bank().handle("img/advert.png", [](const testbank::RecordedRequest&) {
            testbank::Reply reply;
            reply.contentType = "image/png";
            reply.body = pngBytes(1280, 960);
            return reply;
        });
    }
    void TearDown() override
    {
        // Downloads still queued in the shared instance are cancelled while the bank that answers
        // them exists; the members are destroyed after this.
        for (const auto& m : VYKDownloadingQueue::sharedInstance().arrayOfQueue())
            m->cancle();
        UIImageMultiplexCache::removeCache();
    }
    testbank::TestBank& bank() { return scripted.bank(); }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives a marker text, so a failed comparison tells a missing
        // file from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(BankDownloads, ThreeCallersOneGetThenMemoryAndFileWithoutTraffic)
{
    kit::ui::Button a, b;
    kit::ui::ImageView c;
    // All three loaders are looked up before the first one is used, so a reference from of() has
    // to stay valid while loaders for other views are created.
    for (auto* loader : {&NetImageLoader::of(a), &NetImageLoader::of(b), &NetImageLoader::of(c)})
        loader->asynchronousLoadImage(ScriptedBank::urlFor("img/advert.png"), "advert", folder);
    ASSERT_TRUE(scripted.settle());
    // Counted at the bank, so this covers what really went out: one GET for two buttons and an
    // image view.
    EXPECT_EQ(bank().requestsFor("img/advert.png").size(), 1u);
    EXPECT_EQ(bank().requestsFor("img/advert.png")[0].method, "GET");
    for (const QImage& shown : {a.backgroundImageForState(kit::ui::ControlState::Normal).pixels(),
                                b.backgroundImageForState(kit::ui::ControlState::Normal).pixels(), c.image().pixels()})
        EXPECT_EQ(shown.size(), QSize(640, 480));

    kit::ui::ImageView fromMemory;
    NetImageLoader::of(fromMemory).asynchronousLoadImage(ScriptedBank::urlFor("img/advert.png"), "advert", folder);
    // The order matters: the view before this line is answered from memory, and the one after it
    // can find the picture only in the folder.
    UIImageMultiplexCache::removeCache();
    kit::ui::ImageView fromFile;
    NetImageLoader::of(fromFile).asynchronousLoadImage(ScriptedBank::urlFor("img/advert.png"), "advert", folder);
    ASSERT_TRUE(scripted.settle());
    EXPECT_EQ(fromMemory.image().pixels().size(), QSize(640, 480));
    EXPECT_EQ(fromFile.image().pixels().size(), QSize(640, 480));
    // Still the first request: settling again gave any further download the time to reach the
    // bank.
    EXPECT_EQ(bank().requestsFor("img/advert.png").size(), 1u);
}

TEST_F(BankDownloads, NotFoundLeavesNoFile)
{
    // The error comes with an HTML body, which must be neither saved under the name nor shown.
    bank().script("img/gone.png", testbank::Script::replyWith(testbank::Reply::text("<html>404</html>", 404)));
    kit::ui::ImageView v;
    NetImageLoader::of(v).asynchronousLoadImage(ScriptedBank::urlFor("img/gone.png"), "gone", folder);
    ASSERT_TRUE(scripted.settle());
    EXPECT_EQ(bank().requestsFor("img/gone.png").size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(folder + "/gone"));
    // No default image was set on this view, so after the failure it shows nothing at all.
    EXPECT_TRUE(v.image().isNull());
}

TEST_F(BankDownloads, ResumeSendsRangeAndAppendsOrReplaces)
{
    const std::string content = "0123456789abcdefghij";
    // The same partial download is resumed twice: first from a service that sends the rest, then
    // from one that ignores the range and sends everything.
    for (const bool honour : {true, false}) {
        bank().handle("files/data.bin", [&, honour](const testbank::RecordedRequest& r) {
            return fileReply(r, content, honour);
        });
        // Each pass counts its own requests; without this the second would find the request of the
        // first at index 0.
        bank().clearRequests();
        // The unfinished part lies beside the final file under the same name with ".tmp" added,
        // which is where the model looks for bytes to resume from.
        QFile partial(folder + "/data.bin.tmp");
        QDir().mkpath(folder);
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
        partial.write(content.substr(0, 8).c_str());
        // The eight bytes must be on disk before the download starts, because the size of this
        // file gives the start of the requested range.
        partial.close();
        auto m = VYKFileDownLoadModel::modelWithUrl(ScriptedBank::urlFor("files/data.bin"), folder);
        m->setIsNeedOutputStream(true);
        // Both switches are set before download(), since the range has to go out with the request
        // itself.
        m->setAllowResumeForFileDownloads(true);
        bool ok = false;
        // The handler writes to a local of this pass, so the download must have ended before the
        // pass does; settle() sees to that.
        m->setCompletionHandler([&](bool success) { ok = success; });
        m->download();
        ASSERT_TRUE(scripted.settle());
        ASSERT_EQ(bank().requestsFor("files/data.bin").size(), 1u);
        EXPECT_EQ(bank().requestsFor("files/data.bin")[0].header("Range"), "bytes=8-");
        EXPECT_TRUE(ok) << honour;
        // With the range honoured, 8 bytes on disk and 12 received make 20. With it ignored, the
        // 20 received must replace the partial file, as appending them would give 28.
        EXPECT_EQ(read(folder + "/data.bin").toStdString(), content) << honour;
        EXPECT_FALSE(QFileInfo::exists(folder + "/data.bin.tmp"));
        // Removed so that the second pass starts from the partial file alone, just like the first.
        QFile::remove(folder + "/data.bin");
    }
}

}  // namespace
