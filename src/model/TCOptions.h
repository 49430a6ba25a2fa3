#pragma once

#include "model/TCGroupNamesLists.h"
#include "model/TCPlayGroups.h"
#include "model/TreeItemHandle.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// Windows RGB value: red in the low byte.
using Colour = std::uint32_t;
constexpr Colour Rgb(int r, int g, int b)
{
    return Colour(r & 0xFF) | (Colour(g & 0xFF) << 8) | (Colour(b & 0xFF) << 16);
}

// The program-wide options and the one show. Members are read and written directly;
// whoever changes one refreshes what depends on it.
class TCOptions
{
public:
    static constexpr int kMaxColumns = 32;

    Colour m_crBackground = Rgb(0, 0, 0);
    Colour m_crText = Rgb(255, 255, 255);
    Colour m_crCurrentSong = Rgb(0, 255, 0);
    Colour m_crPreviousSong = Rgb(255, 0, 0);
    Colour m_crNextSong = Rgb(255, 191, 0);
    int m_nColumns = 0;
    int m_nCurrentGroup = 0;
    int m_nCurrentPlayList = 0;
    int m_nCurrentSong = 0; // only while there is no current playlist
    int m_nResetOnNextStart = 0;
    QString m_strColumnHeaders[kMaxColumns];
    int m_nColumnWidths[kMaxColumns] = {};
    QString m_strHeaderBlank;    // " "
    QString m_strHeaderSongNo;   // "Song #"
    QString m_strHeaderPlayList; // "Play List"
    QString m_strHeaderSongTime; // "Song Time"
    QString m_strHeaderStatus;   // "Status"
    QString m_strDocFileName;
    QString m_strDocFolder;
    const QString m_strEmpty;
    QString m_strLastMediaFileName;
    QString m_strLastMediaFileExtSpec;
    QString m_strLastGroupListName;
    QString m_strLastPlayListName;
    QString m_strLastSongName;
    QString m_strSongClipboard;
    QString m_strValidMediaFileExtensions = QStringLiteral("mid mp3 wav wma");
    QString m_strPlayListFontTypeName;
    QString m_strLyricsFontTypeName;
    int m_nPlayListFontSize = 14;
    int m_nLyricsFontSize = 18;
    int m_nNumberLyricLines = 2;

    // Properties pane rows (app/TCPropertiesPane); null until the pane exists, and again
    // once it is gone. Owned by the pane's tree.
    TreeItemHandle m_pCatOptions = nullptr;
    TreeItemHandle m_pCatPlaylistManager = nullptr;
    TreeItemHandle m_pCatProgram = nullptr;
    TreeItemHandle m_pItemDocFolder = nullptr;
    TreeItemHandle m_pItemDocFileName = nullptr;
    TreeItemHandle m_pItemGroupName = nullptr;
    TreeItemHandle m_pItemPlayListName = nullptr;
    TreeItemHandle m_pItemSongFileName = nullptr;
    TreeItemHandle m_pItemSongFolder = nullptr;
    TreeItemHandle m_pItemLatency = nullptr;
    TreeItemHandle m_pItemProgramPath = nullptr;
    TreeItemHandle m_pItemDataPath = nullptr;
    TreeItemHandle m_pItemVolumeStep = nullptr;
    TreeItemHandle m_pItemFFFRStep = nullptr;
    TreeItemHandle m_pItemFontSize = nullptr;
    TreeItemHandle m_pCatLyrics = nullptr;
    TreeItemHandle m_pItemArtist = nullptr;
    TreeItemHandle m_pItemAlbum = nullptr;
    TreeItemHandle m_pItemTitle = nullptr;
    TreeItemHandle m_pItemSongCreator = nullptr;
    TreeItemHandle m_pItemLyricLength = nullptr;
    TreeItemHandle m_pItemLyricWriter = nullptr;
    TreeItemHandle m_pItemEditor = nullptr;
    TreeItemHandle m_pItemVersion = nullptr;
    TreeItemHandle m_pItemLyricDelay = nullptr;

