// Active objects drawn and clicked through the program's form run time: the
// handler table and the active-object drawing table filled as the program
// fills them, a visible window, and update events through FormHandleEvent.
// The objects the run time draws itself land where their rectangles say on
// a scrolled form (golden image); radio buttons and a check box clicked by
// the scripted mouse show their values after the run time's refresh; a
// next-page button's state follows the page.
#include <string>
#include <vector>

#include "forms/actions/box_clicks.h"
#include "forms/actions/button_actions.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_update.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "tests/forms/dropdowns/drop_down_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "toolkit/looks/look_parts.h"

namespace {

constexpr int16_t kScrollH = 10;
constexpr int16_t kScrollV = 20;

std::string RunTimeDrawingGoldenFolder() {
  const std::string file = __FILE__;
  return file.substr(0, file.rfind('/')) + "/golden";
}

class RunTimeDrawingJoin : public DropDownTest {
 protected:
  void SetUp() override {
    DropDownTest::SetUp();
    InstallProgramFormHandlers();
  }
  void TearDown() override {
    CurrentFormRunState()->currentFormWindow = nullptr;
    ForgetProgramFormHandlers();
    ResetFormRunState(0);
    DropDownTest::TearDown();
  }
  // An object of the page, chained after the last one.
  Handle Add(uint8_t type, const Rect& rect, const char* variable, int16_t look, const char* format = nullptr) {
    Handle object = DropDown(type, rect, variable, look, format);
    if (objects_.size() > 1) ObjectHead(objects_[objects_.size() - 2])->next = BitsFromHandle(object);
    return object;
  }
  static void Long(const char* name, int32_t n) {
    TaggedValue v{};
    MakeLongintValue(&v, n);
    Str255 p;
    SetP(p, name);
    SetProcessVariable(p, &v);
  }
  // A picture of 2 x 2 cells of 20 pixels, each its own colour.
  static void Picture(const char* name) {
    const Rect frame{0, 0, 40, 40};
    PicHandle picture = OpenPictureRecording(&frame);
    const uint32_t colours[4] = {0xE03030, 0x30A030, 0x3030E0, 0xE0C020};
    for (int16_t cell = 0; cell < 4; ++cell) {
      const RGBColor c{uint16_t(((colours[cell] >> 16) & 0xFF) * 257), uint16_t(((colours[cell] >> 8) & 0xFF) * 257),
                       uint16_t((colours[cell] & 0xFF) * 257)};
      SetForeRGB(&c);
      const Rect r{int16_t(cell / 2 * 20), int16_t(cell % 2 * 20), int16_t(cell / 2 * 20 + 20),
                   int16_t(cell % 2 * 20 + 20)};
      PaintRectArea(&r);
    }
    ClosePictureRecording();
    SetBlackOnWhite();
    TaggedValue v{};
    v.tag = kTagPicture;
    SetValueDataSize(&v, uint32_t(HandleByteSize(picture)));
    SetValueDataHandle(&v, picture);
    Str255 p;
    SetP(p, name);
    SetProcessVariable(p, &v);
  }
  // The form shown (the first time: scrolled, page 1 of the objects made)
  // and one update event.
  void Update() {
    if (!form_.opened) {
      if (!form_.objects) form_.objects = objects_.front();
      form_.opened = 1;
      form_.readyForEvents = 1;
      form_.currentPage = 1;
      form_.requestedPageNumber = -1;
      form_.requestedSelStart = form_.requestedSelEnd = -1;
      form_.windowRect = form_.contentRect = window_->port.portRect;
      form_.scrollH = kScrollH;
      form_.scrollV = kScrollV;
    }
    SetCurrentPort(&window_->port);
    const Rect all = window_->port.portRect;
    InvalRect(&all);
    EventRecord event{};
    event.kind = kUpdateEvent;
    event.message = reinterpret_cast<intptr_t>(window_);
    FormHandleEvent(&form_, &event);
  }
  // The window's background, at its far corner where no object lies.
  uint32_t Background() {
    const gfx::Surface& s = *PortSurface(&window_->port);
    return s.PixelAt(s.Width() - 1, s.Height() - 1) & 0xFFFFFF;
  }
  // The pixels of `r` that are not the background.
  int32_t Ink(const Rect& r) {
    const gfx::Surface& s = *PortSurface(&window_->port);
    const uint32_t background = Background();
    int32_t n = 0;
    for (int16_t y = std::max<int16_t>(r.top, 0); y < r.bottom && y < s.Height(); ++y)
      for (int16_t x = std::max<int16_t>(r.left, 0); x < r.right && x < s.Width(); ++x)
        if ((s.PixelAt(x, y) & 0xFFFFFF) != background) ++n;
    return n;
  }
  // The dark pixels of `r` (ink of the marks, not of the faces).
  int32_t Dark(const Rect& r) {
    const gfx::Surface& s = *PortSurface(&window_->port);
    int32_t n = 0;
    for (int16_t y = std::max<int16_t>(r.top, 0); y < r.bottom && y < s.Height(); ++y)
      for (int16_t x = std::max<int16_t>(r.left, 0); x < r.right && x < s.Width(); ++x) {
        const uint32_t p = s.PixelAt(x, y);
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80) ++n;
      }
    return n;
  }
  static Rect Shown(Handle object) {
    const Rect r = ObjectHead(object)->rect;
    return Rect{int16_t(r.top - kScrollV), int16_t(r.left - kScrollH), int16_t(r.bottom - kScrollV),
                int16_t(r.right - kScrollH)};
  }
};

