// Start and stop of the layer, and the blocks the program hands it at start.
//
// Blocks keep their fields in the program's order with pointer-carrying
// fields widened; the offsets in comments are those of the 32-bit layout.
// StartLayerWindows binds the layer to the program's frame: toolbox windows
// become children of the client window (whose client coordinates are then
// global coordinates) and are made of the program's sub-window class, whose
// procedure hands messages to the layer's handlers (layer_messages.h).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/ui/native_types.h"

using LayerCallback = void (*)();

struct LayerStartBlock {
  int16_t size;                    // +0: 88
  int16_t version;                 // +2: 0x102
  int32_t reserved4;
  win::HINSTANCE instance;         // +8
  win::HWND frame;                 // +12
  win::HWND client;                // +16: MDI client or plain client window
  uint32_t optionFlags;            // +20: the layer may change it
  void* accelerators;              // +24
  LayerCallback firstCallback;     // +28
  LayerCallback secondCallback;    // +32
  LayerCallback clipboardHook;     // +36
  LayerCallback swapResource;      // +40
  const void* swapTypes;           // +44
  const char* commandLine;         // +48
  LayerCallback fileDialogHook;    // +52
  const char* startupFolder;       // +56
  const char* frameClass;          // +60
  const char* subWindowClass;      // +64
  const char* mdiSubWindowClass;   // +68
  const char* layerResourceFile;   // +72: "TBXPORT.RSR"
  int32_t reserved76;
  int32_t reserved80;
  const char* dialogClass;         // +84
};
constexpr int16_t kLayerStartBlockSize = 88;
constexpr int16_t kLayerStartBlockVersion = 0x102;

// One file type of SetFileTypeTable: a stored 40-byte record.
#pragma pack(push, 1)
struct FileTypeEntry {
  uint32_t macType;        // first character in the highest byte
  char extension[3];       // no terminator
  char description[33];    // zero-terminated, zero-padded
};
#pragma pack(pop)
static_assert(sizeof(FileTypeEntry) == 40, "file-type entries are 40 bytes");

struct SystemVariableBlock {
  int16_t size;            // +0: 244
  int16_t version;         // +2: 256
  void* slots[60];         // +4 + 4k: addresses of the program's variables
};
constexpr int16_t kSystemVariableBlockSize = 244;
constexpr int16_t kSystemVariableBlockVersion = 256;
// Slot of the current drawing port.
constexpr int32_t kCurrentPortSlot = 11;

// First and last layer calls. Start empties the event queue; stop closes
// every window.
OSErr StartToolboxEmulation(int32_t initialHeapBytes);
void StopToolboxEmulation();
void SetHeapChecking(int16_t on);
bool HeapCheckingOn();
// The system version the layer reports (selector 'sysv'): 0x1040, a system
// of the modern kind (0x1000 or more).
int32_t LayerSystemVersion();
// The layer's answer to a feature selector: 'sysv' the system version,
// 'dllv' the layer's own version (0x0102), 'qdrw' the drawing features
// (bit 0 colour drawing, bit 1 off-screen worlds), 'vm  ' memory (bit 0
// virtual memory present). Any other selector (QuickTime's 'qtim' among
// them: there is none) answers kFeatureUnknown and leaves *answer at 0.
constexpr OSErr kFeatureUnknown = -5551;
constexpr int32_t kLayerVersion = 0x0102;
OSErr QuerySystemFeature(ResType selector, int32_t* answer);
// 'clut' id of the current resource chain as a new handle the caller owns
// (8-byte head: seed, flags, entry count - 1; then 8-byte entries: value,
// red, green, blue, big-endian as stored). Null when the resource is
// missing or its count does not fit its bytes.
Handle LoadColorTable(int16_t id);
// The entry count of such a table (0 for null).
int32_t ColorTableCount(Handle table);
// Keeps the table (up to the entry of type 0) and the 72-byte options block.
void SetFileTypeTable(const FileTypeEntry* table, const void* options);
int32_t FileTypeCount();
const FileTypeEntry* FileTypeAt(int32_t index);
// Option 86 of group 1 carries this record: the native form of the next
// toolbox window the layer makes, used once. Fields in the program's order,
// the owner widened to a pointer. The layer uses the owner (for a window
// that is not a child) and the style; the other values are kept with it.
struct NextWindowStyleRecord {
  win::HWND owner;
  uint32_t style;
  int32_t flag;
  int16_t valueA;
  int16_t valueB;
  int16_t valueC;
  int32_t reserved;  // 0
  int32_t flagD;
  int32_t flagE;
};
constexpr int16_t kNextWindowStyleOption = 86;
// Option 159 of group 1: a byte given with the record (1 for a tips window).
constexpr int16_t kNextWindowByteOption = 159;

// kParam for a block of another size or version, or a client window that
// does not exist.
OSErr StartLayerWindows(LayerStartBlock* block);
// Sets one of the layer's options and answers its previous value (0 when
// never set).
int32_t EmulationOption(int16_t group, int16_t option, int32_t value);
// The value an option holds (0 when never set), without changing it.
int32_t EmulationOptionValue(int16_t group, int16_t option);
// The picture drawing options of a group and kind (the program uses 0, 0):
// the bits of mask take those of value; answers the new word.
int32_t PictureDrawingOption(int16_t group, int16_t kind, int32_t mask, int32_t value);
// The word as it stands (0 when never set).
int32_t PictureDrawingOptions(int16_t group, int16_t kind);
// The option call for options that carry a record: the layer keeps a copy
// of the bytes (replacing one kept before). kParam for a null record or a
// size outside 1..1024; a record the option does not know is kept unused.
OSErr EmulationOptionRecord(int16_t group, int16_t option, const void* record, int32_t size);
// Takes the kept record of an option out: true and a copy of exactly `size`
// bytes when one of that size was kept (it is then forgotten), else false
// (a record of another size is forgotten too: it cannot be read).
bool TakeEmulationOptionRecord(int16_t group, int16_t option, void* record, int32_t size);
// 0 when taken; 1 for a block of another size or version.
int16_t RegisterSystemVariables(SystemVariableBlock* block);
// Tests: RegisterSystemVariables answers `code` instead of taking the block,
// as a layer that cannot start would; 0 ends that.
void RefuseSystemVariables(int16_t code);
// True once the system variables are registered.
bool CompleteEmulationStart();
