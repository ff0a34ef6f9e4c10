// The built-in "Ole Tools" package over a real data file: its registration
// under 14950, its areas' events and commands without OLE, the binding to
// the field named after the area, the object's bytes written to that field
// and loaded back, and the design-mode placeholder's drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/base/endian.h"
#include "platform/gfx/raster_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/golden_images.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "plugins/host/ole/ole_tools.h"
#include "shell/start/application_main.h"
#include "tests/engine/records/process_tables_fixture.h"

namespace {

std::vector<uint8_t> OleToolsBytes(Handle h) {
  if (!h || !*h) return {};
  const auto* at = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(at, at + HandleByteSize(h));
}

std::string OleToolsName(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A host call-back that notes every code the package sends (and the field
// reference it asks code 50 for) before the host serves it.
std::vector<int16_t> gOleToolsCalls;
std::string gOleToolsFound;
void OleToolsRecordingHost(int16_t code, EntryParamBlock* block) {
  gOleToolsCalls.push_back(code);
  if (code == -50) gOleToolsFound = OleToolsName(block->text);
  HostEntryDispatch(code, block);
}

}  // namespace

// Table 1 is Staff: besides the engine tests' fields, photo_ (picture),
// doc_ (BLOB) and memo_ (text). The package runs as the host starts it,
// with the call-back as its only road to the host.
class OleToolsTest : public ProcessTablesTest {
 protected:
  static constexpr int16_t kStaff = kPeople;

  void SetUp() override {
    ProcessTablesTest::SetUp();
    program_ = OpenProgramResources();
    ASSERT_GE(program_, 0);
    Handle staff = TableDescriptorOf(kStaff);
    photo_ = AppendFieldDescriptor(staff, "photo_", kFieldPicture, 0);
    doc_ = AppendFieldDescriptor(staff, "doc_", kFieldBlob, 0);
    memo_ = AppendFieldDescriptor(staff, "memo_", kFieldText, 0);
    ComputeFieldOffsets(staff);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    uint8_t* names = reinterpret_cast<uint8_t*>(*TableNames);
    names[0] = 5;
    std::memcpy(names + 1, "Staff", 5);
    // The resources the package reads stay loaded once read: read them first.
    for (ResType type : {FourCC("PICT"), FourCC("cicn")}) ASSERT_NE(FetchResource(type, 14951), nullptr);
    for (int16_t list : {kOleDesignTexts, kOleProgramStrings}) ASSERT_NE(FetchResource(FourCC("STR#"), list), nullptr);
    handles_ = LiveHandleCount();
    memory_ = MemoryInUse();
  }
  void TearDown() override {
    if (OleToolsData()) OleToolsEntry(kPackTeardown, nullptr, &slot_, &result_);
    EXPECT_EQ(slot_, nullptr);
    if (program_ >= 0) CloseResourceFile(program_);
    ProcessTablesTest::TearDown();
  }

  void Start(HostEntryProc host = HostEntryDispatch) {
    PackInitBlock init{kPackHostVersion, 20, 3, host, 0};
    result_ = -1;
    OleToolsEntry(kPackInit, &init, &slot_, &result_);
    ASSERT_NE(slot_, nullptr);
    EXPECT_EQ(result_, -1);          // no answer: no memory notices
    EXPECT_EQ(init.packageVersion, 0);  // no version: no optional capabilities
  }
  // Sends one area event as the host does; answers the event's message.
  intptr_t Event(int16_t kind, int32_t* data, const char* name, Rect rect = {10, 10, 130, 210},
                 uint32_t when = 0, uint16_t modifiers = 0, intptr_t message = 0, int16_t whereH = 0) {
    EventRecord event{};
    event.kind = kind;
    event.message = message;
    event.ticks = when;
    event.point = Point{0, whereH};
    event.modifiers = modifiers;
    Str255 pname = {uint8_t(std::strlen(name))};
    std::memcpy(pname + 1, name, pname[0]);
    void* block[5] = {&event, &rect, pname, data, nullptr};
    intptr_t result = -1;
    OleToolsEntry(1, block, &slot_, &result);
    return event.message;
  }
  // An area of Staff set up at run time; its private data.
  int32_t SetUpArea(const char* name, int16_t table = kStaff, Rect rect = {10, 10, 130, 210}) {
    int32_t data = 0;
    Event(16, &data, name, rect, uint32_t(table), 0, 0, 7);
    return data;
  }
  static int16_t Send(int16_t code, EntryParamBlock* block) {
    HostEntryDispatch(code, block);
    return block->error;
  }
  void NewStaffRecord() {
    EntryParamBlock block = {};
    block.first = kStaff;
    ASSERT_EQ(Send(EX_RECORD_CREATE, &block), 0);
  }
  // Sets a field of the current Staff record from bytes (code 18).
  void SetField(int16_t field, const std::vector<uint8_t>& bytes) {
    EntryParamBlock block = {};
    block.first = kStaff;
    block.second = field;
    block.data = AllocHandle(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(*block.data, bytes.data(), bytes.size());
    block.dataSize = int32_t(bytes.size());
    ASSERT_EQ(Send(EX_FIELD_SET, &block), 0);
  }
  // Sends command k (2 to 6) on an area as the language does; answers the
  // result slot, preset to 2, and the outputs of 6 (preset to 77 and 88).
  intptr_t Command(int16_t k, int32_t area, int16_t* width = nullptr, int16_t* height = nullptr) {
    Str255 file = {5, 'a', '.', 'd', 'o', 'c'};
    int16_t verb = 1, w = 77, h = 88;
    void* block[3] = {&area, &w, &h};
    if (k == 2) block[1] = file;
    if (k == 5) block[1] = &verb;
    intptr_t result = 2;
    OleToolsEntry(k, block, &slot_, &result);
    if (width) *width = w;
    if (height) *height = h;
    return result;
  }
  std::vector<uint8_t> FieldBytes(int16_t field) {
    EntryParamBlock block = {};
    block.first = kStaff;
    block.second = field;
    EXPECT_EQ(Send(EX_FIELD_GET, &block), 0);
    std::vector<uint8_t> bytes = OleToolsBytes(block.data);
    if (block.data) FreeHandle(block.data);
    return bytes;
  }

  int16_t program_ = -1;
  int16_t photo_ = 0, doc_ = 0, memo_ = 0;
  int32_t handles_ = 0;
  int64_t memory_ = 0;
  Handle slot_ = nullptr;
  intptr_t result_ = 0;
};

TEST_F(OleToolsTest, StartsWithoutOleAndEndsGivingBackItsMemory) {
  Start();
  const OlePackageData* p = OleToolsData();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<const OlePackageData*>(*slot_), p);
  EXPECT_EQ(p->oleAvailable, 0);
  EXPECT_EQ(p->initialisedHere, 0);
  EXPECT_EQ(p->areaCount, 0);
  // The placeholder is picture 14951's bytes.
  EXPECT_EQ(OleToolsBytes(p->placeholder), OleToolsBytes(FetchResource(FourCC("PICT"), 14951)));
  EXPECT_FALSE(OleToolsBytes(p->placeholder).empty());
  // A second initialisation (a new structure) keeps the running package.
  Handle first = slot_;
  Start();
  EXPECT_EQ(slot_, first);
  // Areas the host never released go with the package.
  SetUpArea("photo");
  int32_t design = 0;
  Event(16, &design, "doc", {0, 0, 100, 100}, 0, 0, -1);
  EXPECT_EQ(OleToolsData()->areaCount, 2);
  OleToolsEntry(kPackTeardown, nullptr, &slot_, &result_);
  EXPECT_EQ(slot_, nullptr);
  EXPECT_EQ(OleToolsData(), nullptr);
  EXPECT_EQ(OleAreaOfData(design), nullptr);
  EXPECT_EQ(LiveHandleCount(), handles_);
  EXPECT_EQ(MemoryInUse(), memory_);
}

// The area's field is [table]name_ of its own table, and only a picture or
// BLOB field binds it.
TEST_F(OleToolsTest, BindsAnAreaToThePictureOrBlobFieldNamedAfterIt) {
  Start();
  struct Case {
    const char* area;
    int16_t table;
    bool bound;
    int16_t field;
    const char* reference;
  };
  const Case cases[] = {
      {"photo", kStaff, true, photo_, "[Staff]photo_"},
      {"doc", kStaff, true, doc_, "[Staff]doc_"},
      {"memo", kStaff, false, 0, "[Staff]memo_"},      // a text field
      {"nothing", kStaff, false, 0, "[Staff]nothing_"},  // no such field
      {"photo", kNotes, false, 0, "[Table2]photo_"},    // not a field of that table
      {"photo", 0, false, 0, "[]photo_"},               // no table
      {"photo", 9, false, 0, "[]photo_"},
  };
  for (const Case& c : cases) {
    const int32_t data = SetUpArea(c.area, c.table);
    OleAreaRecord* area = OleLiveArea(data);
    ASSERT_NE(area, nullptr) << c.area;
    EXPECT_EQ(area->bound != 0, c.bound) << c.area << " " << c.table;
    EXPECT_EQ(area->field, c.field) << c.area << " " << c.table;
    EXPECT_STREQ(area->fieldReference, c.reference);
    EXPECT_EQ(area->table, c.table);
    EXPECT_EQ(area->setUpValue, 7);
    EXPECT_EQ(area->current, 1);
    int32_t gone = data;
    Event(17, &gone, c.area);
    EXPECT_EQ(gone, 0);
    EXPECT_EQ(OleAreaOfData(data), nullptr);  // a released area's number finds nothing
  }
  // A second table named Staff, whose field of photo_'s number is a picture
  // too: its area's reference finds photo_ of the first table, which is not
  // its own table's field.
  Handle notes = TableDescriptorOf(kNotes);
  while (DescriptorFieldCount(notes) < photo_ - 1) AppendFieldDescriptor(notes, "filler", kFieldAlpha, 10);
  ASSERT_EQ(AppendFieldDescriptor(notes, "picture", kFieldPicture, 0), photo_);
  ComputeFieldOffsets(notes);
  ASSERT_EQ(SaveTableDefinitions(0), 0);
  uint8_t* second = reinterpret_cast<uint8_t*>(*TableNames) + kTableNameSize;
  const std::vector<uint8_t> kept(second, second + kTableNameSize);
  std::memcpy(second, "\x05Staff", 6);
  int32_t data = SetUpArea("photo", kNotes);
  EXPECT_STREQ(OleLiveArea(data)->fieldReference, "[Staff]photo_");
  EXPECT_EQ(OleLiveArea(data)->bound, 0);
  EXPECT_EQ(OleLiveArea(data)->field, 0);
  Event(17, &data, "photo");
  std::memcpy(second, kept.data(), kept.size());
  EXPECT_EQ(OleToolsData()->areaCount, 0);
}

TEST_F(OleToolsTest, AreaEventsAnswerTheirMessagesAndIgnoreDeadAreas) {
  Start();
  const int32_t running = LiveHandleCount();
  int32_t data = SetUpArea("photo");
  ASSERT_NE(OleLiveArea(data), nullptr);
  struct Case {
    int16_t kind;
    intptr_t answer;
  };
  const Case cases[] = {{20, 101}, {26, 102}, {2, 112}, {99, 112}, {1, 55}, {21, 55}, {22, 55}, {70, 55}, {33, 55},
                        {34, 55}, {6, 55},  {25, 55}};
  for (const Case& c : cases) EXPECT_EQ(Event(c.kind, &data, "photo", {10, 10, 130, 210}, 0, 0, 55), c.answer) << c.kind;
  // The design drawing (26, table 0 in its modifiers) leaves a live area's binding.
  EXPECT_EQ(OleLiveArea(data)->bound, 1);
  EXPECT_EQ(OleLiveArea(data)->table, kStaff);
  // Without a port nothing paints; the area's rectangle follows the host's.
  Event(25, &data, "photo", {20, 30, 80, 90});
  EXPECT_EQ(OleLiveArea(data)->rect.left, 30);
  // This host serves no code 80: the area stays current.
  EXPECT_TRUE(OleCheckCurrent(OleLiveArea(data)));
  // Events with a number the package never gave change nothing and answer
  // as the kind says.
  int32_t stranger = int32_t(OleLiveArea(data)->token) + 4096;
  EXPECT_EQ(Event(21, &stranger, "photo", {}, 0, 0, 55), 55);
  EXPECT_EQ(Event(20, &stranger, "photo"), 101);
  EXPECT_EQ(stranger, int32_t(OleLiveArea(data)->token) + 4096);
  EXPECT_EQ(OleLiveArea(data)->focus, 0);
  Event(17, &data, "photo");
  EXPECT_EQ(LiveHandleCount(), running);
}

// The registered commands of 14950 with their parameters; every one but
// the area command does nothing without OLE, on a live area or not.
TEST_F(OleToolsTest, RegistersOleToolsWithItsCommandsThatDoNothingWithoutOle) {
  ApplicationResourceFile = HomeResourceFile(FetchResource(FourCC("QZSG"), 0));
  InstallPluginHost();
  ASSERT_TRUE(LoadAllPackages());
  const int16_t n = PackageIndexByNumber(kOleToolsPackageId);
  ASSERT_GT(n, 0);
  const PackageRecord* p = PackageAt(n);
  EXPECT_EQ(OleToolsName(p->name), "Ole Tools");
  EXPECT_EQ(p->commandListId, 14950);
  EXPECT_EQ(p->entry, &OleToolsEntry);
  EXPECT_EQ(p->resourceFile, -1);
  EXPECT_EQ(p->libraryKind, kLibraryBuiltIn);
  struct Command {
    const char* name;
    std::vector<uint8_t> parameters;
    uint8_t result;
  };
  const Command commands[] = {{"OleArea", {}, 0},        {"OleInsertFile", {2, 4}, 2}, {"OleInsertObject", {2}, 0},
                              {"OleDeleteObject", {2}, 0}, {"OleDoVerb", {2, 1}, 0},    {"OleObjectSize", {2, 1, 1}, 0}};
  for (int16_t k = 1; k <= 6; ++k) {
    CommandEntry e{};
    ASSERT_TRUE(GetPackageCommand(int16_t(p->firstCommandOffset + k), &e));
    const Command& c = commands[k - 1];
    EXPECT_EQ(OleToolsName(e.name), c.name);
    EXPECT_EQ(e.packageNumber, n);
    EXPECT_EQ(e.commandNumber, k);
    EXPECT_EQ(std::vector<uint8_t>(e.parameterTypes, e.parameterTypes + e.parameterCount), c.parameters) << c.name;
    EXPECT_EQ(e.resultType, c.result) << c.name;
  }

  PackCall(kPackInit, n);
  ASSERT_NE(OleToolsData(), nullptr);
  ASSERT_NE(PackageAt(n)->data, nullptr);
  EXPECT_EQ(reinterpret_cast<const OlePackageData*>(*PackageAt(n)->data), OleToolsData());
  EXPECT_EQ(PackageAt(n)->noMemoryNotices, 1);
  EXPECT_EQ(PackageAt(n)->areaMessages, 0);
  int32_t live = 0;
  {
    EventRecord event{};
    event.kind = 16;
    event.ticks = kStaff;
    Rect rect{0, 0, 50, 50};
    void* block[5] = {&event, &rect, const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>("\x05photo")), &live, nullptr};
    intptr_t result = -1;
    PackCommandCall(n, 1, block, &PackageAt(n)->data, &result, true);
  }
  ASSERT_NE(OleLiveArea(live), nullptr);
  int32_t released = SetUpArea("doc");
  int32_t gone = released;
  Event(17, &gone, "doc");
  for (int32_t area : {live, released, int32_t(0)}) {
    Str255 file = {8, 'a', '.', 'd', 'o', 'c', 'x', 'x', 'x'};
    int16_t verb = 1, width = 77, height = 88;
    void* insert[2] = {&area, file};
    void* one[1] = {&area};
    void* verbs[2] = {&area, &verb};
    void* size[3] = {&area, &width, &height};
    intptr_t result = 2;
    PackCommandCall(n, 2, insert, &PackageAt(n)->data, &result, true);
    EXPECT_EQ(result, -1) << area;
    for (int16_t k : {3, 4}) {
      result = 2;
      PackCommandCall(n, k, one, &PackageAt(n)->data, &result, true);
      EXPECT_EQ(result, 2) << k;
    }
    PackCommandCall(n, 5, verbs, &PackageAt(n)->data, &result, true);
    PackCommandCall(n, 6, size, &PackageAt(n)->data, &result, true);
    EXPECT_EQ(width, 77);
    EXPECT_EQ(height, 88);
  }
  EXPECT_EQ(OleLiveArea(live)->lockBytes, nullptr);

  PackCall(kPackTeardown, n);
  EXPECT_EQ(PackageAt(n)->data, nullptr);
  EXPECT_EQ(OleToolsData(), nullptr);
  slot_ = nullptr;
  UnloadAllPackages();
  RemovePluginHost();
}

// The object's storage goes to the BLOB field packed behind the
// placeholder picture, and comes back from it unchanged.
TEST_F(OleToolsTest, AnAreaBoundToABlobFieldStoresItsObjectAndLoadsItBack) {
  Start();
  NewStaffRecord();
  const int32_t fieldHandles = LiveHandleCount();
  int32_t data = SetUpArea("doc");
  OleAreaRecord* area = OleLiveArea(data);
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(area->bound);
  std::vector<uint8_t> storage(5000);
  for (size_t i = 0; i < storage.size(); ++i) storage[i] = uint8_t(i * 13 + i / 256);
  EXPECT_FALSE(OleWriteToField(area));  // nothing saved yet
  ASSERT_EQ(OleSaveToStorage(area, storage.data(), int32_t(storage.size())), 0);
  EXPECT_EQ(area->dirty, 1);

  Event(70, &data, "doc");
  EXPECT_EQ(area->dirty, 0);
  const std::vector<uint8_t> stored = FieldBytes(doc_);
  const std::vector<uint8_t> picture = OleToolsBytes(OleToolsData()->placeholder);
  ASSERT_EQ(stored.size(), picture.size() + storage.size() + 30);
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), stored.begin()));
  EXPECT_TRUE(std::equal(storage.begin(), storage.end(), stored.begin() + int32_t(picture.size())));
  EXPECT_EQ(LoadLE32(stored.data() + stored.size() - 10), kOleFieldMagic);
  OleFieldContents read;
  ASSERT_EQ(OleUnpackFieldValue(stored.data(), int32_t(stored.size()), &read), kOleValueHoldsObject);
  EXPECT_EQ(OleToolsBytes(read.storage), storage);
  EXPECT_EQ(read.objectKind, kOleEmbeddedObject);
  OleFreeFieldContents(&read);
  // Nothing changed: nothing is written again.
  EXPECT_FALSE(OleWriteToField(area));

  // Another area on the same field loads the object.
  int32_t other = SetUpArea("doc");
  OleAreaRecord* second = OleLiveArea(other);
  ASSERT_TRUE(OleLoadFromField(second));
  EXPECT_EQ(OleToolsBytes(second->lockBytes), storage);
  EXPECT_EQ(second->dirty, 0);
  EXPECT_EQ(second->aspect, 1);
  // A new record (event 6 with when 2) reloads from the field.
  OleReleaseObject(second, false);
  Event(6, &other, "doc", {10, 10, 130, 210}, 2);
  EXPECT_EQ(OleToolsBytes(second->lockBytes), storage);

  Event(17, &other, "doc");
  Event(17, &data, "doc");
  // The field holds the value's handle; the areas kept nothing.
  EXPECT_EQ(LiveHandleCount(), fieldHandles + 1);
}

