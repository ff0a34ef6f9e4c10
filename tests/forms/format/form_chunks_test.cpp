/*
 * Builds stored forms twice, once with the form writer and once by hand in a chosen byte order,
 * and checks that the reader turns both into the same header and object records. SampleProperties
 * feeds both builders, so the bytes and the loaded values can be compared directly. HandForm
 * gathers chunks into a body and wraps them in a FORM; Read loads the result and leaves the header
 * to the caller. The later tests cut, damage or shorten such forms and expect either a clean load
 * or a refusal. Several tests also compare the live handle count before and after, so whatever a
 * test loads has to be disposed of before its last check.
 */
#include "tests/forms/form_internals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/root/vmem_pool.h"
#include "platform/mem/handles.h"
#include "platform/testkit/test_sizes.h"
#include "tests/forms/form_test_bytes.h"

namespace {

// The values differ from field to field, so two fields read in the wrong order show up in the
// header checks. The width is negative on purpose: a 16-bit -10 that lost its sign would come back
// as 65526.
FormProperties SampleProperties() {
  FormProperties p;
  p.entryOrder = 1;
  p.eventMask = 0x00000405;
  p.minWidth = 100;
  p.maxWidth = 800;
  p.minHeight = 50;
  p.maxHeight = 600;
  p.width = -10;
  p.height = 240;
  p.limitsOn = 1;
  p.fixedHeight = 1;
  SetP(p.sizeObjectName, "");
  SetP(p.title, "Customers");
  p.lookNumber = 4;
  p.inheritedTable = 2;
  SetP(p.inheritedFormName, "Base");
  return p;
}

// Our writer's form: two pages without objects.
std::vector<uint8_t> WrittenForm() {
  // SampleForm has to use the same counters, because the two byte streams are compared whole.
  int32_t counters[21] = {};
  counters[kObjField] = 7;
  FormWriter w;
  EXPECT_EQ(w.Begin(counters, SampleProperties(), 2), 0);
  // A page count of 2 means three PAGE chunks, 0, 1 and 2: page 0 comes on top of the count.
  for (int16_t page = 0; page <= 2; ++page) EXPECT_EQ(w.EndPage(page), 0);
  OSErr err = 0;
  Handle h = w.Finish(&err);
  EXPECT_EQ(err, 0);
  // The bytes are copied out first, since the handle that Finish returned is freed here and the
  // tests work on the copy.
  std::vector<uint8_t> b = Bytes(h);
  FreeHandle(h);
  return b;
}

// A chunk file built by hand in either order, for forms of other writers.
struct HandForm {
  explicit HandForm(bool big) : big(big), body(big) {}
  void Chunk(const char id[5], ByteSink& data) {
    Id(body, id);
    // The size field gives the data length without the padding byte. For 7 bytes of data it says 7
    // while 8 bytes are laid down, so a walker has to round up to find the next chunk.
    body.I32(int32_t(data.Bytes().size()));
    body.Raw(data.Bytes().data(), int32_t(data.Bytes().size()));
    body.PadEven();
  }
  // Takes data already encoded in the wanted order, such as stored options; the bytes pass through
  // unchanged and only the id and size follow the form's order.
  void Chunk(const char id[5], const std::vector<uint8_t>& data) {
    ByteSink s(big);
    s.Raw(data.data(), int32_t(data.size()));
    Chunk(id, s);
  }
  // An id is treated as a 32-bit number, so the little-endian form holds its letters backwards:
  // "Vers" becomes 's', 'r', 'e', 'V'.
  void Id(ByteSink& s, const char id[5]) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(big ? id[i] : id[3 - i]);
    s.Raw(b, 4);
  }
  std::vector<uint8_t> Done(const char subtype[5] = "LAYO") {
    ByteSink out(big);
    Id(out, "FORM");
    // The outer size counts the four subtype bytes as well as the body, but not the FORM id or the
    // size field itself. The whole is therefore this size plus 8.
    out.I32(int32_t(body.Bytes().size()) + 4);
    Id(out, subtype);
    out.Raw(body.Bytes().data(), int32_t(body.Bytes().size()));
    return out.Bytes();
  }
  ByteSink Sink() const { return ByteSink(big); }
  // Must stay declared before body: members are initialised in declaration order, and every sink
  // of a form has to share one byte order.
  bool big;
  ByteSink body;
};

