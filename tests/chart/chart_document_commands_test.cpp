// The language's document, menu, view, page and printing commands on an
// off-screen area, called through the package's entry as the host calls
// them: files saved, reopened and written again byte for byte (and as a
// picture file, drawn against a reviewed image and read by ImageMagick at
// its size), pictures that carry the chart and read back, fields, menu
// codes and item states, view options, the page, the File menu; and the
// placement, pop-up items and texts of the package's dialogs and alerts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_alerts.h"
#include "chart/chart_document_commands.h"
#include "chart/chart_files.h"
#include "chart/chart_globals.h"
#include "chart/chart_toolbox.h"
#include "chart/document/chart_codec.h"
#include "chart/document/chart_embedded.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_writer.h"
#include "chart/engine/chart_layouts.h"
#include "platform/base/endian.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_file_dialogs.h"
#include "chart/document/chart_picture_files.h"
#include "platform/mem/handles.h"
#include "platform/print/print_jobs.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/menus.h"
#include "platform/testkit/golden_images.h"
#include "platform/ui/system_settings.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"
#include "tests/chart/fake_host.h"

namespace {

std::string PictureBytes(Handle h) { return h == nullptr ? std::string() : std::string(*h, size_t(HandleByteSize(h))); }

// What the fake host's picture field holds (entry codes 17, 18 and 131).
struct FieldStore {
  static std::string& Value() {
    static std::string value;
    return value;
  }
  static int16_t& Type() {
    static int16_t type = 3;
    return type;
  }
  static void Properties(EntryParamBlock* b) { b->long1 = Type(); }
  static void Get(EntryParamBlock* b) {
    Handle h = AllocHandle(int32_t(Value().size()));
    if (!Value().empty()) std::memcpy(*h, Value().data(), Value().size());
    b->data = h;
    b->dataSize = int32_t(Value().size());
  }
  static void Set(EntryParamBlock* b) {
    Handle h = static_cast<Handle>(b->data);
    Value() = std::string(*h, size_t(b->dataSize));
    FreeHandle(h);  // the record's now
  }
};

void AnswerSandboxFolder(EntryParamBlock* b) { PString("C:\\", b->text); }
void AnswerPlentyOfStack(EntryParamBlock* b) { b->long2 = 1 << 20; }
std::string& ShownAlert() {
  static std::string text;
  return text;
}
void KeepAlertText(EntryParamBlock* b) { ShownAlert() = ToText(reinterpret_cast<const unsigned char*>(b->long1)); }

class ChartDocumentCommands : public SandboxTest {
 protected:
  void SetUp() override {
    sandbox_.WriteFile("C/keep.txt", "");
    host_.answers[EX_HOST_FILE_PATH] = AnswerSandboxFolder;
    host_.answers[EX_STACK_CHECK] = AnswerPlentyOfStack;
    host_.answers[EX_ALERT] = KeepAlertText;
    host_.answers[EX_FIELD_PROPERTIES] = FieldStore::Properties;
    host_.answers[EX_FIELD_GET] = FieldStore::Get;
    host_.answers[EX_FIELD_SET] = FieldStore::Set;
    FieldStore::Value().clear();
    FieldStore::Type() = 3;
    win::ClearFileDialogAnswers();
    package_ = std::make_unique<ChartPackage>(&host_);
    area_ = int32_t(package_->Command(10, {}));
    ASSERT_NE(area_, 0);
  }
  void TearDown() override {
    package_->Command(11, {&area_});
    package_.reset();
  }
  ChartDocument* Document() { return DocumentRecord(ChartDocumentOfReference(area_)); }
  int32_t Run(int16_t command, std::vector<void*> rest, intptr_t* result = nullptr) {
    rest.insert(rest.begin(), &area_);
    const intptr_t r = package_->Command(command, rest);
    if (result != nullptr) *result = r;
    return package_->LastError();
  }
  // A rectangle whose top-left corner is the page's.
  void AddRectangle(int32_t width, int32_t height, int32_t dx = 0, uint32_t colour = 0x00FFFFFF) {
    ChartDocument* d = Document();
    EnsurePageSetup(d);
    const ChartArea page = DrawingArea(d);
    Handle object = nullptr;
    ASSERT_EQ(NewRectangleObject(d, ObjectRect{page.top, page.left + dx, page.top - height, page.left + dx + width}, 0,
                                 &object),
              0);
    // A black outline a pixel wide, filled with the colour.
    uint8_t* pen = reinterpret_cast<uint8_t*>(*object) + kShapePen;
    pen[0] = 1;
    StoreLE32(pen + kStyleColour, 0);
    StoreLE16(pen + kStylePattern, 1);
    StoreLE16(pen + kLineWidth, 1024);
    uint8_t* fill = reinterpret_cast<uint8_t*>(*object) + kShapeFill;
    fill[0] = 1;
    StoreLE32(fill + kStyleColour, colour);
    StoreLE16(fill + kStylePattern, 1);
    if (d->objects == nullptr) {
      ASSERT_EQ(NewChartObjectList(0, &d->objects), 0);
    }
    ASSERT_EQ(AppendToChartObjectList(object, d->objects), 0);
  }
  Handle Picture(int32_t objects) {
    intptr_t result = 0;
    EXPECT_EQ(Run(9, {&objects}, &result), 0);
    return reinterpret_cast<Handle>(result);
  }
  std::string Path(const std::string& name) const { return sandbox_.Path("C/" + name); }

