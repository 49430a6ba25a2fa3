#pragma once

class QCoreApplication;

// Handles the console options (--setlist, --setlist-json, --help, --version) without a
// window. Returns the process exit code.
int RunSetListPrinter(QCoreApplication &app);
