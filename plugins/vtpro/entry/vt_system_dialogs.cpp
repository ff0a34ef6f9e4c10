#include "plugins/vtpro/entry/vt_system_dialogs.h"

#include <cstring>
#include <string>

#include "platform/config/virtual_printers.h"
#include "platform/fs/win_file_dialogs.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

constexpr int32_t kVTInvalidPrinterName = 1801;
constexpr uint32_t kVTPrinterNameRoom = 255;

// The counted name in the Windows character set, terminated.
std::string WindowsPrinterName(ConstStringPtr name) {
  uint8_t converted[256] = {};
  const int32_t length = VTMacToWindowsText(name + 1, converted, name[0]);
  return std::string(reinterpret_cast<const char*>(converted), size_t(length > 0 ? length : 0));
}

// The chosen path of a dialog as a file; false when it names none.
bool VTDialogChoice(const char* path, VTFileRecord* out) {
  FileSpec spec;
  const OSErr err = PathToFileSpec(path, &spec);
  if (err != 0 && err != -43) return false;
  out->file = spec;
  out->script = 0;
  return true;
}

}  // namespace

int16_t VTAskFileToSave(ConstStringPtr defaultName, VTFileRecord* out, ConstStringPtr prompt, const char* extension) {
  char file[1024] = {0};
  if (defaultName) VTToCText(file, defaultName);
  char title[256] = {0};
  if (prompt) VTToCText(title, prompt);
  const std::string pattern = extension && *extension ? std::string("*.") + extension : std::string("*.*");
  const std::string filter = std::string("Files") + '\0' + pattern + '\0' + '\0';
  win::OPENFILENAMEA d{};
  d.structSize = sizeof d;
  d.filter = filter.c_str();
  d.filterIndex = 1;
  d.file = file;
  d.maxFile = sizeof file;
  d.title = title;
  d.flags = win::OFN_HIDEREADONLY | win::OFN_PATHMUSTEXIST;
  if (!win::GetSaveFileNameA(&d)) return kVTDialogCancelled;
  VTFileRecord chosen;
  if (!VTDialogChoice(file, &chosen)) return kVTDialogCancelled;
  *out = chosen;
  return 0;
}

void VTSwitchDefaultPrinter(ConstStringPtr name, char* previous) {
  if (previous) previous[0] = 0;
  if (name == nullptr || name[0] == 0) return;
  uint32_t room = kVTPrinterNameRoom;
  char kept[kVTPrinterNameRoom] = {};
  if (print::GetDefaultPrinterName(kept, &room) && previous) std::memcpy(previous, kept, sizeof kept);
  (void)print::SetDefaultPrinterName(WindowsPrinterName(name).c_str());
}

int32_t VTRestoreDefaultPrinter(const char* name) { return print::SetDefaultPrinterName(name) ? 1 : 0; }

int32_t VTCheckPrinterName(ConstStringPtr name) {
  if (name == nullptr || name[0] == 0) return 0;
  char kept[kVTPrinterNameRoom] = {};
  uint32_t room = kVTPrinterNameRoom;
  if (!print::GetDefaultPrinterName(kept, &room)) return 0;
  const bool taken = print::SetDefaultPrinterName(WindowsPrinterName(name).c_str());
  (void)print::SetDefaultPrinterName(kept);
  return taken ? 0 : kVTInvalidPrinterName;
}
