/*
 * Checks how form objects are chosen, ordered, measured and divided for web pages, by building
 * small objects with the fixture and comparing names, rectangles and written HTML. Most tests link
 * their objects with Chain, call one layout function, then pass the same objects to Unchain.
 * Visibility depends on request and page mode fields shared through fields_, so a test sets these
 * before asking. The split test goes furthest: it cuts one object list into header and body
 * layouts, reads both, and disposes of them before splitting the same list again.
 */
#include "foundation/text/message_strings.h"
#include "tests/web/formpages/form_pages_fixture.h"

namespace {

using FormPageLayout = FormPagesTest;

// Follows the next links and puts a comma after each name, so a null chain gives an empty string
// and the text shows both order and membership. Variables are read from variableName, other kinds
// from the name in the object head. Both are length-prefixed: n[0] is the length and the
// characters start at n + 1. The chain must end in null or the walk does not return.
std::string LayoutNames(Handle first) {
  std::string names;
  for (Handle h = first; h; h = HandleFromBits(ObjectHead(h)->next)) {
    const uint8_t* n = ObjectHead(h)->kind == kObjVariable ? ObjectAs<VariableObject>(h)->variableName
                                                             : ObjectHead(h)->name;
    names += std::string(reinterpret_cast<const char*>(n + 1), n[0]) + ",";
  }
  return names;
}

std::string LayoutRect(Handle h) {
  const Rect r = ObjectHead(h)->rect;
  return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right);
}

TEST_F(FormPageLayout, WhichObjectsAppearOnAWebPage) {
  struct Case {
    const char* what;
    Handle object;
    bool session;
    bool sessionless;
    bool mode3;
  };
  Handle hidden = StaticText(0, 0, 10, 10);
  // This byte alone separates the hidden text from the "text" row, which has the same rectangle
  // but is expected on the page in all three states.
  ObjectHead(hidden)->runByte1 = 1;
  Handle button = Active("b", 2, 0, 0, 10, 10);
  Handle plainVariable = Active("v", 1, 0, 0, 10, 10);
  const Case cases[] = {
      {"hidden text", hidden, false, false, false},
      {"text", StaticText(0, 0, 10, 10), true, true, true},
      {"field", FieldAt(1, 0, 0, 10, 10), true, false, true},
      {"frame", Shape(kObjRect, 0, 0, 10, 10), false, false, true},
      {"thin line", Shape(kObjLine, 0, 0, 4, 100), true, false, true},
      {"tall line", Shape(kObjLine, 0, 0, 5, 100), false, false, false},
      {"oval", Shape(kObjOval, 0, 0, 10, 10), false, false, false},
      {"button", button, true, false, true},
      {"variable", plainVariable, true, true, true},
      {"subtype 7", Active("i", 7, 0, 0, 10, 10), false, false, false},
  };
  for (const Case& c : cases) {
    // Both fields are set again for each row because the previous row ends in mode 3. The frame,
    // for example, is expected only in mode 3 and would fail its session check if that mode
    // carried over.
    fields_->request.Sessionless = 0;
    fields_->FormPageMode = 0;
    EXPECT_EQ(IsWebVisibleObject(c.object), c.session) << c.what;
    fields_->request.Sessionless = 1;
    EXPECT_EQ(IsWebVisibleObject(c.object), c.sessionless) << c.what;
    fields_->request.Sessionless = 0;
    fields_->FormPageMode = 3;
    EXPECT_EQ(IsWebVisibleObject(c.object), c.mode3) << c.what;
  }
  fields_->FormPageMode = 0;
}

