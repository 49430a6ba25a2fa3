#include "lyrics/LyricFile.h"

#include "model/TextHelpers.h"

#include <QLatin1StringView>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A marker that opens the bracket text wins, so "[ar:Kid: live]" stays an artist even
// though "id:" occurs in it; otherwise the first marker found anywhere decides.
template <typename Char> const TagMarker *FindTagMarker(Units<Char> bracket)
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

template <typename Char> bool IsDigit(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

// Up to `most` digits from `p` on; `p` is left after them.
template <typename Char> qint64 ReadDigits(const Char *&p, const Char *end, qsizetype most)
{
    // A local copy: stored through the reference, char units could alias the pointer itself.
    const Char *at = p;
    qint64 value = 0;
    for (const Char *const last = at + std::min<qsizetype>(end - at, most);
         at != last && IsDigit(*at); ++at)
        value = value * 10 + (*at - Char('0'));
    p = at;
    return value;
}

// The digits after the point as milliseconds, by how many digits were written: one is
// tenths, two hundredths, three milliseconds; digits past the third are finer than a
// millisecond and dropped.
int ScaledFraction(qint64 value, qsizetype digits)
{
    static constexpr int kScale[] = {0, 100, 10, 1};
    return int(value) * kScale[digits];
}

template <typename Char> int FractionMs(Units<Char> text)
{
    qsizetype i = 0;
    while (i < text.size() && QChar(text[i]).isSpace())
        ++i;
    int sign = 1;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        sign = text[i] == u'-' ? -1 : 1;
        ++i;
    }
    const Char *from = text.data() + i;
    const Char *p = from;
    const qint64 value = ReadDigits(p, text.data() + text.size(), 3);
    return sign * ScaledFraction(value, p - from);
}

// ScanInt, with a shortcut for what stamps mostly hold: a few digits and nothing before them.
template <typename Char> qint64 StampField(Units<Char> text)
{
    const Char *p = text.data();
    const qint64 value = ReadDigits(p, text.data() + text.size(), 9);
    const qsizetype i = p - text.data();
    if (i > 0 && (i == text.size() || !IsDigit(text[i])))
        return value;
    return ScanInt(text.View());
}

// "%d" skips leading blanks itself, so the pieces need not be trimmed as TextBeforeChar and
// TextAfterChar would: minutes before the first ":" (at `colon`, -1 for none), seconds up
// to the first "." after it, the fraction after that ".".
template <typename Char> int StampMs(Units<Char> bracket, qsizetype colon)
{
    const qint64 minutes = StampField(colon < 0 ? bracket : bracket.first(colon));
    const Units<Char> rest = colon < 0 ? Units<Char>() : bracket.sliced(colon + 1);
    const qsizetype dot = rest.indexOf(u'.');
    const qint64 seconds = StampField(dot < 0 ? rest : rest.first(dot));
    const int fraction = dot < 0 ? 0 : FractionMs(rest.sliced(dot + 1));
    return ClampToInt((minutes * 60 + seconds) * 1000 + fraction);
}

