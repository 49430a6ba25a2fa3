// The three show file formats: playlist files (.gdkpl) and group list files (.gdkgl),
// which are only read, and the document file (.gdk), which is read in either of its
// layouts and always written in the single-file layout.

#include "lyrics/LyricFile.h"
#include "model/MessageSink.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "platform/Paths.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QHash>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The show a thread is reading into: the document folder and the latency its list files
// count from. Outside a read, or for a list file read on its own, the program's show.
thread_local const TCOptions *t_pReadingShow = nullptr;

const TCOptions &ReadingShow()
{
    return t_pReadingShow ? *t_pReadingShow : g_Options;
}

bool HasUtf16ByteOrderMark(const QByteArray &bytes)
{
    return bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE;
}

void ReportTooLarge(const QString &path)
{
    ReportLine(QStringLiteral("File too large to read (over 64 MB): ") + path);
}

// Show files are UTF-16 as the program writes them; a file with no NUL byte and no
// UTF-16 byte-order mark was written by hand or by another tool, in UTF-8 or the 8-bit
// code page, and reading it unit by unit as UTF-16 would only give garbled names. A file
// that opens but cannot be read through fails whatever its bytes so far.
bool ReadShowText(const QString &path, QString &text)
{
    QByteArray bytes;
    switch (ReadFileBytes(path, bytes)) {
    case FileRead::Done:
        break;
    case FileRead::TooLarge:
        ReportTooLarge(path);
        return false;
    default:
        return false;
    }
    if (!bytes.contains('\0') && !HasUtf16ByteOrderMark(bytes))
        text = DecodeAnsiText(bytes);
    else
        text = DecodeUnicodeText(bytes);
    return true;
}

bool ReadShowLines(const QString &path, QStringList &lines)
{
    QString text;
    if (!ReadShowText(path, text))
        return false;
    lines = SplitLines(text);
    return true;
}

bool IsBlank(QStringView line)
{
    return TrimmedLeft(line).isEmpty();
}

bool HasListExtension(QStringView line)
{
    const QString extension = ExtensionOf(TrimRight(line.toString())).toLower();
    return extension == LoadString(Ids::GroupListExtension).toLower() ||
           extension == LoadString(Ids::PlayListExtension).toLower();
}

// The four parts of a single-file line, as views into it.
struct ShowLine
{
    QStringView group;
    QStringView playList;
    QStringView songPath;
    QStringView songTime;
};

// TextBeforeChar and TextAfterChar on views, for the quote alone: a show holds thousands of
// lines, and only the four parts of each are kept.
const char16_t *FirstQuote(QStringView text)
{
    return std::find(text.utf16(), text.utf16() + text.size(), u'"');
}

// A song line of the single-file layout holds quotes; a group list line is a path.
bool IsSongLine(QStringView line)
{
    return FirstQuote(line) != line.utf16() + line.size();
}

// The text after the first quote, trimmed on the left; nothing when there is none.
QStringView AfterQuote(QStringView text)
{
    const char16_t *const end = text.utf16() + text.size();
    const char16_t *const quote = FirstQuote(text);
    return quote == end ? QStringView() : TrimmedLeft(QStringView(quote + 1, end));
}

// The text before the first quote (all of it when there is none); `rest` becomes what
// follows that quote, or nothing. Only a search for the next quote or the time reads `rest`
// next, so it needs no trimming.
QStringView TakeUpToQuote(QStringView &rest)
{
    const char16_t *const end = rest.utf16() + rest.size();
    const char16_t *const quote = FirstQuote(rest);
    const QStringView before(rest.utf16(), quote);
    rest = quote == end ? QStringView() : QStringView(quote + 1, end);
    return before;
}

// The song time: the first word, ended by any white space or a quote, so that whatever
// the reader keeps the writer writes back unchanged ("03:00\tx y" is "03:00").
QStringView SongTimeWord(QStringView text)
{
    text = TrimmedLeft(text);
    qsizetype end = 0;
    while (end < text.size() && !text[end].isSpace() && text[end] != u'"')
        ++end;
    return text.first(end);
}

