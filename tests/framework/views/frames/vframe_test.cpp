/*
 * Exercises the basic frame behaviour: invalidation, drawing at once, geometry, names, messages,
 * the parent tree, visible regions, scrolling, keys, menus, drop feedback and input composition.
 * Tests build small trees under the fixture's root_ and then read back what a call left behind:
 * the pending update area of hwnd_, pixels on the screen, the draw order in log_, or the messages
 * that reached root_. These records accumulate, so a test calls ClearScreen or empties log_ or
 * root_->messages just before the step it measures. Switches on root_, such as answer and
 * lendsPorts, decide how the container replies to a frame.
 */
#include "framework/views/frames/vframe.h"

#include "framework/core/strings/vuni_string.h"
#include "platform/ui/input_method.h"
#include "tests/framework/views/frames/frames_fixture.h"

namespace {

std::string Ascii(const VString* s) {
  // A frame has no name object until one is set, so a null pointer gets its own text and a failed
  // comparison shows it apart from an empty name.
  if (!s) return "(null)";
  char buffer[256];
  s->GetCString(buffer, int32_t(sizeof buffer), 1);
  return buffer;
}

class VFrameTest : public FramesTest {};

TEST_F(VFrameTest, InvalidationModesReachTheNativeWindow) {
  // Colours given to frames hold red in the low byte, while Pixel() returns red in the high byte.
  // The 0x0000FF painted here is therefore read back below as 0xFF0000.
  auto* frame = new LoggingFrame(root_, VRect(20, 30, 50, 40), 0x0000FF, &log_, "f");
  // VRect takes a position and a size, Box takes edges: 20 + 50 = 70 across and 30 + 40 = 70 down.
  // The right and bottom edges are exclusive, which is why pixel 69 is painted and pixel 70 stays
  // white.
  const Rect frameBox = Box(20, 30, 70, 70);
  struct Case {
    int16_t mode;
    bool invalid;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{3, true}}) {
    ClearScreen();
    frame->Invalidate(c.mode);
    const gfx::Region update = Update();
    EXPECT_EQ(!update.IsEmpty(), c.invalid) << "mode " << c.mode;
    if (c.invalid) {
      EXPECT_EQ(update, gfx::Region(frameBox)) << "mode " << c.mode;
    }
  }
  // Mode 2 draws at once (through the buffer) and validates what it drew.
  ClearScreen();
  // The whole window is marked first so that the validation can be seen: drawing at once must cut
  // exactly the frame's box out of the pending area and leave the rest waiting.
  win::InvalidateRect(hwnd_, nullptr, 0);
  log_.clear();
  frame->Invalidate(kInvalDrawNow);
  EXPECT_EQ(log_, std::vector<std::string>{"f draw"});
  EXPECT_EQ(Update(), gfx::DiffRegions(gfx::Region(Box(0, 0, kWidth, kHeight)), gfx::Region(frameBox)));
  EXPECT_EQ(Pixel(20, 30), 0xFF0000u);
  EXPECT_EQ(Pixel(69, 69), 0xFF0000u);
  EXPECT_EQ(Pixel(70, 69), gfx::kWhite);
  EXPECT_EQ(Pixel(19, 30), gfx::kWhite);
  EXPECT_EQ(root_->acquired, 1);
  // Without a port the area waits for the next update instead.
  ClearScreen();
  // With no port to draw into, the request must not get lost: nothing is logged, and the frame's
  // box becomes pending as with the modes that only invalidate.
  root_->lendsPorts = false;
  log_.clear();
  frame->Invalidate(kInvalDrawNow);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(Update(), gfx::Region(frameBox));
}

TEST_F(VFrameTest, DrawingNowAFrameThatIsWhollyCoveredDoesNothing) {
  auto* under = new LoggingFrame(root_, VRect(20, 20, 30, 30), 0x0000FF, &log_, "under");
  // This sibling spans 10 to 70 both ways and so covers the 20 to 50 of the one below. It paints
  // nothing, yet still counts as cover because it has not been made transparent.
  new LoggingFrame(root_, VRect(10, 10, 60, 60), LoggingFrame::kNoPaint, &log_, "over");
  win::InvalidateRect(hwnd_, nullptr, 0);
  under->Invalidate(kInvalDrawNow);
  EXPECT_TRUE(log_.empty());
  // The covered case is decided before a port is requested, and the pending area stays whole
  // because nothing was drawn that could be validated.
  EXPECT_EQ(root_->acquired, 0);
  EXPECT_EQ(Update(), gfx::Region(Box(0, 0, kWidth, kHeight)));
}

