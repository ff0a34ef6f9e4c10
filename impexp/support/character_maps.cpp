/*
 * Translates bytes through 256-entry tables and runs the dialog that edits, loads and saves such a
 * table. The process lookups fall back to one shared identity table, whose address
 * ApplyCharacterMap recognises to skip the work. The editor changes the caller's table in place,
 * keeps a copy for cancelling, and publishes the table through gMapBeingEdited, which the row
 * drawer reads. The two web tables are borrowed pointers: they must be installed before
 * EditAsciiMap has anything to edit, and must outlive their use here.
 */
#include "impexp/support/character_maps.h"
#include "platform/base/install_slots.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/commands.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"

namespace {

constexpr int16_t kMapTextList = 1031;
constexpr int16_t kMapNameList = 71;
constexpr int16_t kMapNameItem = 15;
constexpr int16_t kMsgMapLoad = 33;
constexpr int16_t kMsgMapSave = 35;
constexpr int16_t kMapRowHeight = 16;
constexpr int16_t kMapListWidth = 140;
constexpr OSErr kMapFileExists = -48;
constexpr OSErr kMapFileShort = -39;

struct IdentityMapTable {
  uint8_t bytes[kCharacterMapSize];
  IdentityMapTable() {
    for (int32_t i = 0; i < kCharacterMapSize; ++i) bytes[i] = uint8_t(i);
  }
};
// The lookups hand out this table's address, and ApplyCharacterMap compares against it, so there
// must be one instance.
const IdentityMapTable kIdentityMap;

uint8_t* gWebInputMap = nullptr;
uint8_t* gWebOutputMap = nullptr;
const uint8_t* gMapBeingEdited = nullptr;

void MapPString(StringPtr to, const char* text) {
  const size_t n = std::strlen(text);
  to[0] = uint8_t(n > 255 ? 255 : n);
  std::memcpy(to + 1, text, to[0]);
}

// Draws a run of text with its right end at x.
void DrawMapTextEndingAt(const char* text, int16_t x, int16_t baseline) {
  const auto count = int16_t(std::strlen(text));
  MovePenTo(int16_t(x - MeasureTextRun(text, 0, count)), baseline);
  DrawTextRun(text, 0, count);
}

// The chosen file of an open or save dialog as a file spec; false when
// the dialog was cancelled (headless: always).
bool ChooseMapFile(bool forSave, ConstStringPtr proposed, FileSpec* spec) {
  // Pairs of label and pattern, each ended by a null; the literal's own terminator supplies the
  // second null that closes the list.
  static const char kFilter[] = "Character map (*.flt)\0*.flt\0All files (*.*)\0*.*\0";
  char path[1024] = {0};
  // A Pascal string has no terminator; the zeroed buffer supplies it, and at most 255 bytes go
  // into 1024.
  if (proposed) std::memcpy(path, proposed + 1, proposed[0]);
  win::OPENFILENAMEA dialog = {};
  dialog.structSize = sizeof dialog;
  dialog.filter = kFilter;
  dialog.filterIndex = 1;
  dialog.file = path;
  dialog.maxFile = sizeof path;
  const win::BOOL chosen = forSave ? win::GetSaveFileNameA(&dialog) : win::GetOpenFileNameA(&dialog);
  if (!chosen) return false;
  const OSErr err = SpecFromNativePath(path, spec);
  // A name to save under may not exist yet, so "file not found" still counts as a choice.
  return err == 0 || err == qzerr::kFileNotFound;
}

void ReportMapFileError(int16_t message, OSErr err, const FileSpec& spec) {
  Str255 name;
  // Without a full path the bare file name is reported; the extra byte copied is the length byte.
  if (GetFullPathPStr(name, &spec) != 0) std::memcpy(name, spec.name, size_t(spec.name[0]) + 1);
  RaiseNamedError(message, err, name);
  // Without error dialogs the report would be lost: the server's log keeps it.
  if (!ShowErrorDialogs)
    std::fprintf(stderr, "QZServer: character map %s failed (error %d): %.*s\n",
                 message == kMsgMapLoad ? "load" : "save", int(err), int(name[0]),
                 reinterpret_cast<const char*>(name + 1));
}

// The selected row as the dialog's list object reports it: its text is the
// 1-based line number (0 or empty: none).
int16_t SelectedMapRow(const ShellDialogServices& shell, FormDialog dialog) {
  if (!shell.DlgGetText) return -1;
  Str255 text;
  text[0] = 0;
  shell.DlgGetText(dialog, "listeASCII", text);
  if (text[0] == 0) return -1;
  const int32_t line = PStrToLong(text);
  // Lines become 0-based rows: 1 gives row 0, 256 gives row 255, and 257 gives -1.
  return line >= 1 && line <= kCharacterMapSize ? int16_t(line - 1) : int16_t(-1);
}

void ShowMappedCode(const ShellDialogServices& shell, DialogRecord* record, const uint8_t* map, int16_t row) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%d", int(map[row]));
  Str255 text;
  MapPString(text, digits);
  shell.DlgSetText(record, "Code", text);
}

}  // namespace

