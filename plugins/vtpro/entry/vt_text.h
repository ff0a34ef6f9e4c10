// Text helpers of the report writer. PString texts (a length byte, at most
// 255 characters) live in 256-byte buffers; every helper here cuts at 255
// and never writes past the buffer. Terminated texts end at their first
// zero byte. The Mac-to-Windows conversion keeps the report's Mac texts
// and writes what text files and HTML need.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

constexpr uint8_t kVTInterprocessMark = 215;  // stands for "<>"
constexpr int16_t kVTToMemory = 1;
constexpr int16_t kVTToStorage = 2;

void VTAppendText(StringPtr destination, ConstStringPtr source);
void VTAppendCText(StringPtr destination, const char* source);
void VTCopyText(StringPtr destination, ConstStringPtr source);
void VTFromCText(StringPtr destination, const char* source);
void VTToCText(char* destination, ConstStringPtr source);
void VTReplaceInText(StringPtr text, ConstStringPtr pattern, ConstStringPtr replacement);
// Searches positions start + 1 to the length; 0 when not found.
int16_t VTFindCharInText(uint8_t character, ConstStringPtr text, int16_t start);
void VTFileNameOfPath(StringPtr text);
// The full path of the file's folder and one backslash; empty when the
// layer cannot tell it (or it passes 255 characters).
void VTFolderPathText(const FileSpec& file, StringPtr out);
// 1: a leading 215 becomes "<>"; 2: a leading "<>" becomes 215.
void VTConvertIPPrefix(StringPtr name, int16_t direction);
bool VTIsNoValuePair(int32_t a, int16_t b);
uint32_t VTSwap32(uint32_t value);

// The resource number the bundle ('QBNX' named `product`) maps (type,
// local) to; 0 when the bundle or the entry is missing.
int16_t VTBundleResourceNumber(ResType bundleType, ConstStringPtr product, ResType type, int16_t local);
// Item `index` of the plug-in's string list `local` (through its bundle).
void VTPluginString(StringPtr out, int16_t local, int16_t index);
// The plug-in's string list 2 (prompts and status texts).
constexpr int16_t kVTPluginStrings = 2;
// The number of the plug-in's resource of a type by its local number in
// the bundle, 0 when it has none.
int16_t VTPluginResourceNumber(ResType type, int16_t local);

// Lengths: units 1 points, 2 millimetres, 3 inches.
void VTLengthToText(int32_t points, int16_t unit, StringPtr out);
int32_t VTTextToLength(ConstStringPtr text, int16_t* unit);

// Mac to Windows (code page 1252): CR becomes CR LF, the ellipsis 201
// becomes "...", the other bytes from 128 up go through map 1. `destination`
// may be `source`; it must have room for the grown text. The new length.
int32_t VTMacToWindowsText(const uint8_t* source, uint8_t* destination, int32_t length);
// Map 1 ('MapC' 129) and map 2 ('MapC' 128) from the resources, once, when
// the chain holds them with 128 bytes each.
void VTLoadCharMaps();
// The map in use (128 entries, for the bytes 128 to 255).
const uint8_t* VTMacToWindowsMap();
void VTCopyTextTo(StringPtr destination, ConstStringPtr source);
int32_t VTFindCText(const char* pattern, const char* text, int32_t start);
// `count` bytes from `start` (-1: to the end), terminated; a range past the
// end is cut there.
void VTCopyCTextRange(const char* text, char* destination, int32_t start, int32_t count);
void VTPToCText(ConstStringPtr text, char* destination);
// At most 255 characters: a longer text is cut.
void VTCToPText(const char* text, StringPtr destination);
// The handle's bytes, terminated; the destination has room for the handle
// and its terminator.
void VTHandleToCText(Handle handle, char* destination);
int16_t VTReplaceAllInCText(const char* text, char* destination, const char* pattern, const char* replacement);
