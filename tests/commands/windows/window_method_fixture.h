// Window commands run from method texts through the interpreter and the
// command library, over the layer's windows: the layer started afresh
// (optionally inside the program's frame), a running process's context with
// its window stack, form windows the forms' hooks find for their windows,
// stored forms of People for the form window commands, and a stand-in
// package window list.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commands/windows/window_references.h"
#include "engine/engine.h"
#include "forms/elements/element_pages.h"
#include "tests/forms/form_internals.h"
#include "forms/loading/form_loading.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "framework/root/vmem_pool.h"
#include "platform/base/endian.h"
#include "platform/qd/port.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/layer_frame.h"
#include "platform/ui/native_windows.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_windows.h"
#include "shell/start/window_procedures.h"
#include "tests/commands/dispatch/library_method_fixture.h"
#include "toolkit/ports/port_geometry.h"

class WindowMethodTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    gMemPool = &pool_;
    LibraryMethodTest::SetUp();
    StartLayer(false);
    context_ = new ProcessContext{};
    CurrentProcessContext = context_;
    static FormShellHooks hooks{};
    hooks = FormShellHooks{};
    hooks.formWindowOfWindow = [](WindowPtr w) -> FormWindow* {
      auto it = Forms().find(w);
      return it == Forms().end() ? nullptr : it->second;
    };
    InstallFormShellHooks(&hooks);
    keyed_.clear();
    listed_.clear();
    static const PackageWindowKeys keys = {
        [](int32_t key) -> WindowPtr {
          auto it = keyed_.find(key);
          return it == keyed_.end() ? nullptr : it->second;
        },
        [](WindowPtr w) {
          for (const auto& k : keyed_)
            if (k.second == w) return true;
          return false;
        }};
    InstallPackageWindowKeys(&keys);
  }
  void TearDown() override {
    // The methods' variables go first, and the scratch values through which
    // the last command wrote its variables (the language keeps them until the
    // next command).
    LanguageState* language = CurrentLanguageState();
    ClearVariableTable(&language->variables);
    ClearValue(&language->newValue);
    ClearValue(&language->currentValue);
    InstallPackageWindowKeys(nullptr);
    InstallFormShellHooks(nullptr);
    Forms().clear();
    for (FormWindow* f : forms_) {
      FreeHandle(f->objects);
      delete f;
    }
    forms_.clear();
    StopLayer();
    if (context_->forms.windowStack) FreeHandle(context_->forms.windowStack);
    context_->forms.windowStack = nullptr;
    if (handles_ >= 0) {
      EXPECT_EQ(LiveHandleCount(), handles_) << "handles the commands left behind";
    }
    CurrentProcessContext = nullptr;
    delete context_;
    LibraryMethodTest::TearDown();
    gMemPool = nullptr;
  }

  // From here on every handle made is to be freed by the tear-down.
  // The commands' syntax graphs are loaded first: the resource stays loaded.
  void CountHandles() {
    RunLines({"vWarm:=SCREEN COUNT"});
    ClearVariableTable(&CurrentLanguageState()->variables);
    handles_ = LiveHandleCount();
  }

  // The layer afresh on a desktop of that size, inside the program's frame
  // (at kLayerFrameH, kLayerFrameV, 800 by 600) when asked.
  void StartLayer(bool inFrame, int32_t width = 1280, int32_t height = 1024) {
    win::ResetNativeWindows(width, height);
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    FrameWindow = nullptr;
    if (inFrame) {
      ASSERT_EQ(StartLayerFrame("WindowsFrame", "WindowsSub", &win::DefWindowProcA), 0);
      FrameWindow = win::GetParent(LayerDeskWindow());
    }
  }
  void StopLayer() {
    ResetProcessWindows();
    DisposeAllWindowRecords();
    FrameWindow = nullptr;
    StopToolboxEmulation();
    win::ResetNativeWindows();
    if (context_) {
      context_->forms.windowCount = 0;
      context_->forms.currentForm = nullptr;
    }
  }

  // A visible window of the layer at `bounds` (global), in front, with an
  // entry of the scheduler's table of that kind.
  static WindowPtr Window(const Rect& bounds, const char* title, int16_t definition = 4, int32_t kind = 1) {
    Str255 t;
    t[0] = uint8_t(std::strlen(title));
    std::memcpy(t + 1, title, t[0]);
    WindowPtr w = NewWindowRecord(nullptr, &bounds, t, true, definition, reinterpret_cast<WindowPtr>(intptr_t(-1)),
                                  true, 0);
    EXPECT_NE(w, nullptr);
    if (w && kind) RegisterWindow(kind, w, 0);
    return w;
  }
  // A form window shown in the window, found by the forms' hook.
  FormWindow* FormOver(WindowPtr w) {
    auto* form = new FormWindow{};
    form->window = w;
    form->contentRect = w->port.portRect;
    form->objects = NewFieldObject(nullptr);  // a form with no objects hears no events
    form->opened = 1;
    forms_.push_back(form);
    Forms()[w] = form;
    return form;
  }
  static void Key(int32_t key, WindowPtr w) { keyed_[key] = w; }

  static void SetLong(const char* name, int32_t x) {
    TaggedValue v;
    MakeLongintValue(&v, x);
    SetProcessVariable(P(name), &v);
  }
  static void SetReference(const char* name, WindowPtr w) { SetLong(name, WindowReferenceOf(w)); }
  // Runs the lines; answers the run-time error they ended with.
  static int16_t RunLines(const std::vector<std::string>& lines) {
    LastRuntimeError = 0;
    TaggedValue v = Run(Lines(lines));
    ClearValue(&v);
    return LastRuntimeError;
  }
  static std::string TextOf(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    return Text(v);
  }
  static WindowPtr WindowIn(const char* name) { return WindowOfReference(int32_t(Variable(name))); }
  static Rect GlobalRect(WindowPtr w) {
    Rect r;
    GetPortGlobalRect(&w->port, &r);
    return r;
  }
  static std::string Describe(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }

  // A form of People stored as 'FOQZ' `id` and listed under `name`: one
  // field object over the given rectangle, the size fixed or not, a title.
  static void StoreSizedForm(int16_t id, const char* name, const Rect& area, const char* title, bool limits,
                             bool fixed) {
    FormElementPages form;
    form.properties.limitsOn = limits ? 1 : 0;
    form.properties.fixedWidth = form.properties.fixedHeight = fixed ? 1 : 0;
    form.properties.title[0] = uint8_t(std::strlen(title));
    std::memcpy(form.properties.title + 1, title, form.properties.title[0]);
    form.pages.assign(2, nullptr);
    auto* element = new FieldElement(nullptr);
    element->fieldNumber = 1;
    element->rect = area;
    std::memcpy(element->name, "\x06" "Field1", 7);
    AppendElement(&form.pages[1], element, nullptr);
    Handle h = nullptr;
    ASSERT_EQ(WriteFormElements(form, &h), 0);
    const int16_t previous = RFUseFile(StructureFileRefNum);
    ASSERT_EQ(RFAddResource(h, kFormResourceType, id), 0);
    RFUseFile(previous);
    listed_.push_back({name, id});
    Handle list = TableFormList(TableDescriptorOf(1));
    ASSERT_NE(list, nullptr);
    ResizeHandle(list, kFormListHeadSize + int32_t(listed_.size()) * kFormEntrySize);
    std::memset(*list, 0, size_t(HandleByteSize(list)));
    StoreLE16(*list, uint16_t(listed_.size()));
    StoreLE16(*list + 2, 1);
    for (size_t i = 0; i < listed_.size(); ++i) {
      uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + i * kFormEntrySize;
      entry[4] = uint8_t(listed_[i].first.size());
      std::memcpy(entry + 5, listed_[i].first.data(), entry[4]);
      StoreLE16(entry + 36, uint16_t(listed_[i].second));
    }
  }

  static std::map<WindowPtr, FormWindow*>& Forms() {
    static std::map<WindowPtr, FormWindow*> forms;
    return forms;
  }
  static inline std::map<int32_t, WindowPtr> keyed_;
  static inline std::vector<std::pair<std::string, int16_t>> listed_;
  ProcessContext* context_ = nullptr;
  int32_t handles_ = -1;
  std::vector<FormWindow*> forms_;
  VMemPool pool_;
};