const uint8_t* IdentityCharacterMap() { return kIdentityMap.bytes; }

// The set flag decides, not the table's content. The answer depends on the current command block,
// so ask again after a change of process instead of keeping the pointer.
const uint8_t* ProcessImportMap() {
  const CommandProcessBlock* block = CurrentCommandBlock();
  return block && block->channelInputMapSet ? block->channelInputMap : kIdentityMap.bytes;
}

const uint8_t* ProcessExportMap() {
  const CommandProcessBlock* block = CurrentCommandBlock();
  return block && block->channelOutputMapSet ? block->channelOutputMap : kIdentityMap.bytes;
}

void ApplyCharacterMap(const uint8_t* map, uint8_t* bytes, int32_t count) {
  // This compares addresses, not contents: another table with identity values still goes through
  // the loop, with the same result. A null map leaves the bytes alone.
  if (!map || map == kIdentityMap.bytes) return;
  for (int32_t i = 0; i < count; ++i) bytes[i] = map[bytes[i]];
}

static InstallSlot webAsciiMapsSlot("InstallWebAsciiMaps", SlotNeed::kRequired);
void InstallWebAsciiMaps(uint8_t* inputMap, uint8_t* outputMap) {
  // The input map alone decides whether the slot counts as filled; a null output map makes
  // EditAsciiMap do nothing for the output side.
  webAsciiMapsSlot.Fill(inputMap != nullptr);
  gWebInputMap = inputMap;
  gWebOutputMap = outputMap;
}

void SetAsciiMapBeingEdited(const uint8_t* map) { gMapBeingEdited = map; }

OSErr LoadAsciiMapFile(const FileSpec* spec, uint8_t* map) {
  int16_t file = 0;
  OSErr err = OpenDataForkFromSpec(spec, 1, &file);
  if (err != 0) return err;
  int32_t length = 0;
  err = FileGetEOF(file, &length);
  if (err == 0) err = FileSetPos(0, file);
  if (err == 0) {
    // A file of 100 bytes replaces entries 0 to 99, leaves 100 to 255 as they were and ends in
    // kMapFileShort; one of 300 bytes gives its first 256 and succeeds.
    const int32_t count = length < kCharacterMapSize ? (length < 0 ? 0 : length) : kCharacterMapSize;
    if (count > 0) err = FileRead(map, count, file);
    if (err == 0 && count < kCharacterMapSize) err = kMapFileShort;
  }
  // Once opened, the file is closed whatever failed before, and the earlier error takes precedence
  // over one from closing.
  const OSErr closed = FileClose(file);
  return err != 0 ? err : closed;
}

OSErr SaveAsciiMapFile(const FileSpec* spec, const uint8_t* map) {
  OSErr err = CreateFileFromSpec(spec, kServerCreator, kCharacterMapFileType, 0);
  // An existing file is not an error here: it is opened and overwritten from its start.
  if (err != 0 && err != kMapFileExists) return err;
  int16_t file = 0;
  err = OpenDataForkFromSpec(spec, 3, &file);
  if (err != 0) return err;
  err = FileSetPos(0, file);
  if (err == 0) err = FileWrite(map, kCharacterMapSize, file);
  // A longer file of an older map keeps nothing beyond the 256 bytes.
  if (err == 0) err = SetFileLength(file, kCharacterMapSize);
  const OSErr closed = FileClose(file);
  return err != 0 ? err : closed;
}

void BuildAsciiMapList(AsciiMapList* list, void* dialog) {
  (void)dialog;
  list->rowCount = kCharacterMapSize;
  list->selected = -1;
  list->rowHeight = kMapRowHeight;
  // The full height is 16 * 256 = 4096, which fits the 16-bit coordinates.
  list->bounds = Rect{0, 0, int16_t(kMapRowHeight * kCharacterMapSize), kMapListWidth};
  list->drawRow = DrawAsciiMapRow;
}

