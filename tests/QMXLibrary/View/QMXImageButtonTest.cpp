// The round picture button on the scripted connection and the manual clock.
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/Common/ImageCacheManager.h"
#include "QMXLibrary/View/QMXImageButton.h"
#include "kit/core/Paths.h"
#include "kit/core/RunLoop.h"
#include "kit/host/Snapshot.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/ScriptedConnection.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ShapeLayer.h"
#include "tests/support/Screens.h"
#include "tests/support/TestImages.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <deque>

using kit::test::ScriptedConnection;

namespace {

QByteArray png(int w, int h) { return qmxtest::TestImages::png(w, h); }

// Counts what the button tells its delegate, so a test can check that a call came, or that none
// did.
class Screen : public QMXImageButtonDelegate {
public:
    int sheets = 0;
    int uploadFailures = 0;
    void willShowActionSheet(QMXImageButton*) override { ++sheets; }
    void imageButtonUploadFailed(QMXImageButton*) override { ++uploadFailures; }
};

// Answers pickers and croppers from queues the test fills.
class ScriptedSource : public QMXImageSource {
public:
    // Stays false unless a test sets it, so a camera request has no source here, while the photo
    // library is available whatever its value.
    bool camera = false;
    std::deque<std::optional<QImage>> picks, crops;
    int pickCalls = 0;
    bool isSourceTypeAvailable(SourceType type) const override { return type == SourceType::PhotoLibrary || camera; }
    // Calls done before returning, so a pick, its crop and what follows run inside the call that
    // started them. An empty queue answers nullopt, just as a cancelled picker does. The front
    // entry is copied before pop_front destroys it.
    void pickImage(SourceType, Result done) override
    {
        ++pickCalls;
        auto r = picks.empty() ? std::nullopt : picks.front();
        if (!picks.empty())
            picks.pop_front();
        done(r);
    }
    void cropImage(const QImage&, Result done) override
    {
        auto r = crops.empty() ? std::nullopt : crops.front();
        if (!crops.empty())
            crops.pop_front();
        done(r);
    }
};

// Buttons get plain pointers to screen and source. They are locals of the test bodies, so they are
// gone before these members are destroyed.
class ImageButtonTest : public UiTest {
protected:
    kit::test::SettingsScope settings;
    kit::test::RecordingAlertScope alerts;
    // Serves as the home directory for one test and is deleted with the fixture. A picture cached
    // by one test therefore can't answer a load in another.
    QTemporaryDir home;
    ScriptedConnection net;
    Screen screen;
    ScriptedSource source;

