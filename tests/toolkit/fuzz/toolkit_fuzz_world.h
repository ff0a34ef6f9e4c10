// What the toolkit's fuzz targets share: one world for the process (a
// sandbox, the layer started on the virtual clock with the framework's
// memory, the program's resources, the standard colours, an icon cache and
// the toolkit with its widget kinds) and a check of what each input left
// behind: handles, their memory and framework memory back where they were
// before it. A broken check leaves the input in the file
// QZ_TOOLKIT_FUZZ_FAILED_OUT names and aborts (and every input goes to that
// name + ".current" first, for a crash to leave it behind).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Sets the world up on the first call; then notes what is in use.
void ToolkitFuzzBegin(const uint8_t* bytes, size_t size);
// Aborts when memory is not back where ToolkitFuzzBegin found it.
void ToolkitFuzzEnd();
// Aborts with the message unless ok.
void ToolkitFuzzMust(bool ok, const char* what);

// The input cut into parts, each a 16-bit little-endian size and that many
// bytes (cut to what is there); at most `most` parts.
std::vector<std::string> ToolkitFuzzParts(const uint8_t* bytes, size_t size, size_t most);
