// Arrays made here travel through the value stream and come back the same:
// the element layouts of both sides agree.
#include <gtest/gtest.h>

#include "foundation/memory/value_stream.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "tests/language/values/value_fixture.h"

namespace {

// The element is first fetched as a value so that its tag picks the text form. Tags without a
// branch here, such as real, integer and longint, are read as a number straight from the array.
// The fetched value is cleared at the end because it may hold a handle of its own.
std::string ElementText(const TaggedValue* array, int32_t i) {
  TaggedValue e;
  GetArrayElement(array, i, -1, &e);
  std::string out;
  if (e.tag == kTagText || e.tag == kTagFixedString) {
    unsigned char s[256];
    GetValueString(&e, s);
    out = Str(s);
  } else if (e.tag == kTagDate) {
    const DateRec d = ValueDate(&e);
    out = std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
  } else if (e.tag == kTagBoolean) {
    out = ValueBoolean(&e) ? "true" : "false";
  } else {
    out = std::to_string(ValueArrayGetNumber(array, i));
  }
  ClearValue(&e);
  return out;
}

TEST(ArrayStream, EveryStreamedKindComesBackTheSame) {
  for (uint8_t kind : {kTagReal, kTagInteger, kTagLongint, kTagDate, kTagText, kTagFixedString,
                       kTagBoolean}) {
    for (uint8_t swap : {0, 1}) {
      TaggedValue a, b;
      MakeUndefinedValue(&a);
      MakeUndefinedValue(&b);
      ASSERT_TRUE(DeclareArray(&a, kind, 18, true, 7));
      // Sets elements 1, 4, 7, 10, 13 and 16; the others stay as DeclareArray left them, so
      // untouched elements are compared too.
      for (int32_t i = 1; i <= 18; i += 3) {
        TaggedValue e;
        if (kind == kTagDate) MakeDateValue(&e, DateRec{int16_t(i), 5, 1999});
        else if (kind == kTagText || kind == kTagFixedString) MakeAlphaValue(&e, PStr("item " + std::to_string(i)));
        else if (kind == kTagBoolean) MakeBooleanValue(&e, true);
        else MakeRealValue(&e, i * 1.5);
        ASSERT_EQ(SetArrayElement(&a, i, -1, &e), 0);
      }
      MemStream s;
      MemStreamOpen(&s, swap, 1);
      ASSERT_EQ(MemStreamWriteValue(&s, &a), 0);
      // The reader opens on the handle the writer filled, with the same swap setting.
      MemStreamOpenOnHandle(&s, swap, s.handle);
      ASSERT_EQ(MemStreamReadValue(&s, &b), 0);
      ASSERT_EQ(b.tag, a.tag);
      ASSERT_EQ(ValueArraySize(&b), 18);
      // Starts at 0 because element zero is stored as well.
      for (int32_t i = 0; i <= 18; ++i)
        EXPECT_EQ(ElementText(&b, i), ElementText(&a, i)) << int(kind) << " element " << i;
      MemStreamDispose(&s);
      ClearValue(&a);
      ClearValue(&b);
    }
  }
}

}  // namespace
