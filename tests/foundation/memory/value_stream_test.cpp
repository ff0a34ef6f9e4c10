/*
 * Checks how tagged values and variable references are written to a memory stream and read back,
 * in both byte orders. Small builders fill values with handles, a stream wrapper runs the write
 * and read calls, and comparison helpers look through handles at their contents. Some tests go
 * through a full round trip, others compare the stream with bytes spelled out by hand or feed it
 * damaged data. The swap argument picks the order: 1 gives high byte first and 0 low byte first.
 * Values own their handles, so the helpers pass ownership along with them.
 */
#include "foundation/memory/value_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

using StreamBytes = std::string;

// The caller owns the new handle. For empty data it still returns a handle, of size 0, and leaves
// out the copy.
Handle HandleOf(const StreamBytes& b) {
  Handle h = AllocHandle(int32_t(b.size()));
  if (!b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}

// A null handle and one without data both read as empty, so comparisons treat them like a handle
// of size 0.
StreamBytes StreamBytesOf(Handle h) {
  return h && *h ? StreamBytes(*h, size_t(HandleByteSize(h))) : StreamBytes();
}

// Owns one value for the length of a test; the sanitizer reports any handle
// that ClearValue or a failed read leaves behind.
struct Value {
  TaggedValue v{};
  explicit Value(uint8_t tag = kTagUndefined) { v.tag = tag; }
  // What gets freed depends on the tag, so the tag has to match the handle stored in the value at
  // this point.
  ~Value() { ClearValue(&v); }
  TaggedValue* operator->() { return &v; }
};

Value* TextInto(Value* out, const StreamBytes& text) {
  out->v.tag = kTagText;
  SetValueTextLength(&out->v, uint16_t(text.size()));
  // Empty text has a null handle, the same form that reading an empty text gives.
  SetValueTextHandle(&out->v, text.empty() ? nullptr : HandleOf(text));
  return out;
}

void Sized(Value* out, uint8_t tag, const StreamBytes& data) {
  out->v.tag = tag;
  SetValueDataSize(&out->v, uint32_t(data.size()));
  SetValueDataHandle(&out->v, data.empty() ? nullptr : HandleOf(data));
}

// The count is one less than the number of elements, because element 0 is stored but not counted:
// three numbers go with count 2, and -1 means no elements at all. Handles inside the element bytes
// belong to the value from here on.
void Array(Value* out, uint8_t tag, int32_t count, int16_t current, const StreamBytes& elements) {
  out->v.tag = tag;
  SetValueArrayCount(&out->v, count);
  SetValueArrayCurrent(&out->v, current);
  SetValueArrayElements(&out->v, HandleOf(elements));
}

template <typename T>
StreamBytes RawItems(const std::vector<T>& items) {
  return StreamBytes(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T));
}

// Packs each text as a two-byte length followed by its handle. The string holds the raw handles
// and does not free them, so the result has to go into a value that will.
StreamBytes TextElements(const std::vector<StreamBytes>& texts) {
  StreamBytes out(texts.size() * kTextElementSize, '\0');
  for (size_t i = 0; i < texts.size(); ++i)
    SetTextElement(&out[i * kTextElementSize], uint16_t(texts[i].size()),
                   texts[i].empty() ? nullptr : HandleOf(texts[i]));
  return out;
}

StreamBytes PictureElements(const std::vector<StreamBytes>& pictures) {
  StreamBytes out(pictures.size() * kPictureElementSize, '\0');
  for (size_t i = 0; i < pictures.size(); ++i) {
    Handle h = pictures[i].empty() ? nullptr : HandleOf(pictures[i]);
    // Copied as bytes, since the element sits in a character buffer; an empty picture is stored as
    // a null handle.
    std::memcpy(&out[i * kPictureElementSize], &h, sizeof h);
  }
  return out;
}

