#include "lyrics/LyricFile.h"

#include "model/TextHelpers.h"

#include <QLatin1StringView>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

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

// The units of one line, Latin-1 bytes or UTF-16: the grammar reads both alike, so a plain
// ASCII file is parsed straight from the bytes read.
template <typename Char> class Units
{
public:
    Units() = default;
    Units(const Char *data, qsizetype size) : m_pData(data), m_nSize(size) {}

    const Char *data() const { return m_pData; }
    qsizetype size() const { return m_nSize; }
    char16_t operator[](qsizetype i) const
    {
        return char16_t(std::make_unsigned_t<Char>(m_pData[i]));
    }
    Units first(qsizetype n) const { return {m_pData, n}; }
    Units sliced(qsizetype from) const { return {m_pData + from, m_nSize - from}; }
    Units sliced(qsizetype from, qsizetype n) const { return {m_pData + from, n}; }

    // `c` is ASCII.
    qsizetype indexOf(char16_t c, qsizetype from = 0) const
    {
        // A vectorised search pays off past a few words; stamps and line starts are shorter.
        if (m_nSize - from <= 16)
            return IndexOfByLoop(c, from);
        if constexpr (sizeof(Char) == 1) {
            const void *at = std::memchr(m_pData + from, int(c), size_t(m_nSize - from));
            return at ? static_cast<const Char *>(at) - m_pData : -1;
        } else {
            return QStringView(m_pData, m_nSize).indexOf(QChar(c), from);
        }
    }
    bool startsWith(QLatin1StringView s) const { return m_nSize >= s.size() && Equals(0, s); }
    bool contains(QLatin1StringView s) const
    {
        for (qsizetype at = 0; at + s.size() <= m_nSize; ++at) {
            if (Equals(at, s))
                return true;
        }
        return false;
    }

    // As Qt's own views, for what takes them.
    auto View() const
    {
        if constexpr (sizeof(Char) == 1)
            return QLatin1StringView(m_pData, m_nSize);
        else
            return QStringView(m_pData, m_nSize);
    }

private:
    qsizetype IndexOfByLoop(char16_t c, qsizetype from) const
    {
        for (qsizetype i = from; i < m_nSize; ++i) {
            if ((*this)[i] == c)
                return i;
        }
        return -1;
    }
    bool Equals(qsizetype at, QLatin1StringView s) const
    {
        for (qsizetype i = 0; i < s.size(); ++i) {
            if ((*this)[at + i] != char16_t(uchar(s[i].toLatin1())))
                return false;
        }
        return true;
    }

    const Char *m_pData = nullptr;
    qsizetype m_nSize = 0;
};

// Every marker ends in a lower-case letter and a colon; a time stamp holds none, so most
// lines are told from tags without searching for each marker.
template <typename Char> bool MayHoldTag(Units<Char> bracket)
{
    for (qsizetype i = 1; i < bracket.size(); ++i) {
        if (bracket[i] == u':' && bracket[i - 1] >= u'a' && bracket[i - 1] <= u'z')
            return true;
    }
    return false;
}

// A marker that opens the bracket text wins, so "[ar:Kid: live]" stays an artist even
// though "id:" occurs in it; otherwise the first marker found anywhere decides.
template <typename Char> const TagMarker *FindTagMarker(Units<Char> bracket)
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

int ClampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// The digits after the point as milliseconds, by how many digits were written: one is
// tenths, two hundredths, three milliseconds; digits past the third are finer than a
// millisecond and dropped.
template <typename Char> int FractionMs(Units<Char> text)
{
    static constexpr int kScale[] = {0, 100, 10, 1};
    qsizetype i = 0;
    while (i < text.size() && QChar(text[i]).isSpace())
        ++i;
    int sign = 1;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        sign = text[i] == u'-' ? -1 : 1;
        ++i;
    }
    int value = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && digits < 3; ++i, ++digits)
        value = value * 10 + (text[i] - u'0');
    return sign * value * kScale[digits];
}

// ScanInt, with a shortcut for what stamps mostly hold: a few digits and nothing before them.
template <typename Char> qint64 StampField(Units<Char> text)
{
    qsizetype i = 0;
    int value = 0;
    for (; i < text.size() && i < 9 && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i] - u'0');
    if (i > 0 && (i == text.size() || !(text[i] >= u'0' && text[i] <= u'9')))
        return value;
    return ScanInt(text.View());
}

// "%d" skips leading blanks itself, so the pieces need not be trimmed as TextBeforeChar and
// TextAfterChar would: minutes before the first ":", seconds up to the first "." after
// it, the fraction after that ".".
template <typename Char> int StampMs(Units<Char> bracket)
{
    const qsizetype colon = bracket.indexOf(u':');
    const qint64 minutes = StampField(colon < 0 ? bracket : bracket.first(colon));
    const Units<Char> rest = colon < 0 ? Units<Char>() : bracket.sliced(colon + 1);
    const qsizetype dot = rest.indexOf(u'.');
    const qint64 seconds = StampField(dot < 0 ? rest : rest.first(dot));
    const int fraction = dot < 0 ? 0 : FractionMs(rest.sliced(dot + 1));
    return ClampToInt((minutes * 60 + seconds) * 1000 + fraction);
}