  FakeHost host_;
  std::unique_ptr<ChartPackage> package_;
  int32_t area_ = 0;
};

// Command 9 gives the picture with the chart inside and 6 zero bytes; 7
// reads it back to the same objects (9 then gives the same bytes); the
// plain form (-3) reads back as one picture object; without a picture 8.
TEST_F(ChartDocumentCommands, PicturesCarryTheChartAndReadBack) {
  AddRectangle(100 * 1024, 60 * 1024);
  AddRectangle(40 * 1024, 30 * 1024, 150 * 1024);
  Handle first = Picture(-1);
  ASSERT_NE(first, nullptr);
  const std::string bytes = PictureBytes(first);
  ASSERT_GT(bytes.size(), size_t(chart_codec::kEmbeddedHeaderBytes + kChartTrailerBytes));
  EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string(6, '\0'));
  const size_t at = bytes.find("CDTC");  // 'CTDC' as a little-endian number
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(LoadLE32(bytes.data() + at + 4), 9u);
  EXPECT_EQ(LoadLE32(bytes.data() + at + 8), bytes.size() - 6 - at);  // the header's total length
  EXPECT_EQ(LoadLE32(bytes.data() + at + 16), 0u);                     // no settings with -1
  EXPECT_GT(LoadLE32(bytes.data() + at + 24), 0u);                     // the objects
  EXPECT_EQ(LoadLE16(bytes.data()) & 0xFFFF, at & 0xFFFF);             // the picture ends where the chart starts

  ASSERT_EQ(Run(7, {&first}), 0);
  ASSERT_EQ(ListCount(Document()->objects), 2);
  EXPECT_EQ(ObjectKind(ListEntry(Document()->objects, 1)), 5);
  Handle second = Picture(-1);
  EXPECT_EQ(PictureBytes(second), bytes);
  FreeHandle(first);
  FreeHandle(second);

  Handle plain = Picture(-3);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(PictureBytes(plain).find("CDTC"), std::string::npos);
  ASSERT_EQ(Run(7, {&plain}), 0);
  ASSERT_EQ(ListCount(Document()->objects), 1);
  EXPECT_EQ(ObjectKind(ListEntry(Document()->objects, 1)), 2);
  FreeHandle(plain);

  Handle none = nullptr;
  EXPECT_EQ(Run(7, {&none}), kChartNoPicture);
  int32_t missing = 999;
  intptr_t result = 1;
  EXPECT_EQ(Run(9, {&missing}, &result), kObjectNoSuchId);
  EXPECT_EQ(result, 0);
}

// Command 8 into a field and 5 back: the trailer kept from an old value of
// at least 17 bytes, the settings with -2, the table, field and type checks.
TEST_F(ChartDocumentCommands, FieldsTakeThePictureWithTheChart) {
  AddRectangle(80 * 1024, 50 * 1024);
  FieldStore::Value() = std::string(11, 'x') + "TRAIL!";
  int32_t objects = -2;
  int16_t table = 1, field = 2, way = 3;
  ASSERT_EQ(Run(8, {&objects, &table, &field, &way}), 0);
  const std::string stored = FieldStore::Value();
  EXPECT_EQ(stored.substr(stored.size() - 6), "TRAIL!");
  const size_t at = stored.find("CDTC");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(LoadLE32(stored.data() + at + 16), 0u);  // the settings

  const int16_t savedType = DefaultChartType(Document());
  ASSERT_EQ(Run(4, {}), 0);
  EXPECT_EQ(ListCount(Document()->objects), 0);
  SetDefaultChartType(Document(), int16_t(savedType == 2 ? 3 : 2));
  ASSERT_EQ(Run(5, {&table, &field}), 0);
  EXPECT_EQ(ListCount(Document()->objects), 1);
  EXPECT_EQ(DefaultChartType(Document()), savedType);  // the settings came back with the objects

  // Picture only: an old value too short leaves a zero trailer.
  FieldStore::Value() = "short";
  way = 1;
  objects = -1;
  ASSERT_EQ(Run(8, {&objects, &table, &field, &way}), 0);
  EXPECT_EQ(FieldStore::Value().substr(FieldStore::Value().size() - 6), std::string(6, '\0'));
  EXPECT_EQ(LoadLE32(FieldStore::Value().data() + FieldStore::Value().find("CDTC") + 24), 0u);  // no objects

  struct Case {
    int16_t table, field, type;
    int32_t error;
  };
  for (const Case& c : {Case{0, 1, 3, 6}, Case{1, 0, 3, 7}, Case{1, 1, 2, 54}, Case{1, 1, 30, 0}}) {
    FieldStore::Type() = c.type;
    int16_t t = c.table, f = c.field;
    EXPECT_EQ(Run(5, {&t, &f}), c.error) << c.table << " " << c.field << " " << c.type;
    if (c.error != 0) {
      EXPECT_EQ(Run(8, {&objects, &t, &f, &way}), c.error) << c.table << " " << c.field << " " << c.type;
    }
  }
}

