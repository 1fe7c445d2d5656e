#include <cstdlib>

#include <QApplication>

#include <gtest/gtest.h>

#include "fixedlocale.h"

// Every test program shares this main: widgets need a QApplication, the
// tests never open a real display, run in one fixed locale, and read the
// source tree's Resources so that no install step is needed.
int main(int argc, char** argv)
{
    useFixedLocale();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("GLYVORA_RESOURCES"))
        qputenv("GLYVORA_RESOURCES", GLYVORA_SOURCE_RESOURCES);
#ifdef GLYVORA_TEST_SCALE_FACTOR
    // The screen scale is fixed when the application starts.
    qputenv("QT_SCALE_FACTOR", GLYVORA_TEST_SCALE_FACTOR);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