TEST_F(FormPageLayout, ReadingOrderIsRowsThenLeftToRight) {
  // The rows 10 to 20 and 11 to 21 overlap, so these two count as one row and the left edge
  // decides: 0 comes before 100 although its top is lower.
  Handle right = Active("right", 0, 10, 100, 20, 150);
  Handle left = Active("left", 0, 11, 0, 21, 50);  // one pixel lower, further left
  Handle top = Active("top", 0, 0, 60, 8, 90);     // wholly above both
  Handle below = Active("below", 0, 40, 0, 50, 50);
  Handle list = Chain({below, right, left, top});
  // The list is passed by address because its first object changes: "below" heads the chain before
  // the sort and "top" after it.
  SortObjectsByPosition(&list);
  EXPECT_EQ(LayoutNames(list), "top,left,right,below,");
  Unchain({below, right, left, top});
  // Objects the rule cannot settle (each overlaps the next) still end.
  Handle a = Active("a", 0, 0, 30, 100, 40), b = Active("b", 0, 50, 20, 60, 25), c = Active("c", 0, 1, 10, 200, 15);
  Handle cycle = Chain({a, b, c});
  SortObjectsByPosition(&cycle);
  // Six characters are "a,b,c," in some order. The check is that no object is lost or repeated;
  // which order results is left open.
  EXPECT_EQ(LayoutNames(cycle).size(), 6u);
  Unchain({a, b, c});
}

TEST_F(FormPageLayout, RectanglesForThePageAndBounds) {
  Handle tab = Active("t", kWebSubtypeTabControl, 10, 10, 200, 300);
  Handle box = Own(NewTextObject(kObjGroupBox));
  Place(box, 5, 5, 90, 90);
  Handle frame = Shape(kObjRect, 30, 40, 30, 40);
  Handle field = FieldAt(1, 12, 8, 30, 100);
  struct Case {
    Handle object;
    const char* rect;
  } cases[] = {{tab, "10,10,30,300"}, {box, "5,5,25,90"}, {frame, "30,40,31,41"}, {field, "12,8,30,100"}};
  // The tab control and the group box keep only their top 20 pixels: 10 to 200 becomes 10 to 30,
  // and 5 to 90 becomes 5 to 25. The frame without extent grows to one pixel each way, and the
  // field is unchanged.
  for (const Case& c : cases) {
    Rect r;
    ObjectRectForHtml(c.object, &r);
    EXPECT_EQ(std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
                  std::to_string(r.right),
              c.rect);
  }
  // The first background picture is left out of the bounds.
  Handle background = Own(NewPictureObject(kObjPicture));
  Place(background, 0, 0, 400, 500);
  ObjectAs<PictureObject>(background)->pictureDisplay = kBackgroundPictureFormat;
  Handle text = StaticText(50, 20, 60, 120);
  Handle list = Chain({background, field, text});
  Rect bounds;
  int16_t count = 0, minimumWidth = 0, minimumHeight = 0;
  // The bounds join the field and the text: top 12 and left 8 come from the field, bottom 60 and
  // right 120 from the text. The minimums are taken separately, so they can come from different
  // objects: width 92 is the field's 100 - 8, height 10 the text's 60 - 50. Counting the
  // background would give 3 objects and bounds starting at 0,0.
  ObjectListBounds(list, &bounds, &count, &minimumWidth, &minimumHeight);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(bounds.top, 12);
  EXPECT_EQ(bounds.left, 8);
  EXPECT_EQ(bounds.bottom, 60);
  EXPECT_EQ(bounds.right, 120);
  EXPECT_EQ(minimumWidth, 92);
  EXPECT_EQ(minimumHeight, 10);
  EXPECT_EQ(FindBackgroundPicture(list), background);
  Unchain({background, field, text});
}

TEST_F(FormPageLayout, AlignmentAgainstTheReference) {
  Handle object = Active("o", 0, 100, 0, 120, 50);
  Handle next = Active("n", 0, 101, 60, 140, 90);
  Chain({object, next});
  struct Case {
    Rect reference;
    const char* expected;
  } cases[] = {
      {Rect{99, 0, 200, 0}, " Align=\"top\""},
      {Rect{80, 0, 121, 0}, " Align=\"bottom\""},
      {Rect{50, 0, 150, 0}, " Align=\"middle\""},
      {Rect{10, 0, 90, 0}, " Align=\"top\""},  // ends above: the next object's top decides
  };
  // The object spans 100 to 120. Reference top 99 is one pixel from its top, and reference bottom
  // 121 one pixel from its bottom, so near edges are enough. With 50 to 150 neither edge is near,
  // which gives middle. In the last case the next object's top, 101, is compared with 100.
  for (const Case& c : cases) {
    MemStream s;
    MemStreamOpen(&s, 0, 0);
    WriteAlignAttribute(&s, c.reference, object);
    EXPECT_EQ(Text(&s), c.expected);
    MemStreamDispose(&s);
  }
  // Ending above with no visible object after it: nothing.
  ObjectHead(next)->runByte1 = 1;
  MemStream s;
  MemStreamOpen(&s, 0, 0);
  WriteAlignAttribute(&s, Rect{10, 0, 90, 0}, object);
  EXPECT_EQ(Text(&s), "");
  EXPECT_TRUE(WriteHorizontalRule(&s, Shape(kObjLine, 0, 0, 4, 100)));
  EXPECT_TRUE(WriteHorizontalRule(&s, Shape(kObjLine, 0, 0, 5, 100)));
  EXPECT_EQ(Text(&s), "<HR>\r\n");
  MemStreamDispose(&s);
  Unchain({object, next});
}

