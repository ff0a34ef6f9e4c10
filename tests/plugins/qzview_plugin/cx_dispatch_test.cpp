// The dispatcher on a package of its own, with the host scripted: an area
// that is not of the sheet's kind, stale area tokens, and the error state
// the dispatcher keeps between commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_package.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_dispatch_test {

class SheetDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    host_.Answer(EX_ALERT, [this](EntryParamBlock* b) {
      const auto* text = reinterpret_cast<const uint8_t*>(b->long1);
      alerts_.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    });
    package_ = std::make_unique<CXPackage>(0x700, &version_, nullptr);
  }
  void TearDown() override {
    package_.reset();
    gHostEntry = savedEntry_;
  }
  // Command n on (area, column, row); answers the 32-bit result.
  intptr_t Run(int32_t n, int32_t area, int32_t column, int32_t row) {
    void* block[] = {&area, &column, &row};
    intptr_t result = -1;
    package_->DoCommand(n, block, &result);
    return result;
  }

  ConverterFixture framework_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  int32_t version_ = 0;
  std::vector<std::string> alerts_;
  std::unique_ptr<CXPackage> package_;
};

TEST_F(SheetDispatchTest, AnAreaOfAnotherKindRaises15WithoutRecordingTheArea) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  EXPECT_EQ(Run(94, token, 1, 1), 0);  // the kind of an empty cell
  EXPECT_EQ(package_->LastError(), 0);
  area->SetAreaKind(2);
  EXPECT_EQ(Run(94, token, 1, 1), -1);  // a failed 94 leaves the preset result
  EXPECT_EQ(package_->LastError(), 15);
  EXPECT_EQ(package_->LastErrorArea(), 0u);
  EXPECT_EQ(area->Document()->LastError(), 15);
  EXPECT_EQ(area->CommandDepth(), 0);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0].rfind("Error: 15\r", 0), 0u);  // no resource file: no text
  // A check failing on a sheet records the area.
  area->SetAreaKind(1);
  Run(94, token, 0, 1);
  EXPECT_EQ(package_->LastError(), 60);
  EXPECT_EQ(package_->LastErrorArea(), uint32_t(token));
  EXPECT_EQ(area->CommandDepth(), 0);  // the scope closed on the way out
}

TEST_F(SheetDispatchTest, DeletedAreasLeaveStaleTokens) {
  CXPlugIn* area = package_->MakeOffscreenArea();
  const auto token = int32_t(package_->AreaToken(area));
  Run(94, token, 0, 1);
  EXPECT_EQ(package_->LastErrorArea(), uint32_t(token));
  int32_t reference = token;
  void* block[] = {&reference};
  package_->DoCommand(3, block, nullptr);
  EXPECT_EQ(package_->LastError(), 0);
  // The area's token no longer names it, nor anything made after it.
  CXPlugIn* other = package_->MakeOffscreenArea();
  EXPECT_EQ(package_->AreaOfToken(uint32_t(token)), nullptr);
  EXPECT_EQ(package_->AreaOfToken(package_->AreaToken(other)), other);
  Run(94, token, 1, 1);
  EXPECT_EQ(package_->LastError(), 14);
  EXPECT_EQ(package_->LastErrorArea(), 0u);
  // Areas the package made go with it (the leak checker sees to it).
}

}  // namespace qzview_dispatch_test
