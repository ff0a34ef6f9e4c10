// Filora's entry point: selector -1 keeps the call-back; commands 1 to 70
// read their parameters from the host's list of pointers and write their
// result into the slot the host prepared; -2 and every other selector do
// nothing and write no result.
#include <cstdint>
#include <cstring>

#include "foundation/foundation.h"
#include "platform/fs/win_folders.h"
#include "platform/mod/plugin_export.h"
#include "plugins/filora/filora_dialogs.h"
#include "plugins/filora/filora_files.h"
#include "plugins/filora/filora_host.h"
#include "plugins/filora/filora_places.h"
#include "plugins/host/loader/pack_init_block.h"

namespace filora {
namespace {

constexpr int16_t kNotSupported = -50;
constexpr int16_t kNotAFolder = -51;
constexpr int16_t kButtonTexts = 15402;
constexpr int16_t kFolderButtonItem = 1;
constexpr int16_t kFileButtonItem = 2;

struct Params {
  void** at;
  TextRecord* Text(int i) const { return static_cast<TextRecord*>(at[i - 1]); }
  std::string Path(int i) const { return PathOfText(Text(i)); }
  uint8_t* String(int i) const { return static_cast<uint8_t*>(at[i - 1]); }
  int16_t Short(int i) const { return *static_cast<int16_t*>(at[i - 1]); }
  bool Byte(int i) const { return *static_cast<int16_t*>(at[i - 1]) != 0; }
  DateRec Date(int i) const { return *static_cast<DateRec*>(at[i - 1]); }
  int32_t Long(int i) const { return *static_cast<int32_t*>(at[i - 1]); }
  TaggedValue* Array(int i) const { return static_cast<TaggedValue*>(at[i - 1]); }
};

void Number(intptr_t* result, int32_t value) { *result = value; }
void Date(intptr_t* result, const DateRec& date) {
  if (*result != 0) std::memcpy(reinterpret_cast<void*>(*result), &date, sizeof date);
}

// Item `index` of the plug-in's button texts (its second string list).
void ButtonText(int16_t index, Str255 text) { GetIndexedString(text, kButtonTexts, index); }

void DateCommand(const Params& p, intptr_t* result, int32_t kind, int32_t form) {
  uint32_t seconds = 0;
  const bool read = GetFileSeconds(p.Path(1), kind, &seconds);
  if (form == 0) Date(result, read ? DateOfSeconds(seconds) : DateRec{0, 0, 0});
  else if (form == 1) Number(result, read ? TimeOfDayOfSeconds(seconds) : 0);
  else Number(result, read ? int32_t(seconds) : 0);
}

void AfterDialog(const std::string& path, intptr_t* result) {
  if (!path.empty()) SetDefaultFolder(path);
  PutTextResult(result, path);
}

void Command(int16_t selector, const Params& p, intptr_t* result) {
  switch (selector) {
    case 1: PutStringResult(result, std::string("Filora") + " v" + "2.6.1"); break;
    case 2: {
      OSType type = 0;
      std::string text;
      if (FileTypeOf(p.Path(1), &type) && type != 0)
        for (int shift = 24; shift >= 0; shift -= 8) text += char((type >> shift) & 0xFF);
      PutStringResult(result, text, true);
      break;
    }
    case 3: Number(result, ChangeExtensionByType(p.Text(1), TypeOfString(p.String(2)))); break;
    case 4: PutStringResult(result, std::string()); break;
    case 5: Number(result, ChangeExtensionByType(p.Text(1), 0)); break;
    case 6: {
      p.String(2)[0] = 0;
      OSType type = 0;
      uint8_t* out = p.String(3);
      out[0] = 0;
      if (FileTypeOf(p.Path(1), &type) && type != 0) {
        out[0] = 4;
        for (int i = 0; i < 4; ++i) out[1 + i] = uint8_t(type >> (24 - 8 * i));
      }
      Number(result, 0);
      break;
    }
    case 7: Number(result, ChangeExtensionByType(p.Text(1), TypeOfString(p.String(3)))); break;
    case 8: DateCommand(p, result, kCreationTime, 0); break;
    case 9: DateCommand(p, result, kCreationTime, 1); break;
    case 10: DateCommand(p, result, kCreationTime, 2); break;
    case 11: Number(result, SetFileSeconds(p.Path(1), kCreationTime, p.Date(2), p.Long(3))); break;
    case 12: DateCommand(p, result, kWriteTime, 0); break;
    case 13: DateCommand(p, result, kWriteTime, 1); break;
    case 14: DateCommand(p, result, kWriteTime, 2); break;
    case 15: Number(result, SetFileSeconds(p.Path(1), kWriteTime, p.Date(2), p.Long(3))); break;
    case 16: Date(result, DateRec{0, 0, 0}); break;
    case 17: case 18: Number(result, 0); break;
    case 19: Number(result, -1); break;
    case 20: case 21: case 22: {
      FileInfo info;
      int32_t size = 0;
      if (GetFileInfo(p.Path(1), &info) == 0 && !info.folder) {
        if (selector == 20) size = info.dataLogical + info.resourceLogical;
        else if (selector == 21) size = info.dataPhysical + info.resourcePhysical;
        else size = info.dataLogical;
      }
      Number(result, size);
      break;
    }
    case 23: case 27: {
      uint32_t a = 0;
      int16_t error = 0;
      if (!ItemAttributes(p.Path(1), &a, &error)) Number(result, error);
      else if (selector == 23) Number(result, (a & win::FILE_ATTRIBUTE_READONLY) ? 1 : 0);
      else Number(result, (a & win::FILE_ATTRIBUTE_HIDDEN) ? 0 : 1);
      break;
    }
    case 24: Number(result, SetAttribute(p.Path(1), win::FILE_ATTRIBUTE_READONLY, p.Byte(2))); break;
    case 25: Number(result, 0); break;
    case 26: Number(result, kNotSupported); break;
    case 28: Number(result, SetAttribute(p.Path(1), win::FILE_ATTRIBUTE_HIDDEN, !p.Byte(2))); break;
    case 29: {
      std::string path;
      int16_t error = 0;
      if (SpecialFolder(p.String(1), p.String(2), p.Byte(3), &path, &error)) PutTextResult(result, path);
      break;
    }
    case 30: Number(result, CreateFolderItem(p.Path(1))); break;
    case 31: {
      std::string path;
      if (WindowsFolderPath(&path)) PutTextResult(result, path);
      break;
    }
    case 32: PutTextResult(result, StructurePath()); break;
    case 33: PutTextResult(result, DataPath()); break;
    case 34: PutTextResult(result, ProgramPath()); break;
    case 35: {
      const std::string path = SplitPath(p.Path(1));
      Number(result, !path.empty() && win::GetLinkAttributesA(path.c_str()) != win::INVALID_FILE_ATTRIBUTES);
      break;
    }
    case 36: PutTextResult(result, FolderOf(p.Path(1))); break;
    case 37: PutTextResult(result, NameOf(p.Path(1))); break;
    case 38: Number(result, ListToVariable(p.Path(1), p.String(2))); break;
    case 39: Number(result, ListToArray(p.Path(1), p.Array(2))); break;
    case 40: {
      std::vector<std::string> names;
      Number(result, ListItems(p.Path(1), &names) == 0 ? int32_t(names.size()) : kNotAFolder);
      break;
    }
    case 41: PutTextResult(result, ItemPath(p.Path(1), p.Short(2))); break;
    case 42: Number(result, CopyFileItem(p.Path(1), p.Path(2), true)); break;
    case 43: Number(result, CopyFileItem(p.Path(1), p.Path(2), false)); break;
    case 44: Number(result, CopyInto(p.Path(1), p.Path(2), true)); break;
    case 45: Number(result, CopyInto(p.Path(1), p.Path(2), false)); break;
    case 46: Number(result, MoveInto(p.Path(1), p.Path(2), true)); break;
    case 47: Number(result, MoveInto(p.Path(1), p.Path(2), false)); break;
    case 48: Number(result, RenameItem(p.Path(1), NativeOfString(p.String(2)), true)); break;
    case 49: Number(result, RenameItem(p.Path(1), NativeOfString(p.String(2)), false)); break;
    case 50: Number(result, DeleteItem(p.Path(1), true)); break;
    case 51: Number(result, DeleteItem(p.Path(1), false)); break;
    case 52: PutStringResult(result, VolumeName(p.Short(1))); break;
    case 53: Number(result, VolumeFreeSpace(DriveRoot(p.String(1)))); break;
    case 54: Number(result, VolumeLocked(DriveRoot(p.String(1)))); break;
    case 55: Number(result, ConnectNetworkDrive(p.String(2), p.String(3), p.String(4), p.String(5))); break;
    case 56: Number(result, kNotSupported); break;
    case 57: PutTextResult(result, DefaultFolder()); break;
    case 58: Number(result, SetDefaultFolder(p.Path(1))); break;
    case 59: {
      Str255 button;
      ButtonText(kFileButtonItem, button);
      AfterDialog(SelectFile(p.String(1), p.String(2), 0, 0, button), result);
      break;
    }
    case 60: AfterDialog(SelectFile(p.String(1), p.String(2), p.Short(3), p.Short(4), p.String(5)), result); break;
    case 61: {
      TaggedValue* array = p.Array(5);
      if (array == nullptr || array->tag != kTagTextArray) break;
      const std::vector<std::string> files = SelectFiles(p.String(1), p.String(2), p.Short(3), p.Short(4));
      // The command has no result: out of memory the array keeps what it got.
      if (!files.empty()) (void)FillTextArray(array, files);
      break;
    }
    case 62: AfterDialog(SelectNewFile(p.String(1), p.String(2), 0, 0), result); break;
    case 63: AfterDialog(SelectNewFile(p.String(1), p.String(2), p.Short(3), p.Short(4)), result); break;
    case 64: case 65: {
      Str255 button;
      ButtonText(kFolderButtonItem, button);
      const int16_t x = selector == 65 ? p.Short(2) : 0, y = selector == 65 ? p.Short(3) : 0;
      AfterDialog(SelectFolder(p.String(1), x, y, button), result);
      break;
    }
    case 66: case 68: PutStringResult(result, SelectVolume(p.String(1), 0, 0)); break;
    case 67: case 69: PutStringResult(result, SelectVolume(p.String(1), p.Short(2), p.Short(3))); break;
    case 70: PutTextResult(result, "Debug logging disabled!"); break;
    default: break;
  }
}

}  // namespace
}  // namespace filora

QZ_PLUGIN_EXPORT void QuzenPack(int16_t selector, void* block, Handle* data, intptr_t* result) {
  (void)data;
  if (selector == kPackInit) {
    if (block != nullptr) filora::KeepHost(static_cast<PackInitBlock*>(block)->hostEntry);
    return;
  }
  if (selector < 1 || selector > 70 || result == nullptr) return;
  filora::Command(selector, filora::Params{static_cast<void**>(block)}, result);
}
