/*
 * Drives a playlist view and its table model through a fixed show of songs and checks the text,
 * colours, selection and playback calls that result. RecordingView stands in for the real view so
 * that playback calls are counted instead of carried out. The fixture fills the global g_Options
 * before it builds the view, and the tests then act on the view or on g_Options and read the
 * outcome back through the model's roles. Because g_Options, g_pView and g_RefreshProperties are
 * shared by the whole process, TearDown destroys the view first and then resets the options the
 * tests change most.
 */
#include "app/OptionsStore.h"
#include "commands/CommandRouter.h"
#include "model/TCOptions.h"
#include "res/CommandTable.h"
#include "views/PlaylistTableModel.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The views keep their column widths in QSettings; these tests keep them in a folder of
// their own, never in the user's profile.
class SettingsInTempDir : public ::testing::Environment
{
public:
    // Runs once, before the first test, because setPath affects only QSettings objects created
    // after it. The folder then serves the whole run, so widths saved by one view can be read by
    // the next.
    void SetUp() override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir->path());
    }
    // Deleting the QTemporaryDir removes the folder and whatever the views saved in it.
    void TearDown() override { m_dir.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
// Initialising this global registers the environment before main starts. GoogleTest takes
// ownership of the object, so nothing here deletes it, and the pointer exists just to make the
// call happen.
[[maybe_unused]] ::testing::Environment *const g_settingsEnv =
    ::testing::AddGlobalTestEnvironment(new SettingsInTempDir);

// The view with its two calls into playback counted.
class RecordingView : public TCGigdeckView
{
public:
    int ticks = 0;
    // Holds indexes rather than a count, so a test can also tell that the current song had already
    // been changed when playback was called.
    QList<int> playedSongs; // the current song index at each play

protected:
    // Neither override calls the base class, so a tick or a play goes no further than these
    // records.
    void CallPlaybackTick() override { ++ticks; }
    void CallPlayCurrentSong() override { playedSongs.append(g_Options.CurrentSongIndex()); }
};

// Builds a song record with lyricLines lyrics stamped one second apart: 2 gives stamps 0 and 1000.
// A song with at least one line is expected to show "\Lyrics" after its status.
TCPlayListItem Song(const QString &file, const QString &time, const QString &status,
                    int lyricLines = 0)
{
    TCPlayListItem song;
    song.m_strFileName = file;
    song.m_strFolder = QStringLiteral("/music/");
    song.m_strSongTime = time;
    song.m_strStatus = status;
    for (int i = 0; i < lyricLines; ++i)
        song.m_Lyrics.lines.append(TCLyric{QStringLiteral("la"), i * 1000});
    return song;
}

QColor Rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// Expected colours on the dark scheme: green for the current song, amber for the one after it, red
// for the one before it and white for the rest, all on black.
const QColor kGreen = Rgb(0, 255, 0);
const QColor kAmber = Rgb(255, 191, 0);
const QColor kRed = Rgb(255, 0, 0);
const QColor kWhite = Rgb(255, 255, 255);
const QColor kBlack = Rgb(0, 0, 0);

class PlaylistViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitDisplayDefaults();
        g_Options.ClearShow();
        // The scheme is held both behind the setter and in the field, and the tests change the two
        // together.
        g_Options.SetWhiteOnBlack(true);
        g_Options.m_bWhiteOnBlack = true;
        g_Options.m_bDynamicPlayColours = true;
        g_Options.m_bImmediatePlay = true;
        g_Options.m_bPlaylistManagerImmediatePlay = false;
        g_Options.m_bLoadLastWindowState = true;
        g_Options.m_strLastGroupListName.clear();
        g_Options.m_strLastPlayListName.clear();
        g_Options.m_strLastSongName.clear();

        // Set 1 has four songs with mixed statuses, and only b.mp3 has lyrics. Set 2 has two
        // songs, so a switch changes the row count. Empty has none, for the case where there is
        // nothing to show.
        TCPlayGroups rock;
        rock.m_strName = QStringLiteral("Rock");
        TCPlayList set1;
        set1.m_strName = QStringLiteral("Set 1");
        set1.m_strTotalTime = QStringLiteral("45:10");
        set1.m_Songs = {Song("a.mp3", "03:00", "Found"), Song("b.mp3", "04:00", "Found", 2),
                        Song("c.wav", "02:30", "Not found"), Song("d.mid", "05:00", "Pending")};
        TCPlayList set2;
        set2.m_strName = QStringLiteral("Set 2");
        set2.m_strTotalTime = QStringLiteral("08:15");
        set2.m_Songs = {Song("e.mp3", "03:00", "Found"), Song("f.mp3", "05:00", "Found")};
        TCPlayList empty;
        empty.m_strName = QStringLiteral("Empty");
        rock.m_PlayLists = {set1, set2, empty};
        g_Options.m_Groups = {rock};

        // The callback captures the fixture, so TearDown has to clear it before GoogleTest deletes
        // the fixture.
        g_RefreshProperties = [this] { ++refreshes; };
        // Built last, because the constructor already depends on options such as
        // m_bLoadLastWindowState.
        view = std::make_unique<RecordingView>();
        view->resize(900, 400);
    }

    void TearDown() override
    {
        // The view goes while the show and the callback still exist, since its destructor does
        // work of its own: it saves the column widths and clears g_pView.
        view.reset();
        g_RefreshProperties = nullptr;
        g_Options.ClearShow();
        g_Options.SetWhiteOnBlack(true);
        g_Options.m_bWhiteOnBlack = true;
        g_Options.m_bDynamicPlayColours = true;
    }

    // Looks the model up through the view on each call, so it follows a view that a test has
    // replaced. It must not be called between view.reset() and the next make_unique.
    PlaylistTableModel &model() { return *view->TableModel(); }
    QString cell(int row, int column)
    {
        return model().data(model().index(row, column)).toString();
    }
    // Column 1 speaks for the whole row in the colour checks.
    QColor textColour(int row)
    {
        return model().data(model().index(row, 1), Qt::ForegroundRole).value<QBrush>().color();
    }
    QColor backgroundColour(int row)
    {
        return model().data(model().index(row, 1), Qt::BackgroundRole).value<QBrush>().color();
    }
    // The file column's header doubles as the playlist caption: "Play List" at first, then the
    // playlist's name and total time.
    QString caption()
    {
        return model().headerData(PlaylistTableModel::FileColumn, Qt::Horizontal).toString();
    }
    QStringList fileColumn()
    {
        QStringList files;
        for (int r = 0; r < model().rowCount(); ++r)
            files << cell(r, PlaylistTableModel::FileColumn);
        return files;
    }
    // Returns the live record inside g_Options, not a copy, so writing through it changes the
    // show. The index is not checked; 0 to 2 are valid here.
    TCPlayList &set(int p) { return g_Options.m_Groups[0].m_PlayLists[p]; }

    int refreshes = 0;
    std::unique_ptr<RecordingView> view;
};

