// Any bytes as the options file: it loads, into options that save and load back alike (texts
// that the profile format trims or unquotes aside).

#include "FuzzSupport.h"
#include "app/OptionsStore.h"
#include "model/TCOptions.h"
#include "platform/ProfileFile.h"

#include <memory>

// Reads the input directly through ProfileFile first, then through LoadOptions into a full set of
// options. That set is saved to a second file and loaded into a fresh object, and CheckSameOptions
// compares the two. The raw input is never compared with anything: what counts is that options,
// once loaded, stay the same through a save.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::Init(argc, argv);
    return 0;
}

namespace {

// The reader trims values and drops one pair of surrounding quotes.
bool ReadsBackAsWritten(const QString &text)
{
    // A text such as "abc " with its trailing blank would come back as "abc", so it cannot be
    // compared.
    if (text != text.trimmed())
        return false;
    // The size test keeps front() and back() off an empty text and lets a lone quote count as
    // unpaired. With it, 'abc' in matching quotes is left out, while a text opening with one kind
    // of quote and closing with the other is still compared.
    return !(text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
             text.back() == text.front());
}

template <class T> void CheckSame(const char *key, const T &was, const T &is)
{
    if (!(was == is))
        fuzzsupport::Fail("a saved option loads back as it was", QString::fromLatin1(key));
}

void CheckSameOptions(const TCOptions &a, const TCOptions &b)
{
// The member's name is turned into text as well, so a failure names the option that changed. An
// option missing from this list is not compared.
#define GIGDECK_SAME(member) CheckSame(#member, a.member, b.member)
    GIGDECK_SAME(m_bLoadLastWindowState);
    GIGDECK_SAME(m_bLoadLastFileOnProgramRun);
    GIGDECK_SAME(m_bWhiteOnBlack);
    GIGDECK_SAME(m_crBackground);
    GIGDECK_SAME(m_crText);
    GIGDECK_SAME(m_bDynamicPlayColours);
    GIGDECK_SAME(m_bConfirmFileRemove);
    GIGDECK_SAME(m_bFoldersSaveFormat);
    GIGDECK_SAME(m_bImmediatePlay);
    GIGDECK_SAME(m_bPlaylistManagerImmediatePlay);
    GIGDECK_SAME(m_bAutoSongAdvance);
    GIGDECK_SAME(m_bAutoRecycle);
    GIGDECK_SAME(m_bAutoPlayPlayList);
    GIGDECK_SAME(m_bLiveViewMode);
    GIGDECK_SAME(m_nSongLatencySeconds);
    GIGDECK_SAME(m_nFFFRTimeStep);
    GIGDECK_SAME(m_nVolumeStep);
    GIGDECK_SAME(m_nDisableEditing);
    GIGDECK_SAME(m_nPlayListFontSize);
    GIGDECK_SAME(m_nLyricsFontSize);
    GIGDECK_SAME(m_nNumberLyricLines);
#undef GIGDECK_SAME
    // The names here only label a failure; the member pointers select what is compared.
    const std::pair<const char *, QString TCOptions::*> texts[] = {
        {"ValidMediaFileExtensions", &TCOptions::m_strValidMediaFileExtensions},
        {"LastMediaFileName", &TCOptions::m_strLastMediaFileName},
        {"LastMediaFileExtSpec", &TCOptions::m_strLastMediaFileExtSpec},
        {"LastGroupListName", &TCOptions::m_strLastGroupListName},
        {"LastPlayListName", &TCOptions::m_strLastPlayListName},
        {"LastSongName", &TCOptions::m_strLastSongName},
        {"PlayListFontTypeName", &TCOptions::m_strPlayListFontTypeName},
        {"LyricsFontTypeName", &TCOptions::m_strLyricsFontTypeName},
    };
    for (const auto &[key, member] : texts) {
        // The first load's text alone decides whether the pair is compared.
        if (ReadsBackAsWritten(a.*member))
            CheckSame(key, a.*member, b.*member);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzzsupport::WriteInput(QStringLiteral("Gigdeck.ini"), data, size);
    ProfileFile profile(path);
    if (profile.load()) {
        QString value;
        profile.readString(OptionKey::Section, OptionKey::LastLoadedFileName, QString(), value);
        (void)profile.readInt(OptionKey::Section, OptionKey::VolumeStep, 5);
    }

    auto loaded = std::make_unique<TCOptions>();
    if (!LoadOptions(*loaded, path))
        fuzzsupport::Fail("an options file that opens loads");
    const QString saved = fuzzsupport::PathOf(QStringLiteral("Saved.ini"));
    // A fresh object holds only defaults, so an option that the save or load leaves out shows up
    // as a difference whenever the input had changed it.
    auto reloaded = std::make_unique<TCOptions>();
    if (!SaveOptions(*loaded, saved) || !LoadOptions(*reloaded, saved))
        fuzzsupport::Fail("loaded options save and load back");
    CheckSameOptions(*loaded, *reloaded);
    return 0;
}
