// The image picker over an album folder and over a camera's frames.
#include "tests/kit/ui/UiFixture.h"

#include "kit/services/PhotoPickerController.h"
#include "kit/ui/Button.h"
#include "kit/ui/View.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

using kit::services::PhotoPickerController;

// The temporary folder serves as the album. The handlers note a pick, a cancel or a failure in the
// fields, so a test can also check that the other outcomes did not happen.
class PhotoPickerControllerTest : public UiTest {
protected:
    QTemporaryDir dir;
    std::optional<PhotoPickerController::Picked> picked;
    int cancels = 0;
    int failures = 0;

    // QImage::save picks the format from the suffix of the name. The check is EXPECT because
    // gtest's ASSERT macros return without a value and cannot be used in a function that returns
    // one.
    QString savePicture(const QString& name, int w, int h, const QColor& colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    std::unique_ptr<PhotoPickerController> makePicker(PhotoPickerController::Source source)
    {
        auto picker = std::make_unique<PhotoPickerController>(source, dir.path(),
                                                              PhotoPickerController::Texts{"Photos", "Cancel", "Take"});
        picker->setPickHandler([this](const PhotoPickerController::Picked& p) { picked = p; });
        picker->setCancelHandler([this] { ++cancels; });
        picker->setFailureHandler([this] { ++failures; });
        // view() hands out the root view, which gets its size here as no window does it.
        picker->view()->setFrame(QRectF(0, 0, 320, 568));
        return picker;
    }
};

TEST_F(PhotoPickerControllerTest, OffersOnlyReadablePicturesInNameOrder)
{
    // Saved out of order, so the sorted result cannot come from creation order.
    savePicture("b.png", 10, 10, Qt::red);
    savePicture("a.jpg", 10, 10, Qt::green);
    // A picture suffix alone is not enough: this file has the wrong content, and d.png below is a
    // folder.
    writeBytes("c.png", "not a picture");
    writeBytes("notes.txt", "hello");
    QDir(dir.path()).mkdir("d.png");
    EXPECT_EQ(PhotoPickerController::pictureFiles(dir.path()),
              (QStringList{dir.filePath("a.jpg"), dir.filePath("b.png")}));
    EXPECT_TRUE(PhotoPickerController::pictureFiles(dir.filePath("missing")).isEmpty());
    // QDir takes an empty path as the working directory, so without a check of its own the picker
    // could list whatever pictures lie there.
    EXPECT_TRUE(PhotoPickerController::pictureFiles(QString()).isEmpty());
}

TEST_F(PhotoPickerControllerTest, APickHandsOverThePictureAndItsCentredSquare)
{
    savePicture("wide.png", 40, 20, Qt::blue);
    auto picker = makePicker(PhotoPickerController::Source::PhotoLibrary);
    picker->setAllowsEditing(true);
    picker->view();
    ASSERT_EQ(picker->items().size(), 1);
    picker->pickItem(0);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->original.size(), QSize(40, 20));
    // The side of the square is the shorter edge, min(40, 20) = 20, and the original keeps its
    // full size.
    EXPECT_EQ(picked->edited.size(), QSize(20, 20));
    EXPECT_EQ(picked->path, dir.filePath("wide.png"));
}

TEST_F(PhotoPickerControllerTest, WithoutEditingThereIsNoEditedPicture)
{
    savePicture("one.png", 4, 4, Qt::blue);
    auto picker = makePicker(PhotoPickerController::Source::PhotoLibrary);
    picker->view();
    picker->pickItem(0);
    ASSERT_TRUE(picked);
    // A null image is the sign that no edit was made, so callers have to test for it before using
    // it.
    EXPECT_TRUE(picked->edited.isNull());
}

TEST_F(PhotoPickerControllerTest, APictureSpoiltAfterListingIsAFailedPickNotAPicture)
{
    const QString path = savePicture("one.png", 4, 4, Qt::blue);
    auto picker = makePicker(PhotoPickerController::Source::PhotoLibrary);
    // The listing happens here, while the file is still a good picture. Overwriting it any earlier
    // would keep it out of the items, and there would be nothing to pick.
    picker->view();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("gone");
    // Closing flushes the new bytes, so the pick reads the spoilt content.
    f.close();
    picker->pickItem(0);
    // There is no item 7. The tap is ignored and not counted as a failure, which keeps the count
    // at 1.
    picker->pickItem(7);
    EXPECT_FALSE(picked);
    EXPECT_EQ(failures, 1);
}

TEST_F(PhotoPickerControllerTest, TheCancelButtonReportsCancelAndNoPicture)
{
    auto picker = makePicker(PhotoPickerController::Source::PhotoLibrary);
    kit::ui::View* root = picker->view();
    kit::ui::Button* cancel = nullptr;
    // A std::function gives the lambda a name through which it can call itself. It walks the whole
    // view tree and finds the button by the title passed in makePicker().
    std::function<void(kit::ui::View&)> find = [&](kit::ui::View& v) {
        if (auto* b = dynamic_cast<kit::ui::Button*>(&v); b && b->currentTitle() == "Cancel")
            cancel = b;
        for (std::size_t i = 0; i < v.subviewCount(); ++i)
            find(*v.subviewAt(i));
    };
    find(*root);
    ASSERT_NE(cancel, nullptr);
    cancel->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(picked);
}

TEST_F(PhotoPickerControllerTest, TheCameraTakesTheNewestFrameWhileShown)
{
    // Declared before the picker and therefore destroyed after it: when the picker drops its
    // subscription, the closure still writes to this variable.
    std::function<void(const QImage&)> feed;
    int feeds = 0;
    auto picker = makePicker(PhotoPickerController::Source::Camera);
    // Stands in for the camera. The picker's observer is kept in feed and cleared when the
    // subscription ends, so a non-empty feed means the picker is listening.
    picker->setFrameFeed([&](std::function<void(const QImage&)> observer) {
        ++feeds;
        feed = std::move(observer);
        return kit::core::Subscription([&] { feed = nullptr; });
    });
    picker->view();
    picker->takePicture();
    EXPECT_EQ(failures, 1) << "no frame yet";
    // Appearing is what subscribes to the camera; building the view did not.
    picker->viewWillAppear(false);
    ASSERT_TRUE(feed);
    QImage frame(30, 10, QImage::Format_RGB32);
    frame.fill(Qt::yellow);
    feed(frame);
    picker->takePicture();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->original.size(), QSize(30, 10));
    // A camera picture comes from memory, so there is no file to name.
    EXPECT_TRUE(picked->path.isEmpty());
    picker->viewDidDisappear(false);
    EXPECT_FALSE(feed) << "the camera stops with the picker";
    EXPECT_EQ(feeds, 1);
}

}  // namespace