// Command 3 writes 'CTDC'/'QZ06', command 2 (by bare name, from the host's
// folder) reopens it and 3 writes it again byte for byte; a 3-character
// type saves as a document; a missing file gives -43; "TEXT" writes the
// picture file that ImageMagick converts to the reviewed image.
TEST_F(ChartDocumentCommands, FilesSaveReopenAndExport) {
  AddRectangle(120 * 1024, 80 * 1024, 0, 0x000080FF);
  AddRectangle(60 * 1024, 40 * 1024, 140 * 1024, 0x00C08000);
  Str255 path, type;
  PString("C:\\first.QZCT", path);
  PString("CTDC", type);
  int16_t selection = 0;
  ASSERT_EQ(Run(3, {path, type, &selection}), 0);
  OSType fileType = 0, creator = 0;
  GetTypeAndCreator(Path("first.QZCT"), &fileType, &creator);
  EXPECT_EQ(fileType, FourCC("CTDC"));
  EXPECT_EQ(creator, FourCC("QZ06"));
  EXPECT_EQ(Document()->modified, 0);

  Str255 bare;
  PString("first.QZCT", bare);
  int16_t keep = 0;
  ASSERT_EQ(Run(2, {bare, &keep}), 0);
  EXPECT_EQ(ListCount(Document()->objects), 2);
  PString("C:/second.QZCT", path);
  PString("CTD", type);  // not four characters: a document all the same
  ASSERT_EQ(Run(3, {path, type, &selection}), 0);
  GetTypeAndCreator(Path("second.QZCT"), &fileType, &creator);
  EXPECT_EQ(fileType, FourCC("CTDC"));
  EXPECT_EQ(Sandbox::ReadFile(Path("second.QZCT")), Sandbox::ReadFile(Path("first.QZCT")));

  PString("absent.QZCT", bare);
  EXPECT_EQ(Run(2, {bare, &keep}), -43);
  EXPECT_EQ(ListCount(Document()->objects), 2);  // the document stays

  PString("C:\\page.txt", path);
  PString("TEXT", type);
  ASSERT_EQ(Run(3, {path, type, &selection}), 0);
  GetTypeAndCreator(Path("page.txt"), &fileType, &creator);
  EXPECT_EQ(fileType, FourCC("TEXT"));
  EXPECT_EQ(creator, FourCC("QZ06"));
  const std::string file = Sandbox::ReadFile(Path("page.txt"));
  ASSERT_GT(file.size(), 522u);
  EXPECT_EQ(file.substr(0, 512), std::string(512, '\0'));
  EXPECT_EQ(LoadBE16(file.data() + 512 + 6), 80);   // framed at the origin round both rectangles
  EXPECT_EQ(LoadBE16(file.data() + 512 + 8), 200);
  selection = 1;
  EXPECT_EQ(Run(3, {path, type, &selection}), kChartNoSelection);
  PString("WXYZ", type);
  selection = 0;
  EXPECT_EQ(Run(3, {path, type, &selection}), kChartUnsupportedFile);

  // The picture read back from the file, drawn, is the reviewed image.
  Handle back = nullptr;
  ASSERT_EQ(ReadPictureFile(Document(), reinterpret_cast<const uint8_t*>("\x0b" "C:\\page.txt"), 0, &back), 0);
  ASSERT_NE(back, nullptr);
  const Rect frame{0, 0, 80, 200};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0), 0);
  const GrafPtr saved = CurrentPort();
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&frame);
  EXPECT_EQ(DrawPictureInRect(back, &frame), 0);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_saved_as_text"));
  SetCurrentPort(saved);
  DisposeOffscreenWorld(world);
  FreeHandle(back);
  // ImageMagick, the outside reader of picture files, reads it at its size
  // (it draws no QuickDraw shapes, only their frame).
  QZ_REQUIRE_PROGRAM("identify", "imagemagick");
  int status = -1;
  const std::string size = testkit::RunProgram("identify -format '%w %h' 'PICT:" + Path("page.txt") + "' 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(size, "200 80");
}

