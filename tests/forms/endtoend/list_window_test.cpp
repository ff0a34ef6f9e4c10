// A list window as the user works it (see the fixture): MODIFY SELECTION
// over 200 Entries shows them through Entries' output form, whose markers
// cut it into a header (0-30: a title and a line), a detail band of one
// row (30-50: the entry's code) and a footer (50-85: a closing text). The
// window's 385-pixel content holds the header, 16 rows and the footer; the
// scripted keys, wheel and mouse move the rows.
#include <algorithm>
#include <cstdio>

#include "forms/opening/list_display.h"
#include "platform/tbx/controls.h"
#include "tests/forms/endtoend/record_entry_fixture.h"

namespace {

constexpr int16_t kOutputForm = 9102;
constexpr int16_t kHeaderMarker = 30;
constexpr int16_t kDetailMarker = 50;
constexpr int16_t kFooterMarker = 85;
constexpr int32_t kEntriesListed = 200;
constexpr int kDisplayDetail = 8;  // the form event run for each row drawn

class ListWindow : public RecordEntry {
 protected:
  void SetUp() override {
    RecordEntry::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    for (int32_t n = 1; n <= kEntriesListed; ++n) {
      char code[16];
      std::snprintf(code, sizeof code, "Entry %03d", int(n));
      SaveEntry(code);
    }
  }

  static Handle TextOf(const char* s) {
    const int32_t n = int32_t(std::strlen(s));
    Handle h = AllocZeroedHandle(n);
    std::memcpy(*h, s, size_t(n));
    return h;
  }
  // Entries' second form, its default output form, with the three markers;
  // `method` (0 none) is its form method, run for the display-detail event.
  // Its resources stay loaded: the handles in use are counted from here.
  void StoreOutputForm(int16_t method = 0) {
    const int32_t before = LiveHandleCount();
    StoreOutputFormResources(method);
    handles_ += LiveHandleCount() - before;
  }
  void StoreOutputFormResources(int16_t method) {
    FormElementPages form;
    form.pages.assign(2, nullptr);
    if (method) form.properties.eventMask = uint32_t(1) << kDisplayDetail;
    auto text = [&](const Rect& r, const char* s) {
      auto* e = new TextElement(nullptr);
      e->rect = r;
      e->fontNumber = 21;
      e->fontSize = 12;
      e->text = TextOf(s);
      AppendElement(&form.pages[1], e, nullptr);
    };
    text(Rect{6, 10, 24, 300}, "Entries by code");
    auto* line = new LineElement(nullptr);
    line->rect = Rect{28, 0, 28, 480};
    line->penWidth = line->penHeight = 1;
    line->hasFrame = 1;
    AppendElement(&form.pages[1], line, nullptr);
    auto* code = new FieldElement(nullptr);
    code->fieldNumber = kCode;
    code->rect = Rect{32, 10, 48, 200};
    code->fontNumber = 21;
    code->fontSize = 12;
    SetP(code->name, "Code");
    AppendElement(&form.pages[1], code, nullptr);
    text(Rect{60, 10, 78, 300}, "End of the list");
    Handle h = nullptr;
    ASSERT_EQ(WriteFormElements(form, &h), 0);
    const int16_t previous = RFUseFile(StructureFileRefNum);
    ASSERT_EQ(RFAddResource(h, kFormResourceType, kOutputForm), 0);
    ASSERT_EQ(RFAddResource(AllocZeroedHandle(0), FourCC("POSW"), kOutputForm), 0);
    RFUseFile(previous);
    Handle list = TableFormList(TableDescriptorOf(kEntries));
    ASSERT_NE(list, nullptr);
    ResizeHandle(list, kFormListHeadSize + 2 * kFormEntrySize);
    StoreLE16(*list, 2);
    StoreLE16(*list + 4, 2);  // the default output form is the second
    uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + kFormEntrySize;
    std::memset(entry, 0, size_t(kFormEntrySize));
    SetP(entry + 4, "Output");
    StoreLE16(entry + 36, kOutputForm);
    StoreLE16(entry + 44, uint16_t(method));
    StoreLE16(entry + 228, kHeaderMarker);
    StoreLE16(entry + 230, kDetailMarker);
    StoreLE16(entry + 232, kFooterMarker);
  }

  // Where the list stands: its first row and its bar.
  struct Shown {
    int32_t first = -1;
    int32_t rows = -1;
    int16_t value = -1, maximum = -1;
    uint8_t hilite = 0;
  };
  static Shown ShownOf(FormWindow* form) {
    Shown s;
    s.first = form->listFirstRow;
    s.rows = ListRowsShown(form);
    if (ControlHandle bar = reinterpret_cast<ControlHandle>(form->vScrollBar)) {
      s.value = GetControlRecordValue(bar);
      s.maximum = GetControlRecordMaximum(bar);
      s.hilite = bar->hilite;
    }
    return s;
  }

