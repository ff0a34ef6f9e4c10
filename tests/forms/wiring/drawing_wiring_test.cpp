// Forms drawn with what the program installs at start for their drawing
// (InstallFormDrawingResources: the icon cache and the look resolver), on
// forms read from their stored bytes as the run time reads them: the glyphs
// of check boxes, radio buttons, a boolean field and a hierarchical list's
// expand boxes are drawn (golden image), and an object's own look number
// chooses the look that draws it.
#include "forms/wiring/drawing_wiring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/format/form_reader.h"
#include "forms/lists/hlist.h"
#include "forms/lists/hlist_display.h"
#include "platform/testkit/golden_images.h"
#include "tests/forms/form_window_fixture.h"
#include "tools/formcomp/form_compiler.h"

namespace {

constexpr int16_t kPaid = 1;  // the boolean field of the test's table

// Every glyph kind on one page; the list's rectangle is the one it is
// prepared for below.
constexpr const char* kGlyphsForm = R"(form "Glyphs" size 320 200 look 3
page 0
page 1
  variable "cOn" 10 10 28 150 var "vOn" type 4 format "Checked"
  variable "cOff" 32 10 50 150 var "vOff" type 4 format "Not checked"
  variable "rOn" 60 10 78 150 var "rOn" type 3 format "Chosen"
  variable "rOff" 82 10 100 150 var "rOff" type 3 format "Not chosen"
  field "fPaid" 110 10 128 200 table 1 field 1 format "Paid;Owed"
  variable "hList" 10 170 100 310 var "hList" type 23 font "Arial" 12
)";

class ProgramFormDrawing : public FormWindowTest {
 protected:
  ProgramFormDrawing() : FormWindowTest(Rect{60, 40, 260, 360}) {}

  void SetUp() override {
    FormWindowTest::SetUp();
    resources_ = OpenProgramResources();
    ASSERT_GT(resources_, 0);
    InstallFormDrawingResources();
    SetCurrentLook(255);
    table_ = NewTableDescriptor(1, 0, Rect{0, 0, 100, 100});
    ASSERT_EQ(AppendFieldDescriptor(table_, "Paid", kFieldBoolean, 0), kPaid);
    ComputeFieldOffsets(table_);
    ASSERT_EQ(NewRecordBuffer(table_, &record_), 0);
    TaggedValue paid{};
    paid.tag = kTagBoolean;
    SetValueBoolean(&paid, 1);
    ASSERT_EQ(SetFieldValue(table_, record_, kPaid, &paid), 0);
  }
  void TearDown() override {
    for (Handle header : headers_) {
      FormPageObjects(header, 0);  // page 0 no longer chained to a page
      (void)DisposeObjectList(header);
    }
    if (list_.token) HListDispose(&list_);
    if (ControlHandle bar = reinterpret_cast<ControlHandle>(list_.scrollBar)) DisposeControlRecord(bar);
    if (record_) DisposeRecordBuffer(table_, record_);
    if (table_) FreeHandle(table_);
    SetFormClipRect(Rect{0, 0, 0, 0});
    EndFormDrawingResources();
    if (resources_ > 0) CloseResourceFile(resources_);
    FormWindowTest::TearDown();
  }

  // The form's header as the run time reads it from its stored bytes.
  Handle Read(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(CompileFormText(text, &bytes, &error)) << error;
    Handle stored = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*stored, bytes.data(), bytes.size());
    FormReadResult result;
    EXPECT_EQ(ReadChunkForm(stored, FormReadOptions{}, &result), 0);
    FreeHandle(stored);
    if (result.header) headers_.push_back(result.header);
    return result.header;
  }
  // Page 1 of the form drawn with its data on a window erased white.
  void Draw(Handle header) {
    SetCurrentPort(&window_->port);
    SetBlackOnWhite();
    Erase();
    form_.formHeader = header;
    form_.objects = FormPageObjects(header, 1);
    SetFormClipRect(window_->port.portRect);
    DrawFormObjects(table_, record_, form_.objects, true, false, &form_, false, nullptr);
  }
  // A list of two parents, the first expanded over two children, prepared
  // for the rectangle of the form's list object.
  void MakeList() {
    HListInit(&list_, 0, 255);
    list_.fontNumber = 21;
    list_.fontSize = 12;
    list_.objectRect = Rect{10, 170, 100, 310};
    Handle fruit = Append("Fruit", nullptr);
    Append("Apples", fruit);
    Append("Pears", fruit);
    HListSetExpanded(fruit, true);
    Handle roots = Append("Roots", nullptr);
    Append("Carrots", roots);
    HListPrepareDisplay(&list_, 0, nullptr, nullptr, 0, nullptr);
    SetLong("hList", int32_t(list_.token));
  }
  Handle Append(const char* text, Handle parent) {
    Str255 p;
    SetP(p, text);
    if (!parent) return HListAppendItem(&list_, p, 0, 0, 0, 0, 1, 0, 0, &list_.firstItem, &list_.lastItem);
    Handle first = reinterpret_cast<Handle>(HItem(parent)->firstChild);
    Handle last = first;
    while (last && HItem(last)->next) last = reinterpret_cast<Handle>(HItem(last)->next);
    Handle item = HListAppendItem(&list_, p, 0, 0, 0, 0, 1, 0, 0, &first, &last);
    HItem(parent)->firstChild = reinterpret_cast<uint64_t>(first);
    return item;
  }
  std::vector<uint32_t> Snapshot() const {
    const Rect all = window_->port.portRect;
    std::vector<uint32_t> pixels;
    for (int32_t v = all.top; v < all.bottom; ++v)
      for (int32_t h = all.left; h < all.right; ++h) pixels.push_back(Pixel(h, v));
    return pixels;
  }
  // Pixels of the rectangle that differ between two snapshots.
  int32_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const Rect& r) const {
    const int32_t width = window_->port.portRect.right - window_->port.portRect.left;
    int32_t n = 0;
    for (int32_t v = r.top; v < r.bottom; ++v)
      for (int32_t h = r.left; h < r.right; ++h) n += a[size_t(v * width + h)] != b[size_t(v * width + h)];
    return n;
  }

  int16_t resources_ = -1;
  Handle table_ = nullptr;
  RecordBuffer* record_ = nullptr;
  HList list_{};
  std::vector<Handle> headers_;
};