template <typename Char> struct LyricText
{
    Units<Char> text;
    int kind = 0;
};

// What follows the first stamp: the text after its last "]" (further stamps in front of
// the text go) and that text's voice, "F:" before "M:" before "D:".
template <typename Char> LyricText<Char> TextAndVoice(Units<Char> rest)
{
    for (qsizetype close = rest.indexOf(u']'); close >= 0; close = rest.indexOf(u']'))
        rest = rest.sliced(close + 1);
    bool male = false;
    bool duet = false;
    for (qsizetype colon = rest.indexOf(u':', 1); colon >= 1;
         colon = rest.indexOf(u':', colon + 1)) {
        const char16_t voice = rest[colon - 1];
        if (voice == u'F')
            return {rest, 2};
        male = male || voice == u'M';
        duet = duet || voice == u'D';
    }
    return {rest, male ? 1 : duet ? 3 : 0};
}

// What one line of a lyric file says: a time line's start, voice and text, or a tag's
// marker and text, or nothing.
template <typename Char> struct ParsedLine
{
    enum { Nothing, Tag, Time } what = Nothing;
    const TagMarker *marker = nullptr;
    Units<Char> text; // the tag's text or the time line's text
    int start = 0;
    int kind = 0;
};

template <typename Char> ParsedLine<Char> ParseLyricLine(Units<Char> line)
{
    ParsedLine<Char> parsed;
    const qsizetype close = line.indexOf(u']');
    if (close < 0 || line.indexOf(u'[') < 0)
        return parsed;
    // The first character is dropped whatever it is: it is expected to be "[".
    const Units<Char> bracket = line.sliced(1, std::max<qsizetype>(0, close - 1));
    if (const TagMarker *marker = FindTagMarker(bracket)) {
        parsed.what = parsed.Tag;
        parsed.marker = marker;
        parsed.text = bracket.sliced(marker->marker.size());
        return parsed;
    }
    const LyricText<Char> text = TextAndVoice(line.sliced(close + 1));
    parsed.what = parsed.Time;
    parsed.start = StampMs(bracket);
    parsed.kind = text.kind;
    parsed.text = text.text;
    return parsed;
}

// Line ends in bytes, through memchr: the next LF, searched for again only once passed, then
// a CR before it. Each byte is looked at about twice, whichever ends the file uses.
class ByteLineEnds
{
public:
    ByteLineEnds(const char *begin, const char *end) : m_pEnd(end), m_pLf(Find(begin, '\n')) {}

    // The first CR or LF at or after `p`, else the end.
    const char *From(const char *p)
    {
        if (m_pLf < p)
            m_pLf = Find(p, '\n');
        const void *cr = std::memchr(p, '\r', size_t(m_pLf - p));
        return cr ? static_cast<const char *>(cr) : m_pLf;
    }

private:
    const char *Find(const char *p, char c) const
    {
        const void *at = std::memchr(p, c, size_t(m_pEnd - p));
        return at ? static_cast<const char *>(at) : m_pEnd;
    }

    const char *m_pEnd;
    const char *m_pLf;
};

class Utf16LineEnds
{
public:
    Utf16LineEnds(const char16_t *, const char16_t *end) : m_pEnd(end) {}
    const char16_t *From(const char16_t *p) const { return FindLineEnd(p, m_pEnd); }

private:
    const char16_t *m_pEnd;
};

// Each line of the text, as SplitLineViews cuts them (CR LF, lone CR and lone LF end a
// line), but for an empty last line, which holds nothing to parse anyway.
template <typename Char, typename Visit> void ForEachLine(Units<Char> text, Visit visit)
{
    if (text.size() == 0)
        return;
    const Char *p = text.data();
    const Char *const end = p + text.size();
    std::conditional_t<sizeof(Char) == 1, ByteLineEnds, Utf16LineEnds> lineEnds(p, end);
    for (;;) {
        const Char *lineEnd = lineEnds.From(p);
        visit(Units<Char>(p, lineEnd - p));
        if (lineEnd == end)
            return;
        if (*lineEnd == Char('\r') && lineEnd + 1 != end && lineEnd[1] == Char('\n'))
            ++lineEnd;
        p = lineEnd + 1;
    }
}

// What a load keeps from file to file on its thread, so that a show's thousands of lyric
// files do not each allocate the same buffers anew.
struct LoadScratch
{
    QString path;
    QByteArray bytes;
    std::vector<TCLyricLines::Latin1Line> latin1Lines;
    std::vector<TCLyricLines::Utf16Line> utf16Lines;

    template <typename Char> auto &LinesFor()
    {
        if constexpr (sizeof(Char) == 1)
            return latin1Lines;
        else
            return utf16Lines;
    }