// With no record in memory the host refuses the field: the value made for
// it is freed and the storage stays marked as changed for the next try.
TEST_F(OleToolsTest, AFieldTheHostRefusesKeepsTheChangesAndLeaksNothing) {
  Start();
  int32_t data = SetUpArea("doc");
  const uint8_t bytes[] = {1, 2, 3};
  ASSERT_EQ(OleSaveToStorage(OleLiveArea(data), bytes, 3), 0);
  const int32_t before = LiveHandleCount();
  Event(70, &data, "doc");
  EXPECT_EQ(OleLiveArea(data)->dirty, 1);
  EXPECT_EQ(LiveHandleCount(), before);
  NewStaffRecord();
  Event(70, &data, "doc");
  EXPECT_EQ(OleLiveArea(data)->dirty, 0);
  EXPECT_EQ(FieldBytes(doc_).size(), HandleByteSize(OleToolsData()->placeholder) + 3u + 30u);
  Event(17, &data, "doc");
}

TEST_F(OleToolsTest, APictureFieldTakesTheObjectAtTheEndOfEntryAndUnboundAreasStoreNothing) {
  Start();
  NewStaffRecord();
  int32_t photo = SetUpArea("photo");
  int32_t memo = SetUpArea("memo");
  const uint8_t bytes[] = {'s', 't', 'o', 'r', 'a', 'g', 'e'};
  ASSERT_EQ(OleSaveToStorage(OleLiveArea(photo), bytes, 7), 0);
  ASSERT_EQ(OleSaveToStorage(OleLiveArea(memo), bytes, 7), 0);
  Event(21, &photo, "photo");
  EXPECT_EQ(OleLiveArea(photo)->focus, 1);
  Event(22, &photo, "photo");
  EXPECT_EQ(OleLiveArea(photo)->focus, 0);
  EXPECT_EQ(OleLiveArea(photo)->dirty, 0);
  const std::vector<uint8_t> stored = FieldBytes(photo_);
  ASSERT_GT(stored.size(), 30u);
  EXPECT_EQ(std::vector<uint8_t>(stored.end() - 37, stored.end() - 30), std::vector<uint8_t>(bytes, bytes + 7));

  // The text field of the unbound area is never written; its changes stay
  // unsaved.
  Event(22, &memo, "memo");
  EXPECT_EQ(OleLiveArea(memo)->dirty, 1);
  EXPECT_FALSE(OleLoadFromField(OleLiveArea(memo)));
  EntryParamBlock text = {};
  text.first = kStaff;
  text.second = 9;
  ASSERT_EQ(Send(EX_FIELD_GET, &text), 0);
  EXPECT_EQ(text.data, nullptr);

  // A field whose value is damaged loads nothing and the area stays as it was.
  std::vector<uint8_t> damaged = stored;
  damaged[damaged.size() - 26] ^= 0x01;  // the storage's size
  EntryParamBlock set = {};
  set.first = kStaff;
  set.second = photo_;
  set.data = AllocHandle(int32_t(damaged.size()));
  std::memcpy(*set.data, damaged.data(), damaged.size());
  set.dataSize = int32_t(damaged.size());
  ASSERT_EQ(Send(EX_FIELD_SET, &set), 0);
  EXPECT_FALSE(OleLoadFromField(OleLiveArea(photo)));
  EXPECT_EQ(OleToolsBytes(OleLiveArea(photo)->lockBytes), std::vector<uint8_t>(bytes, bytes + 7));
}

