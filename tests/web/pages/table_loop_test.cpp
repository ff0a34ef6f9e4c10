// A QZLOOP over a table's selection on a real data file: the body once per
// selected record, with that record loaded, and no current record after.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "tests/commands/records/record_method_fixture.h"
#include "tests/engine/records/record_damage.h"
#include "web/pages/web_tags.h"

namespace {

class TableLoopTest : public RecordMethodTest {
 protected:
  std::string Expand(const std::string& text) {
    Handle page = MemNewHandle(int32_t(text.size()));
    std::memcpy(*page, text.data(), text.size());
    IncludeContext context = {};
    EXPECT_EQ(ExpandWebTags(page, &context), 0);
    std::string out(*page, size_t(HandleByteSize(page)));
    MemDisposeHandle(page);
    return out;
  }
};

TEST_F(TableLoopTest, TheBodyComesOncePerSelectedRecordWithThatRecordLoaded) {
  LoadPeople(5);
  ASSERT_EQ(Run({"SELECT ALL([People])", "FIRST RECORD([People])"}), 0);
  const int32_t count = State(kPeople)->recordCount;
  ASSERT_GT(count, 2);
  const uint8_t readOnly = State(kPeople)->readOnly;
  std::string expected;
  for (int32_t i = 0; i < count; ++i) expected += "(" + NameOf(GetSelectedRecord(i, kPeople)) + ")";
  EXPECT_EQ(Expand("<!--QZLOOP [People]-->(<!--QZVAR [People]Name-->)<!--QZENDLOOP-->"), expected);
  EXPECT_EQ(State(kPeople)->loaded, 0);
  EXPECT_EQ(State(kPeople)->readOnly, readOnly);

  ASSERT_EQ(Run({"SELECT CURRENT ONLY([People])"}), 0);
  EXPECT_EQ(Expand("[<!--QZLOOP [People]-->x<!--QZENDLOOP-->]"), "[]");
}

// A record that fails its checks ends the loop with the page's notice; the
// rows before it stay, none after it is written as if the selection ended.
TEST_F(TableLoopTest, ARecordThatCannotBeReadEndsTheLoopWithANotice) {
  LoadPeople(5);
  ASSERT_EQ(Run({"SELECT ALL([People])"}), 0);
  ASSERT_EQ(DamageStoredRecord(kPeople, GetSelectedRecord(2, kPeople)), 0);
  const std::string page = Expand("<!--QZLOOP [People]-->(<!--QZVAR [People]Name-->)<!--QZENDLOOP-->");
  const std::string rows = "(" + NameOf(GetSelectedRecord(0, kPeople)) + ")(" + NameOf(GetSelectedRecord(1, kPeople)) + ")";
  EXPECT_EQ(page.substr(0, rows.size()), rows);
  EXPECT_NE(page.find("a record of the table cannot be read."), std::string::npos) << page;
  EXPECT_EQ(page.find(NameOf(GetSelectedRecord(3, kPeople))), std::string::npos) << page;
}

}  // namespace