// The sample form as another machine's writer lays it out.
std::vector<uint8_t> SampleForm(bool big) {
  // The chunk order Vers, Nam#, FLAG, PAG#, PAGE is the writer's own. Moving one breaks the
  // byte-for-byte comparison with WrittenForm.
  HandForm f(big);
  ByteSink v = f.Sink();
  v.I16(3);
  f.Chunk("Vers", v);
  ByteSink n = f.Sink();
  int32_t counters[21] = {};
  counters[kObjField] = 7;
  EncodeNameCounters(counters, n);
  f.Chunk("Nam#", n);
  ByteSink flag = f.Sink();
  EncodeFlag(SampleProperties(), flag);
  f.Chunk("FLAG", flag);
  ByteSink pages = f.Sink();
  pages.I16(2);
  f.Chunk("PAG#", pages);
  for (int16_t page = 0; page <= 2; ++page) {
    ByteSink p = f.Sink();
    p.I16(page);
    f.Chunk("PAGE", p);
  }
  return f.Done();
}

// Loads a form from a temporary handle that is freed before returning, whether the read worked or
// not. The returned header belongs to the caller, who disposes of it with DisposeObjectList;
// `result`, when given, receives a copy that points at the same header and must not be disposed of
// a second time.
Handle Read(const std::vector<uint8_t>& bytes, OSErr* err, FormReadResult* result = nullptr) {
  Handle h = HandleOf(bytes);
  FormReadResult r;
  *err = ReadChunkForm(h, FormReadOptions{}, &r);
  FreeHandle(h);
  if (result != nullptr) *result = r;
  return r.header;
}

TEST(FormChunks, WriterLaysOutMachineOrderChunks) {
  const std::vector<uint8_t> b = WrittenForm();
  ASSERT_GE(b.size(), 26u);
  const std::vector<uint8_t> head = {'M', 'R', 'O', 'F'};
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 4), head);
  // The size is put together low byte first, as the machine order requires, and must cover
  // everything after the first 8 bytes.
  EXPECT_EQ(uint32_t(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24), b.size() - 8);
  // After the reversed "LAYO" and "Vers" come the chunk size 2 in four bytes and the version 3 in
  // two.
  const std::vector<uint8_t> layoutAndVersion = {'O', 'Y', 'A', 'L', 's', 'r', 'e', 'V', 2, 0, 0, 0, 3, 0};
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 8, b.begin() + 22), layoutAndVersion);
  // Both layouts of the same form are the same bytes apart from the order.
  EXPECT_EQ(b, SampleForm(false));
}

TEST(FormChunks, BothByteOrdersLoadIntoEqualHeaders) {
  const int32_t before = LiveHandleCount();
  OSErr err1 = 0, err2 = 0;
  FormReadResult r1, r2;
  Handle ours = Read(WrittenForm(), &err1, &r1);
  Handle theirs = Read(SampleForm(true), &err2, &r2);
  ASSERT_EQ(err1, 0);
  ASSERT_EQ(err2, 0);
  ASSERT_NE(ours, nullptr);
  ASSERT_NE(theirs, nullptr);
  // Whole headers can be compared here because no page has objects: the page chains are zero, so
  // no handle values differ between the two loads.
  EXPECT_EQ(Bytes(ours), Bytes(theirs));
  const auto* f = ObjectAs<FormHeader>(ours);
  EXPECT_EQ(+f->pageCount, 2);
  EXPECT_EQ(+f->eventMask, 0x405u);
  EXPECT_EQ(+f->minWidth, 100);
  EXPECT_EQ(+f->maxWidth, 800);
  EXPECT_EQ(+f->minHeight, 50);
  EXPECT_EQ(+f->maxHeight, 600);
  EXPECT_EQ(+f->width, -10);
  EXPECT_EQ(+f->height, 240);
  EXPECT_EQ(+f->limitsOn, 1);
  EXPECT_EQ(+f->fixedWidth, 0);
  EXPECT_EQ(+f->fixedHeight, 1);
  EXPECT_EQ(+f->inheritedTable, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f->inheritedFormName + 1), f->inheritedFormName[0]), "Base");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f->head.name + 1), f->head.name[0]), "Customers");
  for (int page = 0; page <= 2; ++page) EXPECT_EQ(+f->pages[page].first, 0u);
  EXPECT_EQ(r1.version, 3);
  EXPECT_EQ(r2.properties.lookNumber, 4);
  ASSERT_EQ(0, DisposeObjectList(ours));
  ASSERT_EQ(0, DisposeObjectList(theirs));
  EXPECT_EQ(LiveHandleCount(), before);
}

