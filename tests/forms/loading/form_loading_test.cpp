/*
 * Checks how stored forms become chains of object handles for use, or chains of elements in a
 * FormDocument for editing. OldForm builds one form in the old record layout, which the tests read
 * whole, cut short, damage at random, and write back as a chunk form. The FormLoading fixture
 * opens a resource file in the sandbox; Add puts bytes into it under a type and id, and the
 * loaders find them there. Several tests compare LiveHandleCount before and after, so whatever
 * they load has to be disposed before the last count.
 */
#include "tests/forms/form_internals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/memory/variable_ref.h"
#include "foundation/resources/os_error.h"
#include "framework/root/vmem_pool.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"
#include "platform/testkit/test_sizes.h"
#include "tests/forms/form_test_bytes.h"

namespace {

std::string P(const Handle h, const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

void OldRect(ByteSink& b, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  b.I16(top), b.I16(left), b.I16(bottom), b.I16(right);
}

// Writes one variable record. Apart from the kind byte nothing labels the values, so their order
// and widths are the format, and one wrong width shifts whatever follows. The box is 50 wide and
// ends at right: 300 gives 250 to 300.
void OldVariable(ByteSink& b, const char* name, uint8_t type, int16_t right, int16_t size) {
  b.U8(kObjVariable), b.U8(0);
  OldRect(b, 0, int16_t(right - 50), 40, right);
  // The name takes 12 bytes whatever its length, a count byte and up to 11 characters, with zeros
  // filling the rest.
  uint8_t fixed[12] = {};
  SetP(fixed, name);
  b.Raw(fixed, 12);
  // The sign of size matters: the -10 given for "vOK" is read back as font size 10 with
  // interprocess set to 1.
  b.I16(3), b.I16(0), b.I16(size);
  b.U8(0), b.U8(0);  // entry byte 1, justification
  b.I16(0), b.I16(0);
  b.U8(type), b.U8(0);
  b.I16(0);
  b.U8(0), b.U8(0);  // entry byte 2, event-mask byte
  b.U8(0), b.U8(0), b.I16(0);
  b.U8(0), b.U8(0);  // empty display format, padded
  b.I16(0);          // no options
}

// One page: a rectangle, a text, a field with options, a group of two
// scrollable areas and a button of an interprocess variable.
std::vector<uint8_t> OldForm() {
  ByteSink b(false);
  b.I16(13);
  b.I16(1);
  b.U8(kObjRect), b.U8(0);
  OldRect(b, 10, 10, 50, 100);
  b.I16(1), b.I16(1), b.U8(1), b.U8(0);
  b.Raw("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);
  // Eight different bytes, so finding 8 in framePattern[7] later shows that the frame took this
  // pattern and not the one before it, with its bytes in order.
  b.Raw("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  b.I16(0), b.I16(0);
  b.U8(kObjText), b.U8(0);
  OldRect(b, 60, 10, 76, 200);
  b.Raw("\0\0\0\0\0\0\0\0", 8);
  b.I16(1), b.I16(3), b.I16(12), b.I16(0), b.I16(0), b.I16(0);
  b.I16(5);
  b.Raw("Hello", 5);
  // Five letters are an odd count, so one pad byte brings the next record's kind byte to an even
  // offset.
  b.U8(0);
  b.U8(kObjField), b.U8(0);
  OldRect(b, 80, 10, 96, 200);
  b.I16(0), b.I16(3), b.I16(12), b.I16(2);
  b.U8(0), b.U8(1), b.U8(1), b.U8(0), b.U8(1), b.U8(0);
  b.I16(0), b.I16(0), b.I16(0);
  // A count byte and three characters make four bytes, already even, so no pad follows here as it
  // does after the empty strings.
  b.Raw("\x03###", 4);
  // The closing 1 announces the 68 option bytes that follow the record; OldVariable writes 0 in
  // that place and adds none.
  b.I16(-2), b.I16(9), b.I16(1);
  std::vector<uint8_t> options(68, 0);
  options[0] = 12;  // choice list 12
  options[4] = options[5] = options[8] = options[9] = 0xFF;
  options[10] = options[22] = kRangeNone;
  options[34] = 1;
  b.Raw(options.data(), 68);
  b.U8(0), b.U8(0);  // empty long text, padded
  // The members follow the group's own record until a zero kind byte with its pad, and a page ends
  // the same way. Placing "vOK" between the two ends shows that reading goes on at page level
  // after the group.
  b.U8(kObjGroup), b.U8(0);
  OldRect(b, 100, 0, 140, 200);
  OldVariable(b, "a", 6, 100, 12);
  OldVariable(b, "b", 6, 200, 12);
  b.U8(0), b.U8(0);  // end of the group
  OldVariable(b, "vOK", 2, 300, -10);
  b.U8(0), b.U8(0);  // end of the page
  return b.Bytes();
}

// Collects the handles of one page by following next from the page's first object until it is
// null. The handles still belong to the form, so the vector must not be used once the header is
// disposed.
std::vector<Handle> Page(Handle header, int page) {
  std::vector<Handle> chain;
  for (Handle h = HandleFromBits(ObjectAs<FormHeader>(header)->pages[page].first); h;
       h = HandleFromBits(ObjectHead(h)->next)) {
    chain.push_back(h);
  }
  return chain;
}

TEST(OldForms, RecordsBecomeObjectsFieldByField) {
  const int32_t before = LiveHandleCount();
  Handle resource = HandleOf(OldForm());
  Handle header = nullptr;
  ASSERT_EQ(ReadOldForm(resource, &header), 0);
  // Freed before anything is checked, so the objects must hold their own copies of texts and
  // options and not point into the resource.
  FreeHandle(resource);
  const std::vector<Handle> chain = Page(header, 1);
  std::vector<uint8_t> kinds;
  for (Handle h : chain) kinds.push_back(ObjectHead(h)->kind);
  // The group's record gives way to its members.
  EXPECT_EQ(kinds, (std::vector<uint8_t>{2, 5, 1, 9, 9, 9}));
  // The header heads the chain itself: its next names the same object as page 1's first.
  EXPECT_EQ(+ObjectHead(header)->next, BitsFromHandle(chain[0]));
  // The unary plus makes a plain value of the member before EXPECT_EQ binds a reference to it, and
  // makes byte members print as numbers, not characters.
  EXPECT_EQ(+ObjectAs<ShapeObject>(chain[0])->framePattern[7], 8);
  const auto* text = ObjectAs<TextObject>(chain[1]);
  EXPECT_EQ(+text->textLength, 5);
  EXPECT_EQ(std::memcmp(*HandleFromBits(text->text), "Hello", 5), 0);
  const auto* field = ObjectAs<FieldObject>(chain[2]);
  EXPECT_EQ(+field->enterable, 1);
  EXPECT_EQ(+field->modifiable, 1);
  EXPECT_EQ(+field->entryByte2, 255);
  EXPECT_EQ(+field->refNumber, 9);
  EXPECT_EQ(+field->eventMask, kDefaultEntryEventMask);
  ASSERT_NE(+field->options, 0u);
  EXPECT_EQ(+reinterpret_cast<const ObjectOptions*>(*HandleFromBits(field->options))->choiceList, 12);
  const auto* a = ObjectAs<VariableObject>(chain[3]);
  const auto* b = ObjectAs<VariableObject>(chain[4]);
  // The two records differ just in name and position. In the group the last area carries the
  // scroll bar and links back to the first, while "vOK", outside the group, has a bar of its own.
  EXPECT_EQ(+a->hasScrollBar, 0);
  EXPECT_EQ(+b->hasScrollBar, 1);
  EXPECT_EQ(+b->groupLink, BitsFromHandle(chain[3]));
  const auto* ok = ObjectAs<VariableObject>(chain[5]);
  EXPECT_EQ(P(chain[5], ok->variableName), "vOK");
  EXPECT_EQ(+ok->fontSize, 10);
  EXPECT_EQ(+ok->interprocess, 1);
  EXPECT_EQ(+ok->hasScrollBar, 1);
  // OldVariable stores 0 for this byte, so the 1 is worked out by the reader and not copied.
  EXPECT_EQ(+ok->entryByte2, 1);
  ASSERT_EQ(0, DisposeObjectList(header));
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST(OldForms, EveryCutIsRefusedWithNothingLeft) {
  const std::vector<uint8_t> good = OldForm();
  const int32_t before = LiveHandleCount();
  // The prefixes run from empty to two bytes short, which takes off the whole end-of-page pair.
  // The prefix lacking just the final pad byte is not tried, so the test says nothing about it.
  for (size_t cut = 0; cut + 1 < good.size(); ++cut) {
    Handle resource = HandleOf(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)));
    Handle header = nullptr;
    EXPECT_NE(ReadOldForm(resource, &header), 0) << cut;
    // On refusal the header stays null, so the caller has nothing to dispose; the handle count
    // below confirms that partly built objects were freed.
    EXPECT_EQ(header, nullptr) << cut;
    FreeHandle(resource);
  }
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST(StringReferences, ParsedAndExpanded) {
  struct Case {
    const char* text;
    bool reference;
    int16_t list, index;
  };
  // A reference is a colon, a number, a comma and a number, and leaving out one of them makes it
  // ordinary text. List 0 does parse, although ExpandStringReference later leaves such a text as
  // it is.
  const Case cases[] = {{":12,3", true, 12, 3}, {":0,3", true, 0, 3}, {"12,3", false, 0, 0},
                        {":12", false, 0, 0},   {":a,3", false, 0, 0}, {":12,", false, 0, 0}};
  for (const Case& c : cases) {
    Str255 text;
    SetP(text, c.text);
    int16_t list = 0, index = 0;
    EXPECT_EQ(ParseStringReference(text, &list, &index), c.reference) << c.text;
    if (c.reference) {
      EXPECT_EQ(list, c.list) << c.text;
      EXPECT_EQ(index, c.index) << c.text;
    }
  }
}

class FormLoading : public SandboxTest {
 protected:
  void SetUp() override {
    // The pool is a member of the fixture, so TearDown clears the pointer before the pool is
    // destroyed.
    gMemPool = &pool_;
    // The name is 12 characters long. The literal is split because a hex escape takes in as many
    // hex digits as follow, and the C of the path would become part of it.
    const unsigned char name[] = "\x0C" "C:\\forms.rsr";
    CreateResourceFile(name);
    resources_ = OpenResourceFile(name);
    ASSERT_GT(resources_, 0);
  }
  void TearDown() override {
    if (resources_ > 0) CloseResourceFile(resources_);
    gMemPool = nullptr;
  }
  // The new handle goes to the resource file, so it is not freed here. A failed ASSERT leaves just
  // this helper; the calling test carries on.
  void Add(ResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    AddResourceEntry(HandleOf(bytes), type, id, reinterpret_cast<const unsigned char*>(""));
    ASSERT_EQ(LastResourceError(), 0);
  }
  // A one-page form with a box whose right edge is at 300.
  std::vector<uint8_t> Form(const FormProperties& properties) {
    FormElementPages form;
    form.properties = properties;
    // The vector is indexed by page number and page 0 has a slot too, so a form of one page needs
    // two entries.
    form.pages.assign(2, nullptr);
    auto* box = new RectElement(nullptr);
    box->rect = {20, 40, 120, 300};
    SetP(box->name, "Box");
    AppendElement(&form.pages[1], box, nullptr);
    Handle h = nullptr;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(WriteFormElements(form, &h), 0);
    std::vector<uint8_t> b = Bytes(h);
    FreeHandle(h);
    return b;
  }
  VMemPool pool_;
  int16_t resources_ = 0;
};

TEST_F(FormLoading, IdZeroAndUnknownResources) {
  // Preset to a failure, so the 0 afterwards shows that loading id 0 resets the error and counts
  // as no form, not as a fault.
  LastOSError = -1;
  EXPECT_EQ(LoadFormObjects(0, nullptr, true), nullptr);
  EXPECT_EQ(LastOSError, 0);
  // Form 5 exists but begins with a tag no reader knows, while form 6 does not exist at all; the
  // two must fail for different reasons.
  Add(kFormResourceType, 5, {'J', 'U', 'N', 'K', 0, 0, 0, 0});
  EXPECT_EQ(LoadFormObjects(5, nullptr, true), nullptr);
  EXPECT_EQ(LastOSError, kFormUnknownFormat);
  EXPECT_EQ(LoadFormObjects(6, nullptr, true), nullptr);
  EXPECT_NE(LastOSError, 0);
}

TEST_F(FormLoading, SizeIsSettled) {
  struct Case {
    const char* what;
    uint8_t limitsOn, fixedWidth;
    int16_t width, minWidth, maxWidth;
    const char* sizeObject;
    int16_t expectWidth, expectMin, expectMax;
  };
  // The box's right edge is 300. A zero or negative width is a margin beyond it: -20 gives 320,
  // and -10 measured from the object named "Box" gives 310. A name that matches nothing gives 305,
  // so the stored 10 is not used. With limits on, 300 is cut to 250. A fixed width sets both
  // limits to 300, whatever was stored, and without limits they become 50 and 0x7FFF.
  const Case cases[] = {
      {"fixed width from the objects", 1, 1, 0, 10, 1000, "", 300, 300, 300},
      {"a margin of 20", 0, 0, -20, 0, 0, "", 320, 50, 0x7FFF},
      {"kept within the limits", 1, 0, 0, 10, 250, "", 250, 10, 250},
      {"the size object's right edge", 0, 0, -10, 0, 0, "Box", 310, 50, 0x7FFF},
      {"a size object that is missing", 0, 0, -10, 0, 0, "Nope", 305, 50, 0x7FFF},
  };
  int16_t id = 100;
  for (const Case& c : cases) {
    FormProperties p;
    p.limitsOn = c.limitsOn;
    p.fixedWidth = c.fixedWidth;
    p.width = c.width;
    p.height = 0;
    p.minWidth = c.minWidth;
    p.maxWidth = c.maxWidth;
    p.minHeight = 0;
    p.maxHeight = 1000;
    SetP(p.sizeObjectName, c.sizeObject);
    // Earlier forms stay in the file, so each case gets an id of its own, 101 to 105.
    Add(kFormResourceType, ++id, Form(p));
    Handle header = LoadFormObjects(id, nullptr, true);
    ASSERT_NE(header, nullptr) << c.what << " " << LastOSError;
    const auto* f = ObjectAs<FormHeader>(header);
    EXPECT_EQ(+f->width, c.expectWidth) << c.what;
    EXPECT_EQ(+f->minWidth, c.expectMin) << c.what;
    EXPECT_EQ(+f->maxWidth, c.expectMax) << c.what;
    // This is the returned handle itself, so after the dispose below it is stale until the next
    // load sets it.
    EXPECT_EQ(LastLoadedForm, header);
    ASSERT_EQ(0, DisposeObjectList(header));
  }
}

TEST_F(FormLoading, OldFormLoadsAndStringReferencesExpand) {
  Add(kFormResourceType, 13, OldForm());
  Handle header = LoadFormObjects(13, nullptr, true);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(Page(header, 1).size(), 6u);
  ASSERT_EQ(0, DisposeObjectList(header));

  // String list 30012 with three strings.
  ByteSink list(false);
  list.I16(3);
  for (const char* s : {"one", "two", "three"}) {
    Str255 p;
    SetP(p, s);
    list.PString(p);
  }
  // The list is its count followed by the strings, and an index counts from 1, so ":30012,3" picks
  // "three".
  Add(FourCC("STR#"), 30012, list.Bytes());
  Str255 text;
  SetP(text, ":30012,3");
  // The answer includes the length byte: five letters and one make 6. The text is replaced in
  // place.
  EXPECT_EQ(ExpandStringReference(text), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "three");
  SetP(text, ":0,3");
  ExpandStringReference(text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), ":0,3");
}

}  // namespace

namespace {

TEST_F(FormLoading, DocumentsGiveDefaultNamesAndSurviveMissingForms) {
  const int32_t alive = FormDocument::LiveCount();
  {
    FormDocument missing(999);
    // Load returns normally for a form that does not exist; the document stays usable, on page 1
    // with no elements.
    missing.Load();
    EXPECT_EQ(missing.PageElements(1), nullptr);
    EXPECT_EQ(missing.CurrentPage(), 1);
    EXPECT_EQ(FormDocument::LiveCount(), alive + 1);
  }
  EXPECT_EQ(FormDocument::LiveCount(), alive);

  // A form with a named box and an unnamed oval: the oval is numbered from
  // the counter of its kind.
  FormElementPages form;
  form.nameCounters[kObjOval] = 6;
  form.pages.assign(2, nullptr);
  auto* box = new RectElement(nullptr);
  SetP(box->name, "Box");
  AppendElement(&form.pages[1], box, nullptr);
  AppendElement(&form.pages[1], new OvalElement(nullptr), nullptr);
  Handle bytes = nullptr;
  ASSERT_EQ(WriteFormElements(form, &bytes), 0);
  Add(kFormResourceType, 200, Bytes(bytes));
  FreeHandle(bytes);
  FormDocument document(200);
  document.Load();
  ASSERT_EQ(document.LoadError(), 0);
  // The elements were put on page 1, and -1 finds them there without naming the page.
  FormElement* first = document.PageElements(-1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first->name + 1), first->name[0]), "Box");
  const std::string oval(reinterpret_cast<const char*>(first->next->name + 1), first->next->name[0]);
  ASSERT_FALSE(oval.empty());
  // Just the final digit is checked, 6 + 1 = 7, so the wording in front of the number may change
  // freely.
  EXPECT_EQ(oval.back(), '7');
  EXPECT_EQ(document.NameCounters()[kObjOval], 7);
  EXPECT_EQ(document.PageCount(), 1);
  EXPECT_EQ(document.PageElements(5), nullptr);
}

}  // namespace

