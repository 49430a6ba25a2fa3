// Any bytes as a show file (.gdk, either layout): it reads, and what was read saves and reads
// back alike.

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
    const QString path = fuzzsupport::WriteInput(QStringLiteral("input.gdk"), data, size);
    auto show = std::make_unique<TCOptions>();
    if (!show->LoadShowFile(path))
        fuzzsupport::Fail("a show file that opens reads");
    CheckShowRoundTrip(*show);
    return 0;
}
