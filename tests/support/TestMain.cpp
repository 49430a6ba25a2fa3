#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// One QApplication for the whole run, on the offscreen platform so widget tests
// need no display; test mode keeps settings and data out of the user's home.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Corvane");
    QCoreApplication::setApplicationName("Gigdeck");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
