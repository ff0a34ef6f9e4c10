// The object list of a page, the extent of a list, finding objects, the
// meeting test and the indicator helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/model/form_object.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/text_drawing.h"
#include "tests/forms/drawing/drawing_test_support.h"

namespace {

Handle Named(uint8_t kind, const char* name, Rect rect = Rect{0, 0, 10, 10}) {
  Handle h = kind == kObjVariable ? NewVariableObject(nullptr) : NewShapeObject(kind);
  SetP(ObjectHead(h)->name, name);
  ObjectHead(h)->rect = rect;
  return h;
}

Handle Chain(const std::vector<Handle>& objects) {
  for (size_t i = 0; i + 1 < objects.size(); ++i) ObjectHead(objects[i])->next = BitsFromHandle(objects[i + 1]);
  return objects.empty() ? nullptr : objects.front();
}

// A header whose page n holds pages[n].
Handle Form(const std::vector<std::vector<Handle>>& pages) {
  Handle header = NewFormHeader(int16_t(pages.size() - 1));
  for (size_t p = 0; p < pages.size(); ++p) {
    if (pages[p].empty()) continue;
    Chain(pages[p]);
    ObjectAs<FormHeader>(header)->pages[p].first = BitsFromHandle(pages[p].front());
    ObjectAs<FormHeader>(header)->pages[p].last = BitsFromHandle(pages[p].back());
  }
  return header;
}

Handle Next(Handle object) { return HandleFromBits(ObjectHead(object)->next); }

class FormObjectLookup : public ::testing::Test {
 protected:
  void SetUp() override { handles_ = LiveHandleCount(); }
  void TearDown() override {
    if (form_) {
      FormPageObjects(form_, 0);
      (void)DisposeObjectList(form_);  // tear-down, after the checks
    }
    EXPECT_EQ(LiveHandleCount(), handles_);
  }
  Handle form_ = nullptr;
  int64_t handles_ = 0;
};

TEST_F(FormObjectLookup, PageListsLinkPageZeroToThePageInPlace) {
  Handle a = Named(kObjRect, "A"), b = Named(kObjRect, "B"), c = Named(kObjRect, "C");
  form_ = Form({{a, b}, {}, {c}});
  EXPECT_EQ(FormPageObjects(form_, 2), a);
  EXPECT_EQ(Next(b), c);
  EXPECT_EQ(FormPageObjects(form_, 1), a);  // page 1 has nothing of its own
  EXPECT_EQ(Next(b), nullptr);
  FormPageObjects(form_, 2);
  EXPECT_EQ(FormPageObjects(form_, 0), a);
  EXPECT_EQ(Next(b), nullptr);
  EXPECT_EQ(FormPageObjects(form_, 7), a);  // past the page count: page 0 alone
  EXPECT_EQ(FormPageObjects(a, 2), a);      // a plain chain is its own list
}

TEST_F(FormObjectLookup, PageListsOfAFormWithAnEmptyPageZero) {
  Handle c = Named(kObjRect, "C");
  form_ = Form({{}, {c}});
  EXPECT_EQ(FormPageObjects(form_, 1), c);
  EXPECT_EQ(FormPageObjects(form_, 0), nullptr);
}

TEST_F(FormObjectLookup, ExtentOfAList) {
  EXPECT_EQ(GetFormObjectsRight(nullptr), 1);
  EXPECT_EQ(GetFormObjectsBottom(nullptr), 1);
  // A line drawn from its bottom right to its top left counts by its larger ends.
  Handle line = Named(kObjLine, "L", Rect{90, 120, 40, 30});
  Handle box = Named(kObjRect, "R", Rect{0, 0, 60, 100});
  Handle list = Chain({box, line});
  EXPECT_EQ(GetFormObjectsRight(list), 120);
  EXPECT_EQ(GetFormObjectsBottom(list), 90);
  ASSERT_EQ(0, DisposeObjectList(list));
}

TEST_F(FormObjectLookup, FindingByNameSearchesPageZeroFirst) {
  Handle onPage1 = Named(kObjRect, "Twin"), onPage0 = Named(kObjRect, "Twin"), other = Named(kObjRect, "Other");
  form_ = Form({{other, onPage0}, {onPage1}});
  FormPageObjects(form_, 1);
  EXPECT_EQ(FindFormObjectByName(form_, P("Twin")), onPage0);
  EXPECT_EQ(FindFormObjectByName(form_, P("Missing")), nullptr);
  EXPECT_EQ(FindFormObjectByName(other, P("Twin")), onPage0);  // a chain: followed to its end
}

TEST_F(FormObjectLookup, FindingByVariableLooksOnlyAtActiveObjects) {
  Handle shape = Named(kObjRect, "vCount");
  Handle active = Named(kObjVariable, "Button");
  SetP(ObjectAs<VariableObject>(active)->variableName, "vCount");
  form_ = Form({{shape}, {active}});
  EXPECT_EQ(FindActiveObjectByVariable(form_, P("vCount")), active);
  EXPECT_EQ(FindActiveObjectByVariable(form_, P("Button")), nullptr);
  Rect r;
  GetObjectRect(active, &r);
  EXPECT_EQ(r.right, 10);
}

TEST_F(FormObjectLookup, PluginAreasAreFoundByTheirKeyOverEveryPage) {
  // A keyed area of each kind on page 2, an area no package keyed on page 0,
  // and an active object of another type that holds the same bytes.
  auto area = [](uint8_t type, int32_t key) {
    Handle a = NewPackageWindowArea(P("Area"), 1);
    ActiveData(a)->displayType = type;
    SetPluginAreaPrivateData(a, key);
    return a;
  };
  Handle unkeyed = area(kActivePluginArea, 0);
  Handle button = area(kActivePushButton, 41);
  Handle plugin = area(kActivePluginArea, 41);
  Handle chart = area(kActiveChartArea, 42);
  form_ = Form({{unkeyed, button}, {}, {plugin, chart}});
  FormPageObjects(form_, 1);
  struct Case {
    int32_t key;
    Handle found;
  } const cases[] = {{41, plugin}, {42, chart}, {43, nullptr}, {0, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(FindPluginAreaByKey(form_, c.key), c.found) << c.key;
  EXPECT_EQ(FindPluginAreaByKey(plugin, 42), chart);  // a chain: followed to its end
  EXPECT_EQ(FindPluginAreaByKey(nullptr, 41), nullptr);
}

TEST_F(FormObjectLookup, TouchingTheBounds) {
  const Rect bounds{10, 10, 50, 50};
  struct Case {
    Rect rect;
    uint8_t kind;
    bool touches;
  } cases[] = {
      {{20, 20, 30, 30}, kObjRect, true},
      {{20, 50, 30, 70}, kObjRect, true},    // shares the right edge
      {{50, 20, 60, 30}, kObjRect, true},    // shares the bottom edge
      {{20, 51, 30, 70}, kObjRect, false},
      {{20, 20, 20, 30}, kObjRect, false},   // empty
      {{50, 20, 50, 40}, kObjLine, false},   // horizontal line on the bottom edge
      {{49, 20, 49, 40}, kObjLine, true},    // just above it
      {{30, 30, 30, 30}, kObjLine, true},    // a point
      {{40, 30, 20, 30}, kObjLine, true},    // vertical, ends in either order
      {{20, 50, 40, 50}, kObjLine, false},   // vertical on the right edge
  };
  for (const Case& c : cases)
    EXPECT_EQ(ObjectTouchesRect(bounds, c.rect, c.kind), c.touches)
        << c.rect.top << "," << c.rect.left << "," << c.rect.bottom << "," << c.rect.right;
}

TEST_F(FormObjectLookup, IndicatorRanges) {
  struct Case {
    const char* format;
    double minimum, maximum, step, fourth;
    int32_t integer;
    const char* rest;
  } cases[] = {
      {"0;100;10", 0, 100, 10, kIndicatorDefaultReal, 0, ""},
      {"-5;5;;2.5;17;###", -5, 5, kIndicatorDefaultReal, 2.5, 17, "###"},
      {"1;2;3;4;5;a;b", 1, 2, 3, 4, 5, "a;b"},
      {"", kIndicatorDefaultReal, kIndicatorDefaultReal, kIndicatorDefaultReal, kIndicatorDefaultReal, 0, ""},
  };
  for (const Case& c : cases) {
    double minimum = -1, maximum = -1, step = -1, fourth = -1;
    int32_t integer = -1;
    Str255 rest;
    ParseIndicatorRange(P(c.format), &minimum, &maximum, &step, &fourth, &integer, rest);
    EXPECT_EQ(minimum, c.minimum) << c.format;
    EXPECT_EQ(maximum, c.maximum) << c.format;
    EXPECT_EQ(step, c.step) << c.format;
    EXPECT_EQ(fourth, c.fourth) << c.format;
    EXPECT_EQ(integer, c.integer) << c.format;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rest + 1), rest[0]), c.rest) << c.format;
  }
  // Step and fourth left out still consume their fields.
  double minimum = 0, maximum = 0;
  int32_t integer = 0;
  ParseIndicatorRange(P("1;2;3;4;9"), &minimum, &maximum, nullptr, nullptr, &integer, nullptr);
  EXPECT_EQ(maximum, 2);
  EXPECT_EQ(integer, 9);
  ParseIndicatorRange(nullptr, &minimum, &maximum, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(minimum, kIndicatorDefaultReal);
}

TEST_F(FormObjectLookup, IndicatorLabelsTakeRoomBeforeOrAfter) {
  CurrentWorld world(300, 300);
  ASSERT_NE(world.world(), nullptr);
  SetTextFont(3);
  SetTextSize(12);
  const int16_t nines = MeasureTextRun("99999", 0, 5);
  const int16_t label = MeasureTextRun("100", 0, 3);
  FontInfo info{};
  GetFontMetrics(&info);
  const int16_t line = int16_t(info.ascent + info.descent + info.leading);
  struct Case {
    Rect in;
    uint16_t flags;
    const char* labels;
    Rect out;
  } cases[] = {
      // Horizontal, labels after (below), the empty text measured as "99999".
      {{0, 0, 40, 200}, kLabelsShown, "", {0, int16_t(nines / 2 + 5), int16_t(40 - line - 5), int16_t(200 - nines / 2 - 5)}},
      // Horizontal, ticks before (above).
      {{0, 0, 40, 200}, kLabelsTicks | kLabelsBefore, "100",
       {int16_t(line + 5), int16_t(label / 2 + 5), 40, int16_t(200 - label / 2 - 5)}},
      // Vertical, labels before (at the left).
      {{0, 0, 200, 40}, kLabelsShown | kLabelsBefore, "100",
       {int16_t(info.ascent + info.leading), int16_t(label + 5), int16_t(200 - info.descent), 40}},
      // Vertical, labels after (at the right).
      {{0, 0, 200, 40}, kLabelsShown, "100",
       {int16_t(info.ascent + info.leading), 0, int16_t(200 - info.descent), int16_t(40 - label - 5)}},
      // No labels: unchanged.
      {{0, 0, 40, 200}, kLabelsBefore, "100", {0, 0, 40, 200}},
  };
  for (const Case& c : cases) {
    Rect r = c.in;
    LayoutIndicatorLabels(&r, c.flags, P(c.labels));
    EXPECT_EQ(r.top, c.out.top) << c.flags;
    EXPECT_EQ(r.left, c.out.left) << c.flags;
    EXPECT_EQ(r.bottom, c.out.bottom) << c.flags;
    EXPECT_EQ(r.right, c.out.right) << c.flags;
  }
}

}  // namespace

namespace {

// Damaged objects are read only as far as they go: a name's length byte
// beyond its 31 characters and a block too short for an object's head (which
// ends the chain) are never read past.
TEST_F(FormObjectLookup, DamagedObjectsAreNotReadPast) {
  Handle box = Named(kObjRect, "Box", Rect{0, 0, 20, 50});
  Handle twin = Named(kObjRect, "Twin");
  ObjectHead(box)->name[0] = 255;  // runs past the name and the block
  Handle damaged = AllocZeroedHandle(4);
  Handle list = Chain({box, twin});
  ObjectHead(twin)->next = BitsFromHandle(damaged);
  EXPECT_EQ(FindFormObjectByName(list, P("Twin")), twin);
  EXPECT_EQ(FindFormObjectByName(list, P("Missing")), nullptr);
  EXPECT_EQ(FindActiveObjectByVariable(list, P("Missing")), nullptr);
  EXPECT_EQ(GetFormObjectsRight(list), 50);
  EXPECT_EQ(GetFormObjectsBottom(list), 20);
  ObjectHead(twin)->next = 0;
  FreeHandle(damaged);
  ASSERT_EQ(0, DisposeObjectList(list));
}

}  // namespace
