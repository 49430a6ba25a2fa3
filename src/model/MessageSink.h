#pragma once

// Where the model's messages go. The information pane installs itself when its window
// exists; the set-list printer installs a collector. With no sink, messages are dropped.

#include <QString>
#include <functional>

using MessageSink = std::function<void(const QString &line)>;

// Returns the sink it replaces.
MessageSink SetMessageSink(MessageSink sink);
bool HasMessageSink();
void ReportLine(const QString &line);
void ReportMessage(int stringId);                      // the string-table text
void ReportMessage(int stringId, const QString &name); // text, a blank, the name