TEST_F(FormPageLayout, PlainFormsNeedNoFormElement) {
  FormPageContext context{&form_, 0, 0, 0};
  Handle text = StaticText(0, 0, 10, 10);
  Handle entry = Active("vDefined", 0, 20, 0, 30, 100);
  // The value must exist before the check: a variable that has one counts as plain, while vNever,
  // which is never set, makes the whole list fail.
  SetNumber("vDefined", 1);
  EXPECT_TRUE(AllObjectsPlain(&context, Chain({text, entry})));
  Handle undefined = Active("vNever", 1, 40, 0, 50, 100);
  EXPECT_FALSE(AllObjectsPlain(&context, Chain({text, entry, undefined})));
  context.noEvaluation = 1;  // values taken as they are
  EXPECT_TRUE(AllObjectsPlain(&context, Chain({text, entry, undefined})));
  Handle button = Active("b", 2, 40, 0, 50, 100);
  // noEvaluation is still 1 here, so a button rules out a plain page even when values are not
  // evaluated.
  EXPECT_FALSE(AllObjectsPlain(&context, Chain({text, button})));
  Unchain({text, entry, undefined, button});
}

TEST_F(FormPageLayout, SplittingAFormIntoCells) {
  // Header above 50, body 50 to 200, lower area 200 to 300.
  const WebFormBands bands{300, 50, 200, 200};
  Handle headerBox = Shape(kObjRect, 0, 0, 60, 400);    // gives a header cell and a body cell
  Handle bodyBox = Shape(kObjRect, 100, 0, 190, 400);   // cut at 200 by the line
  // The line covers only rows 100 to 190, yet its left edge, 200, also divides the header box
  // above it.
  Handle line = Shape(kObjLine, 100, 200, 190, 201);
  Handle title = StaticText(10, 10, 20, 100);
  SetP(ObjectHead(title)->name, "title");
  Handle inBox = StaticText(120, 250, 130, 300);
  SetP(ObjectHead(inBox)->name, "inBox");
  Handle leftInBox = StaticText(120, 20, 130, 60);
  SetP(ObjectHead(leftInBox)->name, "leftInBox");
  Handle lower = Active("vLow", 1, 250, 10, 260, 100);
  // Lies below the last band, which ends at 300, and is expected neither in the lower area nor
  // among the loose objects.
  Handle outside = Active("vOut", 1, 400, 10, 410, 100);
  Handle objects = Chain({headerBox, bodyBox, line, title, inBox, leftInBox, lower, outside});
  Handle header = nullptr;
  Handle body = SplitFormForWeb(objects, bands, &header);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(header, nullptr);
  // Body cells: the header box from 50 and the box, each cut at the line,
  // by left edge (equal edges keep their order).
  ASSERT_EQ(WebLayoutCount(body), 6);
  EXPECT_EQ(LayoutRect(WebLayoutEntry(body, 2)), "50,0,60,200");
  EXPECT_EQ(LayoutRect(WebLayoutEntry(body, 3)), "100,0,190,200");
  EXPECT_EQ(LayoutRect(WebLayoutEntry(body, 4)), "50,200,60,400");
  EXPECT_EQ(LayoutRect(WebLayoutEntry(body, 5)), "100,200,190,400");
  // Objects in cells are copies relative to the cell.
  EXPECT_EQ(LayoutNames(HandleFromBits(ObjectHead(WebLayoutEntry(body, 3))->next)), "leftInBox,");
  // The cell starts at 100,200, so 120,250,130,300 becomes 20,50,30,100.
  EXPECT_EQ(LayoutRect(HandleFromBits(ObjectHead(WebLayoutEntry(body, 5))->next)), "20,50,30,100");
  // The lower area: shifted up by p4, and the "zzzdone" button added since
  // the form has none.
  EXPECT_EQ(LayoutNames(WebLayoutEntry(body, kLayoutLowerEntry)), "zzzdone,vLow,");
  Handle done = WebLayoutEntry(body, kLayoutLowerEntry);
  EXPECT_EQ(ObjectAs<VariableObject>(done)->displayType, 2);
  EXPECT_EQ(LayoutRect(done), "5,5,50,50");
  Str255 title26;
  GetIndexedString(title26, 26, 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ObjectDisplayFormat(done)) + 1, ObjectDisplayFormat(done)[0]),
            std::string(reinterpret_cast<const char*>(title26 + 1), title26[0]));
  // Only the rows move: 250 - 200 is 50 and 260 - 200 is 60, while left and right stay.
  EXPECT_EQ(LayoutRect(HandleFromBits(ObjectHead(done)->next)), "50,10,60,100");
  // The header cell holds the title; nothing is loose.
  ASSERT_EQ(WebLayoutCount(header), 4);
  EXPECT_EQ(LayoutRect(WebLayoutEntry(header, 2)), "0,0,50,200");
  EXPECT_EQ(LayoutRect(WebLayoutEntry(header, 3)), "0,200,50,400");
  EXPECT_EQ(LayoutNames(HandleFromBits(ObjectHead(WebLayoutEntry(header, 2))->next)), "title,");
  EXPECT_EQ(WebLayoutEntry(body, kLayoutLooseEntry), nullptr);
  // The cells hold copies, so the original chain survives this and can be split again. Both
  // layouts go first because the second split overwrites body and header.
  DisposeWebLayout(body);
  DisposeWebLayout(header);

  // With an accept button in the lower area no button is added.
  ObjectAs<VariableObject>(lower)->displayType = 2;
  body = SplitFormForWeb(objects, bands, &header);
  EXPECT_EQ(LayoutNames(WebLayoutEntry(body, kLayoutLowerEntry)), "vLow,");
  DisposeWebLayout(body);
  DisposeWebLayout(header);
  Unchain({headerBox, bodyBox, line, title, inBox, leftInBox, lower, outside});
}

