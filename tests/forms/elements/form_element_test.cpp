/*
 * Builds a two-page form with an element of each chunk kind, writes it as chunks and reads it back
 * in two ways: as elements again, and as the run-time list of object records. Build supplies that
 * form to the round trip, the run-time and the damage tests, so a change to it shifts their
 * expected chunk ids, record order and sizes. The other tests make single elements for class
 * numbers, shortened chunks, old versions and scaling. Live handle counts taken before and after
 * show leaks, which is why forms live in inner scopes that end before the count is compared.
 */
#include "tests/forms/form_internals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/root/vmem_pool.h"
#include "platform/mem/handles.h"
#include "tests/forms/form_test_bytes.h"
#include "platform/qd/text_drawing.h"
#include "platform/testkit/test_sizes.h"

namespace {

// The length comes from the array type, less the closing zero, and not from strlen, so text with
// zero bytes inside is copied whole. "\x00\x01\x03One" gives 6 bytes.
template <size_t N>
Handle HandleOfText(const char (&text)[N]) {
  Handle h = AllocHandle(int32_t(N - 1));
  std::memcpy(*h, text, N - 1);
  return h;
}

// The ids of a chunk form's chunks, nested groups entered, in order.
std::vector<std::string> ChunkIds(const std::vector<uint8_t>& b, size_t from, size_t to) {
  std::vector<std::string> ids;
  // A chunk head is 8 bytes, id and size, so a shorter rest ends the walk. The sizes are followed
  // as they stand, so the input must be a form the writer made.
  while (from + 8 <= to) {
    // Ids are stored low byte first: "VAR " lies in the bytes as " RAV".
    std::string id{char(b[from + 3]), char(b[from + 2]), char(b[from + 1]), char(b[from])};
    const uint32_t size = b[from + 4] | b[from + 5] << 8 | b[from + 6] << 16 | uint32_t(b[from + 7]) << 24;
    ids.push_back(id);
    if (id == "FORM") {
      // A nested form has a 4-byte type after its head, so its chunks start at 12 and end where
      // its size says. The "}" added afterwards shows in the flat list where the group closes.
      std::vector<std::string> inner = ChunkIds(b, from + 12, from + 8 + size);
      ids.insert(ids.end(), inner.begin(), inner.end());
      ids.push_back("}");
    }
    // Chunks are padded to an even length and the size leaves the pad out: a size of 5 moves on by
    // 8 + 5 + 1 = 14.
    from += 8 + size + (size % 2);
  }
  return ids;
}

class FormElements : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pool is a member of the fixture, so the global must be cleared in TearDown or it would
    // point into a destroyed object.
    gMemPool = &pool_;
    FontNumberByName(reinterpret_cast<ConstStringPtr>("\x06Geneva"), &geneva_);
  }
  void TearDown() override { gMemPool = nullptr; }

  // A form holding every object chunk: page 0 shapes and a text, page 1 the
  // rest with a group of scrollable areas.
  void Build(FormElementPages* form) {
    SetP(form->properties.title, "Every kind");
    form->properties.eventMask = 0x10;
    form->properties.maxWidth = form->properties.maxHeight = 0x7FFF;
    form->nameCounters[kObjVariable] = 4;
    form->pages.assign(2, nullptr);

    auto* rect = new RectElement(nullptr);
    rect->rect = {10, 10, 50, 100};
    rect->penWidth = rect->penHeight = 1;
    rect->hasFrame = 1;
    rect->foreColor = 0x112233;
    SetP(rect->name, "Box");
    // AppendElement gets the address of the list head, since the first element of a page has to
    // set it. The order of these calls is the order of the chunks and of the run-time records.
    AppendElement(&form->pages[0], rect, nullptr);
    auto* line = new LineElement(nullptr);
    // Top 60 is below bottom 20, so the run-time reader has to exchange them, and the right edge
    // of 40 becomes 41 with the pen width of 1.
    line->rect = {60, 40, 20, 40};  // upwards, no width
    line->penWidth = line->penHeight = 1;
    line->hasFrame = 1;
    // The same colour and pen as the rectangle, so the two share one DRAW chunk. Another value
    // here would add a chunk to the expected list.
    line->foreColor = 0x112233;
    AppendElement(&form->pages[0], line, nullptr);
    auto* text = new TextElement(nullptr);
    text->rect = {5, 120, 21, 220};
    text->fontNumber = geneva_;
    text->fontSize = 12;
    text->text = HandleOfText("Customer name");
    // The colour differs from the line's, yet only a FONT chunk is expected before the text, no
    // DRAW.
    text->foreColor = 0x000080;
    AppendElement(&form->pages[0], text, nullptr);

    auto* oval = new OvalElement(nullptr);
    oval->rect = {0, 0, 30, 30};
    oval->filled = 1;
    oval->lookNumber = 2;
    oval->borderStyle = 3;
    AppendElement(&form->pages[1], oval, nullptr);
    auto* round = new RoundRectElement(nullptr);  // same drawing: no DRAW
    round->rect = {40, 0, 70, 30};
    round->filled = 1;
    AppendElement(&form->pages[1], round, nullptr);
    // Leaves filled unset where the round rectangle sets it, and a new DRAW is expected before the
    // grid.
    auto* grid = new GridElement(nullptr);
    grid->rect = {80, 0, 120, 60};
    grid->stepH = 8;
    grid->stepV = 6;
    AppendElement(&form->pages[1], grid, nullptr);
    auto* picture = new PictureElement(nullptr);
    picture->rect = {0, 100, 32, 132};
    // Ten head bytes and "pic!" make 14, the size the run-time test looks for. The zeros inside
    // are why the length may not come from strlen.
    picture->picture = HandleOfText("\x00\x10\x00\x00\x00\x00\x00\x20\x00\x20pic!");
    picture->pictureDisplay = 2;
    AppendElement(&form->pages[1], picture, nullptr);
    auto* library = new LibraryPictureElement(nullptr);
    library->rect = {0, 140, 32, 172};
    library->pictureNumber = 7;
    SetP(library->pictureName, "Logo");
    SetP(library->name, "Logo1");
    AppendElement(&form->pages[1], library, nullptr);
    auto* box = new GroupBoxElement(nullptr);
    box->rect = {130, 0, 200, 200};
    box->fontNumber = geneva_;
    box->fontSize = 10;
    box->text = HandleOfText("Address");
    AppendElement(&form->pages[1], box, nullptr);
    auto* subform = new SubformElement(nullptr);
    subform->rect = {210, 0, 300, 300};
    subform->subformTable = -3;
    SetP(subform->listFormName, "Lines");
    SetP(subform->detailFormName, "Line");
    AppendElement(&form->pages[1], subform, nullptr);
    auto* field = new FieldElement(nullptr);
    field->rect = {310, 0, 326, 150};
    field->fieldNumber = 2;
    field->tableNumber = 1;
    field->fontNumber = geneva_;
    field->fontSize = 12;
    field->eventMask = 0x009801F0;
    field->hasScrollBar = 1;
    SetP(field->displayFormat, "###");
    // The options handle brings the SATT chunk before the field. The run-time test finds the
    // choice list 12 in it again, with the scroll bar flag above turned into optionC.
    field->options = NewObjectOptions();
    reinterpret_cast<ObjectOptions*>(*field->options)->choiceList = 12;
    SetP(field->name, "Amount");
    AppendElement(&form->pages[1], field, nullptr);
    auto* button = new VariableElement(nullptr);
    button->rect = {330, 0, 350, 80};
    SetP(button->variableName, "bOK");
    button->displayType = 2;
    button->action = 1;
    button->eventMask = 0x009801FA;
    button->defaultStyle = HandleOfText("\x00\x01\x03One");
    AppendElement(&form->pages[1], button, nullptr);

    auto* group = new GroupElement(nullptr);
    group->rect = {360, 0, 460, 300};
    SetP(group->name, "Areas");
    AppendElement(&form->pages[1], group, nullptr);
    // The widest right edge comes second, so the run-time reader must reorder: the areas are built
    // as 100, 300, 200 and end up as 100, 200, 300.
    const int16_t rights[3] = {100, 300, 200};
    for (int i = 0; i < 3; ++i) {
      auto* area = new VariableElement(nullptr);
      area->rect = {360, int16_t(rights[i] - 100), 460, rights[i]};
      area->displayType = 6;
      area->hasScrollBar = 1;
      area->fontNumber = geneva_;
      area->fontSize = 12;
      area->eventMask = 0x009801FA;
      SetP(area->name, ("Area" + std::to_string(i)).c_str());
      // Members go into the group's own list with the group as owner, not into the page's list.
      // The writer nests them in a FORM, while the run-time reader puts them in the page list
      // right behind the group.
      AppendElement(&group->firstMember, area, group);
    }
  }

  VMemPool pool_;
  int16_t geneva_ = 0;
};

