// Toolkit windows: items built from the item list, the window's size from
// its template, the style, focus and keys by script, the modal loop, posted
// notifications, replacing items, drag and drop between widgets, and the
// drawn window.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/testkit/golden_images.h"
#include "platform/tbx/cursors.h"
#include "toolkit/ports/shell_globals.h"
#include "toolkit/windows/posted_notification.h"
#include "toolkit/windows/window_services.h"
#include "tests/toolkit/windows/window_fixture.h"

namespace {


TEST_F(ToolkitWindowTest, AnItemListGivesAWidgetForEachTypeItKnowsInItsOrder) {
  ASSERT_EQ(OpenWindow(700), 0);
  EXPECT_EQ(toolbox_->port.portRect.right, 300);  // the template's size
  EXPECT_EQ(toolbox_->port.portRect.bottom, 200);
  struct Case {
    FourCharCode kind;
    int16_t top;
    bool enabled;
    const char* title;  // a control's or a stand-in's title
    int16_t resourceId;
  };
  // Types 2 and 7 (entries 4 and 5) make nothing.
  const Case cases[] = {
      {kKindPushButton, 160, true, "OK", 0},  {kKindCheckBox, 20, true, "Check", 0},
      {kKindRadioButton, 44, true, "Radio", 0}, {kKindStaticText, 70, true, "Label", 0},
      {kKindEditText, 90, true, "", 0},         {kKindIcon, 20, true, "", 128},
      {kKindRect, 120, true, "", 0},           {kKindLine, 155, true, "", 0},
      {kKindLine, 160, true, "", 0},           {kKindLine, 165, true, "", 0},
      {kKindPicture, 60, true, "", 827},       {kKindUserItem, 110, true, "", 0},
      {kKindUserItem, 110, false, "", 0},      {kKindPushButton, 185, false, "Off", 0},
  };
  ASSERT_EQ(window_->items.GetCount(), int32_t(std::size(cases)));
  for (int16_t n = 1; n <= int16_t(std::size(cases)); ++n) {
    const Case& c = cases[n - 1];
    Widget* w = window_->GetItem(n);
    ASSERT_NE(w, nullptr) << n;
    EXPECT_EQ(w->kind, c.kind) << n;
    EXPECT_EQ(w->itemIndex, n - 1);
    EXPECT_EQ(w->bounds.top, c.top) << n;
    EXPECT_EQ(w->IsEnabled(), c.enabled) << n;
    std::string title;
    if (ControlHandle control = w->GetControl()) {
      title.assign(reinterpret_cast<const char*>(control->title) + 1, control->title[0]);
      EXPECT_EQ(control->hilite, c.enabled ? 0 : kControlInactive) << n;
    } else {
      title = StandIn(n)->title;
      EXPECT_EQ(StandIn(n)->resourceId, c.resourceId) << n;
    }
    EXPECT_EQ(title, c.title) << n;
    // Every item takes the window's one "Item" style.
    EXPECT_EQ(w->tag, 42) << n;
    EXPECT_EQ(w->size, 10);
    EXPECT_EQ(w->face, 1);
    EXPECT_EQ(w->justification, 1);
    EXPECT_EQ(w->styleValueA, 7);
    EXPECT_EQ(w->styleValueB, 8);
  }
  // The first edit field is the active one, and told so.
  EXPECT_EQ(window_->activeEditField, window_->GetItem(5));
  EXPECT_EQ(StandIn(5)->editActive, 1);
  // The first widget that takes the focus has it.
  EXPECT_EQ(window_->FocusedItem(), window_->GetItem(4));

  ItemStyle style = DefaultItemStyle();
  ASSERT_TRUE(window_->GetItemStyle(1, &style));
  EXPECT_EQ(style.font, ShellGlobals.defaultFontNumber);  // -1 stands for the application's
  EXPECT_EQ(style.value, -5);
  EXPECT_EQ(style.maxLength, 20);
  EXPECT_EQ(style.hasMaxLength, 1);
  EXPECT_EQ(style.foreColor, -3);
  EXPECT_EQ(style.backColor, -4);
}

TEST_F(ToolkitWindowTest, WithoutItemListOrTemplateAWindowIsEmptyAndTwoHundredSquare) {
  struct Case {
    int16_t id;
    int16_t result;
  };
  // 0: no resources at all; 701: a list whose count is -1 and no template;
  // 702: nothing of that id; 703: a list that claims more items than it
  // holds (refused whole).
  for (const Case c : {Case{0, -192}, Case{701, 0}, Case{702, -192}, Case{703, -199}}) {
    EXPECT_EQ(OpenWindow(c.id), c.result) << c.id;
    EXPECT_EQ(window_->items.GetCount(), 0);
    EXPECT_EQ(toolbox_->port.portRect.right, 200);
    EXPECT_EQ(toolbox_->port.portRect.bottom, 200);
    EXPECT_EQ(window_->FocusedItem(), nullptr);
    CloseWindow();
  }
}

TEST_F(ToolkitWindowTest, TabCyclesTheFocusOverTheWidgetsThatTakeIt) {
  ASSERT_EQ(OpenWindow(700), 0);
  DrainEvents();
  // Items 4 to 12 take the focus; 13 is disabled and the controls take none.
  const int16_t forward[] = {5, 6, 7, 8, 9, 10, 11, 12, 4, 5};
  for (int16_t expected : forward) {
    input_.Key(win::VK_TAB);
    DrainEvents();
    EXPECT_EQ(window_->FocusedItem(), window_->GetItem(expected));
  }
  input_.Key(win::VK_TAB, InputScript::kShift);
  input_.Key(win::VK_TAB, InputScript::kShift);
  DrainEvents();
  EXPECT_EQ(window_->FocusedItem(), window_->GetItem(12));
}

TEST_F(ToolkitWindowTest, TabWithNothingToFocusLeavesTheFocusAsItWas) {
  ASSERT_EQ(OpenWindow(700), 0);
  for (int16_t n = 4; n <= 13; ++n) window_->GetItem(n)->acceptsFocus = 0;
  window_->SetFocus(nullptr);
  input_.Key(win::VK_TAB);
  DrainEvents();
  EXPECT_EQ(window_->FocusedItem(), nullptr);
  EXPECT_EQ(window_->focusIndex, -1);
}

TEST_F(ToolkitWindowTest, ReturnEscapeAndRunningOutOfInputEndTheModalLoop) {
  struct Case {
    int32_t key;  // 0: no input at all
    int32_t result;
  };
  for (const Case c : {Case{win::VK_RETURN, 3}, Case{win::VK_ESCAPE, 1}, Case{0, 1}}) {
    ASSERT_EQ(OpenWindow(700), 0);
    if (c.key) input_.Key(c.key);
    const uint32_t before = CurrentTicks();
    RunToolkitWindowModal(window_);
    EXPECT_EQ(window_->modalResult, c.result) << c.key;
    // Bounded: the script cancels a loop left without input. That loop waited
    // its 3 ticks a turn, so the clock ran until the script's patience ended.
    EXPECT_LE(CurrentTicks() - before, 2 * InputScript::kStarvedTicks) << c.key;
    if (!c.key) {
      EXPECT_GE(CurrentTicks() - before, InputScript::kStarvedTicks);
    }
    CloseWindow();
  }
}

TEST_F(ToolkitWindowTest, APostedNotificationReachesItsTargetOnceAndItsBlockIsFreed) {
  ASSERT_EQ(OpenWindow(701), 0);
  Widget* sender = nullptr;
  ASSERT_EQ(PostToolkitNotification(window_, sender, 5, 6, 7), 0);
  ASSERT_EQ(PostToolkitNotification(nullptr, nullptr, 8, 0, 0), 0);  // no target: only freed
  input_.Key(win::VK_ESCAPE);
  RunToolkitWindowModal(window_);
  ASSERT_EQ(window_->notices.size(), 1u);
  EXPECT_EQ(window_->notices[0].code, 5);
  EXPECT_EQ(window_->notices[0].value, 6);
  EXPECT_EQ(window_->notices[0].data, 7);
  // The blocks' memory is checked back at the end of the test.
}

// A notification thrown away unread, by a discard of its kind or by the
// queue being emptied, gives its block back.
TEST_F(ToolkitWindowTest, ADiscardedPostedNotificationFreesItsBlock) {
  ASSERT_EQ(OpenWindow(701), 0);
  DrainEvents();
  const int64_t before = MemoryInUse();
  ASSERT_EQ(PostToolkitNotification(window_, nullptr, 5, 0, 0), 0);
  ASSERT_EQ(PostEventRecord(kKeyDown, KeyMessage('a', 0)), 0);
  DiscardEvents(EventMaskOf(kPostedNotificationEvent));
  EXPECT_EQ(MemoryInUse(), before);
  EventRecord e;
  EXPECT_TRUE(EventAvailable(kEveryEvent, &e));  // the key stays
  EXPECT_EQ(e.kind, kKeyDown);
  ASSERT_EQ(PostToolkitNotification(window_, nullptr, 6, 0, 0), 0);
  ResetEventManager();
  EXPECT_EQ(MemoryInUse(), before);
  EXPECT_TRUE(window_->notices.empty());
}

TEST_F(ToolkitWindowTest, ReplacingAnItemKeepsItsPlaceAndAnUnknownKindLeavesItEmpty) {
  ASSERT_EQ(OpenWindow(700), 0);
  const Rect kept = window_->GetItem(12)->bounds;
  Widget* button = window_->ReplaceItem(12, kKindPushButton);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(window_->GetItem(12), button);
  EXPECT_EQ(button->itemIndex, 11);
  EXPECT_EQ(button->bounds.top, kept.top);
  EXPECT_EQ(button->bounds.right, kept.right);
  EXPECT_EQ(window_->items.GetCount(), 14);

  window_->SetFocus(window_->GetItem(11));
  EXPECT_EQ(window_->ReplaceItem(11, FourCC("none")), nullptr);
  EXPECT_EQ(window_->GetItem(11), nullptr);
  EXPECT_EQ(window_->FocusedItem(), nullptr);  // the focused widget went
  EXPECT_EQ(window_->GetItemValue(11), -1);
  EXPECT_EQ(window_->GetItemControl(11), nullptr);
  Rect bounds{1, 1, 1, 1};
  window_->GetItemBounds(11, &bounds);
  EXPECT_EQ(bounds.bottom, 0);
  EXPECT_EQ(window_->ReplaceItem(11, kKindPushButton), nullptr);  // nothing to replace
  // The focus walks over the empty entry.
  window_->SetFocus(window_->GetItem(10));
  window_->FocusNext();
  EXPECT_EQ(window_->FocusedItem(), window_->GetItem(4));
}

TEST_F(ToolkitWindowTest, AnItemPlacedOutsideTheListIsRefusedAndStaysTheCallers) {
  ASSERT_EQ(OpenWindow(700), 0);
  const int32_t count = window_->items.GetCount();
  const Rect rect{10, 10, 30, 80};
  for (const int32_t position : {count, count + 5, -2}) {
    auto* button = new PushButton();
    EXPECT_EQ(button->Init(window_, &rect, true, "\x02" "OK", nullptr, position), -1) << position;
    EXPECT_EQ(window_->items.GetCount(), count);
    delete button;  // refused: still the caller's to destroy
  }
}

TEST_F(ToolkitWindowTest, ADropLandsOnlyWhereTheTargetAcceptsAFlavourTheSourceOffered) {
  struct Case {
    FourCharCode answer;
    bool received;
  };
  const FourCharCode text = FourCC("text");
  for (const Case c : {Case{text, true}, Case{kDropRefused, false}, Case{FourCC("PICT"), false}}) {
    ASSERT_EQ(OpenWindow(700), 0);
    StandInWidget* source = StandIn(4);  // the static text, at (70, 20)
    StandInWidget* target = StandIn(12);  // the user item, at (110, 180)
    source->offer = text;
    target->answer = c.answer;
    WindowHandler* handler = window_->handler;
    handler->StartDrag(Point{75, 25}, source);
    EXPECT_EQ(handler->pending, 1);
    EXPECT_EQ(window_->tracking, 1);
    handler->TrackDrag(Point{120, 200});
    EXPECT_EQ(target->hilited, c.received);
    handler->Drop(Point{125, 205});
    EXPECT_EQ(target->received.size(), c.received ? 1u : 0u);
    EXPECT_FALSE(target->hilited);
    EXPECT_EQ(handler->pending, 0);
    EXPECT_EQ(handler->tracker, nullptr);
    EXPECT_EQ(window_->tracking, 0);
    CloseWindow();
  }
}

TEST_F(ToolkitWindowTest, TheWindowDrawsItsControlsOverTheLooksBackground) {
  ASSERT_EQ(OpenWindow(700), 0);
  window_->SetItemValue(2, 1);
  window_->SetItemValue(3, 1);
  InvalRect(&toolbox_->port.portRect);
  DrainEvents();
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 20;
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&toolbox_->port), QZ_TOOLKIT_WINDOWS_GOLDEN,
                                     QZ_TOOLKIT_IMAGES, "toolkit_window", options));
}

