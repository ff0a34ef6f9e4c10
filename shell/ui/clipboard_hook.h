// The clipboard hook: what the layer calls whenever its scrap (typed data:
// 'TEXT', 'PICT', 'RTF ' and any other four-character type) must be read from
// the system's clipboard, written to it, or learns that it changed.
//
// Types and formats: 'TEXT' is format 1 (line ends CR <-> CR LF, Mac <-> Windows
// character set, a terminating zero); 'RTF ' goes unchanged under "Rich Text
// Format"; 'PICT' goes under "Mac-PICT"; any other type under a private
// format "MAC xxxx" registered on its first use (a 32-bit length, then the
// data). A Windows metafile (format 3) or enhanced metafile (14) that arrives
// is carried inside a picture as picture comments ('QZ05' header, pieces of
// 32000 bytes, end) and goes back out byte for byte when that picture is
// written again.
//
// A plain picture also goes out as a packed bitmap (CF_DIB, 32 bits a
// pixel, drawn on white) with the emulation palette; a bitmap that arrives
// becomes a picture of its pixel map.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/win_clipboard.h"
#include "platform/ui/native_types.h"

constexpr int32_t kNativePieceBytes = 32000;
constexpr int16_t kNativeCommentKind = 100;
constexpr int16_t kNativeMetafile = 3;
constexpr int16_t kNativeEnhMetafile = 4;
constexpr int32_t kClipboardNoData = -102;

// Handle of a 16-bit count followed by {32-bit format, 32-bit type} entries.
extern Handle PrivateFormatTable;
// Copy of the last picture written; freed before each write, by operation -1
// and when the clipboard changes.
extern Handle ClipboardPictureCache;
// Set when the clipboard changed before the application main started.
extern bool PendingPictureConversion;
// Set once the application main runs (changes are then handled at once).
extern bool ClipboardMainStarted;

// Operations: -1 free the picture cache; 0 read; 1 write; 2 changed; 3 and 4
// set emulation option 6 to 0 and 64.
int32_t ClipboardHook(int16_t operation, uint32_t format, void* dc, Handle destination, OSType type,
                      const void* data, int32_t* length);

uint32_t ClipboardFormatForType(OSType type);
// 0 for a format that is no private one.
OSType TypeForClipboardFormat(uint32_t format);
bool ReadClipboardFormat(uint32_t format, void* dc, Handle destination, OSType type, int32_t* length);
bool WriteClipboardType(int32_t length, OSType type, const void* data);
bool PutMacPicture(const void* data, int32_t length);
// 1 for text formats 1, 7, 129 and 2, 3, 14; else 0.
int32_t ClipboardChanged(uint32_t format);
// Every format is put at once, so delayed rendering is always declined.
int32_t RenderClipboardFormat(uint32_t format);

// The native kind a picture's header comment records (3 or 4), 0 for none.
int16_t PictureNativeKind(const uint8_t* picture, int32_t size);
// The native data a picture carries; false when it carries none or its
// pieces do not add up to the header's size.
bool PictureNativeData(const uint8_t* picture, int32_t size, std::vector<uint8_t>* data);
// A picture of the frame (top, left, bottom, right) carrying `bits` of the
// kind in its comments; null without memory.
Handle MakeNativePicture(const uint8_t* bits, int32_t size, int16_t kind, const int16_t frame[4]);
// The picture's frame in pixels for a metafile picture record's mapping mode
// and extents: {0, 0, height, width}.
void MetafileFrame(int32_t mappingMode, int32_t xExtent, int32_t yExtent, int16_t frame[4]);
// Metafiles on the clipboard into a "Mac-PICT" carrying them; the picture's
// size, 0 when there is none.
int32_t MetafileToPicture();
int32_t EnhMetafileToPicture();

// A picture of a packed DIB (depths 1, 4, 8, 16, 24, 32, uncompressed): a
// copy of its pixel map onto itself, rows top to bottom; 4 and 8 bits keep
// the DIB's colour table (2^depth entries), 16 and 24 bits become 32. Null
// and kParam for a damaged DIB or one above 15000 pixels or row bytes,
// kMemFull without memory.
Handle BitmapToPicture(const uint8_t* dib, int32_t size, OSErr* error);
// The clipboard's CF_DIB under "Mac-PICT" (picture bytes only): the
// picture's size, 0 when there is none or it is not converted.
int32_t PutBitmapAsPicture();
// A picture drawn on white into a 32-bit bottom-up packed DIB of its frame;
// null and kParam for a picture without a frame or one the player refuses.
Handle PictureToDib(const uint8_t* picture, int32_t size, OSErr* error);
bool PutPictureAsBitmap(const uint8_t* picture, int32_t size);
// Up to 256 entries of the emulation palette as a logical palette (version
// 0x300) under CF_PALETTE; nothing without entries.
bool PutEmulationPalette();
// A picture drawn into an enhanced metafile of its frame, its shapes, text
// and bit copies as the metafile's records; null when it cannot be drawn.
win::HENHMETAFILE PictureToEnhMetafile(const uint8_t* picture, int32_t size);

// The metafile picture record: mapping mode, extents, metafile.
struct MetafilePictRecord {
  int32_t mappingMode;
  int32_t xExtent;
  int32_t yExtent;
  win::HMETAFILE metafile;
};
// A picture drawn into a Windows metafile: its window is the frame where it
// lies, holding the drawing as one stretched bitmap; the record is {1,
// width, height, metafile} (the caller deletes the metafile). False, and a
// zero record, when it cannot be drawn.
bool PictureToMetafile(MetafilePictRecord* out, const uint8_t* picture, int32_t size);

// Tests: forgets the formats, the private table, the cache and the flags.
void ResetClipboardHook();
