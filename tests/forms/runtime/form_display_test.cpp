// Showing a form in a layer window: the update draws it (golden images),
// deferred updates, the clickable object under a point, layout, scrolling
// into view, and the resizing of objects and splitters.
#include <gtest/gtest.h>

#include "foundation/memory/private_heap.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/golden_images.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

int gDrawings = 0;
// Area events as "event:argument" in the order the areas receive them.
std::vector<std::string> gAreaEvents;
intptr_t NoteAreaEvent(Handle area, int16_t event, const void* data) {
  const intptr_t argument = *static_cast<const intptr_t*>(data);
  gAreaEvents.push_back(std::string(reinterpret_cast<const char*>(ObjectHead(area)->name + 1), ObjectHead(area)->name[0]) +
                        " " + std::to_string(event) + ":" + std::to_string(argument));
  return 1;
}
bool DragFromRightHalf(Handle object, Point in) {
  const Rect r = ObjectHead(object)->rect;
  return in.h >= (r.right - r.left) / 2;
}

class FormDisplay : public FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    FillFormDrawingHandlers(&run_);
    InstallFormRunHandlers(&run_);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    InstallObjectDragTest(nullptr);
    if (form_.vScrollBar) DisposeControlRecord(FormControl(form_.vScrollBar));
    if (form_.hScrollBar) DisposeControlRecord(FormControl(form_.hScrollBar));
    if (header_) {
      FormPageObjects(header_, 0);
      (void)DisposeObjectList(header_);  // tear-down, after the checks
    }
    if (form_.window) DisposeWindowRecord(form_.window);
    EXPECT_EQ(LiveHandleCount(), handles_);  // the form, its window and controls all freed
    StopToolboxEmulation();
    win::ResetNativeWindows();
    FormRunTest::TearDown();
  }

  // A window whose content is width x height, its port current.
  void MakeWindow(int16_t width, int16_t height) {
    const Rect bounds{60, 40, int16_t(60 + height), int16_t(40 + width)};
    form_.window = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 4,
                                   reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(form_.window, nullptr);
    SetCurrentPort(&form_.window->port);
  }
  void Show(Handle header, int16_t page = 1) {
    header_ = header;
    form_.formHeader = header;
    form_.objects = FormPageObjects(header, page);
    form_.table = People();
    form_.tableNumber = kPeople;
    form_.record = Record(kPeople);
    form_.currentPage = page;
    form_.opened = 1;
    form_.readyForEvents = 1;
    form_.subformCount = 0;
    form_.drawFocus = 1;
    form_.requestedPageNumber = -1;
    form_.requestedSelStart = form_.requestedSelEnd = -1;
    form_.layoutRect = form_.window->port.portRect;
    LayoutFormWindow(&form_, false, 0);
    form_.resizePending = 0;
  }
  void Update() {
    SetCurrentPort(&form_.window->port);
    const Rect all = form_.window->port.portRect;
    InvalRect(&all);
    EventRecord event{};
    event.kind = kUpdateEvent;
    event.message = reinterpret_cast<intptr_t>(form_.window);
    FormHandleEvent(&form_, &event);
  }
  gfx::Surface& Pixels() { return *PortSurface(&form_.window->port); }
  ::testing::AssertionResult Golden(const char* name) {
    return testkit::MatchesGolden(Pixels(), QZ_FORMS_GOLDEN, QZ_FORMS_IMAGES, name, testkit::GoldenOptions{8, 40});
  }

  static Handle Shape(uint8_t kind, Rect r, int32_t fore = -1, int32_t back = -2) {
    Handle h = NewShapeObject(kind);
    ObjectHead(h)->rect = r;
    ObjectAs<ShapeObject>(h)->foreColor = fore;
    ObjectAs<ShapeObject>(h)->backColor = back;
    return h;
  }
  static Handle Text(uint8_t kind, Rect r, int32_t fore) {
    Handle h = NewTextObject(kind);
    ObjectHead(h)->rect = r;
    ObjectAs<TextObject>(h)->foreColor = fore;
    ObjectAs<TextObject>(h)->backColor = -2;
    return h;
  }
  static Handle Picture(uint8_t kind, Rect r) {
    Handle h = NewPictureObject(kind);
    ObjectHead(h)->rect = r;
    return h;
  }
  static Handle At(Handle object, Rect r, uint8_t flags = 0) {
    ObjectHead(object)->rect = r;
    ObjectHead(object)->objectFlag = flags;
    return object;
  }
  static Handle Area(const char* name, Rect r) {
    Handle h = Active(10, r);
    SetP(ObjectHead(h)->name, name);
    return h;
  }
  void HearAreas() {
    FormShellHooks shell{};
    shell.sendAreaEvent = NoteAreaEvent;
    InstallFormShellHooks(&shell);
    gAreaEvents.clear();
  }
  static std::string AreaEvents() {
    std::string all;
    for (const std::string& e : gAreaEvents) all += (all.empty() ? "" : ", ") + e;
    return all;
  }
  static Handle Active(uint8_t displayType, Rect r, uint8_t flags = 0) {
    Handle h = Variable("vActive", 0, 0);
    ObjectAs<VariableObject>(h)->displayType = displayType;
    return At(h, r, flags);
  }
  // Page 0: every static kind; page 1: fields and variables; page 2 a box.
  Handle TwoPageForm() {
    Handle field1 = At(Field(1, 0, 0), Rect{150, 20, 170, 200});
    ObjectAs<FieldObject>(field1)->foreColor = 0x0000C0;
    ObjectAs<FieldObject>(field1)->backColor = 0xFFFFFF;
    Handle field2 = At(Field(2, 0, 0), Rect{180, 20, 200, 120});
    ObjectAs<FieldObject>(field2)->backColor = 0xFFFFC0;
    Handle variable = At(Variable("vTotal", 0, 0), Rect{180, 140, 200, 260});
    ObjectAs<VariableObject>(variable)->foreColor = 0xC00000;
    ObjectAs<VariableObject>(variable)->backColor = 0xE0E0E0;
    return Form(0, {{Shape(kObjRect, Rect{10, 10, 60, 90}, 0x000000, 0xC0E0FF),
                     Shape(kObjRoundRect, Rect{10, 100, 60, 180}, 0x008000, 0xE0FFE0),
                     Shape(kObjOval, Rect{10, 190, 60, 270}, 0x800080, 0xFFE0FF),
                     Shape(kObjLine, Rect{70, 10, 100, 90}, 0xFF0000),
                     Text(kObjText, Rect{70, 100, 90, 180}, 0x404040),
                     Text(kObjGroupBox, Rect{70, 190, 140, 290}, 0x0000FF),
                     Picture(kObjPicture, Rect{105, 10, 140, 60}),
                     Picture(kObjLibraryPicture, Rect{105, 70, 140, 120})},
                    {field1, field2, variable},
                    {Shape(kObjRect, Rect{150, 20, 200, 200}, 0xFF0000, 0xFFFFFF)}});
  }

  FormRunHandlers run_{};
  FormWindow form_{};
  Handle header_ = nullptr;
  int32_t handles_ = 0;
};

