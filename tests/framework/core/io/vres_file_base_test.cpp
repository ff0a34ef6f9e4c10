/*
 * Checks the string operations that resource files share, and the conversion between
 * four-character types and their names. A small resource file is written first, then read through
 * a subclass that counts fetches, which makes caching of the last string list visible. Lists hold
 * a count and length-prefixed strings; single strings live under a separate type, and the index
 * decides which is used. Since the cache holds one list at a time, the expected counts depend on
 * the order of the reads.
 */
#include "framework/core/io/vres_file_base.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/framework/core/io/res_file_fixture.h"

namespace {

constexpr ResType kStringList = FourCC("STR#");

// Counts the fetches that the string operations make.
class CountingResFile : public VResFile {
 public:
  using VResFile::VResFile;
  // Counts before forwarding, so fetches that find nothing are counted too.
  Handle GetResource(ResType type, int16_t id, uint8_t* flag) override {
    ++fetches;
    return VResFile::GetResource(type, id, flag);
  }
  int32_t fetches = 0;
};

class ResStringsTest : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    // A list starts with a two-byte count, high byte first, then strings that each begin with a
    // length byte: 2 + 4 + 4 + 6 = 16 bytes for the colours. The short list claims 5 strings, and
    // its second claims 7 bytes where fewer remain.
    Write("texts.RSR", {
                           {"STR#", 1091, std::string("\0\3\3one\3two\5three", 16), "colours"},
                           {"STR ", 7, "\5seven", "lucky"},
                           {"STR#", 5, std::string("\0\5\1a\7cut", 7)},  // says 5, holds 1 and a cut one
                       });
    Text path("C:\\texts");
    file_ = std::make_unique<CountingResFile>(&path, false);
    ASSERT_TRUE(file_->IsOpen());
  }
  // The output starts as "old", so an empty result proves that a failed lookup clears it.
  std::string Ind(int16_t id, int16_t index) {
    Text out("old");
    file_->GetIndString(&out, id, index);
    return Ascii(out);
  }

  std::unique_ptr<CountingResFile> file_;
};

TEST_F(ResStringsTest, IndexedStringsComeFromListsAndIndexZeroFromTheSingleString) {
  // Indexes from 1 read a 'STR#' list; zero and below read the 'STR ' resource of that id. In the
  // cut list, index 5 lies within the claimed count but past the data, and gives an empty string.
  struct Case {
    int16_t id, index;
    const char* expected;
  } cases[] = {
      {1091, 1, "one"}, {1091, 3, "three"}, {1091, 4, ""},  // past the count
      {7, 0, "seven"},  {7, -2, "seven"},   {8, 0, ""},     // no such 'STR '
      {5, 1, "a"},      {5, 2, ""},         {5, 5, ""},     // a list cut short
      {404, 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Ind(c.id, c.index), c.expected) << c.id << "," << c.index;
}

TEST_F(ResStringsTest, TheLastListIsFetchedOnceAndAgainAfterItWasReleased) {
  EXPECT_EQ(Ind(1091, 1), "one");
  EXPECT_EQ(Ind(1091, 2), "two");
  EXPECT_EQ(file_->fetches, 1);
  EXPECT_EQ(Ind(404, 1), "");
  EXPECT_EQ(Ind(404, 2), "");  // a missing list stays cached as missing
  EXPECT_EQ(file_->fetches, 2);
  // The missing list 404 took the place of 1091 in the cache, so reading 1091 again costs a third
  // fetch.
  EXPECT_EQ(Ind(1091, 3), "three");
  EXPECT_EQ(file_->fetches, 3);
  // Releasing the list frees the cached handle: the next read fetches anew.
  file_->ReleaseResource(kStringList, 1091);
  EXPECT_EQ(Ind(1091, 1), "one");
  EXPECT_EQ(file_->fetches, 4);
}

TEST_F(ResStringsTest, TextReferencesNameAListEntryOrASingleString) {
  // A reference needs its colon first, so "x:7" is plain text. ":1091,2" means entry 2 of a list,
  // and without a comma the single string is meant.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {":1091,2", "two"}, {":7", "seven"}, {"plain text", "plain text"}, {":1091,9", ""},
      {":", ""},          {"", ""},        {"x:7", "x:7"},
  };
  for (const Case& c : cases) {
    Text out("old");
    file_->GetStringFromSpec(&out, PText(c.text));
    EXPECT_EQ(Ascii(out), c.expected) << c.text;
  }
}