struct Stream {
  MemStream s{};
  explicit Stream(uint8_t swap) { MemStreamOpen(&s, swap, 0); }
  Stream(uint8_t swap, const StreamBytes& data) {
    MemStreamOpenOnHandle(&s, swap, HandleOf(data));
  }
  ~Stream() {
    MemStreamDispose(&s);
    // Lifts the memory limit that a test may have set, so that it does not reach the next one.
    SetMemoryBudget(-1);
  }
  // Takes the stream's length as the end of the data, not the size of the handle behind it.
  StreamBytes Data() const { return StreamBytes(*s.handle, size_t(s.length)); }
};

StreamBytes Written(const TaggedValue* v, uint8_t swap) {
  Stream st(swap);
  EXPECT_EQ(MemStreamWriteValue(&st.s, v), 0);
  return st.Data();
}

// Element bytes that mean the same value (handles compared by contents).
bool SameElements(uint8_t tag, Handle a, Handle b) {
  // These elements contain handles, which differ between two equal values, so each one is followed
  // to its contents. Other arrays can be compared byte by byte.
  if (tag == kTagTextArray || tag == kTagPictureArray) {
    const int32_t stride = tag == kTagTextArray ? kTextElementSize : kPictureElementSize;
    if (HandleByteSize(a) != HandleByteSize(b)) return false;
    for (int32_t at = 0; at < HandleByteSize(a); at += stride) {
      const uint8_t* ea = reinterpret_cast<uint8_t*>(*a) + at;
      const uint8_t* eb = reinterpret_cast<uint8_t*>(*b) + at;
      // A text element has its two-byte length before the handle; a picture element is the handle
      // alone.
      const int32_t skip = tag == kTagTextArray ? 2 : 0;
      if (skip && TextElementLength(ea) != TextElementLength(eb)) return false;
      Handle ha, hb;
      std::memcpy(&ha, ea + skip, sizeof ha);
      std::memcpy(&hb, eb + skip, sizeof hb);
      if (StreamBytesOf(ha) != StreamBytesOf(hb)) return false;
    }
    return true;
  }
  return StreamBytesOf(a) == StreamBytesOf(b);
}

void ExpectSame(const TaggedValue* a, const TaggedValue* b) {
  ASSERT_EQ(a->tag, b->tag);
  switch (a->tag) {
    case kTagText:
      EXPECT_EQ(ValueTextLength(a), ValueTextLength(b));
      EXPECT_EQ(StreamBytesOf(ValueTextHandle(a)), StreamBytesOf(ValueTextHandle(b)));
      return;
    case kTagPicture:
    case kTagBlob:
      EXPECT_EQ(ValueDataSize(a), ValueDataSize(b));
      EXPECT_EQ(StreamBytesOf(ValueDataHandle(a)), StreamBytesOf(ValueDataHandle(b)));
      return;
    case kTagReal: {
      const double x = ValueReal(a), y = ValueReal(b);
      // Compares bytes, because == would accept 0.0 for -0.0 and miss a lost sign.
      EXPECT_EQ(std::memcmp(&x, &y, 8), 0) << x << " " << y;
      return;
    }
    case kTagFixedString:
      EXPECT_EQ(ValueStringLength(a), ValueStringLength(b));
      // The first byte is the length of the string, so length + 1 bytes are compared and what lies
      // behind the text is ignored.
      EXPECT_EQ(StreamBytes(reinterpret_cast<const char*>(ValueString(a)), ValueString(a)[0] + 1),
                StreamBytes(reinterpret_cast<const char*>(ValueString(b)), ValueString(b)[0] + 1));
      return;
    default:
      if (IsArrayTag(a->tag)) {
        EXPECT_EQ(ValueArrayCount(a), ValueArrayCount(b));
        EXPECT_EQ(ValueArrayCurrent(a), ValueArrayCurrent(b));
        EXPECT_TRUE(SameElements(a->tag, ValueArrayElements(a), ValueArrayElements(b)));
        return;
      }
      // The remaining tags fit in the first 8 payload bytes. Both values start zeroed, so unused
      // bytes agree as well.
      EXPECT_EQ(std::memcmp(a->payload, b->payload, 8), 0);
  }
}