// Design mode: the area has no object, and event 26 draws the
// placeholder: the icon and, in an area taller than 90, the text, black
// when bound and red when not. At run time without OLE every area paints
// the failure text.
TEST_F(OleToolsTest, DrawsThePlaceholderInDesignModeAndTheFailureTextAtRunTime) {
  Start();
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 140, 660};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  GrafPtr saved;
  DeviceHandle device;
  GetCurrentWorld(&saved, &device);
  SetCurrentWorld(world, nullptr);
  RGBColor grey{0xC000, 0xC000, 0xC000};
  SetForeRGB(&grey);
  PaintRectArea(&bounds);
  const RGBColor black{0, 0, 0};
  SetForeRGB(&black);

  int32_t bound = 0, unbound = 0;
  Event(16, &bound, "photo", {10, 10, 130, 210}, 0, 0, -1);
  Event(16, &unbound, "memo", {10, 225, 130, 425}, 0, 0, -1);
  ASSERT_NE(OleAreaOfData(bound), nullptr);
  EXPECT_EQ(OleLiveArea(bound), nullptr);  // no commands in the form editor
  EXPECT_EQ(Event(26, &bound, "photo", {10, 10, 130, 210}, 0, kStaff), 102);
  EXPECT_EQ(Event(26, &unbound, "memo", {10, 225, 130, 425}, 0, kStaff), 102);
  EXPECT_EQ(OleAreaOfData(bound)->bound, 1);
  EXPECT_EQ(OleAreaOfData(unbound)->bound, 0);
  int32_t running = SetUpArea("photo", kStaff, {10, 440, 130, 640});
  Event(6, &running, "photo", {10, 440, 130, 640});
  // The port is as the form left it.
  RGBColor fore;
  GetForeRGB(&fore);
  EXPECT_EQ(fore.red, 0);
  EXPECT_EQ(world->textFont, 0);

  const gfx::Surface* pixels = PortSurface(world);
  ASSERT_NE(pixels, nullptr);
  int red = 0;
  for (int32_t v = 60; v < 130; ++v)
    for (int32_t h = 225; h < 425; ++h) red += (pixels->PixelAt(h, v) & gfx::kColorMask) == gfx::MakeColor(255, 0, 0);
  EXPECT_GT(red, 20);
  EXPECT_TRUE(testkit::MatchesGolden(*pixels, QZ_OLE_GOLDEN, QZ_PLUGINS_IMAGES, "ole_areas", {8, 40}));

  for (int32_t* d : {&bound, &unbound, &running}) Event(17, d, "x");
  SetCurrentWorld(saved, device);
  DisposeOffscreenWorld(world);
}