TEST_F(RunTimeDrawingJoin, EachRunTimeObjectIsDrawnAtItsScrolledRectangle) {
  SetTexts("vTabs", {"One", "Two", "Three"}, 2);
  SetTexts("vList", Numbered(5), 3);
  SetTexts("vCombo", Numbered(5), 2);
  SetTexts("vMenu", Numbered(4), 1);
  Picture("vPic");
  Long("vLook", 0);
  Long("vLookBox", 1);
  Long("vGrid", 2);
  Long("vFrame", 3);
  Long("vPop", 2);
  std::vector<Handle> shown = {
      Add(16, Rect{30, 20, 110, 170}, "vTabs", 1),
      Add(18, Rect{30, 190, 50, 260}, "vLook", 3),
      Add(19, Rect{60, 190, 80, 260}, "vLookBox", 3),
      Add(22, Rect{90, 190, 130, 270}, "vGrid", 3, "4;2"),
      Add(27, Rect{130, 20, 170, 60}, "vFrame", 3, "2;2;vPic;0;0"),
      Add(17, Rect{130, 80, 170, 120}, "vPop", 3, "2;2;vPic;0;0"),
      Add(21, Rect{190, 20, 210, 130}, "vList", 3),
      Add(25, Rect{190, 150, 210, 270}, "vCombo", 3),
      Add(kActivePopupMenu, Rect{225, 20, 245, 130}, "vMenu", 3),
  };
  {
    // The combo box shows element 0: the text typed last.
    Str255 n, text;
    SetP(n, "vCombo");
    SetP(text, "Typed");
    TaggedValue array, typed{};
    GetProcessVariable(n, &array);
    SetValueText(&typed, text);
    ASSERT_EQ(SetArrayElement(&array, 0, -1, &typed), 0);
    ClearValue(&typed);
    SetProcessVariable(n, &array);
  }
  Update();
  for (size_t i = 0; i < shown.size(); ++i) {
    const Rect r = Shown(shown[i]);
    EXPECT_GT(Ink(r), 0) << "object " << i << " of type " << int(ActiveData(shown[i])->displayType);
  }
  // Nothing is drawn outside the scrolled rectangles (each grown by the 2
  // pixels of a focus or shadow edge), nor at the rectangles unscrolled.
  const gfx::Surface& s = *PortSurface(&window_->port);
  const uint32_t background = Background();
  int32_t stray = 0;
  for (int16_t y = 0; y < s.Height(); ++y)
    for (int16_t x = 0; x < s.Width(); ++x) {
      if ((s.PixelAt(x, y) & 0xFFFFFF) == background) continue;
      bool inside = false;
      for (Handle object : shown) {
        const Rect r = Shown(object);
        if (y >= r.top - 2 && y < r.bottom + 2 && x >= r.left - 2 && x < r.right + 2) inside = true;
      }
      if (!inside) ++stray;
    }
  EXPECT_EQ(stray, 0);
  EXPECT_TRUE(testkit::MatchesGolden(s, RunTimeDrawingGoldenFolder(), QZ_FORMS_IMAGES, "run_time_objects_scrolled",
                                     testkit::GoldenOptions{8, 40}));
}


// Radio buttons and a check box clicked with the scripted mouse through the
// program's looks; the run time's refresh then draws the values they took.
class BoxClicksJoin : public RunTimeDrawingJoin {
 protected:
  // Presses inside the object and releases there, then hands the press to
  // `click`.
  template <typename Click>
  bool Play(Handle object, Click click) {
    const Rect r = Shown(object);
    const win::POINT at = Screen(int16_t(r.left + 6), int16_t(r.top + 10));
    DrainInput();
    InputScript input;
    input.Press(at.x, at.y);
    input.MoveTo(at.x, at.y);
    input.Release(at.x, at.y);
    EventRecord down{};
    EXPECT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &down, 10, nullptr));
    FormEventContext context;
    InitFormEventContext(&context, &form_, &down);
    PressRecord press{0, 1, 0, &context};
    return click(object, &press);
  }
  static int32_t LongOf(const char* name) {
    const TaggedValue v = Get(name);
    return v.tag == kTagLongint ? ValueLongint(&v) : -1;
  }
  // The run time's refresh after an event that changed values.
  void Refresh() {
    form_.needsRefresh = 1;
    EventRecord event{};
    event.kind = kFormEventRefresh;
    FormHandleEvent(&form_, &event);
  }
};

