#include "lyrics/LyricFile.h"

#include "model/TextHelpers.h"

#include <QLatin1StringView>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

struct TagMarker
{
    QLatin1StringView marker;
    std::optional<TCLyricTag> tag; // none: consumed, value not kept
};

// In the order they are tried. "id:" has no tag: its value must not end up as the artist.
const TagMarker kTagMarkers[] = {
    {QLatin1StringView("id:"), std::nullopt},
    {QLatin1StringView("ti:"), TCLyricTag::Title},
    {QLatin1StringView("ar:"), TCLyricTag::Artist},
    {QLatin1StringView("al:"), TCLyricTag::Album},
    {QLatin1StringView("by:"), TCLyricTag::LyricWriter},
    {QLatin1StringView("au:"), TCLyricTag::SongAuthor},
    {QLatin1StringView("re:"), TCLyricTag::Editor},
    {QLatin1StringView("ve:"), TCLyricTag::Version},
    {QLatin1StringView("length:"), TCLyricTag::Length},
    {QLatin1StringView("offset:"), TCLyricTag::Offset},
};

// Every marker ends in a lower-case letter and a colon; a time stamp holds none, so most
// lines are told from tags without searching for each marker.
bool MayHoldTag(QStringView bracket)
{
    for (qsizetype i = 1; i < bracket.size(); ++i) {
        if (bracket[i] == u':' && bracket[i - 1] >= u'a' && bracket[i - 1] <= u'z')
            return true;
    }
    return false;
}

// A marker that opens the bracket text wins, so "[ar:Kid: live]" stays an artist even
// though "id:" occurs in it; otherwise the first marker found anywhere decides.
const TagMarker *FindTagMarker(QStringView bracket)
{
    if (!MayHoldTag(bracket))
        return nullptr;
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

// For the few units of a stamp: QStringView::indexOf(QChar) costs more to set up than
// such a short search takes.
qsizetype IndexOf(QStringView text, QChar c)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == c)
            return i;
    }
    return -1;
}

int ClampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// The digits after the point as milliseconds, by how many digits were written: one is
// tenths, two hundredths, three milliseconds; digits past the third are finer than a
// millisecond and dropped.
int FractionMs(QStringView text)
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

// "%d" skips leading blanks itself, so the pieces need not be trimmed as TextBeforeChar and
// TextAfterChar would: minutes before the first ":", seconds up to the first "." after
// it, the fraction after that ".".
int StampMs(QStringView bracket)
{
    const qsizetype colon = IndexOf(bracket, u':');
    const qint64 minutes = ScanInt(colon < 0 ? bracket : bracket.first(colon));
    const QStringView rest = colon < 0 ? QStringView() : bracket.sliced(colon + 1);
    const qsizetype dot = IndexOf(rest, u'.');
    const qint64 seconds = ScanInt(dot < 0 ? rest : rest.first(dot));
    const int fraction = dot < 0 ? 0 : FractionMs(rest.sliced(dot + 1));
    return ClampToInt((minutes * 60 + seconds) * 1000 + fraction);
}

struct LyricText
{
    QStringView text;
    int kind = 0;
};

// What follows the first stamp: the text after its last "]" (further stamps in front of
// the text go) and that text's voice, "F:" before "M:" before "D:". Most texts hold
// neither "]" nor ":", which Qt's vectorised search rules out in one sweep each.
LyricText TextAndVoice(QStringView rest)
{
    for (qsizetype close = rest.indexOf(u']'); close >= 0; close = rest.indexOf(u']'))
        rest = rest.sliced(close + 1);
    bool male = false;
    bool duet = false;
    for (qsizetype colon = rest.indexOf(u':', 1); colon >= 1;
         colon = rest.indexOf(u':', colon + 1)) {
        const QChar voice = rest[colon - 1];
        if (voice == u'F')
            return {rest, 2};
        male = male || voice == u'M';
        duet = duet || voice == u'D';
    }
    return {rest, male ? 1 : duet ? 3 : 0};
}