TEST_F(ToolkitWindowTest, DeactivationKeepsTheFocusForTheNextActivation) {
  ASSERT_EQ(OpenWindow(700), 0);
  Widget* focused = window_->GetItem(6);
  ASSERT_TRUE(window_->SetFocus(focused));
  window_->ActivateItems(false);
  EXPECT_EQ(window_->FocusedItem(), nullptr);
  EXPECT_EQ(window_->savedFocus, focused);
  window_->ActivateItems(true);
  EXPECT_EQ(window_->FocusedItem(), focused);
  // A disabled widget takes no focus, and a press on it changes nothing.
  EXPECT_FALSE(window_->SetFocus(window_->GetItem(13)));
  ClickAt(292, 115);
  DrainEvents();
  EXPECT_EQ(window_->FocusedItem(), focused);
}

// Records the edit commands a widget is sent.
class CommandStandIn : public StandInWidget {
 public:
  CommandStandIn() : StandInWidget(kKindUserItem) {}
  bool DoCommand(intptr_t code, int32_t, int32_t) override {
    codes.push_back(int32_t(code));
    return true;
  }
  std::vector<int32_t> codes;
};

TEST_F(ToolkitWindowTest, EditCommandsGoToTheFocusedWidgetAndFailWithoutOne) {
  ASSERT_EQ(OpenWindow(701), 0);
  EXPECT_FALSE(window_->Cut());
  EXPECT_FALSE(window_->SelectAll());
  auto* widget = new CommandStandIn();
  const Rect r{10, 10, 40, 100};
  ASSERT_EQ(widget->Init(window_, &r, true, nullptr, nullptr, -1), 0);
  ASSERT_TRUE(window_->SetFocus(widget));
  EXPECT_TRUE(window_->Cut());
  EXPECT_TRUE(window_->Copy());
  EXPECT_TRUE(window_->Paste());
  EXPECT_TRUE(window_->SelectAll());
  EXPECT_TRUE(window_->Clear());
  EXPECT_EQ(widget->codes, (std::vector<int32_t>{kCommandCut, kCommandCopy, kCommandPaste, kCommandSelectAll,
                                                 kCommandClear}));
}