TEST_F(PlaylistViewTest, ConstructionSetsProgramPointerColumnsAndTimer)
{
    EXPECT_EQ(g_pView, view.get());
    EXPECT_TRUE(view->m_bTimerEnabled);
    const QStringList headers = {" ", "Song #", "Status", "Song Time", "Play List"};
    // The last entry is the nominal width of the file column. It is not compared, because that
    // column is sized from the space left over.
    const int widths[] = {64, 64, 96, 96, 1024};
    ASSERT_EQ(model().columnCount(), 5);
    // The initial widths, or wider where a header needs more room in the list's type; the
    // file name takes what the others leave.
    int fixed = 0;
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(model().headerData(c, Qt::Horizontal).toString(), headers[c]);
        EXPECT_GE(view->columnWidth(c), widths[c]) << c;
        // Up to a quarter more is allowed for wider header text: 80 for a 64 pixel column, 120 for
        // a 96 pixel one.
        EXPECT_LE(view->columnWidth(c), widths[c] * 5 / 4) << c;
        fixed += view->columnWidth(c);
    }
    EXPECT_EQ(model().headerData(4, Qt::Horizontal).toString(), headers[4]);
    // With the four columns at their minimum, 64 + 64 + 96 + 96 = 320, a viewport 890 wide would
    // leave 570.
    EXPECT_EQ(view->columnWidth(4), view->viewport()->width() - fixed);
    view.reset();
    EXPECT_EQ(g_pView, nullptr);
}

