/*
 * Exercises the calls that find form objects by name or by a variable or field reference, then
 * move them, measure them, read their alignment or set their properties. Each test builds a form
 * from page lists, the first being page 0, and Show joins one page to it and fills window_. Moves
 * reach the objects through a service hook that stores the new rectangle and records the redraw
 * flag, so tests can check both. Show leaves the pages linked, and TearDown has to separate them
 * before the form is freed.
 */
#include "forms/runtime/bound_objects.h"

#include "language/tokens/token.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

// Gives top, left, bottom, right in that order, as text, so a failed comparison prints the
// coordinates themselves.
std::string BoundSides(const Rect& r) {
  return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right);
}

class BoundObjects : public FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    // The list is a function-local static that outlives each test, so moves recorded by an earlier
    // test have to be dropped here.
    moves().clear();
    FormRunTimeServices services{};
    services.moveFormObject = [](FormWindow*, Handle object, const Rect& rect, bool redraw) {
      // The hook must store the rectangle itself: a second relative move in the same test starts
      // from the result of the first.
      ObjectHead(object)->rect = rect;
      moves().push_back({object, redraw});
    };
    InstallFormRunTimeServices(&services);
  }
  void TearDown() override {
    InstallFormRunTimeServices(nullptr);
    if (window_.formHeader) {
      FormPageObjects(window_.formHeader, 0);  // page 0 alone again
      (void)DisposeObjectList(window_.formHeader);
    }
    FormRunTest::TearDown();
  }

  struct Move {
    Handle object;
    bool redraw;
  };
  static std::vector<Move>& moves() {
    static std::vector<Move> list;
    return list;
  }

  static Handle Named(Handle object, const char* name, Rect rect) {
    SetP(ObjectHead(object)->name, name);
    ObjectHead(object)->rect = rect;
    return object;
  }
  // The window shows page `shown` of the form.
  void Show(Handle form, int16_t shown) {
    window_.formHeader = form;
    window_.currentPage = shown;
    // Fields whose table number is 0 belong to this table, so a reference naming kPeople can match
    // them.
    window_.tableNumber = kPeople;
    // Links the shown page behind page 0 and keeps the head of the chain; with `shown` 0, page 0
    // stands alone.
    window_.objects = FormPageObjects(form, shown);
  }
  static Token VariableToken(const char* name, bool interprocess) {
    Token t{};
    t.kind = interprocess ? kTokenInterprocess : kTokenVariable;
    SetP(t.body, name);
    // The scope byte sits at offset 36 of the same body as the name, so the length byte and
    // characters of the name must end before it.
    t.body[36] = uint8_t(interprocess ? kScopeInterprocess : kScopeProcess);
    return t;
  }
  static Token FieldToken(int16_t table, int16_t field) {
    Token t{};
    // The field number goes in bytes 0 and 1 and the table number in bytes 2 and 3, the reverse of
    // the parameter order.
    t.kind = kTokenField;
    std::memcpy(t.body, &field, 2);
    std::memcpy(t.body + 2, &table, 2);
    return t;
  }
  static uint8_t* P(const char* text) {
    // One buffer serves every call: a second P() overwrites the text of the first, so a single
    // call can't take two names from it.
    static uint8_t buffer[64];
    SetP(buffer, text);
    return buffer;
  }

  FormWindow window_{};
};

TEST_F(BoundObjects, MovingByOffsetsDrawsOnlyWhatTheShownPageHolds) {
  Handle shown = Named(Field(1, 0, 0), "box", Rect{10, 20, 30, 60});
  Handle other = Named(Field(2, 0, 0), "box", Rect{0, 0, 10, 10});
  Handle base = Named(Field(3, 0, 0), "box", Rect{100, 0, 110, 10});
  Show(Form(0, {{base}, {shown}, {other}}), 1);
  // With the last argument false the Rect holds amounts, not edges: top and left shift the object,
  // bottom and right add to its height and width. For `other`, the bottom is 10 + 10 + 5 = 25.
  MoveBoundObjects(&window_, nullptr, P("box"), Rect{10, 0, 5, 0}, false);
  EXPECT_EQ(BoundSides(ObjectHead(shown)->rect), BoundSides(Rect{20, 20, 45, 60}));  // 10 down, 5 taller
  EXPECT_EQ(BoundSides(ObjectHead(other)->rect), BoundSides(Rect{10, 0, 25, 10}));
  // One move per match, including the object on page 2, which the window doesn't show; only its
  // redraw flag differs.
  ASSERT_EQ(moves().size(), 3u);
  for (const Move& m : moves()) EXPECT_EQ(m.redraw, m.object != other);
  // Absolute: the rectangle given; page 0 is still joined to the shown page.
  MoveBoundObjects(&window_, nullptr, P("box"), Rect{1, 2, 3, 4}, true);
  EXPECT_EQ(BoundSides(ObjectHead(other)->rect), BoundSides(Rect{1, 2, 3, 4}));
  EXPECT_EQ(HandleFromBits(ObjectHead(base)->next), shown);
  // Far moves stop at the edge of 16 bits.
  MoveBoundObjects(&window_, nullptr, P("box"), Rect{32000, -32000, 0, 0}, false);
  EXPECT_EQ(BoundSides(ObjectHead(other)->rect), BoundSides(Rect{32001, -31998, 32003, -31996}));
  // The top would be 32001 + 32000 = 64001 and stops at 32767; the left stops at -32767, not
  // -32768. Each edge is limited separately, so opposite edges meet and the object loses its size.
  MoveBoundObjects(&window_, nullptr, P("box"), Rect{32000, -32000, 0, 0}, false);
  EXPECT_EQ(BoundSides(ObjectHead(other)->rect), BoundSides(Rect{32767, -32767, 32767, -32767}));
}

