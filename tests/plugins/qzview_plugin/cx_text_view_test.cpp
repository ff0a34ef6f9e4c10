// The sheet's text view (the base of the in-cell editor and of the formula
// bar's entry view) in a window: keys, selection, edit commands, styles,
// content height, the off-screen buffers and its drawing.
#include "plugins/qzview/view/cx_text_view.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/text/vtext_area.h"
#include "framework/views/windows/vwindow.h"
#include "platform/gfx/surface.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/text/script_system.h"
#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/native_windows.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace qzview_text_view_test {

using Sel = std::pair<int16_t, int16_t>;

constexpr uint16_t kHome = 138, kLeft = 142, kRight = 143, kUp = 144, kDown = 145;
constexpr uint16_t kBackspace = 149, kDelete = 150;

class TextViewTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 220, kHeight = 120;

  void SetUp() override {
    StartGraphics();
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    UseVirtualClock(true);
    window_ = new VWindow(static_cast<VFrame*>(nullptr), kWindowKindDocument, false, false, false);
    window_->SetPosition(40, 60, kInvalNone);
    window_->SetSize(kWidth, kHeight, kInvalNone);
    window_->SetShown(true);
    SetCurrentPort(&window_->GetWindowRecord()->port);
    view_ = MakeView(10, 10, 160, 80);
    ASSERT_NE(view_->GetRecord(), nullptr);
  }
  void TearDown() override {
    delete window_;
    CXTextView::DisposeSharedWorld();
    UseVirtualClock(false);
    DiscardEvents(kEveryEvent);
    DisposeAllWindowRecords();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    EndGraphics();
  }

  // A text view in a scroller with a vertical bar, focused.
  CXTextView* MakeView(int32_t x, int32_t y, int32_t width, int32_t height) {
    auto* scroller = new VScroller(window_, true, false);
    auto* view = new CXTextView(scroller, true, true, false);
    scroller->SetContent(view, true);
    scroller->SetPosition(x, y, kInvalNone);
    scroller->SetSize(width, height, kInvalNone);
    view->RequestFocus();
    view->TakeFocus();
    return view;
  }

  void SetText(const std::string& text) {
    VMacString value;
    value.SetMacCString(text.c_str());
    view_->SetText(&value, true);
  }
  std::string Text(bool selectionOnly = false) {
    VMacString text;
    view_->GetText(&text, selectionOnly);
    std::string out(size_t(text.GetLength()), '\0');
    text.GetBytes(out.data(), int32_t(out.size()));
    return out;
  }
  Sel Selection() {
    Sel s;
    view_->GetSelection(&s.first, &s.second);
    return s;
  }
  int32_t Key(uint16_t code, bool shift = false, bool command = false, char16_t character = 0) {
    VKeyEvent event(character, code, command ? 1 : 0, 0, shift ? 1 : 0);
    return view_->HandleKey(event);
  }
  int32_t Type(char c) { return Key(uint16_t(uint8_t(c)), false, false, char16_t(uint8_t(c))); }
  void Draw() {
    VPort* port = window_->AcquirePort();
    ASSERT_NE(port, nullptr);
    window_->DrawIfVisible(port);
    window_->ReleasePort();
  }
  gfx::Surface Shot() {
    gfx::Surface shot;
    EXPECT_EQ(shot.Create(kWidth, kHeight, gfx::kWhite), 0);
    gfx::Surface* surface = nullptr;
    win::POINT origin{};
    gfx::Region visible;
    if (!win::NativeDrawTarget(window_->GetNativeHandle(), &surface, &origin, &visible)) return shot;
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h) shot.SetPixelAt(h, v, surface->PixelAt(origin.x + h, origin.y + v));
    return shot;
  }
  // A press at (h, v) of the view, moves along the path, the release at its
  // end; the press taken and handed to the view as the window would.
  void Drag(int32_t h, int32_t v, const std::vector<std::pair<int32_t, int32_t>>& path,
            bool shift = false) {
    int32_t sx = 0, sy = 0;
    view_->GetScreenOrigin(&sx, &sy);
    InputScript script;
    if (shift) script.KeyDown(win::VK_SHIFT);
    script.Press(sx + h, sy + v);
    for (const auto& p : path) script.MoveTo(sx + p.first, sy + p.second);
    const auto last = path.empty() ? std::make_pair(h, v) : path.back();
    script.Release(sx + last.first, sy + last.second);
    if (shift) script.KeyUp(win::VK_SHIFT);
    // The window's message loop takes the press (and a shift before it).
    win::MSG message{};
    while ((win::GetKeyState(win::VK_LBUTTON) & 0x8000) == 0 && win::TakeInputMessage(&message)) {
    }
    VMouseEvent press(h, v, 0, false, false, false, false, false, 1, 0);
    EXPECT_TRUE(view_->MouseDown(press));
  }

  ConverterFixture framework_;
  VWindow* window_ = nullptr;
  CXTextView* view_ = nullptr;
};

