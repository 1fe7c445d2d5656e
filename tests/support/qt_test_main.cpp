#include <cstdlib>

#include <QApplication>

#include <gtest/gtest.h>

// Every test program shares this main: widgets need a QApplication, and the
// tests never open a real display.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