// One value of every tag the format carries a payload for.
std::vector<Value*> EveryTag() {
  std::vector<Value*> all;
  auto add = [&](uint8_t tag) {
    all.push_back(new Value(tag));
    return all.back();
  };
  SetValueReal(&add(kTagReal)->v, -1234.5e-7);
  SetValueReal(&add(kTagReal)->v, -0.0);
  TextInto(add(kTagText), "h\xe9llo");
  TextInto(add(kTagText), "");
  SetValueDate(&add(kTagDate)->v, DateRec{29, 2, 2024});
  SetValueBoolean(&add(kTagBoolean)->v, 1);
  SetValueLongint(&add(kTagLongint)->v, -70000);
  SetValueTime(&add(kTagTime)->v, 86399);
  Sized(add(kTagPicture), kTagPicture, StreamBytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12));
  Sized(add(kTagPicture), kTagPicture, "short");
  Sized(add(kTagBlob), kTagBlob, StreamBytes("\x00\x01\x02", 3));
  Sized(add(kTagBlob), kTagBlob, "");
  {
    Value* f = add(kTagFixedString);
    // 20 is the string's declared size and 4 its present length, so the two travel separately.
    SetValueStringLength(&f->v, 20);
    std::memcpy(ValueString(&f->v), "\x04" "name", 5);
  }
  Array(add(kTagRealArray), kTagRealArray, 2, 1, RawItems<double>({0, 1.5, -3e300}));
  // Count -1 is the array without even an element 0.
  Array(add(kTagRealArray), kTagRealArray, -1, 0, "");
  Array(add(kTagIntegerArray), kTagIntegerArray, 1, -2, RawItems<int16_t>({-1, 0x1234}));
  Array(add(kTagLongintArray), kTagLongintArray, 1, 1, RawItems<int32_t>({7, -0x12345678}));
  Array(add(kTagDateArray), kTagDateArray, 0, 0, RawItems<DateRec>({{5, 12, 1999}}));
  Array(add(kTagTextArray), kTagTextArray, 2, 2, TextElements({"", "one", "two2"}));
  Array(add(kTagPictureArray), kTagPictureArray, 1, 0,
        PictureElements({"", StreamBytes("0123456789abc")}));
  Array(add(kTagFixedStringArray), kTagFixedStringArray, 1, 1,
        StreamBytes("\x06\x00" "\x02" "ab\0\0\0" "\x05" "cdefg", 14));
  // Count 9 means elements 0 to 9, ten bits, which take two bytes.
  Array(add(kTagBooleanArray), kTagBooleanArray, 9, 3, StreamBytes("\xA5\x02", 2));
  return all;
}

TEST(ValueStream, EveryTagReadsBackEqualInBothByteOrders) {
  for (uint8_t swap : {0, 1}) {
    std::vector<Value*> values = EveryTag();
    Stream st(swap);
    // The values go into one stream back to back, so a value that writes or reads a byte too many
    // throws off the ones after it.
    for (Value* v : values) ASSERT_EQ(MemStreamWriteValue(&st.s, &v->v), 0);
    for (Value* v : values) {
      Value back;
      ASSERT_EQ(MemStreamReadValue(&st.s, &back.v), 0) << int(v->v.tag);
      ExpectSame(&v->v, &back.v);
    }
    // Nothing may be left over: the reads have to consume exactly what the writes produced.
    EXPECT_EQ(MemStreamReadPos(&st.s), MemStreamLength(&st.s));
    for (Value* v : values) delete v;
  }
}

