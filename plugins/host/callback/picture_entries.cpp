// Entry code 254, picture conversion: a picture handed in a handle comes back
// as the bytes of an enhanced metafile or a Windows metafile in a new handle
// (the caller's), drawn by the clipboard's renderers, or for any other kind
// as the bytes of a GIF file from the installed GIF encoder.
//
// The picture is read from +266, or from +272 when +266 is null (the
// framework's bridge hands it there); the kind at +276 is ' EMF' or ' WMF',
// either spelling ("EMF ", "WMF ") taken. There is no picture converter of
// moving pictures ('QTIM') here: that kind, an empty or damaged picture, and
// a failed drawing or encoding answer a null handle with error -1.
#include <cstring>

#include "commands/commands.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/ui/win_clipboard.h"
#include "plugins/host/callback/entry_families.h"
#include "shell/shell.h"

namespace {

Handle EnhMetafileBytes(const uint8_t* picture, int32_t size) {
  win::HENHMETAFILE metafile = PictureToEnhMetafile(picture, size);
  if (!metafile) return nullptr;
  Handle out = nullptr;
  const uint32_t length = win::GetEnhMetaFileBits(metafile, 0, nullptr);
  if (length > 0 && length <= 0x7FFFFFFFu && (out = AllocHandle(int32_t(length))) != nullptr) {
    win::GetEnhMetaFileBits(metafile, length, reinterpret_cast<uint8_t*>(*out));
  }
  win::DeleteEnhMetaFile(metafile);
  return out;
}

Handle MetafileBytes(const uint8_t* picture, int32_t size) {
  MetafilePictRecord record{};
  if (!PictureToMetafile(&record, picture, size)) return nullptr;
  Handle out = nullptr;
  const uint32_t length = win::GetMetaFileBitsEx(record.metafile, 0, nullptr);
  if (length > 0 && length <= 0x7FFFFFFFu && (out = AllocHandle(int32_t(length))) != nullptr) {
    win::GetMetaFileBitsEx(record.metafile, length, reinterpret_cast<uint8_t*>(*out));
  }
  win::DeleteMetaFile(record.metafile);
  return out;
}

}  // namespace

bool PictureEntry(int16_t code, EntryParamBlock* block) {
  if (code != EX_PICTURE_CONVERT) return false;
  Handle picture = static_cast<Handle>(block->handle ? block->handle : reinterpret_cast<void*>(block->long1));
  const uint32_t kind = uint32_t(block->long2);
  block->long1 = 0;
  Handle out = nullptr;
  if (picture && *picture && HandleByteSize(picture) >= 10) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*picture);
    const int32_t size = HandleByteSize(picture);
    if (kind == FourCC(" EMF") || kind == FourCC("EMF ")) out = EnhMetafileBytes(bytes, size);
    else if (kind == FourCC(" WMF") || kind == FourCC("WMF ")) out = MetafileBytes(bytes, size);
    else if (kind != FourCC("QTIM")) out = EncodePictureAsGif(picture);
  }
  if (!out) {
    block->error = kHostCodeNotServed;
    return true;
  }
  block->long1 = reinterpret_cast<intptr_t>(out);
  return true;
}