TEST_F(PlaylistViewTest, ShowPlaylistFillsRowsCaptionAndRefreshesProperties)
{
    view->ShowPlaylist(0, 0);

    ASSERT_EQ(model().rowCount(), 4);
    // Column 0 carries an icon and no text. Song numbers count from one while rows count from
    // zero, so row 3 shows "4".
    const QStringList row0 = {"", "1", "Found", "03:00", "a.mp3"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(cell(0, c), row0[c]) << c;
    // b.mp3 is "Found" and has two lyric lines, which adds the suffix; the doubled backslash is a
    // single one in the cell.
    EXPECT_EQ(cell(1, 2), "Found\\Lyrics");
    EXPECT_EQ(cell(2, 2), "Not found");
    EXPECT_EQ(cell(3, 1), "4");
    EXPECT_FALSE(model().data(model().index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(model().data(model().index(0, 1), Qt::DecorationRole).isNull());
    EXPECT_EQ(caption(), "Set 1 - Total Playlist Time: 45:10");
    EXPECT_EQ(refreshes, 1);
}

TEST_F(PlaylistViewTest, PlaylistWithoutSongsOrOutsideTheShowKeepsWhatIsShown)
{
    g_Options.SetCurrentSongIndex(1);
    view->ShowPlaylist(0, 0);
    const QStringList files = fileColumn();
    const QString shownCaption = caption();
    const QColor current = textColour(1);

    // In order: the playlist without songs, one past the last playlist, a negative playlist, one
    // past the last group, and a negative group.
    for (auto [g, p] : {std::pair{0, 2}, {0, 3}, {0, -1}, {1, 0}, {-1, 0}}) {
        view->ShowPlaylist(g, p);
        EXPECT_EQ(fileColumn(), files) << g << "," << p;
        EXPECT_EQ(caption(), shownCaption);
        EXPECT_EQ(textColour(1), current);
    }
    // The one refresh is from the first, successful call; the five refused calls must not add to
    // it.
    EXPECT_EQ(refreshes, 1);
}

struct MarksCase
{
    // Index of the current song, followed by the play state and text colour expected in each of
    // the four rows.
    int current;
    QList<int> states;
    QList<QColor> colours;
};

TEST_F(PlaylistViewTest, PlayMarksFollowTheCurrentSong)
{
    // State 2 is the current song, 3 the one before, 1 the one after and 0 any other. With song 1
    // current the rows read 3, 2, 1, 0. Song 0 has no predecessor and song 3 no successor, so
    // those cases have just two marks.
    const QList<MarksCase> cases = {
        {0, {2, 1, 0, 0}, {kGreen, kAmber, kWhite, kWhite}},
        {1, {3, 2, 1, 0}, {kRed, kGreen, kAmber, kWhite}},
        {3, {0, 0, 3, 2}, {kWhite, kWhite, kRed, kGreen}},
    };
    view->ShowPlaylist(0, 0);
    // The cases share one view, so each also checks that old marks are cleared: going from song 1
    // to song 3, row 0 drops from 3 to 0 and row 2 goes from 1 to 3.
    for (const MarksCase &c : cases) {
        g_Options.SetCurrentSongIndex(c.current);
        view->RefreshPlayMarks();
        EXPECT_EQ(view->m_nCurrentRow, c.current);
        for (int i = 0; i < 4; ++i) {
            // The state is written to the song record in g_Options, and the colour the model
            // returns has to agree with it.
            EXPECT_EQ(set(0).m_Songs[i].m_nPlayState, c.states[i]) << c.current << " row " << i;
            EXPECT_EQ(textColour(i), c.colours[i]) << c.current << " row " << i;
            EXPECT_EQ(backgroundColour(i), kBlack);
        }
    }
}

TEST_F(PlaylistViewTest, CurrentSongOutsideThePlaylistLeavesTheMarks)
{
    g_Options.SetCurrentSongIndex(1);
    view->ShowPlaylist(0, 0);
    // 4 is one past the last row and -1 lies below the first. Either way the earlier mark on row 1
    // must survive in the view, the record and the colour.
    for (int bad : {4, -1}) {
        g_Options.SetCurrentSongIndex(bad);
        view->RefreshPlayMarks();
        EXPECT_EQ(view->m_nCurrentRow, 1);
        EXPECT_EQ(set(0).m_Songs[1].m_nPlayState, 2);
        EXPECT_EQ(textColour(1), kGreen);
    }
}

TEST_F(PlaylistViewTest, ColourOptions)
{
    g_Options.SetCurrentSongIndex(1);
    // With dynamic colours off, even the current song and its neighbours get the plain text
    // colour.
    g_Options.m_bDynamicPlayColours = false;
    view->ShowPlaylist(0, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(textColour(i), kWhite) << i;
        EXPECT_EQ(backgroundColour(i), kBlack) << i;
    }

    g_Options.SetWhiteOnBlack(false);
    g_Options.m_bWhiteOnBlack = false;
    // The rows are already filled, so this call alone must carry the new scheme to the text, the
    // backgrounds and the palette.
    view->RefreshPlayMarks();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(textColour(i), kBlack) << i;
        EXPECT_EQ(backgroundColour(i), kWhite) << i;
    }
    // Below the last row the list is the same colour as the rows.
    EXPECT_EQ(view->palette().color(QPalette::Base), kWhite);

    // On white the marks take the light scheme's darker shades of the same meanings.
    g_Options.m_bDynamicPlayColours = true;
    view->RefreshPlayMarks();
    // Song 1 is current, so row 0 is the previous song, row 1 the current and row 2 the next. Row
    // 3 has no mark and keeps the plain black.
    EXPECT_EQ(textColour(0), QColor(190, 0, 0));
    EXPECT_EQ(textColour(1), QColor(0, 120, 0));
    EXPECT_EQ(textColour(2), QColor(170, 85, 0));
    EXPECT_EQ(textColour(3), kBlack);
}

TEST_F(PlaylistViewTest, WindowsColourValuesKeepRedInTheLowByte)
{
    EXPECT_EQ(PlaylistTableModel::ToQColor(0x0000FF), QColor(255, 0, 0));
    // The low byte FF is red 255, the middle byte BF is green 191 and the high byte 00 is blue 0,
    // which makes the amber of the next song.
    EXPECT_EQ(PlaylistTableModel::ToQColor(0x00BFFF), QColor(255, 191, 0));
    EXPECT_EQ(PlaylistTableModel::ToQColor(0x123456), QColor(0x56, 0x34, 0x12));
}

TEST_F(PlaylistViewTest, RefreshPlayMarksRecoloursWithoutRebuildingRows)
{
    view->ShowPlaylist(0, 0);
    // The spies are attached after ShowPlaylist, so the signals from filling the rows are not
    // counted.
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy layouts(&model(), &QAbstractItemModel::layoutChanged);
    QSignalSpy changes(&model(), &QAbstractItemModel::dataChanged);

    g_Options.SetCurrentSongIndex(2);
    view->RefreshPlayMarks();

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(layouts.count(), 0);
    // One signal covers the whole recolouring, however many rows change.
    ASSERT_EQ(changes.count(), 1);
    // The third argument of dataChanged lists the affected roles. An empty list would mean that
    // any role may have changed, so the two colour roles have to be named.
    const auto roles = changes.at(0).at(2).value<QList<int>>();
    EXPECT_TRUE(roles.contains(Qt::ForegroundRole));
    EXPECT_TRUE(roles.contains(Qt::BackgroundRole));
    EXPECT_FALSE(roles.contains(Qt::DisplayRole));
}

TEST_F(PlaylistViewTest, SongTimeCellIgnoresEmptyText)
{
    view->ShowPlaylist(0, 0);
    view->SetSongTimeCell(2, QString());
    EXPECT_EQ(cell(2, 3), "02:30");
    view->SetSongTimeCell(2, "04:05");
    EXPECT_EQ(cell(2, 3), "04:05");
    EXPECT_EQ(cell(2, 4), "c.wav");
    EXPECT_EQ(set(0).m_Songs[2].m_strSongTime, "02:30"); // the cell, not the record
    view->SetSongTimeCell(9, "01:00");                   // no such row: nothing
    EXPECT_EQ(model().rowCount(), 4);
}

TEST_F(PlaylistViewTest, SetRowTextsRewritesTheRowFromTheSong)
{
    view->ShowPlaylist(0, 0);
    // A copy, so the show's own record stays as it was and the new cell texts can only come from
    // the argument. The song number still follows the row.
    TCPlayListItem changed = set(0).m_Songs[0];
    changed.m_strStatus = "Found";
    changed.m_Lyrics.lines.append(TCLyric{QStringLiteral("x"), 0});
    changed.m_strFileName = "z.mp3";
    view->SetRowTexts(0, changed);
    EXPECT_EQ(cell(0, 1), "1");
    EXPECT_EQ(cell(0, 2), "Found\\Lyrics");
    EXPECT_EQ(cell(0, 4), "z.mp3");
}

TEST_F(PlaylistViewTest, SelectSongMovesTheMarkRemembersNamesAndPlaysWhenAsked)
{
    view->ShowPlaylist(0, 0);

    view->SelectSong(2, true);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 2);
    EXPECT_EQ(view->m_nCurrentRow, 2);
    EXPECT_EQ(textColour(2), kGreen);
    // The recorded 2 shows that the index was set before playback was called.
    EXPECT_EQ(view->playedSongs, QList<int>{2});
    EXPECT_EQ(g_Options.m_strLastGroupListName, "Rock");
    EXPECT_EQ(g_Options.m_strLastPlayListName, "Set 1");
    EXPECT_EQ(g_Options.m_strLastSongName, "c.wav");

    // Playing needs both the argument and m_bImmediatePlay. This call has the option without the
    // argument, the next one the argument without the option, and neither adds to playedSongs.
    view->SelectSong(1, false);
    g_Options.m_bImmediatePlay = false;
    view->SelectSong(3, true);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 3);
    EXPECT_EQ(view->playedSongs, QList<int>{2});

    g_Options.m_bImmediatePlay = true;
    // One below the first row and one past the last: the current song stays at 3 and nothing
    // plays, although both conditions for playing are met.
    for (int bad : {-1, 4}) {
        view->SelectSong(bad, true);
        EXPECT_EQ(g_Options.CurrentSongIndex(), 3);
    }
    EXPECT_EQ(view->playedSongs, QList<int>{2});
}