TEST(ValueStream, BytesFollowTheLayout) {
  Value real(kTagReal), text, empty, date(kTagDate), boolean(kTagBoolean), longint(kTagLongint),
      picture, fixed(kTagFixedString), reals, ints, dates, texts, bools7, bools8, none(kTagAlpha);
  // 1.0 goes out as a 10-byte extended number, 3F FF 80 followed by zeros, although the value
  // holds an 8-byte double.
  SetValueReal(&real.v, 1.0);
  TextInto(&text, "ab");
  TextInto(&empty, "");
  SetValueDate(&date.v, DateRec{5, 12, 1999});
  SetValueBoolean(&boolean.v, 1);
  SetValueLongint(&longint.v, 0x01020304);
  // Eleven bytes, an odd number on purpose: with swapping on, picture data changes places in pairs
  // and the last byte stays where it is.
  Sized(&picture, kTagPicture, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b");
  SetValueStringLength(&fixed.v, 9);
  std::memcpy(ValueString(&fixed.v), "\x01" "z", 2);
  // The current element is 16 bits wide in the value but takes four bytes in the stream, after the
  // four bytes of the count.
  Array(&reals, kTagRealArray, -1, 4, "");
  Array(&ints, kTagIntegerArray, 1, 0, RawItems<int16_t>({1, 0x0203}));
  Array(&dates, kTagDateArray, 0, 0, RawItems<DateRec>({{5, 12, 1999}}));
  Array(&texts, kTagTextArray, 0, 0, TextElements({"hi"}));
  // Count 7 is eight elements and fits one byte; count 8 is nine elements and needs a second.
  Array(&bools7, kTagBooleanArray, 7, 0, "\xff");
  Array(&bools8, kTagBooleanArray, 8, 0, "\xff\x01");
  // The first byte of each expected string is the tag. Literals are split where a hex escape would
  // otherwise swallow the next letter, as with \x02 before ab.
  struct Case {
    const char* name;
    const TaggedValue* value;
    StreamBytes big, little;
  } cases[] = {
      {"real", &real.v, StreamBytes("\x01\x3f\xff\x80\0\0\0\0\0\0\0", 11),
       StreamBytes("\x01\0\0\0\0\0\0\0\x80\xff\x3f", 11)},
      {"text", &text.v, StreamBytes("\x02\x00\x02" "ab", 5), StreamBytes("\x02\x02\x00" "ab", 5)},
      {"empty text", &empty.v, StreamBytes("\x02\0\0", 3), StreamBytes("\x02\0\0", 3)},
      {"date", &date.v, StreamBytes("\x04\x00\x05\x00\x0c\x07\xcf", 7),
       StreamBytes("\x04\x05\x00\x0c\x00\xcf\x07", 7)},
      {"boolean", &boolean.v, StreamBytes("\x06\x01", 2), StreamBytes("\x06\x01", 2)},
      {"longint", &longint.v, StreamBytes("\x09\x01\x02\x03\x04", 5), StreamBytes("\x09\x04\x03\x02\x01", 5)},
      {"picture", &picture.v,
       StreamBytes("\x0a\0\0\0\x0b" "\x02\x01\x04\x03\x06\x05\x08\x07\x0a\x09\x0b", 16),
       StreamBytes("\x0a\x0b\0\0\0" "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b", 16)},
      {"fixed string", &fixed.v, StreamBytes("\x18\x00\x09\x01z", 5), StreamBytes("\x18\x09\x00\x01z", 5)},
      {"empty real array", &reals.v, StreamBytes("\x0e\xff\xff\xff\xff\0\0\0\x04", 9),
       StreamBytes("\x0e\xff\xff\xff\xff\x04\0\0\0", 9)},
      {"integer array", &ints.v, StreamBytes("\x0f\0\0\0\x01\0\0\0\0\x00\x01\x02\x03", 13),
       StreamBytes("\x0f\x01\0\0\0\0\0\0\0\x01\x00\x03\x02", 13)},
      {"date array", &dates.v, StreamBytes("\x11\0\0\0\0\0\0\0\0\x00\x05\x00\x0c\x07\xcf", 15),
       StreamBytes("\x11\0\0\0\0\0\0\0\0\x05\x00\x0c\x00\xcf\x07", 15)},
      {"text array", &texts.v, StreamBytes("\x12\0\0\0\0\0\0\0\0\x00\x02hi", 13),
       StreamBytes("\x12\0\0\0\0\0\0\0\0\x02\x00hi", 13)},
      {"boolean array of 8", &bools7.v, StreamBytes("\x16\0\0\0\x07\0\0\0\0\xff", 10),
       StreamBytes("\x16\x07\0\0\0\0\0\0\0\xff", 10)},
      {"boolean array of 9", &bools8.v, StreamBytes("\x16\0\0\0\x08\0\0\0\0\xff\x01", 11),
       StreamBytes("\x16\x08\0\0\0\0\0\0\0\xff\x01", 11)},
      {"alpha", &none.v, StreamBytes("\x00", 1), StreamBytes("\x00", 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written(c.value, 1), c.big) << c.name;
    EXPECT_EQ(Written(c.value, 0), c.little) << c.name;
  }
}

TEST(ValueStream, EmptyValuesReadBackWithoutHandles) {
  Stream text(0, StreamBytes("\x02\0\0", 3));
  Value v;
  ASSERT_EQ(MemStreamReadValue(&text.s, &v.v), 0);
  EXPECT_EQ(v->tag, kTagText);
  EXPECT_EQ(ValueTextHandle(&v.v), nullptr);

  Stream reals(0, StreamBytes("\x0e\xff\xff\xff\xff\x04\0\0\0", 9));
  Value r;
  ASSERT_EQ(MemStreamReadValue(&reals.s, &r.v), 0);
  EXPECT_EQ(r->tag, kTagRealArray);
  EXPECT_EQ(ValueArrayCount(&r.v), -1);
  EXPECT_EQ(ValueArrayCurrent(&r.v), 4);
  // Unlike an empty text, an empty array comes back with a real handle, of size 0.
  ASSERT_NE(ValueArrayElements(&r.v), nullptr);
  EXPECT_EQ(HandleByteSize(ValueArrayElements(&r.v)), 0);

  // Two-dimensional arrays carry nothing after the tag and read as undefined.
  Stream grid(0, StreamBytes("\x0d", 1));
  Value g;
  ASSERT_EQ(MemStreamReadValue(&grid.s, &g.v), 0);
  EXPECT_EQ(g->tag, kTagUndefined);
}

// Damaged and short input: an error, the value undefined, nothing allocated
// (the sanitizer sees any leak), and never a read past the data.
TEST(ValueStream, DamagedInputFailsCleanly) {
  // A size that is too large for the data gives kQueueEmpty and a negative one kParam: the text
  // length FF F0 is read as -16, while 00 10 asks for 16 bytes where 3 are left. The element cases
  // fail after an earlier element has been read, so a handle that already exists has to be freed
  // on the way out.
  struct Case {
    const char* name;
    StreamBytes data;
    OSErr error;
  } cases[] = {
      {"only the tag", StreamBytes("\x09", 1), qzerr::kQueueEmpty},
      {"empty stream", StreamBytes(), qzerr::kQueueEmpty},
      {"text longer than the data", StreamBytes("\x02\x00\x10" "abc", 6), qzerr::kQueueEmpty},
      {"negative text length", StreamBytes("\x02\xff\xf0" "abc", 6), qzerr::kParam},
      {"BLOB of 2 GiB", StreamBytes("\x1e\x7f\xff\xff\xff" "x", 6), qzerr::kQueueEmpty},
      {"negative BLOB size", StreamBytes("\x1e\xff\xff\xff\xfe", 5), qzerr::kParam},
      {"huge real array", StreamBytes("\x0e\x7f\xff\xff\xfe\0\0\0\0" "0123456789", 19),
       qzerr::kQueueEmpty},
      {"huge text array", StreamBytes("\x12\x7f\xff\xff\xfe\0\0\0\0\0\0", 11), qzerr::kQueueEmpty},
      {"text element cut short",
       StreamBytes("\x12\0\0\0\x01\0\0\0\0" "\x00\x02hi" "\x00\x09" "abcdefgh", 23),
       qzerr::kQueueEmpty},
      {"picture element cut short",
       StreamBytes("\x13\0\0\0\x01\0\0\0\0" "\0\0\0\x01z" "\0\0\0\x09" "abcd", 22), qzerr::kQueueEmpty},
      {"negative fixed-string size", StreamBytes("\x15\0\0\0\0\0\0\0\0\xff\xff" "ab", 13),
       qzerr::kParam},
      {"fixed string cut short", StreamBytes("\x18\x00\x09\x05" "ab", 6), qzerr::kQueueEmpty},
  };
  for (const Case& c : cases) {
    Stream st(1, c.data);
    Value v;
    // Set beforehand to show that a failed read changes the tag and leaves this field alone.
    v->flag = 1;
    EXPECT_EQ(MemStreamReadValue(&st.s, &v.v), c.error) << c.name;
    EXPECT_EQ(v->tag, kTagUndefined) << c.name;
    EXPECT_EQ(v->flag, 1) << c.name;
  }
}

TEST(ValueStream, AShortageInsideAValueGivesNotEnoughMemory) {
  Value blob;
  Sized(&blob, kTagBlob, StreamBytes(3000, 'b'));
  Stream st(0);
  ASSERT_EQ(MemStreamWriteValue(&st.s, &blob.v), 0);
  st.s.readPos = 0;
  // The limit comes after the write, so it hits the read alone. All 3000 bytes are in the stream
  // but only 100 more may be allocated, which makes the error a memory shortage and not missing
  // data.
  SetMemoryBudget(MemoryInUse() + 100);
  Value back;
  EXPECT_EQ(MemStreamReadValue(&st.s, &back.v), qzerr::kMemFull);
  EXPECT_EQ(back->tag, kTagUndefined);
}

TEST(ValueStream, ElementsMissingFromTheHandleGoOutAsZeros) {
  Value ints;
  // Count 2 calls for elements 0 to 2, but the handle holds one. The other two are written as
  // zeros, giving 1 + 4 + 4 + 6 = 15 bytes.
  Array(&ints, kTagIntegerArray, 2, 0, RawItems<int16_t>({5}));
  EXPECT_EQ(Written(&ints.v, 0), StreamBytes("\x0f\x02\0\0\0\0\0\0\0\x05\0\0\0\0\0", 15));
  Value text;
  text->tag = kTagText;
  // Text is cut instead of padded: the length says 40, the handle has 3 bytes, and 3 is what goes
  // out.
  SetValueTextLength(&text.v, 40);
  SetValueTextHandle(&text.v, HandleOf("abc"));
  EXPECT_EQ(Written(&text.v, 0), StreamBytes("\x02\x03\x00" "abc", 6));
}

TEST(ValueStream, ShortBlocksReadAsEightNumbers) {
  StreamBytes data("\x00\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00\x06\x00\x07\x00\x08", 16);
  // The data has no tag byte in front; the call itself decides that the 16 bytes are a block of
  // eight 16-bit numbers.
  Stream st(1, data);
  Value v;
  ASSERT_EQ(MemStreamReadShortBlock(&st.s, &v.v), 0);
  EXPECT_EQ(v->tag, kTagBlock);
  int16_t numbers[8];
  std::memcpy(numbers, ValueBlock(&v.v), 16);
  EXPECT_EQ(numbers[0], 1);
  EXPECT_EQ(numbers[7], 8);
  // One byte short of a block. The value still holds the block read before, and the failure has to
  // turn it undefined.
  Stream shortOne(0, StreamBytes(15, 'x'));
  EXPECT_EQ(MemStreamReadShortBlock(&shortOne.s, &v.v), qzerr::kQueueEmpty);
  EXPECT_EQ(v->tag, kTagUndefined);
}

// The body starts with the length of the name, and name and length byte together have to fit in
// it. The reference starts zeroed, so the bytes behind the name are known when whole bodies are
// compared.
VariableRef NamedRef(const char* name, int32_t element, int32_t second, int16_t scope) {
  VariableRef ref{};
  ref.body[0] = uint8_t(std::strlen(name));
  std::memcpy(ref.body + 1, name, ref.body[0]);
  ref.element = element;
  ref.secondIndex = second;
  ref.scope = scope;
  return ref;
}

TEST(ValueStream, VariableReferencesTravelAs42Bytes) {
  VariableRef ref = NamedRef("vName", 3, -1, 2);
  Value v(kTagLongint);
  SetValueLongint(&v.v, 9);
  StreamBytes body("\x05vName", 6);
  // The body travels at its full 32 bytes. With two 4-byte indexes and the 2-byte scope that makes
  // 42.
  body.resize(32, '\0');
  for (uint8_t swap : {0, 1}) {
    Stream st(swap);
    ASSERT_EQ(MemStreamWriteVariable(&st.s, &ref, &v.v), 0);
    const StreamBytes indexes = swap ? StreamBytes("\0\0\0\x03\xff\xff\xff\xff", 8)
                               : StreamBytes("\x03\0\0\0\xff\xff\xff\xff", 8);
    // The scope keeps machine order in both.
    EXPECT_EQ(st.Data().substr(0, 42), body + indexes + StreamBytes("\x02\x00", 2));
    // The reference's 42 bytes plus 5 for the longint, its tag and four bytes.
    EXPECT_EQ(st.Data().size(), 47u);
    // The indexes are swapped for the stream, and that must not show in the reference passed in.
    EXPECT_EQ(ref.element, 3);  // the caller's reference is left as it was

    VariableRef back{};
    Value value;
    ASSERT_EQ(MemStreamReadVariable(&st.s, &back, &value.v), 0);
    EXPECT_EQ(std::memcmp(back.body, ref.body, 32), 0);
    EXPECT_EQ(back.element, 3);
    EXPECT_EQ(back.secondIndex, -1);
    EXPECT_EQ(back.scope, 2);
    EXPECT_EQ(ValueLongint(&value.v), 9);
    // The value argument may be null. Here the stream is already used up, so the read reports that
    // no data is left.
    EXPECT_EQ(MemStreamReadVariable(&st.s, &back, nullptr), qzerr::kQueueEmpty);
  }
}

// Lives outside the test because the hook is a function without captures and has to count
// somewhere.
int resolved = 0;

TEST(ValueStream, CompiledCodeResolvesAndSwapsCompactReferences) {
  CompiledCodeHooks hooks{[] { return true; }, [] { return true; },
                          [](VariableRef*) { ++resolved; }};
  SetCompiledCodeHooks(&hooks);
  VariableRef ref{};
  // In a compact reference, the length byte is followed by a kind and a four-byte offset instead
  // of a name.
  ref.body[0] = kCompactRefLength;
  ref.body[1] = kCompactRefInterprocess;
  const uint32_t offset = 0x11223344;
  std::memcpy(ref.body + 2, &offset, 4);
  Stream st(1);
  resolved = 0;
  ASSERT_EQ(MemStreamWriteVariable(&st.s, &ref, nullptr), 0);
  EXPECT_EQ(resolved, 1);
  // The offset goes out high byte first, while the length and kind bytes before it stay as they
  // are.
  EXPECT_EQ(st.Data().substr(0, 6), StreamBytes("\x05\x07\x11\x22\x33\x44", 6));
  VariableRef back{};
  ASSERT_EQ(MemStreamReadVariable(&st.s, &back, nullptr), 0);
  // The hook runs once for the write and once for the read, and the read swaps the offset back, so
  // the bodies match again.
  EXPECT_EQ(resolved, 2);
  EXPECT_EQ(std::memcmp(back.body, ref.body, 32), 0);

  // A direct reference (kind 3) keeps its value's bytes.
  ref.body[1] = kCompactRefDirect;
  Stream direct(1);
  ASSERT_EQ(0, MemStreamWriteVariable(&direct.s, &ref, nullptr));
  // Swapping is on for this stream too, yet the four bytes keep the order they have in memory.
  EXPECT_EQ(direct.Data().substr(2, 4), StreamBytes("\x44\x33\x22\x11", 4));
  // Removes the hooks so that later tests run without them.
  SetCompiledCodeHooks(nullptr);
}

}  // namespace