TEST_F(VFrameTest, ATransparentFrameShowsWhatLiesUnderItOnlyInItsOwnRectangle) {
  auto* back = new LoggingView(root_, VRect(10, 10, 120, 100), 0xFF0000, &log_, "back");  // blue
  new LoggingFrame(back, VRect(5, 5, 40, 40), 0x0000FF, &log_, "sibling");               // red
  // In window coordinates back covers (10,10)-(130,110), the sibling (15,15)-(55,55) and the glass
  // (40,40)-(90,90). Pixel (42,42) thus lies in both sibling and glass, (85,85) in back and glass
  // alone, and the two white samples outside the glass.
  auto* glass = new LoggingFrame(back, VRect(30, 30, 50, 50), LoggingFrame::kNoPaint, &log_, "glass");
  glass->SetTransparent(true);
  glass->Invalidate(kInvalDrawNow);
  // The order is back to front: each layer paints over the one before it, so the parent must come
  // first and the transparent frame last.
  EXPECT_EQ(log_, (std::vector<std::string>{"back draw", "sibling draw", "glass draw"}));
  EXPECT_EQ(Pixel(42, 42), 0xFF0000u) << "the sibling under the glass";
  EXPECT_EQ(Pixel(85, 85), 0x0000FFu) << "the parent under the glass";
  EXPECT_EQ(Pixel(20, 20), gfx::kWhite) << "the sibling outside the glass is not copied";
  EXPECT_EQ(Pixel(120, 100), gfx::kWhite) << "the parent outside the glass is not copied";
}

TEST_F(VFrameTest, SizeAndPositionInvalidateTheOldAndTheNewPlace) {
  auto* frame = new VFrame(root_, Place(VRect(10, 10, 20, 20)));
  ClearScreen();
  frame->SetSize(20, 20, kInvalNative);
  EXPECT_TRUE(Update().IsEmpty()) << "an unchanged size invalidates nothing";
  frame->SetSize(30, 20, kInvalNative);
  // One box is enough here because the grown frame contains its old place: 10 + 30 = 40 across,
  // with the height still 20.
  EXPECT_EQ(Update(), gfx::Region(Box(10, 10, 40, 30)));
  ClearScreen();
  // Moved silently, so that the next move starts from a known place with nothing pending. The
  // frame is now 30 by 20 at (100,50), which gives the first of the two boxes expected below.
  frame->SetPosition(100, 50, kInvalNone);
  EXPECT_TRUE(Update().IsEmpty());
  EXPECT_EQ(frame->GetOriginX(), 100);
  frame->SetPosition(10, 100, kInvalNative);
  EXPECT_EQ(Update(), gfx::UnionRegions(gfx::Region(Box(100, 50, 130, 70)), gfx::Region(Box(10, 100, 40, 120))));
  EXPECT_EQ(frame->GetOriginY(), 100);
}

TEST_F(VFrameTest, AFrameWithoutParentKeepsItsOriginAtZero) {
  VRect bounds(15, 25, 10, 10);
  VFrame alone(nullptr, &bounds);
  EXPECT_EQ(alone.GetOriginX(), 0);
  EXPECT_EQ(alone.GetOriginY(), 0);
  // The position is stored even without a parent, but the origin is not derived from it, and the
  // invalidation has to cope with there being no window.
  alone.SetPosition(40, 50, kInvalNative);
  EXPECT_EQ(alone.GetX(), 40);
  EXPECT_EQ(alone.GetOriginX(), 0);
  EXPECT_EQ(alone.GetOriginY(), 0);
}

TEST_F(VFrameTest, NamesAreMadeOnFirstSettingAndNullTextsGiveAnEmptyName) {
  VRect bounds(0, 0, 10, 10);
  VFrame frame(nullptr, &bounds);
  EXPECT_EQ(frame.GetName(), nullptr);
  frame.SetNameCString(nullptr);
  ASSERT_NE(frame.GetName(), nullptr);
  EXPECT_EQ(Ascii(frame.GetName()), "");
  frame.SetNameCString("caf\xe9");
  EXPECT_EQ(Ascii(frame.GetName()), "caf\xe9");
  // The literal is split after the length byte because a, b and c are hex digits and would
  // otherwise be read as part of the \x escape.
  frame.SetNamePString(reinterpret_cast<ConstStringPtr>("\x03" "abc"));
  EXPECT_EQ(Ascii(frame.GetName()), "abc");
  frame.SetNamePString(nullptr);
  EXPECT_EQ(Ascii(frame.GetName()), "");
  VStr<31> text;
  text.SetAnsiCString("named");
  frame.SetName(&text);
  EXPECT_EQ(Ascii(frame.GetName()), "named");
  // A visible frame in a window is drawn again under its new name.
  auto* shown = new VFrame(root_, &bounds);
  ClearScreen();
  shown->SetNameCString("x");
  EXPECT_EQ(Update(), gfx::Region(Box(0, 0, 10, 10)));
}