// "group" "playlist" "folder+file" time — nothing is escaped, so each part is the text
// between one pair of quotes.
ShowLine ParseShowLine(QStringView line)
{
    ShowLine parts;
    QStringView rest = AfterQuote(line);
    parts.group = TakeUpToQuote(rest);
    rest = AfterQuote(rest);
    parts.playList = TakeUpToQuote(rest);
    rest = AfterQuote(rest);
    parts.songPath = TakeUpToQuote(rest);
    parts.songTime = SongTimeWord(rest);
    return parts;
}

// Equal texts, unit for unit, as == compares: inline, since the parts of nearly every line
// are compared with those of the line before, and most are short.
bool SameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::equal(a.utf16(), a.utf16() + a.size(), b.utf16());
}

// A copy of `last` when `text` equals it, else a copy of `text`, which becomes the new
// `last`: a string is made only for a text that differs from the one before.
QString SharedWithLast(QStringView text, QString &last)
{
    if (!SameText(text, last))
        last = text.toString();
    return last;
}

// The song's names and time; its file status and lyrics come from the SongChecker. Songs
// of a show mostly share their folder and kind, and many their time: one copy of each text
// serves them all.
void SongFromPath(TCPlayListItem &song, QStringView path, QStringView time, QString &lastFolder,
                  QString &lastExtension, QString &lastTime)
{
    const PathParts parts = SplitPath(path);
    song.m_strFileName = parts.fileName.toString();
    song.m_strFolder = SharedWithLast(parts.folder, lastFolder);
    song.m_strExtension = SharedWithLast(parts.extension, lastExtension);
    song.m_strSongTime = SharedWithLast(time, lastTime);
}

// Opening every song's file and its lyric file is most of what loading a large show costs,
// and each song's files concern that song alone, so the work is spread over the cores, and
// starts while the show is still being parsed: the parser hands the songs over in runs, which
// workers take as they get to them. The workers write only into their runs; the show's records
// (made once the show is parsed) get the results in Finish, in song order.
class SongChecker
{
public:
    // `expectedSongs` sizes the team: one worker for every 256 songs, at most one per core.
    // Song paths count from `baseFolder`.
    SongChecker(qsizetype expectedSongs, const QString &baseFolder) : m_baseFolder(baseFolder)
    {
        constexpr qsizetype kSongsPerWorker = 256;
        const qsizetype cores = qMax(1, QThread::idealThreadCount());
        const int workers = int(qBound(qsizetype(1), expectedSongs / kSongsPerWorker, cores));
        if (workers == 1)
            return; // checked in Finish, on the reading thread
        m_pool.setMaxThreadCount(workers);
        for (int w = 0; w < workers; ++w)
            m_pool.start([this] { Work(); });
        m_bThreaded = true;
    }
    ~SongChecker() { Close(); }

    // `path` is a view into the show's text, which outlives the checker: the workers resolve
    // it into a string of their own that they reuse, so a song costs no string for its path.
    void Add(int group, int playList, int song, QStringView path)
    {
        if (!m_pFilling) {
            m_pFilling = std::make_unique<Run>();
            m_pFilling->songs.reserve(kSongsPerRun);
        }
        Song &added = m_pFilling->songs.emplace_back();
        added.group = group;
        added.playList = playList;
        added.song = song;
        added.path = path;
        if (m_pFilling->songs.size() == kSongsPerRun)
            Publish();
    }

    void Finish(TCOptions &show)
    {
        Publish();
        Close();
        for (const std::unique_ptr<Run> &run : m_runs) {
            if (!run->checked)
                Check(*run);
            for (Song &s : run->songs) {
                TCPlayListItem &record =
                    show.m_Groups[s.group].m_PlayLists[s.playList].m_Songs[s.song];
                record.m_strStatus = std::move(s.status);
                record.m_Lyrics = std::move(s.lyrics);
            }
        }
        for (const std::unique_ptr<Run> &run : m_runs) {
            for (const Song &s : run->songs) {
                if (s.tooLarge)
                    ReportLine(QStringLiteral("Lyric file too large to read (over 64 MB): ") +
                               ResolvePath(s.path, m_baseFolder));
            }
        }
        m_runs.clear();
    }

private:
    static constexpr size_t kSongsPerRun = 64;

    struct Song
    {
        int group = 0;
        int playList = 0;
        int song = 0;
        QStringView path; // as the show names it
        // What the check found, put in the record by Finish.
        QString status;
        TCLyricSet lyrics;
        bool tooLarge = false;
    };
    struct Run
    {
        std::vector<Song> songs;
        bool checked = false;
    };

