// The scanners on a navigation stack: overlay geometry and the scan line on
// the manual clock, camera reads from pictures filmed by a frame source, the
// album, the torch, the routing of the pay-code scanner and the receipt
// scanners, and the head-picture chooser.
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCaptureReceiptViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCaptureScanViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRPayScanViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRReceiptScanViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/takePhoto.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXPhotoAlbum.h"
#include "QMXMobileBank/Share/ZBarSDK/QRCodeEncoder.h"
#include "kit/core/Paths.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/media/ImageFrameSource.h"
#include "kit/services/PhotoPickerController.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/RecordingUrlOpener.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <QTemporaryDir>

#include <optional>

using kit::media::ImageFrameSource;
using kit::services::PhotoPickerController;
using kit::ui::Window;

namespace {

// The encoder's picture serves both as a camera frame and as an album picture, so either way in
// has to decode the same kind of image.
QImage codeFor(const QString& text)
{
    return QRCodeEncoder::qrImageForString(text, 300);
}

// A flat grey picture gives a decoder nothing to find. As a camera frame it keeps a scanner
// waiting; as an album picture it takes the no-code path. The fill is needed because a new QImage
// starts with undefined pixels.
QImage blank()
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    return image;
}

// Puts a navigation stack with one root page in a window and replaces the camera, the home folder
// and the alerts with test versions. A stack of size 1 therefore means that the scanner has left.
// What the camera offers is set through the fields before a scanner is pushed.
class QRScannersTest : public UiTest {
protected:
    kit::test::SettingsScope settings;
    QTemporaryDir home;
    // Read by the member initializer, so it holds the old home before the constructor body
    // switches to the temporary one.
    QString previousHome = kit::core::Paths::home();
    Window window{QRectF(0, 0, 320, 568)};
    // Not owned: the window keeps the stack as its root controller.
    QMXNavigationController* nav = nullptr;
    std::optional<kit::test::RecordingAlertScope> alerts;
    // What the camera films next, and the sources made so far.
    QList<QImage> frames;
    // Looked at when a source is asked for, so a test may change it between two screens, but not
    // for a scanner that already has its source.
    bool camera = true;
    bool torch = false;
    std::vector<kit::core::WeakPtr<ImageFrameSource>> sources;
    int sourcesMade = 0;
    // The source belongs to whoever called the factory; this pointer is good only as long as that
    // owner keeps it.
    ImageFrameSource* lastSource = nullptr;
    std::vector<QString> scanned;
    std::vector<QString> opened;

    // The order matters: metrics, home, global data and the camera factory are in place before the
    // first controller is made, and alerts are recorded once the window is visible. The last
    // second lets the opening settle on the manual clock.
    QRScannersTest()
    {
        kit::host::QtTextMetrics::install();
        kit::core::Paths::setHome(home.path());
        QMXMBankGlobal::sharedData().reset();
        // The lambda holds this fixture's address, so the destructor has to take the factory away
        // again. An empty pointer stands for a device without a camera.
        kit::media::FrameSource::setFactory([this]() -> std::unique_ptr<kit::media::FrameSource> {
            if (!camera)
                return nullptr;
            // Frames come 0.1 s apart: with the list {blank, code}, the blank one is filmed at
            // about 0.1 s and the code at about 0.2 s.
            auto source = std::make_unique<ImageFrameSource>(frames, 0.1);
            source->setHasTorch(torch);
            ++sourcesMade;
            lastSource = source.get();
            return source;
        });
        auto root = QMXViewController::create<QMXBaseViewController>();
        root->setTitle(QStringLiteral("手机银行"));
        auto stack = std::make_unique<QMXNavigationController>(std::move(root));
        nav = stack.get();
        window.setRootViewController(std::move(stack));
        window.makeKeyAndVisible();
        alerts.emplace();
        advance(1);
    }
    // The body runs before the members are destroyed, so the process-wide factory, global data and
    // home path stop pointing at this fixture while it still exists, and the home is put back
    // before the temporary folder is removed.
    ~QRScannersTest() override
    {
        kit::media::FrameSource::setFactory(nullptr);
        QMXMBankGlobal::sharedData().reset();
        kit::core::Paths::setHome(previousHome);
    }

