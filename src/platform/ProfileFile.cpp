#include "platform/ProfileFile.h"

#include "model/TextHelpers.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// A line "[name]" (blanks allowed around it) opens the section `name`. A "[" without
// a closing "]" opens nothing, as with the Windows functions.
bool ParseSectionHeader(const QString &line, QString &name)
{
    const QString text = line.trimmed();
    if (!text.startsWith(u'['))
        return false;
    const qsizetype close = text.lastIndexOf(u']');
    if (close < 1)
        return false;
    name = text.mid(1, close - 1).trimmed();
    return true;
}

// A line "key = value" inside a section. Lines without "=" (comments, stray text)
// hold no key and are kept as they are.
bool ParseKeyLine(const QString &line, QString &key, QString &value)
{
    QString unused;
    if (ParseSectionHeader(line, unused))
        return false;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return false;
    key = line.left(equals).trimmed();
    value = line.mid(equals + 1).trimmed();
    return true;
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The Windows reader drops one pair of matching quotes around a value.
QString StripQuotes(const QString &text)
{
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
        text.back() == text.front())
        return text.mid(1, text.size() - 2);
    return text;
}

QString DropTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

ProfileFile::ProfileFile(const QString &path) : m_path(path)
{
}

bool ProfileFile::load()
{
    m_lines.clear();
    // A file that opens but cannot be read through counts as unreadable: taking the part
    // read so far would let the next save drop the rest.
    QByteArray bytes;
    if (ReadFileBytes(m_path, bytes) != FileRead::Done)
        return false;

    const auto marked = QStringConverter::encodingForData(bytes);
    m_encoding = marked.value_or(QStringConverter::Utf8);
    m_writeBom = marked.has_value();
    QStringDecoder decode(m_encoding); // drops the byte-order mark
    const QString text = decode(bytes);

    m_lineEnd = text.contains(u"\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    m_lines = SplitLines(text);
    return true;
}

bool ProfileFile::save() const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + m_lineEnd;
    QStringEncoder encode(m_encoding, m_writeBom ? QStringConverter::Flag::WriteBom
                                                 : QStringConverter::Flag::Default);
    const QByteArray bytes = encode(text);

    return WriteFileAtomically(m_path, bytes);
}

ProfileFile::SectionRange ProfileFile::findSection(const QString &section) const
{
    SectionRange range;
    range.end = m_lines.size();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        QString name;
        if (!ParseSectionHeader(m_lines.at(i), name))
            continue;
        if (range.header >= 0) {
            range.end = i;
            break;
        }
        if (SameName(name, section))
            range.header = i;
    }
    return range;
}

qsizetype ProfileFile::findKey(const SectionRange &range, const QString &key, QString *value) const
{
    if (range.header < 0)
        return -1;
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        QString name, text;
        if (ParseKeyLine(m_lines.at(i), name, text) && SameName(name, key)) {
            if (value)
                *value = text;
            return i;
        }
    }
    return -1;
}

int ProfileFile::readString(const QString &section, const QString &key, const QString &defaultValue,
                            QString &out, int bufferChars) const
{
    // Only a value from the file loses its quotes; the default is taken as given.
    QString text;
    if (findKey(findSection(section), key, &text) >= 0)
        text = StripQuotes(text);
    else
        text = DropTrailingBlanks(defaultValue);
    const qsizetype room = qMax(bufferChars - 1, 0);
    if (text.size() > room)
        text.truncate(room);
    out = text;
    return int(out.size());
}

int ProfileFile::readInt(const QString &section, const QString &key, int defaultValue) const
{
    QString text;
    if (readString(section, key, QString(), text) == 0)
        return defaultValue;
    return ScanInt(text);
}

bool ProfileFile::contains(const QString &section, const QString &key) const
{
    return findKey(findSection(section), key, nullptr) >= 0;
}

void ProfileFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');

    const SectionRange range = findSection(section);
    const qsizetype at = findKey(range, key, nullptr);
    if (at >= 0) {
        // Keep the name as the file spells it.
        QString name, old;
        ParseKeyLine(m_lines.at(at), name, old);
        m_lines[at] = name + u'=' + flat;
        return;
    }
    const QString line = key + u'=' + flat;
    if (range.header >= 0) {
        // After the section's last key, before the blank lines that part it from the next.
        qsizetype insertAt = range.end;
        while (insertAt - 1 > range.header && m_lines.at(insertAt - 1).trimmed().isEmpty())
            --insertAt;
        m_lines.insert(insertAt, line);
        return;
    }
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
        m_lines.append(QString());
    m_lines.append(u'[' + section + u']');
    m_lines.append(line);
}