    void Check(Run &run) const
    {
        TCPlayListItem scratch;
        QString path;
        for (Song &s : run.songs) {
            ResolvePathInto(path, s.path, m_baseFolder);
            CheckSongFile(scratch, path);
            s.status = scratch.m_strStatus;
            LoadLyrics(s.lyrics, path, &s.tooLarge);
        }
        run.checked = true;
    }

    void Publish()
    {
        if (!m_pFilling)
            return;
        std::lock_guard lock(m_mutex);
        m_runs.push_back(std::move(m_pFilling));
        m_ready.notify_one();
    }

    // Ends the workers once they have checked every run handed over.
    void Close()
    {
        if (!m_bThreaded)
            return;
        {
            std::lock_guard lock(m_mutex);
            m_bClosed = true;
        }
        m_ready.notify_all();
        m_pool.waitForDone();
        m_bThreaded = false;
    }

    void Work()
    {
        for (;;) {
            Run *run = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return m_nextRun < m_runs.size() || m_bClosed; });
                if (m_nextRun == m_runs.size())
                    return;
                run = m_runs[m_nextRun++].get();
            }
            Check(*run);
        }
    }

    const QString m_baseFolder;
    std::unique_ptr<Run> m_pFilling;
    std::mutex m_mutex; // guards m_runs, m_nextRun and m_bClosed
    std::condition_variable m_ready;
    std::vector<std::unique_ptr<Run>> m_runs;
    size_t m_nextRun = 0;
    bool m_bClosed = false;
    bool m_bThreaded = false;
    QThreadPool m_pool;
};

// As FindGroupByName and FindPlayListByName compare; the exact match is the usual one and
// far cheaper than folding case.
bool SameName(const QString &a, QStringView b)
{
    return SameText(a, b) || a.compare(b, Qt::CaseInsensitive) == 0;
}

// Names are looked up through an index of their case-folded form; the first of several
// names that differ only in case is the one kept, as a linear search would find it.
QString NameKey(QStringView name)
{
    return name.toString().toCaseFolded();
}

class ShowReader
{
public:
    // `expectedSongs`: the number of lines, which the songs never outnumber.
    ShowReader(TCOptions &show, qsizetype expectedSongs)
        : m_show(show), m_checker(expectedSongs, show.m_strDocFolder)
    {
        m_songLines.reserve(size_t(expectedSongs));
    }

    // `line` is a view into the show's text, which outlives the reader: the song keeps views
    // of it until AddSongs.
    void ReadSongLine(QStringView line);
    void ReadGroupListLine(const QString &line);
    void AddSongs();

private:
    int GroupFor(QStringView name);
    int PlayListFor(int g, QStringView name);

    // A song line, kept until its playlist's songs are all counted.
    struct SongLine
    {
        int group;
        int playList;
        QStringView path;
        QStringView time;
    };

    TCOptions &m_show;
    std::vector<SongLine> m_songLines;
    std::vector<std::vector<int>> m_songCounts; // per group and playlist
    QString m_lastFolder;
    QString m_lastExtension;
    QString m_lastSongTime;
    QHash<QString, int> m_groups;                // song-line groups only
    QHash<int, QHash<QString, int>> m_playLists; // per group
    // The lines of one playlist mostly follow each other, so the previous line's group and
    // playlist are tried before the index.
    int m_g = -1;
    int m_p = -1;
    SongChecker m_checker;
};

int ShowReader::GroupFor(QStringView name)
{
    if (m_g >= 0 && SameName(m_show.m_Groups.at(m_g).m_strName, name))
        return m_g;
    m_p = -1;
    const QString key = NameKey(name);
    if (const auto found = m_groups.constFind(key); found != m_groups.cend())
        return *found;
    m_show.m_Groups.append(TCPlayGroups());
    const int g = int(m_show.m_Groups.size()) - 1;
    m_show.m_Groups[g].m_strName = name.toString();
    m_groups.insert(key, g);
    m_songCounts.resize(m_show.m_Groups.size());
    return g;
}

