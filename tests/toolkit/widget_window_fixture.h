// For the widget tests: a toolkit window over the layer's test window, the
// kind registry started with the toolkit's widget makers installed, and a
// window that records the item hits and notifications its widgets send.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/toolkit/kind_makers_saver.h"
#include "tests/toolkit/layer_window_fixture.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/widgets_static/widget_kinds.h"
#include "toolkit/windows/toolkit_window.h"
#include "toolkit/windows/window_items.h"

struct RecordedHit {
  intptr_t sender;
  int32_t reference;
  int32_t value;
};

class WidgetTestWindow : public ToolkitWindow {
 public:
  // No item list: the tests add the widgets.
  int16_t BuildItems(const Rect*) override { return 0; }
  bool DoCommand(intptr_t sender, int32_t reference, int32_t value) override {
    hits.push_back({sender, reference, value});
    return true;
  }
  bool HandleNotify(CommandTarget* sender, int32_t code, int32_t value, intptr_t data) override {
    notices.push_back({reinterpret_cast<intptr_t>(sender), code, value});
    (void)data;
    return true;
  }
  std::vector<RecordedHit> hits;
  std::vector<RecordedHit> notices;  // reference holds the code
};

class WidgetWindowTest : public LayerWindowTest {
 protected:
  void SetUp() override {
    LayerWindowTest::SetUp();
    ToolkitStart();
    makers_.emplace();
    InstallToolkitWidgetKinds();
    toolkit_ = new WidgetTestWindow;
    ASSERT_EQ(toolkit_->Open(window_), 0);
    SelectWindowRecord(window_);  // the front window takes the keys
  }
  void TearDown() override {
    delete toolkit_;
    toolkit_ = nullptr;
    makers_.reset();
    ToolkitStop();
    LayerWindowTest::TearDown();
  }
  // Makes and adds a widget of the kind; null when Init failed.
  template <typename T = Widget>
  T* Add(FourCharCode kind, Rect rect, const void* data = nullptr, const ItemStyle* style = nullptr) {
    Widget* widget = NewWidgetOfKind(kind);
    EXPECT_NE(widget, nullptr);
    if (!widget) return nullptr;
    if (widget->Init(toolkit_, &rect, true, data, style, -1) < 0) {
      delete widget;
      return nullptr;
    }
    return static_cast<T*>(widget);
  }
  Widget* Adopt(Widget* widget, Rect rect, const void* data = nullptr) {
    if (widget->Init(toolkit_, &rect, true, data, nullptr, -1) < 0) {
      delete widget;
      return nullptr;
    }
    return widget;
  }
  // A local point of the window as the scripted input's screen point.
  void Press(Point p) { input_.Press(p.h + kScreenH, p.v + kScreenV); }
  void MoveTo(Point p) { input_.MoveTo(p.h + kScreenH, p.v + kScreenV); }
  void Release(Point p) { input_.Release(p.h + kScreenH, p.v + kScreenV); }

  // Hands the waiting events to the window's handler, with idle turns in
  // between so that tracking and drags follow the mouse.
  void Pump(int32_t turns = 60) {
    EventRecord e;
    for (int32_t i = 0; i < turns; ++i) {
      if (WaitForEvent(kEveryEvent, &e, 0, nullptr)) toolkit_->handler->DispatchEvent(&e, toolkit_);
      else toolkit_->handler->DispatchEvent(nullptr, toolkit_);
    }
  }

  WidgetTestWindow* toolkit_ = nullptr;
  std::optional<KindMakersSaver> makers_;
};