// Command 3 with an empty path runs the save dialog and writes the chosen
// full path back; cancelled it gives 20 and leaves the document untitled.
TEST_F(ChartDocumentCommands, AnEmptyPathAsksAndAnswersThePath) {
  AddRectangle(20 * 1024, 20 * 1024);
  Str255 path, type;
  path[0] = 0;
  PString("CTDC", type);
  int16_t selection = 0;
  EXPECT_EQ(Run(3, {path, type, &selection}), kChartUserCancelled);
  EXPECT_EQ(path[0], 0);
  EXPECT_EQ(Document()->fileRef, 0);

  sandbox_.WriteFile("C/Charts/keep.txt", "");
  win::QueueFileDialogAnswer("C:\\Charts\\chosen.QZCT", 1);
  ASSERT_EQ(Run(3, {path, type, &selection}), 0);
  EXPECT_EQ(ToText(path), "C:\\Charts\\chosen.QZCT");
  EXPECT_NE(Document()->fileRef, 0);
  EXPECT_EQ(ToText(Document()->name), "chosen.QZCT");
  // Command 2 without a path asks for the file too.
  ASSERT_EQ(Run(4, {}), 0);
  win::QueueFileDialogAnswer("C:\\Charts\\chosen.QZCT", 1);
  Str255 none;
  none[0] = 0;
  int16_t keep = 0;
  ASSERT_EQ(Run(2, {none, &keep}), 0);
  EXPECT_EQ(ListCount(Document()->objects), 1);
}

// Menu codes: the File and Objects renumbering, the 2-D type menu's items
// above 3, the range; command 22's limits for the colour menus.
TEST_F(ChartDocumentCommands, MenuCodesAddressTheirItems) {
  // Allowed: the item is one of the menu's and enabled by default (the
  // Edit and 2-D type menus have fewer items than the codes name).
  struct Case {
    int32_t code;
    bool allowed;
    int16_t menu, item;
  };
  for (const Case& c : {Case{1003, true, 2, 4}, Case{1013, true, 2, 3}, Case{1015, true, 2, 6},
                        Case{4016, false, 3, 12}, Case{4002, true, 5, 1}, Case{12009, false, 13, 8},
                        Case{12003, true, 13, 3}, Case{50001, true, 1, 1}, Case{2000, true, 3, 0}}) {
    int16_t menu = -1, item = -1;
    EXPECT_EQ(MenuCodeToItem(Document(), c.code, &menu, &item), c.allowed) << c.code;
    EXPECT_EQ(menu, c.menu) << c.code;
    EXPECT_EQ(item, c.item) << c.code;
  }
  for (int32_t code : {0, 51000, 26001, -5}) {
    int16_t menu = -1, item = -1;
    EXPECT_FALSE(MenuCodeToItem(Document(), code, &menu, &item)) << code;
    EXPECT_EQ(menu, -1) << code;
  }
  int16_t menu = 0, item = 0;
  EXPECT_FALSE(MenuCodeToItem(Document(), 1999, &menu, &item));  // beyond the menu's items, stored all the same
  EXPECT_EQ(menu, 2);
  EXPECT_EQ(item, 999);

  for (int32_t code : {0, 51000}) EXPECT_EQ(Run(19, {&code}), 3) << code;
  int32_t code = 19001;
  int16_t state = -1;
  EXPECT_EQ(Run(22, {&code, &state}), 3);
  EXPECT_EQ(state, -32000);
  code = 19000;
  state = -1;
  EXPECT_EQ(Run(22, {&code, &state}), 0);
  EXPECT_EQ(state, 1);
}

// Item states: an item disabled by command 22 reads disabled once the
// document's own masks are in use (21), and enabled again; tools by code.
TEST_F(ChartDocumentCommands, ItemStatesFollowTheOwnMasks) {
  int32_t code = 1003;
  int16_t marked = -1, enabled = -1;
  Str255 text;
  ASSERT_EQ(Run(20, {&code, &marked, &enabled, text}), 0);
  EXPECT_EQ(enabled, 1);
  EXPECT_GT(text[0], 0);
  int16_t state = 1;
  ASSERT_EQ(Run(22, {&code, &state}), 0);
  ASSERT_EQ(Run(20, {&code, &marked, &enabled, text}), 0);
  EXPECT_EQ(enabled, 1);  // own masks not in use yet
  int16_t use = 1;
  ASSERT_EQ(Run(21, {&use}), 0);
  ASSERT_EQ(Run(20, {&code, &marked, &enabled, text}), 0);
  EXPECT_EQ(enabled, 0);
  use = -1;
  ASSERT_EQ(Run(21, {&use}), 0);
  EXPECT_EQ(use, 1);
  state = 0;
  ASSERT_EQ(Run(22, {&code, &state}), 0);
  ASSERT_EQ(Run(20, {&code, &marked, &enabled, text}), 0);
  EXPECT_EQ(enabled, 1);

  // Tool 3 (code 4) chosen by command 19 is the marked one.
  int32_t tool = 4;
  ASSERT_EQ(Run(19, {&tool}), 0);
  ASSERT_EQ(Run(20, {&tool, &marked, &enabled, text}), 0);
  EXPECT_EQ(marked, 1);
  int32_t other = 2;
  ASSERT_EQ(Run(20, {&other, &marked, &enabled, text}), 0);
  EXPECT_EQ(marked, 0);

  // Without an area the outputs are not computed.
  int32_t stale = 424242;
  std::swap(stale, area_);
  EXPECT_EQ(Run(20, {&code, &marked, &enabled, text}), 1);
  std::swap(stale, area_);
  EXPECT_EQ(marked, -32000);
  EXPECT_EQ(enabled, -32000);
}