int ShowReader::PlayListFor(int g, QStringView name)
{
    QList<TCPlayList> &playLists = m_show.m_Groups[g].m_PlayLists;
    if (m_p >= 0 && SameName(playLists.at(m_p).m_strName, name))
        return m_p;
    QHash<QString, int> &index = m_playLists[g];
    const QString key = NameKey(name);
    if (const auto found = index.constFind(key); found != index.cend())
        return *found;
    playLists.append(TCPlayList());
    const int p = int(playLists.size()) - 1;
    playLists[p].m_strName = name.toString();
    index.insert(key, p);
    m_songCounts[size_t(g)].push_back(0);
    return p;
}

void ShowReader::ReadSongLine(QStringView line)
{
    const ShowLine parts = ParseShowLine(line);
    m_g = GroupFor(parts.group);
    m_p = PlayListFor(m_g, parts.playList);
    int &count = m_songCounts[size_t(m_g)][size_t(m_p)];
    m_checker.Add(m_g, m_p, count++, parts.songPath);
    m_songLines.push_back({m_g, m_p, parts.songPath, parts.songTime});
}

// Each playlist's list is made at its size at once: a list grown one song at a time moves
// its songs at every step, and keeps room for as many again.
void ShowReader::AddSongs()
{
    for (size_t g = 0; g < m_songCounts.size(); ++g) {
        for (size_t p = 0; p < m_songCounts[g].size(); ++p)
            m_show.m_Groups[qsizetype(g)].m_PlayLists[qsizetype(p)].m_Songs.reserve(
                m_songCounts[g][p]);
    }
    for (const SongLine &line : m_songLines) {
        QList<TCPlayListItem> &songs =
            m_show.m_Groups[line.group].m_PlayLists[line.playList].m_Songs;
        SongFromPath(songs.emplace_back(), line.path, line.time, m_lastFolder, m_lastExtension,
                     m_lastSongTime);
    }
    // The lists hold their songs exactly; this drops the reservation, so that later edits
    // grow and shrink them as any other list.
    for (TCPlayGroups &group : m_show.m_Groups) {
        for (TCPlayList &playList : group.m_PlayLists)
            playList.m_Songs.squeeze();
    }
    m_checker.Finish(m_show);
}

// One group per line, never merged by name with another.
void ShowReader::ReadGroupListLine(const QString &line)
{
    const QString path = ResolvePath(line, m_show.m_strDocFolder);
    TCPlayGroups group;
    group.m_strName = FileNameOf(path);
    group.m_strFolder = FolderOf(path);
    group.m_strExtension = ExtensionOf(path);
    if (group.LoadGroupListFile(path)) {
        group.m_strFolder = FolderOf(line);
    } else {
        ReportMessage(Ids::GroupListUnreadable, group.m_strName);
        group.m_strListLine = line;
    }
    m_show.m_Groups.append(group);
    m_songCounts.resize(m_show.m_Groups.size());
    m_g = -1;
    m_p = -1;
}

// The layout is what the first line that holds anything is: a path of a list file means
// the group-list layout, where every line names a group list file; otherwise the
// single-file layout. Either way a line with quotes is a song, and a single-file show
// may name list files it could not read (a save writes them back as they were).
void ReadShowLayouts(TCOptions &show, const QList<QStringView> &lines)
{
    show.m_Groups.clear();
    const auto first =
        std::find_if(lines.cbegin(), lines.cend(), [](QStringView line) { return !IsBlank(line); });
    const bool groupListLayout =
        first != lines.cend() && !IsSongLine(*first) && HasListExtension(*first);
    ShowReader reader(show, lines.size()); // a single-file show has a song on each line
    for (const QStringView line : lines) {
        if (IsBlank(line))
            continue;
        if (IsSongLine(line))
            reader.ReadSongLine(line);
        else if (groupListLayout || HasListExtension(line))
            reader.ReadGroupListLine(line.toString());
    }
    reader.AddSongs();
}

QString ShowLineText(const TCPlayGroups &group, const TCPlayList &playList,
                     const TCPlayListItem &song)
{
    const QLatin1String quoteSpaceQuote("\" \"");
    return QLatin1Char('"') + group.m_strName + quoteSpaceQuote + playList.m_strName +
           quoteSpaceQuote + song.m_strFolder + song.m_strFileName + QLatin1String("\" ") +
           SongTimeWord(song.m_strSongTime).toString();
}

