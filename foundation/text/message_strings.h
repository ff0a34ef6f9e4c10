// Message strings: every text the user sees lives in numbered string lists
// ('STR#': a 16-bit count in machine order, then that many length-prefixed
// entries) in the layer's open resource files, addressed by list number and a
// 1-based index.
//
// Reading goes through one cache for the whole program (StringListCache): the
// list last read, its handle (the layer's), the resource file current when it
// was fetched, and the position of the entry last read, so reading a list in
// ascending order costs one step per entry. The cache is refetched when
// another list is asked for, when the layer has purged the list, or when
// another resource file has become current. Nothing here fails: what is
// absent reads as the empty text.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Set at start-up when a double-byte script is active. Always 0 on our layer,
// which runs the Roman script alone.
extern int16_t DoubleByteSystem;

// The list of the language's words: 8, or 1008 for the alternate command
// language; set when a database is opened. Entry 214 is true, 215 false.
extern int16_t LanguageWordList;
constexpr int16_t kTrueWordIndex = 214;
constexpr int16_t kFalseWordIndex = 215;

struct StringListCache {
  int16_t listId = 0;
  Handle list = nullptr;     // as fetched from the layer; null when not found
  int16_t resourceFile = -1; // current resource file when fetched
  int16_t index = 0;         // index of the entry last read, minus one
  int32_t offset = 2;        // byte offset of that entry in the list's data
};
extern StringListCache TheStringListCache;

// Entry `index` of the list into a 256-byte destination; empty when the list
// or the entry is absent. An index below 1 reads the first entry.
void GetIndexedString(StringPtr destination, int16_t listId, int16_t index);

// A reference up to 2048 names the single-string resource 'STR ' of that id
// (at most 255 characters); a larger one is list * 256 + index.
void GetStringByReference(StringPtr destination, int16_t reference);

// The plug-in host answers, for a package number, the id of the package's
// theme list ('THM#') and its own resource file (-1 when it has none); false
// for an unknown package.
using PackageRecordReader = bool (*)(int16_t package, int16_t* themeListId, int16_t* resourceFile);
void SetPackageRecordReader(PackageRecordReader reader);

// Entry `index` of a plug-in's theme list into an 81-byte destination (cut to
// 80 characters), looked for in the package's own file first, then in all
// open files; empty for an unknown package, list or index.
void GetPackageThemeString(StringPtr destination, int16_t package, int16_t index);

// The name of the resource (at most 80 characters, 81-byte destination);
// empty when it does not exist. The layer's resource error goes to LastOSError.
void GetResourceNameText(StringPtr destination, ResType type, int16_t id);
