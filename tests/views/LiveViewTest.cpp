/*
 * Lays out a shown TCGigdeckView over a 120-song playlist and measures its columns, rows and type
 * size against the sums in LiveLayout. Options, playlists and the current song live in the global
 * g_Options: a test writes them there directly, calls Settle() so that the layouter applies them,
 * and only then reads the geometry. As g_Options outlives a test, SetUp and TearDown write known
 * values into it. The time left and the choice of the next song are checked as plain calls,
 * without reading the view.
 */
#include "app/OptionsStore.h"
#include "model/TCOptions.h"
#include "views/LiveLayout.h"
#include "views/PlaylistLayouter.h"
#include "views/PlaylistTableModel.h"
#include "views/TCGigdeckView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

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

// A long playlist with the widest texts each fixed column can hold: three-digit numbers,
// "Not found" and "Found\Lyrics", times past an hour, and long file names.
TCPlayList LongPlayList(int songs)
{
    TCPlayList playList;
    playList.m_strName = QStringLiteral("Main Stage");
    playList.m_strTotalTime = QStringLiteral("05:12:40");
    for (int i = 0; i < songs; ++i) {
        const QString name =
            QStringLiteral("%1 A Very Long Song Title (Extended Live Version with Brass).wav")
                .arg(i + 1);
        // The periods 7, 5 and 3 share no factor, so long and short texts mix: row 0 has the long
        // time, Not found and lyrics, row 3 is Found with lyrics, row 7 is Found with the long
        // time and no lyrics.
        const QString time = i % 7 == 0 ? QStringLiteral("01:02:03") : QStringLiteral("04:32");
        const QString status = i % 5 == 0 ? QStringLiteral("Not found") : QStringLiteral("Found");
        playList.m_Songs.append(Song(name, time, status, i % 3 == 0 ? 2 : 0));
    }
    return playList;
}

class LiveViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitDisplayDefaults();
        // Must come before the view is made: setPath has no effect on QSettings objects that
        // already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        g_Options.ClearShow();
        g_Options.m_strPlayListFontTypeName = QStringLiteral("Times New Roman");
        g_Options.m_bLoadLastWindowState = false;
        g_Options.m_bLiveViewMode = false;
        // Fitting does not act while live view is off, so SetListFont decides the size until a
        // test turns m_bLiveViewMode on.
        g_Options.m_bFitTypeToWindow = true;
        g_Options.m_bShowSongNumberColumn = g_Options.m_bShowStatusColumn = true;
        TCPlayGroups group;
        group.m_strName = QStringLiteral("Festival");
        group.m_PlayLists.append(LongPlayList(120));
        g_Options.m_Groups.append(group);
        view = std::make_unique<TCGigdeckView>();
        view->resize(1200, 900);
        view->show();
        view->ShowPlaylist(0, 0);
        Settle();
    }
    void TearDown() override
    {
        // The view goes first, while the playlists it shows still exist.
        view.reset();
        g_Options.ClearShow();
        g_Options.m_bLiveViewMode = false;
        g_Options.m_bLoadLastWindowState = true;
        g_Options.m_bAutoRecycle = false;
        g_Options.m_bAutoSongAdvance = true;
        g_Options.m_bShowSongNumberColumn = g_Options.m_bShowStatusColumn = true;
        g_Options.m_bFitTypeToWindow = true;
    }
    void Settle()
    {
        QApplication::processEvents();
        // Options are plain fields, so writing one lays nothing out. The first round of events
        // delivers a pending resize, and Apply() then works with the new size and options.
        view->Layouter()->Apply();
        QApplication::processEvents(); // the header stretches its last section late
    }
    TCPlayList &PlayList() { return g_Options.m_Groups[0].m_PlayLists[0]; }

    // Every cell of the column, and its header, fits in the room the row painter and the
    // header leave for text (6 pixels each side of a cell).
    void ExpectColumnUnclipped(int column, int points)
    {
        const int width = view->columnWidth(column);
        const QFontMetrics cells(view->ListFont());
        const QFontMetrics header(LiveLayout::HeaderFont(view->ListFont()));
        const PlaylistTableModel &model = *view->TableModel();
        EXPECT_LE(header.horizontalAdvance(model.headerData(column, Qt::Horizontal).toString()) +
                      12,
                  width)
            << "header of column " << column << " at " << points << " pt";
        // Stops at the first cell that is too wide, as 120 rows could otherwise each add a
        // failure. A text 90 pixels wide needs a column of 102.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString text = model.CellText(row, column);
            if (cells.horizontalAdvance(text) + 12 > width) {
                ADD_FAILURE() << "column " << column << " row " << row << " at " << points
                              << " pt: \"" << text.toStdString() << "\" needs "
                              << cells.horizontalAdvance(text) + 12 << ", has " << width;
                return;
            }
        }
    }

    QTemporaryDir settingsDir;
    std::unique_ptr<TCGigdeckView> view;
};