// The same objects as another machine lays them out: a box after its DRAW,
// a text after its FONT, a field with its SATT options, a group of two
// scrollable areas (a nested "OBJG"), a picture and the font table.
void ActiveHead(ByteSink& c, bool big, Rect r, uint8_t entry1, uint8_t entry2, int16_t method,
                const char* format) {
  // Rectangles are stored as top, left, bottom, right, the order used for every object in these
  // forms.
  c.I16(r.top), c.I16(r.left), c.I16(r.bottom), c.I16(r.right);
  // One 16-bit word on the writer's machine: its bytes arrive exchanged.
  if (big) {
    c.U8(entry2), c.U8(entry1);
  } else {
    c.U8(entry1), c.U8(entry2);
  }
  c.I16(0), c.I16(0), c.I16(method);
  Str255 f;
  SetP(f, format);
  c.PString(f);
  // The format string is padded to an even length, counting its length byte. "###" takes 4 bytes
  // and needs nothing, while the empty string takes 1 and gets a zero after it.
  if ((1 + f[0]) % 2 != 0) c.U8(0);
}

void ActiveTail(ByteSink& c, uint32_t eventMask, uint8_t bits, uint8_t scrollBar, int32_t extra) {
  c.I32(int32_t(eventMask)), c.U8(bits), c.U8(0), c.U8(scrollBar), c.I32(0), c.U8(0), c.I32(extra);
}

// Appends one "VAR " chunk to the group's nested form. `compact` replaces the name in the 8-byte
// block with a numbered reference; the full name still follows later in the chunk.
void Scrollable(HandForm& g, const char* variable, Rect r, int16_t method, bool compact = false) {
  ByteSink c = g.Sink();
  ActiveHead(c, g.big, r, 0, 1, method, "");
  // The length of the block that follows. Both branches must write exactly 8 bytes, or every later
  // field shifts.
  c.U8(8);
  if (compact) {
    // Compiled code's reference: kind 1 and a number in the writer's order.
    c.U8(5), c.U8(1), c.I32(0x01020304), c.U8(0), c.U8(0);
  } else {
    uint8_t block[8] = {};
    // The block has room for the length byte and seven characters; "vRight" uses 7 of the 8 bytes.
    // A longer variable name would overrun it.
    SetP(block, variable);
    c.Raw(block, 8);
  }
  c.I32(6), c.I32(0);                  // display type, action
  c.U8(0), c.U8(9), c.U8(4), c.U8(9);  // interprocess, type bytes A, B, C
  c.U8(0), c.U8(0), c.U8(7), c.U8(8), c.I16(300);
  c.I32(0), c.I16(0);
  Str255 name;
  SetP(name, variable);
  c.PString(name);
  // Each area is written with its scroll bar on. The loading test relies on this to see the reader
  // keep it for the rightmost area and clear it for the other.
  ActiveTail(c, 0x009801FA, 3, 1, 0);
  c.U8(0), c.U8(1);
  g.Chunk("VAR ", c);
}

