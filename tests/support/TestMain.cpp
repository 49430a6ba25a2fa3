#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// One QApplication for the whole run, on the offscreen platform so widget tests
// need no display; test mode and a home of its own keep settings and data out of the
// user's home.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (home.isValid()) {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    }
    // autoaudiosink would otherwise try JACK and OpenAL whenever no sound server answers. A
    // test program killed inside libjack leaves JACK's machine-wide lock held, which stalls
    // every JACK client after it (the MIDI tests' servers included); OpenAL's loading, still
    // running on a player's worker as a test program exits, brings GLib's type system down.
    // The programs the tests start inherit this.
    qputenv("GST_PLUGIN_FEATURE_RANK", "jackaudiosink:NONE,openalsink:NONE");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Corvane");
    QCoreApplication::setApplicationName("Gigdeck");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