// Every host call goes through the call-back received at the start, negated:
// the binding asks 11, 50 (for "[table]name_") and 12; writing and
// emptying the field read it (17) before setting it (18); only a bound
// picture or BLOB field is ever emptied, to a value of no bytes.
TEST_F(OleToolsTest, AsksTheHostThroughItsCallBackWithNegatedCodes) {
  Start(OleToolsRecordingHost);
  NewStaffRecord();
  const int32_t base = LiveHandleCount();
  struct Case {
    const char* area;
    int16_t table;
    std::vector<int16_t> calls;
  };
  const Case setUps[] = {
      {"photo", kStaff, {-EX_TABLE_PROPERTIES, -EX_FIELD_FROM_NAME, -EX_FIELD_PROPERTIES}},
      {"nothing", kStaff, {-EX_TABLE_PROPERTIES, -EX_FIELD_FROM_NAME}},  // no such field: no properties
      {"photo", 9, {-EX_TABLE_PROPERTIES}},                              // no such table
  };
  std::vector<int32_t> areas;
  for (const Case& c : setUps) {
    gOleToolsCalls.clear();
    areas.push_back(SetUpArea(c.area, c.table));
    EXPECT_EQ(gOleToolsCalls, c.calls) << c.area << " " << c.table;
  }
  EXPECT_EQ(gOleToolsFound, "[Staff]nothing_");
  gOleToolsCalls.clear();
  int32_t design = 0;
  Event(16, &design, "photo", {0, 0, 100, 100}, kStaff, 0, -1);
  EXPECT_TRUE(gOleToolsCalls.empty());  // the form editor binds nothing at set-up

  OleAreaRecord* photo = OleLiveArea(areas[0]);
  const uint8_t bytes[] = {'o', 'b', 'j'};
  ASSERT_EQ(OleSaveToStorage(photo, bytes, 3), 0);
  gOleToolsCalls.clear();
  Event(70, &areas[0], "photo");
  EXPECT_EQ(gOleToolsCalls, (std::vector<int16_t>{-EX_FIELD_GET, -EX_FIELD_SET}));
  EXPECT_EQ(FieldBytes(photo_).size(), HandleByteSize(OleToolsData()->placeholder) + 3u + 30u);
  gOleToolsCalls.clear();
  Event(70, &areas[0], "photo");  // nothing changed since
  EXPECT_TRUE(gOleToolsCalls.empty());
  gOleToolsCalls.clear();
  EXPECT_TRUE(OleCheckCurrent(photo));
  EXPECT_EQ(gOleToolsCalls, (std::vector<int16_t>{-EX_UNHANDLED_80}));

  // Emptying: the bound picture field loses the object; the unbound text
  // field of the same name is neither read nor changed.
  const std::vector<uint8_t> text = {'k', 'e', 'e', 'p'};
  SetField(memo_, text);
  int32_t memo = SetUpArea("memo");
  ASSERT_EQ(OleSaveToStorage(OleLiveArea(memo), bytes, 3), 0);
  gOleToolsCalls.clear();
  OleReleaseObject(OleLiveArea(memo), true);
  EXPECT_TRUE(gOleToolsCalls.empty());
  EXPECT_EQ(FieldBytes(memo_), text);
  EXPECT_EQ(OleLiveArea(memo)->lockBytes, nullptr);
  OleReleaseObject(photo, true);
  EXPECT_EQ(gOleToolsCalls, (std::vector<int16_t>{-EX_FIELD_GET, -EX_FIELD_SET}));
  EXPECT_TRUE(FieldBytes(photo_).empty());
  EXPECT_EQ(photo->lockBytes, nullptr);
  EXPECT_EQ(photo->dirty, 0);

  for (int32_t* d : {&areas[0], &areas[1], &areas[2], &design, &memo}) Event(17, d, "x");
  EXPECT_EQ(LiveHandleCount(), base + 1);  // the memo text the record holds
}