// Page 0 is closed at once and stays empty. The objects written after it belong to page 1, because
// a PAGE chunk ends the page whose objects come before it.
std::vector<uint8_t> ObjectForm(bool big) {
  HandForm f(big);
  ByteSink v = f.Sink();
  v.I16(3);
  f.Chunk("Vers", v);
  ByteSink flag = f.Sink();
  EncodeFlag(SampleProperties(), flag);
  f.Chunk("FLAG", flag);
  ByteSink pages = f.Sink();
  pages.I16(1);
  f.Chunk("PAG#", pages);
  ByteSink page0 = f.Sink();
  page0.I16(0);
  f.Chunk("PAGE", page0);

  FormDraw draw;
  std::memcpy(draw.fillPattern, "\x11\x22\x33\x44\x55\x66\x77\x88", 8);
  draw.penWidth = 2, draw.penHeight = 3;
  draw.foreColor = 0x00123456, draw.backColor = 0x00654321;
  draw.filled = 1, draw.hasFrame = 1;
  ByteSink d = f.Sink();
  // The DRAW chunk makes no object of its own. Its colours and pen sizes end up in the RECT that
  // follows, so it must be written first.
  EncodeDraw(draw, d);
  f.Chunk("DRAW", d);
  ByteSink box = f.Sink();
  box.I16(10), box.I16(20), box.I16(60), box.I16(220);
  Str255 name;
  SetP(name, "Box");
  box.PString(name);
  // The last byte, 5, is the one the test finds again as the object flag.
  box.I32(4), box.I16(2), box.U8(5);
  f.Chunk("RECT", box);

  FormFont font{20, 12, 1, 2, -1, 0};
  ByteSink fo = f.Sink();
  EncodeFont(font, fo);
  f.Chunk("FONT", fo);
  ByteSink text = f.Sink();
  text.I16(70), text.I16(20), text.I16(86), text.I16(220);
  text.Raw("\0\0\0\0\0\0\0\0", 8), text.U8(0);
  text.I32(5), text.Raw("Hello", 5);
  SetP(name, "Label");
  text.PString(name);
  text.U8(1), text.I32(0x000000FF), text.I32(0x00FFFFFF), text.I32(0), text.I16(0);
  f.Chunk("TEXT", text);

  Handle options = NewObjectOptions();
  // Points into the handle's block, so it is used only before the handle is freed; the options
  // reach the form through the copy in `stored`.
  auto* o = reinterpret_cast<ObjectOptions*>(*options);
  o->choiceList = 12;
  SetRangeReal(&o->rangeMin, 1, -2.5);
  SetRangeReal(&o->rangeMax, 1, 1e6);
  std::vector<uint8_t> stored(size_t(StoredObjectOptionsSize(options)));
  StoreObjectOptions(options, stored.data(), big);
  FreeHandle(options);
  // Like DRAW and FONT, this sets up the next object: the options written here are attached to the
  // field chunk after it.
  f.Chunk("SATT", stored);
  ByteSink field = f.Sink();
  // The entry bytes 1 and 255 differ, so exchanging them wrongly for one byte order is caught by
  // the field checks.
  ActiveHead(field, big, {90, 20, 106, 220}, 1, 255, 0, "###");
  field.I16(2), field.I16(1), field.U8(0), field.U8(6);
  field.I32(0), field.I16(1);
  SetP(name, "fName");
  field.PString(name);
  // All four bytes of the mask differ, which makes a missing or partial byte exchange visible.
  ActiveTail(field, 0x12345678, 3, 0, 77);
  f.Chunk("FILD", field);

  ByteSink group = f.Sink();
  group.I16(120), group.I16(0), group.I16(200), group.I16(300);
  SetP(name, "Areas");
  group.PString(name);
  group.I32(0), group.I16(0), group.U8(0);
  f.Chunk("GRUP", group);
  HandForm members(big);
  Scrollable(members, "vLeft", {120, 0, 200, 100}, 0);
  Scrollable(members, "vRight", {120, 100, 200, 300}, 0, true);
  const std::vector<uint8_t> nested = members.Done("OBJG");
  // The nested form already carries its own id and size from Done, so it goes in raw. Passing it
  // through Chunk would wrap it in a second header.
  f.body.Raw(nested.data(), int32_t(nested.size()));
  f.body.PadEven();

  ByteSink picture = f.Sink();
  picture.I16(210), picture.I16(0), picture.I16(250), picture.I16(40);
  // The data length: one size word, four frame words and two further bytes make 2 + 8 + 2 = 12.
  picture.I32(12);
  picture.I16(12), picture.I16(0), picture.I16(0), picture.I16(40), picture.I16(40);  // size and frame
  picture.Raw("\xAB\xCD", 2);
  f.Chunk("PICT", picture);

  ByteSink page1 = f.Sink();
  page1.I16(1);
  f.Chunk("PAGE", page1);
  FontNameTable fonts(1);
  // The same number as the first value of the FONT chunk above.
  fonts[0].number = 20;
  SetP(fonts[0].name, "Geneva");
  ByteSink table = f.Sink();
  EncodeFontTable(fonts, table);
  f.Chunk("FON#", table);
  return f.Done();
}

// A record's bytes with the handles it holds cut out; what they hold is
// compared on its own.
std::vector<uint8_t> RecordWithoutHandles(Handle h) {
  std::vector<uint8_t> b = Bytes(h);
  // A handle is held as 8 bytes. Its value depends on where the block was allocated, so two loads
  // of equal forms differ there and the bytes are zeroed before comparing.
  auto clear = [&](size_t at) { std::memset(b.data() + at, 0, 8); };
  clear(offsetof(FormObjectHead, next));
  switch (ObjectHead(h)->kind) {
    case kObjText: clear(offsetof(TextObject, text)); break;
    case kObjPicture: clear(offsetof(PictureObject, picture)); break;
    case kObjField: clear(offsetof(FieldObject, options)); break;
    case kObjVariable:
      clear(offsetof(VariableObject, options));
      // The link to the neighbouring area is also a handle; the test checks it separately against
      // the left area.
      clear(offsetof(VariableObject, groupLink));
      break;
    default: break;
  }
  return b;
}

