/*
 * Keeps a song's tag texts packed in one string and finds them by stepping from entry to entry.
 * SetTag is a SetTags call with a single text. SetTags merges the held and the given texts, builds
 * a new buffer and only then replaces the old one.
 */
#include "lyrics/TCLyricSet.h"

#include <type_traits>

namespace {

constexpr qsizetype kEntryHead = 3; // the tag's number and the text's size in two units

struct TagEntry
{
    int tag;
    qsizetype size;
};

TagEntry EntryAt(const QString &tags, qsizetype at)
{
    // The low unit comes first: a size of 70000 is held as 4464 and 1, and read back as 4464 + 1 *
    // 65536.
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
    TagTexts texts;
    // The other tags stay without a value, which SetTags takes as "keep what is held".
    texts[size_t(tag)] = text;
    SetTags(texts);
}

void TCLyricSet::SetTags(const TagTexts &texts)
{
    // Each tag's text: the new one where given, else the one held; entries in tag order.
    std::array<QAnyStringView, kLyricTagCount> merged;
    for (qsizetype at = 0; at < m_Tags.size();) {
        const TagEntry entry = EntryAt(m_Tags, at);
        // These views point into m_Tags, so it must not change until the new buffer is complete.
        merged[size_t(entry.tag)] = QStringView(m_Tags).sliced(at + kEntryHead, entry.size);
        at += kEntryHead + entry.size;
    }
    qsizetype size = 0;
    for (int tag = 0; tag < kLyricTagCount; ++tag) {
        // A given but empty text still replaces the held one; it then gets no entry, which is how
        // a tag is cleared.
        if (texts[size_t(tag)])
            merged[size_t(tag)] = *texts[size_t(tag)];
        // A lyric file is at most 64 MB, so a text's size fits in two units.
        Q_ASSERT(merged[size_t(tag)].size() < (qsizetype(1) << 32));
        if (!merged[size_t(tag)].isEmpty())
            size += kEntryHead + merged[size_t(tag)].size();
    }
    if (size == 0) {
        m_Tags.clear();
        return;
    }
    QString tags;
    tags.reserve(size);
    for (int tag = 0; tag < kLyricTagCount; ++tag) {
        const QAnyStringView text = merged[size_t(tag)];
        if (text.isEmpty())
            continue;
        tags.append(QChar(char16_t(tag)));
        tags.append(QChar(char16_t(text.size() & 0xFFFF)));
        tags.append(QChar(char16_t(text.size() >> 16)));
        text.visit([&tags](auto view) {
            if constexpr (std::is_same_v<decltype(view), QUtf8StringView>)
                tags.append(view.toString());
            else
                tags.append(view);
        });
    }
    m_Tags = tags;
}
