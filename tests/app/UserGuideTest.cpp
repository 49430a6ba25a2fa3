// The user guide: built into the program, opened by the help commands, its links lead
// somewhere, and every key it names is the key the program binds to the command it names.

#include "AppTestSupport.h"
#include "app/TCHelpWindow.h"
#include "commands/CommandRouter.h"
#include "commands/CommandTarget.h"
#include "res/CommandTable.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// Points at the guide in the source tree, by way of the fixtures folder, not at the copy inside
// the program.
const QString kGuideSource = QStringLiteral(GIGDECK_FIXTURES "/../../docs/user-guide.md");

// An unreadable file gives an empty string. The tests that loop over the result also demand a
// minimum count, so they fail then instead of passing with nothing checked.
QString ReadSource()
{
    QFile file(kGuideSource);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// "| F5, S | Stop |" gives {"F5, S", "Stop"}. The first and last characters are cut unseen, so a
// row must have both outer pipes.
QStringList Cells(const QString &line)
{
    QString inner = line.trimmed();
    inner = inner.mid(1, inner.size() - 2); // the outer pipes
    QStringList cells = inner.split(QLatin1Char('|'));
    for (QString &cell : cells)
        cell = cell.trimmed();
    return cells;
}

// One row of a guide table that names a key (or "menu only") for a command.
struct KeyRow
{
    // The whole cell as written. It can hold several keys, parted by a comma and a blank.
    QString keys;
    QString command;
    // Counted from 1, for the failure messages.
    int line = 0;
};

// Every table with a "Key" column and a "Command", "Option" or "Menu" column. A menu path
// ("Edit > Rename") names the command by its last step.
QList<KeyRow> KeyRows(const QString &guide)
{
    QList<KeyRow> rows;
    const QStringList lines = guide.split(QLatin1Char('\n'));
    // The columns of the table being read; -1 means that rows are to be skipped.
    int keyColumn = -1, commandColumn = -1;
    bool menuPath = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (!line.startsWith(QLatin1Char('|'))) {
            // A line outside a table ends it, so its columns cannot leak into the next one.
            // menuPath may stay stale, as each header sets it anew before rows are read.
            keyColumn = commandColumn = -1;
            continue;
        }
        const QStringList cells = Cells(line);
        // A header is known only by the rule line below it, which must begin with "|---" with no
        // blank after the pipe.
        const bool header = i + 1 < lines.size() && lines.at(i + 1).trimmed().startsWith("|---");
        if (header) {
            keyColumn = cells.indexOf("Key");
            commandColumn = cells.indexOf("Command");
            // "Command" wins over "Option", and "Menu" counts only when both are absent. Only then
            // are the cells cut down to the last menu step.
            if (commandColumn < 0)
                commandColumn = cells.indexOf("Option");
            menuPath = commandColumn < 0 && cells.contains("Menu");
            if (menuPath)
                commandColumn = cells.indexOf("Menu");
            ++i; // the rule line
            continue;
        }
        if (keyColumn < 0 || commandColumn < 0)
            continue;
        // value() gives an empty string where a row has too few cells, so a short row turns up as
        // a failed lookup, not as a crash.
        QString command = cells.value(commandColumn);
        if (menuPath)
            command = command.section(" > ", -1);
        rows.append({cells.value(keyColumn), command, i + 1});
    }
    return rows;
}

// Qt's portable names for the few keys the guide spells out in full.
QKeySequence KeyFromGuide(QString name)
{
    // The replacement works inside combinations too: "Ctrl+Delete" becomes "Ctrl+Del". A name
    // already short, such as "Esc", passes unchanged.
    static const QList<QPair<QString, QString>> aliases = {
        {"Delete", "Del"}, {"Insert", "Ins"}, {"Escape", "Esc"}};
    for (const auto &[full, portable] : aliases)
        name.replace(full, portable);
    return QKeySequence::fromString(name, QKeySequence::PortableText);
}

// Returns a list because a label need not be unique. The match is exact, including case.
QList<const CommandInfo *> CommandsLabelled(const QString &label)
{
    QList<const CommandInfo *> found;
    for (const CommandInfo &info : Commands()) {
        if (info.label() == label)
            found << &info;
    }
    return found;
}

class UserGuideTest : public ::testing::Test
{
protected:
    void SetUp() override { apptest::IsolateUserFolders(); }
};

} // namespace

TEST_F(UserGuideTest, TheGuideIsBuiltIntoTheProgram)
{
    const QString source = ReadSource();
    ASSERT_FALSE(source.isEmpty()) << kGuideSource.toStdString();
    // The source is read at run time, so a built-in copy that lags behind an edited guide shows up
    // here.
    EXPECT_EQ(TCHelpWindow::GuideText(), source);
}

