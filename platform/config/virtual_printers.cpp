/*
 * Keeps printers as registry keys, one per printer, and the default as a "name,winspool,port:"
 * line in the profile. InstallVirtualPrinters seeds both stores. FindVirtualPrinter is the one
 * place where a key is read and checked; ListVirtualPrinters runs each enumerated name through it,
 * and SetDefaultPrinterName picks from that list, so a key with an unknown output kind is neither
 * listed nor made the default.
 */
#include "platform/config/virtual_printers.h"

#include <strings.h>

#include <cstring>

#include "platform/config/profiles.h"
#include "platform/config/registry.h"

namespace print {

namespace {

constexpr const char* kPrintersKey = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";

struct Defaults {
  const char* name;
  const char* output;
  uint32_t borders[4];  // left, top, right, bottom
};
// A quarter and a sixth of an inch: what office printers commonly leave.
constexpr Defaults kInstalled[] = {
    {"QZ PDF", "pdf", {423, 423, 423, 635}},
    {"QZ PostScript", "ps", {635, 635, 635, 635}},
};
constexpr const char* kBorderNames[4] = {"BorderLeft", "BorderTop", "BorderRight", "BorderBottom"};

void SetDword(win::HKEY key, const char* name, uint32_t value) {
  win::RegSetValueExA(key, name, 0, win::REG_DWORD, reinterpret_cast<const uint8_t*>(&value), 4);
}

// A missing value, another type or a size other than four bytes all give the fallback, so callers
// need no error path.
uint32_t Dword(win::HKEY key, const char* name, uint32_t fallback) {
  uint32_t value = 0, type = 0, size = 4;
  if (win::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(&value), &size) != 0 ||
      type != win::REG_DWORD || size != 4)
    return fallback;
  return value;
}

}  // namespace

// A printer whose key already opens is skipped whole, so its edited values survive and repeated
// calls add nothing. A key that can't be created is passed over and the next printer is still
// tried.
void InstallVirtualPrinters() {
  for (const Defaults& d : kInstalled) {
    std::string path = kPrintersKey;
    path += '\\';
    path += d.name;
    win::HKEY key = 0;
    if (win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, win::KEY_READ, &key) == 0) {
      win::RegCloseKey(key);
      continue;
    }
    if (win::RegCreateKeyExA(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, win::KEY_ALL_ACCESS, nullptr,
                             &key, nullptr) != 0)
      continue;
    win::RegSetValueExA(key, "Output", 0, win::REG_SZ, reinterpret_cast<const uint8_t*>(d.output),
                        uint32_t(std::strlen(d.output) + 1));
    SetDword(key, "Resolution", 300);
    for (int32_t i = 0; i < 4; ++i) SetDword(key, kBorderNames[i], d.borders[i]);
    win::RegCloseKey(key);
  }
  char device[256];
  // Only an empty or absent device entry is filled in; a default already chosen stays, even if it
  // names some other printer.
  if (win::GetProfileStringA("windows", "device", "", device, sizeof device) == 0)
    win::WriteProfileStringA("windows", "device", "QZ PDF,winspool,QZPDF:");
}

bool FindVirtualPrinter(const char* name, VirtualPrinter* out) {
  // A backslash would make the name a path to a deeper key instead of one directly under the
  // printers key.
  if (!name || !*name || std::strchr(name, '\\')) return false;
  const std::string path = std::string(kPrintersKey) + "\\" + name;
  win::HKEY key = 0;
  if (win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, win::KEY_READ, &key) != 0) return false;
  char output[16] = {};
  uint32_t type = 0, size = sizeof output;
  const bool known = win::RegQueryValueExA(key, "Output", nullptr, &type, reinterpret_cast<uint8_t*>(output),
                                           &size) == 0 &&
                     (std::strcmp(output, "pdf") == 0 || std::strcmp(output, "ps") == 0);
  VirtualPrinter p;
  p.name = name;
  p.postScript = std::strcmp(output, "ps") == 0;
  p.dpi = int32_t(Dword(key, "Resolution", 300));
  // A resolution outside 72 to 1200 is replaced by 300, not clamped to the nearer limit: 2400
  // becomes 300.
  if (p.dpi < 72 || p.dpi > 1200) p.dpi = 300;
  int32_t* borders[4] = {&p.borderLeft, &p.borderTop, &p.borderRight, &p.borderBottom};
  // The remainder keeps each border within 0 to 4999, so the conversion to a signed number can't
  // turn negative: 635 stays 635, 5635 also becomes 635.
  for (int32_t i = 0; i < 4; ++i) *borders[i] = int32_t(Dword(key, kBorderNames[i], 0) % 5000);
  win::RegCloseKey(key);
  // The caller's record is written only for a recognised output kind; on false it keeps what it
  // held.
  if (known && out) *out = p;
  return known;
}

std::vector<VirtualPrinter> ListVirtualPrinters() {
  std::vector<VirtualPrinter> found;
  win::HKEY key = 0;
  if (win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, kPrintersKey, 0, win::KEY_READ, &key) != 0) return found;
  char name[256];
  for (uint32_t i = 0; win::RegEnumKeyA(key, i, name, sizeof name) == 0; ++i) {
    VirtualPrinter p;
    if (FindVirtualPrinter(name, &p)) found.push_back(p);
  }
  win::RegCloseKey(key);
  return found;
}

bool GetDefaultPrinterName(char* buffer, uint32_t* size) {
  if (size == nullptr) return false;
  char device[256] = {};
  win::GetProfileStringA("windows", "device", "", device, sizeof device);
  const char* comma = std::strchr(device, ',');
  // "QZ PDF,winspool,QZPDF:" gives length 6, so *size becomes 7. An entry without a comma is taken
  // whole as the name.
  const size_t length = comma ? size_t(comma - device) : std::strlen(device);
  if (length == 0) return false;
  // The room must be read before *size is overwritten with the need, as both use the same
  // variable.
  const uint32_t room = *size;
  *size = uint32_t(length + 1);
  if (buffer == nullptr || room < length + 1) return false;
  std::memcpy(buffer, device, length);
  buffer[length] = 0;
  return true;
}

bool SetDefaultPrinterName(const char* name) {
  if (name == nullptr || *name == 0) return false;
  for (const VirtualPrinter& p : ListVirtualPrinters()) {
    if (strcasecmp(p.name.c_str(), name) != 0) continue;
    // The port is the name without its blanks, as the installed ones have.
    std::string port;
    for (char ch : p.name)
      if (ch != ' ') port += ch;
    // For "QZ PDF" this builds "QZ PDF,winspool,QZPDF:", the same text InstallVirtualPrinters
    // writes.
    const std::string device = p.name + ",winspool," + port + ":";
    return win::WriteProfileStringA("windows", "device", device.c_str()) != 0;
  }
  return false;
}

}  // namespace print
