/*
 * Holds the program's one message sink and forwards lines to it; string-table texts are loaded
 * only while a sink is set.
 */
#include "model/MessageSink.h"

#include "res/StringTable.h"

#include <utility>

namespace {
MessageSink &sink()
{
    // Created on first use, and empty until SetMessageSink fills it.
    static MessageSink s;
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