TEST_F(FormDisplay, AnUpdateDrawsTheFormsObjectsOfPageZeroAndTheShownPage) {
  MakeWindow(300, 220);
  Show(TwoPageForm());
  Update();
  EXPECT_TRUE(Golden("two_page_form"));
  EXPECT_EQ(form_.updatePending, 0);
  EXPECT_EQ(form_.readyForEvents, 1);
}

TEST_F(FormDisplay, TheBannerAndTheWindowsScrollBarsFrameTheForm) {
  MakeWindow(300, 250);
  const Rect parked = kParkedScrollBarRect;
  form_.vScrollBar = reinterpret_cast<Handle>(
      NewControlRecord(form_.window, &parked, kRunTimeControlTitle, true, 0, 0, 0, kScrollBarDefinition, 0));
  form_.hScrollBar = reinterpret_cast<Handle>(
      NewControlRecord(form_.window, &parked, kRunTimeControlTitle, true, 0, 0, 0, kScrollBarDefinition, 0));
  form_.withScrollBars = 1;
  form_.showBanner = 1;
  SetPortOrigin(0, -kBannerHeight);
  Show(TwoPageForm());
  // The port runs from -66 (the banner) to 184; the content ends 15 above.
  EXPECT_EQ(form_.contentRect.right, 285);
  EXPECT_EQ(form_.contentRect.bottom, 250 - 66 - 15);
  EXPECT_EQ(FormControl(form_.vScrollBar)->rect.left, 285);
  EXPECT_EQ(FormControl(form_.hScrollBar)->rect.top, 250 - 66 - 15);
  EXPECT_EQ(GetControlRecordMaximum(FormControl(form_.vScrollBar)), 200 - 169);  // the fields end at 200
  EXPECT_EQ(GetControlRecordMaximum(FormControl(form_.hScrollBar)), 5);  // the group box ends at 290
  Update();
  EXPECT_TRUE(Golden("banner_and_scroll_bars"));
  // A scroll leaves the clip it drew in, not the banner's band.
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  form_.controlsScrollV = form_.scrollV;
  ScrollFormVertically(10, &context);
  RgnHandle clip = NewRegion();
  GetClipRegion(clip);
  Rect bounds;
  RegionBounds(clip, &bounds);
  FreeRegion(clip);
  EXPECT_EQ(bounds.top, form_.windowRect.top);
  EXPECT_EQ(bounds.bottom, form_.windowRect.bottom);
}

TEST_F(FormDisplay, WithoutScrollBarsTheBarsAreParkedAndTheContentIsThePort) {
  MakeWindow(200, 150);
  const Rect parked = kParkedScrollBarRect;
  form_.vScrollBar = reinterpret_cast<Handle>(
      NewControlRecord(form_.window, &parked, kRunTimeControlTitle, false, 0, 0, 0, kScrollBarDefinition, 0));
  Show(Form(0, {{}, {Shape(kObjRect, Rect{0, 0, 10, 10})}}));
  EXPECT_EQ(FormControl(form_.vScrollBar)->rect.left, parked.left);
  EXPECT_EQ(FormControl(form_.vScrollBar)->rect.bottom, parked.bottom);
  EXPECT_EQ(form_.contentRect.left, 0);
  EXPECT_EQ(form_.contentRect.right, 200);
  EXPECT_EQ(form_.contentRect.bottom, 150);
}

void CountingDraw(Handle, FormWindow*) { ++gDrawings; }

TEST_F(FormDisplay, AnUpdateWhileTheFormOpensWaitsAndDrawsOnceWhenReady) {
  MakeWindow(200, 150);
  Show(Form(0, {{}, {Shape(kObjRect, Rect{10, 10, 40, 40})}}));
  run_.drawFormObjects = CountingDraw;
  InstallFormRunHandlers(&run_);
  gDrawings = 0;
  // The form is still opening: the process's current form, not ready.
  form_.readyForEvents = 0;
  form_.opened = 0;
  CurrentFormRunState()->currentFormWindow = &form_;
  FormWindow other{};
  other.readyForEvents = 1;
  FormEventContext context;
  EventRecord update{};
  update.kind = kUpdateEvent;
  update.message = reinterpret_cast<intptr_t>(form_.window);
  InitFormEventContext(&context, &other, &update);
  HandleFormUpdate(&context);
  EXPECT_EQ(form_.updatePending, 1);
  EXPECT_EQ(gDrawings, 0);
  CurrentFormRunState()->currentFormWindow = nullptr;
  // Ready: the next event of the form redraws it whole, once.
  form_.opened = 1;
  form_.readyForEvents = 1;
  EventRecord idle{};
  idle.kind = kFormEventIdle;
  FormHandleEvent(&form_, &idle);
  EXPECT_EQ(gDrawings, 1);
  EXPECT_EQ(form_.updatePending, 0);
  FormHandleEvent(&form_, &idle);
  EXPECT_EQ(gDrawings, 1);
}

