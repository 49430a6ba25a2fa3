// How long the window is held by names no screen can show, on the offscreen platform with all
// four panes shown:
//  1. a show whose group, playlist and song names are 1 MB each (two songs);
//  2. 1 MB of random bytes opened as a show.
// For each: opening it (with the repaint it causes), Down (Next Song) and closing the window.
// Target for each: 100 ms or less (opening: beyond what the loader alone takes). Settings and the
// options file go to a temporary home. Prints figures; passes or fails nothing.
//
// usage: HugeNamesBench

#include "BenchFiles.h"
#include "BenchTiming.h"
#include "app/OptionsStore.h"
#include "app/TCGigdeckApp.h"
#include "app/TCGigdeckDoc.h"
#include "app/TCMainFrame.h"
#include "app/TCPropertiesPane.h"
#include "commands/CommandRouter.h"
#include "model/TCOptions.h"
#include "res/CommandTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

double Timed(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    Settle();
    return timer.nsecsElapsed() / 1e6;
}

void Bench(const char *what, const QString &show)
{
    const double loader = Timed([&] { g_Options.LoadShowFile(show); });
    g_Options.ClearShow();
    TCMainFrame::propertiesPaneFactory = [](QWidget *parent) {
        return CreatePropertiesPane(parent);
    };
    TCGigdeckApp::Settings settings;
    settings.showAboutAtStart = false;
    auto app = std::make_unique<TCGigdeckApp>(settings);
    if (!app->InitInstance())
        return;
    app->MainFrame()->resize(1600, 1000);
    app->MainFrame()->ShowAllPanes();
    Settle();
    const double open = Timed([&] { app->OpenDocumentFile(show); });
    const double down = Timed([&] { app->Router()->Execute(Cmd::NextSong); });
    if (app->Document())
        app->Document()->SetModifiedFlag(false);
    const double close = Timed([&] {
        app->MainFrame()->close();
        app.reset();
    });
    TCMainFrame::propertiesPaneFactory = nullptr;
    g_Options.ClearShow();
    std::printf("  %s\n", what);
    std::printf("    LoadShowFile alone %8.1f ms\n", loader);
    std::printf("    open   %8.1f ms  (target 100 beside the loader)\n", open);
    std::printf("    Down   %8.1f ms  (target 100)\n", down);
    std::printf("    close  %8.1f ms  (target 100)\n", close);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!UseOwnOffscreenHome(home))
        return 1;
    QApplication application(argc, argv);
    NameTheApplication();
    InitDisplayDefaults();
    std::printf("HugeNamesBench (one run each)\n");

    const QString huge(1 << 20, QLatin1Char('n'));
    const QString song = home.path() + QStringLiteral("/") + huge.left(200) + ".wav";
    QString text;
    for (int i = 0; i < 2; ++i)
        text += QStringLiteral("\"%1\" \"%2\" \"%3%4\" 03:00\r\n").arg(huge, huge, song, huge);
    const QString names = home.path() + QStringLiteral("/names.gdk");
    if (!WriteBytes(names, Utf16Le(text)))
        return 1;
    Bench("1 MB group, playlist and song names", names);

    QByteArray noise(1 << 20, '\0');
    QRandomGenerator generator(12345);
    for (char &byte : noise)
        byte = char(generator.bounded(256));
    const QString binary = home.path() + QStringLiteral("/binary.gdk");
    if (!WriteBytes(binary, noise))
        return 1;
    Bench("1 MB of random bytes as a show", binary);
    return 0;
}
