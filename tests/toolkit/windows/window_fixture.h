// For the toolkit window tests: the layer started on the virtual clock, the
// framework's memory, the program's and the tests' resources (windows_test.r),
// the item kinds of other folders stood in by a recording widget, and a
// window subclass that records its item hits and notifications.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/sandbox.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "tests/toolkit/framework_memory_scope.h"
#include "tests/toolkit/kind_makers_saver.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/widgets_controls/control_widgets.h"
#include "toolkit/windows/toolkit_window.h"
#include "toolkit/windows/window_items.h"

// A widget of the kinds whose classes live elsewhere: it remembers its kind,
// the data it was made with, its resource id and edit activation, and takes
// the focus like a user item.
class StandInWidget : public Widget {
 public:
  // One class serves several kinds, so the kind is set by hand. StandIn() later uses it to decide
  // whether a widget may be cast to this class.
  explicit StandInWidget(FourCharCode madeAs) {
    kind = madeAs;
    acceptsFocus = 1;
  }
  bool Create(const void* data, const ItemStyle*) override {
    // The data is a PString: "\x02" "OK" gives the title "OK". Null data leaves the title empty
    // and still succeeds.
    if (data) title.assign(reinterpret_cast<const char*>(data) + 1, static_cast<const uint8_t*>(data)[0]);
    return true;
  }
  // Drags: the source offers `offer`; a target answers `answer`.
  void BeginDrag(Point, DragTracker* tracker) override {
    if (offer != 0) tracker->AddFlavour(offer);
  }
  // The answer ignores the flavour asked about, so a test can have a target name one that the
  // source never offered.
  FourCharCode DropAction(Point, FourCharCode, RgnHandle, DragTracker*) override { return answer; }
  bool GetDragData(FourCharCode, void** data, int32_t* length) override {
    *data = nullptr;
    *length = 4;
    // Success is reported with a null pointer and a length of 4, so a receiver must not read the
    // data; ReceiveDrop here records just the flavour.
    return true;
  }
  int32_t ReceiveDrop(ToolkitWindow*, Point, const void*, int32_t length, FourCharCode flavour) override {
    received.push_back(flavour);
    (void)length;
    return 0;
  }
  // This flips the state, so the calls have to come in pairs: a hilite left on, or taken off
  // twice, shows as true after the drop.
  void ToggleDropHilite(DragTracker*) override { hilited = !hilited; }

  std::string title;
  int16_t resourceId = 0;
  int32_t editActive = -1;  // -1 never told
  FourCharCode offer = 0;
  FourCharCode answer = kDropRefused;
  std::vector<FourCharCode> received;
  bool hilited = false;
};

inline std::vector<FourCharCode>& StandInKinds() {
  static std::vector<FourCharCode> kinds{kKindUserItem, kKindStaticText, kKindEditText, kKindIcon,
                                         kKindPicture,  kKindRect,       kKindLine};
  return kinds;
}

// An item kind maker is a plain function without arguments, so the kind is built in as a template
// argument.
template <FourCharCode K>
CommandTarget* MakeStandIn() {
  return new StandInWidget(K);
}

// Records what a window's items tell it.
class RecordingWindow : public ToolkitWindow {
 public:
  explicit RecordingWindow(int16_t id) : id_(id) {}
  int16_t GetResourceId() override { return id_; }
  // The first argument carries the address of the sending widget as an integer. The recorded
  // pointer is not owned and dies with the window's items.
  bool DoCommand(intptr_t sender, int32_t reference, int32_t value) override {
    hits.push_back(Hit{reinterpret_cast<Widget*>(sender), reference, value});
    return true;
  }
  bool HandleNotify(CommandTarget* sender, int32_t code, int32_t value, intptr_t data) override {
    notices.push_back(Notice{sender, code, value, data});
    return true;
  }
  struct Hit {
    Widget* sender;
    int32_t reference;
    int32_t value;
  };
  struct Notice {
    CommandTarget* sender;
    int32_t code;
    int32_t value;
    intptr_t data;
  };
  std::vector<Hit> hits;
  std::vector<Notice> notices;

 private:
  int16_t id_;
};

