/*
 * Checks the kind numbers and the factory that turns a kind into a value object. The two mapping
 * functions are run over tables that include numbers outside their ranges. CreateByKind is then
 * tried for kinds with and without a class, for its string, and with the memory pool removed.
 */
#include "framework/core/values/value_kinds.h"

#include <gtest/gtest.h>

#include "framework/core/strings/vstring.h"
#include "framework/core/values/vvalue.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

TEST(ValueKinds, ArrayAndElementKinds) {
  // The offset is 99, as in 7 to 106; numbers outside 1 to 13 give 0.
  const struct {
    int32_t element;
    int32_t array;
  } toArray[] = {{1, 100}, {7, 106}, {12, 111}, {13, 112}, {0, 0}, {14, 0}, {-1, 0}, {100, 0}};
  for (const auto& c : toArray) EXPECT_EQ(ElementKindToArrayKind(c.element), c.array) << c.element;

  // The way back is narrower: 109 gives 10, but 112 gives 0 although 13 maps to it above.
  const struct {
    int32_t array;
    int32_t element;
  } toElement[] = {{100, 1}, {106, 7}, {109, 10}, {99, 0}, {110, 0}, {112, 0}, {3, 0}};
  for (const auto& c : toElement) EXPECT_EQ(ArrayKindToElementKind(c.array), c.element) << c.array;
}

TEST(ValueKinds, CreateByKindAnswersANullValueForKindsWithoutAClass) {
  FrameworkMemory memory;
  for (int32_t kind : {0, 9, 10, 11, 12, 13, 14, 103, 108, 109, -5}) {
    VValue* value = VValue::CreateByKind(kind);
    // A non-null pointer proves nothing about the kind; callers must look at the value.
    ASSERT_NE(value, nullptr) << kind;
    EXPECT_EQ(value->GetValueKind(), kValueKindNone) << kind;
    EXPECT_TRUE(value->IsNull()) << kind;
    delete value;
  }
  // Every kind makes some value while memory lasts.
  for (int32_t kind : {1, 2, 3, 4, 5, 6, 7, 8, 100, 101, 102, 104, 105, 106, 107}) {
    VValue* value = VValue::CreateByKind(kind);
    EXPECT_NE(value, nullptr) << kind;
    delete value;
  }
}

TEST(ValueKinds, StringKindMakesAnEmpty255CharacterString) {
  FrameworkMemory memory;
  VValue* value = VValue::CreateByKind(kValueKindString);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetValueKind(), kValueKindString);
  EXPECT_FALSE(value->IsNull());
  auto* string = static_cast<VString*>(value);
  EXPECT_EQ(string->Flag47(), kStorageUniInMem);
  EXPECT_EQ(string->GetLength(), 0);
  EXPECT_FALSE(string->SetLength(256));
  EXPECT_TRUE(string->SetLength(255));
  delete value;
}

TEST(ValueKinds, CreateByKindWithoutMemoryAnswersNull) {
  VMemPool* saved = gMemPool;
  gMemPool = nullptr;
  EXPECT_EQ(VValue::CreateByKind(0), nullptr);
  // Later tests share this global pool.
  gMemPool = saved;
}

}  // namespace