TEST_F(VFrameTest, WheelNotchesScrollBy48PixelsEachThroughTheChain) {
  struct Case {
    int32_t height;
    int16_t notches;
    bool horizontal;
    int32_t code;  // 0: no message
    intptr_t value;
  };
  // The sign is turned round: two notches give 2 * -48 = -96, and minus one gives 48. Heights 6
  // and 5 enclose the limit below which a frame ignores the wheel.
  for (const Case& c : {Case{40, 2, false, kMsgScrollV, -96}, Case{40, -1, true, kMsgScrollH, 48},
                        Case{6, 1, false, kMsgScrollV, -48}, Case{5, 1, false, 0, 0}}) {
    root_->messages.clear();
    VRect bounds(0, 0, 50, c.height);
    // The frame lives for one pass only. Its destructor takes it out of root_ again, so the next
    // pass starts without a leftover sibling.
    VFrame frame(root_, &bounds);
    VMouseEvent wheel = Wheel(1, 1, c.notches, c.horizontal);
    frame.DispatchWheel(wheel);
    // Messages other than scrolls may reach root_ as well, so the count is taken over the two
    // scroll codes alone.
    std::vector<FrameMessage> scrolls;
    for (const FrameMessage& m : root_->messages)
      if (m.code == kMsgScrollV || m.code == kMsgScrollH) scrolls.push_back(m);
    if (c.code == 0) {
      EXPECT_TRUE(scrolls.empty()) << "height " << c.height;
      continue;
    }
    ASSERT_EQ(scrolls.size(), 1u) << "height " << c.height;
    EXPECT_EQ(scrolls[0].sender, &frame);
    EXPECT_EQ(scrolls[0].code, c.code);
    EXPECT_EQ(scrolls[0].value, c.value);
  }
}

TEST_F(VFrameTest, FocusRequestsAndQueriesTravelAsMessages) {
  auto* frame = new VFrame(root_, nullptr);
  root_->answer = false;
  EXPECT_FALSE(frame->RequestFocus());
  EXPECT_FALSE(frame->IsFocused());
  EXPECT_EQ(frame->GetFocus(), nullptr) << "a query no container answers gives null";
  root_->answer = true;
  EXPECT_TRUE(frame->RequestFocus());
  // Emptied so that the second request can be seen to succeed from the frame's own state, without
  // asking the container again.
  root_->messages.clear();
  EXPECT_TRUE(frame->RequestFocus()) << "already focused";
  EXPECT_TRUE(root_->messages.empty());
  frame->LoseFocus(root_);
  ASSERT_EQ(root_->messages.size(), 1u);
  EXPECT_EQ(root_->messages[0].code, kMsgLostFocus);
  // The frame passed to LoseFocus travels as a pointer inside the integer value of the message.
  EXPECT_EQ(root_->messages[0].value, reinterpret_cast<intptr_t>(root_));
  EXPECT_FALSE(frame->IsFocused());
  root_->messages.clear();
  frame->SetActive(true);
  frame->SetActive(true);
  ASSERT_EQ(root_->messages.size(), 1u) << "an unchanged flag sends nothing";
  EXPECT_EQ(root_->messages[0].code, kMsgSetActive);
  EXPECT_TRUE(frame->IsActive());
  frame->SetShown(false);
  EXPECT_FALSE(frame->IsActive()) << "an invisible frame is not active";
}

