#include "lyrics/TCLyricSet.h"

#include <algorithm>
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

bool IsUtf8(QAnyStringView text)
{
    return text.visit([](auto view) { return std::is_same_v<decltype(view), QUtf8StringView>; });
}

// A Latin-1 or UTF-16 text's units at `to`; returns where they end.
char16_t *WriteUnits(char16_t *to, QAnyStringView text)
{
    return text.visit([to](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>)
            return std::copy(view.utf16(), view.utf16() + view.size(), to);
        else if constexpr (std::is_same_v<decltype(view), QLatin1StringView>)
            return std::transform(view.begin(), view.end(), to,
                                  [](char c) { return char16_t(uchar(c)); });
        else
            return Q_ASSERT(false), to; // decoded before
    });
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
        merged[size_t(entry.tag)] = QStringView(m_Tags).sliced(at + kEntryHead, entry.size);
        at += kEntryHead + entry.size;
    }
    std::array<QString, kLyricTagCount> decoded; // UTF-8 texts, whose sizes count bytes
    qsizetype size = 0;
    for (size_t tag = 0; tag < size_t(kLyricTagCount); ++tag) {
        if (texts[tag] && IsUtf8(*texts[tag])) {
            decoded[tag] = texts[tag]->toString();
            merged[tag] = decoded[tag];
        } else if (texts[tag]) {
            merged[tag] = *texts[tag];
        }
        // A lyric file is at most 64 MB, so a text's size fits in two units.
        Q_ASSERT(merged[tag].size() < (qsizetype(1) << 32));
        if (!merged[tag].isEmpty())
            size += kEntryHead + merged[tag].size();
    }
    if (size == 0) {
        m_Tags.clear();
        return;
    }
    // Sized once and written in place: a show sets the tags of thousands of songs.
    QString tags(size, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(tags.data());
    for (size_t tag = 0; tag < size_t(kLyricTagCount); ++tag) {
        const QAnyStringView text = merged[tag];
        if (text.isEmpty())
            continue;
        *to++ = char16_t(tag);
        *to++ = char16_t(text.size() & 0xFFFF);
        *to++ = char16_t(text.size() >> 16);
        to = WriteUnits(to, text);
    }
    m_Tags = std::move(tags);
}
