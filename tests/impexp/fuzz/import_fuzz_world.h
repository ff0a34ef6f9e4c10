// What the import readers' fuzz targets share: one world for the process
// (a sandbox with a structure, a data file, the table "Kinds" of every
// scalar type, the command library with import and export installed, the
// XML parser started) and one import of a document of any bytes through the
// commands' own entries, checked afterwards:
// - nothing is stored when the document was refused;
// - every record stored (in any table: settings name their table) is gone
//   again before the next input;
// - each input is imported twice, and the second import leaves handle
//   memory where it found it (a handle kept is a leak the sanitizers do not
//   see, handles being pooled; the first loads what stays loaded).
// A run is stopped after kImportFuzzRecordLimit records: the readers follow
// the counts a document claims, and a few bytes may rightly ask for more
// records than a short test can store.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kImportFuzzRecordLimit = 2000;

enum class ImportFuzzRoute {
  kDif,     // IMPORT DIF: the document read as DIF alone
  kSylk,    // IMPORT SYLK
  kDbf,     // the import command with the DBF kind
  kQzie,    // the import command with the QZIE kind
  kProbed,  // IMPORT WITH SETTINGS of a document whose name tells nothing: every format probed
  // IMPORT WITH SETTINGS of a small text document, the bytes being the
  // settings BLOB's body.
  kSettings,
};

// Imports the bytes by the route (twice); aborts on a broken check.
void ImportFuzzInput(ImportFuzzRoute route, const uint8_t* bytes, size_t size);