namespace {

bool Yes() { return true; }

TEST_F(FormLoading, CompiledCodeLoadsNoFormMethods) {
  // The hooks are a local, so null is installed again before they go out of scope.
  CompiledCodeHooks hooks{Yes, Yes, nullptr};
  SetCompiledCodeHooks(&hooks);
  int16_t count = 0;
  EXPECT_EQ(LoadFormMethods(7, false, &count, nullptr), nullptr);
  // Both calls answer null, so the count is what tells them apart: 1 with compiled code, 0 for a
  // form without methods.
  EXPECT_EQ(count, 1);
  SetCompiledCodeHooks(nullptr);
  // Without compiled code a form without methods has none.
  count = 5;
  EXPECT_EQ(LoadFormMethods(7, false, &count, nullptr), nullptr);
  EXPECT_EQ(count, 0);
}

}  // namespace

namespace {

TEST_F(FormLoading, OldFormsLoadIntoDocuments) {
  Add(kFormResourceType, 14, OldForm());
  const int32_t before = LiveHandleCount();
  {
    FormDocument document(14);
    document.Load();
    ASSERT_EQ(document.LoadError(), 0);
    EXPECT_EQ(document.PageCount(), 1);
    // The old layout's single page becomes page 1, which leaves page 0 present but empty.
    EXPECT_EQ(document.PageElements(0), nullptr);
    std::vector<FormElement*> chain;
    for (FormElement* e = document.PageElements(1); e != nullptr; e = e->next) chain.push_back(e);
    std::vector<uint8_t> kinds;
    for (FormElement* e : chain) kinds.push_back(e->GetKind());
    // The group keeps its members in its own chain.
    ASSERT_EQ(kinds, (std::vector<uint8_t>{kObjRect, kObjText, kObjField, kObjGroup, kObjVariable}));
    auto* box = dynamic_cast<RectElement*>(chain[0]);
    EXPECT_EQ(+box->framePattern[7], 8);
    EXPECT_EQ(+box->hasFrame, 1);
    EXPECT_NE(box->name[0], 0);  // a default name
    auto* text = dynamic_cast<TextElement*>(chain[1]);
    ASSERT_NE(text->text, nullptr);
    EXPECT_EQ(std::string(*text->text, size_t(HandleByteSize(text->text))), "Hello");
    EXPECT_EQ(text->fontSize, 12);
    auto* field = dynamic_cast<FieldElement*>(chain[2]);
    EXPECT_EQ(+field->enterable, 1);
    EXPECT_EQ(+field->entryByte2, 255);
    EXPECT_EQ(field->refNumber, 9);
    EXPECT_EQ(field->eventMask, kDefaultEntryEventMask);
    ASSERT_NE(field->options, nullptr);
    EXPECT_EQ(+reinterpret_cast<const ObjectOptions*>(*field->options)->choiceList, 12);
    // Members hang from firstMember and point back through parent, so a walk along the page's next
    // pointers does not meet them.
    auto* group = dynamic_cast<GroupElement*>(chain[3]);
    auto* a = dynamic_cast<VariableElement*>(group->firstMember);
    ASSERT_NE(a, nullptr);
    auto* b = dynamic_cast<VariableElement*>(a->next);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->parent, group);
    EXPECT_EQ(+a->hasScrollBar, 0);
    EXPECT_EQ(+b->hasScrollBar, 1);
    auto* ok = dynamic_cast<VariableElement*>(chain[4]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ok->variableName + 1), ok->variableName[0]), "vOK");
    EXPECT_EQ(+ok->interprocess, 1);
    EXPECT_EQ(ok->fontSize, 10);

    // Written as a chunk form, it loads for use as the records do.
    Handle bytes = nullptr;
    ASSERT_EQ(document.Write(&bytes), 0);
    Add(kFormResourceType, 15, Bytes(bytes));
    FreeHandle(bytes);
  }
  Handle header = LoadFormObjects(15, nullptr, false);
  ASSERT_NE(header, nullptr) << LastOSError;
  std::vector<uint8_t> kinds;
  for (Handle h : Page(header, 1)) kinds.push_back(ObjectHead(h)->kind);
  // One object more than the direct read gives: the chunk form keeps the group, kind 18, ahead of
  // its members, now in the page's own chain. The field stays third, which the index 2 below
  // relies on.
  EXPECT_EQ(kinds, (std::vector<uint8_t>{2, 5, 1, 18, 9, 9, 9}));
  const auto* field = ObjectAs<FieldObject>(Page(header, 1)[2]);
  EXPECT_EQ(+field->refNumber, 9);
  EXPECT_EQ(+field->entryByte2, 255);
  ASSERT_EQ(0, DisposeObjectList(header));
  // The form it names has just been disposed, so the global is cleared for the tests that follow.
  LastLoadedForm = nullptr;
  EXPECT_LE(LiveHandleCount(), before + 1);  // the added resource stays
}

