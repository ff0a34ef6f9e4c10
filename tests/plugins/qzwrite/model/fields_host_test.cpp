// Field objects over the program's call-back on a test database: an
// expression's value read from a record, refreshed when the record
// changes, and a hyperlink's address handed to the host.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vhost_expression.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/fs/shell_execute.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "tests/engine/queries/queries_fixture.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/graphics_scope.h"

namespace qzwrite_fields_host_test {

// The list is static and outlives a single test, so SetUp empties it before installing the sink.
// Otherwise an address logged by an earlier test could satisfy a later one.
std::vector<std::string>& ShellLines() {
  static std::vector<std::string> lines;
  return lines;
}
void KeepShellLine(const std::string& line) { ShellLines().push_back(line); }

// The characters an object shows, records left out.
std::string ShownCharacters(const QZWriteEngine& engine, int32_t offset) {
  // An object starts with a 12-byte header, and item.shown and item.value are offsets into the
  // payload behind it. The shown text therefore runs from offset + 12 + shown up to offset + 12 +
  // value.
  const std::vector<uint8_t> bytes = engine.GetBytes();
  const QZWriteEngine::Item item = engine.ItemAt(offset);
  std::string out;
  for (int32_t at = offset + 12 + item.shown; at + 2 <= offset + 12 + item.value;) {
    uint16_t unit = 0;
    std::memcpy(&unit, bytes.data() + at, 2);
    if (unit != 0) {
      out.push_back(char(unit));
      at += 2;
    } else {
      // A zero unit opens an 8-byte record. It is skipped whole, because reading its code and
      // value as units would add stray characters to the result.
      at += 8;
    }
  }
  return out;
}

class QZWriteFieldsHostTest : public QueriesTest {
 protected:
  // The records are loaded and record 0 is made current first, since the expression reads its
  // value from the current record. The old host entry is kept before it is replaced so that
  // TearDown can put it back.
  void SetUp() override {
    QueriesTest::SetUp();
    LoadPeople(3);
    ASSERT_EQ(SelectAllRecords(kPeople), 0);
    ASSERT_EQ(GotoRecord(0, kPeople), 0);
    graphics_ = std::make_unique<QZWriteGraphicsScope>();
    savedEntry_ = gHostEntry;
    gHostEntry = HostEntryDispatch;
    ShellLines().clear();
    win::SetShellLogSink(KeepShellLine);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    QZWriteDocument::Setup setup;
    setup.resolution = 96;
    setup.hasArea = true;
    document_ = std::make_unique<QZWriteDocument>(setup);
    document_->LoadParts();
  }
  // The document is destroyed while the graphics scope, the host entry and the records it was
  // built on still exist; only then are those undone.
  void TearDown() override {
    document_.reset();
    win::SetShellLogSink(nullptr);
    gHostEntry = savedEntry_;
    graphics_.reset();
    QueriesTest::TearDown();
  }

  ConverterFixture converters_;
  std::unique_ptr<QZWriteGraphicsScope> graphics_;
  HostEntryProc savedEntry_ = nullptr;
  std::unique_ptr<QZWriteDocument> document_;
};

TEST_F(QZWriteFieldsHostTest, AnExpressionShowsTheFieldOfTheCurrentRecordAndFollowsItWhenComputed) {
  QZWriteEngine* body = document_->GetBody();
  VHostExpression name(1, kName, false);
  ASSERT_EQ(body->InsertExpression(&name, nullptr, nullptr), 0);
  EXPECT_EQ(ShownCharacters(*body, 0), people_[0].name);
  body->SetDisplayMode(1);
  body->SwapFieldTexts(0, body->GetBytesUsed());
  EXPECT_EQ(ShownCharacters(*body, 0), "[[Table1]Name]");
  body->SetDisplayMode(0);
  body->SwapFieldTexts(0, body->GetBytesUsed());

  // Another record: computing the references shows its name.
  ASSERT_EQ(GotoRecord(1, kPeople), 0);
  document_->ComputeReferences();
  EXPECT_EQ(ShownCharacters(*body, 0), people_[1].name);

  body->SetSelection(0, 1);
  // The returned expression belongs to the caller, hence the unique_ptr. The selection from 0 to 1
  // covers the whole field, which counts as one position however long the name it shows.
  std::unique_ptr<VHostExpression> read(body->GetExpressionAtSelection());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetTable(), 1);
  EXPECT_EQ(read->GetField(), kName);

  // Frozen, the name stays as characters.
  document_->FreezeReferences();
  EXPECT_EQ(body->ItemAt(0).kind, QZWriteEngine::Item::kCharacter);
  EXPECT_EQ(body->GetLength(), int32_t(people_[1].name.size()));

  // Without an expression there is no value to show.
  EXPECT_EQ(body->InsertExpression(nullptr, nullptr, nullptr), kQZWriteNoFieldValue);
}

TEST_F(QZWriteFieldsHostTest, FollowingAnAddressHandsItToTheHost) {
  QZWriteEngine* body = document_->GetBody();
  QZWriteHyperlink link;
  VUniString label, target;
  label.SetMacCString("Example");
  target.SetMacCString("https://example.org/qz");
  link.SetLabel(&label);
  link.SetTarget(&target);
  link.SetKind(QZWriteHyperlink::kUrl);
  ASSERT_EQ(body->InsertHyperlink(&link), 0);
  body->SetSelection(0, 1);
  EXPECT_TRUE(document_->FollowHyperlink(0));
  bool logged = false;
  // The sink's line may hold more than the address, so a substring match in one of the lines is
  // enough.
  for (const std::string& line : ShellLines()) logged = logged || line.find("https://example.org/qz") != std::string::npos;
  EXPECT_TRUE(logged);
  // Starting from -1 shows that GetSelection wrote both ends. Following the link collapses the
  // selection from 0..1 to 0..0.
  int32_t start = -1, end = -1;
  body->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
}

}  // namespace qzwrite_fields_host_test
