/*
 * Checks how the shared image cache turns a name into a file, keeps the decoded image and forgets
 * it again. Each fixture test points the home and resource paths at temporary folders, writes PNG
 * files of distinct widths and asks the cache for them, so the width returned tells which file was
 * read and when. The cache, the paths and the global bundle are process-wide state, so the cache
 * is purged before and after each of these tests. The scale of the simulated device decides
 * whether the @2x file is preferred.
 */
#include "QMXLibrary/Common/QMXCache.h"

#include "QMXLibrary/Global/QMXGlobal.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Paths.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/ui/Application.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kit::core::DeviceProfile;

// A resource folder with images whose width tells which file was read.
class ResourceImages : public ::testing::Test {
protected:
    QTemporaryDir home;
    QTemporaryDir resources;
    QTemporaryDir bundle;
    // The resource path in force before the test, put back in TearDown because it is process-wide.
    QString previousResources;

    void SetUp() override
    {
        previousResources = kit::core::Paths::resources();
        kit::core::Paths::setHome(home.path());
        kit::core::Paths::setResources(resources.path());
        // The cache outlives a test, so an image left under the same name would otherwise be
        // served in place of the new file.
        QMXCache::sharedInstance().purge();
    }
    void TearDown() override
    {
        QMXCache::sharedInstance().purge();
        QMXGlobal::sharedInstance().setGlobalBundle(QString());
        kit::core::Paths::setResources(previousResources);
    }
    // Creates missing parent folders first, since saving an image does not. A failed assertion
    // here leaves this helper but not the calling test.
    static void writeImage(const QString& path, int width)
    {
        QDir().mkpath(QFileInfo(path).path());
        QImage img(width, 4, QImage::Format_ARGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(path, "PNG"));
    }
    QString res(const QString& name) const { return resources.path() + "/" + name; }
    // A missing image counts as width 0, so it fails a width comparison instead of being
    // dereferenced.
    static int pixelWidth(const kit::ui::Image& image) { return image.isNull() ? 0 : image.pixels().width(); }
};

struct RetinaCase {
    const char* name;
    double scale;
    const char* expected;
};

class RetinaPath : public ::testing::TestWithParam<RetinaCase> {};

TEST_P(RetinaPath, DoubleResolutionOnlyAtScaleTwo)
{
    DeviceProfile profile;
    profile.scale = GetParam().scale;
    kit::test::DeviceProfileScope device(profile);
    EXPECT_EQ(QMXCache::pathForRetina(GetParam().name), QString(GetParam().expected));
}

// At scale 2 the suffix goes before each dot of the file name, so icon.x.png receives it twice,
// while the dot in the folder a.b stays untouched. A name already holding @2x is unchanged, and
// scales 1 and 3 keep the plain name.
INSTANTIATE_TEST_SUITE_P(Names, RetinaPath,
                         ::testing::Values(RetinaCase{"icon.png", 2, "icon@2x.png"},
                                           RetinaCase{"a.b/icon.png", 2, "a.b/icon@2x.png"},
                                           RetinaCase{"icon.x.png", 2, "icon@2x.x@2x.png"},
                                           RetinaCase{"icon@2x.png", 2, "icon@2x.png"},
                                           RetinaCase{"icon.png", 1, "icon.png"},
                                           RetinaCase{"icon.png", 3, "icon.png"}));

TEST_F(ResourceImages, DoubleResolutionFileFirstThenMemory)
{
    kit::test::DeviceProfileScope device(DeviceProfile::iPhone5());
    writeImage(res("login_radio_normal.png"), 10);
    writeImage(res("login_radio_normal@2x.png"), 20);
    EXPECT_EQ(pixelWidth(QMXCache::sharedInstance().cacheImg("login_radio_normal.png")), 20);
    QFile::remove(res("login_radio_normal@2x.png"));
    QFile::remove(res("login_radio_normal.png"));
    EXPECT_EQ(pixelWidth(QMXCache::sharedInstance().cacheImg("login_radio_normal.png")), 20);
    EXPECT_EQ(pixelWidth(QMXCache::sharedInstance().cacheImg("res://login_radio_normal.png")), 20);
}