// View options read and set: a toggle twice restores, both scroll bars and
// rulers together, other options 62.
TEST_F(ChartDocumentCommands, ViewOptionsToggleAndRestore) {
  for (int16_t option : {int16_t(1), int16_t(2), int16_t(3), int16_t(6), int16_t(9)}) {
    intptr_t before = 0, after = 0;
    ASSERT_EQ(Run(23, {&option}, &before), 0) << option;
    int16_t toggle = 2;
    ASSERT_EQ(Run(24, {&option, &toggle}), 0);
    ASSERT_EQ(Run(23, {&option}, &after), 0);
    EXPECT_EQ(after, 1 - before) << option;
    ASSERT_EQ(Run(24, {&option, &toggle}), 0);
    ASSERT_EQ(Run(23, {&option}, &after), 0);
    EXPECT_EQ(after, before) << option;
  }
  int16_t rulers = 9, on = 1;
  ASSERT_EQ(Run(24, {&rulers, &on}), 0);
  for (int16_t option : {int16_t(7), int16_t(8)}) {
    intptr_t shown = 0;
    ASSERT_EQ(Run(23, {&option}, &shown), 0);
    EXPECT_EQ(shown, 1) << option;
  }
  int16_t bad = 4, value = 1;
  EXPECT_EQ(Run(24, {&bad, &value}), 62);  // one scroll bar alone is read, not set
  bad = 10;
  intptr_t result = 0;
  EXPECT_EQ(Run(23, {&bad}, &result), 62);
  EXPECT_EQ(result, -32000);
}

// The page: command 12 on a fresh area gives the default page set-up's
// page, 106 its size; 107 below 72 points changes nothing; options 104/105.
TEST_F(ChartDocumentCommands, ThePageAndTheDocumentOptions) {
  int16_t which = 0;
  double left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_EQ(Run(12, {&which, &left, &top, &right, &bottom}), 0);
  double width = 0, height = 0;
  ASSERT_EQ(Run(106, {&width, &height}), 0);
  EXPECT_GT(width, 500.0);
  EXPECT_GT(height, 700.0);
  EXPECT_DOUBLE_EQ(right - left, width);
  EXPECT_DOUBLE_EQ(bottom - top, height);
  EXPECT_DOUBLE_EQ(left, 0);  // the page's corner is where the document is shown from

  double small = 0.5;
  ASSERT_EQ(Run(107, {&small, &small}), 0);
  double w2 = 0, h2 = 0;
  ASSERT_EQ(Run(106, {&w2, &h2}), 0);
  EXPECT_EQ(w2, width);
  EXPECT_EQ(h2, height);
  double newWidth = 400, newHeight = 300;
  ASSERT_EQ(Run(107, {&newWidth, &newHeight}), 0);
  ASSERT_EQ(Run(106, {&w2, &h2}), 0);
  EXPECT_EQ(w2, 400);
  EXPECT_EQ(h2, 300);

  int16_t a = 1, b = 0, type = 104, ask = 1;
  ASSERT_EQ(Run(105, {&a, &b, &type, &ask}), 0);
  int16_t o1 = -1, o2 = -1, o3 = -1, o4 = -1;
  ASSERT_EQ(Run(104, {&o1, &o2, &o3, &o4}), 0);
  EXPECT_EQ(o1, 1);
  EXPECT_EQ(o2, 0);
  EXPECT_EQ(o3, 104);
  EXPECT_EQ(o4, 1);
  int16_t keep = -1, badType = 9;
  ASSERT_EQ(Run(105, {&keep, &keep, &badType, &keep}), 0);  // negatives and a type out of range keep
  ASSERT_EQ(Run(104, {&o1, &o2, &o3, &o4}), 0);
  EXPECT_EQ(o1, 1);
  EXPECT_EQ(o3, 104);
  EXPECT_EQ(o4, 1);

  int32_t stale = 424242;
  std::swap(stale, area_);
  EXPECT_EQ(Run(12, {&which, &left, &top, &right, &bottom}), 1);
  EXPECT_EQ(Run(106, {&width, &height}), 1);
  std::swap(stale, area_);
  for (double v : {left, top, right, bottom, width, height}) EXPECT_EQ(v, -32000.0);
}

// The notify mask and state, the user method, the editing options.
TEST_F(ChartDocumentCommands, NotifyUserMethodAndEditing) {
  int32_t mask = 0x5;
  ASSERT_EQ(Run(15, {&mask}), 0);
  EXPECT_EQ(Document()->notifyMask, 5);
  Document()->notifyState = 3;
  intptr_t bit = 0;
  ASSERT_EQ(Run(17, {}, &bit), 0);
  EXPECT_EQ(bit, 4);
  Document()->notifyState = 0;
  ASSERT_EQ(Run(17, {}, &bit), 0);
  EXPECT_EQ(bit, 0);
  Str255 name;
  PString(std::string(40, 'm'), name);
  ASSERT_EQ(Run(18, {name}), 0);
  EXPECT_EQ(Document()->userMethod[0], 31);
  int16_t editing = 0, leave = 1;
  Document()->displayMode = kChartReduced;
  ASSERT_EQ(Run(25, {&editing, &leave}), 0);
  EXPECT_EQ(EditingAllowed(Document()), 0);
  EXPECT_EQ(Document()->displayMode, kChartFull);
}

