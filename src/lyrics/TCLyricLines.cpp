/*
 * Packs a set of timed lyric lines into two buffers: one byte array with the texts end to end, and
 * one record per line giving offset, byte count, kind, start and end. A single encoding covers the
 * whole set, and it has to be settled before a text is measured or written, since sizing, writing
 * and reading back all switch on it. Building measures the texts first, then copies them in;
 * reading a line decodes its slice into a fresh TCLyric. Appending extends the buffers in place
 * while the encoding can hold the new text, and otherwise rebuilds the set.
 */
#include "lyrics/TCLyricLines.h"

#include <QStringEncoder>
#include <cstring>
#include <limits>

namespace {

// The UTF-8 size of well-formed UTF-16: a surrogate pair's four bytes count two per unit.
qsizetype Utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
    }
    return bytes;
}

// The texts of separate strings as views, to be made into the compact form in one go.
std::vector<TCLyricLines::Utf16Line> ViewsOf(const QList<TCLyric> &lines)
{
    // The views borrow the strings of `lines`, so that list must outlive the vector.
    std::vector<TCLyricLines::Utf16Line> views;
    views.reserve(size_t(lines.size()));
    for (const TCLyric &line : lines)
        views.push_back({line.text, line.start, line.end, line.kind});
    return views;
}

} // namespace

inline qsizetype TCLyricLines::TextBytes(QLatin1StringView text)
{
    return text.size();
}

inline void TCLyricLines::WriteText(char *to, QLatin1StringView text)
{
    std::memcpy(to, text.data(), size_t(text.size()));
}

TCLyricLines::TCLyricLines(const QList<TCLyric> &lines) : TCLyricLines(ViewsOf(lines))
{
}

TCLyricLines::TCLyricLines(const std::vector<Latin1Line> &lines)
{
    Fill(lines);
}

// The encoding is picked in the initialiser because Fill sizes and writes by it.
TCLyricLines::TCLyricLines(const std::vector<Utf16Line> &lines) : m_Encoding(EncodingFor(lines))
{
    Fill(lines);
}

// The records and the texts are sized once and written in place.
template <typename Line> void TCLyricLines::Fill(const std::vector<Line> &lines)
{
    if (lines.empty())
        return;
    qsizetype bytes = 0;
    for (const Line &line : lines)
        bytes += TextBytes(line.text);
    // Made at their size: resize would leave growth room, and a show holds many thousands of
    // these.
    m_Records = QList<Record>(qsizetype(lines.size()));
    // Left uninitialised, so WriteText must fill exactly the bytes TextBytes counted for each
    // line.
    m_Text = QByteArray(bytes, Qt::Uninitialized);
    Record *record = m_Records.data();
    char *const text = m_Text.data();
    qsizetype offset = 0;
    for (const Line &line : lines) {
        const qsizetype size = TextBytes(line.text);
        WriteText(text + offset, line.text);
        *record++ = RecordOf(offset, size, line);
        offset += size;
    }
}

// Picks the smallest encoding that loses nothing, for all lines together. Four CJK characters and
// two ASCII letters take 14 bytes as UTF-8 and 12 as UTF-16, so UTF-16 wins; ten Cyrillic letters
// take 20 either way, and the tie goes to UTF-8.
TCLyricLines::Encoding TCLyricLines::EncodingFor(const std::vector<Utf16Line> &lines)
{
    bool latin1 = true;
    for (const Utf16Line &line : lines)
        latin1 = latin1 && QtPrivate::isLatin1(line.text);
    if (latin1)
        return Encoding::Latin1;
    qsizetype utf8 = 0;
    qsizetype utf16 = 0;
    for (const Utf16Line &line : lines) {
        // An unpaired surrogate has no UTF-8 form; UTF-16 keeps the units as they are.
        if (!line.text.isValidUtf16())
            return Encoding::Utf16;
        utf8 += Utf8Size(line.text);
        utf16 += 2 * line.text.size();
    }
    return utf8 <= utf16 ? Encoding::Utf8 : Encoding::Utf16;
}

