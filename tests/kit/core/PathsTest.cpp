#include "kit/core/Paths.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using kit::core::Paths;

namespace {

TEST(PathsTest, ResourcesAreFoundOnlyInsideTheResourcesFolder)
{
    const QString inside = Paths::pathForResource("settings/10-foundation", "json");
    ASSERT_FALSE(inside.isEmpty());
    EXPECT_TRUE(QFileInfo(inside).isFile());

    // The same file named from outside, by an absolute path or by climbing up.
    const QString absolute = QDir(Paths::resources()).absoluteFilePath("settings/10-foundation");
    EXPECT_TRUE(Paths::pathForResource(absolute, "json").isEmpty());
    EXPECT_TRUE(Paths::pathForResource("settings/../settings/10-foundation", "json").isEmpty());
    EXPECT_TRUE(Paths::pathForResource("/etc/hostname", "").isEmpty());
    EXPECT_TRUE(Paths::pathForResource("", "json").isEmpty());
}

}  // namespace