TEST_F(VFrameTest, LeavingAParentTellsTheOldChainAndKeepsListsInStep) {
  auto* first = new VView(root_, nullptr);
  auto* second = new VView(root_, nullptr);
  VRect bounds(5, 5, 10, 10);
  auto* frame = new VFrame(first, &bounds);
  root_->messages.clear();
  frame->SetParent(second);
  ASSERT_EQ(root_->messages.size(), 1u);
  EXPECT_EQ(root_->messages[0].code, kMsgFrameLeaving);
  EXPECT_EQ(root_->messages[0].sender, frame);
  EXPECT_EQ(first->GetChildCount(), 0);
  // Children are counted from 1, so index 1 is the first and here the only child.
  EXPECT_EQ(second->GetChild(1), frame);
  root_->messages.clear();
  // The quiet variant updates both child lists just as SetParent does, but sends no leaving
  // message up the old chain.
  frame->SetParentQuietly(first);
  EXPECT_TRUE(root_->messages.empty());
  EXPECT_EQ(first->GetChild(1), frame);
  EXPECT_EQ(second->GetChildCount(), 0);
  // Deletion counts as leaving: the message is still sent, and the parent's list drops the frame,
  // so no dangling pointer stays there.
  delete frame;
  ASSERT_EQ(root_->messages.size(), 1u);
  EXPECT_EQ(root_->messages[0].code, kMsgFrameLeaving);
  EXPECT_EQ(first->GetChildCount(), 0);
}

TEST_F(VFrameTest, AViewIsNeverMovedUnderItselfOrItsOwnFrames) {
  auto* outer = new VView(root_, nullptr);
  auto* inner = new VView(outer, nullptr);
  auto* deepest = new VView(inner, nullptr);
  using Move = void (VFrame::*)(VView*);
  for (Move move : {Move(&VFrame::SetParent), Move(&VFrame::SetParentQuietly)}) {
    // Taking any of these as the new parent would close a loop in the tree and cut it off from
    // root_. Both ways of moving must refuse all three, leaving the chain outer, inner, deepest as
    // it was.
    for (VView* below : {outer, inner, deepest}) {
      root_->messages.clear();
      (outer->*move)(below);
      EXPECT_EQ(outer->GetParent(), root_);
      EXPECT_EQ(root_->GetChild(1), outer);
      EXPECT_EQ(below->GetChildCount(), below == deepest ? 0 : 1);
      EXPECT_TRUE(root_->messages.empty()) << "nothing left its container";
    }
  }
  EXPECT_EQ(outer->GetWindowFrame(), root_);
}

TEST_F(VFrameTest, TheVisibleRegionLeavesOutLaterSiblingsAndWhatLiesOutsideTheParent) {
  auto* view = new VView(root_, Place(VRect(10, 10, 100, 100)));
  auto* frame = new VFrame(view, Place(VRect(50, 0, 80, 40)));  // sticks out on the right
  new VFrame(view, Place(VRect(70, 20, 10, 10)));              // on top of it
  auto* hidden = new VFrame(view, Place(VRect(50, 0, 20, 20)));
  hidden->SetShown(false);
  VRegion region;
  frame->GetVisibleRegion(&region);
  // In window coordinates the frame covers 60 to 140 across, and its parent ends at 110, hence the
  // first box. The sibling on top removes (80,30)-(90,40). The hidden one would have removed
  // (60,10)-(80,30), but takes nothing away.
  gfx::Region expected = gfx::DiffRegions(gfx::Region(Box(60, 10, 110, 50)), gfx::Region(Box(80, 30, 90, 40)));
  win::HRGN made = win::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(made, nullptr);
  // The expected area is rebuilt as a native region, one rectangle at a time, since EqualRgn
  // compares handles. CombineRgn copies the piece into the result, so each piece can be deleted at
  // once.
  for (int32_t i = 0; i < expected.RectCount(); ++i) {
    const Rect& r = expected.RectAt(i);
    win::HRGN piece = win::CreateRectRgn(r.left, r.top, r.right, r.bottom);
    win::CombineRgn(made, made, piece, win::RGN_OR);
    win::DeleteObject(piece);
  }
  EXPECT_TRUE(win::EqualRgn(region.GetHandle(false), made));
  win::DeleteObject(made);
}