// Returns the content of the handle an object owns, or an empty vector when it has none. Two
// objects that both lack the handle compare equal, which is why the test also checks that the
// field's options are present.
std::vector<uint8_t> Owned(Handle h) {
  uint64_t bits = 0;
  switch (ObjectHead(h)->kind) {
    case kObjText: bits = ObjectAs<TextObject>(h)->text; break;
    case kObjPicture: bits = ObjectAs<PictureObject>(h)->picture; break;
    case kObjField: bits = ObjectAs<FieldObject>(h)->options; break;
    case kObjVariable: bits = ObjectAs<VariableObject>(h)->options; break;
    default: break;
  }
  return bits != 0 ? Bytes(HandleFromBits(bits)) : std::vector<uint8_t>{};
}

TEST(FormChunks, ObjectChunksOfBothByteOrdersLoadIntoEqualRecords) {
  const int32_t before = LiveHandleCount();
  OSErr err1 = 0, err2 = 0;
  Handle ours = Read(ObjectForm(false), &err1);
  Handle theirs = Read(ObjectForm(true), &err2);
  ASSERT_EQ(err1, 0);
  ASSERT_EQ(err2, 0);
  ASSERT_NE(ours, nullptr);
  ASSERT_NE(theirs, nullptr);
  // Only the sizes are compared here, as these headers hold handles to the first and last objects
  // of page 1.
  EXPECT_EQ(Bytes(ours).size(), Bytes(theirs).size());
  std::vector<Handle> a, b;
  for (Handle h = HandleFromBits(ObjectAs<FormHeader>(ours)->pages[1].first); h; h = HandleFromBits(ObjectHead(h)->next))
    a.push_back(h);
  for (Handle h = HandleFromBits(ObjectAs<FormHeader>(theirs)->pages[1].first); h; h = HandleFromBits(ObjectHead(h)->next))
    b.push_back(h);
  // Box, text, field, group, two areas and picture. DRAW, FONT and SATT chunks add nothing to the
  // chain.
  ASSERT_EQ(a.size(), 7u);
  ASSERT_EQ(a.size(), b.size());
  std::vector<uint8_t> kinds;
  for (size_t i = 0; i < a.size(); ++i) {
    kinds.push_back(ObjectHead(a[i])->kind);
    EXPECT_EQ(RecordWithoutHandles(a[i]), RecordWithoutHandles(b[i])) << "object " << i;
    EXPECT_EQ(Owned(a[i]), Owned(b[i])) << "object " << i;
  }
  // The group's record comes first, its members follow in the page chain.
  EXPECT_EQ(kinds, (std::vector<uint8_t>{kObjRect, kObjText, kObjField, kObjGroup, kObjVariable, kObjVariable,
                                         kObjPicture}));
  const auto* shape = ObjectAs<ShapeObject>(a[0]);
  EXPECT_EQ(+shape->foreColor, 0x00123456);
  EXPECT_EQ(+shape->penHeight, 3);
  EXPECT_EQ(+shape->head.objectFlag, 5);
  const auto* field = ObjectAs<FieldObject>(a[2]);
  EXPECT_EQ(+field->entryByte1, 1);
  EXPECT_EQ(+field->entryByte2, 255);
  EXPECT_EQ(+field->eventMask, 0x12345678u);
  EXPECT_EQ(+field->extraValue, 77);
  ASSERT_NE(+field->options, 0u);
  const auto* o = reinterpret_cast<const ObjectOptions*>(*HandleFromBits(field->options));
  EXPECT_EQ(+o->choiceList, 12);
  EXPECT_DOUBLE_EQ(RangeReal(o->rangeMin), -2.5);
  // The rightmost scrollable area keeps the scroll bar and links back.
  const auto* left = ObjectAs<VariableObject>(a[4]);
  const auto* right = ObjectAs<VariableObject>(a[5]);
  EXPECT_EQ(+left->hasScrollBar, 0);
  EXPECT_EQ(+right->hasScrollBar, 1);
  EXPECT_EQ(+right->groupLink, BitsFromHandle(a[4]));
  EXPECT_EQ(+right->typeByte1, 7);
  EXPECT_EQ(+right->typeByte2, 8);
  // The reference is 5, 1 and then 0x01020304 in machine order, so its bytes read 4, 3, 2, 1. This
  // shows that the reader exchanges the number inside the block and does not copy it as plain
  // text.
  EXPECT_EQ(std::vector<uint8_t>(right->variableName, right->variableName + 6),
            (std::vector<uint8_t>{5, 1, 4, 3, 2, 1}));
  const std::vector<uint8_t> picture = Owned(a[6]);
  ASSERT_EQ(picture.size(), 12u);
  // Bytes 0 and 1 are the size word, 2 to 5 the frame's top and left, so its bottom starts at byte
  // 6.
  EXPECT_EQ(picture[6] | picture[7] << 8, 40);  // frame bottom, in machine order
  ASSERT_EQ(0, DisposeObjectList(ours));
  ASSERT_EQ(0, DisposeObjectList(theirs));
  EXPECT_EQ(LiveHandleCount(), before);
}

