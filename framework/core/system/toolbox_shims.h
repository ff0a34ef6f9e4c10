// Small shims between framework code written for the Toolbox and the layer:
// the framework's drawing patterns, clipboard questions, checked handle
// copies and disposals, print record fields, picture frames, point and
// rectangle conversions, chained blocks, menu titles, handle locking, port
// records, byte swaps and two framework flags.
//
// Print records are the layer's 120-byte records in machine order; a null
// record reads as empty (rectangles) or 0 (numbers). Handles made here are
// the caller's. Errors: -50 for a bad argument, or the layer's memory error.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class VPicture;
class VString;
struct Rect;
struct Point;
struct GrafPort;

// The five 8-byte patterns, zero until the drawing code fills them.
uint8_t* GetPattern1();
uint8_t* GetPattern2();
uint8_t* GetDrawPattern();
uint8_t* GetNormalPattern();
uint8_t* GetRuntimePattern();

// Negative when the clipboard holds no data of the type.
int32_t ClipboardDataLength(OSType type);
int32_t ReadClipboardType(Handle handle, OSType type);
bool ClipboardHasType(OSType type);
void DoClearClipboard();

// A copy of the handle's data, or null (null handle, or no memory).
Handle CloneHandleChecked(Handle handle);
// Clears the variable and frees the handle it held.
void DisposeHandleVar(Handle* handle);
OSErr DisposeHandleChecked(Handle handle);

void ClearPrintRecord(void* record);
void CopyPrintRecord(Handle record, void* destination);
Handle NewPrintRecord();
Handle NewPrintRecordFrom(const void* record);
void GetPageRect(Handle record, Rect* out);
void GetPaperRect(Handle record, Rect* out);
// (0, 0, page height, page width).
void GetPageSizeRect(Handle record, Rect* out);
int16_t GetHorizontalResolution(Handle record);
int16_t GetVerticalResolution(Handle record);
int16_t GetFirstPage(Handle record);
int16_t GetLastPage(Handle record);
// True for a null record or a device word whose high byte is 3.
bool IsDeviceKind3(Handle record);
// The idle procedure field holds a 32-bit token (the record leaves the
// process with plug-ins); these swap it with a saved one and back.
void SetPrintIdleProc(Handle record, uint32_t procedureToken);
void RestorePrintIdleProc(Handle record);

// The frame stored at offset 2 of the picture's data; nothing for null
// arguments or data shorter than the frame.
void GetPictureFrame(const VPicture* picture, Rect* out);

void RectToLocal(Rect* rect);
void DoInvertRect(const Rect* rect);
void DrawTextAt(const void* text, int16_t length, int16_t h, int16_t v);
void GetGlobalMousePoint(Point* out);

// Blocks linked through a handle in their first field (null ends the chain).
OSErr CountChainedBlocks(Handle first, int32_t* count);
// The index-th block (1-based); -50 past the chain.
OSErr GetChainedBlock(Handle first, int32_t index, Handle* out);

// The item opens the sub-menu of that id (a hierarchical item: key 27, the
// mark holds the id). InsertSubmenu first puts the sub-menu in the current
// menu list, where the pop-ups find it.
void AttachSubmenu(Handle menu, int16_t item, int16_t submenuId);
void InsertSubmenu(Handle menu, int16_t item, Handle submenu);

// Replaces the PString title at offset 14 of a menu record, moving what
// follows it; -50 for a null or short record, or no memory.
OSErr SetMenuTitle(Handle menu, ConstStringPtr title);

// Locks a handle for its lifetime and puts its previous state back.
class HandleLocker {
 public:
  explicit HandleLocker(Handle handle);
  ~HandleLocker();
  HandleLocker(const HandleLocker&) = delete;
  HandleLocker& operator=(const HandleLocker&) = delete;

 private:
  Handle handle_;
  uint8_t flags_ = 0;
};

// A zeroed port record opened by the layer; null when memory is out.
void NewPortRecord(GrafPort** out);
// Closes and frees the port and clears the variable.
void DisposePortRecord(GrafPort** port);

void Swap16(void* address);
void Swap32(void* address);

// Flag A is stored when it differs; flag B is stored as (value == 1).
void SetFlagA(uint8_t value);
int32_t SetFlagB(int32_t value);
uint8_t GetFlagB();

// The vertical allowance (pixels) the view code takes off a mouse position.
int16_t GetWindowTopOffset();
uint32_t DoubleClickInterval();
bool AlwaysTrue();
// False when the kinds differ; else copies min(length, *inOutLength) bytes
// and stores the count.
bool CopyIfSameKind(const void* data, int32_t length, int32_t kindA, void* destination,
                    int32_t* inOutLength, int32_t kindB);
void SetAnsiBytes(VString* string, const void* address, int32_t count);
