// The design-mode area: what it takes from the design event's block, its
// placeholder text and drawing, and the design events that move documents.
#include "framework/views/plugin/vdesign_plug_in.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_recording.h"
#include "platform/testkit/golden_images.h"
#include "tests/framework/views/plugin/plugin_fixture.h"

namespace {

constexpr uint32_t kSheetSignature = 0x51534854;  // 'QSHT'
constexpr int16_t kSheetsTable = 4;

class SheetDocMgr : public VPlugInDocMgr {
 public:
  // The flag decides whether the design events move documents: with true, event 605 loads the one
  // it is given and properties may replace it; with false, the last test expects neither.
  explicit SheetDocMgr(bool objectDocuments) : objectDocuments_(objectDocuments) {}
  bool HasObjectDocument() override { return objectDocuments_; }
  uint32_t GetDocumentSignature() override { return kSheetSignature; }
  // One above the version that Document() writes, so the documents handed over here are older than
  // the manager's own and must still be taken.
  uint32_t GetDocumentVersion() override { return 2; }
  // Accepting both kinds of field makes the description look for one in the area's table; a plain
  // VDesignPlugIn, whose manager accepts none, is described by its name alone.
  bool AcceptsBlobField() override { return true; }
  bool AcceptsPictureField() override { return true; }

 private:
  bool objectDocuments_;
};

// Properties that keep the record's document (as a package's dialog that is
// accepted without changes would).
class KeepingAccess : public VPlugInDocAccess {
 public:
  using VPlugInDocAccess::VPlugInDocAccess;
  // Fetching the data and changing nothing is what leads to the copy handed back with modifiers
  // 1536 in DocumentEventsMoveTheAreasDocument.
  void Run() override { GetData(); }
};

class SheetDesignArea : public VDesignPlugIn {
 public:
  explicit SheetDesignArea(AreaEventBlock* block, bool objectDocuments = true, bool keepsDocument = false)
      : VDesignPlugIn(block), objectDocuments_(objectDocuments), keepsDocument_(keepsDocument) {
    SetId(14950);  // the placeholder's icon
  }
  VPlugInDocMgr* CreateDocMgr() override { return new SheetDocMgr(objectDocuments_); }
  // The string is built from the size, so zero bytes in the header do not cut it short. The data
  // comes with its 8-byte header: the tests compare `loaded` with the whole document, not with the
  // body.
  void LoadDocument(const void* data, int32_t size) override {
    loaded.assign(static_cast<const char*>(data), size_t(size));
  }
  // The hook sets the flag and closes nothing itself, so when IsClosing() is true after event 606,
  // the framework did the closing.
  void OnDesignClose() override { designClosed = true; }
  // By default the framework's own properties run, which alert and clear the record; with
  // keepsDocument_ a KeepingAccess runs, built with the manager's signature and version. The
  // access is deleted before the return, so what it does to the record is finished when the event
  // ends.
  void ShowProperties(PlugInDocumentRecord* record) override {
    if (!keepsDocument_) return VDesignPlugIn::ShowProperties(record);
    VPlugInDocAccess* access = new KeepingAccess(this, record, kSheetSignature, 2);
    access->Run();
    delete access;
  }
  void SetTitle(const char* text) { title_.SetAnsiCString(text); }

  std::string loaded;
  bool designClosed = false;

