#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need an application object for their whole run. They draw offscreen unless the
// caller chose a platform, so they run the same with or without a display.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
