// The default fonts: the rules that bring stored and start-up values into
// line, 'xfon' 0 as opened and saved, the line heights, the font pop-up, the
// metrics adjustment behind the font-metrics trap, and the message font.
#include "shell/fonts/default_fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/messages/message_commands.h"
#include "engine/engine.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/resources/file_location_paths.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/resource_values.h"
#include "foundation/text/message_strings.h"
#include "language/values/array_value.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/trap_table.h"
#include "platform/testkit/sandbox.h"
#include "shell/start/application_main.h"
#include "shell/system/database_constants.h"

namespace {

// Puts known values into the process-wide font settings, runs shell routines on them and compares
// what they leave; the five settings are joined into one string in the order default font, regular
// size, large size, message font, message size. The fixture copies DefaultFonts and AppSettings
// before a test and puts them back after it, so a test may overwrite them. Tests of stored fonts
// first create a structure file, then save and load through its resources. Tests that measure text
// make their own port.
std::string FontsText(const DefaultFontSettings& f) {
  return std::to_string(f.defaultFont) + " " + std::to_string(f.regularSize) + " " + std::to_string(f.largeSize) +
         " " + std::to_string(f.messageFont) + " " + std::to_string(f.messageSize);
}

// Changes the font, size and style of the current port and leaves them changed, so a port must be
// current. The measurement passes through the font-metrics trap: with the patch installed it gives
// the adjusted ascent.
FontInfo MetricsOf(int16_t font, int16_t size) {
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(0);
  FontInfo info{};
  GetFontMetrics(&info);
  return info;
}

class DefaultFontsTest : public SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    program_ = OpenProgramResources();  // string list 403
    ResourceValueServices values{};
    values.structureFile = [] { return StructureFileRefNum; };
    InstallResourceValueServices(&values);
    savedSettings_ = AppSettings;
    savedFonts_ = DefaultFonts;
  }
  void TearDown() override {
    RemoveFontMetricsPatch();
    InstallMessageFontSetter(nullptr);
    InstallDefaultFontSetUp(nullptr);
    if (open_) (void)CloseStructureFile();
    AppSettings = savedSettings_;
    DefaultFonts = savedFonts_;
    DoubleByteSystem = 0;
    InstallResourceValueServices(nullptr);
    if (program_ > 0) CloseResourceFile(program_);
    StopToolboxEmulation();
  }
  // A new structure "Fonts.QZB", left open.
  void CreateStructure() {
    sandbox_.WriteFile("C/Bases/keep", "");
    (void)FileSpecFromPath("C:\\Bases\\Fonts.QZB", &spec_);  // -43 for a file still to be made
    ASSERT_EQ(CreateStructureFile(&spec_), 0);
    open_ = true;
  }
  // 'xfon' 0 of the open structure as six 16-bit values and its size.
  std::vector<int16_t> StoredFonts(int32_t* size) {
    // A missing resource gives size -1 and an empty list. An odd last byte is left out; the full
    // 30 bytes give 15 values.
    Handle h = RFGetResource(kDefaultFontsType, kDefaultFontsId, false);
    *size = h ? HandleByteSize(h) : -1;
    std::vector<int16_t> values;
    for (int32_t at = 0; h && at + 2 <= *size; at += 2) values.push_back(int16_t(LoadLE16(*h + at)));
    return values;
  }
  FileSpec spec_{};
  // Tells TearDown to close the structure. A test that closes it itself clears this first, so that
  // a failed assertion cannot lead to a second close.
  bool open_ = false;
  int16_t program_ = -1;
  AppSettingsRecord savedSettings_{};
  DefaultFontSettings savedFonts_{};
};