TEST_F(FormDisplay, TheClickableObjectUnderAPointIsTheLastThatTakesClicks) {
  MakeWindow(300, 200);
  Handle first = At(Field(1, 0, 0), Rect{10, 10, 50, 100});
  Handle second = Active(0, Rect{30, 50, 70, 150});
  Handle hidden = At(Field(2, 0, 0), Rect{100, 10, 120, 100});
  ObjectHead(hidden)->runByte1 = 1;
  Handle text = Text(kObjText, Rect{130, 10, 150, 100}, 0);
  Handle box = Shape(kObjRect, Rect{130, 110, 150, 200});
  Handle picture = Picture(kObjPicture, Rect{130, 210, 150, 290});
  Handle outOfOrder = At(Field(3, 0, 0), Rect{160, 10, 180, 100});
  Handle options = AllocZeroedHandle(int32_t(sizeof(ObjectOptions)) + 1);
  ObjectAs<FieldObject>(outOfOrder)->options = BitsFromHandle(options);
  Show(Form(0, {{}, {first, second, hidden, text, box, picture, outOfOrder}}));
  InstallObjectDragTest(DragFromRightHalf);
  form_.scrollV = 5;  // window points are 5 above form points
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  struct Case {
    const char* what;
    Point window;
    Handle expected;
  };
  const Case cases[] = {
      {"first alone", Point{15, 20}, first},
      {"overlap: the later one", Point{35, 60}, second},
      {"hidden, left half", Point{105, 20}, nullptr},
      {"hidden, draggable right half", Point{105, 80}, hidden},
      {"static text", Point{135, 20}, nullptr},
      {"shape", Point{135, 150}, nullptr},
      {"picture", Point{135, 250}, nullptr},
      {"out of the entry order", Point{165, 20}, nullptr},
      {"out of the entry order, draggable", Point{165, 80}, outOfOrder},
  };
  for (const Case& c : cases) EXPECT_EQ(FindClickableObjectAt(c.window, &context), c.expected) << c.what;
  form_.fieldsLocked = 1;
  EXPECT_EQ(FindClickableObjectAt(Point{15, 20}, &context), nullptr);
  EXPECT_EQ(FindClickableObjectAt(Point{35, 60}, &context), second);
}

TEST_F(FormDisplay, ClippingFollowsTheFocusAndTheListMode) {
  MakeWindow(200, 150);
  Handle field = At(Field(1, 0, 0), Rect{10, 10, 30, 100});
  Show(Form(0, {{}, {field}}));
  RgnHandle clip = NewRegion();
  const Rect small{0, 0, 5, 5};
  ClipToRect(&small);
  EXPECT_FALSE(ClipToEntryObject(&form_));  // no focus: the clip stays
  GetClipRegion(clip);
  Rect bounds;
  RegionBounds(clip, &bounds);
  EXPECT_EQ(bounds.right, 5);
  // Focus in a subform area that has no entry: false, the clip untouched.
  form_.entryObject = field;
  form_.entrySubform = field;
  EXPECT_FALSE(ClipToEntryObject(&form_));
  GetClipRegion(clip);
  RegionBounds(clip, &bounds);
  EXPECT_EQ(bounds.right, 5);
  form_.entrySubform = nullptr;
  form_.scrollH = 4;
  EXPECT_TRUE(ClipToEntryObject(&form_));
  GetClipRegion(clip);
  RegionBounds(clip, &bounds);
  EXPECT_EQ(bounds.left, 10 - 4 - 3);
  EXPECT_EQ(bounds.top, 10 - 3);
  EXPECT_EQ(bounds.right, 100 - 4 + 3);
  form_.listMode = 1;
  ClipToRect(&small);
  form_.scrollV = 7;
  ClipToFormArea(0, &form_);
  EXPECT_EQ(FormOriginH, -4);
  EXPECT_EQ(FormOriginV, -7);
  GetClipRegion(clip);
  RegionBounds(clip, &bounds);
  EXPECT_EQ(bounds.right, 5);
  FreeRegion(clip);
}

TEST_F(FormDisplay, ASubtableAreaClipsToTheRowOfItsCurrentSubrecord) {
  MakeWindow(300, 200);
  Handle area = NewSubformObject();
  ObjectHead(area)->rect = Rect{50, 10, 150, 200};
  ObjectAs<SubformObject>(area)->subformTable = kKids;
  Show(Form(0, {{}, {area}}));
  // Three kids, the second current.
  Handle kidsTable = SubtableDescriptor(People(), kKids);
  RecordBuffer* kids[3] = {};
  for (RecordBuffer*& kid : kids) ASSERT_EQ(NewRecordBuffer(kidsTable, &kid), 0);
  kids[0]->next = kids[1];
  kids[1]->next = kids[2];
  TaggedValue chain;
  MakeUndefinedValue(&chain);
  chain.tag = kTagSubtable;
  std::memcpy(chain.payload, &kids[0], sizeof kids[0]);
  ASSERT_EQ(SetFieldValue(People(), Record(kPeople), kKids, &chain), 0);
  ASSERT_EQ(SetCurrentSubrecord(Record(kPeople), kKids, kids[1]), 0);
  form_.subforms = AllocZeroedHandle(int32_t(sizeof(SubformEntry)));
  ASSERT_NE(form_.subforms, nullptr);
  form_.subformCount = 1;
  SubformEntry* entry = SubformEntryAt(&form_, 1);
  entry->areaObject = area;
  entry->rowHeight = 20;
  entry->currentRow = -1;
  form_.scrollV = 5;
  ClipToFormArea(1, &form_);
  EXPECT_EQ(FormOriginH, 10);
  EXPECT_EQ(FormOriginV, 50 - 5 + 20);
  // A related table's row far below stays below: no wrap round 16 bits.
  ObjectAs<SubformObject>(area)->subformTable = -2;
  SubformEntryAt(&form_, 1)->currentRow = 3277;
  ClipToFormArea(1, &form_);
  EXPECT_GE(FormOriginV, 150);
  FreeHandle(form_.subforms);
  form_.subforms = nullptr;
  form_.subformCount = 0;
}

