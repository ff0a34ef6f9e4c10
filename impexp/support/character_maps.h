// Character maps: 256-byte tables through which text crosses the system's
// boundary (byte b becomes map[b]), and the ASCII map editor.
//
// The process's import and export maps are the command library's channel
// maps of the process (LOAD CHARACTER MAP sets them, "*" resets them): the
// identity until a map is loaded. Readers of the text formats map every
// byte taken from a file before looking at it (delimiters are compared
// after the mapping); WriteText maps every byte of a value after its
// delimiter characters became spaces and after the conversion to the
// Windows character set, so both maps act on the bytes of the file.
// Delimiters and fill characters written as raw bytes are not mapped.
//
// The editor edits one of the web server's two maps, which the program
// registers at start (InstallWebAsciiMaps); a cancelled dialog leaves the
// map as it was. A 'FILT' file is the 256 bytes of a map, entry 0 first.
// Load and save failures are run-time errors 33 and 35 with the code and
// the file name; a partial load keeps the bytes read.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct FileSpec;

constexpr int32_t kCharacterMapSize = 256;
constexpr OSType kCharacterMapFileType = FourCC("FILT");

// The running process's maps (the identity when none is loaded).
const uint8_t* ProcessImportMap();
const uint8_t* ProcessExportMap();
const uint8_t* IdentityCharacterMap();
void ApplyCharacterMap(const uint8_t* map, uint8_t* bytes, int32_t count);

// The web input and output maps the editor edits (null: none registered).
void InstallWebAsciiMaps(uint8_t* inputMap, uint8_t* outputMap);

// Edits the web output map when the flag is set, else the web input map.
void EditAsciiMap(uint8_t outputFlag);
// The same on any map; the dialog is "ExportASCIIMap" with the output
// flag, else "InputASCIIMap".
void EditAsciiMapTable(uint8_t* map, bool output);

// The editor's list of 256 rows in place of the forms' hierarchical list:
// the rows, their drawing routine and the selected row (-1 none).
struct AsciiMapList {
  int16_t rowCount;
  int16_t selected;
  int16_t rowHeight;
  Rect bounds;
  void (*drawRow)(int16_t row, const Rect* rowRect, bool selected);
};
void BuildAsciiMapList(AsciiMapList* list, void* dialog);
// Draws row c of the map being edited in the current port's font: c at the
// row's left edge, ": " at +15, its decimal code ending at +40, map[c] at
// +80, ": " at +95 and the decimal code of map[c] ending at +120;
// highlighted when selected.
void DrawAsciiMapRow(int16_t row, const Rect* rowRect, bool selected);
// The map the row drawer shows (the editor sets it while it runs).
void SetAsciiMapBeingEdited(const uint8_t* map);

// Reads a 'FILT' file into the map (OSErr; a short file leaves the bytes
// read and answers -39). Writes the map into one, creating it with the
// program's creator or reusing an existing file.
OSErr LoadAsciiMapFile(const FileSpec* spec, uint8_t* map);
OSErr SaveAsciiMapFile(const FileSpec* spec, const uint8_t* map);