// A new record (event 6 with when 2) drops the storage's unsaved changes
// and loads the object again from the field; a field whose value is too
// short or whose trailer does not add up leaves the area empty.
TEST_F(OleToolsTest, ANewRecordReloadsTheObjectFromItsField) {
  Start();
  NewStaffRecord();
  int32_t data = SetUpArea("doc");
  OleAreaRecord* area = OleLiveArea(data);
  const std::vector<uint8_t> saved = {'s', 'a', 'v', 'e', 'd'};
  const std::vector<uint8_t> unsaved = {'u', 'n', 's', 'a', 'v', 'e', 'd'};
  ASSERT_EQ(OleSaveToStorage(area, saved.data(), int32_t(saved.size())), 0);
  Event(70, &data, "doc");
  ASSERT_EQ(area->dirty, 0);
  const std::vector<uint8_t> stored = FieldBytes(doc_);
  ASSERT_EQ(OleSaveToStorage(area, unsaved.data(), int32_t(unsaved.size())), 0);
  Event(6, &data, "doc", {10, 10, 130, 210}, 0);  // a plain update keeps them
  EXPECT_EQ(OleToolsBytes(area->lockBytes), unsaved);
  EXPECT_EQ(area->dirty, 1);
  Event(6, &data, "doc", {10, 10, 130, 210}, 2);
  EXPECT_EQ(OleToolsBytes(area->lockBytes), saved);
  EXPECT_EQ(area->dirty, 0);
  EXPECT_EQ(FieldBytes(doc_), stored);  // reading never writes

  auto withTrailer = [&](uint32_t picture, uint32_t storage, uint32_t block, uint32_t bits, uint32_t kind,
                         uint32_t magic) {
    std::vector<uint8_t> v(stored.begin(), stored.end() - 30);
    for (uint32_t x : {picture, storage, block, bits, kind, magic})
      for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
    v.insert(v.end(), 6, 0);
    return v;
  };
  const uint32_t picture = uint32_t(HandleByteSize(OleToolsData()->placeholder));
  struct Case {
    const char* name;
    std::vector<uint8_t> value;
  };
  const Case cases[] = {
      {"empty", {}},
      {"30 bytes", std::vector<uint8_t>(stored.end() - 30, stored.end())},
      {"no magic", withTrailer(picture, 5, 0, 0, 1, 0x7E454C4F)},
      {"storage past the end", withTrailer(picture, 0x7FFFFFF0, 0, 0, 1, kOleFieldMagic)},
      {"sizes that wrap to the length", withTrailer(picture, 5, 16, 0xFFFFFFF0, 1, kOleFieldMagic)},
      {"placeholder past the end", withTrailer(0xFFFFFFFF, 5, 0, 0, 1, kOleFieldMagic)},
      {"icon bits without a block", withTrailer(picture - 2, 5, 0, 2, 1, kOleFieldMagic)},
  };
  for (const Case& c : cases) {
    SetField(doc_, c.value);
    ASSERT_EQ(OleSaveToStorage(area, unsaved.data(), int32_t(unsaved.size())), 0);
    const int32_t handles = LiveHandleCount();
    Event(6, &data, "doc", {10, 10, 130, 210}, 2);
    EXPECT_EQ(area->lockBytes, nullptr) << c.name;
    EXPECT_EQ(area->dirty, 0) << c.name;
    EXPECT_EQ(LiveHandleCount(), handles - 1) << c.name;  // only the dropped storage went
  }
  Event(17, &data, "doc");
}