// Command 6 copies the settings, the objects or both between two areas;
// another choice gives 1.
TEST_F(ChartDocumentCommands, AreasCopySettingsAndObjects) {
  AddRectangle(30 * 1024, 30 * 1024);
  AskToSave(Document()) = 1;
  int32_t target = int32_t(package_->Command(10, {}));
  ASSERT_NE(target, 0);
  int16_t what = 1;
  EXPECT_EQ(package_->Command(6, {&area_, &target, &what}), 0);
  ChartDocument* t = DocumentRecord(ChartDocumentOfReference(target));
  EXPECT_EQ(AskToSave(t), 1);
  EXPECT_EQ(ListCount(t->objects), 0);
  what = 3;
  package_->Command(6, {&area_, &target, &what});
  EXPECT_EQ(ListCount(t->objects), 1);
  EXPECT_NE(ListEntry(t->objects, 1), ListEntry(Document()->objects, 1));  // a copy
  what = 4;
  package_->Command(6, {&area_, &target, &what});
  EXPECT_EQ(package_->LastError(), 1);
  package_->Command(11, {&target});
}

// Placement of the package's dialogs and the texts of its error alerts.
TEST_F(ChartDocumentCommands, DialogsArePlacedAndErrorsWorded) {
  GDevice screen{};
  screen.pixels.bounds = Rect{0, 0, 599, 799};
  Rect r{0, 0, 200, 300};
  PlaceOnScreen(&screen, &r);  // another screen than the main one: no allowance
  EXPECT_EQ(r.top, (600 - 200) / 3);
  EXPECT_EQ(r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 200);
  Rect tall{0, 0, 700, 100};
  PlaceOnScreen(&screen, &tall);
  EXPECT_EQ(tall.top, 1);
  // Without colour drawing the package's screen bounds: a 600-pixel main
  // screen keeps 12 at its top, so 200 pixels go to 12 + (600 - 12 - 200) / 3.
  ChartGlobals* g = package_->globals();
  const uint8_t colour = g->colourAvailable;
  const Rect keptBounds = g->screenBounds;
  g->colourAvailable = 0;
  g->screenBounds = Rect{0, 0, 600, 800};
  Rect classic{0, 0, 200, 300};
  PlaceOnScreen(nullptr, &classic);
  EXPECT_EQ(classic.top, 141);
  EXPECT_EQ(classic.left, 250);
  g->colourAvailable = colour;
  g->screenBounds = keptBounds;
  if (const GDevice* main = MainDisplayDevice()) {
    Rect m{0, 0, 200, 100};
    PlaceOnScreen(main, &m);
    const int32_t height = main->pixels.bounds.bottom + 1 - main->pixels.bounds.top;
    EXPECT_EQ(m.top, main->pixels.bounds.top + 12 + (height - 12 - 200) / 3);
  }

  // The package's own dialog: placed, current, its storage set up.
  EXPECT_EQ(DialogResourcesExist(14514), 0);
  EXPECT_NE(DialogResourcesExist(14599), 0);
  auto* storage = new ChartDialogStorage{};
  storage->iconId = 7;
  EXPECT_EQ(OpenChartDialog(nullptr, 14599, storage), nullptr);
  WindowPtr dialog = OpenChartDialog(nullptr, 14514, storage);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog, &storage->record);
  EXPECT_EQ(CurrentPort(), &dialog->port);
  EXPECT_EQ(storage->defaultItem, 1);
  EXPECT_EQ(storage->iconId, -1);
  EXPECT_EQ(storage->itemEnabled[31], 0xFF);
  CloseChartDialog(dialog);
  delete storage;

  struct Case {
    int16_t code;
    const char* text;
  };
  for (const Case& c : {Case{-43, "File not found."}, Case{-1, "Unexpected system error -1"},
                        Case{-34, "The disk is full."}, Case{1, "The reference is not an open chart area."}}) {
    Str255 text;
    ChartErrorMessage(c.code, text);
    EXPECT_EQ(ToText(text), c.text) << c.code;
  }
  host_.calls.clear();
  ChartErrorAlert(Document(), 20);
  ChartErrorAlert(Document(), 0);
  EXPECT_EQ(host_.Count(249), 0);  // cancelled and no error are never shown
  ChartErrorAlert(Document(), -43);
  ASSERT_EQ(host_.Count(249), 1);
  EXPECT_EQ(ShownAlert(), "File not found.");
  Str255 message;
  PString("Careful", message);
  EXPECT_EQ(ChartAlert(Document(), 14000, message), 2);
  EXPECT_EQ(host_.Count(249) + host_.Count(250), 1);
  EXPECT_EQ(ChartAlert(Document(), kChartConfirmAlert, message), 2);  // not confirmed
  EXPECT_EQ(host_.Count(250), 1);
  // The dialogs' magenta becomes the button face, in pixels and in a table.
  RGBColor face{};
  ColorRefToRGB(win::GetSysColor(15), &face);
  uint32_t pixels[] = {0xFFFF00FF, 0xFF123456, 0x00FF00FF};
  FixDialogPixels(pixels, 3);
  const uint32_t faceValue = uint32_t(face.red >> 8) << 16 | uint32_t(face.green >> 8) << 8 | (face.blue >> 8);
  EXPECT_EQ(pixels[0], 0xFF000000u | faceValue);
  EXPECT_EQ(pixels[1], 0xFF123456u);
  EXPECT_EQ(pixels[2], faceValue);
  RGBColor table[] = {{65535, 0, 65535}, {65535, 1, 65535}, {65535, 9, 65535}};
  FixDialogColourTable(table, 3);
  EXPECT_EQ(table[0].green, 0);  // no green: left alone
  EXPECT_EQ(table[1].red, face.red);
  EXPECT_EQ(table[1].green, face.green);
  EXPECT_EQ(table[2].green, 9);  // only the first
  RGBColor rgb{};
  ColorRefToRGB(0x00336699, &rgb);
  EXPECT_EQ(rgb.red, 0x99 * 257);
  EXPECT_EQ(rgb.green, 0x66 * 257);
  EXPECT_EQ(rgb.blue, 0x33 * 257);
}