void DrawAsciiMapRow(int16_t row, const Rect* rowRect, bool selected) {
  if (!rowRect || row < 0 || row >= kCharacterMapSize) return;
  const uint8_t* map = gMapBeingEdited ? gMapBeingEdited : kIdentityMap.bytes;
  EraseRectArea(rowRect);
  FontInfo info;
  GetFontMetrics(&info);
  const int16_t baseline = int16_t(rowRect->bottom - info.descent - 1);
  const int16_t left = rowRect->left;
  // The text is drawn with an explicit count of 1, so row 0, whose character is the null byte
  // itself, is not taken for an empty string.
  const char original[2] = {char(row), 0};
  const char mapped[2] = {char(map[row]), 0};
  char digits[8];
  MovePenTo(left, baseline);
  DrawTextRun(original, 0, 1);
  MovePenTo(int16_t(left + 15), baseline);
  DrawTextRun(": ", 0, 2);
  std::snprintf(digits, sizeof digits, "%d", int(row));
  DrawMapTextEndingAt(digits, int16_t(left + 40), baseline);
  MovePenTo(int16_t(left + 80), baseline);
  DrawTextRun(mapped, 0, 1);
  MovePenTo(int16_t(left + 95), baseline);
  DrawTextRun(": ", 0, 2);
  std::snprintf(digits, sizeof digits, "%d", int(map[row]));
  DrawMapTextEndingAt(digits, int16_t(left + 120), baseline);
  // The highlight inverts what is already drawn, so it must come after all the text.
  if (selected) InvertRectArea(rowRect);
}

void EditAsciiMap(uint8_t outputFlag) {
  uint8_t* map = outputFlag ? gWebOutputMap : gWebInputMap;
  if (map) EditAsciiMapTable(map, outputFlag != 0);
}

void EditAsciiMapTable(uint8_t* map, bool output) {
  if (!map) return;
  uint8_t kept[kCharacterMapSize];
  std::memcpy(kept, map, sizeof kept);
  // The former map is put back at the end, so an editor started from within another one returns
  // the row drawer to the outer map.
  const uint8_t* previousMap = gMapBeingEdited;
  SetAsciiMapBeingEdited(map);
  GrafPtr savedPort = CurrentPort();
  AsciiMapList list{};
  BuildAsciiMapList(&list, nullptr);

  const ShellDialogServices& shell = DialogServices();
  // Stays true when no dialog can be opened, so the map then ends with its original bytes.
  bool cancelled = true;
  const bool dialogs = ProcessShowsDialogs() && shell.DlgNew && shell.DlgSetText && shell.DlgOpen &&
                       shell.DlgModalDialog && shell.DlgClose;
  DialogRecord* record = dialogs ? shell.DlgNew() : nullptr;
  if (record) {
    Str255 text;
    GetIndexedString(text, kMapTextList, output ? 11 : 12);
    shell.DlgSetText(record, "filter_gb", text);
    GetIndexedString(text, kMapTextList, 13);
    shell.DlgSetText(record, "filter_tab", text);
    Str255 title;
    GetIndexedString(title, kMapTextList, output ? 9 : 10);
    (void)title;  // the form's window takes its title from the form
    Rect standard{0, 0, 0, 0};
    FormDialog dialog = shell.DlgOpen(output ? "ExportASCIIMap" : "InputASCIIMap", &standard, 1, 5, 0, record, 0);
    if (dialog) {
      uint8_t dialogCancelled = 1;
      Str255 hit;
      hit[0] = 0;
      while (!shell.DlgModalDialog(dialog, hit, &dialogCancelled, nullptr)) {
        const std::string name(reinterpret_cast<const char*>(hit + 1), hit[0]);
        if (name == "listeASCII") {
          list.selected = SelectedMapRow(shell, dialog);
          if (list.selected >= 0) ShowMappedCode(shell, record, map, list.selected);
        } else if (name == "Code" && list.selected >= 0 && shell.DlgGetText) {
          Str255 typed;
          typed[0] = 0;
          // A typed 300 is stored as 44, and -1 as 255.
          shell.DlgGetText(dialog, "Code", typed);
          // Only the low byte of the number is a character code.
          map[list.selected] = uint8_t(PStrToLong(typed) & 0xFF);
        } else if (name == "bLoad") {
          FileSpec spec{};
          if (ChooseMapFile(false, nullptr, &spec)) {
            // Loading overwrites the map being edited directly, even partly when it fails;
            // cancelling the dialog still brings back the kept copy.
            const OSErr err = LoadAsciiMapFile(&spec, map);
            if (err != 0) ReportMapFileError(kMsgMapLoad, err, spec);
          }
        } else if (name == "bSave") {
          Str255 proposed;
          GetIndexedString(proposed, kMapNameList, kMapNameItem);
          FileSpec spec{};
          if (ChooseMapFile(true, proposed, &spec)) {
            // The file receives the edits made so far, and keeps them even if the dialog is
            // cancelled afterwards.
            const OSErr err = SaveAsciiMapFile(&spec, map);
            if (err != 0) ReportMapFileError(kMsgMapSave, err, spec);
          }
        }
        // Cleared so that a round reporting no item does not repeat the last action.
        hit[0] = 0;
      }
      cancelled = dialogCancelled != 0;
      shell.DlgClose(dialog);
    }
  }
  if (cancelled) std::memcpy(map, kept, sizeof kept);
  SetCurrentPort(savedPort);
  SetAsciiMapBeingEdited(previousMap);
}