// Nothing the host hands the package can make it touch memory it does not
// own: commands before the start, numbers it never gave or has released,
// and events and commands after the end change nothing and leak nothing.
TEST_F(OleToolsTest, StaleOrForgedAreasAndCallsOutsideItsLifeChangeNothing) {
  const int64_t memory = MemoryInUse();
  const int32_t handles = LiveHandleCount();
  auto everything = [&](int32_t data, const char* when) {
    for (int16_t k = 2; k <= 6; ++k) {
      int16_t w = 0, h = 0;
      EXPECT_EQ(Command(k, data, &w, &h), k == 2 ? -1 : 2) << when << " command " << k;
      EXPECT_EQ(w, 77) << when;
      EXPECT_EQ(h, 88) << when;
    }
    for (int16_t kind : {6, 21, 22, 25, 33, 34, 70, 1}) {
      int32_t d = data;
      Event(kind, &d, "doc", {10, 10, 130, 210}, 2);
      EXPECT_EQ(d, data) << when << " event " << kind;
    }
    int32_t d = data;
    EXPECT_EQ(Event(20, &d, "doc"), 101) << when;
    Event(17, &d, "doc");
    EXPECT_EQ(d, 0) << when;
  };
  // Before the start: no package, nothing set up.
  everything(0, "before");
  everything(1, "before");
  int32_t early = 0;
  Event(16, &early, "doc", {10, 10, 130, 210}, kStaff);
  EXPECT_EQ(early, 0);
  EXPECT_EQ(LiveHandleCount(), handles);
  EXPECT_EQ(MemoryInUse(), memory);

  NewStaffRecord();
  const int64_t withRecord = MemoryInUse();
  const int32_t handlesWithRecord = LiveHandleCount();
  Start();
  int32_t live = SetUpArea("doc");
  int32_t design = 0;
  Event(16, &design, "doc", {0, 0, 100, 100}, 0, 0, -1);
  const uint8_t bytes[] = {1, 2, 3};
  ASSERT_EQ(OleSaveToStorage(OleLiveArea(live), bytes, 3), 0);
  int32_t released = SetUpArea("photo");
  int32_t gone = released;
  Event(17, &gone, "photo");
  const uint32_t token = OleLiveArea(live)->token;
  // Numbers the package never gave, or no longer has: the live area keeps
  // its storage unsaved and its focus off.
  for (int32_t forged : {released, -1, INT32_MIN, INT32_MAX, int32_t(token ^ (1u << 20)), int32_t(token + 4096)})
    everything(forged, "forged");
  EXPECT_EQ(OleLiveArea(live)->dirty, 1);
  EXPECT_EQ(OleLiveArea(live)->focus, 0);
  EXPECT_EQ(OleToolsBytes(OleLiveArea(live)->lockBytes), std::vector<uint8_t>(bytes, bytes + 3));
  // A design area takes no commands.
  EXPECT_EQ(Command(2, design), -1);

  OleToolsEntry(kPackTeardown, nullptr, &slot_, &result_);
  everything(live, "after");
  everything(design, "after");
  int32_t late = 0;
  Event(16, &late, "doc", {10, 10, 130, 210}, kStaff);
  EXPECT_EQ(late, 0);
  OleToolsEntry(kPackTeardown, nullptr, &slot_, &result_);  // a second end
  EXPECT_EQ(slot_, nullptr);
  EXPECT_EQ(OleToolsData(), nullptr);
  // Started again, the package finds none of its earlier areas.
  Start();
  int32_t fresh = SetUpArea("doc");
  everything(live, "restarted");
  everything(design, "restarted");
  ASSERT_NE(OleLiveArea(fresh), nullptr);
  Event(17, &fresh, "doc");
  OleToolsEntry(kPackTeardown, nullptr, &slot_, &result_);
  EXPECT_EQ(LiveHandleCount(), handlesWithRecord);
  EXPECT_EQ(MemoryInUse(), withRecord);
}