class ToolkitWindowTest : public SandboxTest {
 protected:
  void SetUp() override {
    memory_.Install();
    UseVirtualClock(true);
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    InitStandardColours();
    // Both baselines are taken with the layer running but before resources and toolkit are opened,
    // so whatever those two use must be given back before TearDown compares.
    memoryBefore_ = MemoryInUse();
    poolBefore_ = gMemPool->GetUsedBytes();
    program_ = OpenProgramResources();
    ASSERT_GT(program_, 0);
    ReadTestResources();
    tests_ = OpenResourceImage(image_.data(), uint32_t(image_.size()), "windows_test.rsr");
    ASSERT_GT(tests_, 0);
    ToolkitStart();
    // Comes before the installs below and is reset in TearDown, so that the makers put in here do
    // not carry over into other tests.
    makers_.emplace();
    InstallControlWidgetMakers();
    InstallItemKindMaker(kKindUserItem, MakeStandIn<kKindUserItem>);
    InstallItemKindMaker(kKindStaticText, MakeStandIn<kKindStaticText>);
    InstallItemKindMaker(kKindEditText, MakeStandIn<kKindEditText>);
    InstallItemKindMaker(kKindIcon, MakeStandIn<kKindIcon>);
    InstallItemKindMaker(kKindPicture, MakeStandIn<kKindPicture>);
    InstallItemKindMaker(kKindRect, MakeStandIn<kKindRect>);
    InstallItemKindMaker(kKindLine, MakeStandIn<kKindLine>);
    // The hooks cast without checking, which rests on the widgets they are called for having been
    // made by MakeStandIn.
    const WidgetClassHooks hooks{
        [](Widget* w, bool on) { static_cast<StandInWidget*>(w)->editActive = on ? 1 : 0; }, nullptr,
        [](Widget* w, int16_t id) { static_cast<StandInWidget*>(w)->resourceId = id; }};
    InstallWidgetClassHooks(&hooks);
  }
  void TearDown() override {
    // The window goes first, while the toolkit, the resources and the layer that its widgets use
    // are still running.
    CloseWindow();
    makers_.reset();
    ToolkitStop();
    // TearDown also runs after a failed assertion in SetUp; a file that was never opened still has
    // the number -1 and is skipped.
    if (tests_ > 0) CloseResourceFile(tests_);
    if (program_ > 0) CloseResourceFile(program_);
    // The counts are compared before the layer stops, because the baselines were taken with it
    // running.
    EXPECT_EQ(gMemPool->GetUsedBytes(), poolBefore_) << "framework memory left in use";
    EXPECT_EQ(MemoryInUse(), memoryBefore_) << "layer memory left in use";
    StopToolboxEmulation();
    win::ResetNativeWindows();
    UseVirtualClock(false);
    memory_.Restore();
  }

  // A hidden document window opened as a toolkit window of that id.
  int16_t OpenWindow(int16_t id) {
    // A window that is still open would be lost here, so a test that opens several calls
    // CloseWindow between them.
    window_ = new RecordingWindow(id);
    // Only 50 by 50, so the 300 by 200 or 200 by 200 that tests expect can only come from Open.
    const Rect bounds{100, 100, 150, 150};
    toolbox_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Test"), false, 4,
                               reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
    EXPECT_NE(toolbox_, nullptr);
    // The result is returned and not asserted, since some tests open ids that must fail, such as
    // 702 with -192. The window is shown either way.
    const int16_t result = window_->Open(toolbox_);
    ShowWindowRecord(toolbox_);
    SelectWindowRecord(toolbox_);
    // Screen() converts through the current port, so this window's port has to be the current one.
    SetCurrentPort(&toolbox_->port);
    return result;
  }
  void CloseWindow() {
    // The toolkit window goes before its record, because it takes its procedures and reference
    // back from that record. Clearing both pointers lets TearDown call this again after a test
    // has.
    delete window_;
    window_ = nullptr;
    if (toolbox_) DisposeWindowRecord(toolbox_);
    toolbox_ = nullptr;
  }
  // Takes the waiting events (updates drawn through the window).
  void DrainEvents() {
    // A wait of 0 ends the loop once no event is left; events posted while one is handled are
    // taken too.
    EventRecord e;
    while (WaitForEvent(kEveryEvent, &e, 0, nullptr)) window_->handler->DispatchEvent(&e, window_);
  }
  // A point local to the window as the script's screen point.
  win::POINT Screen(int16_t h, int16_t v) {
    // The arguments come across first, but a Point holds down first: Screen(50, 20) makes
    // Point{20, 50}.
    Point p{v, h};
    LocalToGlobalPoint(&p);
    return GlobalToScreen(p);
  }
  // This only adds to the input script. The window sees the click once DrainEvents or the modal
  // loop takes events.
  void ClickAt(int16_t h, int16_t v) {
    const win::POINT s = Screen(h, v);
    input_.Click(s.x, s.y);
  }
  // Item numbers start at 1. The result is null for an empty entry and for real controls such as
  // push buttons.
  StandInWidget* StandIn(int16_t itemNumber) {
    Widget* w = window_->GetItem(itemNumber);
    for (FourCharCode k : StandInKinds())
      if (w && w->kind == k) return static_cast<StandInWidget*>(w);
    return nullptr;
  }

  InputScript input_;
  RecordingWindow* window_ = nullptr;
  WindowPtr toolbox_ = nullptr;

 private:
  void ReadTestResources() {
    std::FILE* f = std::fopen(QZ_TOOLKIT_WINDOWS_RSRC, "rb");
    // A failure leaves only this function, so SetUp goes on with an empty image_.
    ASSERT_NE(f, nullptr) << QZ_TOOLKIT_WINDOWS_RSRC;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) image_.insert(image_.end(), buffer, buffer + n);
    std::fclose(f);
  }

  FrameworkMemoryScope memory_;
  int16_t program_ = -1;
  int16_t tests_ = -1;
  std::vector<uint8_t> image_;
  int64_t memoryBefore_ = 0;
  int64_t poolBefore_ = 0;
  std::optional<KindMakersSaver> makers_;
};