TEST_F(DefaultFontsTest, NormalisationReplacesOldFontsAndConvertsSizesUnlessAsUsed) {
  struct Case {
    const char* what;
    DefaultFontSettings before;
    int16_t mode;
    int16_t doubleByte;
    const char* after;
  };
  // Converted sizes are multiplied by 4/3 with the fraction cut: 9 gives 12, 10 gives 13 (13.33),
  // 11 gives 14 (14.67) and 13 gives 17. The font rule does not hang on the mode: message font 4
  // becomes 1 with or without conversion. Double-byte text turns default font 1 into 0 but leaves
  // message font 1 alone.
  const Case cases[] = {
      {"stored sizes converted", {1, 9, 12, 4, 9}, 0, 0, "1 12 16 1 12"},
      {"any mode but 1 converts, truncating", {2, 10, 11, 2, 13}, 7, 0, "2 13 14 2 17"},
      {"sizes as used stay", {3, 9, 12, 4, 9}, 1, 0, "1 9 12 1 9"},
      {"double-byte text on the NT family", {1, 12, 16, 1, 12}, 1, 1, "0 12 16 1 12"},
      {"double-byte text, another font", {5, 12, 16, 1, 12}, 1, 1, "5 12 16 1 12"},
  };
  for (const Case& c : cases) {
    DefaultFonts = c.before;
    DoubleByteSystem = c.doubleByte;
    NormalizeDefaultFonts(c.mode);
    EXPECT_EQ(FontsText(DefaultFonts), c.after) << c.what;
  }
  // The interface settings' fallbacks, in their own order (large size first).
  DoubleByteSystem = 0;
  // Default font 1, large 12, regular 9, message font 4 at 9. They are converted like stored
  // sizes, so regular becomes 12 and large 16; read in the order of DefaultFontSettings they would
  // come out as 16 and 12.
  const int16_t fallbacks[5] = {1, 12, 9, 4, 9};
  SetStartupDefaultFonts(fallbacks);
  EXPECT_EQ(FontsText(DefaultFonts), "1 12 16 1 12");
}

// The mode word stored with the settings is what stops a second conversion. Were it still 0 after
// the save, the next load would turn 12 into 16 and 16 into 21.
TEST_F(DefaultFontsTest, StoredFontsAreConvertedOnceAndSavedAsUsed) {
  CreateStructure();
  const uint8_t stored[12] = {1, 0, 9, 0, 12, 0, 4, 0, 9, 0, 0, 0};  // mode 0
  ASSERT_EQ(ResWriteBytes(kDefaultFontsType, kDefaultFontsId, stored, sizeof stored, true), 0);
  InstallShellCallbacks();
  ASSERT_EQ(LoadDatabaseFonts(), 0);
  EXPECT_EQ(FontsText(DefaultFonts), "1 12 16 1 12");
  // The short resource grows to its 30 bytes: the settings, mode 1, zeros.
  ASSERT_EQ(SaveDefaultFonts(), 0);
  int32_t size = 0;
  std::vector<int16_t> values = StoredFonts(&size);
  EXPECT_EQ(size, kDefaultFontsSize);
  std::vector<int16_t> expected = {1, 12, 16, 1, 12, 1};
  expected.resize(15, 0);
  EXPECT_EQ(values, expected);
  // Written at once: the reopened structure keeps the sizes as they are.
  open_ = false;
  ASSERT_EQ(CloseStructureFile(), 0);
  DefaultFonts = DefaultFontSettings{0, 0, 0, 0, 0};
  ASSERT_EQ(OpenStructureFile(&spec_), 0);
  open_ = true;
  ASSERT_EQ(LoadDatabaseFonts(), 0);
  EXPECT_EQ(FontsText(DefaultFonts), "1 12 16 1 12");
}

TEST_F(DefaultFontsTest, SavingMakesTheResourceAndFailsWithoutAStructure) {
  // Counted before the failing save: a handle made for the new resource must be freed again when
  // it cannot be added.
  const int32_t before = LiveHandleCount();
  DefaultFonts = DefaultFontSettings{4, 10, 14, 1, 11};
  EXPECT_NE(SaveDefaultFonts(), 0);  // no structure to add it to
  EXPECT_EQ(LiveHandleCount(), before);
  CreateStructure();
  ASSERT_EQ(SaveDefaultFonts(), 0);
  int32_t size = 0;
  std::vector<int16_t> values = StoredFonts(&size);
  ASSERT_EQ(size, kDefaultFontsSize);
  EXPECT_EQ(std::vector<int16_t>(values.begin(), values.begin() + 6), (std::vector<int16_t>{4, 10, 14, 1, 11, 1}));
  // Another file current (the preferences, say): the structure gets it still.
  ASSERT_EQ(RFRemoveResourceByID(kDefaultFontsType, kDefaultFontsId, false), 0);
  FileSpec otherSpec{};
  (void)FileSpecFromPath("C:\\Bases\\Other.RSR", &otherSpec);  // -43 for a file still to be made
  const int16_t other = RFCreateFile(&otherSpec, FourCC("QZ>6"), FourCC("QZRS"));
  ASSERT_GT(other, 0);
  RFUseFile(other);
  ASSERT_EQ(SaveDefaultFonts(), 0);
  EXPECT_EQ(RFCurrentFile(), other);
  // Limits the lookup to the other file, so nullptr proves that the save did not go there. The
  // switch is global and is put back before the structure is searched.
  RFOneFileSwitch = 1;  // the current file alone
  EXPECT_EQ(RFGetResource(kDefaultFontsType, kDefaultFontsId, false), nullptr);
  RFOneFileSwitch = 0;
  RFCloseFile(other, false);
  RFUseFile(StructureFileRefNum);
  ASSERT_EQ(StoredFonts(&size).size(), 15u);
  // Without 'xfon' 0 the settings in force stay.
  ASSERT_EQ(RFRemoveResourceByID(kDefaultFontsType, kDefaultFontsId, false), 0);
  InstallShellCallbacks();
  // Sizes of 9 would turn into 12 if they were normalised in mode 0, so the unchanged string also
  // shows that a failed load converts nothing.
  DefaultFonts = DefaultFontSettings{2, 9, 9, 2, 9};
  EXPECT_NE(LoadDatabaseFonts(), 0);
  EXPECT_EQ(FontsText(DefaultFonts), "2 9 9 2 9");
}