TEST_F(BoxClicksJoin, ClickedBoxesTakeTheirValuesAndTheRefreshShowsThem) {
  Handle one = Add(kRadioButtonType, Rect{40, 30, 60, 150}, "rOne", 4);
  Handle two = Add(kRadioButtonType, Rect{70, 30, 90, 150}, "Rtwo", 4);
  Handle check = Add(kCheckBoxType, Rect{100, 30, 120, 150}, "vCheck", 4);
  const auto clicks = [&] {
    Long("rOne", 0);
    Long("Rtwo", 1);
    Long("vCheck", 0);
    Update();
    const int32_t checkInk = Dark(Shown(check));
    const int32_t oneInk = Dark(Shown(one));
    EXPECT_TRUE(Play(check, ClickCheckBox));
    EXPECT_EQ(LongOf("vCheck"), 1);
    EXPECT_TRUE(Play(one, ClickRadioButton));
    EXPECT_EQ(LongOf("rOne"), 1);
    EXPECT_EQ(LongOf("Rtwo"), 0);  // same group, by the upper-cased first letter
    // A disabled variable ignores the click.
    Disable("Rtwo");
    EXPECT_FALSE(Play(two, ClickRadioButton));
    EXPECT_EQ(LongOf("Rtwo"), 0);
    EXPECT_EQ(LongOf("rOne"), 1);
    Refresh();
    Update();
    EXPECT_GT(Dark(Shown(check)), checkInk);  // the check mark
    EXPECT_GT(Dark(Shown(one)), oneInk);      // the dot
    ClearVariableTable(ProcessVariableTable());
  };
  // What the look's first drawing and tracking make for good is made
  // before the handles in use are counted (the layer's menu list is the
  // fixture's to free); the second round gives back all it takes.
  FindMenuById(0);
  const int32_t before = LiveHandleCount();
  clicks();
  handles_ += LiveHandleCount() - before;
  clicks();
}


// A next-page button on page 0 of a two-page form: the run time's refresh
// after each page change computes its state, and the update draws it
// enabled on the first page and disabled on the last.
TEST_F(BoxClicksJoin, ANextPageButtonIsDrawnDisabledOnTheLastPage) {
  Long("bNext", 0);
  Handle next = Add(kActivePushButton, Rect{40, 30, 64, 130}, "bNext", 4);
  ActiveData(next)->action = 8;
  Handle first = Add(kCheckBoxType, Rect{100, 30, 120, 150}, "vFirst", 4);
  Handle second = Add(kCheckBoxType, Rect{130, 30, 150, 150}, "vSecond", 4);
  ObjectHead(next)->next = 0;
  ObjectHead(first)->next = 0;
  Handle header = NewFormHeader(2);
  FormHeader* h = ObjectAs<FormHeader>(header);
  h->pages[0].first = h->pages[0].last = BitsFromHandle(next);
  h->pages[1].first = h->pages[1].last = BitsFromHandle(first);
  h->pages[2].first = h->pages[2].last = BitsFromHandle(second);
  form_.formHeader = header;
  form_.objects = FormPageObjects(header, 1);
  const auto pixels = [&] {
    const gfx::Surface& s = *PortSurface(&window_->port);
    const Rect r = Shown(next);
    std::vector<uint32_t> out;
    for (int16_t y = r.top; y < r.bottom; ++y)
      for (int16_t x = r.left; x < r.right; ++x) out.push_back(s.PixelAt(x, y));
    return out;
  };
  const auto show = [&](int16_t page) {
    form_.requestedPageNumber = page;
    EventRecord event{};
    event.kind = kFormEventServeRequests;
    FormHandleEvent(&form_, &event);
    ASSERT_EQ(form_.currentPage, page);
    Refresh();
    Update();
  };
  // What the look's first drawing makes for good is made before the
  // handles in use are counted.
  const int32_t before = LiveHandleCount();
  Update();
  handles_ += LiveHandleCount() - before;
  show(1);
  const std::vector<uint32_t> enabled = pixels();
  EXPECT_FALSE(ActiveObjectIsDisabled(next));
  show(2);
  EXPECT_TRUE(ActiveObjectIsDisabled(next));
  EXPECT_NE(pixels(), enabled);
  show(1);
  EXPECT_FALSE(ActiveObjectIsDisabled(next));
  EXPECT_EQ(pixels(), enabled);
  // What the page changes gave the form is the form's close's to free:
  // here the test's, the objects being the fixture's.
  FormPageObjects(header, 0);
  form_.formHeader = nullptr;
  FreeHandle(header);
  ASSERT_EQ(ObjectControlAt(&form_, 0), nullptr);  // no object has a control
  for (Handle* held : {&form_.subforms, &form_.objectControls}) {
    if (*held) FreeHandle(*held);
    *held = nullptr;
  }
}

}  // namespace