TEST_F(VFrameTest, ScrollingPixelsMovesTheScreenAndReportsTheUncoveredPart) {
  auto* frame = new VFrame(root_, Place(VRect(20, 20, 40, 40)));
  // Red above a line at y 30 (window), blue below.
  gfx::Surface* surface = nullptr;
  win::POINT origin{};
  gfx::Region visible;
  ASSERT_TRUE(win::NativeDrawTarget(hwnd_, &surface, &origin, &visible));
  for (int32_t v = 20; v < 60; ++v)
    for (int32_t h = 20; h < 60; ++h) surface->SetPixelAt(origin.x + h, origin.y + v, v < 30 ? 0xFF0000 : 0x0000FF);
  VRegion update;
  frame->ScrollPixels(0, 40, &update);
  EXPECT_EQ(Text(update), Text(VRect(0, 0, 40, 40))) << "a shift as large as the frame moves nothing";
  EXPECT_EQ(Pixel(30, 35), 0x0000FFu);
  // The extremes guard the size check: INT32_MIN has no positive counterpart in 32 bits, so simply
  // negating the shift would overflow. Each of these shifts uncovers the whole frame.
  for (int32_t shift : {INT32_MIN, INT32_MAX, -40}) {
    VRegion whole;
    frame->ScrollPixels(shift, 0, &whole);
    EXPECT_EQ(Text(whole), Text(VRect(0, 0, 40, 40))) << shift;
  }
  // The same region object held the full 40 by 40 before, so the smaller result also shows that
  // the call replaces its content. The red band from 20 to 30 lands on 30 to 40, making 39 its
  // last row.
  frame->ScrollPixels(0, 10, &update);
  EXPECT_EQ(Text(update), Text(VRect(0, 0, 40, 10)));
  EXPECT_EQ(Pixel(30, 39), 0xFF0000u) << "the red band moved down by 10";
  EXPECT_EQ(Pixel(30, 40), 0x0000FFu);
  EXPECT_EQ(Pixel(30, 19), gfx::kWhite) << "nothing outside the frame changes";
  EXPECT_EQ(Pixel(30, 60), gfx::kWhite);
}

TEST_F(VFrameTest, KeysTravelAlongTheChainOfHandlersUntilOneAnswers) {
  struct KeyFrame : VFrame {
    KeyFrame(int32_t answer, std::vector<int32_t>* seen) : answer_(answer), seen_(seen) {}
    int32_t HandleKey(VKeyEvent&) override {
      seen_->push_back(answer_);
      return answer_;
    }
    int32_t answer_;
    std::vector<int32_t>* seen_;
  };
  std::vector<int32_t> seen;
  // A handler answering 1 lets the key go on and one answering 0 ends the walk. The third frame is
  // there to show that it is not reached.
  KeyFrame first(1, &seen), second(0, &seen), third(1, &seen);
  first.SetNextKeyHandler(&second);
  second.SetNextKeyHandler(&third);
  // The frames only pass the key on; any object stands for it here.
  alignas(16) char storage[64] = {};
  EXPECT_EQ(first.HandleKeyChain(*reinterpret_cast<VKeyEvent*>(storage)), 0);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 0}));
}

struct PopUpCall {
  VFrame* owner = nullptr;
  int16_t menuId = 0;
  int32_t x = 0, y = 0;
  int16_t checked = 0;
  bool small = false;
};
// The installed routine is a plain function without a context argument, so what it was called with
// has to be kept at namespace scope.
PopUpCall gPopUpCall;

int32_t RecordPopUp(VFrame* owner, VResFile*, int16_t menuId, int32_t x, int32_t y, int16_t checked, bool small) {
  gPopUpCall = PopUpCall{owner, menuId, x, y, checked, small};
  // A value other than 0, which is the result without a routine, shows that the routine's answer
  // is handed back to the caller.
  return 3;
}

TEST_F(VFrameTest, APopUpMenuOpensAtTheFramesScreenOriginWithItsCheckAndSize) {
  auto* view = new VView(root_, Place(VRect(10, 20, 100, 100)));
  auto* frame = new VFrame(view, Place(VRect(5, 6, 30, 30)));
  int32_t sx = 0, sy = 0;
  frame->GetScreenOrigin(&sx, &sy);
  const win::POINT corner = GlobalToScreen(Point{kTop, kLeft});
  // The offsets add up through the parent: 10 + 5 = 15 across and 20 + 6 = 26 down from the
  // window's corner.
  EXPECT_EQ(sx, corner.x + 15);
  EXPECT_EQ(sy, corner.y + 26);
  EXPECT_EQ(frame->PopUpMenu(nullptr, 540, 7, 8, 2, true), 0) << "no menus installed";
  InstallPopUpMenuRoutine(&RecordPopUp);
  EXPECT_EQ(frame->PopUpMenu(nullptr, 540, 7, 8, 2, true), 3);
  // The routine is shared by all frames, so it is removed again; otherwise a later call expecting
  // no menus would reach it.
  InstallPopUpMenuRoutine(nullptr);
  EXPECT_EQ(gPopUpCall.owner, frame) << "the menu's items reach the frame that showed it";
  EXPECT_EQ(gPopUpCall.menuId, 540);
  EXPECT_EQ(gPopUpCall.x, sx + 7);
  EXPECT_EQ(gPopUpCall.y, sy + 8);
  EXPECT_EQ(gPopUpCall.checked, 2);
  EXPECT_TRUE(gPopUpCall.small);
}

