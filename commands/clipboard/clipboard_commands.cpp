/*
 * Eight language commands move data, pictures and text between command parameters and the
 * clipboard store. Those that read or write contents set the OK value to 0 first and raise it to 1
 * only after the store call succeeded, so a path that gives up half-way leaves 0. BLOB and picture
 * handles read from parameters are borrowed; a handle filled from the clipboard is either handed
 * over to the parameter store or copied into the text result and freed here.
 */
#include "commands/clipboard/clipboard_commands.h"

#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/ui/clipboard_store.h"

namespace {

constexpr OSType kTextScrap = FourCC("TEXT");
constexpr OSType kPictureScrap = FourCC("PICT");
constexpr int32_t kClipboardTextLimit = 32000;
constexpr int32_t kPictureTrailer = 6;

// The type parameter: texts of at least four characters, their first four
// read big-endian; false for shorter ones.
bool ScrapType(CommandFrame* f, int16_t n, OSType* type) {
  Str255 text;
  CommandParamText(f, n, text);
  // The length byte decides: "TEXT plain" passes and yields 'TEXT' from its first four characters,
  // while "TXT" is refused and leaves type untouched.
  if (LastRuntimeError || text[0] < 4) return false;
  *type = LoadBE32(text + 1);
  return true;
}

Handle HandleOfValue(CommandFrame* f, int16_t n, uint8_t tag, TaggedValue* held) {
  const TaggedValue* v = CommandParamValue(f, n);
  // An expression already of the wanted kind gives its own handle; anything else is read as a
  // token. Either way the handle stays its owner's, so callers do not free it.
  if (v && v->tag == tag) return ValueDataHandle(v);
  return GetParamHandle(f, n, tag, held);
}

void CMD_CLIPBOARD_DATA_SIZE(CommandFrame* f) {
  OSType type = 0;
  int32_t offset = 0;
  SetResultLong(f, ScrapType(f, 1, &type) ? ReadClipboard(nullptr, type, &offset) : 0);
}

void CMD_GET_CLIPBOARD_DATA(CommandFrame* f) {
  SetOKValue(0);
  OSType type = 0;
  const bool typed = ScrapType(f, 1, &type);
  if (LastRuntimeError) return;
  Handle h = AllocHandle(0);
  if (!h) return SetOK();
  int32_t offset = 0;
  // Zero bytes also count as success here. A failed read still stores the handle, which
  // StoreBlobInParam takes over.
  if (typed && ReadClipboard(h, type, &offset) >= 0) SetOKValue(1);
  StoreBlobInParam(f, 2, h);
  SetOK();
}

void CMD_CLEAR_CLIPBOARD(CommandFrame*) { ClearClipboard(); }

void CMD_APPEND_CLIPBOARD_DATA(CommandFrame* f) {
  SetOKValue(0);
  OSType type = 0;
  TaggedValue held;
  const bool typed = ScrapType(f, 1, &type);
  Handle data = HandleOfValue(f, 2, kTagBlob, &held);
  if (typed && data) {
    int32_t offset = 0;
    // One block per type: data already there of the type empties the clipboard.
    if (ReadClipboard(nullptr, type, &offset) > 0) ClearClipboard();
    if (WriteClipboard(HandleByteSize(data), type, *data) == 0) SetOKValue(1);
  }
  SetOK();
}

void CMD_SET_CLIPBOARD_PICTURE(CommandFrame* f) {
  SetOKValue(0);
  TaggedValue held;
  Handle picture = HandleOfValue(f, 1, kTagPicture, &held);
  if (LastRuntimeError) return;
  ClearClipboard();
  // The clipboard is already empty at this point, so a picture of 6 bytes or fewer leaves it empty
  // with OK 0. A 106-byte picture writes 100.
  if (picture && HandleByteSize(picture) > kPictureTrailer &&
      WriteClipboard(HandleByteSize(picture) - kPictureTrailer, kPictureScrap, *picture) == 0)
    SetOKValue(1);
  SetOK();
}

void CMD_GET_CLIPBOARD_PICTURE(CommandFrame* f) {
  SetOKValue(0);
  Handle h = AllocHandle(0);
  if (!h) return SetOK();
  int32_t offset = 0;
  const int32_t length = ReadClipboard(h, kPictureScrap, &offset);
  if (length > 0) {
    // A 100-byte scrap grows to 106 bytes, the last six zeroed below. If the block cannot grow, an
    // empty picture is stored instead.
    ResizeHandle(h, length + kPictureTrailer);
    if (LastMemoryError() == 0) {
      std::memset(*h + length, 0, kPictureTrailer);
      SetOKValue(1);
    } else {
      ResizeHandle(h, 0);
    }
  } else {
    ResizeHandle(h, 0);
  }
  StorePictureInParam(f, 1, h);
  SetOK();
}

void CMD_SET_CLIPBOARD_TEXT(CommandFrame* f) {
  SetOKValue(0);
  Handle text = CommandParamTextHandle(f, 1);
  if (!LastRuntimeError) {
    ClearClipboard();
    const int32_t length = text ? HandleByteSize(text) : 0;
    if (WriteClipboard(length, kTextScrap, text ? *text : nullptr) == 0) SetOKValue(1);
  }
  if (text) FreeHandle(text);
  SetOK();
}

void CMD_GET_CLIPBOARD_TEXT(CommandFrame* f) {
  SetOKValue(0);
  Handle h = AllocHandle(0);
  int32_t offset = 0;
  const int32_t length = h ? ReadClipboard(h, kTextScrap, &offset) : -1;
  // Text of 32000 bytes is returned whole; 32001 bytes give an empty result, not a cut one. Empty
  // text also leaves OK 0.
  if (h && (length < 1 || length > kClipboardTextLimit)) ResizeHandle(h, 0);
  else if (h) SetOKValue(1);
  SetResultTextHandle(f, h);
  if (h) FreeHandle(h);
  SetOK();
}

}  // namespace

void RegisterClipboardCommands() {
  SetCommandImplementation(400, CMD_CLIPBOARD_DATA_SIZE);
  SetCommandImplementation(401, CMD_GET_CLIPBOARD_DATA);
  SetCommandImplementation(402, CMD_CLEAR_CLIPBOARD);
  SetCommandImplementation(403, CMD_APPEND_CLIPBOARD_DATA);
  SetCommandImplementation(521, CMD_SET_CLIPBOARD_PICTURE);
  SetCommandImplementation(522, CMD_GET_CLIPBOARD_PICTURE);
  SetCommandImplementation(523, CMD_SET_CLIPBOARD_TEXT);
  SetCommandImplementation(524, CMD_GET_CLIPBOARD_TEXT);
}
