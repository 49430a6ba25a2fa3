#include "model/MessageSink.h"

#include "res/StringTable.h"

#include <utility>

namespace {
// One sink per thread: a show read on a worker thread collects its own messages there and
// hands them back, and nothing calls the information pane from outside the UI thread.
MessageSink &sink()
{
    thread_local MessageSink s;
    return s;
}
} // namespace

MessageSink SetMessageSink(MessageSink s)
{
    return std::exchange(sink(), std::move(s));
}

bool HasMessageSink()
{
    return bool(sink());
}

void ReportLine(const QString &line)
{
    if (sink())
        sink()(line);
}

void ReportMessage(int stringId)
{
    if (sink())
        ReportLine(LoadString(stringId));
}

void ReportMessage(int stringId, const QString &name)
{
    if (sink())
        ReportLine(LoadString(stringId) + QLatin1Char(' ') + name);
}