    // A rare large file does not keep its room for the rest of the thread's life.
    void Trim()
    {
        constexpr qsizetype kKeptBytes = 1 << 20;
        constexpr size_t kKeptLines = 1 << 14;
        if (bytes.capacity() > kKeptBytes)
            bytes = QByteArray();
        if (latin1Lines.capacity() > kKeptLines)
            latin1Lines = {};
        if (utf16Lines.capacity() > kKeptLines)
            utf16Lines = {};
        latin1Lines.clear();
        utf16Lines.clear();
    }
};

LoadScratch &ThreadScratch()
{
    thread_local LoadScratch scratch;
    return scratch;
}

// Time lines go straight into the set's compact form, their texts copied from `text`; the
// last text the file gives each tag goes into the set's tags; then the offset moves every
// line and each line ends where the next one starts.
template <typename Char>
void ParseLyricText(TCLyricSet &set, Units<Char> text, LoadScratch &scratch)
{
    auto &lines = scratch.LinesFor<Char>();
    using View = decltype(Units<Char>().View());
    lines.clear();
    TCLyricSet::TagTexts tags;
    bool anyTag = false;
    std::optional<View> offsetText;
    ForEachLine(text, [&](Units<Char> line) {
        const ParsedLine<Char> parsed = ParseLyricLine(line);
        if (parsed.what == parsed.Time) {
            lines.push_back({parsed.text.View(), parsed.start, TCLyric::kOpenEnd, parsed.kind});
        } else if (parsed.what == parsed.Tag && parsed.marker->tag) {
            const TCLyricTag tag = *parsed.marker->tag;
            tags[size_t(tag)] = parsed.text.View();
            anyTag = true;
            if (tag == TCLyricTag::Offset)
                offsetText = parsed.text.View();
        }
    });
    if (anyTag)
        set.SetTags(tags);
    // The file's own offset when it sets one, else the one the set kept.
    const qint64 offset = offsetText ? ScanInt(*offsetText) : ScanInt(set.offset());
    for (auto &line : lines)
        line.start = ClampToInt(line.start - offset);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        lines[i].end = lines[i + 1].start;
    set.lines = TCLyricLines(lines);
}

enum class LyricRead { None, Ansi, Unicode };

// The ".lrc" is opened once: when it opens, its read decides; only when it does not open
// is the ".lrcx" tried.
LyricRead ReadLyricBytes(const QString &mediaPath, LoadScratch &scratch, bool *tooLarge)
{
    ChangeExtensionInto(scratch.path, mediaPath, u"lrc");
    switch (ReadFileBytes(scratch.path, scratch.bytes)) {
    case FileRead::Done:
        return LyricRead::Ansi;
    case FileRead::TooLarge:
        if (tooLarge)
            *tooLarge = true;
        return LyricRead::None;
    case FileRead::Failed:
        return LyricRead::None;
    case FileRead::NotOpened:
        break;
    }
    scratch.path.append(u'x'); // ".lrc" becomes ".lrcx"
    switch (ReadFileBytes(scratch.path, scratch.bytes)) {
    case FileRead::Done:
        return LyricRead::Unicode;
    case FileRead::TooLarge:
        if (tooLarge)
            *tooLarge = true;
        return LyricRead::None;
    default:
        return LyricRead::None;
    }
}

} // namespace

void ParseLyricLines(TCLyricSet &set, const QStringList &lines)
{
    QList<TCLyric> parsed = set.lines.toList();
    parsed.reserve(parsed.size() + lines.size());
    for (const QString &line : lines) {
        const ParsedLine<char16_t> p = ParseLyricLine(
            Units<char16_t>(reinterpret_cast<const char16_t *>(line.constData()), line.size()));
        if (p.what == p.Tag && p.marker->tag) {
            set.SetTag(*p.marker->tag, p.text.View());
        } else if (p.what == p.Time) {
            TCLyric lyric;
            lyric.start = p.start;
            lyric.kind = p.kind;
            lyric.text =
                QString::fromRawData(reinterpret_cast<const QChar *>(p.text.data()), p.text.size());
            parsed.append(std::move(lyric));
        }
    }
    set.lines = TCLyricLines(parsed);
}

bool LoadLyrics(TCLyricSet &set, const QString &mediaPath, bool *tooLarge)
{
    set.lines.clear();
    if (tooLarge)
        *tooLarge = false;
    LoadScratch &scratch = ThreadScratch();
    const LyricRead read = ReadLyricBytes(mediaPath, scratch, tooLarge);
    QByteArrayView ascii;
    if (read == LyricRead::Ansi && AsciiAnsiText(scratch.bytes, ascii)) {
        ParseLyricText(set, Units<char>(ascii.data(), ascii.size()), scratch);
    } else if (read != LyricRead::None) {
        const QString text = read == LyricRead::Ansi ? DecodeAnsiText(scratch.bytes)
                                                     : DecodeUnicodeText(scratch.bytes);
        ParseLyricText(
            set, Units<char16_t>(reinterpret_cast<const char16_t *>(text.constData()), text.size()),
            scratch);
    }
    scratch.Trim();
    return read != LyricRead::None;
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