TEST_F(LiveViewTest, AtEveryTypeSizeOnlyTheFileNameMayBeClipped)
{
    for (bool hideTwo : {false, true}) {
        g_Options.m_bShowSongNumberColumn = g_Options.m_bShowStatusColumn = !hideTwo;
        for (int points = 14; points <= 72; ++points) {
            view->SetListFont(g_Options.m_strPlayListFontTypeName, points);
            Settle();
            // Fatal, since the widths below are judged by the size asked for.
            ASSERT_EQ(view->ListFont().pointSize(), points);
            EXPECT_EQ(view->isColumnHidden(PlaylistTableModel::SongNumberColumn), hideTwo);
            EXPECT_EQ(view->isColumnHidden(PlaylistTableModel::StatusColumn), hideTwo);
            for (int c = PlaylistTableModel::SongNumberColumn; c < PlaylistTableModel::FileColumn;
                 ++c) {
                if (!view->isColumnHidden(c))
                    ExpectColumnUnclipped(c, points);
            }
            // The note column holds its image, the header band and the file name the rest.
            EXPECT_GE(view->columnWidth(PlaylistTableModel::NoteColumn),
                      LiveLayout::IconSize(view->ListFont()) + 12);
            // The file name takes the rest; where a fixed size leaves none, it keeps a sliver.
            int fixed = 0;
            // Hidden columns count as 0, so the sum is the room really taken left of the file
            // name.
            for (int c = 0; c < PlaylistTableModel::FileColumn; ++c)
                fixed += view->isColumnHidden(c) ? 0 : view->columnWidth(c);
            const int minimum = view->horizontalHeader()->minimumSectionSize();
            // With a viewport of 1180 and 700 taken, the file name gets 480; with 1300 taken the
            // rest would be -120 and the header's minimum applies.
            EXPECT_EQ(view->columnWidth(PlaylistTableModel::FileColumn),
                      std::max(minimum, view->viewport()->width() - fixed))
                << points << " pt";
            EXPECT_GE(view->horizontalHeader()->height(),
                      QFontMetrics(LiveLayout::HeaderFont(view->ListFont())).height());
        }
    }
}

TEST_F(LiveViewTest, ColumnsShrinkBackWhenTheTypeGetsSmallerButKeepAWiderUserWidth)
{
    view->SetListFont(g_Options.m_strPlayListFontTypeName, 60);
    Settle();
    const int wide = view->columnWidth(PlaylistTableModel::StatusColumn);
    view->SetListFont(g_Options.m_strPlayListFontTypeName, 14);
    Settle();
    // 14 is less than a quarter of 60, so half the width leaves ample room for padding that does
    // not scale with the type.
    EXPECT_LT(view->columnWidth(PlaylistTableModel::StatusColumn), wide / 2);

    view->setColumnWidth(PlaylistTableModel::SongTimeColumn, 333); // dragged by the user
    // A size change after the drag makes the layouter work on the columns again, which is when a
    // user's width could be lost.
    view->SetListFont(g_Options.m_strPlayListFontTypeName, 16);
    Settle();
    EXPECT_EQ(view->columnWidth(PlaylistTableModel::SongTimeColumn), 333);
}

