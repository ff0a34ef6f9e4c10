/*
 * Checks which font number and size are answered from the cache, the preferences file or the
 * system font. FontPrefsStale decides whether the cached pair is used or looked up again, so a
 * test raises it to make a changed global show, while SaveFontPrefs raises it by itself.
 */
#include "foundation/resources/font_prefs.h"

#include <gtest/gtest.h>

#include "foundation/resources/preferences_file.h"
#include "foundation/resources/resource_values.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"

namespace {

class FontPrefs : public SandboxTest {
 protected:
  void SetUp() override {
    CreateResourceFile(reinterpret_cast<ConstStringPtr>("\x0C" "C:\\prefs.RSR"));
    (void)SpecFromNativePath("C:\\prefs.RSR", &PrefsFileSpec);  // -43 for a file still to be made
    // The cached pair 1, 9 differs from the system pair 3, 11, so an answer shows which of them it
    // came from.
    FontPrefsStale = 1;
    CachedFontNumber = 1;
    CachedFontSize = 9;
    SystemFontNumber = 3;
    SystemFontSize = 11;
    StyledTextMode = 0;
    SystemFontZeroOption = 0;
  }
  void TearDown() override {
    while (PrefsUseCount > 0) ReleasePrefsFile();
  }
  static std::pair<int16_t, int16_t> Get() {
    // No test expects -7, so an output that was never filled in shows up as a mismatch.
    int16_t number = -7;
    int16_t size = -7;
    GetFontPrefs(&number, &size);
    return {number, size};
  }
};

using Prefs = std::pair<int16_t, int16_t>;

TEST_F(FontPrefs, WithoutResourcesTheSystemFontAnswers) {
  EXPECT_EQ(Get(), Prefs(3, 11));
  StyledTextMode = 1;
  EXPECT_EQ(Get(), Prefs(3, 11)) << "cached until saved";
  FontPrefsStale = 1;
  EXPECT_EQ(Get(), Prefs(3, 11)) << "the styled mode alone keeps the system font";
  // StyledTextMode is still 1 here; with the option added the number becomes 0, while the size
  // stays at 11.
  SystemFontZeroOption = 1;
  FontPrefsStale = 1;
  EXPECT_EQ(Get(), Prefs(0, 11));
}

TEST_F(FontPrefs, SavedValuesAreReadBackAfterTheCacheGoesStale) {
  EXPECT_EQ(Get(), Prefs(3, 11));
  ASSERT_EQ(SaveFontPrefs(22, nullptr, 14), 0);
  EXPECT_EQ(FontPrefsStale, 1);
  EXPECT_EQ(Get(), Prefs(22, 14));
  EXPECT_EQ(ResReadLong(kFontNumberPref, kFontPrefsId, -1), 22);
  Str255 name;
  // The null name was saved as an empty one, so the stored number 22 is what decides.
  ResReadPStr(kFontNamePref, kFontPrefsId, name);
  EXPECT_EQ(name[0], 0);
}

TEST_F(FontPrefs, AKnownNameWinsOverTheStoredNumber) {
  int16_t courier = 0;
  FontNumberByName(reinterpret_cast<ConstStringPtr>("\x07" "Courier"), &courier);
  ASSERT_NE(courier, 0);
  ASSERT_EQ(SaveFontPrefs(4, reinterpret_cast<ConstStringPtr>("\x07" "Courier"), 10), 0);
  EXPECT_EQ(Get(), Prefs(courier, 10));
}

TEST_F(FontPrefs, AFreshCacheWithZeroSizeFallsBackToGenevaNine) {
  // The cache counts as fresh, but its size of 0 discards the whole pair: the 20 is lost along
  // with it.
  FontPrefsStale = 0;
  CachedFontNumber = 20;
  CachedFontSize = 0;
  EXPECT_EQ(Get(), Prefs(1, 9));
}

TEST_F(FontPrefs, UseFontPrefsSetsThePortsTextState) {
  ASSERT_EQ(SaveFontPrefs(20, nullptr, 18), 0);
  std::vector<uint8_t> record(kPortRecordBytes, 0);
  GrafPtr port = reinterpret_cast<GrafPtr>(record.data());
  OpenPortRecord(port);
  SetCurrentPort(port);
  // A face other than 0 is set first, so the 0 checked below shows that UseFontPrefs resets it.
  SetTextStyle(3);
  UseFontPrefs();
  EXPECT_EQ(port->textFont, 20);
  EXPECT_EQ(port->textSize, 18);
  EXPECT_EQ(port->textFace, 0);
  // The port's bytes belong to a local vector, so the port must stop being current before the test
  // ends.
  SetCurrentPort(nullptr);
  ClosePortRecord(port);
}

}  // namespace