TEST_F(UserGuideTest, EveryKeyItNamesIsBoundToTheCommandItNames)
{
    CommandRouter router;
    const QList<KeyRow> rows = KeyRows(ReadSource());
    // Guards the parser: if it stopped recognising the tables, the loop below would have nothing
    // to fail on.
    ASSERT_GT(rows.size(), 60);
    int keysChecked = 0;
    for (const KeyRow &row : rows) {
        SCOPED_TRACE(QStringLiteral("line %1: %2 | %3")
                         .arg(row.line)
                         .arg(row.keys, row.command)
                         .toStdString());
        const QList<const CommandInfo *> named = CommandsLabelled(row.command);
        if (named.isEmpty()) {
            ADD_FAILURE() << "no command is labelled so";
            continue;
        }
        // Such a row claims that there is no key, so each command with this label must be unbound.
        if (row.keys == "menu only") {
            for (const CommandInfo *info : named)
                EXPECT_TRUE(router.Keys(info->id).isEmpty());
            continue;
        }
        for (const QString &name : row.keys.split(", ")) {
            const QKeySequence key = KeyFromGuide(name);
            const CommandInfo *bound = FindCommand(router.CommandForKey(key));
            // Turns away sequences that are empty or have several steps, as well as keys that lead
            // to no command.
            if (key.count() != 1 || !bound) {
                ADD_FAILURE() << name.toStdString() << " is no key the program binds";
                continue;
            }
            // Compares labels, not ids, since the guide knows commands only by label and several
            // may share one.
            EXPECT_EQ(bound->label().toStdString(), row.command.toStdString())
                << name.toStdString();
            // Counts keys, not rows: "F5, S" adds two.
            ++keysChecked;
        }
    }
    EXPECT_GT(keysChecked, 70);
}

TEST_F(UserGuideTest, TheStageKeysAreAllThere)
{
    // The keys a performer needs most, named as the guide names them.
    const QList<KeyRow> rows = KeyRows(ReadSource());
    QStringList keys;
    for (const KeyRow &row : rows)
        keys << row.keys.split(", ");
    // contains() on the list matches whole entries, so "Ctrl+Right" does not stand in for "Right".
    for (const char *key :
         {"Enter",     "P",  "F5", "S", "F6", "Space", "Down", "Up", "Left", "Right", "Ctrl+Right",
          "Ctrl+Left", "F8", "F9", "Z", "X",  "Home",  "F2",   "F3", "T",    "Alt+R", "Esc"})
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
}

TEST_F(UserGuideTest, EveryLinkInsideTheGuideLeadsToAHeading)
{
    TCHelpWindow window;
    // From "[Keys](#keys-on-stage)" this captures "keys-on-stage", without the hash. Links to
    // other places lack the hash and are passed over.
    const QRegularExpression link(QStringLiteral("\\]\\(#([^)]+)\\)"));
    int links = 0;
    for (const QRegularExpressionMatch &m : link.globalMatch(ReadSource())) {
        EXPECT_TRUE(window.ScrollToHeading(m.captured(1))) << m.captured(1).toStdString();
        ++links;
    }
    EXPECT_GT(links, 5);
    // Shows that ScrollToHeading() can fail at all, without which the checks above would prove
    // nothing.
    EXPECT_FALSE(window.ScrollToHeading("no-such-heading"));
}

TEST_F(UserGuideTest, EveryPictureItShowsIsBuiltIn)
{
    // From "![Deck](deck.png)" this captures "deck.png", which is then loaded as
    // ":/help/deck.png". An image that is missing or cannot be decoded is null.
    const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
    int pictures = 0;
    for (const QRegularExpressionMatch &m : picture.globalMatch(TCHelpWindow::GuideText())) {
        ++pictures;
        EXPECT_FALSE(QImage(QStringLiteral(":/help/") + m.captured(1)).isNull())
            << m.captured(1).toStdString();
    }
    EXPECT_GT(pictures, 0);
}

TEST_F(UserGuideTest, TheHelpCommandsOpenOneHelpWindow)
{
    CommandMap map;
    InstallHelpCommands(map);
    // The window stays open from one command to the next, so the later two meet one that already
    // exists.
    for (int id : {Cmd::HelpTopics, Cmd::Help, Cmd::ContextHelp}) {
        ASSERT_TRUE(map.Invoke(id)) << id;
        TCHelpWindow *window = TCHelpWindow::Instance();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->Browser()->toPlainText().contains("Keys on stage"));
    }
    TCHelpWindow *window = TCHelpWindow::Instance();
    ShowHelp(nullptr);
    EXPECT_EQ(TCHelpWindow::Instance(), window) << "raised, not opened twice";
    window->close(); // deletes itself
    // A deferred delete normally waits for the event loop, which this test does not run, so it is
    // delivered by hand. The local window pointer dangles afterwards and must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TCHelpWindow::Instance(), nullptr);
}