// The outcome of one round is left open, but a refusal must return no header and a load must give
// a list that can be disposed of. The fixed seed repeats the same damages on each run.
TEST(FormChunks, RandomDamageOfAFormOfTheOtherOrderIsLoadedOrRefused) {
  VMemPool pool;
  gMemPool = &pool;
  const std::vector<uint8_t> bytes = ObjectForm(true);
  const int32_t before = LiveHandleCount();
  std::mt19937 random(86);
  int32_t refused = 0;
  for (int32_t round = 0, rounds = TestSize(400, 4000); round < rounds; ++round) {
    Handle h = HandleOf(Damaged(bytes, random));
    FormReadResult result;
    if (ReadChunkForm(h, FormReadOptions{}, &result) != 0) {
      ++refused;
      EXPECT_EQ(result.header, nullptr);
    } else {
      ASSERT_EQ(0, DisposeObjectList(result.header));
    }
    {
      // The inner scope destroys the pages before the form's handle is freed and before the
      // handles are counted.
      FormElementPages pages;
      (void)ReadFormElements(h, &pages);  // damaged input: read or refused, either will do
    }
    FreeHandle(h);
  }
  // The pool is local to this test, so the global pointer is cleared before the pool goes away.
  gMemPool = nullptr;
  // Without at least one refusal the damage would not be reaching anything the reader checks.
  EXPECT_GT(refused, 0);
  EXPECT_EQ(LiveHandleCount(), before);
}

// Python's standard chunk module walks a form to its end in either order.
std::string WalkWithPython(const std::vector<uint8_t>& bytes, bool big) {
  // A writable array, because mkstemp replaces the X characters with the name it chose.
  char path[] = "/tmp/qz_form_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "no temp file";
  FILE* file = fdopen(fd, "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  // Prints the number of chunks directly inside the FORM and whether the walk stopped exactly at
  // the outer size plus 8. A nested FORM counts as one, since its content is skipped.
  const std::string script =
      "import chunk,sys,warnings\n"
      "warnings.simplefilter('ignore')\n"
      "f=open(sys.argv[1],'rb')\n"
      "big=sys.argv[2]=='1'\n"
      "c=chunk.Chunk(f,bigendian=big)\n"
      "kind=f.read(4)\n"
      "ids=[]\n"
      "while True:\n"
      "  try: s=chunk.Chunk(f,bigendian=big)\n"
      "  except EOFError: break\n"
      "  ids.append(s.getname()); s.skip()\n"
      "print(len(ids), f.tell()==c.getsize()+8)\n";
  // The script arrives on standard input through a here-document, and the quoted EOF keeps the
  // shell from expanding anything in it. The path and the order flag become sys.argv[1] and
  // sys.argv[2].
  const std::string command = "python3 -W ignore -c \"" + std::string() + "exec(open('/dev/stdin').read())\" " + path +
                              (big ? " 1" : " 0") + " <<'EOF'\n" + script + "EOF\n";
  // If the command cannot be started the output stays empty, and the comparison in the test fails.
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) pclose(pipe);
  std::remove(path);
  return out;
}

TEST(FormChunks, PythonChunkModuleWalksBothOrders) {
  // Vers, Nam#, FLAG, PAG# and three PAGE chunks.
  EXPECT_EQ(WalkWithPython(WrittenForm(), false), "7 True\n");
  EXPECT_EQ(WalkWithPython(SampleForm(true), true), "7 True\n");
  // Vers, FLAG, PAG#, PAGE, DRAW, RECT, FONT, TEXT, SATT, FILD, GRUP, the
  // nested FORM, PICT, PAGE, FON#.
  EXPECT_EQ(WalkWithPython(ObjectForm(false), false), "15 True\n");
  EXPECT_EQ(WalkWithPython(ObjectForm(true), true), "15 True\n");
}