void ApplyOffset(QList<TCLyric> &lines, const QString &offsetTag)
{
    const qint64 offset = ScanInt(offsetTag);
    for (TCLyric &line : lines)
        line.start = ClampToInt(line.start - offset);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        lines[i].end = lines[i + 1].start;
}

// Time lines go to `lines`, their texts pointing into `line` until the set's compact copy is
// made; tag lines set their text in `set`.
void ParseLyricLine(TCLyricSet &set, QList<TCLyric> &lines, QStringView line)
{
    const qsizetype close = IndexOf(line, u']');
    if (close < 0 || IndexOf(line, u'[') < 0)
        return;
    // The first character is dropped whatever it is: it is expected to be "[".
    const QStringView bracket = line.sliced(1, std::max<qsizetype>(0, close - 1));
    if (const TagMarker *tag = FindTagMarker(bracket)) {
        if (tag->tag)
            set.SetTag(*tag->tag, bracket.sliced(tag->marker.size()));
        return;
    }
    const LyricText text = TextAndVoice(line.sliced(close + 1));
    TCLyric lyric;
    lyric.start = StampMs(bracket);
    lyric.kind = text.kind;
    lyric.text = QString::fromRawData(text.text.data(), text.text.size());
    lines.append(std::move(lyric));
}

// The ".lrc" is opened once: when it opens, its read decides; only when it does not open
// is the ".lrcx" tried.
bool ReadLyricText(const QString &mediaPath, QString &text, bool *tooLarge)
{
    QByteArray bytes;
    switch (ReadFileBytes(ChangeExtension(mediaPath, QStringLiteral("lrc")), bytes)) {
    case FileRead::Done:
        text = DecodeAnsiText(bytes);
        return true;
    case FileRead::TooLarge:
        if (tooLarge)
            *tooLarge = true;
        return false;
    case FileRead::Failed:
        return false;
    case FileRead::NotOpened:
        break;
    }
    switch (ReadFileBytes(ChangeExtension(mediaPath, QStringLiteral("lrcx")), bytes)) {
    case FileRead::Done:
        text = DecodeUnicodeText(bytes);
        return true;
    case FileRead::TooLarge:
        if (tooLarge)
            *tooLarge = true;
        return false;
    default:
        return false;
    }
}

} // namespace

void ParseLyricLines(TCLyricSet &set, const QStringList &lines)
{
    QList<TCLyric> parsed = set.lines.toList();
    parsed.reserve(parsed.size() + lines.size());
    for (const QString &line : lines)
        ParseLyricLine(set, parsed, line);
    set.lines = TCLyricLines(parsed);
}

bool LoadLyrics(TCLyricSet &set, const QString &mediaPath, bool *tooLarge)
{
    set.lines.clear();
    if (tooLarge)
        *tooLarge = false;
    QString text;
    if (!ReadLyricText(mediaPath, text, tooLarge))
        return false;
    const QList<QStringView> lines = SplitLineViews(text);
    QList<TCLyric> parsed;
    parsed.reserve(lines.size());
    for (QStringView line : lines)
        ParseLyricLine(set, parsed, line);
    ApplyOffset(parsed, set.offset());
    set.lines = TCLyricLines(parsed);
    return true;
}

int GetLyricWindow(const TCLyricSet &set, int timeMs, int count, QList<TCLyric> &out)
{
    out.clear();
    for (qsizetype k = 0; k < set.lines.size(); ++k) {
        if (set.lines.LineStart(k) > timeMs || timeMs >= set.lines.LineEnd(k))
            continue;
        const qsizetype last =
            std::min<qsizetype>(set.lines.size(), k + qsizetype(std::max(count, 1)));
        for (qsizetype i = k; i < last; ++i)
            out.append(set.lines.at(i));
        return int(k);
    }
    return -1;
}