 private:
  bool objectDocuments_, keepsDocument_;
};

class DesignAreaTest : public PlugInTest {
 protected:
  // The area looks for a field with its own name and an underscore: type 30 (Sheet_) is taken for
  // a document, type 2 (Chart_) is refused. PlugInHost::Entry numbers fields from 1, so the order
  // here gives the field numbers.
  void SetUp() override {
    PlugInTest::SetUp();
    host_.tables[kSheetsTable] = {{"Sheet_", 30}, {"Chart_", 2}};
  }
  // A document of the package: signature, version 1, body.
  static std::vector<uint8_t> Document(const char* body) {
    // The header is in the machine's own byte order and the body goes in without its closing zero:
    // "cells" makes 8 + 5 = 13 bytes.
    std::vector<uint8_t> bytes(8);
    const uint32_t head[2] = {kSheetSignature, 1};
    std::memcpy(bytes.data(), head, 8);
    bytes.insert(bytes.end(), body, body + std::strlen(body));
    return bytes;
  }
  std::string Describe(SheetDesignArea* area) {
    VStr<255> text;
    area->GetDescription(&text, gHostResFile, area->GetStatus());
    return AsText(text);
  }
};

TEST_F(DesignAreaTest, BlockGivesPlaceNameSharedFlagAndTable) {
  struct Case {
    const char* objectName;
    int16_t kind;
    int16_t whereV, modifiers;
    const char* name;
    bool shared;
    int16_t table;
  };
  // Both marks, "<>" and the byte 0xD7, are dropped from the name. The shared flag needs whereV 1:
  // 0x100 is not zero and still gives false. For drawing, the table comes from the modifiers; for
  // properties neither field is read that way, so whereV 1 and modifiers 3 give an unshared area
  // of table 0. A lone "<" is no mark and stays in the name.
  const Case cases[] = {
      {"<>Sheet", kDesignDraw, 1, kSheetsTable, "Sheet", true, kSheetsTable},
      {"\xD7Sheet", kDesignDraw, 0x100, 0, "Sheet", false, 0},
      {"Sheet", kDesignDraw, 0, 3, "Sheet", false, 3},
      {"<", kDesignProperties, 1, 3, "<", false, 0},
  };
  for (const Case& c : cases) {
    AreaObject sender(c.objectName, 10, 20, 130, 60);
    sender.Event(c.kind, 0, 0, c.modifiers, 0, c.whereV);
    SheetDesignArea area(&sender.block);
    EXPECT_EQ(AsText(*area.GetAreaName()), c.name) << c.objectName;
    EXPECT_EQ(area.IsShared(), c.shared) << c.objectName;
    EXPECT_EQ(area.GetTable(), c.table) << c.objectName;
    // AreaObject takes left, top, right, bottom, so the width is 130 - 10 = 120 and the height 60
    // - 20 = 40.
    EXPECT_EQ(area.GetOriginX(), 10);
    EXPECT_EQ(area.GetOriginY(), 20);
    EXPECT_EQ(area.GetWidth(), 120);
    EXPECT_EQ(area.GetHeight(), 40);
    EXPECT_EQ(area.GetWindowFrame(), nullptr);
    // Close does not free the object, which is on the stack here; areas made with new are deleted
    // in a step of their own.
    area.Close();
  }
  // Event 605's structure at `when` gives the area its table and shared
  // flag and, to the event itself, the document.
  AreaObject sender("Sheet", 0, 0, 10, 10);
  const std::vector<uint8_t> document = Document("taken");
  AreaDesignRecord design;
  design.creation.table = 9;
  design.creation.shared = 1;
  // The record's pointer is not const, hence the cast. The bytes still belong to `document`, which
  // has to live until the event has been handled.
  design.document.data = const_cast<uint8_t*>(document.data());
  design.document.size = int32_t(document.size());
  sender.Event(kDesignTakeDocument, 0, reinterpret_cast<intptr_t>(&design));
  SheetDesignArea area(&sender.block);
  // Checked before HandleDesignEvent, so the table and the shared flag must come from the
  // constructor; the document is checked after the event.
  EXPECT_EQ(area.GetTable(), 9);
  EXPECT_TRUE(area.IsShared());
  area.HandleDesignEvent(&sender.block);
  EXPECT_EQ(area.loaded, std::string(document.begin(), document.end()));
  area.Close();

  // A length byte past the host's 32-byte buffer reads only the buffer.
  std::vector<uint8_t> longName(32, 'x');
  longName[0] = 200;
  longName[1] = '<', longName[2] = '>';
  AreaEventRecord record;
  record.kind = kDesignDraw;
  Rect rect{0, 0, 10, 10};
  // Built by hand so that the name is a buffer of exactly 32 bytes: a copy that followed the
  // length byte would run past the vector's end.
  AreaEventBlock block{&record, &rect, longName.data(), nullptr};
  SheetDesignArea clipped(&block);
  // The length byte 200 is cut to the 31 characters that follow it, and dropping "<>" leaves 31 -
  // 2 = 29.
  EXPECT_EQ(AsText(*clipped.GetAreaName()), std::string(29, 'x'));
  clipped.Close();
}

TEST_F(DesignAreaTest, DescriptionNamesTheStorageField) {
  struct Case {
    const char* objectName;
    int16_t table;
    const char* description;
  };
  // With table 4, "Sheet" finds Sheet_ and may use it, "Chart" finds Chart_ of an unfit type, and
  // "Plan" finds nothing. The shared area is told to add Sheet_ although the table has that field,
  // and its description shows the "<>" that GetAreaName drops.
  const Case cases[] = {
      {"Sheet", kSheetsTable, "Sheet: Grid document kept in field Sheet_"},
      {"Chart", kSheetsTable, "Chart: Grid field Chart_ must be a picture or BLOB field"},
      {"Plan", kSheetsTable, "Plan: Grid add a picture or BLOB field Plan_ to keep the document"},
      {"<>Sheet", kSheetsTable, "<>Sheet: Grid add a picture or BLOB field Sheet_ to keep the document"},
  };
  for (const Case& c : cases) {
    AreaObject sender(c.objectName, 0, 0, 100, 30);
    sender.Event(kDesignDraw, 0, 0, c.table, 0, c.objectName[0] == '<' ? 1 : 0);
    SheetDesignArea area(&sender.block);
    // The blank at the end separates the title from the text that follows it, as in "Grid document
    // kept".
    area.SetTitle("Grid ");
    EXPECT_EQ(Describe(&area), c.description) << c.objectName;
    area.Close();
  }
  // The framework's own manager accepts no field: the name alone.
  AreaObject sender("Sheet", 0, 0, 100, 30);
  sender.Event(kDesignDraw, 0, 0, kSheetsTable);
  VDesignPlugIn plain(&sender.block);
  EXPECT_EQ(plain.GetStatus(), 0);
  VStr<255> text;
  plain.GetDescription(&text, gHostResFile, plain.GetStatus());
  EXPECT_EQ(AsText(text), "Sheet");
  plain.Close();
}

TEST_F(DesignAreaTest, PlaceholderIsDrawnIntoTheHostsPort) {
  constexpr int16_t kLeft = 12, kTop = 16, kW = 200, kH = 44;
  AreaObject sender("Plan", kLeft, kTop, kLeft + kW, kTop + kH);
  sender.Event(kDesignDraw, 0, 0, kSheetsTable);
  auto* area = new SheetDesignArea(&sender.block);
  area->HandleDesignEvent(&sender.block);
  EXPECT_EQ(sender.record.message, 102);
  // The area is gone before the pixels are read, so the comparison sees what it left in the
  // window.
  delete area;

  gfx::Surface* window = nullptr;
  win::POINT origin{};
  gfx::Region visible;
  ASSERT_TRUE(win::NativeDrawTarget(hwnd_, &window, &origin, &visible));
  gfx::Surface drawn;
  ASSERT_EQ(drawn.Create(kW + 4, kH + 4), 0);
  // Copies the area with a margin of 2 pixels on each side, 204 by 48 in all. Pixel (0, 0) is the
  // window's (kLeft - 2, kTop - 2), moved by `origin` because the surface's coordinates need not
  // start at the port's.
  for (int32_t v = 0; v < kH + 4; ++v)
    for (int32_t h = 0; h < kW + 4; ++h)
      drawn.SetPixelAt(h, v, window->PixelAt(origin.x + kLeft - 2 + h, origin.y + kTop - 2 + v));
  EXPECT_EQ(drawn.PixelAt(0, 0), gfx::kWhite) << "nothing outside the area";
  EXPECT_TRUE(testkit::MatchesGolden(drawn, QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, "design_area_placeholder"));
}

TEST_F(DesignAreaTest, DrawsIntoAGivenContextAtTheBlocksPlace) {
  gfx::Surface target;
  ASSERT_EQ(target.Create(60, 40), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&target);
  // The device context reaches the area by two steps: the event's message points to the request,
  // and the request to this context.
  AreaDrawContext context;
  context.deviceContext = dc;
  AreaDrawRequest request;
  request.context = &context;
  AreaObject sender("Sheet", 0, 0, 10, 10);
  sender.Event(kDesignDraw, 0, 0, kSheetsTable);
  auto* area = new SheetDesignArea(&sender.block);
  // A Rect is top, left, bottom, right, unlike AreaObject's arguments: the left edge is 20 and the
  // width 50 - 20 = 30. It is set after the area was made at (0, 0), so the event has to read the
  // block's rectangle again.
  sender.rect = Rect{10, 20, 30, 50};  // the place the host gives for this drawing
  sender.Event(kDesignDrawInto, reinterpret_cast<intptr_t>(&request));
  area->HandleDesignEvent(&sender.block);
  EXPECT_EQ(sender.record.message, 102);
  EXPECT_EQ(area->GetOriginX(), 20);
  EXPECT_EQ(area->GetWidth(), 30);
  area->Close();
  delete area;
  win::DeleteDC(dc);
  EXPECT_EQ(target.PixelAt(5, 5), gfx::kWhite) << "outside the place";
  // The place starts at x 20, y 10, so the icon's corner at (3, 3) is pixel (23, 13) of the
  // target.
  EXPECT_NE(target.PixelAt(23, 13), gfx::kWhite) << "the icon's corner at (3, 3) inside it";
}

TEST_F(DesignAreaTest, DrawingWhileThePortRecordsGoesIntoThePicture) {
  AreaObject sender("Sheet", 0, 0, 80, 30);
  sender.Event(kDesignDraw, 0, 0, kSheetsTable);
  const Rect frame{0, 0, 100, 100};
  // A recording with nothing drawn gives the size of a bare picture with this frame, the base that
  // the second recording is measured against.
  PicHandle nothing = OpenPictureRecording(&frame);
  ASSERT_NE(nothing, nullptr);
  ClosePictureRecording();
  const int32_t empty = HandleByteSize(reinterpret_cast<Handle>(nothing));
  FreeHandle(reinterpret_cast<Handle>(nothing));

  PicHandle picture = OpenPictureRecording(&frame);
  ASSERT_NE(picture, nullptr);
  auto* area = new SheetDesignArea(&sender.block);
  area->HandleDesignEvent(&sender.block);
  delete area;
  ClosePictureRecording();
  const int32_t recorded = HandleByteSize(reinterpret_cast<Handle>(picture));
  FreeHandle(reinterpret_cast<Handle>(picture));
  // 80 * 30 pixels at one bit each are 300 bytes, so even the smallest plain bitmap of the area
  // would make the picture larger than this limit.
  EXPECT_GT(recorded, empty + 80 * 30 / 8) << "the placeholder's pixels are in the picture";
  EXPECT_EQ(sender.record.message, 102);
}

TEST_F(DesignAreaTest, DocumentEventsMoveTheAreasDocument) {
  std::vector<uint8_t> bytes = Document("cells");
  PlugInDocumentRecord record{};
  record.data = bytes.data();
  record.size = int32_t(bytes.size());
  AreaObject sender("Sheet", 0, 0, 80, 30);

  // 605 hands the document over; 26 loads it before drawing.
  AreaDesignRecord design;
  design.document = record;
  sender.Event(kDesignTakeDocument, 0, reinterpret_cast<intptr_t>(&design));
  auto* area = new SheetDesignArea(&sender.block);
  area->HandleDesignEvent(&sender.block);
  EXPECT_EQ(area->loaded, std::string(bytes.begin(), bytes.end()));
  delete area;

  // 603 and 608 answer 603.
  for (int16_t kind : {kDesignQuery, kDesignQueryAgain}) {
    sender.Event(kind);
    SheetDesignArea query(&sender.block);
    query.HandleDesignEvent(&sender.block);
    EXPECT_EQ(sender.record.message, kDesignQuery);
    query.Close();
  }

  // Properties that keep the document hand a copy back, which 601 frees.
  sender.Event(kDesignProperties, reinterpret_cast<intptr_t>(&record));
  area = new SheetDesignArea(&sender.block, true, true);
  area->HandleDesignEvent(&sender.block);
  delete area;
  EXPECT_EQ(sender.record.modifiers, 1536);
  ASSERT_NE(record.data, nullptr);
  // It must be a new block: the next event releases record.data, and with the old pointer it would
  // free storage that belongs to the vector.
  ASSERT_NE(record.data, bytes.data());
  EXPECT_EQ(std::memcmp(record.data, bytes.data(), bytes.size()), 0);
  // The release event carries the address of the data itself in its message, not the address of
  // the document record.
  sender.Event(kDesignRelease, reinterpret_cast<intptr_t>(record.data));
  area = new SheetDesignArea(&sender.block);
  area->HandleDesignEvent(&sender.block);  // freed: the memory check at the end sees it
  delete area;

  // The framework's properties end without data: the record is cleared.
  record.data = bytes.data();
  record.size = int32_t(bytes.size());
  // `record` was filled again just before, because its pointer still named the block that the
  // release had freed.
  sender.Event(kDesignPropertiesAgain, reinterpret_cast<intptr_t>(&record));
  // Set after Event, which fills the record anew. A value other than 0 shows that the 0 expected
  // below was written by the handler.
  sender.record.modifiers = 7;
  area = new SheetDesignArea(&sender.block);
  area->HandleDesignEvent(&sender.block);
  delete area;
  EXPECT_EQ(sender.record.modifiers, 0);
  EXPECT_EQ(record.data, nullptr);
  EXPECT_EQ(record.size, 0);
  // One alert for the whole test, so the properties that kept the document showed none.
  EXPECT_EQ(host_.alerts, (std::vector<std::string>{"This area has no properties."}));

  // A block that is not the package's document is not freed.
  std::vector<uint8_t> foreign = {1, 2, 3, 4, 5, 6, 7, 8};
  // These eight bytes are as long as a header but do not begin with the package's signature.
  // Freeing them would hit the vector's own storage.
  sender.Event(kDesignRelease, reinterpret_cast<intptr_t>(foreign.data()));
  area = new SheetDesignArea(&sender.block);
  area->HandleDesignEvent(&sender.block);
  delete area;
  EXPECT_EQ(foreign[0], 1);

  // 606 closes the area after its own hook.
  sender.Event(kDesignClose);
  area = new SheetDesignArea(&sender.block);
  area->HandleDesignEvent(&sender.block);
  EXPECT_TRUE(area->designClosed);
  EXPECT_TRUE(area->IsClosing());
  delete area;
}

TEST_F(DesignAreaTest, WithoutObjectDocumentsTheDocumentEventsDoNothing) {
  std::vector<uint8_t> bytes = Document("cells");
  PlugInDocumentRecord record{};
  record.data = bytes.data();
  record.size = int32_t(bytes.size());
  AreaDesignRecord design;  // begins with the document record
  design.document = record;
  AreaObject sender("Sheet", 0, 0, 80, 30);
  const int16_t kinds[] = {kDesignTakeDocument, kDesignDraw, kDesignProperties, kDesignQuery};
  for (int16_t kind : kinds) {
    // Properties take the document record by the message; the other kinds get the design record by
    // `when`. Both point at a valid document, so an area that loaded one would show it in
    // `loaded`.
    const bool inMessage = kind == kDesignProperties;
    sender.Event(kind, inMessage ? reinterpret_cast<intptr_t>(&record) : 0,
                 inMessage ? 0 : reinterpret_cast<intptr_t>(&design));
    sender.record.modifiers = 5;
    auto* area = new SheetDesignArea(&sender.block, false);
    area->HandleDesignEvent(&sender.block);
    EXPECT_TRUE(area->loaded.empty()) << kind;
    delete area;
    // Drawing still answers 102. The others leave the message as it was sent: the record's address
    // for properties, and 0 for the query, which would answer 603 with object documents.
    EXPECT_EQ(sender.record.message, kind == kDesignDraw ? 102 : (inMessage ? reinterpret_cast<intptr_t>(&record) : 0))
        << kind;
  }
  // The record still has its own data and no alert came up, so the properties event did not reach
  // ShowProperties' default, which does both.
  EXPECT_EQ(record.data, bytes.data());
  EXPECT_TRUE(host_.alerts.empty());
}

}  // namespace
