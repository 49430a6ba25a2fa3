// The three show file formats: playlist files (.gdkpl) and group list files (.gdkgl),
// which are only read, and the document file (.gdk), which is read in either of its
// layouts and always written in the single-file layout.

#include "lyrics/LyricFile.h"
#include "model/MessageSink.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>

namespace {

bool HasUtf16ByteOrderMark(const QByteArray &bytes)
{
    return bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE;
}

// Show files are UTF-16 as the program writes them; a file with no NUL byte and no
// UTF-16 byte-order mark that is valid UTF-8 was written by hand or by another tool,
// and reading it unit by unit as UTF-16 would only give garbled names. A file that
// opens but cannot be read through fails whatever its bytes so far.
bool ReadShowLines(const QString &path, QStringList &lines)
{
    QByteArray bytes;
    if (ReadFileBytes(path, bytes) != FileRead::Done)
        return false;
    if (!bytes.contains('\0') && !HasUtf16ByteOrderMark(bytes)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes); // drops a UTF-8 byte-order mark
        if (!utf8.hasError()) {
            lines = SplitLines(text);
            return true;
        }
    }
    lines = SplitLines(DecodeUnicodeText(bytes));
    return true;
}

bool HasCurrentFolderPrefix(const QString &folder)
{
    return folder.contains(QLatin1String(".\\")) || folder.contains(QLatin1String("./"));
}

// A group list line of the document: bare names and ".\" paths are relative to the
// document's folder; anything else stands as written.
QString GroupListPath(const QString &line, const QString &docFolder)
{
    const QString folder = FolderOf(line);
    if (folder.isEmpty())
        return docFolder + line;
    if (HasCurrentFolderPrefix(folder))
        return docFolder + line.mid(2);
    return line;
}

// The four parts of a single-file line, as views into it.
struct ShowLine
{
    QStringView group;
    QStringView playList;
    QStringView songPath;
    QStringView songTime;
};

// TrimLeft, TextBeforeChar, TextAfterChar and FirstWord on views: a show holds thousands
// of lines, and only the four parts of each are kept.
QStringView TrimmedLeft(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return text.sliced(i);
}

QStringView BeforeChar(QStringView text, QChar c)
{
    text = TrimmedLeft(text);
    const qsizetype at = text.indexOf(c);
    return at < 0 ? text : text.first(at);
}

QStringView AfterChar(QStringView text, QChar c)
{
    text = TrimmedLeft(text);
    const qsizetype at = text.indexOf(c);
    return at < 0 ? QStringView() : TrimmedLeft(text.sliced(at + 1));
}

QStringView FirstWordOf(QStringView text)
{
    text = TrimmedLeft(text);
    qsizetype end = text.indexOf(u' ');
    if (end < 0)
        end = text.indexOf(u'\t');
    return end < 0 ? text : text.first(end);
}

// "group" "playlist" "folder+file" time — nothing is escaped, so each part is the text
// between one pair of quotes.
ShowLine ParseShowLine(QStringView line)
{
    ShowLine parts;
    QStringView rest = AfterChar(line, u'"');
    parts.group = BeforeChar(rest, u'"');
    rest = AfterChar(AfterChar(rest, u'"'), u'"');
    parts.playList = BeforeChar(rest, u'"');
    rest = AfterChar(AfterChar(rest, u'"'), u'"');
    parts.songPath = BeforeChar(rest, u'"');
    rest = AfterChar(rest, u'"');
    parts.songTime = FirstWordOf(rest);
    return parts;
}

// The song's names and time; its file status and lyrics come from CheckSongsAndLyrics.
TCPlayListItem SongFromPath(const QString &path, const QString &time)
{
    TCPlayListItem song;
    song.m_strFileName = FileNameOf(path);
    song.m_strFolder = FolderOf(path);
    song.m_strExtension = ExtensionOf(path);
    song.m_strSongTime = time;
    return song;
}

struct SongToCheck
{
    int group;
    int playList;
    int song;
    QString path;
};

