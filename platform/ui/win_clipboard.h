// The system's clipboard in the Windows shape, beside the layer's scrap
// (clipboard_store.h): blocks under 16-bit format numbers, standard ones and
// ones registered by name, and the metafiles that format 3 and 14 blocks
// name. Nothing leaves the process: this desktop has no other programs.
//
// Blocks are handles; SetClipboardData takes the handle over (the clipboard
// frees it when it is emptied or the format is put again), GetClipboardData
// lends it. A metafile picture block is the 16-byte record {mapping mode,
// width, height, metafile token} (32-bit little-endian fields); an enhanced
// metafile block holds its 32-bit token. Emptying the clipboard deletes the
// metafiles its blocks name. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/native_types.h"

namespace win {

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_OEMTEXT = 7;
// A packed device-independent bitmap: its 40-byte header, colour table, rows.
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_DSPTEXT = 0x81;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Null data is refused (no delayed rendering here); answers the data.
Handle SetClipboardData(UINT format, Handle data);
Handle GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The formats in the order they were put, from 0; 0 after the last.
UINT EnumClipboardFormats(UINT format);
// The same name (case ignored) always gives the same number, 0xC000 up; 0 for
// an empty name.
UINT RegisterClipboardFormatA(const char* name);
// The name of a registered format, cut to size - 1; answers its length, 0
// for a standard or unknown format.
int32_t GetClipboardFormatNameA(UINT format, char* name, int32_t size);
// Rises with every change of the clipboard's contents.
uint32_t GetClipboardSequenceNumber();

// Metafiles: their bytes kept as given, named by a 32-bit token (a stale
// token names nothing). The enhanced ones a block names are the clipboard's
// own holders of bytes, apart from the GDI's drawable metafiles (gdi.h),
// which stand above this layer.
using HMETAFILE = uint32_t;
using ClipboardEnhMetafile = uint32_t;
HMETAFILE SetMetaFileBitsEx(uint32_t size, const uint8_t* bits);
// Copies up to `size` bytes (none when bits is null); answers the full size,
// 0 for a bad token.
uint32_t GetMetaFileBitsEx(HMETAFILE metafile, uint32_t size, uint8_t* bits);
BOOL DeleteMetaFile(HMETAFILE metafile);
// An enhanced metafile must start with its header record (type 1, the
// signature " EMF" at 40): 0 otherwise.
ClipboardEnhMetafile KeepEnhMetafileBits(uint32_t size, const uint8_t* bits);
uint32_t ClipboardEnhMetafileBits(ClipboardEnhMetafile metafile, uint32_t size, uint8_t* bits);
BOOL ForgetEnhMetafile(ClipboardEnhMetafile metafile);
// The header's bounds (left, top, right, bottom, inclusive device units).
BOOL ClipboardEnhMetafileBounds(ClipboardEnhMetafile metafile, RECT* bounds);
// Tests: metafiles that exist.
int32_t LiveMetafileCount();

// The viewer chain: each viewer keeps the next one and passes the messages
// on. The first viewer gets WM_DRAWCLIPBOARD when the clipboard is closed
// after a change; SetClipboardViewer answers the viewer that was first
// (the new one's next). ChangeClipboardChain takes `remove` out: when it is
// the first, `next` becomes first, else the first gets WM_CHANGECBCHAIN
// (word parameter: the window leaving; long parameter: its next).
HWND SetClipboardViewer(HWND hwnd);
HWND GetClipboardViewer();
BOOL ChangeClipboardChain(HWND remove, HWND next);

// Tests: forgets every block, registered name and metafile.
void ResetWinClipboard();

}  // namespace win
