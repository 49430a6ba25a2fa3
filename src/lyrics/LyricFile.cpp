#include "lyrics/LyricFile.h"

#include "model/TextHelpers.h"

#include <QLatin1StringView>
#include <algorithm>
#include <limits>

namespace {

struct TagMarker
{
    QLatin1StringView marker;
    QString TCLyricSet::*field; // null: consumed, value not kept
};

// In the order they are tried. "id:" has no field: its value must not end up as the artist.
const TagMarker kTagMarkers[] = {
    {QLatin1StringView("id:"), nullptr},
    {QLatin1StringView("ti:"), &TCLyricSet::title},
    {QLatin1StringView("ar:"), &TCLyricSet::artist},
    {QLatin1StringView("al:"), &TCLyricSet::album},
    {QLatin1StringView("by:"), &TCLyricSet::lyricWriter},
    {QLatin1StringView("au:"), &TCLyricSet::songAuthor},
    {QLatin1StringView("re:"), &TCLyricSet::editor},
    {QLatin1StringView("ve:"), &TCLyricSet::version},
    {QLatin1StringView("length:"), &TCLyricSet::length},
    {QLatin1StringView("offset:"), &TCLyricSet::offset},
};

// A marker that opens the bracket text wins, so "[ar:Kid: live]" stays an artist even
// though "id:" occurs in it; otherwise the first marker found anywhere decides.
const TagMarker *FindTagMarker(const QString &bracket)
{
    for (const TagMarker &tag : kTagMarkers) {
        if (bracket.startsWith(tag.marker))
            return &tag;
    }
    for (const TagMarker &tag : kTagMarkers) {
        if (bracket.contains(tag.marker))
            return &tag;
    }
    return nullptr;
}

int ClampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// The digits after the point as milliseconds, by how many digits were written: one is
// tenths, two hundredths, three milliseconds; digits past the third are finer than a
// millisecond and dropped.
int FractionMs(const QString &text)
{
    static constexpr int kScale[] = {0, 100, 10, 1};
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    int sign = 1;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        sign = text[i] == u'-' ? -1 : 1;
        ++i;
    }
    int value = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && digits < 3; ++i, ++digits)
        value = value * 10 + (text[i].unicode() - u'0');
    return sign * value * kScale[digits];
}

int StampMs(const QString &bracket)
{
    const qint64 minutes = ScanInt(TextBeforeChar(bracket, u':'));
    const QString rest = TextAfterChar(bracket, u':');
    const qint64 seconds = ScanInt(TextBeforeChar(rest, u'.'));
    const int fraction = FractionMs(TextAfterChar(rest, u'.'));
    return ClampToInt((minutes * 60 + seconds) * 1000 + fraction);
}

int VoiceKind(const QString &text)
{
    if (text.contains(QLatin1StringView("F:")))
        return 2;
    if (text.contains(QLatin1StringView("M:")))
        return 1;
    if (text.contains(QLatin1StringView("D:")))
        return 3;
    return 0;
}

void ApplyOffset(TCLyricSet &set)
{
    const qint64 offset = ScanInt(set.offset);
    for (TCLyric &line : set.lines)
        line.start = ClampToInt(line.start - offset);
    for (qsizetype i = 0; i + 1 < set.lines.size(); ++i)
        set.lines[i].end = set.lines[i + 1].start;
}

} // namespace

void ParseLyricLines(TCLyricSet &set, const QStringList &lines)
{
    for (const QString &line : lines) {
        const qsizetype close = line.indexOf(u']');
        if (!line.contains(u'[') || close < 0)
            continue;
        // The first character is dropped whatever it is: it is expected to be "[".
        const QString bracket = line.mid(1, std::max<qsizetype>(0, close - 1));
        if (const TagMarker *tag = FindTagMarker(bracket)) {
            if (tag->field)
                set.*(tag->field) = bracket.mid(tag->marker.size());
            continue;
        }
        QString text = line.mid(close + 1);
        // Only the first stamp of a line counts; further stamps in front of the text go.
        const qsizetype lastClose = text.lastIndexOf(u']');
        if (lastClose >= 0)
            text = text.mid(lastClose + 1);
        TCLyric lyric;
        lyric.start = StampMs(bracket);
        lyric.kind = VoiceKind(text);
        lyric.text = text;
        set.lines.append(lyric);
    }
}

bool LoadLyrics(TCLyricSet &set, const QString &mediaPath)
{
    set.lines.clear();
    QStringList fileLines;
    const QString lrc = ChangeExtension(mediaPath, QStringLiteral("lrc"));
    const QString lrcx = ChangeExtension(mediaPath, QStringLiteral("lrcx"));
    bool read = false;
    if (FileExists(lrc))
        read = ReadAnsiLines(lrc, fileLines);
    else if (FileExists(lrcx))
        read = ReadUnicodeLines(lrcx, fileLines);
    if (!read)
        return false;
    ParseLyricLines(set, fileLines);
    ApplyOffset(set);
    return true;
}

int GetLyricWindow(const TCLyricSet &set, int timeMs, int count, QList<TCLyric> &out)
{
    out.clear();
    for (qsizetype k = 0; k < set.lines.size(); ++k) {
        const TCLyric &line = set.lines[k];
        if (line.start > timeMs || timeMs >= line.end)
            continue;
        const qsizetype last =
            std::min<qsizetype>(set.lines.size(), k + qsizetype(std::max(count, 1)));
        for (qsizetype i = k; i < last; ++i)
            out.append(set.lines[i]);
        return int(k);
    }
    return -1;
}