// Rows current-2 .. current+3 (those that exist) lie wholly inside the list.
void ExpectRequiredRowsVisible(const TCGigdeckView &view, int current, const char *where)
{
    const int rows = view.TableModel()->rowCount();
    // Clamped to the list: with 120 rows, current 0 asks for rows 0 to 3 and current 119 for rows
    // 117 to 119.
    const int first = std::max(0, current - LiveLayout::kRowsBefore);
    const int last = std::min(rows - 1, current + LiveLayout::kRowsAfter);
    for (int row = first; row <= last; ++row) {
        const QRect r = view.visualRect(view.TableModel()->index(row, 1));
        EXPECT_GE(r.top(), 0) << where << " row " << row;
        EXPECT_LE(r.bottom(), view.viewport()->height()) << where << " row " << row;
    }
}

TEST_F(LiveViewTest, FitToWindowTakesTheLargestTypeThatKeepsTheRequiredRowsInView)
{
    g_Options.m_bLiveViewMode = true;
    const struct
    {
        QSize size;
        const char *name;
    } windows[] = {{{1230, 1080}, "1920x1080 list"},
                   {{820, 720}, "1280x720 list"},
                   {{600, 400}, "small"},
                   {{1800, 500}, "wide and low"},
                   {{500, 1000}, "narrow and tall"}};
    for (const auto &window : windows) {
        view->resize(window.size);
        // Both ends and their neighbours, where fewer rows than usual surround the current one,
        // and one song from the middle.
        for (int current : {0, 1, 57, 118, 119}) {
            g_Options.SetCurrentSongIndex(current);
            view->RefreshPlayMarks();
            Settle();
            const int points = view->ListFont().pointSize();
            EXPECT_EQ(points, view->Layouter()->FittedPointSize()) << window.name;
            ExpectRequiredRowsVisible(*view, current, window.name);
            // One point more would no longer fit (height or the fixed columns' share).
            if (points < LiveLayout::kMaxFitPoints && points > LiveLayout::kMinFitPoints) {
                // Works the fit out again for one point more, to show that the chosen size is the
                // largest and not just one that fits. At the upper limit no larger size is
                // allowed, and at the lower one the rows may not fit at all, so both are left out.
                const QFont larger =
                    LiveLayout::ListFont(g_Options.m_strPlayListFontTypeName, points + 1);
                // The whole inside of the frame, not the viewport: the header lies outside the
                // viewport and is counted in the sum below.
                const int height = view->height() - 2 * view->frameWidth();
                const int width = view->width() - 2 * view->frameWidth();
                int fixed = 0;
                for (int w : LiveLayout::FixedColumnWidths(larger, view->Layouter()->Columns()))
                    fixed += w;
                // Either limit is enough to stop the growth: the height in a low window, the fixed
                // columns' share of the width in a narrow one.
                EXPECT_TRUE(LiveLayout::HeaderHeight(larger) +
                                    LiveLayout::kRequiredRows * LiveLayout::RowHeight(larger) >
                                height ||
                            fixed > width * LiveLayout::kMaxFixedShare)
                    << window.name << " at " << points;
            }
        }
    }
    // A 1080-line screen reads from across the stage: far above the 14-point default.
    view->resize(1230, 1080);
    Settle();
    EXPECT_GE(view->ListFont().pointSize(), 28);

    // Outside live view the option's size comes back.
    g_Options.m_bLiveViewMode = false;
    Settle();
    EXPECT_EQ(view->ListFont().pointSize(), g_Options.m_nPlayListFontSize);
}

TEST_F(LiveViewTest, WithFitOffLiveViewKeepsTheFixedSizeAndStillShowsTheCurrentSong)
{
    g_Options.m_bLiveViewMode = true;
    g_Options.m_bFitTypeToWindow = false;
    view->SetListFont(g_Options.m_strPlayListFontTypeName, 40);
    view->resize(900, 700);
    // Far below the first screen, so the list has to scroll to it. The 700-pixel window must hold
    // all the required rows at 40 points, or the check below fails for that reason alone.
    g_Options.SetCurrentSongIndex(80);
    view->RefreshPlayMarks();
    Settle();
    EXPECT_EQ(view->ListFont().pointSize(), 40);
    ExpectRequiredRowsVisible(*view, 80, "fixed 40 pt");
}

