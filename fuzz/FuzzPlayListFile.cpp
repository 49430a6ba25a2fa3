// Any bytes as a playlist file (.gdkpl): it reads, its total is a time text, and a show holding
// the playlist saves and reads back alike.

#include "FuzzSupport.h"
#include "ShowRoundTrip.h"
#include "model/TCOptions.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzzsupport::WriteInput(QStringLiteral("input.gdkpl"), data, size);
    TCPlayList playList;
    if (!playList.LoadPlayListFile(path))
        fuzzsupport::Fail("a playlist file that opens reads");
    if (!playList.m_Songs.isEmpty() && !playList.m_strTotalTime.contains(u':'))
        fuzzsupport::Fail("a playlist's total is a time text", playList.m_strTotalTime);

    auto show = std::make_unique<TCOptions>();
    show->m_Groups.append(TCPlayGroups());
    show->m_Groups[0].m_strName = QStringLiteral("Group");
    show->m_Groups[0].m_PlayLists.append(playList);
    CheckShowRoundTrip(*show);
    return 0;
}