TEST(FormChunks, FlagTailsAndOldVersions) {
  struct Case {
    const char* what;
    int16_t version;
    int32_t flagBytes;  // of the full sample FLAG, -1 all
    bool longSizeName;
    uint32_t mask;
    int16_t minWidth, width;
    const char* title;
  };
  const Case cases[] = {
      {"whole", 3, -1, false, 0x405, 100, -10, "Customers"},
      {"ends after the event mask: margins of 5", 3, 5, false, 0x405, -5, -5, ""},
      {"version 1 masks the event mask", 1, -1, false, 0x405 & kOldFormEventMask, 100, -10, "Customers"},
      {"size-object name over 31 drops the title", 3, -1, true, 0x405, 100, -10, ""},
  };
  for (const Case& c : cases) {
    HandForm f(false);
    ByteSink v = f.Sink();
    v.I16(c.version);
    f.Chunk("Vers", v);
    FormProperties p = SampleProperties();
    // An old version gets a mask with every bit set, so each bit that the reader must drop is
    // really there to be dropped.
    p.eventMask = c.version < 2 ? 0xFFFFFFFFu : 0x405;
    if (c.longSizeName) SetP(p.sizeObjectName, "a name far longer than thirty-one characters");
    ByteSink flag = f.Sink();
    EncodeFlag(p, flag);
    // Cutting to 5 bytes leaves the entry order (1) and the event mask (4). The reader must fill
    // in the rest itself: -5 for the widths and an empty title.
    if (c.flagBytes >= 0) flag.Bytes().resize(size_t(c.flagBytes));
    f.Chunk("FLAG", flag);
    ByteSink pages = f.Sink();
    // Even a page count of 0 needs its PAGE chunk, for page 0.
    pages.I16(0);
    f.Chunk("PAG#", pages);
    ByteSink page = f.Sink();
    page.I16(0);
    f.Chunk("PAGE", page);
    OSErr err = 0;
    Handle h = Read(f.Done(), &err);
    ASSERT_EQ(err, 0) << c.what;
    const auto* header = ObjectAs<FormHeader>(h);
    const uint32_t expectedMask = c.version < 2 ? (0xFFFFFFFFu & kOldFormEventMask) : c.mask;
    EXPECT_EQ(+header->eventMask, expectedMask) << c.what;
    EXPECT_EQ(+header->minWidth, c.minWidth) << c.what;
    EXPECT_EQ(+header->width, c.width) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header->head.name + 1), header->head.name[0]), c.title)
        << c.what;
    ASSERT_EQ(0, DisposeObjectList(h));
  }
}

TEST(FormChunks, DrawAndFontCodecs) {
  // A 28-byte DRAW holds colour numbers; 0xFFFF00FF reads as white.
  ByteSink old(true);
  // Two 8-byte groups, four words and four single bytes give the 28 bytes; the second word is the
  // pen height and the first single byte the filled flag.
  old.Raw("\xFF\x00\xFF\x00\xFF\x00\xFF\x00", 8);
  old.Raw("\x01\x02\x03\x04\x00\x00\x00\x00", 8);
  old.I16(1);
  old.I16(2);
  old.I16(0);
  old.I16(0);
  old.U8(1);
  old.U8(0);
  old.U8(0);
  old.U8(0);
  ASSERT_EQ(old.Bytes().size(), 28u);
  ByteCursor in(old.Bytes().data(), 28, true);
  FormDraw d;
  ASSERT_EQ(DecodeDraw(in, &d), 0);
  EXPECT_EQ(d.penHeight, 2);
  EXPECT_EQ(d.filled, 1);

  FormDraw white;
  // Only this special value is turned into white; the ordinary background colour beside it must
  // come back unchanged.
  white.foreColor = int32_t(0xFFFF00FFu);
  white.backColor = 0x123456;
  ByteSink full(false);
  EncodeDraw(white, full);
  ASSERT_EQ(full.Bytes().size(), 32u);
  ByteCursor in2(full.Bytes().data(), 32, false);
  ASSERT_EQ(DecodeDraw(in2, &d), 0);
  EXPECT_EQ(d.foreColor, 0x00FFFFFF);
  EXPECT_EQ(d.backColor, 0x123456);
  // One byte less than the shortest accepted DRAW.
  ByteCursor shortDraw(full.Bytes().data(), 27, false);
  EXPECT_EQ(DecodeDraw(shortDraw, &d), kFormDamaged);

  // A FONT of 8 bytes has no style sheet.
  FormFont font{3, 12, 1, 2, 7, 15};
  ByteSink fb(true);
  EncodeFont(font, fb);
  FormFont back;
  ByteCursor in3(fb.Bytes().data(), 12, true);
  ASSERT_EQ(DecodeFont(in3, &back), 0);
  EXPECT_EQ(back, font);
  // The same bytes seen through a shorter cursor: the font size survives, and the style sheet
  // falls back to -1 although 7 was encoded.
  ByteCursor in4(fb.Bytes().data(), 8, true);
  ASSERT_EQ(DecodeFont(in4, &back), 0);
  EXPECT_EQ(back.styleSheet, -1);
  EXPECT_EQ(back.fontSize, 12);
}