// The design text needs an area taller than 90; the icon is drawn at 10, 10
// whatever the height.
TEST_F(OleToolsTest, DrawsTheDesignTextOnlyInAnAreaTallerThan90) {
  Start();
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 120, 440};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  GrafPtr saved;
  DeviceHandle device;
  GetCurrentWorld(&saved, &device);
  SetCurrentWorld(world, nullptr);
  const gfx::Surface* pixels = PortSurface(world);
  ASSERT_NE(pixels, nullptr);
  struct Case {
    int16_t height;
    bool text;
  };
  const int32_t handles = LiveHandleCount();
  const int64_t memory = MemoryInUse();
  for (const Case c : {Case{90, false}, Case{91, true}}) {
    const Rect rect{5, 10, int16_t(5 + c.height), 210};
    int32_t area = 0;
    Event(16, &area, "memo", rect, 0, 0, -1);
    Event(26, &area, "memo", rect, 0, kStaff);  // memo_ is a text field: red
    int red = 0;
    for (int32_t v = rect.top; v < rect.bottom; ++v)
      for (int32_t h = rect.left; h < rect.right; ++h)
        red += (pixels->PixelAt(h, v) & gfx::kColorMask) == gfx::MakeColor(255, 0, 0);
    EXPECT_EQ(red > 0, c.text) << c.height;
    // A pixel of the icon's dark blue, 12 rows and 16 columns into it.
    EXPECT_EQ(pixels->PixelAt(rect.left + 10 + 16, rect.top + 10 + 12) & gfx::kColorMask, gfx::MakeColor(0, 0x33, 0x99))
        << c.height;
    Event(17, &area, "memo");
    EXPECT_EQ(LiveHandleCount(), handles) << c.height;  // drawing keeps nothing
    EXPECT_EQ(MemoryInUse(), memory) << c.height;
  }
  SetCurrentWorld(saved, device);
  DisposeOffscreenWorld(world);
}