TEST(SetTimeLeft, IsTheRemainingSongTimesPlusTheGapsBetweenThem)
{
    TCPlayList playList;
    for (const char *time : {"03:00", "04:00", "02:30", "05:00"})
        playList.m_Songs.append(Song(QStringLiteral("s.wav"), QString::fromLatin1(time), "Found"));
    // The numbers are seconds. A duration of 0 leaves the playlist's own song time to count. In
    // the second case 240 - 60 leaves 180, then come 150 and 300 and two gaps of 15, 660 in all;
    // the third takes 250 instead of 240 and gets 670. Elapsed 400 of 300 gives 0, not a negative
    // time. Index 4 is one past the last song.
    const struct
    {
        int current, elapsed, duration, latency, expected;
        const char *what;
    } cases[] = {
        {0, 0, 0, 15, 180 + 240 + 150 + 300 + 3 * 15, "from the first song, stopped"},
        {1, 60, 0, 15, 180 + 150 + 300 + 2 * 15, "a minute into the second"},
        {1, 60, 250, 15, 190 + 150 + 300 + 2 * 15, "the player's length wins"},
        {3, 0, 0, 15, 300, "the last song has no gap after it"},
        {3, 400, 0, 15, 0, "past the end of the last"},
        {2, 30, 0, 0, 120 + 300, "no latency"},
        {4, 0, 0, 15, 0, "no current song"},
        {-1, 0, 0, 15, 0, "invalid current song"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            LiveLayout::SetTimeLeftSeconds(playList, c.current, c.elapsed, c.duration, c.latency),
            c.expected)
            << c.what;
    }
    // From the first song, stopped, it is the playlist's total.
    playList.ComputeTotalTime(15);
    // 870 seconds of songs and three gaps of 15 make 915, which is 15:15.
    EXPECT_EQ(playList.m_strTotalTime, QStringLiteral("15:15"));
    EXPECT_EQ(LiveLayout::SetTimeLeftSeconds(playList, 0, 0, 0, 15), 15 * 60 + 15);
}

class NextSongTest : public LiveViewTest
{
protected:
    void SetUp() override
    {
        // Runs first, as it clears the show and creates the group that the second playlist is
        // appended to.
        LiveViewTest::SetUp();
        TCPlayList encores;
        encores.m_strName = QStringLiteral("Encores");
        encores.m_Songs = {Song("e1.wav", "03:00", "Found"), Song("e2.wav", "03:00", "Found")};
        // Not 0, so that an answer naming the playlist's first song can be told from one naming
        // its current song.
        encores.m_nCurrentSong = 1;
        g_Options.m_Groups[0].m_PlayLists.append(encores);
        g_Options.m_bAutoSongAdvance = true;
        g_Options.m_bAutoRecycle = false;
    }
};

TEST_F(NextSongTest, NamesWhatEnterOrTheEndOfTheSongStartsNext)
{
    using LiveLayout::NextSongToStart;
    g_Options.SetCurrentSongIndex(4);
    EXPECT_EQ(NextSongToStart(false).song, 4); // Enter starts the current song
    EXPECT_EQ(NextSongToStart(true).song, 5);
    g_Options.m_bAutoSongAdvance = false;
    EXPECT_EQ(NextSongToStart(true).song, 4); // it stays current and plays again

    g_Options.m_bAutoSongAdvance = true;
    g_Options.SetCurrentSongIndex(119);
    EXPECT_FALSE(NextSongToStart(true).IsValid()); // the set ends there
    g_Options.m_bAutoRecycle = true;
    const LiveLayout::SongPlace next = NextSongToStart(true);
    EXPECT_EQ(next.playList, 1);
    EXPECT_EQ(next.song, 1); // the encores' own current song

    // From the last playlist round to the first, at its current song.
    g_Options.m_nCurrentPlayList = 1;
    // The encores' current song, 1, is the last of their two and no third playlist follows, so its
    // end wraps round. 7 differs from both ends of the long playlist.
    g_Options.m_Groups[0].m_PlayLists[0].m_nCurrentSong = 7;
    const LiveLayout::SongPlace round = NextSongToStart(true);
    EXPECT_EQ(round.playList, 0);
    EXPECT_EQ(round.song, 7);
}

} // namespace
