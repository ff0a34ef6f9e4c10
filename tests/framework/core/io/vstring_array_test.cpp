/*
 * Exercises an array that owns strings, counts its elements from 1 and lets any of them be null.
 * Values are converted to text on the way in and parsed on the way out, and a setter creates or
 * replaces the string when it has to. Copies clone the strings, and only TakeElement passes one
 * out to the caller. The later tests send the array through a byte stream and through a 'STR#'
 * resource and compare both the bytes and the array read back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vblock_stream.h"
#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vstring_array.h"
#include "platform/base/endian.h"
#include "tests/framework/core/strings/ascii_text.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

// Narrows each character to one byte, so it suits ASCII text only. A null string gives an empty
// result.
std::string Ascii(const VString* s) {
  std::string out;
  for (int32_t i = 1; s && i <= s->GetLength(); ++i) out += char(s->GetUniChar(i));
  return out;
}

class VStringArrayTest : public ::testing::Test {
 protected:
  // If the converter isn't ready, the fatal assertion keeps the test body from running at all.
  void SetUp() override { ASSERT_EQ(converter_.Status(), 0); }

  // An array of the texts; nullptr leaves a null element.
  static void Fill(VStringArray& array, std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
      VString* s = nullptr;
      if (text) {
        s = new VStr<255>;
        s->SetAnsiCString(text);
      }
      // The array takes the string over, which is why nothing here deletes it.
      array.AppendElement(s, false);
    }
  }
  static std::string Joined(const VStringArray& array) {
    std::string out;
    for (int32_t i = 1; i <= array.GetCount(); ++i) {
      const auto* s = static_cast<const VString*>(array.GetElement(i));
      // A null element and an empty string must look different: the first prints as <null>, the
      // second as nothing between the commas.
      out += (i > 1 ? "," : "") + (s ? Ascii(s) : std::string("<null>"));
    }
    return out;
  }

  ConverterFixture converter_;
};

TEST_F(VStringArrayTest, SettersMakeTheMissingElementOfTheRightSize) {
  VStringArray array;
  // Growing the array adds null elements; the strings are made only when a setter needs them.
  array.SetCount(3, false);
  array.SetLong(7, 3);
  auto* made = static_cast<VString*>(array.GetElement(3));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Ascii(made), "7");
  // The capacity shows in what SetLength refuses: 32 is too long for a string made for an integer,
  // while one made for a real takes 80 but not 81.
  EXPECT_FALSE(made->SetLength(32));  // a 31-character string
  EXPECT_EQ(array.GetLong(3), 7);
  EXPECT_DOUBLE_EQ(array.GetReal(3), 7.0);

  array.SetReal(2.5, 1);
  auto* real = static_cast<VString*>(array.GetElement(1));
  ASSERT_NE(real, nullptr);
  EXPECT_TRUE(real->SetLength(80));
  EXPECT_FALSE(real->SetLength(81));

  // A null element reads as nothing and compares below everything.
  EXPECT_EQ(array.GetElement(2), nullptr);
  EXPECT_EQ(array.GetLong(2), 0);
  EXPECT_FALSE(array.GetBoolean(2));
  // Begins with text so that the empty result must come from the call.
  Text target("kept?");
  array.GetString(&target, nullptr, 2);
  EXPECT_EQ(target.GetLength(), 0);
  Text any("a");
  EXPECT_EQ(array.CompareTo(&any, 0, 2), -1);
  // Index 4 is outside the three elements. That is not the same as a null element, which does have
  // a place in the order.
  EXPECT_EQ(array.CompareTo(&any, 0, 4), kCannotCompare);
  array.SetLong(1, 4);  // out of range: nothing
  EXPECT_EQ(array.GetCount(), 3);
}

TEST_F(VStringArrayTest, SetFromStringKeepsTheElementOnlyWhenTheTextFits) {
  VStringArray array;
  array.SetCount(1, false);
  array.SetLong(1, 1);  // a 31-character element
  VString* small = static_cast<VString*>(array.GetElement(1));
  Text shortText("short");
  array.SetFromString(&shortText, 1);
  // The same pointer means the text was copied into the existing string. The 200 characters below
  // exceed its 31, so there the element itself is replaced.
  EXPECT_EQ(array.GetElement(1), small);
  EXPECT_EQ(Ascii(small), "short");

  VUniString longText;
  longText.SetAnsiCString(std::string(200, 'x').c_str());
  array.SetFromString(&longText, 1);
  auto* replaced = static_cast<VString*>(array.GetElement(1));
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->GetLength(), 200);
  EXPECT_EQ(replaced->Flag47(), kStorageUniHandle);  // a clone of the source
}

TEST_F(VStringArrayTest, TakenAndCopiedElementsHaveOneOwnerEach) {
  // On the heap so that it can be deleted before the taken string is read, which proves that the
  // string no longer belongs to it.
  auto* array = new VStringArray;
  Fill(*array, {"a", "b", "c"});
  VStringArray copy(*array);
  EXPECT_NE(copy.GetElement(1), array->GetElement(1));
  EXPECT_EQ(Joined(copy), "a,b,c");

  VValue* taken = array->TakeElement(2);
  ASSERT_NE(taken, nullptr);
  // Taking an element leaves a null in its slot; the others keep their indices.
  EXPECT_EQ(array->GetElement(2), nullptr);
  delete array;
  EXPECT_EQ(Ascii(static_cast<VString*>(taken)), "b");  // still alive
  delete taken;

  VStringArray target;
  target.CopyFrom(&copy);
  EXPECT_EQ(Joined(target), "a,b,c");
  EXPECT_NE(target.GetElement(3), copy.GetElement(3));
  target.SetCount(1, false);
  EXPECT_EQ(Joined(target), "a");
  // The array takes ownership even when the index doesn't exist, so the caller must not delete or
  // use the object afterwards.
  target.SetElement(new VStr<10>, 5);  // no such element: the object is deleted
  EXPECT_EQ(target.GetCount(), 1);
}

TEST_F(VStringArrayTest, FindModesAreTheStringArraysOwn) {
  VStringArray array;
  Fill(array, {"b", nullptr, "d", "a"});
  Text c("c");
  Text b("B");  // comparison ignores case
  struct Case {
    const VValue* sought;
    int32_t start;
    bool forward;
    int16_t mode;
    int32_t found;
  } cases[] = {
      {&b, 1, true, 0, 1},   {&c, 1, true, 1, 3},   {&b, 1, true, 2, 1}, {&c, 1, true, -1, 1},
      {&c, 3, true, -2, 4},  {&c, 3, false, -1, 2}, {&c, 4, false, 0, -1}, {&c, 5, true, 0, -1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(array.Find(k.sought, k.start, k.forward, k.mode), k.found)
        << k.start << " " << k.forward << " mode " << k.mode;
  }
  VLong number(12);
  array.SetLong(12, 4);
  // The number matches the element whose text is "12", so the sought value need not be a string.
  EXPECT_EQ(array.Find(&number, 1, true, 0), 4);

  // Switching this on sorts what is already there, and strings appended later go to their sorted
  // place: "e" lands at the end, "a" between "12" and "b".
  array.SetKeepSorted(true);  // nulls first
  EXPECT_EQ(Joined(array), "<null>,12,b,d");
  EXPECT_EQ(array.Find(&b, 1, true, 0), 3);
  Text e("e");
  array.AppendString(&e, false);
  Text a("a");
  array.AppendString(&a, false);
  EXPECT_EQ(Joined(array), "<null>,12,a,b,d,e");
}

std::vector<uint8_t> Stream(VStringArray* array) {
  Handle handle = nullptr;
  VHandleStream stream(&handle);
  stream.OpenForWrite();
  stream.SetByteOrder(kOrderLittle, kOrderBig);
  EXPECT_EQ(array->WriteToStream(&stream, kValueTag), 0);
  stream.CloseWrite(true);
  auto* data = reinterpret_cast<const uint8_t*>(*handle);
  // The close has trimmed the handle, so its size is the length of the data. The bytes are copied
  // before the handle is disposed of.
  std::vector<uint8_t> bytes(data, data + gMemoryMgr->GetHandleSize(handle));
  gMemoryMgr->DisposeHandle(handle);
  return bytes;
}

int32_t ReadBack(VStringArray* array, const std::vector<uint8_t>& bytes) {
  VBlockStream stream(bytes.data(), int32_t(bytes.size()));
  stream.OpenForRead();
  stream.SetByteOrder(kOrderBig, kOrderLittle);
  // The kind written because of kValueTag has to be consumed first; with tag 0 the array starts
  // reading at its count.
  EXPECT_EQ(stream.ReadLong(), 107);
  int32_t error = array->ReadFromStream(&stream, 0);
  stream.CloseRead();
  return error;
}

TEST_F(VStringArrayTest, StreamsCodesAndNullElements) {
  VStringArray array;
  Fill(array, {"x", nullptr, ""});
  std::vector<uint8_t> bytes = Stream(&array);
  // Guards the fixed offsets below: kind at 0, count at 4, storage code of the first element at 8.
  ASSERT_GE(bytes.size(), size_t(12));
  EXPECT_EQ(LoadBE32(&bytes[4]), 3u);
  EXPECT_EQ(LoadBE32(&bytes[8]), uint32_t(kStorageUniInMem));

  VStringArray back;
  // Four old elements against three in the stream show that reading replaces the contents instead
  // of adding to them.
  Fill(back, {"old", "old", "old", "old"});
  EXPECT_EQ(ReadBack(&back, bytes), 0);
  EXPECT_EQ(Joined(back), "x,<null>,");

  // The 'NULL' code is there for the second element.
  std::vector<uint8_t> nulls = Stream(&back);
  bool found = false;
  // Tries every byte offset, since the text before it has no fixed length and the code need not be
  // aligned.
  for (size_t i = 0; i + 4 <= nulls.size(); ++i) found = found || LoadBE32(&nulls[i]) == FourCC("NULL");
  EXPECT_TRUE(found);

  std::vector<uint8_t> unknown = {0, 0, 0, 107, 0, 0, 0, 1, 0, 0, 0, 99};
  EXPECT_EQ(ReadBack(&back, unknown), verr::kNotSupported);
  // A count of 0x7FFFFFFF with nothing after it must end in an error, not in an array of that
  // size.
  std::vector<uint8_t> huge = {0, 0, 0, 107, 0x7F, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(ReadBack(&back, huge), verr::kEndOfData);
}

TEST_F(VStringArrayTest, ExportsTheLastElementFirstAndLoadsItBack) {
  // The handle belongs to the test and has to outlive the file working on it, hence the inner
  // block that ends before the disposal.
  Handle image = gMemoryMgr->NewHandle(0, 0);
  {
    VHandleResFile file(image, true);
    VStringArray array;
    Fill(array, {"a", "b", "c"});
    Text name("letters");
    EXPECT_EQ(array.ExportToResource(&file, 300, &name), 0);
    Handle data = file.GetResource(FourCC("STR#"), 300, nullptr);
    ASSERT_NE(data, nullptr);
    auto* p = reinterpret_cast<const uint8_t*>(*data);
    EXPECT_EQ(std::vector<uint8_t>(p, p + file.GetResourceSize(data)),
              (std::vector<uint8_t>{3, 0, 1, 'c', 1, 'b', 1, 'a'}));
    file.ReleaseResourceHandle(data);

    VStringArray loaded;
    Fill(loaded, {"x"});
    loaded.AppendFromResource(&file, 300);
    // Loading keeps the resource's order, so a trip out and back reverses the array: "a,b,c"
    // returns as "c,b,a".
    EXPECT_EQ(Joined(loaded), "x,c,b,a");
    loaded.ReplaceFromResource(&file, 300);
    EXPECT_EQ(Joined(loaded), "c,b,a");
    EXPECT_EQ(loaded.ExportToResource(&file, 300, &name), 0);  // replaces
    EXPECT_EQ(file.CountResources(FourCC("STR#")), 1);
  }
  gMemoryMgr->DisposeHandle(image);
}

}  // namespace