TEST_F(ToolkitWindowTest, TheCloseBoxEndsTheModalLoopWithOne) {
  ASSERT_EQ(OpenWindow(701), 0);
  // The close box lies somewhere in the title bar above the content.
  Point origin{0, 0};
  LocalToGlobalPoint(&origin);
  Point box{0, 0};
  bool found = false;
  for (int16_t v = int16_t(origin.v - 1); v > origin.v - 30 && !found; --v)
    for (int16_t h = origin.h; h < origin.h + 200 && !found; ++h) {
      WindowPtr under = nullptr;
      if (FindWindowPart(Point{v, h}, &under) == kInGoAway && under == toolbox_) {
        box = Point{v, h};
        found = true;
      }
    }
  ASSERT_TRUE(found);
  const win::POINT at = GlobalToScreen(box);
  input_.Click(at.x, at.y);
  RunToolkitWindowModal(window_);
  EXPECT_EQ(window_->modalResult, 1);
  EXPECT_EQ(input_.CancelsTyped(), 0);  // the close box, not the script's cancel
}

// The shell's window list, as the services see it.
struct ShellRecord {
  WindowPtr window = nullptr;
  ToolkitUpdateProc update = nullptr;
  ToolkitEventProc event = nullptr;
  void* data = nullptr;
};
ShellRecord g_shell;