// Opening every song's file and its lyric file is most of what loading a large show costs,
// and each song's files concern that song alone, so the work is spread over the cores. The
// workers touch only their own song records; the show's arrays do not change meanwhile.
void CheckSongsAndLyrics(TCOptions &show, const QList<SongToCheck> &songs)
{
    QList<TCPlayListItem *> records;
    records.reserve(songs.size());
    for (const SongToCheck &s : songs)
        records.append(&show.m_Groups[s.group].m_PlayLists[s.playList].m_Songs[s.song]);
    const auto check = [&](qsizetype first, qsizetype last) {
        for (qsizetype i = first; i < last; ++i) {
            CheckSongFile(*records[i], songs[i].path);
            LoadLyrics(records[i]->m_Lyrics, songs[i].path);
        }
    };
    constexpr qsizetype kSongsPerWorker = 256;
    const qsizetype cores = qMax(1, QThread::idealThreadCount());
    const int workers = int(qBound(qsizetype(1), songs.size() / kSongsPerWorker, cores));
    if (workers == 1) {
        check(0, songs.size());
        return;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(workers);
    const qsizetype chunk = (songs.size() + workers - 1) / workers;
    for (qsizetype first = 0; first < songs.size(); first += chunk) {
        const qsizetype last = qMin(songs.size(), first + chunk);
        pool.start([&check, first, last] { check(first, last); });
    }
    pool.waitForDone();
}

// As FindGroupByName and FindPlayListByName compare; the exact match is the usual one and
// far cheaper than folding case.
bool SameName(const QString &a, QStringView b)
{
    return a == b || a.compare(b, Qt::CaseInsensitive) == 0;
}

bool ReadSingleFileLayout(TCOptions &show, const QStringList &lines)
{
    show.m_Groups.clear();
    // The lines of one playlist mostly follow each other. Names are unique (ignoring case)
    // within their level, so the previous line's group and playlist are tried first.
    int g = -1;
    int p = -1;
    QList<SongToCheck> toCheck;
    toCheck.reserve(lines.size());
    for (const QString &line : lines) {
        // A line without any quote holds no song; taking it would add a nameless group.
        if (!line.contains(u'"'))
            continue;
        const ShowLine parts = ParseShowLine(line);
        if (g < 0 || !SameName(show.m_Groups.at(g).m_strName, parts.group)) {
            g = show.FindGroupByName(parts.group.toString());
            p = -1;
        }
        if (g < 0) {
            show.m_Groups.append(TCPlayGroups());
            g = int(show.m_Groups.size()) - 1;
            show.m_Groups[g].m_strName = parts.group.toString();
        }
        TCPlayGroups &group = show.m_Groups[g];
        if (p < 0 || !SameName(group.m_PlayLists.at(p).m_strName, parts.playList))
            p = group.FindPlayListByName(parts.playList.toString());
        if (p < 0) {
            group.m_PlayLists.append(TCPlayList());
            p = int(group.m_PlayLists.size()) - 1;
            group.m_PlayLists[p].m_strName = parts.playList.toString();
        }
        QList<TCPlayListItem> &playListSongs = group.m_PlayLists[p].m_Songs;
        const QString path = parts.songPath.toString();
        playListSongs.append(SongFromPath(path, parts.songTime.toString()));
        toCheck.append({g, p, int(playListSongs.size()) - 1, path});
    }
    CheckSongsAndLyrics(show, toCheck);
    return true;
}

void ReadGroupListLayout(TCOptions &show, const QStringList &lines)
{
    show.m_Groups.resize(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QString path = GroupListPath(lines[i], show.m_strDocFolder);
        TCPlayGroups &group = show.m_Groups[i];
        group.m_strName = FileNameOf(path);
        group.m_strFolder = FolderOf(path);
        group.m_strExtension = ExtensionOf(path);
        if (group.LoadGroupListFile(path))
            group.m_strFolder = FolderOf(lines[i]);
        else
            ReportMessage(Ids::GroupListUnreadable, group.m_strName);
    }
}

QString ShowLineText(const TCPlayGroups &group, const TCPlayList &playList,
                     const TCPlayListItem &song)
{
    const QLatin1String quoteSpaceQuote("\" \"");
    return QLatin1Char('"') + group.m_strName + quoteSpaceQuote + playList.m_strName +
           quoteSpaceQuote + song.m_strFolder + song.m_strFileName + QLatin1String("\" ") +
           song.m_strSongTime;
}

void NoteLostName(QStringList *lostNames, const QString &name)
{
    if (lostNames && name.contains(u'"') && !lostNames->contains(name))
        lostNames->append(name);
}

} // namespace

QString TCPlayList::ParsePlayListLine(int songIndex, const QString &line)
{
    TCPlayListItem &song = m_Songs[songIndex];
    const int star = line.indexOf(u'*');
    QString path = line;
    if (star >= 1) {
        path = TrimRight(line.left(star));
        song.m_strSongTime = TrimLeft(line.mid(star + 1));
    }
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
    for (int i = 0; i < lines.size(); ++i) {
        const QString songPath = ParsePlayListLine(i, lines[i]);
        CheckSongFile(m_Songs[i], songPath);
    }
    m_strName = StripExtension(FileNameOf(path));
    m_strFolder = FolderOf(path);
    m_strExtension = ExtensionOf(path);
    ComputeTotalTime(g_Options.m_nSongLatencySeconds);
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
        const QString playListPath = bareName ? ownFolder + lines[i] : lines[i];
        TCPlayList &playList = m_PlayLists[i];
        playList.m_strName = FileNameOf(playListPath);
        playList.m_strFolder = FolderOf(playListPath);
        playList.m_strExtension = ExtensionOf(playListPath);
        if (!playList.LoadPlayListFile(playListPath))
            ReportMessage(Ids::PlayListUnreadable, playList.m_strName);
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
    QStringList lines;
    if (!ReadShowLines(path, lines))
        return false;
    if (lines.isEmpty())
        return true;
    m_strDocFileName = FileNameOf(path);
    m_strDocFolder = FolderOf(path);
    if (lines.first().toLower().contains(QLatin1String("gdkgl"))) {
        ReadGroupListLayout(*this, lines);
        return true;
    }
    return ReadSingleFileLayout(*this, lines);
}

bool TCOptions::SaveShowFile(const QString &path, QStringList *lostNames)
{
    m_strDocFileName = FileNameOf(path);
    m_strDocFolder = FolderOf(path);
    if (m_Groups.isEmpty())
        return false;
    QStringList lines;
    for (const TCPlayGroups &group : std::as_const(m_Groups)) {
        for (const TCPlayList &playList : group.m_PlayLists) {
            for (const TCPlayListItem &song : playList.m_Songs) {
                lines.append(ShowLineText(group, playList, song));
                NoteLostName(lostNames, group.m_strName);
                NoteLostName(lostNames, playList.m_strName);
                NoteLostName(lostNames, song.m_strFolder + song.m_strFileName);
            }
        }
    }
    return WriteUnicodeLines(path, lines);
}