    void SetUp() override
    {
        UiTest::SetUp();
        kit::core::Paths::setHome(home.path());
    }
    static QString url(const QString& path) { return "http://127.0.0.1:8080/" + path; }
    // Runs the loop until the button neither loads nor uploads. The state is read again on each
    // check, so an upload begun by an earlier step is waited for too.
    void settle(QMXImageButton& b)
    {
        kit::core::RunLoop::main().runUntil([&] { return !b.isLoading() && !b.isUploading(); }, 120);
        advance(2);  // lets the reveal finish
    }
    std::unique_ptr<QMXImageButton> button()
    {
        auto b = std::make_unique<QMXImageButton>(QRectF(0, 0, 80, 80));
        b->setDelegate(&screen);
        b->setImageSource(&source);
        return b;
    }
    // On a grey backdrop, so that the white ring shows.
    static void writeScreen(QMXImageButton& b, const QString& name)
    {
        kit::ui::View backdrop(QRectF(0, 0, 100, 100));
        backdrop.setBackgroundColor(Qt::darkGray);
        // The caller's unique_ptr already owns this button, but addSubview wants an owner as well.
        // For a short while two owners hold one object, and the release at the end must run or
        // both would delete it.
        auto* raw = &b;
        std::unique_ptr<QMXImageButton> held(raw);
        // Leaves 10 points of backdrop on each side: 10 + 80 + 10 = 100. The button keeps this
        // frame afterwards.
        raw->setFrame(QRectF(10, 10, 80, 80));
        backdrop.addSubview(std::move(held));
        qmxtest::Screens::write(backdrop, name);
        // Takes the button out before backdrop is destroyed and lets go of it without deleting,
        // which leaves the caller as sole owner again.
        raw->removeFromSuperview().release();
    }
    // Pixel size tells the test pictures apart, as pictures that must not be confused are given
    // different sizes.
    static QSize shown(QMXImageButton& b) { return b.containerImageView().image().pixels().size(); }
};

TEST_F(ImageButtonTest, BuildsARingFromTheTop)
{
    auto b = button();
    EXPECT_EQ(b->backgroundLayer().lineWidth(), 3);
    EXPECT_EQ(b->progressLayer().strokeEnd(), 0);
    EXPECT_EQ(b->progressLayer().strokeColor(), QColor(240, 85, 97));
    EXPECT_EQ(b->backgroundLayer().strokeColor(), QColor(Qt::white));
    // One point is left free on each side of the 80-point button: 80 - 2 * 1 = 78.
    EXPECT_EQ(b->containerImageView().frame(), QRectF(1, 1, 78, 78));
    // The circle has its centre at (40, 40) and radius 39, so it starts at y = 40 - 39 = 1, and a
    // quarter turn later x is 40 + 39 = 79.
    const QPointF top = b->progressLayer().path().pointAtPercent(0);
    EXPECT_NEAR(top.x(), 40, 0.01);
    EXPECT_NEAR(top.y(), 1, 0.01);
    // Clockwise: a quarter of the way is at the right.
    EXPECT_NEAR(b->progressLayer().path().pointAtPercent(0.25).x(), 79, 0.5);
}

TEST_F(ImageButtonTest, HalfLoadedShowsProgressOnTheRightHalf)
{
    // Content-Length gives the full size while the body holds the first half, so received over
    // expected comes to about 0.5. An odd size rounds down, which the 0.05 tolerance covers.
    const QByteArray body = png(10, 10);
    // Half of the picture arrives, then the reply ends.
    net.script("/half.png", ScriptedConnection::Answer{ScriptedConnection::Answer::Mode::Reply,
                                                       200,
                                                       {{"Content-Length", QByteArray::number(body.size())}},
                                                       {body.left(body.size() / 2)}});
    auto b = button();
    b->setImageUrl(url("half.png"));
    // Stops as soon as bytes have been counted, to look at the ring before the end of the reply is
    // dealt with.
    kit::core::RunLoop::main().runUntil([&] { return b->recevieDataLength() > 0; }, 10);
    EXPECT_NEAR(b->progressLayer().strokeEnd(), 0.5, 0.05);
    // The white ring begins where the progress arc ends, so the two share the circle without
    // overlapping.
    EXPECT_NEAR(b->backgroundLayer().strokeStart(), 0.5, 0.05);
    // Half a turn clockwise from the top covers x from 40 to 79. An arc running the other way
    // would reach to the left edge and fail this bound.
    const QRectF drawn = b->progressLayer().strokedPath().boundingRect();
    EXPECT_GE(drawn.left(), 39);
    EXPECT_EQ(b->progressLayer().strokeColor(), QColor(240, 85, 97));
    writeScreen(*b, "image-button-half-loaded");
    settle(*b);
}

TEST_F(ImageButtonTest, SecondLoadComesFromTheFileCacheWithoutARequest)
{
    net.script("/portrait.png", ScriptedConnection::Answer::reply(png(30, 20)));
    auto b = button();
    b->setImageUrl(url("portrait.png"));
    settle(*b);
    EXPECT_EQ(shown(*b), QSize(30, 20));
    // After the reveal the ring frames the picture in white.
    EXPECT_EQ(b->progressLayer().strokeColor(), QColor(Qt::white));
    // A new button has no picture of its own. The loop isn't run between setImageUrl and the
    // checks, so the cached picture must be in place, fully opaque, when the call returns.
    auto again = button();
    again->setImageUrl(url("portrait.png"));
    EXPECT_EQ(shown(*again), QSize(30, 20));
    EXPECT_EQ(again->containerImageView().alpha(), 1);
    EXPECT_EQ(net.requestCount(), 1u);
    writeScreen(*b, "image-button-loaded");
}

TEST_F(ImageButtonTest, OnlyA2xxPictureIsShownOrCached)
{
    // Each reply breaks one condition: the first is a good picture with a bad status, the second a
    // good status with bytes that don't decode.
    const std::pair<int, QByteArray> replies[] = {{404, png(12, 12)}, {200, "no picture"}};
    for (const auto& [status, body] : replies) {
        net.script("/p.png", ScriptedConnection::Answer::reply(body, status));
        auto b = button();
        b->setImageUrl(url("p.png"));
        settle(*b);
        EXPECT_TRUE(b->containerImageView().image().isNull()) << status;
        // Matters for the next round too: a picture cached under this address would be used in
        // place of the newly scripted reply.
        EXPECT_TRUE(b->cache().getImageForURL(url("p.png")).isNull()) << status;
    }
}

TEST_F(ImageButtonTest, CacheNamesAreDigestsAndOnlyPictureExtensionsAreKept)
{
    ImageCacheManager cache;
    EXPECT_TRUE(QDir(cache.cachePath()).exists());
    const QString name = ImageCacheManager::fileNameFor("http://h/a.png");
    // 64 characters of digest plus the four of ".png".
    EXPECT_EQ(name.size(), 64 + 4);
    EXPECT_TRUE(name.endsWith(".png"));
    EXPECT_NE(name, ImageCacheManager::fileNameFor("http://h/b.png"));
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(Qt::red);
    EXPECT_TRUE(cache.setImage(img, "http://h/a.jpeg"));
    EXPECT_EQ(cache.getImageForURL("http://h/a.jpeg").size(), QSize(4, 4));
    // A refused extension is reported by the false result, and a later lookup finds nothing.
    EXPECT_FALSE(cache.setImage(img, "http://h/a.gif"));
    EXPECT_TRUE(cache.getImageForURL("http://h/a.gif").isNull());
}

TEST_F(ImageButtonTest, SheetOffersAlbumAndCamera)
{
    auto b = button();
    b->show();
    EXPECT_EQ(screen.sheets, 1);
    const auto* sheet = alerts.alerts().top();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->alert.buttonTitles(), QStringList({"相册", "相机", "取消"}));
    // The camera flag is false, so this choice must end before pickImage is reached.
    alerts.alerts().tap("相机");
    EXPECT_EQ(source.pickCalls, 0);  // no camera here
    b->setDelegate(nullptr);
    b->show();
    EXPECT_EQ(alerts.alerts().shown().size(), 1u);
}