TEST_F(FormElements, KindsAndClassNumbers) {
  struct Case {
    const char* chunk;
    uint8_t kind;
    int16_t classNumber;
  };
  // Both picture chunks report kind 10, so only the class number and the chunk id tell them apart.
  const Case cases[] = {{"RECT", 2, 1},  {"RRCT", 3, 2},  {"OVAL", 4, 3},  {"LINE", 6, 4},  {"GRID", 19, 9},
                        {"PICT", 10, 5}, {"SPIC", 10, 6}, {"TEXT", 5, 7},  {"GRPB", 20, 8}, {"GRUP", 18, 10},
                        {"MULT", 11, 11}, {"FILD", 1, 12}, {"VAR ", 9, 13}};
  for (const Case& c : cases) {
    // FourCC takes an array of five chars and the table holds pointers, hence the cast. It needs
    // ids of exactly four characters plus the closing zero.
    const FourCharCode id = FourCC(*reinterpret_cast<const char(*)[5]>(c.chunk));
    FormElement* e = NewElementForChunk(id, nullptr);
    ASSERT_NE(e, nullptr) << c.chunk;
    EXPECT_EQ(e->GetKind(), c.kind) << c.chunk;
    EXPECT_EQ(e->ClassNumber(), c.classNumber) << c.chunk;
    EXPECT_EQ(e->ChunkId(), id) << c.chunk;
    EXPECT_EQ(e->backColor, 0x00FFFFFF);
    delete e;
  }
  VariableElement v(nullptr);
  // A variable's class number follows its display type at the time of the call, so one element can
  // serve for all pairs. Types 15 and 30 give 0.
  const std::pair<int32_t, int16_t> byType[] = {{1, 13}, {3, 22}, {6, 25}, {11, 100}, {15, 0}, {29, 36}, {30, 0}};
  for (auto [type, number] : byType) {
    v.displayType = type;
    EXPECT_EQ(v.ClassNumber(), number) << type;
  }
}

