#include "shell/ui/file_type_registration.h"

#include <cstring>
#include <string>

#include "foundation/foundation.h"
#include "platform/mod/modules.h"
#include "platform/text/charsets.h"

RegistryTextWriter FileTypeRegistryWriter = win::RegSetValueA;

namespace {

std::string ListText(int16_t index) {
  Str255 item;
  GetIndexedString(item, kFileTypeList, index);
  std::string s(reinterpret_cast<const char*>(item + 1), item[0]);
  TextToNative(s.data(), s.data(), int32_t(s.size()));
  return s;
}

void SetText(const std::string& subKey, const std::string& value) {
  FileTypeRegistryWriter(win::HKEY_CLASSES_ROOT, subKey.c_str(), win::REG_SZ, value.c_str(),
                         uint32_t(value.size() + 1));
}

}  // namespace

void RegisterServerFileType() {
  // The double-byte systems of the original are never ours (DoubleByteSystem
  // stays 0), so the registration always runs.
  if (DoubleByteSystem) return;
  char program[1024];
  const uint32_t n = win::GetModuleFileNameA(nullptr, program, sizeof program);
  if (n == 0 || n >= sizeof program) return;
  const std::string path(program, n);
  for (int16_t index = 1;; index += 4) {
    const std::string extension = ListText(index);
    if (extension.empty()) break;
    const std::string className = ListText(int16_t(index + 1));
    const std::string description = ListText(int16_t(index + 2));
    const std::string iconSuffix = ListText(int16_t(index + 3));
    SetText(extension, className);
    if (extension == ".QZB" || extension == ".QZC") {
      // Quoted, so that a program folder or a document name with spaces
      // stays one argument.
      SetText(className + "\\shell\\open\\command", "\"" + path + "\" \"%1\"");
      SetText(className + "\\shell\\open\\ddeexec", "[open(%1)]");
      SetText(className + "\\shell\\open\\ddeexec\\application", "QZ");
    }
    SetText(className, description);
    SetText(className + "\\DefaultIcon", path + iconSuffix);
  }
}
