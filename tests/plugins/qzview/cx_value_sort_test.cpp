// The sort of a sort key's values: empty values last in both orders, texts
// after every other kind, the companion numbers moved with their values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vreal.h"
#include "plugins/qzview/model/cx_value_sort.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

class ValueSortTest : public ::testing::Test {
 protected:
  // Values by description: "" is an empty entry, "t:x" a text, else a real.
  std::vector<VValue*> Make(const std::vector<std::string>& items) {
    std::vector<VValue*> values;
    for (const std::string& item : items) {
      VValue* value = nullptr;
      if (item.rfind("t:", 0) == 0) {
        auto* text = new VUniString();
        text->SetCString(item.c_str() + 2, 1);
        value = text;
      } else if (!item.empty()) {
        value = new VReal(std::stod(item));
      }
      owned_.emplace_back(value);
      values.push_back(value);
    }
    return values;
  }
  ConverterFixture framework_;
  std::vector<std::unique_ptr<VValue>> owned_;
};

TEST_F(ValueSortTest, EmptiesLastTextsAfterNumbersCompanionsFollow) {
  const std::vector<std::string> items = {"3", "", "t:b", "-1", "t:a", "2", "", "3"};
  struct Case {
    int32_t order;
    std::vector<int32_t> companion;  // the positions the sorted values came from
  } cases[] = {
      {1, {4, 6, 1, 8, 5, 3, 2, 7}},
      {-1, {3, 5, 1, 8, 6, 4, 2, 7}},
  };
  for (const Case& c : cases) {
    std::vector<VValue*> values = Make(items);
    std::vector<int32_t> companion = {1, 2, 3, 4, 5, 6, 7, 8};
    CXSortValues(values, companion, c.order);
    // Equal values (the two 3s, the two empties) may come in either order.
    std::vector<int32_t> got = companion;
    for (size_t i = 0; i + 1 < got.size(); ++i) {
      const bool same = (items[size_t(got[i] - 1)] == items[size_t(got[i + 1] - 1)]);
      if (same && got[i] > got[i + 1]) std::swap(got[i], got[i + 1]);
    }
    EXPECT_EQ(got, c.companion) << "order " << c.order;
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], owned_[owned_.size() - 8 + size_t(companion[i] - 1)].get());
  }
}

TEST_F(ValueSortTest, ALargeSortedRunStaysSortedWithoutDeepRecursion) {
  std::vector<std::string> items;
  for (int i = 0; i < 2000; ++i) items.push_back(std::to_string(i));
  std::vector<VValue*> values = Make(items);
  std::vector<int32_t> companion(items.size());
  for (size_t i = 0; i < companion.size(); ++i) companion[i] = int32_t(i);
  CXSortValues(values, companion, -1);
  for (size_t i = 0; i < companion.size(); ++i) ASSERT_EQ(companion[i], int32_t(companion.size() - 1 - i));
}

}  // namespace