TEST_F(ToolkitWindowTest, OpenRegistersTheWindowsProceduresWithTheShellAndTheWindowTakesThemBack) {
  ToolkitWindowServices services{};
  services.setWindowProcs = [](WindowPtr w, ToolkitUpdateProc update, ToolkitEventProc event, void* data) {
    g_shell = ShellRecord{w, update, event, data};
  };
  InstallToolkitWindowServices(&services);
  ASSERT_EQ(OpenWindow(700), 0);
  ASSERT_EQ(g_shell.window, toolbox_);
  ASSERT_NE(g_shell.update, nullptr);
  EXPECT_EQ(g_shell.data, window_);
  EXPECT_EQ(WindowReference(toolbox_), reinterpret_cast<intptr_t>(window_));
  // The event procedure hands an event to the handler: Return sets 3.
  EventRecord key{kKeyDown, KeyMessage(13, 0x24), 0, {0, 0}, 0};
  g_shell.event(g_shell.data, &key);
  EXPECT_EQ(window_->modalResult, 3);
  g_shell.update(g_shell.data);  // draws without failing
  delete window_;
  window_ = nullptr;
  EXPECT_EQ(g_shell.update, nullptr);  // taken back when the window goes
  EXPECT_EQ(WindowReference(toolbox_), 0);
  InstallToolkitWindowServices(nullptr);
}