TEST_F(PlaylistViewTest, EnterPlaysTheCurrentSongNotTheSelectedRow)
{
    g_Options.SetCurrentSongIndex(1);
    view->ShowPlaylist(0, 0);
    // Selecting a row does not make its song current, so row 3 is selected while song 1 remains
    // the one to play.
    view->SelectRow(3);

    view->LoadCurrentSong();

    EXPECT_EQ(g_Options.CurrentSongIndex(), 1);
    EXPECT_EQ(view->playedSongs, QList<int>{1});
}

TEST_F(PlaylistViewTest, SelectRowAndSelectedRows)
{
    view->ShowPlaylist(0, 0);
    EXPECT_EQ(view->FirstSelectedRow(), -1);
    EXPECT_TRUE(view->SelectedRows().isEmpty());

    // Row 3 is selected before row 1, yet the result must come back in ascending order. The Select
    // flag adds to the selection without clearing it.
    view->selectionModel()->select(model().index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(model().index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(view->SelectedRows(), (QList<int>{1, 3}));
    EXPECT_EQ(view->FirstSelectedRow(), 1);

    // Only the first selected row gives way.
    view->SelectRow(0);
    EXPECT_EQ(view->SelectedRows(), (QList<int>{0, 3}));
}

TEST_F(PlaylistViewTest, SelectSongToMoveSelectsTheCurrentRow)
{
    g_Options.SetCurrentSongIndex(2);
    view->ShowPlaylist(0, 0);
    // Puts the selection away from the current row, so that the command has to move it from 0 to
    // 2.
    view->SelectRow(0);
    EXPECT_TRUE(view->OnCommand(Cmd::SelectSongToMove));
    EXPECT_EQ(view->SelectedRows(), QList<int>{2});
}

TEST_F(PlaylistViewTest, CommandsTheViewTakesAndLeaves)
{
    for (int id : {Cmd::SelectSongToMove, Cmd::FocusManager, Cmd::FocusPlaylist, Cmd::KeyF4,
                   Cmd::SelectAll, Cmd::Properties})
        EXPECT_TRUE(view->HandlesCommand(id)) << id;
    // The editing commands are not the view's yet: they go on to the document.
    for (int id : {Cmd::EditCopy, Cmd::Remove, Cmd::MoveSongUp, Cmd::MoveSongDown, Cmd::LoadSong})
        EXPECT_FALSE(view->HandlesCommand(id)) << id;

    view->ShowPlaylist(0, 0);
    view->SelectRow(1);
    EXPECT_TRUE(view->OnCommand(Cmd::SelectAll)); // taken, and nothing happens
    EXPECT_EQ(view->SelectedRows(), QList<int>{1});
}

TEST_F(PlaylistViewTest, PlaylistChosenInTheTreeKeepsItsCurrentSong)
{
    TCPlayListManagerTreeView tree;
    // Must run before the selections below, because it stores in the show the tree items that they
    // pass back.
    tree.BuildTree(g_Options.m_Groups);
    // Each playlist keeps its own current song: here Set 1 is at 2 and Set 2 at 1.
    // CurrentSongIndex answers for whichever playlist is current, so switching there and back
    // gives 1 and then 2.
    g_Options.SetCurrentSongIndex(2);
    set(1).m_nCurrentSong = 1;
    view->ShowPlaylist(0, 0);

    view->SelectPlayListByTreeItem(set(1).m_hTreeItem);
    EXPECT_EQ(g_Options.m_nCurrentPlayList, 1);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 1);
    EXPECT_EQ(fileColumn(), (QStringList{"e.mp3", "f.mp3"}));
    EXPECT_EQ(caption(), "Set 2 - Total Playlist Time: 08:15");
    EXPECT_EQ(textColour(1), kGreen);
    // Choosing a playlist marks its song but does not start it.
    EXPECT_TRUE(view->playedSongs.isEmpty());

    view->SelectPlayListByTreeItem(set(0).m_hTreeItem);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 2);
    EXPECT_EQ(textColour(2), kGreen);

    // A null item, or a song's item, chooses no playlist.
    view->SelectPlayListByTreeItem(nullptr);
    view->SelectPlayListByTreeItem(set(1).m_Songs[0].m_hTreeItem);
    EXPECT_EQ(g_Options.m_nCurrentPlayList, 0);
}