// A pop-up item: as wide as its menu with a label; the current item's
// text, cut with the ellipsis when wider than the room; a chosen item's
// text; without an item the list's text for none.
TEST_F(ChartDocumentCommands, PopupItemsFitTheirText) {
  Handle menu = NewMenuFromResource(14502);
  ASSERT_NE(menu, nullptr);
  const Rect rect{10, 10, 30, 400};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &rect, nullptr, nullptr, 0), 0);
  const GrafPtr saved = CurrentPort();
  SetCurrentWorld(world, nullptr);
  Handle item = NewPopupItem(menu, 5, &rect, 60, true, false);
  ASSERT_NE(item, nullptr);
  const auto* p = reinterpret_cast<const ChartPopupItem*>(*item);
  EXPECT_EQ(p->titleRect.right - p->titleRect.left, 60);
  EXPECT_EQ(p->itemRect.left, 70);
  EXPECT_EQ(p->arrowRect.right, 400);
  Str255 text;
  PopupItemText(item, 1000, text);
  EXPECT_EQ(ToText(text), "Save As...");
  const int16_t narrow = MeasureTextRun("Save", 0, 4);
  ASSERT_GT(narrow, 0);
  PopupItemText(item, narrow, text);
  ASSERT_GT(text[0], 1);
  EXPECT_LT(text[0], 10);
  EXPECT_EQ(text[text[0]], uint8_t(CharFromList(2, 14510)));  // the ellipsis ends it
  EXPECT_LE(MeasureTextRun(text + 1, 0, text[0]), narrow);
  EXPECT_EQ(ToText(text).substr(0, size_t(text[0] - 1)), std::string("Save As...").substr(0, size_t(text[0] - 1)));
  SetPopupCurrent(item, 0);
  PopupItemText(item, 1000, text);
  EXPECT_EQ(ToText(text), "None");
  SetPopupLabelWidth(item, 20);
  EXPECT_EQ(reinterpret_cast<const ChartPopupItem*>(*item)->itemRect.left, 30);
  DisposePopupItem(&item);
  EXPECT_EQ(item, nullptr);
  DisposeMenuRecord(menu);
  SetCurrentPort(saved);
  DisposeOffscreenWorld(world);
}

