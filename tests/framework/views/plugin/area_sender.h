// For tests of plug-in areas: a stand-in for the host's side of an area.
// The fake host answers the entry codes an area sends (and records the
// ones it tells the host); the sender keeps one area's record, rectangle,
// name and private-data slot and builds the AreaEventBlock of each event.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "framework/views/plugin/vplugin.h"

class FakeAreaHost {
 public:
  FakeAreaHost() {
    current_ = this;
    saved_ = gHostEntry;
    gHostEntry = &Entry;
  }
  ~FakeAreaHost() {
    gHostEntry = saved_;
    current_ = nullptr;
  }
  static void Entry(int16_t code, EntryParamBlock* block) {
    const int16_t positive = code < 0 ? int16_t(-code) : code;
    FakeAreaHost* host = current_;
    block->error = 0;
    switch (positive) {
      case 56:  // what the host says of itself
        block->long2 = host->version;
        block->objectValue = host->frameworkFile;
        return;
      case 66:  // a window's title: the window's address at +304
        host->sent.push_back("66:" + std::string(reinterpret_cast<const char*>(block->text + 1), block->text[0]));
        host->renamed = reinterpret_cast<void*>(block->objectValue);
        return;
      case 91: block->long1 = host->process; return;
      case 178:  // the host's tool bar
        block->long1 = host->toolbarShown;
        return;
      case 179: host->sent.push_back("179:" + std::to_string(block->long1)); return;
      case 361:  // the next event, from the test's script
        block->long4 = host->nextEvent ? host->nextEvent(static_cast<EventRecord*>(block->handle)) : 0;
        return;
      case 421: host->sent.push_back("421"); host->handedWindows.push_back(block->handle); return;
      case 164: block->long1 = host->look; return;
      case 306: host->sent.push_back("306:" + std::to_string(block->flag)); return;
      case 307: host->sent.push_back("307:" + std::to_string(block->long1)); return;
      case 334: block->long1 = host->hostFile; return;
      case 535: block->long1 = host->serverState; return;
      default: block->error = kHostCodeNotServed; return;
    }
  }
  std::vector<std::string> sent;
  int32_t version = 1700;
  int32_t process = 3;
  int32_t look = 2;
  int32_t serverState = 2;
  int16_t frameworkFile = 0;
  int16_t hostFile = 0;
  void* renamed = nullptr;
  int32_t toolbarShown = 0;
  std::vector<void*> handedWindows;
  // Fills the event and answers non-zero when there is one.
  std::function<int32_t(EventRecord*)> nextEvent;

 private:
  static inline FakeAreaHost* current_ = nullptr;
  HostEntryProc saved_ = nullptr;
};

class AreaSender {
 public:
  AreaSender(const char* name, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    rect_ = Rect{top, left, bottom, right};
    name_[0] = uint8_t(std::strlen(name));
    std::memcpy(name_ + 1, name, name_[0]);
  }
  AreaEventBlock* Block(int16_t kind, intptr_t message = 0, intptr_t when = 0, int16_t h = 0, int16_t v = 0,
                        int16_t modifiers = 0) {
    record_ = AreaEventRecord{};
    record_.kind = kind, record_.message = message, record_.when = when;
    record_.where = Point{v, h};
    record_.modifiers = modifiers;
    block_ = AreaEventBlock{&record_, &rect_, name_, &slot_};
    return &block_;
  }
  // The event sent to the area the slot holds; answers the record.
  const AreaEventRecord& Send(int16_t kind, intptr_t message = 0, intptr_t when = 0, int16_t h = 0, int16_t v = 0,
                              int16_t modifiers = 0) {
    AreaEventBlock* block = Block(kind, message, when, h, v, modifiers);
    if (auto* area = Area()) area->HandleAreaEvent(block);
    return record_;
  }
  VPlugIn* Area() const { return reinterpret_cast<VPlugIn*>(slot_); }
  Rect& Place() { return rect_; }

 private:
  AreaEventRecord record_{};
  Rect rect_{};
  Str31 name_{};
  intptr_t slot_ = 0;
  AreaEventBlock block_{};
};
