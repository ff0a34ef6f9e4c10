// For the menu tests: a view that owns commands by number and logs each
// message it hears as "number:value", the bytes of a stored 'XMNU', and the
// world the menus are read in. Include it after the views' fixture.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/root/vmem_pool.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/base/endian.h"
#include "platform/rsrc/resource_files.h"

class MenuOwnerView : public VFrame {
 public:
  MenuOwnerView() : VFrame(nullptr, nullptr) {}
  ~MenuOwnerView() override {
    for (auto& [number, command] : commands) delete command;
  }
  VCommand* GetAttachedObject(int32_t id) override {
    auto found = commands.find(id);
    return found == commands.end() ? nullptr : found->second;
  }
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    (void)sender;
    heard.push_back(std::to_string(code) + ":" + std::to_string(value));
    return true;
  }
  VCommand* Add(int32_t number) { return commands[number] = new VCommand(number); }
  std::map<int32_t, VCommand*> commands;
  std::vector<std::string> heard;
};

// An 'XMNU' as stored (big-endian).
struct MenuItemSpec {
  const char* text;
  int16_t icon;
  int32_t command;
  const char* kind;
  uint8_t flags;
  int16_t value;
};

inline std::vector<uint8_t> MenuBytes(const char* title, int32_t command, const std::vector<MenuItemSpec>& items) {
  std::vector<uint8_t> bytes(38 + 48 * items.size(), 0);
  auto text = [&](size_t at, const char* s) {
    bytes[at] = uint8_t(std::strlen(s));
    std::memcpy(&bytes[at + 1], s, std::strlen(s));
  };
  text(0, title);
  StoreBE32(&bytes[32], uint32_t(command));
  StoreBE16(&bytes[36], uint16_t(items.size()));
  for (size_t i = 0; i < items.size(); ++i) {
    const size_t at = 38 + 48 * i;
    text(at, items[i].text);
    StoreBE16(&bytes[at + 32], uint16_t(items[i].icon));
    StoreBE32(&bytes[at + 36], uint32_t(items[i].command));
    std::memcpy(&bytes[at + 40], items[i].kind, 4);
    bytes[at + 44] = items[i].flags;
    StoreBE16(&bytes[at + 46], uint16_t(items[i].value));
  }
  return bytes;
}

// The system object, the framework file as the host's, an empty resource
// file in memory to store menus in, an owner view and a measuring port.
class MenuWorldTest : public ViewsTest {
 protected:
  void MakeMenuWorld() {
    usedBefore_ = gMemPool->GetUsedBytes();
    gSystem = new VSystem();
    keptFile_ = gHostResFile;
    frameworkFile_ = new VResFile(CurrentResourceFile());
    gHostResFile = frameworkFile_;
    image_ = gMemoryMgr->NewHandle(0, 0);
    file_ = new VHandleResFile(image_, true);
    owner_ = new MenuOwnerView();
    port_ = new VMeasuringPort();
  }
  void FreeMenuWorld() {
    delete port_;
    delete owner_;
    delete file_;
    gMemoryMgr->DisposeHandle(image_);
    gHostResFile = keptFile_;
    delete frameworkFile_;
    delete gSystem;
    gSystem = nullptr;
  }

  VResFile* keptFile_ = nullptr;
  VResFile* frameworkFile_ = nullptr;
  VHandleResFile* file_ = nullptr;
  Handle image_ = nullptr;
  MenuOwnerView* owner_ = nullptr;
  VMeasuringPort* port_ = nullptr;
  int32_t usedBefore_ = 0;
};
