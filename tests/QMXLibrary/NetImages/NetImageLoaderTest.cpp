// Network images of buttons and image views on the scripted connection.
#include "QMXLibrary/Additions/NetImageLoader.h"
#include "QMXLibrary/Additions/UIImageMultiplexCache.h"
#include "QMXLibrary/Additions/UIImageScale.h"
#include "QMXLibrary/QMXHTTPRequest/VYKDownloadingQueue.h"
#include "QMXLibrary/QMXHTTPRequest/VYKFileDownLoadModel.h"

#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/core/RunLoop.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/ScriptedConnection.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "tests/support/TestImages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using kit::test::ScriptedConnection;

namespace {

QByteArray png(int w, int h) { return qmxtest::TestImages::png(w, h, Qt::red); }

// Fixture for views that load over the scripted connection. Members are destroyed in reverse order
// of declaration, so the connection and the temporary home go before the settings and the clock
// they were set up under.
class NetImages : public ::testing::Test {
protected:
    kit::test::ManualClockScope time;
    kit::test::SettingsScope settings;
    QTemporaryDir home;
    ScriptedConnection net;
    QString folder;
    kit::ui::Image placeholder = kit::ui::Image::filled(QSizeF(2, 2), Qt::gray);

    void SetUp() override
    {
        kit::core::Paths::setHome(home.path());
        // The folder is not created here: a loader that saves a picture has to make it, and a test
        // that plants a file calls mkpath first.
        folder = home.path() + "/Caches/menu";
        // The memory cache is static and outlives a test, so a picture left under the same key
        // would be shown without any request and spoil the counts.
        UIImageMultiplexCache::removeCache();
    }
    void TearDown() override
    {
        // The downloading queue is shared by the whole process. A test that stops early may leave
        // downloads in it, and they are cancelled here while the connection they run on still
        // exists.
        for (const auto& m : VYKDownloadingQueue::sharedInstance().arrayOfQueue())
            m->cancle();
        UIImageMultiplexCache::removeCache();
    }
    static QString url(const QString& path) { return "http://127.0.0.1:8080/" + path; }
    // Drives the main run loop until the shared queue is empty, so it waits for the downloads of
    // all views at once. It returns nothing: a download that did not finish shows up in the
    // expectations that follow.
    static void settle() { kit::core::RunLoop::main().runUntil([] { return VYKDownloadingQueue::sharedInstance().arrayOfQueue().empty(); }, 120); }
    std::unique_ptr<kit::ui::Button> button()
    {
        auto b = std::make_unique<kit::ui::Button>();
        // The default image is 2 x 2, a size no scripted picture has, so a size check alone tells
        // the default from a loaded picture.
        NetImageLoader::of(*b).setDefaultImage(placeholder);
        return b;
    }
    std::unique_ptr<kit::ui::ImageView> imageView()
    {
        auto v = std::make_unique<kit::ui::ImageView>();
        NetImageLoader::of(*v).setDefaultImage(placeholder);
        return v;
    }
    // A button shows its picture as the background of the normal state and an image view as its
    // image; the two overloads let the tests check both in the same way.
    static QSize shown(kit::ui::Button& b) { return b.backgroundImageForState(kit::ui::ControlState::Normal).pixels().size(); }
    static QSize shown(kit::ui::ImageView& v) { return v.image().pixels().size(); }
};

TEST_F(NetImages, ThreeCallersOneGetAllShowThePicture)
{
    // The delay keeps the first download running while the second and third callers ask for the
    // same address, so they have to join it rather than find a finished picture.
    net.script("/pic.png", ScriptedConnection::Answer::reply(png(100, 50)).after(1));
    auto a = button(), b = button();
    auto c = imageView();
    NetImageLoader::of(*a).asynchronousLoadImage(url("pic.png"), "k1", folder);
    NetImageLoader::of(*b).asynchronousLoadImage(url("pic.png"), "k1", folder);
    NetImageLoader::of(*c).asynchronousLoadImage(url("pic.png"), "k1", folder);
    EXPECT_EQ(shown(*a), QSize(2, 2));  // the default image meanwhile
    settle();
    // Two buttons and an image view share a single request, so joining a running download works
    // across kinds of view.
    EXPECT_EQ(net.requestCount(), 1u);
    EXPECT_EQ(shown(*a), QSize(100, 50));
    EXPECT_EQ(shown(*b), QSize(100, 50));
    EXPECT_EQ(shown(*c), QSize(100, 50));
    EXPECT_TRUE(QFileInfo(folder + "/k1").isFile());
}

TEST_F(NetImages, RepeatComesFromMemoryThenFileWithoutTraffic)
{
    // Twice as wide as what is shown later: 1280 becomes 640, and the height follows as 960 * 640
    // / 1280 = 480.
    net.script("/pic.png", ScriptedConnection::Answer::reply(png(1280, 960)));
    auto v = imageView();
    NetImageLoader::of(*v).asynchronousLoadImage(url("pic.png"), "wide", folder);
    settle();
    EXPECT_EQ(shown(*v), QSize(640, 480));
    auto again = imageView();
    NetImageLoader::of(*again).asynchronousLoadImage(url("pic.png"), "wide", folder);
    // Checked without settle(): a picture found in memory is shown before the call returns.
    EXPECT_EQ(shown(*again), QSize(640, 480));
    // With memory emptied, the saved file is the one source left that needs no request. It is read
    // at once too, and by a button although an image view saved it.
    UIImageMultiplexCache::removeCache();
    auto fromFile = button();
    NetImageLoader::of(*fromFile).asynchronousLoadImage(url("pic.png"), "wide", folder);
    EXPECT_EQ(shown(*fromFile), QSize(640, 480));
    EXPECT_EQ(net.requestCount(), 1u);
}

TEST_F(NetImages, NotFoundShowsTheDefaultWritesNothingAndIsRetried)
{
    net.script("/none.png", ScriptedConnection::Answer::reply("missing", 404), 1);
    auto v = imageView();
    // Replaces the 2 x 2 default from imageView(), so a 3 x 3 result proves that the failure shows
    // the default set last.
    NetImageLoader::of(*v).setDefaultImage(kit::ui::Image::filled(QSizeF(3, 3), Qt::gray));
    NetImageLoader::of(*v).asynchronousLoadImage(url("none.png"), "n", folder);
    settle();
    EXPECT_EQ(shown(*v), QSize(3, 3));
    // A saved error body would be taken for the picture on the next call, so a failed download
    // must leave no file under the name.
    EXPECT_FALSE(QFileInfo::exists(folder + "/n"));
    net.script("/none.png", ScriptedConnection::Answer::reply(png(10, 10)));
    NetImageLoader::of(*v).asynchronousLoadImage(url("none.png"), "n", folder);
    settle();
    // The failure is not remembered: the same view, address and name cause a second request, and
    // its picture replaces the default.
    EXPECT_EQ(net.requestCount(), 2u);
    EXPECT_EQ(shown(*v), QSize(10, 10));
}

TEST_F(NetImages, BytesThatAreNoPictureAreNotKept)
{
    // No error status is given here, unlike the 404 above, so it is the failed decoding that must
    // keep these bytes out of the folder.
    net.script("/bad.png", ScriptedConnection::Answer::reply("<html>not a picture</html>"));
    auto b = button();
    NetImageLoader::of(*b).asynchronousLoadImage(url("bad.png"), "bad", folder);
    settle();
    EXPECT_EQ(shown(*b), placeholder.pixels().size());
    EXPECT_FALSE(QFileInfo::exists(folder + "/bad"));
}

TEST_F(NetImages, CorruptFileIsDeletedAndFetchedOnTheNextCall)
{
    // Nothing has been downloaded yet, so the folder has to be made before the file can be opened
    // in it.
    QDir().mkpath(folder);
    QFile f(folder + "/c");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("garbage");
    // Closing flushes the bytes to disk, so the loader finds the whole damaged file.
    f.close();
    net.script("/c.png", ScriptedConnection::Answer::reply(png(8, 8)));
    auto b = button();
    NetImageLoader::of(*b).asynchronousLoadImage(url("c.png"), "c", folder);
    // The first call just deletes the unreadable file and sends no request. The picture is fetched
    // by the second call, which finds neither memory nor file; a caller that asks once keeps the
    // default image.
    EXPECT_FALSE(QFileInfo::exists(folder + "/c"));
    EXPECT_EQ(net.requestCount(), 0u);
    NetImageLoader::of(*b).asynchronousLoadImage(url("c.png"), "c", folder);
    settle();
    EXPECT_EQ(net.requestCount(), 1u);
    EXPECT_EQ(shown(*b), QSize(8, 8));
}

TEST_F(NetImages, EmptyAddressShowsTheDefaultAndStopsOnlyThisViewsWait)
{
    // The long delay leaves time for one view to withdraw while both still wait for the same
    // download.
    net.script("/slow.png", ScriptedConnection::Answer::reply(png(6, 6)).after(5));
    auto leaving = button(), staying = button();
    NetImageLoader::of(*leaving).asynchronousLoadImage(url("slow.png"), "s", folder);
    NetImageLoader::of(*staying).asynchronousLoadImage(url("slow.png"), "s", folder);
    NetImageLoader::of(*leaving).asynchronousLoadImage("", "s", folder);
    // The empty address detaches this view from the download at once, before the run loop turns.
    EXPECT_EQ(NetImageLoader::of(*leaving).fileDownloadModel(), nullptr);
    settle();
    // The shared download must survive the withdrawal, as the other button still waits for it. The
    // view that left keeps its default even after the picture has arrived.
    EXPECT_EQ(shown(*staying), QSize(6, 6));
    EXPECT_EQ(shown(*leaving), placeholder.pixels().size());
}

TEST_F(NetImages, ImageViewKeepsItsRunningDownloadButtonStartsAnew)
{
    net.script("/r.png", ScriptedConnection::Answer::reply(png(5, 5)).after(5));
    auto v = imageView();
    NetImageLoader::of(*v).asynchronousLoadImage(url("r.png"), "r", folder);
    const auto first = NetImageLoader::of(*v).fileDownloadModel();
    NetImageLoader::of(*v).asynchronousLoadImage(url("r.png"), "r", folder);
    // A repeated call for the address already loading keeps the same model, so the image view
    // neither restarts the download nor sends a second request.
    EXPECT_EQ(NetImageLoader::of(*v).fileDownloadModel(), first);
    EXPECT_EQ(net.requestCount(), 1u);

    auto b = button();
    NetImageLoader::of(*b).asynchronousLoadImage(url("r2.png"), "r2", folder);
    NetImageLoader::of(*b).asynchronousLoadImage(url("r2.png"), "r2", folder);
    // One request from the image view plus two from the button, which drops its running download
    // and starts another for the same address.
    EXPECT_EQ(net.requestCount(), 3u);
    // Records are in order of sending: index 0 is the image view's request and index 1 the
    // button's first, the one its second call cancelled.
    EXPECT_EQ(net.records()[1].end, ScriptedConnection::End::Cancelled);
    settle();
}

TEST_F(NetImages, EmptyNameFetchesAfreshEveryTime)
{
    net.script("/common/ImageCode.do", ScriptedConnection::Answer::reply(png(4, 2)));
    auto b = button();
    for (int i = 0; i < 2; ++i) {
        // With no name there is nothing to look up or save under, so each pass must reach the
        // network. Both replies have the same size, so the request count is what proves the second
        // fetch.
        NetImageLoader::of(*b).asynchronousLoadImage(url("common/ImageCode.do"), "", "");
        settle();
        EXPECT_EQ(shown(*b), QSize(4, 2));
    }
    EXPECT_EQ(net.requestCount(), 2u);
}

TEST_F(NetImages, LoaderOfAGoneViewIsDropped)
{
    {
        auto b = button();
        // Just a lower bound, as the count covers the whole process. The exact count is checked
        // once the first button is gone and another has its loader.
        EXPECT_GE(NetImageLoader::liveCount(), 1u);
    }
    auto other = button();
    EXPECT_EQ(NetImageLoader::liveCount(), 1u);
}

TEST(MultiplexCache, BoundedByBytes)
{
    kit::test::SettingsScope settings;
    // Room for exactly two pictures: 100 x 100 pixels at 4 bytes are 40,000 bytes, so the limit is
    // 80,000 and a third picture would bring the total to 120,000.
    kit::core::Settings::shared().set("images.memoryCacheBytes", 100 * 100 * 4 * 2);
    // Pictures left by earlier tests would count towards the limit and change which entry is
    // pushed out.
    UIImageMultiplexCache::removeCache();
    const auto img = kit::ui::Image::filled(QSizeF(100, 100), Qt::red);
    UIImageMultiplexCache::setImage(img, "a");
    UIImageMultiplexCache::setImage(img, "b");
    UIImageMultiplexCache::setImage(img, "c");
    // Adding the third picture pushes out the oldest, while the newest stays.
    EXPECT_TRUE(UIImageMultiplexCache::imageWithKey("a").isNull());
    EXPECT_FALSE(UIImageMultiplexCache::imageWithKey("c").isNull());
    EXPECT_LE(UIImageMultiplexCache::totalBytes(), 100 * 100 * 4 * 2);
    // Storing a null image leaves the key reading as null, the same answer as for a key that was
    // never set.
    UIImageMultiplexCache::setImage(kit::ui::Image(), "d");
    EXPECT_TRUE(UIImageMultiplexCache::imageWithKey("d").isNull());
    UIImageMultiplexCache::removeCache();
    EXPECT_TRUE(UIImageMultiplexCache::imageWithKey("c").isNull());
}

TEST(ImageScale, WidthKeepsProportions)
{
    const auto img = kit::ui::Image::filled(QSizeF(1280, 960), Qt::red);
    EXPECT_EQ(UIImageScale::scaleWidth(img, 640).pixels().size(), QSize(640, 480));
    // A width of 0 means no scaling and gives the picture back unchanged. limitWidth does not
    // enlarge either: 1280 is already within 2000.
    EXPECT_EQ(UIImageScale::scaleWidth(img, 0), img);
    EXPECT_EQ(UIImageScale::limitWidth(img, 2000), img);
}

}  // namespace