TEST_F(DefaultFontsTest, LineHeightsAreMeasuredAwayFromTheCurrentPort) {
  GrafPtr mine = NewMeasuringPort();
  SetTextFont(4);
  SetTextSize(30);
  DefaultFonts = DefaultFontSettings{4, 9, 16, 1, 12};
  ComputeFontMetrics();
  GrafPtr now = nullptr;
  GetCurrentPort(&now);
  EXPECT_EQ(now, mine);
  EXPECT_EQ(mine->textFont, 4);
  EXPECT_EQ(mine->textSize, 30);
  // The tree's own fonts: Monaco 9 and 16, Geneva 12.
  const DefaultFontMetrics& m = DefaultMetrics;
  EXPECT_EQ(m.regularLineHeight, 11);
  EXPECT_EQ(m.regularWidest, 5);
  EXPECT_EQ(m.largeLineHeight, 19);
  EXPECT_EQ(m.largeWidest, 10);
  EXPECT_EQ(m.messageLineHeight, 14);
  EXPECT_EQ(m.messageWidest, 16);
  FontInfo direct = MetricsOf(4, 16);
  EXPECT_EQ(m.largeLineHeight, direct.ascent + direct.descent + direct.leading);
  DisposeMeasuringPort(mine);
}

TEST_F(DefaultFontsTest, TheAdjustmentRaisesTheAscentToTheSettingsLeading) {
  GrafPtr port = NewMeasuringPort();
  struct Case {
    const char* what;
    int16_t font, floor, grid, lines;
    FontInfo before;
    int16_t ascent;
  };
  // The wanted leading is compared with the font's own, and the shortfall goes to the ascent: 2 -
  // 0 raises 11 to 13, 2 - 1 gives 12, 2 - 2 adds nothing. The floor counts in 1/256: 512 is 2,
  // and 767 still counts as 2. The grid rows agree with height / grid, cut, plus the steps, where
  // the height includes the leading: 14 / 4 + 1 = 4 raises 11 to 15, and 17 / 7 + 1 = 3 is already
  // met by leading 3.
  const Case cases[] = {
      {"leading 0, floor 2", 1, 512, 0, 0, {11, 3, 16, 0}, 13},
      {"leading 2, floor 2", 1, 512, 0, 0, {11, 3, 16, 2}, 11},
      {"leading 1, floor 2.9", 20, 767, 0, 0, {11, 3, 16, 1}, 12},
      {"system font", 0, 512, 0, 0, {11, 3, 16, 0}, 11},
      {"font 3", 3, 512, 0, 0, {11, 3, 16, 0}, 11},
      {"grid 4 steps 1: height 14 wants 4", 1, 0, 4, 1, {11, 3, 16, 0}, 15},
      {"grid 7 steps 1: height 17 wants 3", 1, 0, 7, 1, {11, 3, 16, 3}, 11},
      {"a grid past any height stays 16-bit", 1, 0, 1, 32767, {32767, 32767, 16, 10}, 32767},
  };
  for (const Case& c : cases) {
    // The adjustment is given only the metrics; it takes the font from the current port, so this
    // must come first.
    SetTextFont(c.font);
    AppSettings.fontLeadingFloor = c.floor;
    AppSettings.fontLineGrid = c.grid;
    AppSettings.fontGridLines = c.lines;
    FontInfo info = c.before;
    FontMetricsAdjust(&info);
    EXPECT_EQ(info.ascent, c.ascent) << c.what;
    EXPECT_EQ(info.descent, c.before.descent) << c.what;
    EXPECT_EQ(info.leading, c.before.leading) << c.what;
    EXPECT_EQ(info.widMax, c.before.widMax) << c.what;
  }
  DisposeMeasuringPort(port);
}

