#pragma once

// What every fuzz target shares. The readers take paths, so each input is written to a file
// in a folder made once per process; that folder is also the working folder and the home,
// so relative paths in an input and the options the readers consult stay inside it.

#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// From LLVMFuzzerInitialize, with libFuzzer's arguments (their relative paths are made
// absolute, since the working folder changes): makes the folder and the application object.
// `appArgc` and `appArgv` must outlive the process (the application keeps them).
void Init(int *fuzzArgc, char ***fuzzArgv, int &appArgc, char **appArgv);
void Init(int *fuzzArgc, char ***fuzzArgv);

const QString &Folder();
QString PathOf(const QString &name); // Folder() + "/" + name

// Writes the input to PathOf(name), replacing what was there.
QString WriteInput(const QString &name, const std::uint8_t *data, std::size_t size);

// Ends the run as a crash, so libFuzzer keeps the input that broke the promise.
[[noreturn]] void Fail(const char *promise, const QString &detail = QString());

} // namespace fuzzsupport
