// Any bytes as the show given to the console printer: it prints the show, as text and as
// JSON that parses.

#include "FuzzSupport.h"
#include "app/SetListPrinter.h"
#include "model/TCOptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <cstdio>
#include <cstring>

namespace {

// The application reads its arguments when the printer asks for them, so the option and the
// path can be filled in after it is made.
char g_program[] = "gigdeck";
char g_text[] = "--setlist";
char g_json[] = "--setlist-json";
char g_placeholder[] = "input.gdk";
char *g_argv[] = {g_program, g_json, g_placeholder, nullptr};
int g_argc = 3;

QByteArray Print(char *option)
{
    const QString output = fuzzsupport::PathOf(QStringLiteral("printed.txt"));
    std::fflush(stdout);
    if (!std::freopen(QFile::encodeName(output).constData(), "w", stdout))
        fuzzsupport::Fail("the printer's output can be caught");
    g_argv[1] = option;
    g_Options.ClearShow();
    const int code = RunSetListPrinter(*QCoreApplication::instance());
    std::fflush(stdout);
    if (code != 0)
        fuzzsupport::Fail("a show file that opens prints");
    QFile printed(output);
    if (!printed.open(QIODevice::ReadOnly))
        fuzzsupport::Fail("the printed show can be read");
    return printed.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::Init(argc, argv, g_argc, g_argv);
    static QByteArray path =
        QFile::encodeName(fuzzsupport::PathOf(QString::fromLatin1(g_placeholder)));
    g_argv[2] = path.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::WriteInput(QString::fromLatin1(g_placeholder), data, size);
    if (!Print(g_text).startsWith("Show: "))
        fuzzsupport::Fail("the printed show starts with its file");
    QJsonParseError error;
    QJsonDocument::fromJson(Print(g_json), &error);
    if (error.error != QJsonParseError::NoError)
        fuzzsupport::Fail("the printed JSON parses", error.errorString());
    return 0;
}
