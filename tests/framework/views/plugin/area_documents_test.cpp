// The design area's document manager (storage fields and statuses against a
// fake table) and the accessor that carries a document between the host's
// record and the package.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/root/vmem_pool.h"
#include "framework/views/plugin/vplug_in_doc_access.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/framework/views/plugin/plugin_host.h"

namespace {

// Any table number but 0 would serve, since binding with table 0 means a dialog, which has no
// storage field.
constexpr int16_t kSheetTable = 5;

// Bind takes the address of a framework string, so each test keeps one of these as a named local
// instead of passing a literal.
struct AreaName : VStr<255> {
  explicit AreaName(const char* text) { SetAnsiCString(text); }
};

// A manager that takes the field kinds a test asks for.
class FieldDocMgr : public VPlugInDocMgr {
 public:
  FieldDocMgr(bool pictures, bool blobs) : pictures_(pictures), blobs_(blobs) {}
  bool AcceptsPictureField() override { return pictures_; }
  bool AcceptsBlobField() override { return blobs_; }

 private:
  bool pictures_, blobs_;
};

class AreaDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(converter_.Status(), 0);
    // The program's resources stand for the framework's file.
    keptFile_ = gHostResFile;
    file_ = new VResFile(CurrentResourceFile());
    gHostResFile = file_;
    // Two fields are named "Sheet_": the picture is field 1, the BLOB field 3.
    host_.tables[kSheetTable] = {{"Sheet_", 3}, {"Notes", 2}, {"Sheet_", 30}, {"Text_", 2}};
    // The baselines come last, so whatever the fixture's own members and resource file hold is
    // already in both figures and only what a test leaves behind shows as a difference.
    handlesBefore_ = LiveHandleCount();
    poolBefore_ = gMemPool->GetUsedBytes();
  }
  void TearDown() override {
    // Compared while file_ still exists, as it did when the baselines were taken; deleting it
    // first could shift the figures.
    EXPECT_EQ(LiveHandleCount(), handlesBefore_) << "handles left behind";
    EXPECT_EQ(gMemPool->GetUsedBytes(), poolBefore_) << "framework memory left in use";
    gHostResFile = keptFile_;
    delete file_;
  }

  ConverterFixture converter_;
  PlugInHost host_;
  int32_t handlesBefore_ = 0;
  int32_t poolBefore_ = 0;
  VResFile* keptFile_ = nullptr;
  VResFile* file_ = nullptr;
};

// The storage field is looked up by the area's name plus an underscore, so "Sheet" finds "Sheet_"
// and "Chart" finds nothing. Fields count from 1, and 0 means none. Status 1 is a usable field; 2,
// 3 and 4 are a field of the wrong kind when both kinds, pictures only or BLOBs only are accepted;
// 5, 6 and 7 are the same three for no field at all.
TEST_F(AreaDocumentsTest, StatusByStorageFieldAndAcceptedKinds) {
  struct Case {
    const char* what;
    bool pictures, blobs;
    int16_t table;
    const char* name;
    bool shared;
    int16_t field;
    int16_t status;
  };
  // The name decides before the kind does: a manager that takes only pictures still binds field 3,
  // the BLOB, and reports status 3, although field 1 has the same name and is a picture.
  const Case cases[] = {
      {"framework manager: nothing accepted", false, false, kSheetTable, "Sheet", false, 0, 0},
      {"the higher of two equal names binds", true, true, kSheetTable, "Sheet", false, 3, 1},
      {"BLOB field for a BLOB manager", false, true, kSheetTable, "Sheet", false, 3, 1},
      {"BLOB field for a picture manager", true, false, kSheetTable, "Sheet", false, 3, 3},
      {"text field, both kinds", true, true, kSheetTable, "Text", false, 4, 2},
      {"text field, BLOB only", false, true, kSheetTable, "Text", false, 4, 4},
      {"no field, both kinds", true, true, kSheetTable, "Chart", false, 0, 5},
      {"no field, pictures only", true, false, kSheetTable, "Chart", false, 0, 6},
      {"no field, BLOB only", false, true, kSheetTable, "Chart", false, 0, 7},
      {"a shared area searches no field", true, true, kSheetTable, "Sheet", true, 0, 5},
      {"a dialog (table 0) has no field", true, true, 0, "Sheet", false, 0, 5},
  };
  for (const Case& c : cases) {
    // A fresh manager for each case, so no earlier binding can colour the result.
    FieldDocMgr manager(c.pictures, c.blobs);
    AreaName name(c.name);
    manager.Bind(c.table, &name, c.shared);
    EXPECT_EQ(manager.GetStorageField(), c.field) << c.what;
    EXPECT_EQ(manager.GetStatus(), c.status) << c.what;
  }
  VPlugInDocMgr framework;
  AreaName sheet("Sheet");
  framework.Bind(kSheetTable, &sheet, false);
  EXPECT_EQ(framework.GetStatus(), 0);
  EXPECT_TRUE(framework.HasObjectDocument());
}

// The first binding must succeed, or the second half would pass without proving that field 3 was
// dropped.
TEST_F(AreaDocumentsTest, RebindingForgetsThePreviousField) {
  FieldDocMgr manager(true, true);
  AreaName sheet("Sheet");
  AreaName chart("Chart");
  manager.Bind(kSheetTable, &sheet, false);
  ASSERT_TRUE(manager.IsStorageOk());
  manager.Bind(kSheetTable, &chart, false);
  EXPECT_EQ(manager.GetStorageField(), 0);
  EXPECT_FALSE(manager.IsStorageOk());
}