// The host's interface counts a value's bytes in 16 bits; an object of more
// than 64 KiB still goes to its picture or BLOB field and comes back whole.
TEST_F(OleToolsTest, AnObjectOfMoreThan64KiBGoesThroughItsFieldWhole) {
  Start();
  NewStaffRecord();
  std::vector<uint8_t> storage(70000);
  for (size_t i = 0; i < storage.size(); ++i) storage[i] = uint8_t(i * 7 + (i >> 9));
  for (const char* name : {"doc", "photo"}) {
    int32_t data = SetUpArea(name);
    ASSERT_EQ(OleSaveToStorage(OleLiveArea(data), storage.data(), int32_t(storage.size())), 0);
    Event(70, &data, name);
    EXPECT_EQ(OleLiveArea(data)->dirty, 0) << name;
    Event(6, &data, name, {10, 10, 130, 210}, 2);
    EXPECT_EQ(OleToolsBytes(OleLiveArea(data)->lockBytes), storage) << name;
    Event(17, &data, name);
  }
}

// The placeholder sets up its own pen, background, font and colours: it
// draws the same over whatever the form left in the port, and gives the
// port back as it found it.
TEST_F(OleToolsTest, DrawsThePlaceholderTheSameWhateverThePortHolds) {
  Start();
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 130, 440};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  GrafPtr saved;
  DeviceHandle device;
  GetCurrentWorld(&saved, &device);
  SetCurrentWorld(world, nullptr);
  const Rect clean{5, 10, 125, 210}, dirty{5, 230, 125, 430};
  int32_t a = 0, b = 0;
  Event(16, &a, "photo", clean, 0, 0, -1);
  Event(16, &b, "photo", dirty, 0, 0, -1);
  Event(26, &a, "photo", clean, 0, kStaff);
  const RGBColor green{0, 0xFFFF, 0}, grey{0x8000, 0x8000, 0x8000};
  SetForeRGB(&green);
  SetBackRGB(&grey);
  SetPenSize(6, 6);
  SetPenMode(gfx::kPatXor);
  SetTextFont(3);
  SetTextSize(24);
  SetTextStyle(1);
  Event(26, &b, "photo", dirty, 0, kStaff);
  const gfx::Surface* pixels = PortSurface(world);
  ASSERT_NE(pixels, nullptr);
  int differ = 0;
  for (int32_t v = clean.top; v < clean.bottom; ++v)
    for (int32_t h = 0; h < clean.right - clean.left; ++h)
      differ += (pixels->PixelAt(clean.left + h, v) & gfx::kColorMask) !=
                (pixels->PixelAt(dirty.left + h, v) & gfx::kColorMask);
  EXPECT_EQ(differ, 0);
  PenState pen;
  SavePenState(&pen);
  EXPECT_EQ(pen.penSize.h, 6);
  EXPECT_EQ(pen.penMode, gfx::kPatXor);
  RGBColor fore, back;
  GetForeRGB(&fore);
  GetBackRGB(&back);
  EXPECT_EQ(fore.green, 0xFFFF);
  EXPECT_EQ(fore.red, 0);
  EXPECT_EQ(back.red, 0x8000);
  EXPECT_EQ(world->textFont, 3);
  EXPECT_EQ(world->textSize, 24);
  EXPECT_EQ(world->textFace, 1);
  Event(17, &a, "photo");
  Event(17, &b, "photo");
  SetCurrentWorld(saved, device);
  DisposeOffscreenWorld(world);
}