void NoteLostName(QStringList *lostNames, const QString &name)
{
    if (lostNames && name.contains(u'"') && !lostNames->contains(name))
        lostNames->append(name);
}

} // namespace

// A song named by a playlist file counts from that file's folder. The song keeps the
// path it resolves to, shown relative to the show's folder where it lies below it, so that
// the show, saved in one file, still finds it.
void ResolvePlayListSong(TCPlayListItem &song, const QString &resolved)
{
    const QString &docFolder = ReadingShow().m_strDocFolder;
    QString path = resolved;
    if (!docFolder.isEmpty() && path.startsWith(docFolder))
        path = path.mid(docFolder.size());
    song.m_strFolder = FolderOf(path);
}

QString TCPlayList::ParsePlayListLine(int songIndex, const QString &line)
{
    TCPlayListItem &song = m_Songs[songIndex];
    const int star = line.indexOf(u'*');
    QString path = line;
    if (star >= 1) {
        path = TrimRight(line.left(star));
        song.m_strSongTime = SongTimeWord(line.mid(star + 1)).toString();
    }
    // Kept as a show file would read it back: its time is one word, its path has no
    // leading blanks.
    path = TrimLeft(path);
    song.m_strFileName = FileNameOf(path);
    song.m_strFolder = FolderOf(path);
    song.m_strExtension = ExtensionOf(path);
    return path;
}

bool TCPlayList::LoadPlayListFile(const QString &path)
{
    QStringList lines;
    if (!ReadShowLines(path, lines))
        return false;
    if (lines.isEmpty())
        return true;
    m_Songs.clear();
    m_Songs.resize(lines.size());
    const QString ownFolder = FolderOf(path);
    for (int i = 0; i < lines.size(); ++i) {
        const QString songPath = ParsePlayListLine(i, lines[i]);
        if (songPath.isEmpty()) {
            CheckSongFile(m_Songs[i], songPath); // a blank line names no file
            continue;
        }
        const QString resolved = ResolvePath(songPath, ownFolder);
        if (resolved != songPath)
            ResolvePlayListSong(m_Songs[i], resolved);
        CheckSongFile(m_Songs[i], resolved);
    }
    m_strName = StripExtension(FileNameOf(path));
    m_strFolder = FolderOf(path);
    m_strExtension = ExtensionOf(path);
    ComputeTotalTime(ReadingShow().m_nSongLatencySeconds);
    return true;
}

bool TCPlayGroups::LoadGroupListFile(const QString &path)
{
    const QString extension = ExtensionOf(m_strName).toLower();
    if (extension != LoadString(Ids::GroupListExtension).toLower() &&
        extension != LoadString(Ids::PlayListExtension).toLower()) {
        ReportMessage(Ids::BadGroupListType, m_strName);
        ReportMessage(Ids::GroupListNotText);
        return false;
    }
    QStringList lines;
    if (!ReadShowLines(path, lines))
        return false;
    if (lines.isEmpty())
        return true;
    const QString ownFolder = FolderOf(path);
    m_PlayLists.clear();
    m_PlayLists.resize(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const bool bareName = FolderOf(lines[i]).isEmpty();
        const QString playListPath = ResolvePath(lines[i], ownFolder);
        TCPlayList &playList = m_PlayLists[i];
        playList.m_strName = FileNameOf(playListPath);
        playList.m_strFolder = FolderOf(playListPath);
        playList.m_strExtension = ExtensionOf(playListPath);
        if (!playList.LoadPlayListFile(playListPath)) {
            ReportMessage(Ids::PlayListUnreadable, playList.m_strName);
            playList.m_bLoadFailed = true;
        }
        if (bareName)
            playList.m_strFolder.clear();
    }
    m_strName = StripExtension(FileNameOf(path));
    m_strFolder = FolderOf(path);
    m_strExtension = ExtensionOf(path);
    return true;
}

bool TCOptions::LoadShowFile(const QString &path)
{
    const TCOptions *const outer = std::exchange(t_pReadingShow, this);
    const bool read = ReadShowFile(path);
    t_pReadingShow = outer;
    return read;
}

