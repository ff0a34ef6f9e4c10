// What the forms' fuzz targets share: one world for the process (a sandbox
// with a fresh resource-file manager and an open structure file "Base.4DB")
// and a check of what each input left behind: handles and their memory back
// where they were before it. A broken check leaves the input in the file
// QZ_FORMS_FUZZ_FAILED_OUT names and aborts (and every input goes to that
// name + ".current" first, for a crash to leave it behind).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Sets the world up on the first call; then notes what is in use.
void FormsFuzzBegin(const uint8_t* bytes, size_t size);
// Aborts when handles are not back where FormsFuzzBegin found them.
void FormsFuzzEnd();
// Keeps the input for a broken check to leave behind, as FormsFuzzBegin
// does, for a target with a world of its own.
void FormsFuzzNoteInput(const uint8_t* bytes, size_t size);
// Aborts with the message unless ok.
void FormsFuzzMust(bool ok, const char* what);

// The input cut into parts, each a 16-bit little-endian size and that many
// bytes (cut to what is there); at most `most` parts.
std::vector<std::string> FormsFuzzParts(const uint8_t* bytes, size_t size, size_t most);

// Writes `bytes` to <QZ_FORMS_FUZZ_SEEDS_OUT>/<target>/<name> when that
// variable names a folder (to refresh the corpus from what the code writes).
void FormsFuzzWriteSeed(const char* target, const char* name, const std::string& bytes);
// Joins parts in the shape FormsFuzzParts cuts.
std::string FormsFuzzJoin(const std::vector<std::string>& parts);
