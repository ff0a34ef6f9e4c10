/*
 * Loads, appends and saves strings as resources of a file that is written anew for each test. A
 * resource is found by id or, when a name is given, by that name alone. Loading replaces the text
 * and empties it if nothing is found, while appending then leaves it as it was. Saving answers the
 * id used, or -1 without a file.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/core/io/vres_file.h"
#include "framework/core/strings/vmac_string.h"
#include "tests/framework/core/strings/string_test_support.h"
#include "tests/framework/core/io/res_file_fixture.h"

namespace {

constexpr ResType kSingleString = FourCC("STR ");

class StringResourcesTest : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    // The list resource starts with a two-byte count, then holds strings with a length byte each.
    // Its first byte is zero, so the size of 10 is given; otherwise the text would end there.
    Write("texts.RSR", {
                           {"STR ", 7, "\5seven", "lucky"},
                           {"STR#", 20, std::string("\0\2\3one\3two", 10), "numbers"},
                           {"TEXT", 3, "caf\x8e", "menu"},  // 0x8E: e acute in the Mac set
                       });
    file_.reset(OpenFile("texts", false));
    ASSERT_TRUE(file_->IsOpen());
  }

  std::unique_ptr<VResFile> file_;
};

TEST_F(StringResourcesTest, LoadingReadsByIdOrNameAndEmptiesWhenMissing) {
  Text s("old");
  s.LoadString(file_.get(), 7, nullptr);
  EXPECT_EQ(Ascii(s), "seven");
  s.LoadString(file_.get(), 999, PText("lucky"));  // the name decides
  EXPECT_EQ(Ascii(s), "seven");
  // The id 7 exists but is not used as a fallback for an unknown name.
  s.LoadString(file_.get(), 7, PText("unknown"));
  EXPECT_EQ(Ascii(s), "");
  s.LoadIndString(file_.get(), 0, 2, PText("numbers"));
  EXPECT_EQ(Ascii(s), "two");
  // Indexes count from 1 and the list has two strings, so 3 finds nothing.
  s.LoadIndString(file_.get(), 20, 3, nullptr);
  EXPECT_EQ(Ascii(s), "");
  s.LoadText(file_.get(), 3, nullptr);
  EXPECT_EQ(TextOf(s), u"caf\u00e9");
  s.LoadText(file_.get(), 0, PText("menu"));
  EXPECT_EQ(s.GetLength(), 4);
  // A null file is treated like a missing resource.
  s.LoadText(nullptr, 3, nullptr);
  EXPECT_EQ(s.GetLength(), 0);
}

TEST_F(StringResourcesTest, AppendingAddsTheLoadedTextToWhatIsThere) {
  Text s("<");
  s.AppendResString(file_.get(), 7, nullptr);
  s.AppendIndString(file_.get(), 20, 1, nullptr);
  s.AppendIndString(file_.get(), 20, 9, nullptr);
  EXPECT_EQ(Ascii(s), "<sevenone");
}

TEST_F(StringResourcesTest, SavingOverwritesAnExistingResourceOrAddsANewOne) {
  Text longer("seventy-seven");
  EXPECT_EQ(longer.SaveString(file_.get(), -1, PText("lucky")), 7);  // found by name
  Handle h = file_->GetResource(kSingleString, 7, nullptr);
  // One length byte and 13 characters. The resource has grown from the 6 bytes of "seven".
  EXPECT_EQ(file_->GetResourceSize(h), 14);
  Text back;
  back.LoadString(file_.get(), 7, nullptr);
  EXPECT_EQ(Ascii(back), "seventy-seven");

  Text fresh("new");
  // No resource has this name and -1 asks for no particular id, so a new one is added.
  int16_t id = fresh.SaveString(file_.get(), -1, PText("fresh"));
  EXPECT_EQ(id, 128);
  back.LoadString(file_.get(), 0, PText("fresh"));
  EXPECT_EQ(Ascii(back), "new");

  VMacStr<31> accented;
  accented.SetFromBytes("d\x8e" "j\x88", 0, 4, kCharSetMac);
  EXPECT_EQ(accented.SaveText(file_.get(), 3, nullptr), 3);
  // The changes have to be written out before the file is closed, or the reopened file would not
  // show them.
  EXPECT_EQ(file_->Update(), 0);
  file_.reset();  // closed before it is opened again
  file_.reset(OpenFile("texts", false));
  back.LoadText(file_.get(), 3, nullptr);
  EXPECT_EQ(TextOf(back), TextOf(accented));
  EXPECT_EQ(fresh.SaveString(nullptr, 1, nullptr), -1);
}

}  // namespace