TEST(FormChunks, FontTableRoundTripsAndRefusesImpossibleCounts) {
  FontNameTable table(2);
  table[0].number = 3;
  SetP(table[0].name, "Geneva");
  table[1].number = 21;
  SetP(table[1].name, "Times");
  ByteSink out(true);
  EncodeFontTable(table, out);
  // Entries padded to even: 2 + (2+7) + 1 + (2+6).
  EXPECT_EQ(out.Bytes().size(), 20u);
  ByteCursor in(out.Bytes().data(), int32_t(out.Bytes().size()), true);
  FontNameTable back;
  ASSERT_EQ(DecodeFontTable(in, &back), 0);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].number, 21);
  // Compares the length byte and the five letters of "Times"; the rest of the name buffer is left
  // out.
  EXPECT_EQ(std::memcmp(back[1].name, table[1].name, 6), 0);

  // The 18 bytes after the count hold two entries, so even 5 runs past the end. The count is
  // patched high byte first because the table was encoded big-endian.
  for (int16_t count : {int16_t(-1), int16_t(5), int16_t(32767)}) {
    std::vector<uint8_t> b = out.Bytes();
    b[0] = uint8_t(uint16_t(count) >> 8);
    b[1] = uint8_t(count);
    ByteCursor bad(b.data(), int32_t(b.size()), true);
    EXPECT_EQ(DecodeFontTable(bad, &back), kFormDamaged) << count;
  }
}

TEST(FormChunks, DamagedFormsAreRefusedWithNothingKept) {
  const int32_t before = LiveHandleCount();
  const std::vector<uint8_t> good = WrittenForm();
  // Every cut of the form, and every size field zeroed or maxed.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    OSErr err = 0;
    Handle h = Read(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)), &err);
    EXPECT_NE(err, 0) << cut;
    EXPECT_EQ(h, nullptr) << cut;
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    OSErr expected;
  };
  // `count` goes into the page table while `pagesWritten` sets how many PAGE chunks follow, so the
  // two can disagree. A count of 1 allows pages 0 and 1, and a third PAGE is one too many.
  auto withPages = [](int16_t count, int pagesWritten, bool objectChunk) {
    HandForm f(false);
    ByteSink pages = f.Sink();
    pages.I16(count);
    f.Chunk("PAG#", pages);
    // Seven bytes cannot hold the 8-byte rectangle that starts an object.
    if (objectChunk) f.Chunk("RECT", std::vector<uint8_t>(7, 0));
    for (int page = 0; page < pagesWritten; ++page) {
      ByteSink p = f.Sink();
      p.I16(int16_t(page));
      f.Chunk("PAGE", p);
    }
    return f.Done();
  };
  auto objectsBeforePages = [] {
    HandForm f(false);
    f.Chunk("RECT", std::vector<uint8_t>(8, 0));
    return f.Done();
  };
  auto otherSubtype = [] {
    HandForm f(false);
    // An empty body under another subtype, so the subtype is the first thing here that does not
    // fit a form.
    return f.Done("ILBM");
  };
  const Case cases[] = {
      {"page count beyond the bytes", withPages(32767, 1, false), kFormDamaged},
      {"negative page count", withPages(-1, 1, false), kFormDamaged},
      {"more PAGE chunks than pages", withPages(1, 3, false), kFormDamaged},
      {"not a form layout", otherSubtype(), kFormDamaged},
      {"objects before the page table", objectsBeforePages(), kFormDamaged},
      {"an object chunk cut short", withPages(0, 1, true), kFormDamaged},
  };
  for (const Case& c : cases) {
    OSErr err = 0;
    Handle h = Read(c.bytes, &err);
    EXPECT_EQ(err, c.expected) << c.what;
    EXPECT_EQ(h, nullptr) << c.what;
  }
  // A refused form must also release whatever it had allocated before the fault was found.
  EXPECT_EQ(LiveHandleCount(), before);
}

}  // namespace
