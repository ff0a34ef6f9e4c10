// QZWrite.so's areas in a form over a temporary database, driven by the
// host's area events: the live area reads its document from the record's
// "Body_" BLOB and writes it back on a save; the display-only and printing
// areas read it too; an area whose table has no such field stores nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/mem/handles.h"
#include "platform/tbx/events.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "tests/plugins/host/callback/testpack_road_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzwrite_areas_test {

constexpr int16_t kQZWrite = 12100;
// The fixture's People (given a "Body_" BLOB here) and Notes tables.
constexpr int16_t kLetters = 1, kNotes = 2;

using AreaBytes = std::vector<uint8_t>;

AreaBytes Fixture(const char* name) {
  std::ifstream in(std::string(QZ_QZWRITE_AREA_FIXTURES) + "/" + name, std::ios::binary);
  return AreaBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class QZWriteAreasTest : public PluginOverDatabaseTest {
 protected:
  std::vector<std::string> Plugins() const override { return {BuiltPlugin("QZWrite")}; }
  int16_t PackageId() const override { return kQZWrite; }
  void PrepareDatabase() override {
    Handle letters = TableDescriptorOf(kLetters);
    bodyField_ = AppendFieldDescriptor(letters, "Body_", kFieldBlob, 0);
    ComputeFieldOffsets(letters);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
  }
  int16_t bodyField_ = 0;

  struct HostArea {
    explicit HostArea(const char* objectName) {
      name[0] = uint8_t(std::strlen(objectName));
      std::memcpy(name + 1, objectName, name[0]);
    }
    EventRecord event{};
    Rect rect{10, 20, 210, 420};
    uint8_t name[32] = {};
    int32_t data = 0;
  };

  void Enter(int16_t selector, void* block, intptr_t* result) {
    auto* p = const_cast<PackageRecord*>(LoadedPackage(kQZWrite));
    ASSERT_NE(p, nullptr);
    auto entry = PackExport<QuzenPackProc>("QuzenPack");
    ASSERT_NE(entry, nullptr);
    const int16_t kept = CurrentResourceFile();
    SelectResourceFile(p->resourceFile);
    entry(selector, block, &p->data, result);
    SelectResourceFile(kept);
  }
  void Send(HostArea* area, int16_t kind, intptr_t message = 0, uint32_t ticks = 0, uint16_t modifiers = 0) {
    area->event = EventRecord{};
    area->event.kind = kind;
    area->event.message = message;
    area->event.ticks = ticks;
    area->event.modifiers = modifiers;
    void* block[5] = {&area->event, &area->rect, area->name, &area->data, nullptr};
    intptr_t result = -1;
    Enter(1, block, &result);
  }
  // Where the body's text "pattern" starts (1-based) in stored data, as the
  // package's command 110 answers it; -1 none, -2 no stored document.
  intptr_t Find(const AreaBytes& stored, const char* pattern) {
    Handle data = AllocHandle(int32_t(stored.size()));
    if (!stored.empty()) std::memcpy(*data, stored.data(), stored.size());
    const auto length = int16_t(std::strlen(pattern));
    Handle characters = AllocHandle(length);
    std::memcpy(*characters, pattern, size_t(length));
    struct {
      int16_t length;
      Handle text;
    } text = {length, characters};
    int16_t wholeWord = 0, caseSensitive = 1;
    void* params[] = {&data, &text, &wholeWord, &caseSensitive};
    intptr_t result = 99;
    Enter(110, params, &result);
    FreeHandle(characters);
    FreeHandle(data);
    return result;
  }

  static int16_t HostCall(int16_t code, EntryParamBlock* block) {
    HostEntryDispatch(code, block);
    return block->error;
  }
  void NewRecord(int16_t table) {
    EntryParamBlock block = {};
    block.first = table;
    ASSERT_EQ(HostCall(EX_RECORD_CREATE, &block), 0);
  }
  void SetBody(const AreaBytes& bytes) {
    EntryParamBlock block = {};
    block.first = kLetters;
    block.second = bodyField_;
    block.data = AllocHandle(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(*block.data, bytes.data(), bytes.size());
    block.dataSize = int32_t(bytes.size());
    ASSERT_EQ(HostCall(EX_FIELD_SET, &block), 0);
  }
  AreaBytes Body() {
    EntryParamBlock block = {};
    block.first = kLetters;
    block.second = bodyField_;
    EXPECT_EQ(HostCall(EX_FIELD_GET, &block), 0);
    AreaBytes bytes;
    if (block.data) {
      const auto* at = reinterpret_cast<const uint8_t*>(*block.data);
      bytes.assign(at, at + HandleByteSize(block.data));
      FreeHandle(block.data);
    }
    return bytes;
  }
};

// The record's document is read when the area is made (16) and when the
// record is loaded (69), and written back on the save (70): emptying the
// field in between shows that what comes back is the area's own copy.
TEST_F(QZWriteAreasTest, TheLiveAreaReadsAndWritesTheBodyField) {
  const AreaBytes hello = Fixture("hello.qwr"), world = Fixture("world.qwr");
  ASSERT_FALSE(hello.empty());
  ASSERT_NO_FATAL_FAILURE(NewRecord(kLetters));
  ASSERT_NO_FATAL_FAILURE(SetBody(hello));
  HostArea body("Body");
  Send(&body, 16, 0, kLetters, 1);
  ASSERT_NE(body.data, 0);
  ASSERT_NO_FATAL_FAILURE(SetBody({}));
  Send(&body, 70);
  AreaBytes stored = Body();
  // A native document: the marker 0, 0x8F8E first (no preview in a BLOB).
  ASSERT_GE(stored.size(), 4u);
  EXPECT_EQ(stored[0], 0);
  EXPECT_EQ(stored[1], 0);
  EXPECT_EQ(stored[2], 0x8E);
  EXPECT_EQ(stored[3], 0x8F);
  EXPECT_EQ(Find(stored, "Hello"), 1);

  // The next record's document replaces it; an empty field empties it.
  ASSERT_NO_FATAL_FAILURE(SetBody(world));
  Send(&body, 69);
  EXPECT_EQ(body.event.modifiers, 1);
  ASSERT_NO_FATAL_FAILURE(SetBody({}));
  Send(&body, 70);
  stored = Body();
  EXPECT_EQ(Find(stored, "World"), 1);
  EXPECT_EQ(Find(stored, "Hello"), -1);
  ASSERT_NO_FATAL_FAILURE(SetBody({}));
  Send(&body, 69);
  Send(&body, 70);
  stored = Body();
  EXPECT_EQ(Find(stored, "World"), -1);
  EXPECT_NE(Find(stored, ""), -2) << "still a stored document";

  // Bound, the area closes at once.
  Send(&body, 17);
  EXPECT_EQ(body.data, 0);
}

// A version-2 document: 'FORM', its size, 'QWRT' and one paragraph "Old"
// (big-endian).
AreaBytes VersionTwoDocument() {
  const auto u32 = [](std::string* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) *out += char((v >> shift) & 0xFF);
  };
  const auto chunk = [&](std::string* out, const char* id, const std::string& data) {
    *out += id;
    u32(out, uint32_t(data.size()));
    *out += data;
    if (data.size() % 2) *out += '\0';
  };
  std::string paragraph = "PARA";
  chunk(&paragraph, "PARA", std::string(6, '\0'));
  chunk(&paragraph, "TEXT", "Old");
  std::string body = "QWRT";
  chunk(&body, "FORM", paragraph);
  std::string file;
  chunk(&file, "FORM", body);
  return AreaBytes(file.begin(), file.end());
}

// A version-2 document in the field is converted on loading; its first save
// asks first (the question is refused here: nothing is stored), and once the
// package no longer asks (its option 5) it is saved in the native form.
TEST_F(QZWriteAreasTest, AConvertedDocumentAsksBeforeItsFirstSave) {
  const AreaBytes older = VersionTwoDocument();
  ASSERT_NO_FATAL_FAILURE(NewRecord(kLetters));
  ASSERT_NO_FATAL_FAILURE(SetBody(older));
  HostArea body("Body");
  Send(&body, 16, 0, kLetters, 1);
  ASSERT_NE(body.data, 0);
  Send(&body, 70);
  EXPECT_EQ(Body(), older) << "the question was not answered: nothing saved";
  int32_t noArea = 0;
  int16_t number = 5, value = 0;
  uint8_t text[256] = {};
  void* params[] = {&noArea, &number, &value, text};
  intptr_t result = 0;
  Enter(137, params, &result);
  Send(&body, 70);
  const AreaBytes stored = Body();
  ASSERT_GE(stored.size(), 4u);
  EXPECT_EQ(stored[3], 0x8F);
  EXPECT_EQ(Find(stored, "Old"), 1);
  Send(&body, 17);
  EXPECT_EQ(body.data, 0);
}

// A form over a table with no "Body_" field: the area is not bound and a
// save stores nothing; the display-only and printing areas of the letters
// read the record's document (the printing area reports the body's height
// in points, and may grow).
TEST_F(QZWriteAreasTest, UnboundAreasStoreNothingAndLighterAreasReadTheField) {
  ASSERT_NO_FATAL_FAILURE(NewRecord(kNotes));
  HostArea note("Body");
  Send(&note, 16, 0, kNotes, 1);
  ASSERT_NE(note.data, 0);
  Send(&note, 70);
  // Unbound and not modified, it closes without a question.
  Send(&note, 17);
  EXPECT_EQ(note.data, 0);

  ASSERT_NO_FATAL_FAILURE(NewRecord(kLetters));
  ASSERT_NO_FATAL_FAILURE(SetBody(Fixture("hello.qwr")));
  HostArea printed("Body");
  Send(&printed, 16, 1, kLetters, 0);
  ASSERT_NE(printed.data, 0);
  Send(&printed, 27);
  EXPECT_EQ(printed.event.message, 104) << "may grow";
  Send(&printed, 28);
  const intptr_t remaining = printed.event.message;
  EXPECT_GT(remaining, 0);
  // An empty record: nothing left to print.
  ASSERT_NO_FATAL_FAILURE(SetBody({}));
  Send(&printed, 69);
  Send(&printed, 28);
  EXPECT_EQ(printed.event.message, 0);
  Send(&printed, 17);
  EXPECT_EQ(printed.data, 0);

  ASSERT_NO_FATAL_FAILURE(SetBody(Fixture("world.qwr")));
  HostArea shown("Body");
  Send(&shown, 16, 0, kLetters, 0);
  ASSERT_NE(shown.data, 0);
  ASSERT_NO_FATAL_FAILURE(SetBody({}));
  Send(&shown, 70);
  EXPECT_EQ(Find(Body(), "World"), 1) << "the output area's copy is saved";
  Send(&shown, 17);
  EXPECT_EQ(shown.data, 0);
}

}  // namespace qzwrite_areas_test
