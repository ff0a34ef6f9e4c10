// Text style sheets: a named, numbered font setting per platform variant,
// kept as a counted array of 376-byte records (older lists: 238 bytes).
//
// Record (machine order, as the resource reader hands it over):
//   0 name (PString in 32)   32 id   34 version (5)
//   36, 104, 172, 240, 308: font blocks 1 to 5, 68 bytes each
// Font block: 0 name (PString in 64, at most 63 characters), 64 font number
// (filled at load from the name), 66 size (byte), 67 face (style bits).
// A name whose length byte is 128 or more is not a name: that byte, as a
// signed byte, is the font number.
//
// Old record: name (32), id (2), then font blocks 1 to 3 from offset 34.
//
// This layer runs toolbox records on native windows, so block 5 is the one
// in use; block 3 is what older lists carry and is copied into it.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

constexpr int16_t kStyleSheetRecordSize = 376;
constexpr int16_t kOldStyleSheetRecordSize = 238;
constexpr int16_t kStyleSheetVersion = 5;
constexpr int32_t kFontBlockSize = 68;

// Offsets inside a record.
constexpr int32_t kStyleNameOffset = 0;
constexpr int32_t kStyleIdOffset = 32;
constexpr int32_t kStyleVersionOffset = 34;
constexpr int32_t kStyleBlockOffset = 36;   // block 1; block n at 36 + (n-1) x 68
constexpr int32_t kOldStyleBlockOffset = 34;
// Inside a font block.
constexpr int32_t kFontBlockNumberOffset = 64;
constexpr int32_t kFontBlockSizeOffset = 66;
constexpr int32_t kFontBlockFaceOffset = 67;

// Whether the layer runs its toolbox records natively (it does: they sit on
// native windows), which picks font block 5 over block 3.
bool IsEmulationNative();
// The block number used on this platform: 5 natively, else 3.
int16_t CurrentFontBlock();

// The record area is a multiple of 376 and, when it is also a multiple of
// 238, every record says version 5.
bool IsCurrentStyleList(Handle list);
// Null for null; the same handle when current; null when not an old list
// either; otherwise a new list of 376-byte records (the caller frees it; the
// old one stays the caller's).
Handle ConvertStyleList(Handle list);
// Fills the current block's font number of every record from its name.
void ResolveStyleFonts(Handle list);

// Installs a list (the caller keeps ownership and puts back the previous one)
// and clears the lookup cache; answers the previous list.
Handle SetStyleSheets(Handle list);
Handle CurrentStyleSheets();

// id -1 clears the lookup cache and finds nothing. Not found: font 1, size 0,
// face 0 and null. The answer points into the list (valid until it moves).
uint8_t* StyleById(int16_t id, int16_t* fontNumber, int16_t* size, uint8_t* face);
// How many lookups were answered by the one-entry cache (for tests and traces).
int32_t StyleCacheHits();
void SetPortFontForStyle(int16_t id, uint8_t extraFace);
// With the style's font in the port: ascent + descent + leading + 1, and
// descent + leading. The port's font is left set to the style.
void StyleLineHeight(int16_t id, int16_t* lineHeight, int16_t* belowBaseline);

// The add-on resource file in the program's folder whose 'Stlx' 128, when it
// has one, replaces the structure's list at the first load.
constexpr char kStyleAddOnFileName[] = "QZStyles.RSR";
// Its specification; false when the program's folder is not known.
bool StyleAddOnFileSpec(FileSpec* spec);
// Opens the add-on read-only; when it holds 'Stlx' 128 the list is put into
// the current resource file (the structure) in place of its own, marked
// changed, written and detached. The add-on is closed again. 0 also when
// there is no add-on or no list in it; else the resource manager's error.
OSErr CopyAddOnStyleSheets(const FileSpec* addOn);

// The structure's list ('Stlx' 128), installed and cached: first the add-on
// file's list is copied in (above); then the list is converted from
// 'Styl' 128 when only that exists, else started from the first record of
// the application's 'Styl' 803; what was made is added to the structure as
// 'Stlx' 128. The head says 376-byte items. Null when nothing can be had.
Handle LoadStyleSheets();
// While a dialog of another resource file is open: its 'Stlx' id (or
// 'Stl#' id), converted and resolved, is installed; answers the previous
// list for SetStyleSheets to put back. A converted copy is handed out in
// *loaded for the caller to free afterwards (null otherwise). Nothing
// changes when there is no usable list.
Handle LoadStyleSheetsFrom(int16_t id, Handle* loaded);
