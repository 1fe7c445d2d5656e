/*
 * Checks that GLYVORA_RESOURCES, when set, is the resource folder. Otherwise the folder ends in
 * /Resources and lies outside any bin directory.
 */
#include "platform/resourcefolder.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(ResourceFolder, EnvironmentOverridesExecutableLocation)
{
    const QByteArray saved = qgetenv("GLYVORA_RESOURCES");
    qputenv("GLYVORA_RESOURCES", "/tmp/somewhere");
    EXPECT_EQ(Platform::resourceFolder(), QStringLiteral("/tmp/somewhere"));
    qunsetenv("GLYVORA_RESOURCES");
    EXPECT_TRUE(Platform::resourceFolder().endsWith(QStringLiteral("/Resources")));
    EXPECT_FALSE(Platform::resourceFolder().contains(QStringLiteral("/bin/")));
    // Restores the earlier value so later tests see the environment they started with.
    qputenv("GLYVORA_RESOURCES", saved);
}
