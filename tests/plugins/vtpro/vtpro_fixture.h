// VTPro.so as the program loads it: the built plug-in copied into a
// sandbox's plug-ins' folder, loaded and initialised by the host, its
// commands called from methods or through the host's package call.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/plugins/host/loader/plugin_load.h"

constexpr int16_t kVTProPackageId = 15200;

class VTProTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), {BuiltPlugin("VTPro")}));
    ASSERT_NE(LoadedPackage(kVTProPackageId), nullptr);
  }
  void TearDown() override {
    UnloadPlugins();
    ExecutorTest::TearDown();
  }

  static PackageRecord* Package() { return PackageAt(PackageIndexByNumber(kVTProPackageId)); }

  // Selector `selector` with the parameters, through the host's package
  // call; the result slot preset to -1 as the host presets it.
  static intptr_t Call(int16_t selector, std::vector<void*> params) {
    intptr_t result = -1;
    PackageRecord* p = Package();
    p->entry(selector, params.data(), &p->data, &result);
    return result;
  }
};

// The bytes of a handle.
inline std::string BytesOf(Handle h) {
  return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string();
}

// A report value's bytes with the exchange swap of its first ten undone.
inline std::string UnswappedValue(const std::string& value) {
  std::string bytes = value;
  for (size_t i = 0; i + 1 < 10 && i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

struct StoredChunk {
  uint32_t offset, length;
  uint16_t type, number;
};

// The directory of a stored container; empty when it does not fit.
inline std::vector<StoredChunk> StoredDirectory(const std::string& c) {
  std::vector<StoredChunk> out;
  if (c.size() < 4) return out;
  const auto* p = reinterpret_cast<const uint8_t*>(c.data());
  const uint32_t count = LoadBE32(p);
  if (4 + 12ull * count > c.size()) return out;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = p + 4 + 12 * i;
    out.push_back({LoadBE32(e), LoadBE32(e + 4), LoadBE16(e + 8), LoadBE16(e + 10)});
  }
  return out;
}

// Items of a list as "reference icon label" (then " *style" when styled),
// a level opened by "{" and closed by "}".
inline std::vector<std::string> HierListRows(Handle h) {
  std::vector<std::string> rows;
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  const int32_t size = HandleByteSize(h);
  int32_t at = 48;
  int depth = 0;
  while (at + 2 <= size) {
    const uint16_t marker = uint16_t(p[at] << 8 | p[at + 1]);
    if (marker == 0) {
      at += 2;
      if (depth-- == 0) break;
      rows.push_back("}");
      continue;
    }
    const uint8_t* r = p + at;
    const int32_t icon = r[4] << 8 | r[5];
    const uint32_t ref = uint32_t(r[6]) << 24 | uint32_t(r[7]) << 16 | uint32_t(r[8]) << 8 | r[9];
    std::string label(reinterpret_cast<const char*>(r + 13), r[12]);
    at += 52;
    if (r[49]) {
      label.assign(reinterpret_cast<const char*>(p + at + 1), p[at]);
      at += 1 + p[at];
    }
    rows.push_back(std::to_string(ref >> 16) + ":" + std::to_string(ref & 0xFFFF) + " " + std::to_string(icon) + " " +
                   label + (r[10] ? " *" + std::to_string(r[10]) : std::string()));
    if (r[48]) {
      rows.push_back("{");
      ++depth;
    }
  }
  EXPECT_EQ(at, size);
  return rows;
}
