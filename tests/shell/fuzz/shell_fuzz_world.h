// What the shell's fuzz targets share: one world for the process (a sandbox
// whose program folder holds the swap templates of the shell's resource
// types, loaded) and a check of what each input left behind: handles and
// their memory back where they were before it. A broken check leaves the
// input in the file QZ_SHELL_FUZZ_FAILED_OUT names and aborts (and every
// input goes to that name + ".current" first, for a crash to leave it
// behind).
#pragma once

#include <cstddef>
#include <cstdint>

// Sets the world up on the first call; then notes what is in use.
void ShellFuzzBegin(const uint8_t* bytes, size_t size);
// Aborts when handles are not back where ShellFuzzBegin found them.
void ShellFuzzEnd();
// Aborts with the message unless ok.
void ShellFuzzMust(bool ok, const char* what);
