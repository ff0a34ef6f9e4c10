// A QZLOOP over a table's selection on a real data file: the body once per
// selected record, with that record loaded, and no current record after.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "tests/commands/records/record_method_fixture.h"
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

}  // namespace