TEST_F(ImageButtonTest, CroppedPictureIsShownAndUploaded)
{
    // The picked picture is 40 by 40 and the cropped one 20 by 20, so the size shown at the end
    // proves that the cropper's result was used.
    QImage picked(40, 40, QImage::Format_ARGB32);
    picked.fill(Qt::green);
    QImage cropped(20, 20, QImage::Format_ARGB32);
    cropped.fill(Qt::green);
    source.picks.push_back(picked);
    source.crops.push_back(cropped);
    net.script("/upload.do", ScriptedConnection::Answer::reply("ok"));
    auto b = button();
    // Must come before the button choice: the scripted source answers at once, so the upload
    // decision is made inside that call.
    b->setServerUrl(url("upload.do"));
    // Index 0 is the first entry of the sheet, the album.
    b->actionSheetClickedButtonAtIndex(0);
    settle(*b);
    EXPECT_EQ(shown(*b), QSize(20, 20));
    ASSERT_EQ(net.requestsTo("/upload.do").size(), 1u);
    // The body starts with the PNG signature itself, so the picture is sent as raw bytes with no
    // form wrapper before it.
    EXPECT_TRUE(net.requestsTo("/upload.do")[0].body.startsWith("\x89PNG"));
    EXPECT_EQ(screen.uploadFailures, 0);
}

TEST_F(ImageButtonTest, FailedUploadIsReportedAndReverted)
{
    net.script("/portrait.png", ScriptedConnection::Answer::reply(png(30, 20)));
    auto b = button();
    b->setImageUrl(url("portrait.png"));
    settle(*b);
    // Differs in size from the loaded 30 by 20 picture, so the last check can tell a reverted
    // button from one that kept the failed upload.
    QImage cropped(20, 20, QImage::Format_ARGB32);
    cropped.fill(Qt::green);
    source.picks.push_back(cropped);
    source.crops.push_back(cropped);
    net.script("/upload.do", ScriptedConnection::Answer::reply("error", 500));
    b->setServerUrl(url("upload.do"));
    b->actionSheetClickedButtonAtIndex(0);
    settle(*b);
    EXPECT_EQ(screen.uploadFailures, 1);
    EXPECT_EQ(shown(*b), QSize(30, 20));
}

TEST_F(ImageButtonTest, WithoutServerNothingIsSentAndCancelKeepsThePicture)
{
    QImage cropped(20, 20, QImage::Format_ARGB32);
    cropped.fill(Qt::green);
    source.picks.push_back(cropped);
    source.crops.push_back(std::nullopt);  // the cropper is cancelled
    auto b = button();
    b->actionSheetClickedButtonAtIndex(0);
    // No settling is needed, since picker and cropper have both answered by now. Nothing was shown
    // before, so keeping the picture means that it is still null.
    EXPECT_TRUE(b->containerImageView().image().isNull());
    source.picks.push_back(cropped);
    source.crops.push_back(cropped);
    b->actionSheetClickedButtonAtIndex(0);
    settle(*b);
    EXPECT_EQ(shown(*b), QSize(20, 20));
    // Without a server address the crop is still shown, but no upload starts.
    EXPECT_EQ(net.requestCount(), 0u);
}

}  // namespace