// The File menu: saving without a file asks for one (cancelled: still
// untitled, still changed); a file of neither type gives 17 and leaves the
// document; a picture file is inserted as a picture object; New empties the
// document and, with a file open, closes it.
TEST_F(ChartDocumentCommands, TheFileMenuSavesOpensAndInserts) {
  ChartDocument* d = Document();
  AddRectangle(50 * 1024, 40 * 1024, 0, 0x00FF0000);
  d->modified = 1;
  FileMenuHandler(d, 4);
  EXPECT_EQ(d->fileRef, 0);
  EXPECT_EQ(d->modified, 1);
  EXPECT_EQ(d->fileName[0], 0);

  sandbox_.WriteFile("C/notes.txt", "plain text");
  EXPECT_EQ(OpenByType(d, false, FourCC("TEXT"), 0, reinterpret_cast<const uint8_t*>("\x0b" "C:\\notes.txt")),
            kChartUnsupportedFile);
  EXPECT_EQ(ListCount(d->objects), 1);

  Str255 path, type;
  PString("C:\\box.pict", path);
  PString("PICT", type);
  int16_t selection = 0;
  ASSERT_EQ(Run(3, {path, type, &selection}), 0);
  ASSERT_EQ(OpenByType(d, true, FourCC("PICT"), 0, path), 0);
  ASSERT_EQ(ListCount(d->objects), 2);
  EXPECT_EQ(ObjectKind(ListEntry(d->objects, 2)), 2);

  PString("C:\\kept.QZCT", path);
  PString("CTDC", type);
  ASSERT_EQ(Run(3, {path, type, &selection}), 0);
  EXPECT_NE(d->fileRef, 0);
  AskToSave(d) = 0;
  FileMenuHandler(d, 1);
  EXPECT_EQ(d->fileRef, 0);
  EXPECT_EQ(ListCount(d->objects), 0);
  // A window the language opened: each new untitled document takes the
  // next number, and the host's window gets the title.
  d->external = 1;
  d->offscreen = 0;
  const int16_t counter = package_->globals()->untitledCount;
  host_.calls.clear();
  ResetDocument(d);
  const std::string first = ToText(d->name);
  ResetDocument(d);
  EXPECT_EQ(first, "Untitled" + std::to_string(counter + 1));
  EXPECT_EQ(ToText(d->name), "Untitled" + std::to_string(counter + 2));
  EXPECT_EQ(host_.Count(EX_WINDOW_RENAME), 2);
  d->external = 0;
  d->offscreen = 1;
  EXPECT_TRUE(IsUntitledName(reinterpret_cast<const uint8_t*>("\x0a" "Untitled 3")));
  EXPECT_FALSE(IsUntitledName(reinterpret_cast<const uint8_t*>("\x04" "Unti")));
}

// The selection's picture: of nothing a valid 1 x 1 picture; tight, the
// frame of the pixels the objects set (a rectangle's outline inside its
// update frame); a picture carried in a field value of another program
// (no chart) is one picture object.
TEST_F(ChartDocumentCommands, SelectionPicturesOfNothingAndTight) {
  Handle empty = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &empty), 0);
  Handle picture = nullptr;
  ASSERT_EQ(RecordSelectionPicture(Document(), empty, &picture, false), 0);
  ASSERT_NE(picture, nullptr);
  EXPECT_GT(HandleByteSize(picture), 10);
  Rect frame{};
  std::memcpy(&frame, *picture + 2, sizeof frame);
  EXPECT_EQ(frame.bottom - frame.top, 1);
  EXPECT_EQ(frame.right - frame.left, 1);
  FreeHandle(picture);
  DisposeListShell(&empty);

  AddRectangle(40 * 1024, 20 * 1024);
  Handle loose = nullptr, tight = nullptr;
  ASSERT_EQ(RecordSelectionPicture(Document(), Document()->objects, &loose, false), 0);
  ASSERT_EQ(RecordSelectionPicture(Document(), Document()->objects, &tight, true), 0);
  Rect a{}, b{};
  std::memcpy(&a, *loose + 2, sizeof a);
  std::memcpy(&b, *tight + 2, sizeof b);
  EXPECT_EQ(a.right - a.left, 41);  // the outline's last column and row included
  EXPECT_EQ(a.bottom - a.top, 21);
  EXPECT_GE(b.right - b.left, 40);
  EXPECT_LE(b.right - b.left, 41);
  EXPECT_GE(b.bottom - b.top, 20);
  EXPECT_LE(b.bottom - b.top, 21);
  FreeHandle(loose);

  // Plain picture data (no chart) loads as one picture object.
  ASSERT_EQ(LoadChartFromPicture(Document(), true, tight), 0);
  ASSERT_EQ(ListCount(Document()->objects), 1);
  EXPECT_EQ(ObjectKind(ListEntry(Document()->objects, 1)), 2);
  FreeHandle(tight);
}

// Commands 56 and 57: a plain print goes to the printer (one page here);
// the print and page set-up dialogs cancelled give 20; a merge value of 0
// asks for the table (cancelled: 20), a negative one is 6.
TEST_F(ChartDocumentCommands, PrintingCommandsPrintOrAreCancelled) {
  AddRectangle(100 * 1024, 50 * 1024);
  int16_t dialog = 0, setup = 0;
  ASSERT_EQ(Run(56, {&dialog, &setup}), 0);
  const std::string job = print::LastJobFile();
  ASSERT_FALSE(job.empty());
  QZ_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
  EXPECT_EQ(testkit::ReportField(testkit::ProgramOutput("pdfinfo '" + job + "' 2>/dev/null"), "Pages"), "1");
  dialog = 1;
  EXPECT_EQ(Run(56, {&dialog, &setup}), kChartUserCancelled);
  dialog = 0;
  setup = 1;
  EXPECT_EQ(Run(56, {&dialog, &setup}), kChartUserCancelled);
  setup = 0;
  int16_t merge = 0;
  EXPECT_EQ(Run(57, {&merge, &dialog, &setup}), kChartUserCancelled);
  merge = -1;
  EXPECT_EQ(Run(57, {&merge, &dialog, &setup}), 6);
}

}  // namespace