    bool m_bLoadLastWindowState = true;
    bool m_bLoadLastFileOnProgramRun = true;
    bool m_bWhiteOnBlack = true;
    bool m_bDynamicPlayColours = true;
    bool m_bConfirmFileRemove = true;
    bool m_bImmediatePlay = true;
    bool m_bPlaylistManagerImmediatePlay = false;
    bool m_bOptionsFileFound = false;
    bool m_bFoldersSaveFormat = true;
    bool m_bAutoSongAdvance = true;
    bool m_bAutoRecycle = false;
    int m_nSongLatencySeconds = 15;
    bool m_bAutoPlayPlayList = false;
    bool m_bLiveViewMode = false;
    int m_nFFFRTimeStep = 2;
    int m_nVolumeStep = 5;
    int m_nDisableEditing = 0;
    // On stage: the fade of "Fade Out and Stop" (and of Stop when "FadeOnStop" is on), the
    // time within which a second play of the song just started is ignored (0: never), and
    // the current song's index when the program closed, which finds the place again with
    // "LastSongName" when a playlist holds the same file twice.
    int m_nFadeTimeSeconds = 3;
    bool m_bFadeOnStop = false;
    int m_nStartGuardMs = 300;
    int m_nLastSongIndex = -1;
    // The audio output songs play on (an output id; empty for the system default) and its
    // name when it was chosen, for the message when it is missing.
    QString m_strAudioOutput;
    QString m_strAudioOutputName;
    QList<TCPlayGroups> m_Groups;

    // The stage screen: what live view shows beside the playlist and how the list is laid out.
    bool m_bLiveViewFullScreen = true;
    bool m_bFitTypeToWindow = true; // in live view the list's type follows the window
    bool m_bLiveShowSongClock = true;
    bool m_bLiveShowTimeOfDay = true;
    bool m_bLiveShowSetTimeLeft = true;
    bool m_bLiveShowLyrics = true;
    bool m_bLiveShowNext = true;
    bool m_bShowSongNumberColumn = true;
    bool m_bShowStatusColumn = true;
    // Rows of a song that cannot be played (missing or undecodable file).
    Colour m_crFailedSong = Rgb(190, 130, 255);

    // Show operations.
    int FindGroupByName(const QString &name) const;
    void ClearShow();
    TCPlayList *CurrentPlayList();
    const TCPlayList *CurrentPlayList() const;
    int CurrentSongIndex() const;
    void SetCurrentSongIndex(int index);
    bool IsValidPlayListIndex(int p) const;
    bool IsValidSongIndex(int s) const;
    TreeItemHandle SongTreeItem(int s) const;
    TCPlayListItem *FindSongByTreeItem(TreeItemHandle h);
    TCPlayList *FindPlayListByTreeItem(TreeItemHandle h);
    TCPlayGroups *FindGroupByTreeItem(TreeItemHandle h);
    int FindGroupIndexByTreeItem(TreeItemHandle h) const;
    bool FindPlayListIndexByTreeItem(TreeItemHandle h, int &group, int &playList) const;
    bool FindSongIndexByTreeItem(TreeItemHandle h, int &group, int &playList, int &song) const;
    QString NameByTreeItem(TreeItemHandle h) const;
    QString SongPathByTreeItem(TreeItemHandle h) const;
    void BuildGroupNamesLists(QList<TCGroupNamesLists> &lists) const;
    // Every playlist's total with the current song latency.
    void ComputeTotalTimes();

    // Show file reading and writing (.gdk), on the show above. Reading touches only this
    // object, so a show may be read into a TCOptions of its own on another thread (its
    // latency and document names set first) and handed over.
    bool LoadShowFile(const QString &path);
    // Returns success; `lostNames` (when given) receives the names that hold a double
    // quote and so cannot read back as written.
    bool SaveShowFile(const QString &path, QStringList *lostNames = nullptr);
    // Writes the show to `path` as a save would, but leaves the show and its file name and
    // folder as they are (a recovery copy). False when nothing was written.
    bool WriteShowCopy(const QString &path) const;
    // The show's lines written to `path`, songs named from that file's folder.
    bool WriteShowFileLines(const QString &path, QStringList *lostNames) const;
    // Playlists named in list files that did not load: a save cannot keep them.
    QStringList UnsavablePlayListNames() const;
    // False when a save would write an empty file.
    bool SaveWritesAnyLine() const;

    // Sets the pair of view colours that goes with White On Black.
    void SetWhiteOnBlack(bool on);

private:
    bool ReadShowFile(const QString &path);
};

extern TCOptions g_Options;