// Counts the times it was asked for the cursor.
class CursorStandIn : public StandInWidget {
 public:
  CursorStandIn() : StandInWidget(kKindUserItem) { trackCursor = 1; }
  void AdjustCursor(Point, int16_t) override { ++asked; }
  int32_t asked = 0;
};

TEST_F(ToolkitWindowTest, TheWidgetUnderTheMouseChoosesTheCursorUnlessTrackingIsSuspended) {
  ASSERT_EQ(OpenWindow(701), 0);
  auto* widget = new CursorStandIn();
  const Rect r{10, 10, 40, 100};
  ASSERT_EQ(widget->Init(window_, &r, true, nullptr, nullptr, -1), 0);
  window_->MouseMoved(Point{20, 20});
  EXPECT_EQ(widget->asked, 1);
  window_->MouseMoved(Point{80, 150});  // nobody there: the arrow
  Cursor now;
  GetCurrentCursor(&now);
  EXPECT_EQ(std::memcmp(&now, &ArrowCursor(), sizeof now), 0);
  ShellGlobals.cursorTrackingSuspended = 1;
  window_->MouseMoved(Point{20, 20});
  ShellGlobals.cursorTrackingSuspended = 0;
  EXPECT_EQ(widget->asked, 1);
}

TEST_F(ToolkitWindowTest, TheModalLoopEndsAtOnceWhenTheProcessIsToldToQuit) {
  ASSERT_EQ(OpenWindow(701), 0);
  ShellGlobals.processQuitting = 1;
  const uint32_t before = CurrentTicks();
  RunToolkitWindowModal(window_);
  ShellGlobals.processQuitting = 0;
  EXPECT_EQ(window_->modalResult, 0);
  EXPECT_EQ(CurrentTicks(), before);
}

