// A sandbox for the resource tests: builds resource files from entries and
// leaves the layer's resource chain as it found it (empty, auto-load on, no
// swap procedure).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_format.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/rsrc/resources.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"

// A length-prefixed copy of a text.
struct PText {
  explicit PText(const std::string& s) {
    bytes[0] = uint8_t(s.size());
    std::memcpy(bytes + 1, s.data(), s.size());
  }
  operator ConstStringPtr() const { return bytes; }
  Str255 bytes;
};

struct Res {
  const char* type;
  int16_t id;
  std::string data;
  std::string name = "";
  uint8_t attributes = 0;
};

inline std::vector<uint8_t> ImageOf(const std::vector<Res>& list) {
  std::vector<ResourceMapEntry> entries;
  std::vector<std::vector<uint8_t>> data;
  for (const Res& r : list) {
    ResourceMapEntry e;
    e.type = LoadBE32(r.type);
    e.id = r.id;
    e.name = r.name;
    e.attributes = r.attributes;
    entries.push_back(e);
    data.emplace_back(r.data.begin(), r.data.end());
  }
  return EncodeResourceImage(0, &entries, data);
}

inline std::string Bytes(Handle h) {
  return h && *h ? std::string(*h, size_t(HandleByteSize(h))) : std::string();
}

class RsrcTest : public SandboxTest {
 protected:
  ~RsrcTest() override {
    while (CurrentResourceFile() != -1) CloseResourceFile(CurrentResourceFile());
    InstallResourceTypeSwap(nullptr, nullptr);
    SetResourceAutoLoad(1);
  }
  // Writes a resource file at C:\<name>; answers its POSIX path.
  std::string Write(const std::string& name, const std::vector<Res>& list) {
    std::vector<uint8_t> image = ImageOf(list);
    return sandbox_.WriteFile("C/" + name, std::string(image.begin(), image.end()));
  }
  int16_t Open(const std::string& name) { return OpenResourceFile(PText("C:\\" + name)); }
};
