// Edit commands in forms: the Edit menu (262) on the object that has the
// focus in the front form. Text commands act on the focused object's entry
// editor (the TextEditRecord in the form window's entryEditor) under its
// entry filter; picture commands act on a picture field of the record or a
// picture held by a variable object; a focused plug-in area receives each
// command as an area event. When another window of the process is in front,
// the commands become command-key events for that window.
//
// The clipboard is the layer's typed scrap ("TEXT", "PICT"). Stored
// pictures end in a 6-byte trailer (picture_fields.h); the trailer never
// goes to the clipboard.
//
// Ownership: every handle made here is the field's, the variable's or the
// form window's (the undo copy) when it is stored; nothing else is kept.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"
#include "platform/tbx/window_records.h"

struct FormEventContext;
struct FormWindow;
struct FormRunHandlers;

constexpr int16_t kEditMenuId = 262;
constexpr int16_t kLanguageMenuId = 444;  // its commands are only stored for the language
constexpr int16_t kFileMenuId = 259;
constexpr int16_t kFormEditMenuId = 332;

// Items of the Edit menu (2 and 8 are separators).
enum : int16_t {
  kEditItemUndo = 1,
  kEditItemCut = 3,
  kEditItemCopy = 4,
  kEditItemPaste = 5,
  kEditItemClear = 6,
  kEditItemSelectAll = 7,
  kEditItemShowClipboard = 9,
};

// Area events a focused plug-in area receives for the commands.
enum : int16_t {
  kAreaEventUndo = 30,
  kAreaEventCut = 31,
  kAreaEventCopy = 32,
  kAreaEventPaste = 33,
  kAreaEventClear = 34,
  kAreaEventSelectAll = 35,
  kAreaEventMenuStates = 43,
};

// A pasted text is cut so that the editor's text stays within this many
// bytes (its length less the selection plus the pasted text).
constexpr int32_t kPasteLimit = 32700;
// The error of JpegCompressorAvailable when no compressor can be had.
constexpr int16_t kNoPictureCompressor = -9955;

// A command: menu number in the high 16 bits, item in the low 16.
inline int16_t CommandMenu(int32_t command) { return int16_t(uint32_t(command) >> 16); }
inline int16_t CommandItem(int32_t command) { return int16_t(command & 0xFFFF); }

// Menu 444 is stored in menuCommand for the language and nothing else
// happens. For menus other than 259 and 262 the form's window is brought
// forward first unless it is the process's front window. Menus 259, 262 and
// 332 go to HandleEditCommand. The menu title is unhighlighted at the end.
void HandleFormMenuCommand(FormEventContext* context, int32_t command);
// The process's front window when `window` floats; otherwise the first
// visible window of the list that does not float (null when none).
WindowPtr FrontDocumentWindow(WindowPtr window);
// Runs an Edit item on the focused object when the form's window is in
// front, or posts it as a command key to the front window's process when
// another window is. True for the items it knows.
bool HandleEditCommand(int32_t command, FormEventContext* context);

// The commands themselves (see the source for each one's steps).
void UndoEntryText(FormEventContext* context);
void EditClear(FormEventContext* context);
void EditCopyCut(bool cut, FormEventContext* context);
void EditPaste(FormEventContext* context);
void SelectAllInEntry(FormEventContext* context);

// The focused object's place: its field and own table (fields only), the
// 1-based subform entry that holds the focus (0 none), and the table
// definition and record in use (the subform row's or the form's; for a
// field of another table that table's definition and current record).
struct EntryObjectContext {
  int16_t fieldNumber;
  int16_t tableNumber;
  int16_t subformIndex;
  Handle table;
  void* record;  // RecordBuffer; null when none is loaded
};
void GetEntryFieldContext(const FormWindow* form, EntryObjectContext* out);
void GetEntryVariableContext(const FormWindow* form, EntryObjectContext* out);

// The picture compressor's settings: 38 bytes, kept where the caller keeps
// them. Codec type, depth and spatial quality (the JPEG quality is read from
// the quality: 0 to 1023 over 0 to 100).
#pragma pack(push, 1)
struct PictureCompressionSettings {
  uint32_t codecType;
  int16_t depth;
  int32_t spatialQuality;
  int32_t temporalQuality;
  uint8_t spare[24];
};
#pragma pack(pop)
static_assert(sizeof(PictureCompressionSettings) == 38);

// Reads the clipboard's "PICT" into a new handle of the value (the value
// becomes a picture of size + 6 bytes, -1 past 32767), with the trailer
// 0, 0, 0, 0, 0, 1. With `compress` and a compressor the picture is
// compressed first (JPEG). False, the value left as it was, when nothing
// could be read.
bool ReadClipboardPicture(const PictureCompressionSettings* settings, TaggedValue* value, bool compress);
// 0 with the settings filled (codec "jpeg", depth 0, quality 512) when the
// compressor is present; kNoPictureCompressor otherwise.
int16_t JpegCompressorAvailable(PictureCompressionSettings* out);

// The Edit part (entries 17 to 23) of the 28-byte command state table:
// 1 enabled, 0 disabled, 255 leave as it is.
constexpr int32_t kCommandStateCount = 28;
void ComputeEditMenuStates(FormWindow* form, uint8_t* states);
// Items 1, 3, 4, 5, 6, 7 and 9 of menu 262 from entries 17 to 23, when the
// menu exists and the front window is not the server's own.
void ApplyEditMenuStates(const uint8_t* states);

// Installs menuCommand.
void AddEditCommandHandlers(FormRunHandlers* handlers);