// Follows the mouse after a press, as an edit field does: the window's
// tracking flag is set and the release comes back as a click.
class TrackingStandIn : public StandInWidget {
 public:
  TrackingStandIn() : StandInWidget(kKindUserItem) {}
  void Click(Point, int16_t, bool mouseUp) override {
    if (mouseUp) {
      ++releases;
      return;
    }
    owner->tracking = 1;
  }
  bool Hit(Point, int16_t) override {
    ++hits;
    return true;
  }
  int32_t releases = 0;
  int32_t hits = 0;
};

TEST_F(ToolkitWindowTest, AWidgetThatTracksGetsItsReleaseOnceAndNoHit) {
  ASSERT_EQ(OpenWindow(701), 0);
  auto* widget = new TrackingStandIn();
  const Rect r{10, 10, 40, 100};
  ASSERT_EQ(widget->Init(window_, &r, true, nullptr, nullptr, -1), 0);
  ClickAt(50, 20);
  input_.Key(win::VK_ESCAPE);
  RunToolkitWindowModal(window_);
  EXPECT_EQ(widget->releases, 1);
  EXPECT_EQ(widget->hits, 0);
  EXPECT_EQ(window_->tracking, 0);
  EXPECT_EQ(window_->trackedItem, nullptr);
  EXPECT_EQ(window_->FocusedItem(), widget);  // the press gave it the focus
}

// Starts a drag of its text when pressed.
class DragSourceStandIn : public StandInWidget {
 public:
  DragSourceStandIn() : StandInWidget(kKindUserItem) { offer = FourCC("text"); }
  void Click(Point where, int16_t, bool mouseUp) override {
    if (!mouseUp) owner->handler->StartDrag(where, this);
  }
  void EndDrag(Point, DragTracker*) override { ++ended; }
  int32_t ended = 0;
};

TEST_F(ToolkitWindowTest, AScriptedDragCarriesTheTextToTheWidgetThatTakesIt) {
  ASSERT_EQ(OpenWindow(701), 0);
  auto* source = new DragSourceStandIn();
  auto* target = new StandInWidget(kKindUserItem);
  const Rect from{10, 10, 40, 100}, to{100, 10, 130, 100};
  ASSERT_EQ(source->Init(window_, &from, true, nullptr, nullptr, -1), 0);
  ASSERT_EQ(target->Init(window_, &to, true, nullptr, nullptr, -1), 1);
  target->answer = FourCC("text");
  const win::POINT press = Screen(50, 20), middle = Screen(50, 70), drop = Screen(50, 115);
  input_.Press(press.x, press.y);
  input_.MoveTo(middle.x, middle.y);
  input_.MoveTo(drop.x, drop.y);
  input_.MoveTo(drop.x, drop.y);
  input_.Release(drop.x, drop.y);
  input_.Key(win::VK_ESCAPE);
  RunToolkitWindowModal(window_);
  ASSERT_EQ(target->received.size(), 1u);
  EXPECT_EQ(target->received[0], FourCC("text"));
  EXPECT_EQ(source->ended, 1);
  EXPECT_FALSE(target->hilited);
  EXPECT_EQ(window_->handler->pending, 0);
  EXPECT_EQ(window_->handler->tracker, nullptr);
  EXPECT_EQ(window_->tracking, 0);
}

}  // namespace