// Tells whether `text` survives the present encoding unchanged; append relies on this before
// writing.
bool TCLyricLines::Holds(QStringView text) const
{
    switch (m_Encoding) {
    case Encoding::Latin1:
        return QtPrivate::isLatin1(text);
    case Encoding::Utf8:
        return text.isValidUtf16();
    case Encoding::Utf16:
        break;
    }
    return true;
}

qsizetype TCLyricLines::TextBytes(QStringView text) const
{
    switch (m_Encoding) {
    case Encoding::Latin1:
        return text.size();
    case Encoding::Utf8:
        return Utf8Size(text);
    case Encoding::Utf16:
        break;
    }
    return 2 * text.size();
}

void TCLyricLines::WriteText(char *to, QStringView text) const
{
    switch (m_Encoding) {
    case Encoding::Latin1:
        // Narrowing loses nothing: only texts with all units below 256 get here.
        for (QChar c : text)
            *to++ = char(c.unicode());
        return;
    case Encoding::Utf8: {
        // Straight into the room made, not through toUtf8(), which would make a string of each.
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        // No bound is passed, so the room must match Utf8Size, which holds only for well-formed
        // text.
        encoder.appendToBuffer(to, text);
        return;
    }
    case Encoding::Utf16:
        break;
    }
    std::memcpy(to, text.data(), size_t(2 * text.size()));
}

template <typename Line>
TCLyricLines::Record TCLyricLines::RecordOf(qsizetype offset, qsizetype bytes, const Line &line)
{
    // A lyric file is at most 64 MB, so its texts stay below these limits even as UTF-8.
    Q_ASSERT(offset + bytes <= std::numeric_limits<quint32>::max() && bytes < (1 << 28));
    Record record;
    record.offset = quint32(offset);
    record.bytes = quint32(bytes);
    // Just the low four bits are kept: a kind of 17 would read back as 1.
    record.kind = quint32(line.kind) & 15;
    record.start = line.start;
    record.end = line.end;
    return record;
}

QString TCLyricLines::LineText(qsizetype i) const
{
    const Record &record = m_Records.at(i);
    const char *from = m_Text.constData() + record.offset;
    switch (m_Encoding) {
    case Encoding::Latin1:
        return QString::fromLatin1(from, record.bytes);
    case Encoding::Utf8:
        return QString::fromUtf8(from, record.bytes);
    case Encoding::Utf16:
        break;
    }
    // Two bytes per unit: a 10-byte slice gives 5 units.
    QString text(record.bytes / 2, Qt::Uninitialized);
    std::memcpy(text.data(), from, record.bytes); // the buffer need not be aligned for QChar
    return text;
}

TCLyric TCLyricLines::at(qsizetype i) const
{
    const Record &record = m_Records.at(i);
    return TCLyric{LineText(i), record.start, record.end, int(record.kind)};
}

QList<TCLyric> TCLyricLines::toList() const
{
    QList<TCLyric> lines;
    lines.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        lines.append(at(i));
    return lines;
}

void TCLyricLines::append(const TCLyric &line)
{
    // An empty set is rebuilt too, so its first line chooses the encoding.
    if (isEmpty() || !Holds(line.text)) {
        QList<TCLyric> lines = toList();
        lines.append(line);
        *this = TCLyricLines(lines);
        return;
    }
    const qsizetype offset = m_Text.size();
    const qsizetype bytes = TextBytes(line.text);
    m_Text.resize(offset + bytes);
    // data() is fetched after the resize, which may have moved the buffer.
    WriteText(m_Text.data() + offset, line.text);
    m_Records.append(RecordOf(offset, bytes, line));
}

void TCLyricLines::clear()
{
    *this = TCLyricLines();
}

bool TCLyricLines::operator==(const TCLyricLines &o) const
{
    // Texts are packed in line order without gaps, so under one encoding equal lines mean equal
    // buffers.
    if (m_Encoding == o.m_Encoding)
        return m_Records == o.m_Records && m_Text == o.m_Text;
    if (size() != o.size())
        return false;
    // Equal lines can be stored differently, as append keeps an encoding that a fresh build might
    // not choose; these are compared decoded.
    for (qsizetype i = 0; i < size(); ++i) {
        if (!(at(i) == o.at(i)))
            return false;
    }
    return true;
}