TEST_F(ResourceImages, PlainFileWithoutVariantOrOnScaleThree)
{
    writeImage(res("a.png"), 10);
    writeImage(res("a@2x.png"), 20);
    writeImage(res("b.png"), 11);
    {
        // This scope ends with the block, so the second device profile is not nested in the first.
        // The file b.png has no @2x variant, and the plain one is the fallback.
        kit::test::DeviceProfileScope device(DeviceProfile::iPhone5());
        EXPECT_EQ(pixelWidth(QMXCache::sharedInstance().cacheImg("res://b.png")), 11);
    }
    kit::test::DeviceProfileScope device(DeviceProfile::iPhone6Plus());
    // The @2x file exists, yet a device of scale 3 reads the plain one.
    EXPECT_EQ(pixelWidth(QMXCache::sharedInstance().cacheImg("a.png")), 10);
}

TEST_F(ResourceImages, MemoryWarningEmptiesTheCache)
{
    writeImage(res("w.png"), 10);
    EXPECT_EQ(pixelWidth(QMXCache::sharedInstance().cacheImg("w.png")), 10);
    // The file is replaced under the same name: width 10 still comes from memory, and width 30
    // shows that the file was read again.
    writeImage(res("w.png"), 30);
    EXPECT_EQ(pixelWidth(QMXCache::sharedInstance().cacheImg("w.png")), 10);
    // The next line expects the cache to be empty already, so the observer must have run by the
    // time post returns.
    kit::core::NotificationCenter::defaultCenter().post(kit::ui::Application::didReceiveMemoryWarningNotification);
    EXPECT_EQ(pixelWidth(QMXCache::sharedInstance().cacheImg("w.png")), 30);
}

TEST_F(ResourceImages, MissingFileIsTriedAgainLater)
{
    EXPECT_TRUE(QMXCache::sharedInstance().cacheImg("late.png").isNull());
    // A failed load leaves no entry. If it did, the file written next would stay invisible until a
    // purge.
    EXPECT_FALSE(QMXCache::sharedInstance().holds("res://late.png"));
    writeImage(res("late.png"), 12);
    EXPECT_EQ(pixelWidth(QMXCache::sharedInstance().cacheImg("late.png")), 12);
}

TEST_F(ResourceImages, PathsNeverLeaveTheirFolder)
{
    writeImage(home.path() + "/secret.png", 10);
    // Both temporary folders normally share a parent, so this path leads to a file that exists.
    // The refusal is therefore not just a missing file. The lines below try the climb with and
    // without the scheme, an absolute path behind the scheme, and a climb in the second argument.
    const QString climb = "../" + QFileInfo(home.path()).fileName() + "/secret.png";
    EXPECT_FALSE(QMXCache::pathForRes("res://" + climb));
    EXPECT_TRUE(QMXCache::sharedInstance().cacheImg(climb).isNull());
    EXPECT_TRUE(QMXCache::sharedInstance().cacheImg("res:///" + home.path() + "/secret.png").isNull());
    EXPECT_TRUE(QMXCache::sharedInstance().cacheImg("x/", "../../secret.png").isNull());
}

TEST_F(ResourceImages, BundleImagesComeFromTheLibraryFolder)
{
    kit::test::DeviceProfileScope device(DeviceProfile::iPhone4());
    writeImage(bundle.path() + "/img/k@2x.png", 22);
    // The same relative name exists in the resource folder with width 5, so a lookup in the wrong
    // folder shows.
    writeImage(res("img/k@2x.png"), 5);
    QMXGlobal::sharedInstance().setGlobalBundle(bundle.path());
    EXPECT_EQ(QMXCache::pathForBundle("bundle://img/k.png"), bundle.path() + "/img/k@2x.png");
    EXPECT_EQ(pixelWidth(QMXCache::sharedInstance().cacheImg("bundle://img/k.png")), 22);
}

TEST_F(ResourceImages, PrefixedNamesComeFromTheCachesFolder)
{
    writeImage(kit::core::Paths::caches() + "/menu/icon.png", 14);
    EXPECT_EQ(pixelWidth(QMXCache::sharedInstance().cacheImg("menu/", "icon.png")), 14);
    EXPECT_TRUE(QMXCache::sharedInstance().holds("menu/icon.png"));
}

}  // namespace