    // The recorder has its own shown(), the list of alerts so far; hence the doubled
    // shown().shown() in the tests.
    kit::test::RecordingAlertPresenter& shown() { return alerts->alerts(); }
    template <class T>
    T* push(std::unique_ptr<T> screen)
    {
        // Taken before the move empties the unique_ptr. The stack owns the screen from then on, so
        // the pointer must not be followed once the screen has popped itself.
        T* raw = screen.get();
        // Replaces the opening of pages by a record of their paths, set before the push because a
        // scan can finish during the wait below. As no page is really pushed, the scanner can
        // still be on top after it opened a form.
        screen->setPageOpener([this](const QString& path) { opened.push_back(path); });
        nav->pushViewController(std::move(screen), true);
        // One second covers about ten frames, so a scanner with a readable code in its frames may
        // already have finished when this returns. Tests that watch the moment of reading push the
        // screen themselves.
        advance(1);
        window.layoutIfNeededTree();
        return raw;
    }
    // Opens with back flag "0" and the callback name "cb"; the text read lands in scanned. Meant
    // for blank frames or no camera, since a code would be read during the wait in push and end
    // the screen.
    QRCaptureScanViewController* openPageScanner()
    {
        return push(QRCaptureScanViewController::openForPage(QStringLiteral("0"), QStringLiteral("cb"),
                                                             [this](const QString& t) { scanned.push_back(t); }));
    }
    // Compares addresses without following the pointer, so it may be asked about a screen that has
    // already left.
    bool onTop(kit::ui::ViewController* screen) const { return nav->topViewController() == screen; }
    QString lastMessage() { return shown().shown().empty() ? QString() : shown().shown().back().alert.message; }
    // Saves the picture in the album, opens the screen's album and picks it.
    void pickFromAlbum(QRScanBaseViewController* screen, const QImage& picture)
    {
        // An ASSERT returns from the function it stands in, which is why this helper is void. A
        // failure here ends the helper, not the test that called it.
        ASSERT_TRUE(QMXPhotoAlbum::saveImage(picture));
        screen->getQRcodeFromPhoto();
        advance(1);
        PhotoPickerController* picker = screen->photoPicker();
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(screen->presentedViewController(), picker);
        ASSERT_FALSE(picker->items().isEmpty());
        // The picture just saved is expected at the end of the list, so the last index is picked.
        picker->pickItem(int(picker->items().size()) - 1);
        advance(1);
    }
};

// ---- the overlay ----

struct OverlayRow {
    const char* name;
    QRScanOverlay::Row row;
    // Chooses both the device profile and the parent's height: 568 for true, 480 for false.
    bool fourInch;
    // The overlay's height, then y positions of the scan line inside it: where it rests, where its
    // first move goes, and the two ends it swings between. For capture_4inch the line goes 239,
    // 326, 100, 338.
    double height, lineStart, firstSweep, topTurn, bottomTurn;
};
// GoogleTest finds this by its name and prints the row's name in messages instead of the raw bytes
// of the struct. The other row types below do the same.
void PrintTo(const OverlayRow& r, std::ostream* os) { *os << r.name; }

class OverlayTableTest : public UiTest, public ::testing::WithParamInterface<OverlayRow> {};

TEST_P(OverlayTableTest, TheOverlayAndTheLineFollowTheScannersRow)
{
    const OverlayRow& r = GetParam();
    // Set up before the overlay is made, so that its geometry is worked out for the row's device.
    kit::test::DeviceProfileScope profile(r.fourInch ? kit::core::DeviceProfile::iPhone5()
                                                     : kit::core::DeviceProfile::iPhone4());
    QRScanOverlay overlay(r.row, 1);
    kit::ui::View parent(QRectF(0, 0, 320, r.fourInch ? 568 : 480));
    kit::ui::View* view = overlay.initReaderView(parent, 64, [] {}, [] {});
    // The 64 handed to initReaderView becomes the top edge. A receipt row then fills the parent
    // exactly, 64 + 504 = 568 or 64 + 416 = 480, while pay_other ends at 434.
    EXPECT_TRUE(Near(view->frame(), QRectF(0, 64, 320, r.height)));
    EXPECT_TRUE(Near(overlay.animatImageView()->frame(), QRectF(50, r.lineStart, 220, 2)));
    // The buttons hang 30 below this value, at 377 on the tall screen and 352 on the short one,
    // and do not depend on the scanner's row.
    const double y0 = r.fourInch ? 347 : 322;
    EXPECT_TRUE(Near(overlay.flashButton()->frame(), QRectF(80, y0 + 30, 52, 54)));
    EXPECT_TRUE(Near(overlay.albumButton()->frame(), QRectF(190, y0 + 30, 52, 54)));
    const QRScanOverlay::Metrics m = overlay.lineMetrics();
    EXPECT_EQ(m.firstSweep, r.firstSweep);
    EXPECT_EQ(m.topTurn, r.topTurn);
    EXPECT_EQ(m.bottomTurn, r.bottomTurn);
}