TEST_F(FormPageLayout, CopiesOwnWhatTheyHold) {
  Handle field = FieldAt(1, 0, 0, 10, 10);
  ObjectAs<FieldObject>(field)->options = BitsFromHandle(NewObjectOptions());
  Handle copy = DuplicateFormObject(field);
  ASSERT_NE(copy, nullptr);
  const uint64_t copied = ObjectAs<FieldObject>(copy)->options, original = ObjectAs<FieldObject>(field)->options;
  // Equal bits would mean that both objects hold one options handle, and disposing of the copy
  // would take it from the original. The next check rules out a copy that merely dropped its
  // options.
  EXPECT_NE(copied, original);
  EXPECT_NE(copied, 0u);
  ASSERT_EQ(0, DisposeObjectChain(copy, false));
}

TEST_F(FormPageLayout, RowSpansEndingAboveARowAreDropped) {
  RowSpan* list = nullptr;
  for (int16_t last : {3, 1, 5}) {
    // Each span goes in front, so the list reads 5, 1, 3. Removing below 4 must therefore unlink
    // two neighbours, including the tail, and leave 5 with no next.
    auto* span = new RowSpan{nullptr, list, 0, last, 0, 0};
    if (list) list->previous = span;
    list = span;
  }
  RemoveEntriesBelow(4, &list);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->lastRow, 5);
  EXPECT_EQ(list->next, nullptr);
  DisposeRowSpans(&list);
  EXPECT_EQ(list, nullptr);
}

}  // namespace
