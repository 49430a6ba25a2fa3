// Any bytes as a group list file (.gdkgl): it reads, its playlists are those it names (the
// fixtures' playlist files lie beside it, and it may name itself), and a show holding the
// group saves and reads back alike.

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
    const QString path = fuzzsupport::WriteInput(QStringLiteral("input.gdkgl"), data, size);
    auto show = std::make_unique<TCOptions>();
    show->m_Groups.append(TCPlayGroups());
    TCPlayGroups &group = show->m_Groups[0];
    group.m_strName = QStringLiteral("input.gdkgl"); // as the document reader sets it
    if (!group.LoadGroupListFile(path))
        fuzzsupport::Fail("a group list file that opens reads");
    CheckShowRoundTrip(*show);
    return 0;
}