// "[mm:ss.xx]", the form nearly every file's stamps take, tested and read eight bytes at once;
// its milliseconds, or none when the bytes at `p` differ.
std::optional<int> HundredthsStampMs(const char *p, const char *end)
{
    if (end - p < 10 || p[0] != '[' || p[9] != ']')
        return std::nullopt;
    // Against "00:00.00": each digit becomes its value, the colon and the point zero.
    constexpr quint64 kForm = 0x3030'2E30'303A'3030; // little-endian
    const quint64 units = qFromLittleEndian<quint64>(p + 1) ^ kForm;
    // Every byte at most 9 (adding 0x76 sets the top bit of any larger one below 0x80), the
    // colon's and the point's zero.
    constexpr quint64 kTopBits = 0x8080'8080'8080'8080;
    constexpr quint64 kSeparators = 0x0000'FF00'00FF'0000;
    if (((units | (units + 0x7676'7676'7676'7676)) & kTopBits) != 0 || (units & kSeparators) != 0)
        return std::nullopt;
    // Each byte ten times over plus the next: every pair's value in its first byte, below 100.
    const quint64 pairs = units * 10 + (units >> 8);
    const auto pair = [pairs](int at) { return int(pairs >> (8 * at) & 0xFF); };
    return (pair(0) * 60 + pair(3)) * 1000 + pair(6) * 10;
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

// One line of the grammar, read from its marks alone (the brackets and colons, in line order):
// the stamp is the text between the first character and the first "]", a time line's text
// follows the last "]", and its voice is the unit before a colon in that text, "F:" before
// "M:" before "D:". Every marker ends in a lower-case letter and a colon, which a stamp holds
// none of, so most lines are told from tags without searching for any marker.
template <typename Char> class LineMarks
{
public:
    explicit LineMarks(const Char *begin) : m_pBegin(begin) {}

    // The stamp as tools write it, "[mm:ss]" or "[mm:ss.f]" to "[mm:ss.fff]", read straight
    // from the units when it opens the line, as StampMs would read it; the marks up to the
    // pointer returned then say nothing more. Null when the line opens otherwise.
    const Char *TakeToolStamp(const Char *end)
    {
        const Char *p = m_pBegin;
        if constexpr (sizeof(Char) == 1) {
            if (const std::optional<int> ms = HundredthsStampMs(p, end))
                return Stamped(p + 3, p + 9, *ms);
        }
        if (end - p < 7 || p[0] != Char('[') || p[3] != Char(':') || !IsDigit(p[1]) ||
            !IsDigit(p[2]) || !IsDigit(p[4]) || !IsDigit(p[5]))
            return nullptr;
        const auto digit = [p](int i) { return int(p[i] - Char('0')); };
        const int seconds = (digit(1) * 10 + digit(2)) * 60 + digit(4) * 10 + digit(5);
        const Char *close = p + 6;
        int fraction = 0;
        if (*close == Char('.')) {
            ++close;
            static constexpr int kScale[] = {100, 10, 1}; // tenths to milliseconds
            for (int digits = 0; digits < 3 && close != end && IsDigit(*close); ++digits, ++close)
                fraction += int(*close - Char('0')) * kScale[digits];
        }
        if (close == end || *close != Char(']'))
            return nullptr;
        return Stamped(p + 3, close, seconds * 1000 + fraction);
    }

    // `mark` is in the line, after the marks taken before; units other than "[", "]" and ":"
    // say nothing.
    void Take(const Char *mark)
    {
        switch (*mark) {
        case Char('['):
            m_bOpen = true;
            break;
        case Char(']'):
            if (!m_pFirstClose)
                m_pFirstClose = mark;
            m_pLastClose = mark; // the text, and with it the voice, starts again after it
            m_nVoices = 0;
            break;
        case Char(':'):
            if (!m_pFirstClose)
                TakeStampColon(mark);
            else if (mark - m_pLastClose >= 2)
                TakeVoice(mark[-1]);
            break;
        default:
            break;
        }
    }

    ParsedLine<Char> Parse(const Char *end) const
    {
        ParsedLine<Char> parsed;
        if (!m_pFirstClose || !m_bOpen)
            return parsed;
        // The first character is dropped whatever it is: it is expected to be "[".
        const Units<Char> bracket(m_pBegin + 1,
                                  std::max<qsizetype>(0, m_pFirstClose - m_pBegin - 1));
        if (const TagMarker *marker = m_bMayHoldTag ? FindTagMarker(bracket) : nullptr) {
            parsed.what = parsed.Tag;
            parsed.marker = marker;
            parsed.text = bracket.sliced(marker->marker.size());
            return parsed;
        }
        const qsizetype colon = m_pStampColon ? m_pStampColon - bracket.data() : -1;
        parsed.what = parsed.Time;
        parsed.start = m_nStart ? *m_nStart : StampMs(bracket, colon);
        // By the voices found: "F:" before "M:" before "D:".
        static constexpr quint8 kKind[8] = {0, 3, 1, 1, 2, 2, 2, 2};
        parsed.kind = kKind[m_nVoices];
        parsed.text = Units<Char>(m_pLastClose + 1, end - m_pLastClose - 1);
        return parsed;
    }

private:
    const Char *Stamped(const Char *colon, const Char *close, int ms)
    {
        m_bOpen = true;
        m_pStampColon = colon;
        m_pFirstClose = m_pLastClose = close;
        m_nStart = ms;
        return close + 1;
    }
    void TakeStampColon(const Char *colon)
    {
        if (colon == m_pBegin)
            return; // the dropped first character
        if (!m_pStampColon)
            m_pStampColon = colon;
        m_bMayHoldTag = m_bMayHoldTag ||
                        (colon - m_pBegin >= 2 && colon[-1] >= Char('a') && colon[-1] <= Char('z'));
    }
    void TakeVoice(Char voice)
    {
        m_nVoices |= voice == Char('F')   ? kFemale
                     : voice == Char('M') ? kMale
                     : voice == Char('D') ? kDuet
                                          : 0;
    }

    const Char *m_pBegin;
    const Char *m_pFirstClose = nullptr;
    const Char *m_pLastClose = nullptr;
    const Char *m_pStampColon = nullptr; // the first colon in the stamp
    std::optional<int> m_nStart;         // when the stamp was read already
    bool m_bOpen = false;
    bool m_bMayHoldTag = false;
    enum : quint8 { kDuet = 1, kMale = 2, kFemale = 4 };
    quint8 m_nVoices = 0; // those found in the text so far
};

// Whether the grammar looks at unit `c`: a line end, a bracket or a colon.
bool IsMark(char16_t c)
{
    constexpr quint64 kBelow64 = 1ull << '\n' | 1ull << '\r' | 1ull << ':';
    return c < 64 ? (kBelow64 >> c & 1) != 0 : c == u'[' || c == u']';
}

// The marks of a text one after the other, unit by unit.
template <typename Char> class MarkFinder
{
public:
    MarkFinder(const Char *begin, const Char *end) : m_pNext(begin), m_pEnd(end) {}

    // The next mark, else the end.
    const Char *Next()
    {
        for (; m_pNext != m_pEnd; ++m_pNext) {
            if (IsMark(std::make_unsigned_t<Char>(*m_pNext)))
                return m_pNext++;
        }
        return m_pEnd;
    }

    // Drops the marks before `p`, which is past the last mark handed out.
    void SkipTo(const Char *p) { m_pNext = p; }

private:
    const Char *m_pNext;
    const Char *m_pEnd;
};

#if defined(__SSE2__)
// Bytes 64 at a time, sixteen to a compare: a whole file's lines are told apart and taken apart
// in one pass over its bytes.
template <> class MarkFinder<char>
{
public:
    MarkFinder(const char *begin, const char *end) : m_pBegin(begin), m_nSize(end - begin)
    {
        Load();
    }

    const char *Next()
    {
        while (m_nMarks == 0) {
            m_nBlock += kBlock;
            if (m_nBlock >= m_nSize)
                return m_pBegin + m_nSize;
            Load();
        }
        const qsizetype at = m_nBlock + std::countr_zero(m_nMarks);
        m_nMarks &= m_nMarks - 1;
        return m_pBegin + at;
    }

    void SkipTo(const char *p)
    {
        const qsizetype at = p - m_pBegin;
        while (at - m_nBlock >= kBlock) {
            m_nBlock += kBlock;
            if (m_nBlock >= m_nSize) {
                m_nMarks = 0;
                return;
            }
            Load();
        }
        m_nMarks &= ~quint64(0) << (at - m_nBlock);
    }

private:
    static constexpr qsizetype kBlock = 64;

    static quint64 MarksIn16(const char *p)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const auto equal = [bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
        const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_or_si128(equal('\n'), equal('\r')),
                                                        _mm_or_si128(equal('['), equal(']'))),
                                           equal(':'));
        return quint64(unsigned(_mm_movemask_epi8(marks)));
    }

    void Load()
    {
        const char *block = m_pBegin + m_nBlock;
        alignas(16) char tail[kBlock];
        if (m_nSize - m_nBlock < kBlock) {
            // The last block is copied out rather than read past the end; NUL is no mark.
            std::memset(tail, 0, sizeof tail);
            if (m_nSize > m_nBlock) // an empty text may have no data at all
                std::memcpy(tail, block, size_t(m_nSize - m_nBlock));
            block = tail;
        }
        m_nMarks = MarksIn16(block) | MarksIn16(block + 16) << 16 | MarksIn16(block + 32) << 32 |
                   MarksIn16(block + 48) << 48;
    }

    const char *m_pBegin;
    qsizetype m_nSize;
    qsizetype m_nBlock = 0;
    quint64 m_nMarks = 0; // one bit for each mark in the block not yet handed out
};
#endif

template <typename Char> ParsedLine<Char> ParseLyricLine(Units<Char> line)
{
    const Char *const end = line.data() + line.size();
    LineMarks<Char> marks(line.data());
    MarkFinder<Char> finder(line.data(), end);
    if (const Char *afterStamp = marks.TakeToolStamp(end))
        finder.SkipTo(afterStamp);
    for (const Char *mark = finder.Next(); mark != end; mark = finder.Next())
        marks.Take(mark);
    return marks.Parse(end);
}

// Each line of the text parsed, cut as SplitLineViews cuts them (CR LF, lone CR and lone LF
// end a line); a line end's mark ends its line.
template <typename Char, typename Visit> void ForEachParsedLine(Units<Char> text, Visit visit)
{
    const Char *const end = text.data() + text.size();
    MarkFinder<Char> finder(text.data(), end);
    for (const Char *begin = text.data();;) {
        LineMarks<Char> line(begin);
        if (const Char *afterStamp = line.TakeToolStamp(end))
            finder.SkipTo(afterStamp);
        const Char *mark = finder.Next();
        for (; mark != end && *mark != Char('\r') && *mark != Char('\n'); mark = finder.Next())
            line.Take(mark);
        visit(line.Parse(mark));
        if (mark == end)
            return;
        if (*mark == Char('\r') && mark + 1 != end && mark[1] == Char('\n'))
            mark = finder.Next(); // the LF is the next mark
        begin = mark + 1;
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
    ForEachParsedLine(text, [&](const ParsedLine<Char> &parsed) {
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