bool TCOptions::ReadShowFile(const QString &path)
{
    // Only the parts of each line are kept, so the lines stay views into the text.
    QString text;
    if (!ReadShowText(path, text))
        return false;
    const QList<QStringView> lines = SplitLineViews(text);
    if (lines.isEmpty())
        return true;
    m_strDocFileName = FileNameOf(path);
    m_strDocFolder = FolderOf(path);
    ReadShowLayouts(*this, lines);
    // Lines that gave nothing at all (not a show file): say so rather than show nothing.
    if (m_Groups.isEmpty() &&
        std::any_of(lines.cbegin(), lines.cend(), [](QStringView line) { return !IsBlank(line); }))
        ReportMessage(Ids::UnableToProcessFile, path);
    return true;
}

// Songs named relative to the old show folder keep naming the same file from the new one.
void RebaseRelativeSongs(QList<TCPlayGroups> &groups, const QString &oldFolder,
                         const QString &newFolder)
{
    for (TCPlayGroups &group : groups) {
        for (TCPlayList &playList : group.m_PlayLists) {
            for (TCPlayListItem &song : playList.m_Songs) {
                if (IsAbsolutePath(song.FullPath()))
                    continue;
                QString path = ResolvePath(song.FullPath(), oldFolder);
                if (path.startsWith(newFolder))
                    path = path.mid(newFolder.size());
                song.m_strFolder = FolderOf(path);
            }
        }
    }
}

QStringList TCOptions::UnsavablePlayListNames() const
{
    QStringList names;
    for (const TCPlayGroups &group : m_Groups) {
        for (const TCPlayList &playList : group.m_PlayLists) {
            if (playList.m_bLoadFailed && playList.m_Songs.isEmpty())
                names.append(group.m_strName + QLatin1Char('/') + playList.m_strName);
        }
    }
    return names;
}

bool TCOptions::SaveWritesAnyLine() const
{
    for (const TCPlayGroups &group : m_Groups) {
        if (!group.m_strListLine.isEmpty())
            return true;
        for (const TCPlayList &playList : group.m_PlayLists) {
            if (!playList.m_Songs.isEmpty())
                return true;
        }
    }
    return false;
}

namespace {

QStringList ShowFileLines(const QList<TCPlayGroups> &groups, QStringList *lostNames)
{
    QStringList lines;
    for (const TCPlayGroups &group : groups) {
        if (!group.m_strListLine.isEmpty())
            lines.append(group.m_strListLine); // not read, so written back as it was
        for (const TCPlayList &playList : group.m_PlayLists) {
            for (const TCPlayListItem &song : playList.m_Songs) {
                lines.append(ShowLineText(group, playList, song));
                NoteLostName(lostNames, group.m_strName);
                NoteLostName(lostNames, playList.m_strName);
                NoteLostName(lostNames, song.m_strFolder + song.m_strFileName);
            }
        }
    }
    return lines;
}

} // namespace

bool TCOptions::WriteShowFileLines(const QString &path, QStringList *lostNames) const
{
    const QString newFolder = FolderOf(path);
    if (m_strDocFolder.isEmpty() || m_strDocFolder == newFolder)
        return WriteUnicodeLines(path, ShowFileLines(m_Groups, lostNames));
    // Songs named relative to the show's folder must name the same files from the new one.
    // The show itself is left alone: writing is no change to it.
    QList<TCPlayGroups> moved = m_Groups;
    RebaseRelativeSongs(moved, m_strDocFolder, newFolder);
    return WriteUnicodeLines(path, ShowFileLines(moved, lostNames));
}

bool TCOptions::WriteShowCopy(const QString &path) const
{
    return !m_Groups.isEmpty() && WriteShowFileLines(path, nullptr);
}

bool TCOptions::SaveShowFile(const QString &path, QStringList *lostNames)
{
    const QString oldFolder = m_strDocFolder;
    const bool written = !m_Groups.isEmpty() && WriteShowFileLines(path, lostNames);
    m_strDocFileName = FileNameOf(path);
    m_strDocFolder = FolderOf(path);
    // Only once the file is there does the show live in its new folder. The rebase runs in
    // place, with no copy of the show alive, so the records stay where they are in memory.
    if (written && !oldFolder.isEmpty() && oldFolder != m_strDocFolder)
        RebaseRelativeSongs(m_Groups, oldFolder, m_strDocFolder);
    return written;
}