TEST_F(PlaylistViewTest, SongChosenInTheTreePlaysOnlyWithBothImmediateOptions)
{
    TCPlayListManagerTreeView tree;
    tree.BuildTree(g_Options.m_Groups);
    view->ShowPlaylist(0, 0);

    struct Case
    {
        bool manager, immediate, plays;
    };
    for (const Case c :
         {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        view->playedSongs.clear();
        // Goes back to Set 1, so that finding playlist 1 afterwards is the work of this pass.
        g_Options.m_nCurrentPlayList = 0;
        g_Options.m_bPlaylistManagerImmediatePlay = c.manager;
        g_Options.m_bImmediatePlay = c.immediate;

        view->SelectSongByTreeItem(set(1).m_Songs[1].m_hTreeItem);

        EXPECT_EQ(g_Options.m_nCurrentPlayList, 1);
        EXPECT_EQ(g_Options.CurrentSongIndex(), 1);
        EXPECT_EQ(fileColumn(), (QStringList{"e.mp3", "f.mp3"}));
        // In all three cases the playlist and song are chosen; the options decide just whether
        // playback follows.
        EXPECT_EQ(view->playedSongs.size(), c.plays ? 1 : 0) << c.manager << c.immediate;
    }

    view->SelectSongByTreeItem(set(0).m_hTreeItem); // a playlist's item is no song
    EXPECT_EQ(g_Options.m_nCurrentPlayList, 1);
}

TEST_F(PlaylistViewTest, EngineRunsOnEveryThirdTimerMessage)
{
    view->m_nTimerCount = 0;
    QList<int> ticksAfter;
    // The messages are delivered by hand and the loop itself processes no events. The count goes
    // 1, 2 and then back to 0 with a tick, so the ticks fall on messages 3, 6 and 9.
    for (int message = 1; message <= 9; ++message) {
        const int before = view->ticks;
        view->OnTimerMessage();
        if (view->ticks > before)
            ticksAfter << message;
    }
    EXPECT_EQ(ticksAfter, (QList<int>{3, 6, 9}));
    EXPECT_EQ(view->m_nTimerCount, 0);

    view->m_bTimerEnabled = false;
    view->OnTimerMessage();
    // While the timer is disabled a message is not even counted, so the three-message cycle
    // resumes where it stopped.
    EXPECT_EQ(view->m_nTimerCount, 0);
    view->m_bTimerEnabled = true;

    // The real 100 ms timer drives it too.
    const int before = view->ticks;
    // A tick needs three messages, about 300 ms, so three seconds leaves ample room on a slow
    // machine. qWait runs the event loop, without which the timer could not fire.
    QDeadlineTimer deadline(3000);
    while (view->ticks == before && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_GT(view->ticks, before);
}

TEST_F(PlaylistViewTest, DoubleClickChoosesTheSelectedRowAndPlays)
{
    view->show();
    view->ShowPlaylist(0, 0);
    QWidget *viewport = view->viewport();

    // Below the last row: the press clears the selection and nothing is chosen.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 5));
    EXPECT_EQ(g_Options.CurrentSongIndex(), 0);
    EXPECT_TRUE(view->playedSongs.isEmpty());

    // visualRect uses viewport coordinates, the same ones the mouse event takes.
    const QPoint row2 = view->visualRect(model().index(2, 4)).center();
    // The simulated double click begins with an ordinary press, which selects row 2 before the
    // double click acts on the selection.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, row2);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 2);
    EXPECT_EQ(view->playedSongs, QList<int>{2});
    EXPECT_EQ(textColour(2), kGreen);
}

TEST_F(PlaylistViewTest, RightButtonOpensTheMenuAndKeepsTheSelection)
{
    CommandRouter router;
    view->show();
    view->ShowPlaylist(0, 0);
    view->SelectRow(1);

    const QPoint row3 = view->visualRect(model().index(3, 4)).center();
    // The press has to return with the menu still open; a menu that ran its own blocking loop
    // would hold the test here.
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, row3);

    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), ContextMenu(MenuId::PlaylistContext).size());
    // The press landed on row 3, but the selection stays on row 1.
    EXPECT_EQ(view->SelectedRows(), QList<int>{1});
    // Closed here so that no popup stays active and takes the input of later tests.
    menu->close();
}