  // One step of the user's: typed or clicked into the list window shown.
  using Step = std::function<void(InputScript&, FormWindow*)>;
  static Step KeyStep(int32_t key) {
    return [key](InputScript& in, FormWindow*) { in.Key(key); };
  }
  // Runs the list window: at each idle pass (once what the step before
  // asked for is drawn) `look` sees the list, then the next step is given;
  // Escape ends the list after the last.
  void RunList(const std::vector<Step>& steps, const std::function<void(FormWindow*, size_t)>& look,
               const char* selection = "SELECT ALL([Entries])") {
    InputScript in;
    size_t next = 0;
    atIdle_ = [&](FormWindow* form) {
      if (!form->listMode || next > steps.size()) return;
      look(form, next);
      if (next < steps.size()) steps[next](in, form);
      else in.Key(win::VK_ESCAPE);
      ++next;
    };
    ASSERT_EQ(RunMethod({"vShown:=0", "vLastCode:=\"\"", selection, "MODIFY SELECTION([Entries];*)"}), 0);
    atIdle_ = nullptr;
    EXPECT_EQ(next, steps.size() + 1);
    EXPECT_EQ(endings_, std::vector<std::string>{"1 cancelled"});
  }
};

// The first page, the second after Page Down and the last after End, each
// drawn whole: the header, 16 rows of codes and the footer, and a bar whose
// thumb follows the rows.
TEST_F(ListWindow, RowsAreDrawnPageByPageWithALiveScrollBar) {
  StoreOutputForm();
  std::vector<Shown> seen;
  RunList({KeyStep(win::VK_NEXT), KeyStep(win::VK_END)}, [&](FormWindow* form, size_t step) {
    seen.push_back(ShownOf(form));
    static const char* const kNames[] = {"list_window_first_page", "list_window_page_down", "list_window_end"};
    EXPECT_TRUE(Golden(form, kNames[step]));
  });
  ASSERT_EQ(seen.size(), 3u);
  const int32_t last = kEntriesListed - 16;
  const int32_t firsts[] = {0, 16, last};
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].rows, 16);
    EXPECT_EQ(seen[i].first, firsts[i]);
    EXPECT_EQ(seen[i].value, firsts[i]);
    EXPECT_EQ(seen[i].maximum, last);
    EXPECT_NE(seen[i].hilite, kControlInactive);
  }
  // No record stays loaded behind the list.
  EXPECT_FALSE(CurrentTableState(kEntries)->loaded);
}

// The form's method runs once for each row drawn, with the row's record
// current: 16 rows for the first page, 16 more after Page Down.
TEST_F(ListWindow, EachRowDrawnRunsTheDisplayDetailEventForItsRecord) {
  StoreOutputForm(Method({"vShown:=vShown+1", "vLastCode:=[Entries]Code"}));
  std::vector<std::pair<double, std::string>> seen;
  RunList({KeyStep(win::VK_NEXT)}, [&](FormWindow*, size_t) {
    const TaggedValue code = Variable("vLastCode");
    Str255 text{};
    if (code.tag == kTagAlpha || code.tag == kTagText) GetValueString(&code, text);
    seen.emplace_back(Number("vShown"), Str(text));
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(16.0, std::string("Entry 016")));
  EXPECT_EQ(seen[1], std::make_pair(32.0, std::string("Entry 032")));
}

// Selections that fill less than a page, or one page and a row: the bar
// can scroll only as far as the last row, the keys never past it.
TEST_F(ListWindow, ShortSelectionsScrollOnlyAsFarAsTheirLastRow) {
  StoreOutputForm();
  ASSERT_EQ(RunMethod({"SELECT ALL([Entries])"}), 0);
  std::vector<int32_t> all;
  for (int32_t p = 0; p < kEntriesListed; ++p) all.push_back(GetSelectedRecord(p, kEntries));
  struct Case {
    int32_t records;
    int16_t maximum;
    int32_t afterPageDown, afterEnd;
  };
  const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {5, 0, 0, 0}, {16, 0, 0, 0}, {17, 1, 1, 1}, {40, 24, 16, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    ASSERT_EQ(SetSelectionSize(kEntries, c.records), 0);
    for (int32_t i = 0; i < c.records; ++i) ASSERT_EQ(SetSelectedRecord(i, kEntries, all[size_t(i)]), 0);
    std::vector<Shown> seen;
    RunList({KeyStep(win::VK_NEXT), KeyStep(win::VK_END)}, [&](FormWindow* form, size_t) {
      seen.push_back(ShownOf(form));
    }, "vNone:=0");
    endings_.clear();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].maximum, c.maximum);
    EXPECT_EQ(seen[1].first, c.afterPageDown);
    EXPECT_EQ(seen[2].first, c.afterEnd);
    EXPECT_EQ(seen[2].value, c.afterEnd);
  }
}

