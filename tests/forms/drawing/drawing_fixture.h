// Field and active object drawing tests: an off-screen port 240 x 160 as
// the current port, a look that records every part it is handed, and the
// variables of the running process.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/tagged_value.h"
#include "language/values/value_ops.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/ui/system_settings.h"
#include "tests/forms/form_test_bytes.h"

struct SeenPart {
  LookPart part;
  std::string text;
};

inline std::vector<SeenPart>& SeenParts() {
  static std::vector<SeenPart> parts;
  return parts;
}

// The look of every object the tests make: it notes the part and draws
// nothing.
inline int32_t RecordingLook(LookPart* part) {
  SeenPart seen{*part, {}};
  if (part->text) seen.text.assign(reinterpret_cast<const char*>(part->text + 1), part->text[0]);
  SeenParts().push_back(seen);
  return 0;
}

class DrawingTest : public ::testing::Test {
 protected:
  static constexpr int16_t kWidth = 240;
  static constexpr int16_t kHeight = 160;

  void SetUp() override {
    handlesBefore_ = LiveHandleCount();
    gdiBefore_ = gdi::LiveObjectCount();
    GetCurrentWorld(&savedPort_, &savedDevice_);
    const Rect bounds{0, 0, kHeight, kWidth};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    SeenParts().clear();
    std::memset(&window_, 0, sizeof window_);
    std::memset(&form_, 0, sizeof form_);
    form_.window = &window_;
    window_.hilited = 1;
    CurrentFormRunState()->currentFormWindow = &form_;
  }
  void TearDown() override {
    CurrentFormRunState()->currentFormWindow = nullptr;
    for (Handle h : objects_) FreeHandle(h);
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
    ClearVariableTable(ProcessVariableTable());
    ClearVariableTable(&InterprocessVariables);
    EXPECT_EQ(LiveHandleCount(), handlesBefore_);
    EXPECT_EQ(gdi::LiveObjectCount(), gdiBefore_);
  }

  // An active object of the type over `rect`, bound to `variable`, drawn by
  // the recording look.
  Handle Active(uint8_t type, const Rect& rect, const char* variable, const char* format = nullptr) {
    Str255 f = {0};
    if (format) SetP(f, format);
    Handle object = NewVariableObject(format ? f : nullptr);
    VariableObject* v = ActiveData(object);
    v->head.rect = rect;
    v->displayType = type;
    v->foreColor = 0x000000;
    v->backColor = 0xFFFFFF;
    v->fontNumber = 1;
    v->fontSize = 12;
    v->lookProc = uint64_t(reinterpret_cast<uintptr_t>(&RecordingLook));
    SetP(v->variableName, variable);
    objects_.push_back(object);
    return object;
  }
  static TaggedValue RealValue(double x) {
    TaggedValue v{};
    MakeRealValue(&v, x);
    return v;
  }
  static TaggedValue LongValue(int32_t x) {
    TaggedValue v{};
    MakeLongintValue(&v, x);
    return v;
  }
  // The variable takes over what the value owns, its old value freed.
  static void Set(const char* name, const TaggedValue& value) {
    Str255 n;
    SetP(n, name);
    TaggedValue old;
    GetProcessVariable(n, &old);
    ClearValue(&old);
    SetProcessVariable(n, &value);
  }
  static void SetLong(const char* name, int32_t x) { Set(name, LongValue(x)); }
  static void SetReal(const char* name, double x) { Set(name, RealValue(x)); }
  static void SetText(const char* name, const char* text) {
    TaggedValue v{};
    Str255 t;
    SetP(t, text);
    SetValueText(&v, t);
    Set(name, v);  // the variable takes the text over
  }
  static void Disable(const char* name) {
    Str255 n;
    SetP(n, name);
    const int32_t at = FindInVariableTable(ProcessVariableTable(), n);
    ASSERT_GT(at, 0);
    Handle variable = VariableEntry(ProcessVariableTable(), at);
    SetVariableAttributes(variable, uint16_t(VariableAttributes(variable) | kVariableDisabled));
  }

  gfx::Surface& Pixels() { return *PortSurface(world_); }
  uint32_t Pixel(int32_t h, int32_t v) { return Pixels().PixelAt(h, v) & 0xFFFFFF; }
  // How many pixels of the rectangle are not white.
  int32_t Ink(const Rect& r) {
    int32_t n = 0;
    for (int32_t v = r.top; v < r.bottom; ++v)
      for (int32_t h = r.left; h < r.right; ++h) n += Pixel(h, v) != 0xFFFFFF;
    return n;
  }
  // The bounds of every pixel that is not white (empty: top past bottom).
  Rect InkBounds() {
    Rect ink{kHeight, kWidth, 0, 0};
    for (int16_t y = 0; y < kHeight; ++y)
      for (int16_t x = 0; x < kWidth; ++x)
        if (Pixel(x, y) != 0xFFFFFF) {
          ink.top = std::min(ink.top, y);
          ink.left = std::min(ink.left, x);
          ink.bottom = std::max<int16_t>(ink.bottom, int16_t(y + 1));
          ink.right = std::max<int16_t>(ink.right, int16_t(x + 1));
        }
    return ink;
  }
  // A picture of a black rectangle with the given frame size.
  static Handle BlackPicture(int16_t width, int16_t height) {
    const Rect frame{0, 0, height, width};
    PicHandle picture = OpenPictureRecording(&frame);
    PaintRectArea(&frame);
    ClosePictureRecording();
    return picture;
  }
  void Paint(const Rect& r, uint32_t colour) {
    for (int32_t v = r.top; v < r.bottom; ++v)
      for (int32_t h = r.left; h < r.right; ++h) Pixels().SetPixelAt(h, v, colour);
  }
  // A system colour as the port shows it (0xRRGGBB).
  static uint32_t SystemColour(int32_t index) {
    const win::COLORREF c = win::GetSysColor(index);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  }

  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
  WindowRecord window_;
  FormWindow form_;
  std::vector<Handle> objects_;
  int32_t handlesBefore_ = 0;
  int32_t gdiBefore_ = 0;
};
