// For the area, package and design-area tests: the frames fixture's layer
// window made the current port (areas find their root window through it),
// the framework's services the areas call (system object, cursor), the
// program's resources as the framework's file, the recording host, and a
// sender that fills an area event block the way the host does.
#pragma once

#include <cstring>
#include <string>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/views/vcursor.h"
#include "framework/views/plugin/vplugin.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "platform/time/clock.h"
#include "tests/framework/views/frames/frames_fixture.h"
#include "tests/framework/views/plugin/plugin_host.h"

// A framework string's ASCII text.
inline std::string AsText(const VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out += char(text.GetUniChar(i));
  return out;
}

// One area object of a form as the host keeps it: its event record,
// rectangle, name and private-data slot, passed in one block.
struct AreaObject {
  AreaObject(const char* objectName, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    rect = Rect{top, left, bottom, right};
    name[0] = uint8_t(std::strlen(objectName));
    std::memcpy(name + 1, objectName, name[0]);
    block.record = &record;
    block.rect = &rect;
    block.name = name;
    block.privateData = &slot;
  }
  AreaEventBlock* Event(int16_t kind, intptr_t message = 0, intptr_t when = 0, int16_t modifiers = 0,
                        int16_t h = 0, int16_t v = 0) {
    record = AreaEventRecord{};
    record.kind = kind;
    record.message = message;
    record.when = when;
    record.modifiers = modifiers;
    record.where = Point{v, h};
    return &block;
  }
  VPlugIn* Area() const { return reinterpret_cast<VPlugIn*>(slot); }

  AreaEventRecord record;
  Rect rect;
  uint8_t name[32] = {};
  intptr_t slot = 0;
  AreaEventBlock block;
};

class PlugInTest : public FramesTest {
 protected:
  void SetUp() override {
    UseVirtualClock(true);
    FramesTest::SetUp();
    gSystem = new VSystem();
    keptCursor_ = gCursor;
    gCursor = new VCursor();
    keptFile_ = gHostResFile;
    file_ = new VResFile(CurrentResourceFile());
    gHostResFile = file_;
    SetCurrentPort(reinterpret_cast<GrafPtr>(window_));
  }
  void TearDown() override {
    gHostResFile = keptFile_;
    delete file_;
    delete gCursor;
    gCursor = keptCursor_;
    delete gSystem;
    gSystem = nullptr;
    FramesTest::TearDown();
    UseVirtualClock(false);
  }

  PlugInHost host_;
  VResFile* keptFile_ = nullptr;
  VResFile* file_ = nullptr;
  VCursor* keptCursor_ = nullptr;
};