TEST_F(PlaylistViewTest, ColumnWidthsComeBackOnlyWithLoadLastWindowState)
{
    view->setColumnWidth(PlaylistTableModel::StatusColumn, 250);
    // The old view has to go before the new one is made. Assigning make_unique directly would
    // construct the new view first, and it would read the settings before 250 was written.
    view.reset(); // saves

    view = std::make_unique<RecordingView>();
    EXPECT_EQ(view->columnWidth(PlaylistTableModel::StatusColumn), 250);

    view.reset();
    // A width of 250 is still saved at this point, so getting 96 back shows that the option was
    // obeyed and not that there was nothing to load.
    g_Options.m_bLoadLastWindowState = false;
    view = std::make_unique<RecordingView>();
    EXPECT_EQ(view->columnWidth(PlaylistTableModel::StatusColumn), 96);
}

TEST_F(PlaylistViewTest, ListFontSizesListHeaderAndRows)
{
    view->ShowPlaylist(0, 0);
    view->SetListFont("Times New Roman", 28);
    EXPECT_EQ(view->font().pointSize(), 28);
    EXPECT_EQ(view->horizontalHeader()->font().pointSize(), 28);
    EXPECT_GE(view->rowHeight(0), QFontMetrics(view->font()).height());

    // Sizes are not range-tested; 0 or less gives the face's default size.
    view->SetListFont("Times New Roman", 0);
    EXPECT_GT(view->font().pointSize(), 0);
    // Rules out that a size of 0 simply keeps the previous 28.
    EXPECT_NE(view->font().pointSize(), 28);
    EXPECT_EQ(view->horizontalHeader()->font(), view->font());
}

