#include <cstdlib>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "prefs/bprefs.h"
#include "shell/app.h"

#include "fixedlocale.h"

// Every shell test runs with the real application object, in one fixed
// locale, its settings in a throw-away folder, never in the user's
// configuration.
int main(int argc, char** argv)
{
    useFixedLocale();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    if (!config.isValid())
        return EXIT_FAILURE;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    BPrefs::SetPrefsFileForTesting(QDir(config.path()).filePath(QStringLiteral("Glyvora Prefs")));
    ::testing::InitGoogleTest(&argc, argv);
    App app(argc, argv);
    // Tests show and hide windows freely; the one test of this rule turns it on.
    app.SetQuitWhenNoWindowShown(false);
    app.AddMenuHandlers();
    return RUN_ALL_TESTS();
}