TEST_F(FormLoading, DamagedOldFormsLeaveDocumentsEmpty) {
  const std::vector<uint8_t> good = OldForm();
  const int32_t before = LiveHandleCount();
  for (size_t cut = 0; cut + 1 < good.size(); ++cut) {
    Handle resource = HandleOf(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)));
    FormElementPages read;
    EXPECT_NE(ReadOldFormElements(resource, &read, true), 0) << cut;
    // A refused read may leave page slots behind, but they must be null so that nobody walks a
    // half-built chain.
    for (FormElement* page : read.pages) EXPECT_EQ(page, nullptr) << cut;
    FreeHandle(resource);
  }
  EXPECT_EQ(LiveHandleCount(), before);
  // Random damage: each load either reads or refuses, and keeps nothing of
  // what it refuses.
  // Damaged colour numbers and names load resources that stay loaded: the
  // same damage is done twice and only the second pass is counted.
  auto damage = [&good] {
    // The generator is seeded inside the lambda, so both calls produce the same damage and the
    // second needs no resource that the first has not already loaded.
    std::mt19937 random(13);
    for (int32_t round = 0, rounds = TestSize(400, 4000); round < rounds; ++round) {
      Handle resource = HandleOf(Damaged(good, random));
      Handle header = nullptr;
      if (ReadOldForm(resource, &header) == 0) {
        // Damage can land where it does no harm, so a successful read is accepted too and its
        // objects are disposed like those of a sound form.
        ASSERT_EQ(0, DisposeObjectList(header));
      } else {
        EXPECT_EQ(header, nullptr);
      }
      FormElementPages read;
      if (ReadOldFormElements(resource, &read, true) != 0) {
        for (FormElement* page : read.pages) EXPECT_EQ(page, nullptr);
      }
      // Freed after the second reader, since both work on the same bytes.
      FreeHandle(resource);
    }
  };
  EXPECT_EQ(LiveHandleCount(), before);
  damage();
  const int32_t warm = LiveHandleCount();
  damage();
  EXPECT_EQ(LiveHandleCount(), warm);
  // Groups nested past the limit are refused, without a deep stack.
  ByteSink deep(false);
  deep.I16(13), deep.I16(1);
  for (int i = 0; i < 100; ++i) deep.U8(kObjGroup), deep.U8(0), deep.I16(0), deep.I16(0), deep.I16(10), deep.I16(10);
  // One more end than there are groups: 100 close the groups and the last closes the page. The
  // records are thus complete, and depth is what gets the form refused.
  for (int i = 0; i <= 100; ++i) deep.U8(0), deep.U8(0);
  Handle resource = HandleOf(deep.Bytes());
  FormElementPages read;
  EXPECT_EQ(ReadOldFormElements(resource, &read, false), kFormDamaged);
  FreeHandle(resource);
}

}  // namespace
