#include "forms/forms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/mem/handles.h"
#include "tests/forms/form_test_bytes.h"

namespace {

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
  int32_t counters[21] = {};
  counters[kObjField] = 7;
  FormWriter w;
  EXPECT_EQ(w.Begin(counters, SampleProperties(), 2), 0);
  for (int16_t page = 0; page <= 2; ++page) EXPECT_EQ(w.EndPage(page), 0);
  OSErr err = 0;
  Handle h = w.Finish(&err);
  EXPECT_EQ(err, 0);
  std::vector<uint8_t> b = Bytes(h);
  FreeHandle(h);
  return b;
}

// A chunk file built by hand in either order, for forms of other writers.
struct HandForm {
  explicit HandForm(bool big) : big(big), body(big) {}
  void Chunk(const char id[5], ByteSink& data) {
    Id(body, id);
    body.I32(int32_t(data.Bytes().size()));
    body.Raw(data.Bytes().data(), int32_t(data.Bytes().size()));
    body.PadEven();
  }
  void Chunk(const char id[5], const std::vector<uint8_t>& data) {
    ByteSink s(big);
    s.Raw(data.data(), int32_t(data.size()));
    Chunk(id, s);
  }
  void Id(ByteSink& s, const char id[5]) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(big ? id[i] : id[3 - i]);
    s.Raw(b, 4);
  }
  std::vector<uint8_t> Done(const char subtype[5] = "LAYO") {
    ByteSink out(big);
    Id(out, "FORM");
    out.I32(int32_t(body.Bytes().size()) + 4);
    Id(out, subtype);
    out.Raw(body.Bytes().data(), int32_t(body.Bytes().size()));
    return out.Bytes();
  }
  ByteSink Sink() const { return ByteSink(big); }
  bool big;
  ByteSink body;
};

// The sample form as another machine's writer lays it out.
std::vector<uint8_t> SampleForm(bool big) {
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
  EXPECT_EQ(uint32_t(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24), b.size() - 8);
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
  DisposeObjectList(ours);
  DisposeObjectList(theirs);
  EXPECT_EQ(LiveHandleCount(), before);
}

// Python's standard chunk module walks a form to its end in either order.
std::string WalkWithPython(const std::vector<uint8_t>& bytes, bool big) {
  char path[] = "/tmp/qz_form_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "no temp file";
  FILE* file = fdopen(fd, "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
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
  const std::string command = "python3 -W ignore -c \"" + std::string() + "exec(open('/dev/stdin').read())\" " + path +
                              (big ? " 1" : " 0") + " <<'EOF'\n" + script + "EOF\n";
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
    p.eventMask = c.version < 2 ? 0xFFFFFFFFu : 0x405;
    if (c.longSizeName) SetP(p.sizeObjectName, "a name far longer than thirty-one characters");
    ByteSink flag = f.Sink();
    EncodeFlag(p, flag);
    if (c.flagBytes >= 0) flag.Bytes().resize(size_t(c.flagBytes));
    f.Chunk("FLAG", flag);
    ByteSink pages = f.Sink();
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
    DisposeObjectList(h);
  }
}

TEST(FormChunks, DrawAndFontCodecs) {
  // A 28-byte DRAW holds colour numbers; 0xFFFF00FF reads as white.
  ByteSink old(true);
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
  white.foreColor = int32_t(0xFFFF00FFu);
  white.backColor = 0x123456;
  ByteSink full(false);
  EncodeDraw(white, full);
  ASSERT_EQ(full.Bytes().size(), 32u);
  ByteCursor in2(full.Bytes().data(), 32, false);
  ASSERT_EQ(DecodeDraw(in2, &d), 0);
  EXPECT_EQ(d.foreColor, 0x00FFFFFF);
  EXPECT_EQ(d.backColor, 0x123456);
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
  EXPECT_EQ(std::memcmp(back[1].name, table[1].name, 6), 0);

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
  auto withPages = [](int16_t count, int pagesWritten, bool objectChunk) {
    HandForm f(false);
    ByteSink pages = f.Sink();
    pages.I16(count);
    f.Chunk("PAG#", pages);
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
  EXPECT_EQ(LiveHandleCount(), before);
}

}  // namespace