// Keys: typing, the arrows with and without shift, the two delete keys,
// return; each row starts from a text and a selection.
TEST_F(TextViewTest, KeysEditAndMoveTheSelection) {
  struct Case {
    const char* name;
    const char* text;
    Sel before;
    uint16_t key;
    bool shift;
    const char* after;
    Sel selection;
  };
  const Case cases[] = {
      {"left moves the caret back", "abcd", {2, 2}, kLeft, false, "abcd", {1, 1}},
      {"left at the start stays", "abcd", {0, 0}, kLeft, false, "abcd", {0, 0}},
      {"left collapses to before the start", "abcd", {1, 3}, kLeft, false, "abcd", {0, 0}},
      {"right collapses to after the end", "abcd", {1, 3}, kRight, false, "abcd", {4, 4}},
      {"right at the end stays", "abcd", {4, 4}, kRight, false, "abcd", {4, 4}},
      {"shift left from a caret grows backwards", "abcd", {2, 2}, kLeft, true, "abcd", {1, 2}},
      {"shift right from a caret grows forwards", "abcd", {2, 2}, kRight, true, "abcd", {2, 3}},
      {"shift left shrinks a forward selection", "abcd", {1, 3}, kLeft, true, "abcd", {1, 2}},
      {"backspace deletes before the caret", "abcd", {2, 2}, kBackspace, false, "acd", {1, 1}},
      {"backspace deletes the selection", "abcd", {1, 3}, kBackspace, false, "ad", {1, 1}},
      {"delete takes the next character", "abcd", {1, 1}, kDelete, false, "acd", {1, 1}},
      {"delete at the end deletes nothing", "abcd", {4, 4}, kDelete, false, "abcd", {4, 4}},
      {"down goes to the next line", "ab\rcd", {1, 1}, kDown, false, "ab\rcd", {4, 4}},
      {"up goes to the line before", "ab\rcd", {4, 4}, kUp, false, "ab\rcd", {1, 1}},
      {"home goes up as the up arrow", "ab\rcd", {4, 4}, kHome, false, "ab\rcd", {1, 1}},
      {"shift down selects to the next line", "ab\rcd", {1, 1}, kDown, true, "ab\rcd", {1, 4}},
      {"shift up selects to the line before", "ab\rcd", {4, 4}, kUp, true, "ab\rcd", {1, 4}},
      {"return breaks the line", "abcd", {2, 2}, 13, false, "ab\rcd", {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(c.text);
    view_->SetSelection(c.before.first, c.before.second);
    view_->SetModified(false);
    EXPECT_EQ(Key(c.key, c.shift), 0);
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(Selection(), c.selection);
    // Return and moves leave the text unmodified; deletes mark it.
    const bool deleting = c.key == kBackspace || c.key == kDelete;
    EXPECT_EQ(view_->IsModified(), deleting);
  }
}

TEST_F(TextViewTest, TypingConvertsFiltersAndStopsAtTheLimit) {
  SetText("");
  for (char c : std::string("abc")) EXPECT_EQ(Type(c), 0);
  EXPECT_EQ(Text(), "abc");
  EXPECT_TRUE(view_->IsModified());
  // A non-ASCII character goes in the Mac set.
  EXPECT_EQ(Key(0, false, false, u'\u00E9'), 0);
  EXPECT_EQ(Text(), "abc\x8E");
  EXPECT_EQ(view_->CharAt(4), u'\u00E9');
  // Command keys and characters the filter refuses are passed on.
  EXPECT_EQ(Key('x', false, true, u'x'), 1);
  EXPECT_EQ(Key(0, false, false, char16_t(7)), 1);
  EXPECT_EQ(Text(), "abc\x8E");
  // At 32000 characters typing stops; deleting still works.
  const std::string full(kTextViewTypingLimit, 'x');
  view_->InsertText(full.data(), int32_t(full.size()), true);
  ASSERT_EQ(view_->GetTextLength(false), kTextViewTypingLimit);
  EXPECT_EQ(Type('y'), 1);
  EXPECT_EQ(view_->GetTextLength(false), kTextViewTypingLimit);
  EXPECT_EQ(Key(kBackspace), 0);
  EXPECT_EQ(Type('y'), 0);
}

// The arrows step over both bytes of a double-byte character.
int16_t PairsFromOne(const void* text, int32_t offset) {
  const auto* bytes = static_cast<const uint8_t*>(text);
  if (bytes[offset] >= 0x81 && bytes[offset] <= 0x9F) return kByteFirst;
  if (offset > 0 && bytes[offset - 1] >= 0x81 && bytes[offset - 1] <= 0x9F) return kByteSecond;
  return kByteSingle;
}

TEST_F(TextViewTest, ArrowsNeverSplitADoubleByteCharacter) {
  SetByteKindProcForTests(&PairsFromOne);
  const std::string text = "a\x82\xA0" "b";
  view_->InsertText(text.data(), int32_t(text.size()), true);
  view_->SetSelection(1, 1);
  Key(kRight);
  EXPECT_EQ(Selection(), Sel(3, 3));
  Key(kLeft);
  EXPECT_EQ(Selection(), Sel(1, 1));
  SetByteKindProcForTests(nullptr);
}

// Edit-command state bits and the commands sent as messages.
TEST_F(TextViewTest, EditCommandStateAndMessages) {
  SetText("");
  EXPECT_EQ(view_->GetEditFlags(), 0x10);
  SetText("hello");
  view_->SetSelection(2, 2);
  EXPECT_EQ(view_->GetEditFlags(), 0x10 | 0x20 | 0x40);
  view_->SetSelection(1, 3);
  EXPECT_EQ(view_->GetEditFlags(), 0x10 | 0x20 | 0x40 | 0x0C);
  EXPECT_TRUE(view_->HandleMessage(nullptr, kEditSelectAll, 0));
  EXPECT_EQ(Selection(), Sel(0, 5));
  EXPECT_EQ(view_->GetEditFlags(), 0x10 | 0x20 | 0x0C);

  // Clear with an empty selection deletes the next character, at the end
  // nothing.
  view_->SetSelection(1, 1);
  view_->SetModified(false);
  EXPECT_TRUE(view_->HandleMessage(nullptr, kEditClear, 0));
  EXPECT_EQ(Text(), "hllo");
  EXPECT_TRUE(view_->IsModified());
  view_->SetSelection(4, 4);
  view_->HandleMessage(nullptr, kEditClear, 0);
  EXPECT_EQ(Text(), "hllo");

  // Copy and paste the 'TEXT'; cut takes the selection away.
  view_->SetSelection(0, 2);
  EXPECT_TRUE(view_->HandleMessage(nullptr, kEditCopy, 0));
  view_->SetSelection(4, 4);
  view_->SetModified(false);
  EXPECT_TRUE(view_->HandleMessage(nullptr, kEditPaste, 0));
  EXPECT_EQ(Text(), "hllohl");
  EXPECT_TRUE(view_->IsModified());
  view_->SetSelection(0, 4);
  EXPECT_TRUE(view_->HandleMessage(nullptr, kEditCut, 0));
  EXPECT_EQ(Text(), "hl");
  // Undo and redo belong to the sheet: answered, nothing changes.
  EXPECT_TRUE(view_->HandleMessage(nullptr, kEditUndo, 0));
  EXPECT_EQ(Text(), "hl");
}

TEST_F(TextViewTest, SelectionClampsAndReadsBack) {
  SetText("one\rtwo\rthree");
  view_->SetSelection(-5, 99);
  EXPECT_EQ(Selection(), Sel(0, 13));
  EXPECT_EQ(view_->GetCaretPlace(), 0x01);
  view_->SetSelection(0, 0);
  EXPECT_EQ(view_->GetCaretPlace(), 0x10);
  view_->SetSelection(4, 7);
  EXPECT_EQ(view_->GetCaretPlace(), 0x00);
  EXPECT_EQ(view_->GetTextLength(true), 3);
  EXPECT_EQ(view_->GetTextLength(false), 13);
  EXPECT_EQ(Text(true), "two");
  char buffer[8] = {};
  EXPECT_EQ(view_->CopyTextToBuffer(buffer, 2, true), 2);
  EXPECT_EQ(std::string(buffer), "tw");
  EXPECT_EQ(view_->CharAt(0), 0);
  EXPECT_EQ(view_->CharAt(1), u'o');
  EXPECT_EQ(view_->CharAt(13), u'e');
  EXPECT_EQ(view_->CharAt(14), 0);

  // A selection set while the view has no focus is kept for the focus.
  view_->LoseFocus(nullptr);
  view_->SetSelection(2, 5);
  view_->RequestFocus();
  view_->TakeFocus();
  EXPECT_EQ(Selection(), Sel(2, 5));
}

TEST_F(TextViewTest, ParagraphsAroundAnOffset) {
  SetText("one\rtwo\r\rfour");
  struct Case {
    int32_t position;
    bool found;
    int32_t start, end;
    const char* text;
  };
  const Case cases[] = {
      {0, true, 0, 3, "one"},  {3, true, 0, 3, "one"},   {4, true, 4, 7, "two"},
      {8, true, 8, 8, ""},     {9, true, 9, 13, "four"}, {13, true, 9, 13, "four"},
      {14, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    VMacString text;
    int32_t position = c.position, end = -1;
    ASSERT_EQ(view_->GetParagraphAt(&text, &position, &end), c.found);
    if (!c.found) continue;
    EXPECT_EQ(position, c.start);
    EXPECT_EQ(end, c.end);
    std::string bytes(size_t(text.GetLength()), '\0');
    text.GetBytes(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(bytes, c.text);
  }
}

// Styles on the selection or on the whole text; the selection comes back.
TEST_F(TextViewTest, StylesApplyToTheSelectionOrTheWholeText) {
  SetText("bold text");
  TextEditRecord* te = view_->GetRecord();
  auto faceAt = [&](int32_t start, int32_t end) {
    TextEditSelect(start, end, te);
    int16_t mode = kTextEditFace;
    TextEditStyle style{};
    return TextEditContinuousStyle(&mode, &style, te) ? int32_t(style.face) : -1;
  };
  view_->SetSelection(0, 4);
  view_->SetModified(false);
  view_->ToggleBold(true);
  EXPECT_TRUE(view_->IsModified());
  EXPECT_EQ(Selection(), Sel(0, 4));
  EXPECT_EQ(faceAt(0, 4), 1);
  EXPECT_EQ(faceAt(5, 9), 0);
  view_->SetSelection(5, 9);
  view_->ToggleItalic(false);
  EXPECT_EQ(Selection(), Sel(5, 9));
  EXPECT_EQ(faceAt(5, 9), 2);
  EXPECT_EQ(faceAt(0, 4), 1 | 2);
  view_->SetSelection(0, 9);
  view_->SetFace(4, true);
  EXPECT_EQ(faceAt(0, 9), 4);

  // A plain view keeps one style: faces are added to the whole text.
  auto* plain = new CXTextView(view_->GetParent(), false, false, true);
  VMacString words;
  words.SetMacCString("plain words");
  plain->SetText(&words, true);
  plain->SetSelection(0, 2);
  plain->ToggleBold(true);
  plain->ToggleBold(true);
  plain->ToggleItalic(true);
  {
    TextEditRecord* record = plain->GetRecord();
    TextEditSelect(0, 11, record);
    int16_t mode = kTextEditFace;
    TextEditStyle style{};
    EXPECT_TRUE(TextEditContinuousStyle(&mode, &style, record));
    EXPECT_EQ(style.face, 1 | 2);
  }
  plain->GetParent()->RemoveChild(plain);
  delete plain;

  // Sizes in points become device pixels only on a scaled view.
  auto sizeAt = [&](int32_t start, int32_t end) {
    TextEditSelect(start, end, te);
    int16_t mode = kTextEditSize;
    TextEditStyle style{};
    return TextEditContinuousStyle(&mode, &style, te) ? int32_t(style.size) : -1;
  };
  view_->SetSize(14.4, false, false);
  EXPECT_EQ(sizeAt(0, 9), 14);
  view_->SetDeviceScaled(true);
  view_->SetSize(12.0, false, false);
  EXPECT_EQ(sizeAt(0, 9), 16);  // at 96 pixels an inch
  double size = 16.0;
  view_->ConvertPointSize(&size, false);
  EXPECT_DOUBLE_EQ(size, 12.0);
}

// The content height follows the lines, a closing return adds the caret's
// line, and a very long text stops short of the 16-bit plane.
TEST_F(TextViewTest, ContentHeightFollowsTheLines) {
  TextEditRecord* te = view_->GetRecord();
  SetText("a");
  const int32_t line = TextEditLineHeight(0, 0, te);
  EXPECT_EQ(view_->GetContentHeight(), view_->GetHeight());
  std::string lines;
  for (int32_t i = 0; i < 10; ++i) lines += "x\r";
  lines += "x";
  SetText(lines);
  EXPECT_EQ(view_->GetContentHeight(), 11 * line + 2);
  SetText(lines + "\r");
  EXPECT_EQ(view_->GetContentHeight(), 12 * line + 2);
  const std::string many(4000, '\r');
  view_->InsertText(many.data(), int32_t(many.size()), true);
  EXPECT_EQ(view_->GetContentHeight(), kTextViewCappedHeight);
}

// Views share the first buffer while they fit it; a larger one has its own,
// freed with it.
TEST_F(TextViewTest, ViewsShareTheFirstBufferWhileTheyFitIt) {
  SetText("first");
  CXTextView* small = MakeView(10, 92, 100, 24);
  Draw();
  GrafPtr shared = CXTextView::GetSharedWorld();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(view_->GetOffscreenWorld(), shared);
  EXPECT_EQ(small->GetOffscreenWorld(), shared);
  small->GetParent()->SetSize(200, 24, kInvalNone);
  Draw();
  EXPECT_NE(small->GetOffscreenWorld(), nullptr);
  EXPECT_NE(small->GetOffscreenWorld(), shared);
  EXPECT_EQ(CXTextView::GetSharedWorld(), shared);
  EXPECT_EQ(view_->GetOffscreenWorld(), shared);
}

TEST_F(TextViewTest, AClickPlacesTheCaretADragSelectsAndShiftExtends) {
  SetText("hello world");
  view_->SetSelection(0, 0);
  Drag(3, 5, {{40, 5}, {130, 5}});
  EXPECT_EQ(Selection(), Sel(0, 11));
  AdvanceClock(2000000);  // no double click
  Drag(130, 5, {});
  EXPECT_EQ(Selection(), Sel(11, 11));
  AdvanceClock(2000000);
  Drag(2, 5, {}, true);
  EXPECT_EQ(Selection(), Sel(0, 11));
}

// Typing past the last shown line scrolls the caret into view; dragging
// below the view scrolls down a line a poll; the destination follows.
TEST_F(TextViewTest, TheSelectionIsScrolledIntoView) {
  std::string lines;
  for (int32_t i = 0; i < 30; ++i) lines += "line " + std::to_string(i) + "\r";
  SetText(lines);
  TextEditRecord* te = view_->GetRecord();
  view_->ScrollTo(0, 0, true, kInvalNone);
  view_->SetSelection(te->teLength, te->teLength);
  EXPECT_EQ(Type('z'), 0);
  EXPECT_GT(view_->GetScrollY(), 0);
  EXPECT_LE(view_->GetScrollY(), view_->GetContentHeight() - view_->GetHeight());
  EXPECT_EQ(te->destRect.top, te->viewRect.top - view_->GetScrollY());
  EXPECT_EQ(te->destRect.bottom, 32000);

  // A scroll that moves pixels reaches the destination at the next draw,
  // once, whatever placed the view in between.
  view_->ScrollTo(0, 0, true, kInvalNone);
  view_->ScrollByRedraw(0, 30);
  Draw();
  EXPECT_EQ(te->destRect.top, te->viewRect.top - 30);
  view_->ScrollByRedraw(0, 10);
  view_->ScrollTo(0, 40, true, kInvalNone);
  Draw();
  EXPECT_EQ(te->destRect.top, te->viewRect.top - 40);

  view_->ScrollTo(0, 0, true, kInvalNone);
  view_->SetSelection(0, 0);
  const int32_t step = view_->GetLineStepV(false);
  ASSERT_GT(step, 0);
  Drag(5, 5, std::vector<std::pair<int32_t, int32_t>>(3, {5, view_->GetHeight() + 20}));
  EXPECT_GE(view_->GetScrollY(), 2 * step);
  EXPECT_GT(Selection().second, 0);
}

// A hook takes over the text, keys and clicks; replacing it deletes the
// old one.
class RecordingHook : public VTextHook {
 public:
  RecordingHook(std::vector<std::string>* log, int32_t* alive) : log_(log), alive_(alive) { ++*alive_; }
  ~RecordingHook() override { --*alive_; }
  void SetText(const VValue*, CXTextView*) override { log_->push_back("set"); }
  void GetText(VString* text, CXTextView*) override {
    log_->push_back("get");
    text->SetMacCString("hooked");
  }
  int32_t HandleKey(VKeyEvent&, CXTextView*) override {
    log_->push_back("key");
    return 0;
  }
  bool MouseDown(VMouseEvent&, CXTextView*) override {
    log_->push_back("mouse");
    return true;
  }

 private:
  std::vector<std::string>* log_;
  int32_t* alive_;
};

TEST_F(TextViewTest, ATextHookTakesTheTextKeysAndClicks) {
  std::vector<std::string> log;
  int32_t alive = 0;
  SetText("own");
  view_->SetTextHook(new RecordingHook(&log, &alive));
  SetText("other");
  EXPECT_EQ(Text(), "hooked");
  EXPECT_EQ(Type('a'), 0);
  VMouseEvent press(5, 5, 0, false, false, false, false, false, 1, 0);
  EXPECT_TRUE(view_->MouseDown(press));
  EXPECT_EQ(log, (std::vector<std::string>{"set", "get", "key", "mouse"}));
  EXPECT_EQ(view_->GetTextLength(false), 3);  // the record kept its own
  view_->SetTextHook(new RecordingHook(&log, &alive));
  EXPECT_EQ(alive, 1);
  view_->SetTextHook(nullptr);
  EXPECT_EQ(alive, 0);
}

// Texts of another character set are converted; margins move the view
// rectangle inside the frame.
TEST_F(TextViewTest, TextsConvertAndMarginsInsetTheText) {
  VUniString value;
  value.SetUniCString(u"caf\u00E9");
  view_->SetText(&value, true);
  EXPECT_EQ(Text(), "caf\x8E");
  view_->SetText(&value, false);
  EXPECT_EQ(Text(), "caf\x8E" "caf\x8E");
  VUniString empty;
  view_->SetModified(false);
  view_->SetText(&empty, true);
  EXPECT_EQ(Text(), "");
  EXPECT_TRUE(view_->IsModified());

  TextEditRecord* te = view_->GetRecord();
  const Rect before = te->viewRect;
  view_->SetMargins(4, 3);
  EXPECT_EQ(te->viewRect.left, before.left + 3);
  EXPECT_EQ(te->viewRect.top, before.top + 2);
  EXPECT_EQ(te->viewRect.right, before.right - 3);
  EXPECT_EQ(te->viewRect.bottom, before.bottom - 2);
  // The frame moved: the rectangles keep the margins.
  view_->GetParent()->SetPosition(20, 15, kInvalNone);
  EXPECT_EQ(te->viewRect.left, view_->GetOriginX() + 4);
  EXPECT_EQ(te->viewRect.top, view_->GetOriginY() + 3);
}

TEST_F(TextViewTest, AStyledTextWithASelectionDraws) {
  SetText("Bold, italic and big\rsecond line");
  view_->SetSelection(0, 4);
  view_->ToggleBold(true);
  view_->SetSelection(6, 12);
  view_->ToggleItalic(true);
  view_->SetSelection(17, 20);
  view_->SetSize(16.0, true, true);
  view_->ToggleUnderline(true);
  view_->SetSelection(21, 27);
  Draw();
  EXPECT_TRUE(testkit::MatchesGolden(Shot(), QZ_QZVIEW_AREA_GOLDEN, QZ_PLUGINS_IMAGES, "text_view_styles"));
}

}  // namespace qzview_text_view_test
