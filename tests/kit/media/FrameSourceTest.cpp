// The frame sources: pictures filmed on the manual clock, the factory, and the
// machine's camera (none here, which is the no-camera path).
#include "kit/media/FrameSource.h"
#include "kit/media/ImageFrameSource.h"
#include "kit/media/QtFrameSource.h"
#include "kit/test/ManualClockScope.h"

#include <QCameraDevice>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kit::media::FrameSource;
using kit::media::ImageFrameSource;

QImage solid(const QColor& colour)
{
    // RGB32 has no alpha of its own, so pixel() reads back opaque and compares equal to
    // QColor::rgb().
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class ImageFrameSourceTest : public ::testing::Test {
protected:
    kit::test::ManualClockScope clock;
    std::vector<QRgb> seen;
    // Records one corner pixel per frame, which is enough to tell pictures of a single colour
    // apart.
    kit::core::Subscription watch(FrameSource& source)
    {
        return source.observeFrames([this](const QImage& frame) { seen.push_back(frame.pixel(0, 0)); });
    }
};

TEST_F(ImageFrameSourceTest, FilmsItsPicturesRoundAndRoundOnlyWhileRunning)
{
    ImageFrameSource source({solid(Qt::red), solid(Qt::green)}, 0.1);
    auto sub = watch(source);
    clock.advance(1);
    EXPECT_TRUE(seen.empty()) << "nothing before start";
    ASSERT_TRUE(source.start());
    // At 0.1 s a picture, frames fall at 0.1, 0.2 and 0.3, so the third is red again. Ending
    // between two ticks keeps rounding out of the count.
    clock.advance(0.35);
    EXPECT_EQ(seen, (std::vector<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::green).rgb(), QColor(Qt::red).rgb()}));
    source.stop();
    EXPECT_FALSE(source.isRunning());
    clock.advance(1);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ImageFrameSourceTest, AnObserverThatStopsTheSourceGetsNoFurtherFrame)
{
    ImageFrameSource source({solid(Qt::red)}, 0.1);
    int frames = 0;
    auto sub = source.observeFrames([&](const QImage&) {
        ++frames;
        // Stops the source while it is still handing out a frame. The second that follows has room
        // for ten frames, yet the count must stay at one.
        source.stop();
    });
    source.start();
    clock.advance(1);
    EXPECT_EQ(frames, 1);
}

TEST_F(ImageFrameSourceTest, FilesThatAreNoPicturesAreLeftOut)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.png");
    ASSERT_TRUE(solid(Qt::blue).save(good, "PNG"));
    const QString junk = dir.filePath("junk.png");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name and the first bytes look like a PNG, so the file can be told from a picture just by
    // decoding it.
    f.write("\x89PNG not really");
    // Closing flushes the junk to disk before fromFiles reads it.
    f.close();
    // The good file comes last, so giving up at the first bad one would leave the source empty.
    auto source = ImageFrameSource::fromFiles({junk, dir.filePath("missing.png"), good});
    EXPECT_EQ(source->frameCount(), 1);
    auto sub = watch(*source);
    source->start();
    clock.advance(ImageFrameSource::kDefaultInterval);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front(), QColor(Qt::blue).rgb());
}

TEST_F(ImageFrameSourceTest, TheTorchChangesOnlyWhereThereIsOne)
{
    // The source is never started, so it needs no pictures. setTorch() answers whether the state
    // changed: false without a torch, and false when it is already on.
    ImageFrameSource source({});
    EXPECT_FALSE(source.setTorch(true));
    EXPECT_FALSE(source.torchOn());
    source.setHasTorch(true);
    EXPECT_TRUE(source.setTorch(true));
    EXPECT_TRUE(source.torchOn());
    EXPECT_FALSE(source.setTorch(true)) << "no change";
    EXPECT_TRUE(source.setTorch(false));
}

TEST(FrameSourceFactoryTest, WithoutAFactoryThereIsNoCamera)
{
    // The factory is shared by the process. It is cleared first to drop what an earlier test left,
    // and last so that later tests find no camera.
    FrameSource::setFactory(nullptr);
    EXPECT_EQ(FrameSource::open(), nullptr);
    EXPECT_FALSE(FrameSource::isAvailable());
    // A source without pictures still counts as a camera.
    FrameSource::setFactory([] { return std::make_unique<ImageFrameSource>(QList<QImage>{}); });
    EXPECT_NE(FrameSource::open(), nullptr);
    EXPECT_TRUE(FrameSource::isAvailable());
    FrameSource::setFactory(nullptr);
}

TEST(QtFrameSourceTest, AMachineWithoutVideoInputGivesNoSource)
{
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    EXPECT_EQ(kit::media::QtFrameSource::openDefault(), nullptr);
    // Even with the Qt source installed, a machine without video input must report no camera.
    kit::media::QtFrameSource::install();
    EXPECT_FALSE(FrameSource::isAvailable());
    FrameSource::setFactory(nullptr);
}

}  // namespace