// Each key from where the one before left the list: arrows by a row, pages
// by 16, Home and End to the ends, never past them.
TEST_F(ListWindow, TheKeysMoveTheRowsWithinTheSelection) {
  StoreOutputForm();
  struct KeyCase {
    int32_t key;
    int32_t first;  // after the key
  };
  const int32_t last = kEntriesListed - 16;
  const KeyCase cases[] = {
      {win::VK_UP, 0},      {win::VK_DOWN, 1},  {win::VK_DOWN, 2},   {win::VK_NEXT, 18},
      {win::VK_PRIOR, 2},   {win::VK_PRIOR, 0}, {win::VK_END, last}, {win::VK_NEXT, last},
      {win::VK_DOWN, last}, {win::VK_UP, last - 1}, {win::VK_HOME, 0},
  };
  std::vector<Step> steps;
  for (const KeyCase& c : cases) steps.push_back(KeyStep(c.key));
  std::vector<int32_t> firsts;
  RunList(steps, [&](FormWindow* form, size_t step) {
    if (step > 0) firsts.push_back(form->listFirstRow);
  });
  ASSERT_EQ(firsts.size(), std::size(cases));
  for (size_t i = 0; i < firsts.size(); ++i) EXPECT_EQ(firsts[i], cases[i].first) << "key " << i;
}

// The wheel over the rows moves them a row a notch; the bar's down arrow a
// row, its page part below the thumb a page, and a drag of the thumb to
// where it is released.
TEST_F(ListWindow, TheWheelAndTheBarMoveTheRows) {
  StoreOutputForm();
  auto barPoint = [](FormWindow* form, int16_t v) {
    ControlHandle bar = reinterpret_cast<ControlHandle>(form->vScrollBar);
    const Rect content = form->window->contRgn->Bounds();
    return GlobalToScreen(
        Point{int16_t(content.top + v), int16_t(content.left + (bar->rect.left + bar->rect.right) / 2)});
  };
  auto wheel = [](int32_t notches) {
    return [notches](InputScript& in, FormWindow*) {
      const win::POINT row = At(100, 120);
      in.Wheel(row.x, row.y, notches);
    };
  };
  auto click = [&](int16_t fromBottom) {
    return [&barPoint, fromBottom](InputScript& in, FormWindow* form) {
      ControlHandle bar = reinterpret_cast<ControlHandle>(form->vScrollBar);
      const win::POINT p = barPoint(form, int16_t(bar->rect.bottom - fromBottom));
      in.Click(p.x, p.y);
    };
  };
  // The thumb's middle, where the bar's value puts it on the track between
  // the 16-pixel arrows, dragged to the bar's middle.
  auto drag = [&barPoint](InputScript& in, FormWindow* form) {
    ControlHandle bar = reinterpret_cast<ControlHandle>(form->vScrollBar);
    const int32_t span = bar->rect.bottom - bar->rect.top - 3 * 16;
    const int32_t at = span * GetControlRecordValue(bar) / GetControlRecordMaximum(bar);
    const win::POINT from = barPoint(form, int16_t(bar->rect.top + 16 + at + 8));
    const win::POINT to = barPoint(form, int16_t(bar->rect.top + (bar->rect.bottom - bar->rect.top) / 2));
    in.Press(from.x, from.y);
    in.MoveTo(to.x, to.y);
    in.Release(to.x, to.y);
  };
  std::vector<int32_t> firsts;
  RunList({wheel(-3), wheel(1), click(5), click(30), drag}, [&](FormWindow* form, size_t step) {
    if (step > 0) firsts.push_back(form->listFirstRow);
  });
  ASSERT_EQ(firsts.size(), 5u);
  EXPECT_EQ(firsts[0], 3);   // towards the user: later rows
  EXPECT_EQ(firsts[1], 2);   // away from the user: earlier rows
  EXPECT_EQ(firsts[2], 3);   // the down arrow
  EXPECT_EQ(firsts[3], 19);  // the page part below the thumb
  // The thumb dragged to the middle: about the middle of the 184 rows.
  EXPECT_GT(firsts[4], 80);
  EXPECT_LT(firsts[4], 104);
}

}  // namespace
