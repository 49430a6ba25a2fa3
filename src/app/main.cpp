#include "app/SetListPrinter.h"
#include "app/TCGigdeckApp.h"
#include "app/TCSetListSheets.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstring>

namespace {

// The set-list printer must run without a display, so look for its options before any
// GUI object exists.
bool WantsConsoleOnly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (!std::strcmp(a, "--setlist") || !std::strcmp(a, "--setlist-json") ||
            !std::strcmp(a, "--help") || !std::strcmp(a, "-h") || !std::strcmp(a, "--version") ||
            !std::strcmp(a, "-v") || !std::strncmp(a, "--setlist=", 10) ||
            !std::strncmp(a, "--setlist-json=", 15))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (WantsSetListPdf(argc, argv))
        return RunSetListPdf(argc, argv);
    if (WantsConsoleOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        return RunSetListPrinter(app);
    }
    return RunGigdeckApp(argc, argv);
}
