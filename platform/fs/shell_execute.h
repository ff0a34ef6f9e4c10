// The shell's document opening: a document or a file URL handed to the
// desktop's opener. Here the opener is "xdg-open", started with the target as
// its one argument (never through a command shell), and only while a display
// is set (DISPLAY or WAYLAND_DISPLAY); without one nothing opens and the
// target is written to the log instead.
//
// Paths are Windows paths (Windows set); a file URL is "file:///" + a Windows
// path with "/" for "\" (percent escapes allowed) + an optional "#fragment".
// Both are turned into the POSIX path (or "file://" URL) the opener takes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/native_types.h"

namespace win {

// Answers above 32 mean done, as the Windows calls answer.
constexpr intptr_t SE_ERR_FNF = 2;       // the file does not exist
constexpr intptr_t SE_ERR_NOASSOC = 31;  // no opener (no display)
constexpr intptr_t SE_ERR_ACCESSDENIED = 5;


// The opener's name, as FindExecutableA gives it.
constexpr const char* kDocumentOpener = "xdg-open";

// Opens `file` (the verb must be "open" or null). When `file` is the opener
// itself, `parameters` is the document or URL to open.
intptr_t ShellExecuteA(void* hwnd, const char* verb, const char* file, const char* parameters,
                       const char* directory, int32_t showCommand);
// A web address (not a file) for the desktop: verb "open" opens it with the
// shell's opener (mail addresses), a null verb with the web browser, which
// on this desktop is the same opener. The address travels as the opener's
// one argument, unchanged and never through a command shell; without a
// display it is only written to the log. Refused (SE_ERR_NOASSOC, logged):
// an empty address, or one beginning with "-" that the opener would take
// for an option. Answers above 32 mean the opener started.
intptr_t ShellOpenAddress(const char* verb, const char* address, int32_t showCommand);
// The program that opens the file: the opener (into result, 260 bytes) while a
// display is set, SE_ERR_NOASSOC without one, SE_ERR_FNF for a missing file.
intptr_t FindExecutableA(const char* file, const char* directory, char* result);

// Tests and the log. The launcher starts the opener with the native target
// (default: spawn "xdg-open" and reap it); the log sink takes each line
// (default: standard error). Null restores the default.
using DocumentLauncher = bool (*)(const std::string& nativeTarget);
void SetDocumentLauncher(DocumentLauncher launcher);
using ShellLogSink = void (*)(const std::string& line);
void SetShellLogSink(ShellLogSink sink);
// Writes one line to the log sink.
void ShellLog(const std::string& line);
// Whether a display is set (the environment, read at each call).
bool DisplayAvailable();

}  // namespace win