// Each scanner appears with both screen sizes. On the short screen the four share the same line
// positions and differ in height at most. On the tall one the turns differ: CaptureReceipt pairs
// the top of the pay and receipt rows, 98, with the bottom of CaptureScan, 338.
INSTANTIATE_TEST_SUITE_P(
    Rows, OverlayTableTest,
    ::testing::Values(OverlayRow{"capture_4inch", QRScanOverlay::Row::CaptureScan, true, 455, 239, 326, 100, 338},
                      OverlayRow{"capture_other", QRScanOverlay::Row::CaptureScan, false, 419, 174, 228, 60, 228},
                      OverlayRow{"pay_4inch", QRScanOverlay::Row::PayScan, true, 455, 239, 326, 98, 331},
                      OverlayRow{"pay_other", QRScanOverlay::Row::PayScan, false, 370, 174, 228, 60, 228},
                      OverlayRow{"receipt_4inch", QRScanOverlay::Row::ReceiptScan, true, 504, 239, 326, 98, 331},
                      OverlayRow{"receipt_other", QRScanOverlay::Row::ReceiptScan, false, 416, 174, 228, 60, 228},
                      OverlayRow{"capture_receipt_4inch", QRScanOverlay::Row::CaptureReceipt, true, 504, 239, 326, 98, 338},
                      OverlayRow{"capture_receipt_other", QRScanOverlay::Row::CaptureReceipt, false, 416, 174, 228, 60, 228}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverlayScreensTest, TheSmallScreensOverlayIsWrittenToTheScreensFolder)
{
    // This is a plain TEST without the fixture, so the clock, the device and the text metrics are
    // set up by hand.
    kit::test::ManualClockScope clock;
    kit::test::DeviceProfileScope profile(kit::core::DeviceProfile::iPhone4());
    kit::host::QtTextMetrics::install();
    kit::ui::View screen(QRectF(0, 0, 320, 480));
    screen.setBackgroundColor(QColor(60, 64, 70));
    QRScanOverlay overlay(QRScanOverlay::Row::PayScan, 1);
    overlay.initReaderView(screen, 64, [] {}, [] {});
    EXPECT_TRUE(qmxtest::Screens::write(screen, QStringLiteral("qr_pay_scan_overlay_320x480")));
    // The metrics are shared by the whole process and are cleared here so that later tests do not
    // inherit them.
    kit::ui::TextMetrics::setShared(nullptr);
}

TEST_F(QRScannersTest, TheOverlaysButtonsWorkTheTorchAndTheAlbum)
{
    // Set before the scanner opens, because the factory copies the flag into the source when it
    // makes it.
    torch = true;
    frames = {blank()};
    QRCaptureScanViewController* screen = openPageScanner();
    // Sends the touch through the button itself, so the wiring made by initReaderView is tested
    // too; the torch test further down calls the handler directly.
    screen->overlay().flashButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_TRUE(lastSource->torchOn());
    screen->overlay().albumButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    advance(1);
    EXPECT_NE(screen->photoPicker(), nullptr);
    EXPECT_FALSE(lastSource->isRunning());
    EXPECT_FALSE(lastSource->torchOn()) << "the torch goes out with the camera";
}

// The frame shows the target of a move as soon as the move starts, so the checks read where the
// line is heading. From the start: 239 until 0.5 s, then 326, 100 at the 1.51 s check and 338 at
// the 3.51 s check.
TEST_F(QRScannersTest, TheLineSweepsBetweenItsTurnsAndStopsAfterItsMove)
{
    QRScanOverlay overlay(QRScanOverlay::Row::CaptureScan, 0);
    kit::ui::View parent(QRectF(0, 0, 320, 568));
    overlay.initReaderView(parent, 64, [] {}, [] {});
    auto lineY = [&] { return overlay.animatImageView()->frame().y(); };
    overlay.startAnimating();
    advance(0.49);
    EXPECT_EQ(lineY(), 239) << "waits half a second";
    advance(0.02);
    EXPECT_EQ(lineY(), 326);
    advance(1);
    EXPECT_EQ(lineY(), 100);
    advance(2);
    EXPECT_EQ(lineY(), 338);
    // Had the swing gone on, the line would have turned back towards 100 during the waits that
    // follow; staying at 338 shows that no new move was started.
    overlay.stopAnimating();
    advance(2);
    EXPECT_EQ(lineY(), 338) << "the move under way ends, none follows";
    advance(10);
    EXPECT_EQ(lineY(), 338);
    // Back again while a move is still running: one sweep, not two.
    overlay.startAnimating();
    advance(0.6);
    EXPECT_EQ(lineY(), 326);
    // Stops and restarts 0.6 s into the run, with the first move under way. The restarted run has
    // its own half-second wait and begins again with the first move to 326, then 100 and 338.
    overlay.stopAnimating();
    overlay.startAnimating();
    advance(0.6);
    EXPECT_EQ(lineY(), 326);
    advance(1);
    EXPECT_EQ(lineY(), 100);
    advance(2);
    EXPECT_EQ(lineY(), 338);
}

// ---- the page scanner ----

struct TitleRow {
    const char* name;
    QVariant backFlag;
    const char* title;
};
void PrintTo(const TitleRow& r, std::ostream* os) { *os << r.name; }
class TitleTest : public ::testing::TestWithParam<TitleRow> {};
// The type counts as well as the value: the string "0" gives the QR title, while the number 0 and
// a missing flag fall to the receipt title, just as "1" does.
TEST_P(TitleTest, TheBackFlagNamesTheScanner)
{
    EXPECT_EQ(QRCaptureScanViewController::titleForBackFlag(GetParam().backFlag), QString::fromUtf8(GetParam().title));
}
INSTANTIATE_TEST_SUITE_P(Flags, TitleTest,
                         ::testing::Values(TitleRow{"zero", QVariant("0"), "二维码扫描"},
                                           TitleRow{"one", QVariant("1"), "电子回单扫描"},
                                           TitleRow{"missing", QVariant(), "电子回单扫描"},
                                           TitleRow{"number_zero", QVariant(0), "电子回单扫描"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AnswerRow {
    const char* name;
    const char* text;
    const char* script;
};
void PrintTo(const AnswerRow& r, std::ostream* os) { *os << r.name; }
class AnswerTest : public ::testing::TestWithParam<AnswerRow> {};
// The text is split at single spaces and its second field becomes the first argument. Without a
// second field the page gets the text (null); two spaces in a row give an empty field, so "a  b"
// yields ''. The last argument is 0 for the name-card text and 1 for the other rows.
TEST_P(AnswerTest, ThePageGetsTheSecondFieldAndTheKind)
{
    EXPECT_EQ(QRCaptureScanViewController::pageAnswerScript("cb", QString::fromUtf8(GetParam().text)),
              QString::fromUtf8(GetParam().script));
}
// In the last row the second field is everything after "x ", and both of its quotes get a
// backslash. The script therefore keeps the whole field inside one string literal instead of
// running the alert.
INSTANTIATE_TEST_SUITE_P(
    Texts, AnswerTest,
    ::testing::Values(AnswerRow{"name_card", "true ENCNAME 请到链接地址下载 https://bank", "cb('ENCNAME','0');"},
                      AnswerRow{"two_words", "hello world", "cb('world','1');"},
                      AnswerRow{"no_space", "plain", "cb('(null)','1');"},
                      AnswerRow{"short", "tr", "cb('(null)','1');"},
                      AnswerRow{"double_space", "a  b", "cb('','1');"},
                      AnswerRow{"quote_cannot_end_the_literal", "x it's');alert(1);//", "cb('it\\'s\\');alert(1);//','1');"}),
    [](const auto& info) { return std::string(info.param.name); });

// The blank frame comes at about 0.1 s and the code at about 0.2 s, so the check at 0.15 s falls
// between them. The repeated code and the different one after it must not reach the callback.
TEST_F(QRScannersTest, ACodeFilmedByTheCameraEndsTheScanOnceWithItsText)
{
    frames = {blank(), codeFor("quvbank 扫码 001"), codeFor("quvbank 扫码 001"), codeFor("another")};
    auto screen = QRCaptureScanViewController::openForPage("0", "cb", [this](const QString& t) { scanned.push_back(t); });
    // Title and callback name are read here because the next step gives the screen away.
    EXPECT_EQ(screen->title(), QStringLiteral("二维码扫描"));
    EXPECT_EQ(screen->callBackFun(), QStringLiteral("cb"));
    nav->pushViewController(std::move(screen), true);
    advance(0.15);
    EXPECT_TRUE(scanned.empty()) << "the first frame holds no code";
    advance(2);
    EXPECT_EQ(scanned, std::vector<QString>{QStringLiteral("quvbank 扫码 001")});
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(shown().shown().empty());
}

// Pushed without animation, so the first frame at 0.1 s already ends the scan. Afterwards the
// screen pointer is used just for its address.
TEST_F(QRScannersTest, FramesAfterTheReadAreIgnored)
{
    frames = {codeFor("one")};
    auto made = QRCaptureScanViewController::openForPage("0", "cb", [this](const QString& t) { scanned.push_back(t); });
    QRCaptureScanViewController* screen = made.get();
    nav->pushViewController(std::move(made), false);
    // The pop happens on the first read; the stack is left with the root.
    advance(0.1);
    ASSERT_EQ(scanned.size(), 1u);
    EXPECT_FALSE(onTop(screen));
    advance(5);
    EXPECT_EQ(scanned.size(), 1u);
}

TEST_F(QRScannersTest, ComingBackFromTheAlbumSetsTheCameraUpAgainWithOnePreview)
{
    frames = {blank()};
    QRCaptureScanViewController* screen = openPageScanner();
    ASSERT_NE(screen->preview(), nullptr);
    EXPECT_EQ(sourcesMade, 1);
    EXPECT_TRUE(screen->awaitingRead());
    screen->getQRcodeFromPhoto();
    advance(1);
    // If no source was ever made the expression is true and the check fails, rather than a null
    // pointer being followed.
    EXPECT_FALSE(lastSource ? lastSource->isRunning() : true) << "the camera stops under the picker";
    // The flag is up while the album covers the scanner and is cleared once the camera runs again.
    EXPECT_TRUE(screen->animateContinue());
    screen->photoPicker()->cancel();
    advance(1);
    // Coming back makes a second source instead of starting the first one again, so its preview
    // has to take the place of the old one.
    EXPECT_EQ(sourcesMade, 2);
    EXPECT_TRUE(lastSource->isRunning());
    EXPECT_FALSE(screen->animateContinue());
    int previews = 0;
    // Counts how often the current preview is among the subviews. It must be there once and first
    // in the list, so that setting up again does not put it after the overlay.
    for (std::size_t i = 0; i < screen->view()->subviewCount(); ++i)
        previews += screen->view()->subviewAt(i) == screen->preview() ? 1 : 0;
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(screen->view()->subviewAt(0), screen->preview());
}

// The missing camera raises an alert but does not close the screen; the scanner leaves when the
// alert is answered, without calling back.
TEST_F(QRScannersTest, WithoutCameraTheScannerAsksForThePermissionAndLeavesOnOk)
{
    camera = false;
    QRCaptureScanViewController* screen = openPageScanner();
    ASSERT_NE(shown().top(), nullptr);
    EXPECT_EQ(shown().top()->alert.title, QStringLiteral("提示"));
    EXPECT_EQ(shown().top()->alert.message, QStringLiteral("请打开设置->通用->访问限制->打开相机权限。"));
    EXPECT_TRUE(onTop(screen));
    ASSERT_TRUE(shown().tap(QStringLiteral("确定")));
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(scanned.empty());
}

// The album path ends like the camera path, with one callback and a pop, and in addition leaves
// "0" as the back flag in the global data.
TEST_F(QRScannersTest, AnAlbumPictureWithACodeEndsTheScanAndSetsTheBackFlag)
{
    frames = {blank()};
    QRCaptureScanViewController* screen = openPageScanner();
    pickFromAlbum(screen, codeFor("相册 code"));
    advance(1);
    EXPECT_EQ(scanned, std::vector<QString>{QStringLiteral("相册 code")});
    EXPECT_EQ(QMXMBankGlobal::sharedData().backFlag(), QStringLiteral("0"));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// The page scanner leaves after a picture without a code. The pay and receipt scanners further
// down report it with another message and stay open.
TEST_F(QRScannersTest, AnAlbumPictureWithoutCodeIsInvalidAndLeaves)
{
    frames = {blank()};
    QRCaptureScanViewController* screen = openPageScanner();
    pickFromAlbum(screen, blank());
    advance(1);
    EXPECT_TRUE(scanned.empty());
    EXPECT_EQ(lastMessage(), QStringLiteral("无效"));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(QRScannersTest, TheTorchFollowsItsButtonOnlyWhereThereIsOne)
{
    frames = {blank()};
    QRCaptureScanViewController* screen = openPageScanner();
    screen->flashBtnDidClicked();
    EXPECT_FALSE(screen->flashStatus());
    // The torch flag is fixed when the source is made, so the first scanner is dropped and a new
    // one opened to get a source with a torch.
    nav->popViewController(false);
    torch = true;
    screen = openPageScanner();
    screen->flashBtnDidClicked();
    EXPECT_TRUE(screen->flashStatus());
    EXPECT_TRUE(lastSource->torchOn());
    screen->flashBtnDidClicked();
    EXPECT_FALSE(screen->flashStatus());
    EXPECT_FALSE(lastSource->torchOn());
}

// ---- the pay-code scanner ----

struct RouteRow {
    const char* name;
    const char* text;
    QRPayScanViewController::Route route;
};
void PrintTo(const RouteRow& r, std::ostream* os) { *os << r.name; }
class RouteTest : public ::testing::TestWithParam<RouteRow> {};
TEST_P(RouteTest, TheTextDecidesTheRoute)
{
    EXPECT_EQ(QRPayScanViewController::routeFor(QString::fromUtf8(GetParam().text)), GetParam().route);
}
using Route = QRPayScanViewController::Route;
INSTANTIATE_TEST_SUITE_P(Texts, RouteTest,
                         ::testing::Values(RouteRow{"web", "http://example.com/a", Route::WebAddress},
                                           RouteRow{"web_inside_text", "see http://example.com", Route::WebAddress},
                                           RouteRow{"pay_code", "quvbank 00012 x", Route::PayCode},
                                           RouteRow{"pay_code_with_web", "quvbank http://x", Route::WebAddress},
                                           RouteRow{"six_characters", "quvban", Route::Invalid},
                                           RouteRow{"pay_word_inside", "xquvbank", Route::Invalid},
                                           RouteRow{"junk", "随便", Route::Invalid},
                                           RouteRow{"empty", "", Route::Invalid}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AddressRow {
    const char* name;
    const char* text;
    const char* opened;  // nullptr: none
};
void PrintTo(const AddressRow& r, std::ostream* os) { *os << r.name; }
class AddressTest : public ::testing::TestWithParam<AddressRow> {};
TEST_P(AddressTest, OnlyWholeHttpAndHttpsAddressesOpen)
{
    const std::optional<QString> got = QRPayScanViewController::openableWebAddress(QString::fromUtf8(GetParam().text));
    // The streamed text is evaluated only when the check fails, and then the optional holds a
    // value, so following it is fine.
    if (!GetParam().opened)
        EXPECT_FALSE(got) << got->toStdString();
    else
        EXPECT_EQ(got.value_or("(none)"), QString::fromUtf8(GetParam().opened));
}
// Several refused rows contain "http:" somewhere, in a script argument or after a #, which shows
// that finding that word is not enough to open an address.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddressTest,
    ::testing::Values(AddressRow{"http", "http://example.com/a?b=1", "http://example.com/a?b=1"},
                      AddressRow{"https", "https://example.com/", "https://example.com/"},
                      AddressRow{"with_spaces", "see http://example.com", nullptr},
                      AddressRow{"other_scheme", "javascript:alert('http:')", nullptr},
                      AddressRow{"file", "file:///etc/passwd#http:", nullptr},
                      AddressRow{"no_host", "http:foo", nullptr},
                      AddressRow{"glued_scheme", "xhttp://example.com", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QRScannersTest, APayCodeOpensThePayFormWithTheCodeEncodedForASignedInUser)
{
    // An empty dictionary is enough to count as signed in. The session is set before the push
    // because the code is read during the wait inside it.
    QMXMBankGlobal::sharedData().setLoginSession(QMXLoginSession::initWithDict({}));
    frames = {codeFor("quvbank 付款&x=1#")};
    auto* screen = push(QMXViewController::create<QRPayScanViewController>());
    advance(1);
    // The whole text is percent-encoded, the space as %20 and &, = and # as %26, %3D and %23. Left
    // as they are, the & and the # would cut the content parameter short.
    EXPECT_EQ(opened, std::vector<QString>{"/page/trans/qrcode/pay/form.html?content=quvbank%20%E4%BB%98%E6%AC%BE%26x%3D1%23"});
    EXPECT_EQ(screen->webStrUrl(), opened.front());
    EXPECT_TRUE(shown().shown().empty());
}

// Differs from the test above in having no session: the code is read, but no form is opened, no
// alert shown and the scanner stays on top.
TEST_F(QRScannersTest, APayCodeWhileNobodyIsSignedInLeavesTheScannerSilent)
{
    frames = {codeFor("quvbank 0001")};
    auto* screen = push(QMXViewController::create<QRPayScanViewController>());
    advance(1);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(shown().shown().empty());
    EXPECT_TRUE(onTop(screen));
}

TEST_F(QRScannersTest, AWebAddressIsOfferedAndOpensOnlyOnOk)
{
    kit::core::UrlOpener::setShared(std::make_unique<kit::test::RecordingUrlOpener>(true));
    // The cast holds because the line above has just installed this type. The reference dies with
    // the setShared(nullptr) at the end, so the recorded addresses are checked before it.
    auto& urls = static_cast<kit::test::RecordingUrlOpener&>(kit::core::UrlOpener::shared());
    frames = {codeFor("http://example.com/pay")};
    push(QMXViewController::create<QRPayScanViewController>());
    advance(1);
    ASSERT_NE(shown().top(), nullptr);
    EXPECT_EQ(shown().top()->alert.message, QStringLiteral("是否跳转到页面:http://example.com/pay"));
    // Gives the scanner time to pop. The alert has to outlive the screen that raised it and still
    // open the address when it is answered.
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "the scanner left, the question stays";
    ASSERT_NE(shown().top(), nullptr);
    ASSERT_TRUE(shown().tap(QStringLiteral("确定")));
    EXPECT_EQ(urls.opened, QStringList{"http://example.com/pay"});
    kit::core::UrlOpener::setShared(nullptr);
}

// The question is asked because the text contains an address, but OK applies the whole-address
// rule, which text around the address fails.
TEST_F(QRScannersTest, AWebAddressInsideOtherTextOpensNothingOnOk)
{
    kit::core::UrlOpener::setShared(std::make_unique<kit::test::RecordingUrlOpener>(true));
    auto& urls = static_cast<kit::test::RecordingUrlOpener&>(kit::core::UrlOpener::shared());
    frames = {codeFor("pay at http://example.com now")};
    push(QMXViewController::create<QRPayScanViewController>());
    advance(1);
    ASSERT_TRUE(shown().tap(QStringLiteral("确定")));
    EXPECT_TRUE(urls.opened.isEmpty());
    kit::core::UrlOpener::setShared(nullptr);
}

TEST_F(QRScannersTest, AnythingElseIsInvalidAndTheScannerLeaves)
{
    frames = {codeFor("quvban")};
    push(QMXViewController::create<QRPayScanViewController>());
    advance(1);
    EXPECT_EQ(lastMessage(), QStringLiteral("无效"));
    // The message comes first and the scanner leaves after it, so the stack is checked a second
    // later.
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(opened.empty());
}

TEST_F(QRScannersTest, ThePayScannerAsksForTheCameraOnceWhenItLoads)
{
    camera = false;
    auto* screen = push(QMXViewController::create<QRPayScanViewController>());
    // One alert, although loading and appearing both lie within the wait in push.
    EXPECT_EQ(shown().openCount(), 1u);
    EXPECT_EQ(lastMessage(), QStringLiteral("请打开设置->通用->访问限制->打开相机权限。"));
    EXPECT_TRUE(onTop(screen));
    ASSERT_TRUE(shown().tap(0));
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(QRScannersTest, ThePayScannersAlbumReportsAPictureWithoutCode)
{
    frames = {blank()};
    auto* screen = push(QMXViewController::create<QRPayScanViewController>());
    pickFromAlbum(screen, blank());
    EXPECT_EQ(lastMessage(), QStringLiteral("未能识别此二维码。"));
    EXPECT_TRUE(onTop(screen));
}

// ---- the receipt scanners ----

TEST_F(QRScannersTest, TheCollectFormGetsTheReceiptCodeEncoded)
{
    // The receipt code is encoded like the pay code: the space becomes %20 and 收 becomes the three
    // UTF-8 bytes %E6%94%B6. A code of plain letters and digits passes unchanged.
    EXPECT_EQ(QRReceiptScanViewController::collectFormPath(QStringLiteral("RC 001 收款")),
              QStringLiteral("/page/trans/qrcode/collect/form.html?content=RC%20001%20%E6%94%B6%E6%AC%BE"));
    EXPECT_EQ(QRReceiptScanViewController::collectFormPath(QStringLiteral("RC001")),
              QStringLiteral("/page/trans/qrcode/collect/form.html?content=RC001"));
}

// Unlike the page scanner this one does not pop. It stops waiting for a read and stops its camera,
// so the same code, still in front of the lens, cannot open a second form.
TEST_F(QRScannersTest, ACameraReceiptScanOpensTheFormAndStaysBelowIt)
{
    frames = {codeFor("RC 001")};
    auto* screen = push(QMXViewController::create<QRCaptureReceiptViewController>());
    advance(1);
    EXPECT_EQ(opened, std::vector<QString>{"/page/trans/qrcode/collect/form.html?content=RC%20001"});
    EXPECT_TRUE(onTop(screen));
    EXPECT_FALSE(screen->awaitingRead());
    EXPECT_FALSE(lastSource->isRunning());
}

TEST_F(QRScannersTest, TheZBarReceiptScannerOpensTheFormFromTheAlbum)
{
    frames = {blank()};
    auto* screen = push(QMXViewController::create<QRReceiptScanViewController>());
    pickFromAlbum(screen, codeFor("RC 002"));
    EXPECT_EQ(opened, std::vector<QString>{"/page/trans/qrcode/collect/form.html?content=RC%20002"});
}

TEST_F(QRScannersTest, TheZBarReceiptScannerReportsAnAlbumPictureWithoutCode)
{
    frames = {blank()};
    auto* screen = push(QMXViewController::create<QRReceiptScanViewController>());
    pickFromAlbum(screen, blank());
    ASSERT_NE(shown().top(), nullptr);
    EXPECT_EQ(shown().top()->alert.title, QStringLiteral("提示"));
    EXPECT_EQ(shown().top()->alert.message, QStringLiteral("未能识别此二维码。"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(onTop(screen));
}

TEST_F(QRScannersTest, TheReceiptScannersSheetOpensTheAlbumOnItsFirstButton)
{
    frames = {blank()};
    auto* screen = push(QMXViewController::create<QRCaptureReceiptViewController>());
    // The sheet passes through the same recorder as the alerts, so it can be answered by its
    // button title.
    screen->moreButtonPressed();
    ASSERT_TRUE(shown().tap(QStringLiteral("从相册选择")));
    advance(1);
    EXPECT_NE(screen->photoPicker(), nullptr);
}

// ---- the head-picture chooser ----

TEST_F(QRScannersTest, TheChooserOffersTheCameraOnlyWhenThereIsOne)
{
    takePhoto::sharePicture([](const QImage&) {});
    ASSERT_NE(shown().top(), nullptr);
    EXPECT_EQ(shown().top()->alert.title, QStringLiteral("选择图像"));
    EXPECT_EQ(shown().top()->alert.buttonTitles(), (QStringList{"取消", "拍照", "从相册选择"}));
    ASSERT_TRUE(shown().tap(QStringLiteral("取消")));
    // Changed between two calls to show that the chooser looks for a camera each time it is
    // opened. Without one the album button moves from index 2 to index 1.
    camera = false;
    takePhoto::sharePicture([](const QImage&) {});
    EXPECT_EQ(shown().top()->alert.buttonTitles(), (QStringList{"取消", "从相册选择"}));
    ASSERT_TRUE(shown().tap(QStringLiteral("从相册选择")));
    advance(1);
    // Without a camera the album button leads to SavedPhotosAlbum; with one, as in the next test,
    // the same title leads to PhotoLibrary.
    EXPECT_EQ(takePhoto::sharedModel().sourceType(), unsigned(takePhoto::SavedPhotosAlbum));
    // The chooser has no screen of its own here, so its picker is presented on the window's root
    // controller. The cast gives null if nothing or something else is presented.
    auto* picker = dynamic_cast<PhotoPickerController*>(window.rootViewController()->presentedViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->allowsEditing());
    picker->cancel();
    advance(1);
}

TEST_F(QRScannersTest, ThePickedPictureGoesEditedToTheLastBlockOnly)
{
    // Twice as wide as high, so that editing has something to cut: 60 x 30 must come back as the
    // 30 x 30 square.
    QImage wide(60, 30, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(QMXPhotoAlbum::saveImage(wide));
    std::vector<QSize> first;
    std::vector<QSize> second;
    takePhoto::sharePicture([&](const QImage& p) { first.push_back(p.size()); });
    ASSERT_TRUE(shown().tap(QStringLiteral("取消")));
    // The second call replaces the block of the first, which was cancelled, so the picture may
    // reach second alone.
    takePhoto::sharePicture([&](const QImage& p) { second.push_back(p.size()); });
    ASSERT_TRUE(shown().tap(QStringLiteral("从相册选择")));
    advance(1);
    EXPECT_EQ(takePhoto::sharedModel().sourceType(), unsigned(takePhoto::PhotoLibrary));
    auto* picker = dynamic_cast<PhotoPickerController*>(window.rootViewController()->presentedViewController());
    ASSERT_NE(picker, nullptr);
    picker->pickItem(0);
    advance(1);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<QSize>{QSize(30, 30)});
    EXPECT_EQ(window.rootViewController()->presentedViewController(), nullptr);
}

TEST_F(QRScannersTest, ASheetWithAnotherTagAndACancelledPickerCallNothing)
{
    int calls = 0;
    takePhoto::sharePicture([&](const QImage&) { ++calls; });
    ASSERT_TRUE(shown().tap(QStringLiteral("取消")));
    // Button 2 is the album when there is a camera, so it is the foreign tag 254 that makes this
    // click do nothing. The same button with kSheetTag opens the picker below.
    takePhoto::sharedModel().actionSheetClicked(254, 2);
    advance(1);
    EXPECT_EQ(window.rootViewController()->presentedViewController(), nullptr);
    takePhoto::sharedModel().actionSheetClicked(takePhoto::kSheetTag, 2);
    advance(1);
    auto* picker = dynamic_cast<PhotoPickerController*>(window.rootViewController()->presentedViewController());
    ASSERT_NE(picker, nullptr);
    // Cancelling closes the picker without calling the block, so a caller gets no empty picture.
    picker->cancel();
    advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(window.rootViewController()->presentedViewController(), nullptr);
}

}  // namespace