TEST_F(ResStringsTest, NamedStringsPickTheListOrTheSingleStringByIndex) {
  Text out, colours("colours"), lucky("lucky"), none("none");
  file_->GetNamedString(&out, &colours, 3);
  EXPECT_EQ(Ascii(out), "three");
  file_->GetNamedString(&out, &lucky, 0);
  EXPECT_EQ(Ascii(out), "seven");
  // The output still holds "seven" here; an unknown name must clear it.
  file_->GetNamedString(&out, &none, 1);
  EXPECT_EQ(Ascii(out), "");
}

TEST_F(ResStringsTest, StringListsLoadReplaceAndSave) {
  VResOwnedStringList list;
  list.Append(new Text("kept"));
  // Loading by id appends: the kept entry plus three strings makes four.
  file_->LoadStringList(1091, &list);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(Ascii(*list.GetAt(4)), "three");
  Text colours("colours"), none("none");
  // Replacing drops the former entries first, leaving three. Loading by an unknown name also
  // empties the list.
  file_->ReplaceStringList(&colours, &list);
  EXPECT_EQ(list.GetCount(), 3);
  file_->LoadStringList(&none, &list);
  EXPECT_EQ(list.GetCount(), 0);

  std::unique_ptr<VResOwnedStringList> loaded(file_->NewStringList(&colours));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(file_->NewStringList(404), nullptr);

  // Saving over the cached list: the next read sees the new entries.
  EXPECT_EQ(Ind(1091, 1), "one");
  // The old text is deleted by hand before SetAt puts a new pointer in its slot.
  delete loaded->GetAt(1);
  loaded->SetAt(new Text("uno"), 1);
  EXPECT_EQ(file_->SaveStringList(loaded.get(), 1091, &colours, kStringList), 1091);
  EXPECT_EQ(Ind(1091, 1), "uno");
  EXPECT_EQ(Ind(1091, 3), "three");
  EXPECT_EQ(file_->GetNamedResourceIdV(kStringList, &colours), 1091);
  // An id of -1 asks for a free one, so the caller has to take the id from the result.
  int16_t fresh = file_->SaveStringList(loaded.get(), -1, nullptr, kStringList);
  EXPECT_EQ(fresh, 128);
  EXPECT_EQ(Ind(fresh, 2), "two");
  loaded->RemoveAll(false);
  list.RemoveAll(false);
}

TEST(ResTypeNames, DigitsGetAnUnderscoreAndComeBackWithout) {
  struct Case {
    const char* type;
    const char* name;
  } cases[] = {{"STR#", "STR#"}, {"8BPS", "_8BPS"}, {"0abc", "_0abc"}, {"a8BP", "a8BP"}};
  for (const Case& c : cases) {
    ResType type = LoadBE32(c.type);
    // Room for the longest name: an underscore, four characters and the closing zero.
    char name[6];
    VResFileBase::GetTypeName(type, name);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(VResFileBase::TypeFromName(name), type);
  }
  // A pointer that carries a small integer is not read as text; its value is the type.
  EXPECT_EQ(VResFileBase::TypeFromName(reinterpret_cast<const char*>(uintptr_t(42))), 42u);
  // Names shorter than four characters are filled up with spaces.
  EXPECT_EQ(VResFileBase::TypeFromName("ab"), FourCC("ab  "));
}

}  // namespace
