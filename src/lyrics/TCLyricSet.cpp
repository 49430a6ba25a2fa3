#include "lyrics/TCLyricSet.h"

namespace {

constexpr qsizetype kEntryHead = 3; // the tag's number and the text's size in two units

struct TagEntry
{
    int tag;
    qsizetype size;
};

TagEntry EntryAt(const QString &tags, qsizetype at)
{
    const qsizetype size = qsizetype(tags[at + 1].unicode()) | qsizetype(tags[at + 2].unicode())
                                                                   << 16;
    return {tags[at].unicode(), size};
}

} // namespace

QString TCLyricSet::Tag(TCLyricTag tag) const
{
    for (qsizetype at = 0; at < m_Tags.size();) {
        const TagEntry entry = EntryAt(m_Tags, at);
        if (entry.tag == int(tag))
            return m_Tags.sliced(at + kEntryHead, entry.size);
        at += kEntryHead + entry.size;
    }
    return {};
}

void TCLyricSet::SetTag(TCLyricTag tag, QStringView text)
{
    // A lyric file is at most 64 MB, so a text's size fits in two units.
    Q_ASSERT(text.size() < (qsizetype(1) << 32));
    QString tags;
    tags.reserve(m_Tags.size() + kEntryHead + text.size());
    bool placed = text.isEmpty();
    const auto place = [&] {
        tags.append(QChar(char16_t(tag)));
        tags.append(QChar(char16_t(text.size() & 0xFFFF)));
        tags.append(QChar(char16_t(text.size() >> 16)));
        tags.append(text);
        placed = true;
    };
    for (qsizetype at = 0; at < m_Tags.size();) {
        const TagEntry entry = EntryAt(m_Tags, at);
        const qsizetype next = at + kEntryHead + entry.size;
        if (!placed && entry.tag >= int(tag))
            place();
        if (entry.tag != int(tag))
            tags.append(QStringView(m_Tags).sliced(at, next - at));
        at = next;
    }
    if (!placed)
        place();
    tags.squeeze();
    m_Tags = tags;
}
