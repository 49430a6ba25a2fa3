// Any bytes as a line file: both readers read it into lines without line ends, the lines
// written and read back are the same lines, and the word, list and time helpers take every
// line.

#include "FuzzSupport.h"
#include "model/TextHelpers.h"

// Writes each input to one file and reads it with both the UTF-16 and the 8-bit reader, so the
// same bytes are tried under both decodings. The UTF-16 lines are then saved, reloaded and
// compared, and the lines of both lists end up in TakeApart. Broken rules are reported through
// fuzzsupport::Fail, with the line as detail where one is to blame.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::Init(argc, argv);
    return 0;
}

namespace {

void CheckNoLineEnds(const QStringList &lines, const char *reader)
{
    for (const QString &line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n'))
            fuzzsupport::Fail(reader, line);
    }
}

void TakeApart(const QString &line)
{
    QStringList items;
    SplitQuotedList(line, items);
    for (const QString &item : items) {
        // A quote anywhere in the line is enough to allow empty items; without one, an empty item
        // is a failure.
        if (item.isEmpty() && !line.contains(u'"'))
            fuzzsupport::Fail("only quotes give an empty list item", line);
    }
    (void)FirstWord(line);
    (void)RestAfterFirstWord(line);
    (void)FormatSeconds(ParseTime(line));
    (void)ScanInt(line);
    (void)ChangeExtension(line, QStringLiteral("lrc"));
    (void)StripExtension(line);
    const QString folder = FolderOf(line);
    const QString name = FileNameOf(line);
    // An empty name passes for a non-empty line, since such a string ends with the empty string.
    if (!line.endsWith(name))
        fuzzsupport::Fail("a path ends in its file name", line);
    (void)folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzzsupport::WriteInput(QStringLiteral("input.txt"), data, size);
    QStringList unicode;
    QStringList ansi;
    if (!ReadUnicodeLines(path, unicode) || !ReadAnsiLines(path, ansi))
        fuzzsupport::Fail("a line file that opens reads");
    CheckNoLineEnds(unicode, "UTF-16 lines hold no line end");
    CheckNoLineEnds(ansi, "8-bit lines hold no line end");

    if (!unicode.isEmpty()) {
        const QString saved = fuzzsupport::PathOf(QStringLiteral("saved.txt"));
        QStringList reread;
        if (!WriteUnicodeLines(saved, unicode) || !ReadUnicodeLines(saved, reread))
            fuzzsupport::Fail("lines can be written and read back");
        // The comparison covers count, order and text, so an empty line at the end must survive
        // the round trip too.
        if (reread != unicode)
            fuzzsupport::Fail("written lines read back as they were");
    }
    for (const QString &line : std::as_const(unicode))
        TakeApart(line);
    for (const QString &line : std::as_const(ansi))
        TakeApart(line);
    return 0;
}
