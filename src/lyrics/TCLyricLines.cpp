#include "lyrics/TCLyricLines.h"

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

} // namespace

TCLyricLines::TCLyricLines(const QList<TCLyric> &lines) : m_Encoding(EncodingFor(lines))
{
    qsizetype bytes = 0;
    for (const TCLyric &line : lines) {
        bytes += m_Encoding == Encoding::Latin1 ? line.text.size()
                 : m_Encoding == Encoding::Utf8 ? Utf8Size(line.text)
                                                : 2 * line.text.size();
    }
    m_Records.reserve(lines.size());
    m_Text.reserve(bytes);
    for (const TCLyric &line : lines)
        AppendRecord(line);
}

TCLyricLines::Encoding TCLyricLines::EncodingFor(const QList<TCLyric> &lines)
{
    bool latin1 = true;
    for (const TCLyric &line : lines)
        latin1 = latin1 && QtPrivate::isLatin1(line.text);
    if (latin1)
        return Encoding::Latin1;
    qsizetype utf8 = 0;
    qsizetype utf16 = 0;
    for (const TCLyric &line : lines) {
        if (!line.text.isValidUtf16())
            return Encoding::Utf16;
        utf8 += Utf8Size(line.text);
        utf16 += 2 * line.text.size();
    }
    return utf8 <= utf16 ? Encoding::Utf8 : Encoding::Utf16;
}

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

void TCLyricLines::AppendRecord(const TCLyric &line)
{
    const qsizetype offset = m_Text.size();
    switch (m_Encoding) {
    case Encoding::Latin1: {
        m_Text.resize(offset + line.text.size());
        char *to = m_Text.data() + offset;
        for (QChar c : line.text)
            *to++ = char(c.unicode());
        break;
    }
    case Encoding::Utf8:
        m_Text.append(line.text.toUtf8());
        break;
    case Encoding::Utf16:
        // constData(), not utf16(): that would copy a text that points into the file read.
        m_Text.append(reinterpret_cast<const char *>(line.text.constData()), 2 * line.text.size());
        break;
    }
    // A lyric file is at most 64 MB, so its texts stay below these limits even as UTF-8.
    Q_ASSERT(m_Text.size() <= std::numeric_limits<quint32>::max() &&
             m_Text.size() - offset < (1 << 28));
    Record record;
    record.offset = quint32(offset);
    record.bytes = quint32(m_Text.size() - offset);
    record.kind = quint32(line.kind) & 15;
    record.start = line.start;
    record.end = line.end;
    m_Records.append(record);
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
    if (isEmpty() || !Holds(line.text)) {
        QList<TCLyric> lines = toList();
        lines.append(line);
        *this = TCLyricLines(lines);
        return;
    }
    AppendRecord(line);
}

void TCLyricLines::clear()
{
    *this = TCLyricLines();
}

bool TCLyricLines::operator==(const TCLyricLines &o) const
{
    if (m_Encoding == o.m_Encoding)
        return m_Records == o.m_Records && m_Text == o.m_Text;
    if (size() != o.size())
        return false;
    for (qsizetype i = 0; i < size(); ++i) {
        if (!(at(i) == o.at(i)))
            return false;
    }
    return true;
}