TEST_F(FormElements, WriteReadWriteIsByteIdentical) {
  const int32_t before = LiveHandleCount();
  {
    FormElementPages form;
    Build(&form);
    Handle first = nullptr;
    ASSERT_EQ(WriteFormElements(form, &first), 0);
    FormElementPages back;
    ASSERT_EQ(ReadFormElements(first, &back), 0);
    Handle second = nullptr;
    ASSERT_EQ(WriteFormElements(back, &second), 0);
    // Comparing a second write stands in for comparing elements: a written value that the reader
    // loses or alters changes the bytes.
    EXPECT_EQ(Bytes(first), Bytes(second));

    // DRAW and FONT only where they change (the field's colours are the
    // grid's, the button's font is none); SATT before the field; DfSt
    // after the button; the group's members in a nested form.
    const std::vector<uint8_t> b = Bytes(first);
    // Starts at 12 to step over the outer FORM's head and type, as ChunkIds does for nested ones.
    const std::vector<std::string> ids = ChunkIds(b, 12, b.size());
    // The group box and the field use the same font in sizes 10 and 12, so the field still gets a
    // FONT of its own. The three areas share the one in front of them.
    const std::vector<std::string> expected = {
        "Vers", "Nam#", "FLAG", "PAG#", "DRAW", "RECT", "LINE", "FONT", "TEXT", "PAGE",
        "DRAW", "OVAL", "RRCT", "DRAW", "GRID", "PICT", "SPIC", "FONT", "GRPB", "MULT",
        "FONT", "SATT", "FILD", "FONT", "VAR ", "DfSt", "GRUP", "FORM", "FONT", "VAR ", "VAR ", "VAR ", "}",
        "PAGE", "FON#"};
    EXPECT_EQ(ids, expected);
    FreeHandle(first);
    FreeHandle(second);
  }
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST_F(FormElements, RunTimeReaderBuildsTheRecords) {
  const int32_t before = LiveHandleCount();
  Handle bytes = nullptr;
  {
    FormElementPages form;
    Build(&form);
    ASSERT_EQ(WriteFormElements(form, &bytes), 0);
  }
  FormReadResult result;
  ASSERT_EQ(ReadChunkForm(bytes, FormReadOptions{}, &result), 0);
  Handle header = result.header;
  const auto* f = ObjectAs<FormHeader>(header);
  // The count is 1 for two pages, so page 0 is not counted, and the header links on to page 1's
  // first object. The plus signs hand the macros a plain value, not a reference to a field inside
  // the record.
  ASSERT_EQ(+f->pageCount, 1);
  EXPECT_EQ(+f->head.next, +f->pages[1].first);

  std::vector<uint8_t> kinds0, kinds1;
  for (Handle h = HandleFromBits(f->pages[0].first); h; h = HandleFromBits(ObjectHead(h)->next)) {
    kinds0.push_back(ObjectHead(h)->kind);
  }
  // Kept in list order for the checks below: 3 is the picture, 7 the field, 8 the button, 9 the
  // group and 10 to 12 its areas.
  std::vector<Handle> page1;
  for (Handle h = HandleFromBits(f->pages[1].first); h; h = HandleFromBits(ObjectHead(h)->next)) {
    kinds1.push_back(ObjectHead(h)->kind);
    page1.push_back(h);
  }
  EXPECT_EQ(kinds0, (std::vector<uint8_t>{2, 6, 5}));
  // The library picture is 21 here, although its element reports kind 10.
  EXPECT_EQ(kinds1, (std::vector<uint8_t>{4, 3, 19, 10, 21, 20, 11, 1, 9, 18, 9, 9, 9}));
  EXPECT_EQ(+f->pages[1].last, BitsFromHandle(page1.back()));

  // The line was normalised, runs upwards and gained its pen width.
  Handle line = HandleFromBits(ObjectHead(HandleFromBits(f->pages[0].first))->next);
  const auto* l = ObjectAs<ShapeObject>(line);
  EXPECT_EQ(+l->head.rect.top, 20);
  EXPECT_EQ(+l->head.rect.bottom, 60);
  EXPECT_EQ(+l->head.rect.right, 41);
  EXPECT_EQ(+l->filled, 1);  // only top and bottom were exchanged
  // Texts keep their characters and take the mapped font.
  Handle text = HandleFromBits(ObjectHead(line)->next);
  const auto* t = ObjectAs<TextObject>(text);
  EXPECT_EQ(+t->textLength, 13);
  EXPECT_EQ(std::memcmp(*HandleFromBits(t->text), "Customer name", 13), 0);
  EXPECT_EQ(+t->fontNumber, geneva_);
  // The picture's bytes and the field's options, scroll bar noted.
  EXPECT_EQ(HandleByteSize(HandleFromBits(ObjectAs<PictureObject>(page1[3])->picture)), 14);
  const auto* field = ObjectAs<FieldObject>(page1[7]);
  ASSERT_NE(+field->options, 0u);
  const auto* options = reinterpret_cast<const ObjectOptions*>(*HandleFromBits(field->options));
  EXPECT_EQ(+options->choiceList, 12);
  EXPECT_EQ(+options->optionC, 1);
  EXPECT_EQ(std::memcmp(ObjectDisplayFormat(page1[7]), "\x03###", 4), 0);
  // The button has its default-style list and an entry byte of 1.
  const auto* button = ObjectAs<VariableObject>(page1[8]);
  ASSERT_NE(+button->defaultStyle, 0u);
  EXPECT_EQ(HandleByteSize(HandleFromBits(button->defaultStyle)), 6);
  EXPECT_EQ(+button->entryByte2, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(button->variableName + 1), button->variableName[0]), "bOK");
  // Grouped scrollable areas: the rightmost (Area1) moved last and alone
  // keeps its scroll bar; each links to the one before.
  const auto* a0 = ObjectAs<VariableObject>(page1[10]);
  const auto* a2 = ObjectAs<VariableObject>(page1[11]);
  const auto* a1 = ObjectAs<VariableObject>(page1[12]);
  EXPECT_EQ(+a1->head.rect.right, 300);
  EXPECT_EQ(+a0->hasScrollBar, 0);
  EXPECT_EQ(+a2->hasScrollBar, 0);
  EXPECT_EQ(+a1->hasScrollBar, 1);
  EXPECT_EQ(+a0->groupLink, 0u);
  EXPECT_EQ(+a2->groupLink, BitsFromHandle(page1[10]));
  EXPECT_EQ(+a1->groupLink, BitsFromHandle(page1[11]));

  // One call frees the header with its objects. The chunk bytes stay the caller's and are freed
  // separately; the count below would be off if either were left.
  ASSERT_EQ(0, DisposeObjectList(header));
  FreeHandle(bytes);
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST_F(FormElements, ChunkTailsAndOlderVersions) {
  FormReadState state;
  // A variable chunk of display type 15 and without the final byte: type
  // 0, and a variable of type 23 so read gets border style 1.
  for (int32_t type : {15, 23}) {
    VariableElement v(nullptr);
    v.displayType = type;
    SetP(v.variableName, "v");
    FormWriter writer;
    int32_t counters[21] = {};
    ASSERT_EQ(writer.Begin(counters, FormProperties{}, 0), 0);
    ByteSink b(false);
    // Build the chunk through the element, then drop its last byte.
    FormElementPages form;
    form.pages.assign(1, nullptr);
    auto* copy = new VariableElement(nullptr);
    copy->displayType = type;
    AppendElement(&form.pages[0], copy, nullptr);
    Handle bytes = nullptr;
    ASSERT_EQ(WriteFormElements(form, &bytes), 0);
    std::vector<uint8_t> all = Bytes(bytes);
    FreeHandle(bytes);
    // Find the "VAR " chunk and read it with its last byte cut.
    const uint8_t id[4] = {' ', 'R', 'A', 'V'};
    size_t at = 0;
    while (at + 4 < all.size() && std::memcmp(all.data() + at, id, 4) != 0) ++at;
    // The low two bytes of the size are enough for a chunk this small.
    const int32_t size = int32_t(all[at + 4] | all[at + 5] << 8);
    // Starts behind the 8-byte head and ends one byte early, so the element must take a missing
    // last byte as valid and fill in its own value.
    ByteCursor in(all.data() + at + 8, size - 1, false);
    VariableElement read(nullptr);
    ASSERT_EQ(read.ReadChunk(state, in), 0) << type;
    EXPECT_EQ(read.displayType, type == 15 ? 0 : 23);
    EXPECT_EQ(read.borderStyle, type == 23 ? 1 : 0);
    OSErr err = 0;
    Handle done = writer.Finish(&err);
    FreeHandle(done);
  }
  // Versions: a variable of an old form that is not an entry kind stops
  // being enterable; fields follow enterable with modifiable.
  VariableElement v(nullptr);
  v.displayType = 2;
  v.enterable = 1;
  v.modifiable = 0;
  // Display type 2 is no entry kind, so enterable falls from 1 to 0, while modifiable rises to 1
  // and does not follow it.
  v.AdjustToVersion(2, false);
  EXPECT_EQ(v.enterable, 0);
  EXPECT_EQ(v.modifiable, 1);
  FieldElement fe(nullptr);
  fe.enterable = 0;
  fe.modifiable = 1;
  fe.AdjustToVersion(2, false);
  EXPECT_EQ(fe.modifiable, 0);
  // Goes on from the call before, which left both flags at 0: version 0 turns both on.
  fe.AdjustToVersion(0, false);
  EXPECT_EQ(fe.enterable, 1);
  EXPECT_EQ(fe.modifiable, 1);
}

TEST_F(FormElements, ScalingAndFrames) {
  RectElement r(nullptr);
  r.rect = {10, 20, 30, 40};
  // Half of everything: top 10 becomes 5 and right 40 becomes 20.
  r.Scale(50, true);
  EXPECT_EQ(r.rect.top, 5);
  EXPECT_EQ(r.rect.right, 20);
  PictureElement p(nullptr);
  p.rect = {10, 20, 30, 40};
  // Here only the position is halved, to (5, 10), and the picture keeps its size of 20 by 20.
  p.Scale(50, false);
  EXPECT_EQ(p.rect.top, 5);
  EXPECT_EQ(p.rect.left, 10);
  EXPECT_EQ(p.rect.bottom - p.rect.top, 20);
  EXPECT_EQ(p.rect.right - p.rect.left, 20);
  Rect frame;
  r.borderStyle = 3;
  // Border style 3 puts the frame 2 outside the rectangle, so top 5 gives 3.
  r.GetFrameRect(&frame);
  EXPECT_EQ(frame.top, r.rect.top - 2);
  SubformElement s(nullptr);
  s.rect = {0, 0, 10, 10};
  s.GetFrameRect(&frame);
  // The frame's right edge is 26, which is 16 beyond the subform's own 10.
  EXPECT_EQ(frame.right, 26 - 16 + 16);
}

TEST_F(FormElements, RandomDamageIsLoadedOrRefusedNeverCrashesOrLeaks) {
  Handle good = nullptr;
  {
    FormElementPages form;
    Build(&form);
    ASSERT_EQ(WriteFormElements(form, &good), 0);
  }
  const std::vector<uint8_t> bytes = Bytes(good);
  FreeHandle(good);
  // Counted after the good form and its bytes are gone, so whatever is left over at the end comes
  // from the rounds.
  const int32_t before = LiveHandleCount();
  // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 random(68);
  const int32_t rounds = TestSize(400, 4000);
  int32_t refused = 0;
  for (int32_t round = 0; round < rounds; ++round) {
    const std::vector<uint8_t> damaged = Damaged(bytes, random);
    Handle h = HandleOf(damaged);
    FormReadResult result;
    const OSErr err = ReadChunkForm(h, FormReadOptions{}, &result);
    if (err != 0) {
      ++refused;
      // A refused form hands nothing out, so the reader must free what it had built by then; the
      // final count checks that.
      EXPECT_EQ(result.header, nullptr);
    } else {
      ASSERT_EQ(0, DisposeObjectList(result.header));
    }
    {
      // The same damaged bytes go to the element reader too. The scope destroys its pages,
      // complete or partial, before the bytes are freed.
      FormElementPages pages;
      (void)ReadFormElements(h, &pages);  // damaged input: read or refused, either will do
    }
    FreeHandle(h);
  }
  // Without a single refusal the damage would be too mild for the error paths to have run.
  EXPECT_GT(refused, 0);
  EXPECT_EQ(LiveHandleCount(), before);
}

}  // namespace