// A document: signature and version in the given byte order, then a body.
std::vector<uint8_t> Document(uint32_t signature, uint32_t version, bool swapped, const char* body) {
  // Unswapped puts the low byte first, so 0x51534854 becomes 54 48 53 51; swapped gives 51 53 48
  // 54. Machine order in the cases below therefore means a little-endian machine.
  auto put = [&](std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(swapped ? v >> (24 - 8 * i) : v >> (8 * i)));
  };
  std::vector<uint8_t> bytes;
  put(&bytes, signature);
  put(&bytes, version);
  // The body goes in without its terminating null, so an empty body leaves just the 8-byte header.
  bytes.insert(bytes.end(), body, body + std::strlen(body));
  return bytes;
}

constexpr uint32_t kSignature = 0x51534854;  // 'QSHT'

// A document passes when its signature matches in either byte order and its version, read in that
// same order, is at most 3. The last case has 7 bytes, one short of a full header.
TEST_F(AreaDocumentsTest, AcceptsDocumentsOfEitherByteOrderUpToItsVersion) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool accepted;
  };
  const Case cases[] = {
      {"machine order, older version", Document(kSignature, 2, false, "body"), true},
      {"machine order, same version", Document(kSignature, 3, false, ""), true},
      {"other byte order", Document(kSignature, 3, true, "body"), true},
      {"newer version", Document(kSignature, 4, false, "body"), false},
      {"newer version, other order", Document(kSignature, 4, true, "body"), false},
      {"another package's signature", Document(0x4F544852, 1, false, "body"), false},
      {"shorter than the header", std::vector<uint8_t>{0x54, 0x48, 0x53, 0x51, 3, 0, 0}, false},
  };
  for (const Case& c : cases) {
    // The record points into this local copy, which the vector goes on owning; it must outlive the
    // accessor and the comparisons after it.
    std::vector<uint8_t> bytes = c.bytes;
    PlugInDocumentRecord record{};
    record.data = bytes.data();
    record.size = int32_t(bytes.size());
    // Made with new so that the test chooses when the destructor runs, since that is what writes
    // the record checked below.
    auto* access = new VPlugInDocAccess(nullptr, &record, kSignature, 3);
    Handle data = access->GetData();
    ASSERT_EQ(data != nullptr, c.accepted) << c.what;
    if (data) {
      EXPECT_EQ(gMemoryMgr->GetHandleSize(data), int32_t(bytes.size())) << c.what;
      // The whole document is compared, header included, so a swapped document is handed out with
      // its bytes still in their own order.
      EXPECT_EQ(std::memcmp(gMemoryMgr->LockHandle(data), bytes.data(), bytes.size()), 0) << c.what;
      gMemoryMgr->UnlockHandle(data);
      EXPECT_EQ(access->GetData(), data) << "the held copy is answered again";
    }
    delete access;
    // What the accessor held goes back to the record as a new block.
    if (c.accepted) {
      ASSERT_NE(record.data, nullptr);
      EXPECT_NE(record.data, bytes.data());
      ASSERT_EQ(record.size, int32_t(bytes.size()));
      EXPECT_EQ(std::memcmp(record.data, bytes.data(), bytes.size()), 0);
      // The block written back belongs to whoever holds the record, here the test.
      gMemoryMgr->DisposeBlock(record.data);
    } else {
      // A refused document is not carried back: the record ends up empty.
      EXPECT_EQ(record.data, nullptr) << c.what;
      EXPECT_EQ(record.size, 0) << c.what;
    }
  }
}

TEST_F(AreaDocumentsTest, DataSetByThePackageReplacesWhatWasHeld) {
  std::vector<uint8_t> old = Document(kSignature, 1, false, "old");
  PlugInDocumentRecord record{};
  record.data = old.data();
  record.size = int32_t(old.size());
  auto* access = new VPlugInDocAccess(nullptr, &record, kSignature, 1);
  // Zero at first, so the checks pass only if GetSignature fills both in.
  uint32_t signature = 0, version = 0;
  access->GetSignature(&signature, &version);
  EXPECT_EQ(signature, kSignature);
  EXPECT_EQ(version, 1u);
  // Makes the accessor hold the old document, so that SetData has something to replace.
  ASSERT_NE(access->GetData(), nullptr);
  const std::vector<uint8_t> edited = Document(kSignature, 1, false, "edited");
  // The handle passes to the accessor and the test never disposes of it; the count in TearDown
  // fails if either the old or the new one stays behind. The size grows from 11 bytes to 14, so a
  // stale size would show too.
  access->SetData(gMemoryMgr->NewHandleFromBytes(edited.data(), int32_t(edited.size())));
  delete access;
  ASSERT_EQ(record.size, int32_t(edited.size()));
  EXPECT_EQ(std::memcmp(record.data, edited.data(), edited.size()), 0);
  gMemoryMgr->DisposeBlock(record.data);
}

TEST_F(AreaDocumentsTest, FrameworkPropertiesShowTheNoPropertiesText) {
  PlugInDocumentRecord record{};
  VPlugInDocAccess access(nullptr, &record, 0, 0);
  access.Run();
  // Stops here when no alert came, as the next line reads the first entry.
  ASSERT_EQ(host_.alerts.size(), 1u);
  EXPECT_EQ(host_.alerts[0], "This area has no properties.");
}

}  // namespace
