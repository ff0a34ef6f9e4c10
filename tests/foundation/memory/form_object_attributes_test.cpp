/*
 * Checks when FreeDefaultAttributes frees a record and nulls the caller's variable, and when it
 * must leave both alone. Each test builds a record in memory, copies it into a handle and passes
 * the address of a handle variable.
 */
#include "foundation/memory/form_object_attributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/mem/handles.h"

namespace {

FormObjectAttributes Defaults() {
  FormObjectAttributes a;
  // Zeroing first gives the flags and texts their default.
  std::memset(&a, 0, sizeof a);
  for (int16_t& n : a.numbers) n = kAttributeNumberDefault;
  for (uint8_t& s : a.styles) s = kAttributeStyleDefault;
  a.ownCopy = 1;
  return a;
}

Handle RecordOf(const FormObjectAttributes& a, int32_t size = int32_t(sizeof(FormObjectAttributes))) {
  Handle h = AllocZeroedHandle(size);
  // A smaller size keeps just the front of the record, which is how the short case is made.
  std::memcpy(*h, &a, size_t(std::min<int32_t>(size, sizeof a)));
  return h;
}

}  // namespace

TEST(FormObjectAttributes, OnlyAnOwnRecordOfDefaultsIsFreed) {
  Handle h = RecordOf(Defaults());
  FreeDefaultAttributes(&h);
  EXPECT_EQ(h, nullptr);

  const std::vector<std::function<void(FormObjectAttributes&)>> departures = {
      [](FormObjectAttributes& a) { a.ownCopy = 0; },
      [](FormObjectAttributes& a) { a.numbers[2] = 0; },
      [](FormObjectAttributes& a) { a.flags[1] = 1; },
      [](FormObjectAttributes& a) { a.styles[0] = 0; },
      [](FormObjectAttributes& a) { a.texts[1][0] = 1; },
  };
  for (size_t i = 0; i < departures.size(); ++i) {
    FormObjectAttributes a = Defaults();
    departures[i](a);
    // A second variable keeps the handle, so the test can compare it and free it after the call.
    Handle kept = RecordOf(a);
    Handle var = kept;
    FreeDefaultAttributes(&var);
    EXPECT_EQ(var, kept) << i;
    FreeHandle(kept);
  }
}

TEST(FormObjectAttributes, ShortOrMissingRecordsAreLeftAlone) {
  Handle shortRecord = RecordOf(Defaults(), 20);
  Handle var = shortRecord;
  FreeDefaultAttributes(&var);
  EXPECT_EQ(var, shortRecord);
  FreeHandle(shortRecord);
  Handle none = nullptr;
  FreeDefaultAttributes(&none);
  FreeDefaultAttributes(nullptr);
}