std::string GoldenFolder() {
  const std::string file = __FILE__;
  return file.substr(0, file.rfind('/')) + "/golden";
}

TEST_F(ProgramFormDrawing, CheckBoxesRadioButtonsBooleansAndListsShowTheirGlyphs) {
  SetLong("vOn", 1);
  SetLong("vOff", 0);
  SetLong("rOn", 1);
  SetLong("rOff", 0);
  MakeList();
  Handle header = Read(kGlyphsForm);
  ASSERT_NE(header, nullptr);
  Draw(header);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&window_->port), GoldenFolder(), QZ_FORMS_IMAGES,
                                     "program_form_glyphs"));
  // Each glyph is a colour icon of the program's resources, drawn from the
  // cache the program made: without it the boxes left of the titles, the
  // boolean's buttons and the list's expand boxes are missing.
  const std::vector<uint32_t> withIcons = Snapshot();
  SetIconCache(nullptr);
  Draw(header);
  const std::vector<uint32_t> withoutIcons = Snapshot();
  PixmapCacheInstance();  // the program's cache set again
  struct Glyph {
    const char* name;
    Rect box;
  } glyphs[] = {
      {"checked box", {10, 10, 28, 24}},     {"empty box", {32, 10, 50, 24}},
      {"chosen button", {60, 10, 78, 24}},   {"other button", {82, 10, 100, 24}},
      {"boolean", {110, 10, 128, 24}},       {"expand boxes", {10, 170, 100, 186}},
  };
  for (const Glyph& g : glyphs) EXPECT_GT(Differing(withIcons, withoutIcons, g.box), 10) << g.name;
}

// A boolean field without labels of its own shows the program's default pair
// as two buttons, as if its format spelled them out.
TEST_F(ProgramFormDrawing, ABooleanFieldWithoutLabelsShowsTheDefaultPair) {
  for (const char* look : {"1", "3"}) {
    SCOPED_TRACE(look);
    std::vector<uint32_t> drawn[2];
    const char* formats[2] = {"", R"( format "Yes;No")"};
    for (int i = 0; i < 2; ++i) {
      Handle header = Read(std::string("form \"Flag\" size 320 200 look ") + look +
                           "\npage 0\npage 1\n  field \"f\" 10 10 30 200 table 1 field 1" + formats[i] + "\n");
      ASSERT_NE(header, nullptr);
      Draw(header);
      drawn[i] = Snapshot();
    }
    EXPECT_EQ(drawn[0], drawn[1]);
  }
}

TEST_F(ProgramFormDrawing, AnObjectsOwnLookChoosesTheLookThatDrawsIt) {
  SetLong("vBox", 1);
  SetText("vButton", "");
  // The same object read with look 1 and with look 3, in a form that has
  // no look of its own.
  struct Case {
    const char* name;
    const char* object;
  } cases[] = {
      {"check box", R"(variable "o" 10 10 30 150 var "vBox" type 3 format "Box")"},
      {"push button", R"(variable "o" 10 10 34 110 var "vButton" type 2 format "Push")"},
      {"boolean field", R"(field "o" 10 10 30 200 table 1 field 1 format "Paid;Owed")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> drawn[2];
    const int16_t looks[2] = {1, 3};
    for (int i = 0; i < 2; ++i) {
      Handle header = Read(std::string("form \"Look\" size 320 200\npage 0\npage 1\n  ") + c.object + " look " +
                           std::to_string(looks[i]) + "\n");
      ASSERT_NE(header, nullptr);
      Draw(header);
      drawn[i] = Snapshot();
    }
    EXPECT_NE(drawn[0], drawn[1]);
  }
  // The form's own look draws its background, whatever look is current.
  uint32_t background[2] = {};
  for (int i = 0; i < 2; ++i) {
    Handle header = Read(std::string("form \"Look\" size 320 200 look ") + (i == 0 ? "1" : "3") +
                         "\npage 0\npage 1\n  rect \"r\" 10 10 20 20\n");
    ASSERT_NE(header, nullptr);
    Draw(header);
    background[i] = Pixel(300, 180);
  }
  EXPECT_NE(background[0], background[1]);
}

}  // namespace