// Logs every warning of the model tester while it watches.
QStringList *g_modelWarnings = nullptr;
// A Qt message handler is a plain function and cannot capture, so it reaches the test's list
// through the global pointer. Debug messages are dropped, and while the pointer is null nothing is
// collected.
void CollectModelWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && g_modelWarnings)
        g_modelWarnings->append(message);
}

TEST_F(PlaylistViewTest, ModelPassesTheItemModelTester)
{
    QStringList warnings;
    g_modelWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(CollectModelWarnings);
    {
        // The tester checks the model as its signals arrive and reports through qWarning. The
        // inner block ends its life before the previous handler is restored, so its reports all
        // land in the list.
        QAbstractItemModelTester tester(&model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        view->ShowPlaylist(0, 0);
        view->SetRowTexts(1, set(0).m_Songs[1]);
        view->SetSongTimeCell(3, "09:09");
        g_Options.SetCurrentSongIndex(3);
        view->RefreshPlayMarks();
        view->SetPlaylistHeader("x");
        // Takes the model from four rows to two, then to none and back to four, so that both
        // shrinking and growing are checked.
        view->ShowPlaylist(0, 1);
        view->ClearRows();
        view->ShowPlaylist(0, 0);
        // Row 7 and column 5 lie outside the four by five table, and the model must answer with a
        // null value.
        EXPECT_TRUE(model().data(model().index(7, 0)).isNull());
        EXPECT_TRUE(model().data(model().index(0, 5)).isNull());
    }
    qInstallMessageHandler(previous);
    // The list is a local of this test, so the global pointer must not outlive it.
    g_modelWarnings = nullptr;
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

} // namespace