TEST_F(BoundObjects, TheRectangleEnclosesEveryMatchAndIsEmptyForNone) {
  Show(Form(0, {{Named(Field(1, 0, 0), "a", Rect{10, 20, 30, 40})},
                {Named(Field(2, 0, 0), "a", Rect{5, 50, 15, 70}), Named(Field(3, 0, 0), "b", Rect{0, 0, 99, 99})}}),
       1);
  Rect r{};
  GetBoundObjectsRect(&window_, nullptr, P("a"), &r);
  // The smallest top and left and the largest bottom and right of both "a" objects, one on page 0
  // and one on page 1: top min(10, 5), right max(40, 70). "b" adds nothing.
  EXPECT_EQ(BoundSides(r), BoundSides(Rect{5, 20, 30, 70}));
  // `r` still holds the previous result, so the zeros show that a search without a match writes
  // the rectangle.
  GetBoundObjectsRect(&window_, nullptr, P("nobody"), &r);
  EXPECT_EQ(BoundSides(r), BoundSides(Rect{0, 0, 0, 0}));
}

TEST_F(BoundObjects, ReferencesMatchByBindingAndScope) {
  // The object names differ from the variable name, so a match can only come from the binding; the
  // two vX objects differ only in their interprocess flag.
  Handle process = Named(Variable("vX", 0, 0), "p", Rect{0, 0, 10, 10});
  Handle shared = Named(Variable("vX", 0, 0), "s", Rect{0, 100, 10, 110});
  ObjectAs<VariableObject>(shared)->interprocess = 1;
  Handle own = Named(Field(2, 0, 0), "own", Rect{50, 0, 60, 10});  // table 0: the form's
  Handle notes = Named(Field(2, 0, 0), "notes", Rect{70, 0, 80, 10});
  ObjectAs<FieldObject>(notes)->tableNumber = 2;
  Show(Form(0, {{process, shared, own, notes}}), 0);
  struct Case {
    const char* what;
    Token target;
    Rect expected;
  };
  const Case cases[] = {
      {"process variable", VariableToken("vX", false), Rect{0, 0, 10, 10}},
      {"interprocess variable", VariableToken("vX", true), Rect{0, 100, 10, 110}},
      {"field of the form's table", FieldToken(kPeople, 2), Rect{50, 0, 60, 10}},
      {"field of another table", FieldToken(2, 2), Rect{70, 0, 80, 10}},
      {"a field no object shows", FieldToken(kPeople, 3), Rect{0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Rect r{};
    // With a null name the token alone selects the objects.
    GetBoundObjectsRect(&window_, &c.target, nullptr, &r);
    EXPECT_EQ(BoundSides(r), BoundSides(c.expected)) << c.what;
  }
}

TEST_F(BoundObjects, TheLastMatchGivesTheAlignment) {
  Handle a = Named(Field(1, 0, 0), "x", Rect{});
  Handle b = Named(NewTextObject(kObjText), "x", Rect{});
  Show(Form(0, {{a, b}}), 0);
  struct Case {
    int16_t stored;
    int16_t code;
  };
  // Stored values map to codes 0 to 1, 8 to 2, 11 to 3 and 9 to 4. The field comes first and would
  // give 1, so the other codes can only come from the text object after it.
  for (const Case c : {Case{0, 1}, Case{8, 2}, Case{11, 3}, Case{9, 4}}) {
    ObjectAs<TextObject>(b)->justification = c.stored;
    int16_t code = -1;
    GetBoundObjectsAlignment(&window_, nullptr, P("x"), &code);
    EXPECT_EQ(code, c.code) << c.stored;
  }
  // A value of 12 or more is not an alignment: the field's 0 stays.
  ObjectAs<TextObject>(b)->justification = 12;
  int16_t code = -1;
  GetBoundObjectsAlignment(&window_, nullptr, P("x"), &code);
  EXPECT_EQ(code, 1);
}

TEST_F(BoundObjects, PropertiesChangeTheNamedObjects) {
  Handle field = Named(Field(1, 0, 0), "f", Rect{10, 10, 20, 20});
  Handle button = Named(Variable("vB", 0, 0), "f", Rect{30, 10, 40, 20});
  ObjectAs<VariableObject>(button)->displayType = 2;  // a button takes no alignment
  Show(Form(0, {{field, button}}), 0);
  TaggedValue no;
  // The zeroed payload makes this boolean false once the tag is set.
  std::memset(&no, 0, sizeof no);
  no.tag = kTagBoolean;
  // A hidden object is kept 10000 pixels up and left of its place; the
  // wrapper still answers where it would appear.
  SetObjectProperty(&window_, nullptr, 4, &no, P("f"), nullptr);
  EXPECT_EQ(BoundSides(ObjectHead(field)->rect), BoundSides(Rect{-9990, -9990, -9980, -9980}));
  EXPECT_EQ(ObjectHead(field)->runByte1, 1);
  EXPECT_EQ(ObjectHead(field)->runByte2, 1);  // marked for the next refresh
  SetObjectProperty(&window_, nullptr, 4, &no, P("f"), nullptr);  // already hidden
  // Hiding twice must not shift twice: 10 - 10000 = -9990, where a second shift would give -19990
  // and showing the object again would miss its place.
  EXPECT_EQ(BoundSides(ObjectHead(field)->rect), BoundSides(Rect{-9990, -9990, -9980, -9980}));
  FormObjectWrapper wrapper(field, 0);
  EXPECT_EQ(wrapper.Geometry().left, 10);
  SetValueBoolean(&no, 1);
  SetObjectProperty(&window_, nullptr, 4, &no, P("f"), nullptr);
  EXPECT_EQ(BoundSides(ObjectHead(field)->rect), BoundSides(Rect{10, 10, 20, 20}));
  SetValueBoolean(&no, 0);
  SetObjectProperty(&window_, nullptr, 3, &no, P("f"), nullptr);
  EXPECT_EQ(ObjectAs<FieldObject>(field)->enterable, 0);
  EXPECT_EQ(ObjectAs<VariableObject>(button)->enterable, 0);
  TaggedValue right;
  std::memset(&right, 0, sizeof right);
  right.tag = kTagLongint;
  // Alignment code 4 is stored as 9, the reverse of the mapping GetBoundObjectsAlignment applies.
  SetValueLongint(&right, 4);
  SetObjectProperty(&window_, nullptr, 5, &right, P("f"), nullptr);
  EXPECT_EQ(ObjectAs<FieldObject>(field)->justification, 9);
  EXPECT_EQ(ObjectAs<VariableObject>(button)->justification, 0);
  // No choice list of an empty name: none, and the flag clear.
  TaggedValue list;
  std::memset(&list, 0, sizeof list);
  list.tag = kTagAlpha;
  SetObjectProperty(&window_, nullptr, 2, &list, P("f"), nullptr);
  const auto* options = reinterpret_cast<const ObjectOptions*>(*HandleFromBits(ObjectAs<FieldObject>(field)->options));
  EXPECT_EQ(options->choiceList, -1);
  EXPECT_EQ(options->choiceListSet, 0);
}

TEST_F(BoundObjects, AFormNotShownKeepsItsPagesAsTheyWere) {
  // The running window shows page 1 of its own form; the property setter
  // walks another form that no window shows, its page 0 standing alone.
  Handle own = Named(Field(1, 0, 0), "f", Rect{0, 0, 10, 10});
  Show(Form(0, {{}, {own}}), 1);
  // window_ is a fixture member, so the process's own pointer is saved and put back right after
  // the call, before any check can leave the test early.
  FormWindow* running = CurrentFormRunState()->currentFormWindow;
  CurrentFormRunState()->currentFormWindow = &window_;
  Handle base = Named(Field(1, 0, 0), "base", Rect{});
  Handle first = Named(Field(2, 0, 0), "f", Rect{});
  Handle second = Named(Field(3, 0, 0), "g", Rect{});
  Handle other = Form(0, {{base}, {first}, {second}});
  // Both fields start enterable, so a 0 afterwards can only come from the call.
  ObjectAs<FieldObject>(own)->enterable = 1;
  ObjectAs<FieldObject>(first)->enterable = 1;
  TaggedValue no;
  std::memset(&no, 0, sizeof no);
  no.tag = kTagBoolean;
  SetObjectProperty(nullptr, other, 3, &no, P("f"), nullptr);
  CurrentFormRunState()->currentFormWindow = running;
  EXPECT_EQ(ObjectAs<FieldObject>(first)->enterable, 0);
  EXPECT_NE(ObjectAs<FieldObject>(own)->enterable, 0);  // the shown form is not the one named
  // Left joined to a page, freeing the form would free that page twice.
  EXPECT_EQ(HandleFromBits(ObjectHead(base)->next), nullptr);
  // This form was never given to window_, so TearDown won't free it.
  ASSERT_EQ(0, DisposeObjectList(other));
}

}  // namespace