TEST_F(DefaultFontsTest, ThePatchAdjustsTheLayersMetricsUntilRemoved) {
  AppSettings.fontLeadingFloor = 512;
  AppSettings.fontLineGrid = 0;
  GrafPtr port = NewMeasuringPort();
  const TrapRoutine layers = GetTrapRoutine(kFontMetricsTrap, TrapKind::kToolboxTrap);
  const FontInfo plain = MetricsOf(1, 12);
  const FontInfo system = MetricsOf(0, 12);
  // The ascent below grows by the full 2 only when the font has no leading of its own.
  ASSERT_EQ(plain.leading, 0);
  InstallShellCallbacks();
  InstallFontMetricsPatch();
  InstallFontMetricsPatch();  // twice: the kept routine stays the layer's
  EXPECT_EQ(MetricsOf(1, 12).ascent, plain.ascent + 2);
  EXPECT_EQ(MetricsOf(0, 12).ascent, system.ascent);  // the system font is measured unadjusted
  RemoveFontMetricsPatch();
  EXPECT_EQ(MetricsOf(1, 12).ascent, plain.ascent);
  // The very routine from before the patch is back. Had the second install kept the patch as the
  // layer's routine, removal would bring back the patch.
  EXPECT_EQ(GetTrapRoutine(kFontMetricsTrap, TrapKind::kToolboxTrap), layers);
  DisposeMeasuringPort(port);
}

TEST_F(DefaultFontsTest, ThePopupShowsFontsByNameThenNumber) {
  TaggedValue popup{};
  ASSERT_TRUE(FillFontPopup(&popup));
  const std::vector<std::string> names = FontNameList();
  ASSERT_EQ(ValueArraySize(&popup), int32_t(names.size()) + 2);
  Str255 text;
  ValueArrayGetText(&popup, 1, 255, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "System font");
  ValueArrayGetText(&popup, 2, 255, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "Application font");
  auto itemOf = [&](const char* name) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return int16_t(i + 3);
    return int16_t(-1);
  };
  struct Case {
    int16_t font;
    int16_t item;
  };
  // Fonts 0 and 1 have the fixed items, 3 is found under Geneva's name, and a number without a
  // font falls back to item 1.
  const Case cases[] = {{0, 1}, {1, 2}, {4, itemOf("Monaco")}, {22, itemOf("Courier")},
                        {3, itemOf("Geneva")}, {999, 1}};
  for (const Case& c : cases) EXPECT_EQ(FontPopupIndex(c.font, &popup), c.item) << c.font;
  // Looking up the pop-up's own texts makes no fonts of them.
  EXPECT_EQ(FontNameList(), names);
  ClearValue(&popup);
}

TEST_F(DefaultFontsTest, TheMessagesDrawInTheDatabasesMessageFont) {
  // Hands the message font on to the message drawing when SetDatabaseDefaultFonts sets the fonts,
  // which is what MessageMetrics is checked for below.
  InstallMessageFontSetter(SetMessageFont);
  GrafPtr port = NewMeasuringPort();
  const int16_t stored[5] = {1, 9, 12, 4, 16};  // message font 4, size 16: mode 0
  SetDatabaseDefaultFonts(stored, 0);
  EXPECT_EQ(DefaultFonts.messageFont, 1);
  EXPECT_EQ(DefaultFonts.messageSize, 21);
  int16_t width = 0, height = 0, ascent = 0;
  MessageMetrics(&width, &height, &ascent);
  const FontInfo wanted = MetricsOf(1, 21);
  EXPECT_EQ(height, wanted.ascent + wanted.descent + wanted.leading);
  EXPECT_EQ(height, DefaultMetrics.messageLineHeight);
  InstallMessageFontSetter(nullptr);
  // The message font lies outside the two records that TearDown restores, so the test sets it back
  // itself.
  SetMessageFont(0, 12);
  DisposeMeasuringPort(port);
}

}  // namespace