TEST_F(FormDisplay, TheFocusedObjectIsBroughtIntoViewWithItsMargins) {
  MakeWindow(300, 200);
  Handle target = At(Field(1, 0, 0), Rect{0, 0, 20, 50});
  Show(Form(0, {{}, {target}}));
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  form_.entryObject = target;
  struct Case {
    const char* what;
    Rect object;
    int16_t scrollH, scrollV;
    int16_t expectedH, expectedV;
  };
  const Case cases[] = {
      {"visible: stays", Rect{10, 10, 30, 60}, 0, 0, 0, 0},
      {"below: 10 above it", Rect{400, 10, 420, 60}, 0, 0, 0, 390},
      {"right of the view, L - 80 + Rt beyond the content: 10 left of it", Rect{10, 500, 30, 540}, 0, 0, 490, 0},
      {"left of the view: 80 left of it", Rect{10, 100, 30, 150}, 200, 0, 20, 0},
      {"left of the view: never below 0", Rect{10, 40, 30, 80}, 200, 0, 0, 0},
      {"bottom cut, short: scrolled", Rect{190, 10, 230, 60}, 0, 0, 0, 180},
      {"bottom cut, too tall: stays", Rect{190, 10, 400, 60}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ObjectHead(target)->rect = c.object;
    form_.scrollH = c.scrollH;
    form_.scrollV = c.scrollV;
    ScrollToEntryObject(&context);
    EXPECT_EQ(form_.scrollH, c.expectedH) << c.what;
    EXPECT_EQ(form_.scrollV, c.expectedV) << c.what;
  }
}

TEST_F(FormDisplay, AFormWithoutResizableWidthSnapsBackToItsLayoutWidth) {
  MakeWindow(300, 200);
  Show(Form(0, {{}, {Shape(kObjRect, Rect{0, 0, 10, 10})}}));
  ResizeWindowRecord(form_.window, 420, 260, false);
  form_.resizableHeight = 1;
  form_.minHeight = 100;
  form_.maxHeight = 240;
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  FitWindowToForm(&context);
  const Rect port = form_.window->port.portRect;
  EXPECT_EQ(port.right - port.left, 300);
  EXPECT_EQ(port.bottom - port.top, 240);
}

TEST_F(FormDisplay, AWiderWindowMovesAndGrowsObjectsByTheirOptions) {
  MakeWindow(400, 200);
  Handle moves = Shape(kObjRect, Rect{10, 300, 30, 350});
  ObjectHead(moves)->objectFlag = kResizeMovesH;
  Handle grows = At(Field(1, 0, 0), Rect{40, 10, 60, 350}, kResizeGrowsH);
  // Its text scroll bar rides on its right side.
  const Rect barRect{40, 350, 60, 366};
  ControlHandle bar = NewControlRecord(form_.window, &barRect, kRunTimeControlTitle, true, 0, 0, 0,
                                       kScrollBarDefinition, 0);
  ObjectAs<FieldObject>(grows)->scrollBar = BitsFromHandle(reinterpret_cast<Handle>(bar));
  Handle stays = Shape(kObjRect, Rect{70, 10, 90, 100});
  // Hidden, kept 10000 pixels up and left of where it would appear.
  Handle hidden = Shape(kObjRect, ShiftedRect(Rect{100, 300, 120, 350}, -kHiddenObjectShift, -kHiddenObjectShift));
  ObjectHead(hidden)->objectFlag = kResizeMovesH;
  ObjectHead(hidden)->runByte1 = 1;
  Show(Form(0, {{}, {moves, grows, stays, hidden}}));
  form_.resizingObjects = 1;
  ResizeWindowRecord(form_.window, 500, 200, false);
  LayoutFormWindow(&form_, false, 0);
  EXPECT_EQ(ObjectHead(moves)->rect.left, 400);
  EXPECT_EQ(ObjectHead(moves)->rect.right, 450);
  EXPECT_EQ(ObjectHead(grows)->rect.left, 10);
  EXPECT_EQ(ObjectHead(grows)->rect.right, 450);
  EXPECT_EQ(ObjectHead(stays)->rect.right, 100);
  EXPECT_EQ(bar->rect.left, 450);
  ObjectAs<FieldObject>(grows)->scrollBar = 0;
  DisposeControlRecord(bar);
  // It follows the window where it would appear, and stays hidden.
  EXPECT_EQ(ApparentObjectRect(hidden).left, 400);
  EXPECT_EQ(ObjectHead(hidden)->rect.left, 400 - kHiddenObjectShift);
  EXPECT_EQ(form_.layoutRect.right, 500);
  EXPECT_EQ(form_.resizePending, 1);
}

TEST_F(FormDisplay, MovingAVerticalSplitterMovesWhatFacesIt) {
  MakeWindow(400, 300);
  Handle splitter = Active(29, Rect{0, 200, 200, 205});
  Handle growsLeft = Shape(kObjRect, Rect{10, 10, 50, 190});
  ObjectHead(growsLeft)->objectFlag = kResizeGrowsH;
  Handle plainRight = Shape(kObjRect, Rect{10, 220, 50, 260});
  Handle movesRight = Shape(kObjRect, Rect{60, 300, 90, 350});
  ObjectHead(movesRight)->objectFlag = kResizeMovesH;
  Handle below = Shape(kObjRect, Rect{220, 220, 250, 260});  // under the splitter's end
  Handle crossing = Shape(kObjRect, Rect{100, 150, 120, 250});  // both sides of it
  Handle hidden = Shape(kObjRect, ShiftedRect(Rect{10, 300, 30, 340}, -kHiddenObjectShift, -kHiddenObjectShift));
  ObjectHead(hidden)->runByte1 = 1;
  Show(Form(0, {{}, {splitter, growsLeft, plainRight, movesRight, below, crossing, hidden}}));
  form_.minWidth = 100;
  form_.maxWidth = 400;
  form_.minHeight = 100;
  form_.maxHeight = 300;
  EXPECT_EQ(MoveSplitter(splitter, &form_, 50), 50);
  EXPECT_EQ(ObjectHead(splitter)->rect.left, 250);
  EXPECT_EQ(ObjectHead(growsLeft)->rect.right, 240);
  EXPECT_EQ(ObjectHead(growsLeft)->rect.left, 10);
  EXPECT_EQ(ObjectHead(plainRight)->rect.left, 270);
  EXPECT_EQ(ObjectHead(movesRight)->rect.left, 300);
  EXPECT_EQ(ObjectHead(below)->rect.left, 220);
  // The crossing object keeps its side beyond the splitter; its right side
  // follows the pane right of it.
  EXPECT_EQ(ObjectHead(crossing)->rect.left, 150);
  EXPECT_EQ(ObjectHead(crossing)->rect.right, 300);
  EXPECT_EQ(ApparentObjectRect(hidden).left, 300);  // far off, in no pane
  // Not a splitter of the form: nothing moves.
  EXPECT_EQ(MoveSplitter(growsLeft, &form_, 10), 0);
}

TEST_F(FormDisplay, AFarObjectKeepsTheScrollRangeAfterASplitterMovesInRange) {
  MakeWindow(400, 300);
  const Rect parked = kParkedScrollBarRect;
  form_.vScrollBar = reinterpret_cast<Handle>(
      NewControlRecord(form_.window, &parked, kRunTimeControlTitle, true, 0, 0, 0, kScrollBarDefinition, 0));
  Handle splitter = Active(29, Rect{0, 200, 200, 205});
  Show(Form(0, {{}, {splitter, Shape(kObjRect, Rect{31000, 10, 32000, 50})}}));
  ControlRecord* bar = FormControl(form_.vScrollBar);
  SetControlRecordMaximum(bar, 32767);
  SetControlRecordValue(bar, 5000);
  MoveSplitter(splitter, &form_, 20);
  EXPECT_EQ(GetControlRecordMaximum(bar), 32767);  // not wrapped below 0
}

TEST_F(FormDisplay, AnAreaOfAnotherPageMovedByNameIsNotToldToDraw) {
  MakeWindow(300, 200);
  Handle shown = Area("area", Rect{10, 10, 40, 60});
  Handle other = Area("area", Rect{10, 10, 40, 60});
  Show(Form(0, {{}, {shown}, {other}}));
  HearAreas();
  MoveBoundObjects(&form_, nullptr, reinterpret_cast<ConstStringPtr>("\x04" "area"), Rect{5, 0, 0, 0}, false);
  EXPECT_EQ(ObjectHead(shown)->rect.top, 15);
  EXPECT_EQ(ObjectHead(other)->rect.top, 15);
  EXPECT_EQ(AreaEvents(), "area 25:0");  // the shown page's area only
}

TEST_F(FormDisplay, AnObjectHiddenByTheLanguageStaysOutOfThePanesAndComesBackInPlace) {
  MakeWindow(400, 300);
  Handle splitter = Active(29, Rect{0, 200, 200, 205});
  Handle plain = Shape(kObjRect, Rect{10, 220, 50, 260});
  SetP(ObjectHead(plain)->name, "plain");
  Show(Form(0, {{}, {splitter, plain}}));
  form_.minWidth = 100;
  form_.maxWidth = 400;
  form_.minHeight = 100;
  form_.maxHeight = 300;
  const ConstStringPtr name = reinterpret_cast<ConstStringPtr>("\x05" "plain");
  TaggedValue visible;
  std::memset(&visible, 0, sizeof visible);
  visible.tag = kTagBoolean;
  SetObjectProperty(&form_, nullptr, 4, &visible, name, nullptr);
  EXPECT_EQ(MoveSplitter(splitter, &form_, 50), 50);
  SetValueBoolean(&visible, 1);
  SetObjectProperty(&form_, nullptr, 4, &visible, name, nullptr);
  EXPECT_EQ(ObjectHead(plain)->rect.left, 220);
  EXPECT_EQ(ObjectHead(plain)->rect.right, 260);
}

TEST_F(FormDisplay, SizeLimitsOfAFixedWidthFormAreItsDesignWidth) {
  MakeWindow(300, 200);
  Handle far = Shape(kObjRect, Rect{10, 280, 30, 290});
  Show(Form(0, {{}, {far}}));
  form_.resizingObjects = 1;
  form_.resizableHeight = 1;
  form_.minHeight = 50;
  form_.maxHeight = 500;
  int16_t minW = 0, maxW = 0, minH = 0, maxH = 0;
  GetWindowSizeLimits(&form_, &minW, &maxW, &minH, &maxH);
  EXPECT_EQ(minW, 300);
  EXPECT_EQ(maxW, 300);
  EXPECT_EQ(minH, 50);
  EXPECT_EQ(maxH, 500);
  // Designed 200 wide, its object at 280 needs more: both limits rise.
  form_.layoutRect = Rect{0, 0, 200, 200};
  GetWindowSizeLimits(&form_, &minW, &maxW, &minH, &maxH);
  EXPECT_EQ(minW, 280);
  EXPECT_EQ(maxW, 280);
}

TEST_F(FormDisplay, AChangeOfWindowSizeBetweenRefreshesLaysTheWindowOutAgain) {
  MakeWindow(300, 200);
  Show(Form(0, {{}, {Shape(kObjRect, Rect{0, 0, 10, 10})}}));
  form_.lastPortRect = form_.window->port.portRect;
  RefreshAfterRecordChange(false, &form_);
  EXPECT_EQ(form_.refreshDepth, 0);
  EXPECT_EQ(form_.refreshed, 1);
  EXPECT_EQ(form_.contentRect.right, 300);
  ResizeWindowRecord(form_.window, 360, 200, false);
  RefreshAfterRecordChange(false, &form_);
  EXPECT_EQ(form_.contentRect.right, 360);
  EXPECT_EQ(form_.resizePending, 1);
  Str255 title;
  GetWindowTitle(form_.window, title);
  const std::string text(reinterpret_cast<const char*>(title + 1), title[0]);
  EXPECT_NE(text.find("People"), std::string::npos) << text;
}

TEST_F(FormDisplay, ScrollingMovesTheControlsAndTellsTheAreasOfRealChanges) {
  MakeWindow(300, 200);
  Handle field = At(Field(1, 0, 0), Rect{10, 10, 60, 100});
  const Rect barRect{10, 100, 60, 116};
  ControlHandle bar = NewControlRecord(form_.window, &barRect, kRunTimeControlTitle, true, 0, 0, 10,
                                       kScrollBarDefinition, 0);
  ObjectAs<FieldObject>(field)->scrollBar = BitsFromHandle(reinterpret_cast<Handle>(bar));
  Show(Form(0, {{}, {field, Area("area", Rect{80, 10, 120, 100})}}));
  HearAreas();
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  form_.controlsScrollH = form_.scrollH;
  form_.controlsScrollV = form_.scrollV;
  ScrollFormVertically(30, &context);
  EXPECT_EQ(bar->rect.top, 10 - 30);
  EXPECT_EQ(AreaEvents(), "area 25:0");
  // In list mode only horizontal scrolling reaches the areas.
  form_.listMode = 1;
  gAreaEvents.clear();
  form_.controlsScrollV = form_.scrollV;
  ScrollFormVertically(50, &context);
  EXPECT_EQ(bar->rect.top, 10 - 50);
  EXPECT_EQ(AreaEvents(), "");
  form_.controlsScrollH = form_.scrollH;
  ScrollFormHorizontally(20, &context);
  EXPECT_EQ(bar->rect.left, 100 - 20);
  EXPECT_EQ(AreaEvents(), "area 25:0");
  ObjectAs<FieldObject>(field)->scrollBar = 0;
  DisposeControlRecord(bar);
}

TEST_F(FormDisplay, AreasHearOfANewSelectionOnceAndOfTheBroadcastOnEveryPage) {
  MakeWindow(300, 200);
  Show(Form(0, {{Area("zero", Rect{0, 0, 20, 20})},
                {Area("one", Rect{30, 0, 50, 20})},
                {Area("two", Rect{30, 0, 50, 20})}}));
  HearAreas();
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  ASSERT_EQ(SetSelectionSize(kPeople, 3), 0);
  RefreshAreasOnSelectionChange(&context);
  // Every page's areas hear 69 once (their page, the shown page); the shown
  // ones then 6 unless they took the stamp already.
  EXPECT_EQ(AreaEvents(), "zero 69:1, one 69:65537, two 69:131073");
  gAreaEvents.clear();
  RefreshAreasOnSelectionChange(&context);
  EXPECT_EQ(AreaEvents(), "");  // every area has seen this selection
  form_.cancelled = 1;
  BroadcastAreaEvent70(&context);
  EXPECT_EQ(AreaEvents(), "zero 70:1, one 70:1, two 70:1");
  EXPECT_EQ(form_.objects, FormPageObjects(header_, 1));  // the shown page is linked again
}

TEST_F(FormDisplay, TheFormsOwnEventsReachTheRedrawTheAreasAndTheRefresh) {
  MakeWindow(300, 200);
  Show(Form(0, {{Area("zero", Rect{0, 0, 20, 20})},
                {Area("one", Rect{30, 0, 50, 20})},
                {Area("two", Rect{30, 0, 50, 20})}}));
  HearAreas();
  run_.drawFormObjects = CountingDraw;
  InstallFormRunHandlers(&run_);
  gDrawings = 0;
  SetCurrentPort(&form_.window->port);
  ValidateRectArea(&form_.window->port.portRect);
  ASSERT_TRUE(EmptyRegion(form_.window->updateRgn));
  EventRecord event{};
  event.kind = kFormEventEndUpdate;  // the objects whose values changed redrawn
  FormHandleEvent(&form_, &event);
  // Only objects whose values changed are redrawn, never the form whole;
  // chart areas (type 10) are left to draw themselves.
  EXPECT_TRUE(EmptyRegion(form_.window->updateRgn));
  EXPECT_EQ(gDrawings, 0);
  // The record windows' areas refresh: a new selection is told first.
  ASSERT_EQ(SetSelectionSize(kPeople, 3), 0);
  event.kind = kFormEventAreasRefresh;
  FormHandleEvent(&form_, &event);
  EXPECT_EQ(AreaEvents(), "zero 69:1, one 69:65537, two 69:131073, zero 70:0, one 70:0, two 70:0");
  // A click asks for the refresh; with the inner detail form in use it
  // applies the command states only, and the event ends.
  form_.detailShown = 1;
  event.kind = kMouseDown;
  FormHandleEvent(&form_, &event);
  EXPECT_EQ(form_.needsRefresh, 0);
  form_.detailShown = 0;
}

TEST_F(FormDisplay, AnotherRelatedSelectionOfTheSameSizeResetsTheRows) {
  MakeWindow(300, 200);
  Handle area = NewSubformObject();
  ObjectHead(area)->rect = Rect{10, 10, 150, 250};
  ObjectAs<SubformObject>(area)->subformTable = -2;
  Show(Form(0, {{}, {area}}));
  form_.subforms = AllocZeroedHandle(int32_t(sizeof(SubformEntry)));
  ASSERT_NE(form_.subforms, nullptr);
  form_.subformCount = 1;
  SubformEntryAt(&form_, 1)->areaObject = area;
  form_.lastPortRect = form_.window->port.portRect;
  // The same records taken twice: each time a selection of its own.
  Handle bitmap = HeapNewHandle(8, 3);
  ASSERT_NE(bitmap, nullptr);
  std::memset(*bitmap, 0xFF, 8);
  ASSERT_EQ(SelectionFromBitmap(bitmap, 2), 0);
  RefreshAfterRecordChange(false, &form_);
  SubformEntryAt(&form_, 1)->firstRow = 3;
  RefreshAfterRecordChange(false, &form_);
  EXPECT_EQ(SubformEntryAt(&form_, 1)->firstRow, 3);  // nothing changed
  const Handle before = CurrentTableState(2)->selection;
  ASSERT_EQ(SelectionFromBitmap(bitmap, 2), 0);
  HeapDisposeHandle(bitmap);
  ASSERT_NE(CurrentTableState(2)->selection, before);
  RefreshAfterRecordChange(false, &form_);
  EXPECT_EQ(SubformEntryAt(&form_, 1)->firstRow, 0);
  EXPECT_EQ(SubformEntryAt(&form_, 1)->selectionHandle, CurrentTableState(2)->selection);
  FreeHandle(form_.subforms);
  form_.subforms = nullptr;
}

TEST_F(FormDisplay, ChangesTheLanguageFlaggedAreRefreshedAfterMethodsRan) {
  MakeWindow(300, 200);
  Show(Form(0, {{}, {}}));
  static int flushed;
  flushed = 0;
  FormRunTimeServices services{};
  services.flushPendingWindow = [] { ++flushed; };
  InstallFormRunTimeServices(&services);
  form_.lastPortRect = form_.window->port.portRect;
  form_.selectionStamp = CurrentTableState(kPeople)->changeCounter;
  // Within a value check (no run flag) the flags wait.
  FormChanges.pendingFormFlags = 1;
  RefreshAfterRecordChange(false, &form_);
  EXPECT_EQ(form_.needsRefresh, 0);
  EXPECT_EQ(flushed, 0);
  RefreshAfterRecordChange(true, &form_);
  EXPECT_EQ(form_.needsRefresh, 1);
  EXPECT_EQ(FormChanges.pendingFormFlags, 0);
  EXPECT_EQ(flushed, 1);
  InstallFormRunTimeServices(nullptr);
}

TEST_F(FormDisplay, ARelatedSelectionOfFortyThousandRecordsGivesAreaRowsUpTo32000) {
  MakeWindow(300, 200);
  Handle area = NewSubformObject();
  ObjectHead(area)->rect = Rect{10, 10, 150, 250};
  ObjectAs<SubformObject>(area)->subformTable = -2;  // Notes, related
  Show(Form(0, {{}, {area}}));
  const Rect barRect{10, 250, 150, 266};
  ControlHandle bar = NewControlRecord(form_.window, &barRect, kRunTimeControlTitle, true, 0, 0, 0,
                                       kScrollBarDefinition, 0);
  form_.subforms = AllocZeroedHandle(int32_t(sizeof(SubformEntry)));
  ASSERT_NE(form_.subforms, nullptr);
  form_.subformCount = 1;
  SubformEntry* entry = SubformEntryAt(&form_, 1);
  entry->areaObject = area;
  entry->scrollBar = reinterpret_cast<Handle>(bar);
  entry->firstRow = 7;
  entry->currentRow = -1;
  ASSERT_EQ(SetSelectionSize(2, 40000), 0);
  form_.lastPortRect = form_.window->port.portRect;
  RefreshAfterRecordChange(false, &form_);
  entry = SubformEntryAt(&form_, 1);
  EXPECT_EQ(entry->rowCount, 32000);
  EXPECT_EQ(entry->firstRow, 0);
  EXPECT_EQ(GetControlRecordMaximum(bar), 32000);
  FreeHandle(form_.subforms);
  form_.subforms = nullptr;
  DisposeControlRecord(bar);
}

TEST_F(FormDisplay, AnObjectIsMarkedForRedrawingByItsKind) {
  MakeWindow(300, 200);
  Handle text = At(Field(1, 0, 0), Rect{20, 20, 40, 100});
  Handle active = Active(0, Rect{60, 20, 80, 100});
  Show(Form(0, {{}, {text, active}}));
  form_.scrollV = 10;
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  struct Case {
    Handle object;
    Rect expected;  // window coordinates
  };
  const Case cases[] = {{text, Rect{0, 10, 40, 110}}, {active, Rect{50, 20, 70, 100}}};
  for (const Case& c : cases) {
    const Rect all = form_.window->port.portRect;
    ValidateRectArea(&all);
    InvalidateObjectInRow(0, form_.table, form_.record, c.object, 0, &context);
    Rect marked;
    RegionBounds(form_.window->updateRgn, &marked);
    const Rect global = ShiftedRect(c.expected, 40, 60);  // the window's content sits at (40, 60)
    EXPECT_EQ(marked.top, global.top);
    EXPECT_EQ(marked.left, global.left);
    EXPECT_EQ(marked.bottom, global.bottom);
    EXPECT_EQ(marked.right, global.right);
  }
}

TEST_F(FormDisplay, AnObjectMovedByNameIsMarkedWhereItIsShownUnderTheBanner) {
  MakeWindow(300, 200);
  Handle box = At(Field(1, 0, 0), Rect{20, 20, 40, 100});
  SetP(ObjectHead(box)->name, "box");
  Show(Form(0, {{}, {box}}));
  form_.showBanner = 1;
  LayoutFormWindow(&form_, false, 0);
  SetPortOrigin(0, -kBannerHeight);  // as every event of the form leaves it
  const Rect all = form_.window->port.portRect;
  ValidateRectArea(&all);
  MoveBoundObjects(&form_, nullptr, reinterpret_cast<ConstStringPtr>("\x03" "box"), Rect{10, 0, 5, 0}, false);
  // The old and the new place, 66 pixels below the window's top.
  Rect marked;
  RegionBounds(form_.window->updateRgn, &marked);
  const Rect global = ShiftedRect(Rect{20, 20, 55, 100}, 40, 60 + kBannerHeight);
  EXPECT_EQ(marked.top, global.top);
  EXPECT_EQ(marked.left, global.left);
  EXPECT_EQ(marked.bottom, global.bottom);
  EXPECT_EQ(marked.right, global.right);
  // A property changed by name is redrawn in the form's own window.
  ValidateRectArea(&all);
  TaggedValue alignment;
  std::memset(&alignment, 0, sizeof alignment);
  MakeLongintValue(&alignment, 3);
  SetObjectProperty(&form_, nullptr, 5, &alignment, reinterpret_cast<ConstStringPtr>("\x03" "box"), nullptr);
  RegionBounds(form_.window->updateRgn, &marked);
  const Rect moved = ShiftedRect(Rect{30, 20, 55, 100}, 40, 60 + kBannerHeight);
  EXPECT_EQ(marked.top, moved.top);
  EXPECT_EQ(marked.left, moved.left);
  EXPECT_EQ(marked.bottom, moved.bottom);
  EXPECT_EQ(marked.right, moved.right);
}

TEST_F(FormDisplay, ANewSelectionMovesTheFormAndEndsTheFocusOfAStaleRow) {
  MakeWindow(300, 200);
  Handle area = NewSubformObject();
  ObjectHead(area)->rect = Rect{10, 10, 150, 250};
  ObjectAs<SubformObject>(area)->subformTable = -2;
  Handle inRow = At(Field(1, 0, 0), Rect{0, 0, 20, 50});
  Show(Form(0, {{}, {area, inRow}}));
  form_.subforms = AllocZeroedHandle(int32_t(sizeof(SubformEntry)));
  ASSERT_NE(form_.subforms, nullptr);
  form_.subformCount = 1;
  SubformEntryAt(&form_, 1)->areaObject = area;
  form_.lastPortRect = form_.window->port.portRect;
  ASSERT_EQ(SetSelectionSize(kPeople, 3), 0);
  SetSelectionPosition(kPeople, 1);
  RefreshAfterRecordChange(false, &form_);
  EXPECT_EQ(form_.hasNext, 1);
  EXPECT_EQ(form_.hasPrevious, 1);
  EXPECT_EQ(form_.needsRefresh, 1);
  // Focus in row 2 of the related table, whose position is elsewhere now.
  form_.entrySubform = area;
  form_.entryObject = inRow;
  SubformEntryAt(&form_, 1)->currentRow = 2;
  RefreshAfterRecordChange(false, &form_);
  EXPECT_EQ(form_.entryObject, nullptr);
  EXPECT_EQ(form_.entrySubform, nullptr);
  EXPECT_EQ(SubformEntryAt(&form_, 1)->currentRow, -1);
  FreeHandle(form_.subforms);
  form_.subforms = nullptr;
}

TEST_F(FormDisplay, TheFocusedObjectIsInvertedUnlessItsKindOrTheFormSaysNo) {
  MakeWindow(200, 120);
  Handle text = At(Field(1, 0, 0), Rect{10, 10, 30, 60});
  Handle button = Active(2, Rect{50, 10, 70, 60});
  Show(Form(0, {{}, {text, button}}));
  form_.window->hilited = 1;
  struct Case {
    const char* what;
    Handle focus;
    uint8_t noHighlight;
    uint8_t active;
    bool inverted;
  };
  const Case cases[] = {
      {"a text field", text, 0, 1, true},
      {"a button: no feedback", button, 0, 1, false},
      {"no highlight asked", text, 1, 1, false},
      {"an inactive window", text, 0, 0, false},
  };
  for (const Case& c : cases) {
    Pixels().Fill(gfx::kWhite);
    form_.entryObject = c.focus;
    form_.noFocusHighlight = c.noHighlight;
    form_.window->hilited = c.active;
    const Rect all = form_.window->port.portRect;
    ClipToRect(&all);
    DrawEntryFocus(&form_);
    const Rect r = ObjectRect(c.focus);
    EXPECT_EQ((Pixels().PixelAt(r.left + 5, r.top + 5) & 0xFFFFFF) != gfx::kWhite, c.inverted) << c.what;
  }
}

TEST_F(FormDisplay, AScrollDrawsTheFocusOutsideTheSubformAreas) {
  MakeWindow(300, 200);
  Handle area = NewSubformObject();
  ObjectHead(area)->rect = Rect{10, 150, 60, 250};
  ObjectAs<SubformObject>(area)->subformTable = -2;
  Handle text = At(Field(1, 0, 0), Rect{100, 10, 130, 100});
  Show(Form(0, {{}, {area, text}}));
  form_.subforms = AllocZeroedHandle(int32_t(sizeof(SubformEntry)));
  ASSERT_NE(form_.subforms, nullptr);
  form_.subformCount = 1;
  SubformEntryAt(&form_, 1)->areaObject = area;
  form_.window->hilited = 1;
  form_.entryObject = text;
  Pixels().Fill(gfx::kWhite);
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  form_.controlsScrollH = form_.scrollH;
  form_.controlsScrollV = form_.scrollV;
  const Rect shown = ShiftedRect(ObjectRect(text), 0, -5);
  auto drawnAfterScroll = [&](uint8_t noHighlight) {
    form_.noFocusHighlight = noHighlight;
    form_.controlsScrollV = form_.scrollV;
    ScrollFormVertically(5, &context);
    return Pixels().PixelAt(shown.left + 5, shown.top + 5) & 0xFFFFFF;
  };
  // The rows' drawing clips to the area; the focus is drawn in the clip the
  // scroll gave, not in the last area's.
  const uint32_t plain = drawnAfterScroll(1);
  EXPECT_EQ(drawnAfterScroll(0), ~plain & 0xFFFFFF);
  FreeHandle(form_.subforms);
  form_.subforms = nullptr;
  form_.subformCount = 0;
}

TEST_F(FormDisplay, AnUpdateOutsideTheContentDrawsNoObjects) {
  MakeWindow(300, 200);
  form_.withScrollBars = 1;
  Show(Form(0, {{}, {Shape(kObjRect, Rect{10, 10, 40, 40})}}));
  run_.drawFormObjects = CountingDraw;
  InstallFormRunHandlers(&run_);
  gDrawings = 0;
  const Rect all = form_.window->port.portRect;
  ValidateRectArea(&all);
  EventRecord event{};
  event.kind = kUpdateEvent;
  event.message = reinterpret_cast<intptr_t>(form_.window);
  const Rect barStrip{0, 290, 200, 300};  // where the vertical scroll bar lies
  InvalRect(&barStrip);
  FormHandleEvent(&form_, &event);
  EXPECT_EQ(gDrawings, 0);
  SetCurrentPort(&form_.window->port);
  const Rect object{10, 10, 40, 40};
  InvalRect(&object);
  FormHandleEvent(&form_, &event);
  EXPECT_EQ(gDrawings, 1);
}

TEST_F(FormDisplay, OtherControlsAreThoseNeitherTheRunTimesNorOfAPage) {
  MakeWindow(300, 200);
  Show(Form(0, {{}, {Shape(kObjRect, Rect{0, 0, 10, 10})}}));
  const Rect a{10, 10, 30, 60}, b{10, 100, 30, 150}, c{10, 200, 30, 250};
  ControlHandle foreign = NewControlRecord(form_.window, &a, reinterpret_cast<ConstStringPtr>("\x02OK"), true, 0,
                                           0, 1, 0, 0);
  ControlHandle ours = NewControlRecord(form_.window, &b, kRunTimeControlTitle, true, 0, 0, 1, 0, 0);
  ControlHandle paged = NewControlRecord(form_.window, &c, reinterpret_cast<ConstStringPtr>("\x02Go"), true, 0,
                                         0, 1, 0, 0);
  ASSERT_EQ(AddPageControl(&form_, paged, 1), 0);
  EXPECT_TRUE(IsPageControl(&form_, paged));
  EXPECT_FALSE(IsPageControl(&form_, foreign));
  RgnHandle others = OtherControlsRegion(&form_);
  Rect bounds;
  RegionBounds(others, &bounds);
  EXPECT_EQ(bounds.left, 10);
  EXPECT_EQ(bounds.right, 60);
  FreeRegion(others);
  DisposePageControls(&form_);
  EXPECT_EQ(form_.pageControls, nullptr);
  DisposeControlRecord(paged);
  DisposeControlRecord(ours);
  DisposeControlRecord(foreign);
}

}  // namespace