// The feedback is clipped to its window while it draws; afterwards the port
// clips as before, so the next target (maybe in another window) is not
// clipped to this one's window as well.
TEST_F(VFrameTest, DropFeedbackClipsToItsWindowOnlyWhileItDraws) {
  struct FeedbackFrame : VFrame {
    FeedbackFrame(VView* parent, VRect bounds, win::HDC dc) : VFrame(parent, &bounds), dc_(dc) {}
    void DrawDropFeedback(VDropSite*, int32_t, const VRect*, const VPoint&, int16_t, VPort*) override {
      win::HRGN clip = win::CreateRectRgn(0, 0, 0, 0);
      // GetClipRgn returns 1 when the context has a clip region and 0 when it has none. It copies
      // into an existing region, which is why an empty one is created first.
      clippedWhileDrawing = win::GetClipRgn(dc_, clip) == 1;
      win::DeleteObject(clip);
    }
    win::HDC dc_;
    bool clippedWhileDrawing = false;
  };
  win::HDC dc = win::GetDC(hwnd_);
  auto* frame = new FeedbackFrame(root_, VRect(10, 10, 30, 30), dc);
  {
    // The inner scope ends the port's life before the device context it was built on is released.
    VBufferedPort port(dc);
    win::HRGN clip = win::CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(win::GetClipRgn(dc, clip), 0) << "no clip to begin with";
    frame->ShowDropFeedback(nullptr, 1, nullptr, VPoint(5, 5), 0, &port);
    EXPECT_TRUE(frame->clippedWhileDrawing);
    EXPECT_EQ(win::GetClipRgn(dc, clip), 0) << "the window's clip was left on the port";
    win::DeleteObject(clip);
  }
  win::ReleaseDC(hwnd_, dc);
}

TEST_F(VFrameTest, TheCompositionFontAndPointFollowTheFrame) {
  win::InputContext context;
  win::InstallRecordingInputContext(&context);
  auto* frame = new VFrame(root_, Place(VRect(30, 40, 50, 20)));
  VStr<31> face;
  face.SetAnsiCString("Arial");
  EXPECT_EQ(frame->SetImeFont(&face, 12, true, false, 5, 6), 1);
  // A 12 point font is 16 pixels high at 96 dots per inch (12 * 96 / 72). The negative sign asks
  // for character height rather than cell height.
  EXPECT_EQ(context.font.lfHeight, -16);
  EXPECT_EQ(context.font.lfWeight, 700);
  EXPECT_STREQ(context.font.lfFaceName, "Arial");
  EXPECT_EQ(context.form.dwStyle, win::CFS_POINT);
  // The point is in window coordinates: the frame's origin plus the given offset, less one pixel
  // across, so 34 here. Moving the frame to 60 must update it to 64 without another SetImeFont
  // call.
  EXPECT_EQ(context.form.ptCurrentPos.x, 30 + 5 - 1);
  EXPECT_EQ(context.form.ptCurrentPos.y, 40 + 6);
  frame->SetPosition(60, 40, kInvalNone);
  EXPECT_EQ(context.form.ptCurrentPos.x, 60 + 5 - 1);
  frame->LoseFocus(nullptr);
  // Losing the focus completes the composition in progress, so the text typed so far is kept
  // rather than cancelled.
  EXPECT_EQ(context.lastAction, win::NI_COMPOSITIONSTR);
  EXPECT_EQ(context.lastIndex, win::CPS_COMPLETE);
  // Every input context that was fetched must be released again, on each path taken above.
  EXPECT_EQ(context.gets, context.releases);
  // The recording context is a local object, so it has to be uninstalled before the test returns.
  // This also sets up the last check.
  win::InstallRecordingInputContext(nullptr);
  EXPECT_EQ(frame->SetImeFont(&face, 12, false, false, 1, 1), 0) << "no input context";
}

}  // namespace
