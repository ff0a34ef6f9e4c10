// Display format numbers by name: the host's standard names (the program's
// own lists in the resource chain), the package's custom formats from its
// format menus, the twelve-hour rule of times, and command 77 from a method.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/menus.h"
#include "plugins/vtpro/entry/vt_formats.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "tests/plugins/vtpro/vtpro_fixture.h"

namespace {

std::vector<uint8_t> FormatName(const std::string& s) {
  std::vector<uint8_t> p(s.size() + 1);
  p[0] = uint8_t(s.size());
  std::memcpy(p.data() + 1, s.data(), s.size());
  return p;
}

MenuHandle FormatMenu(int16_t id, const char* items) {
  MenuHandle m = NewMenuRecord(id, reinterpret_cast<ConstStringPtr>("\x01" "F"));
  const std::vector<uint8_t> text = FormatName(items);
  AppendMenuItems(m, text.data());
  return m;
}

struct FormatCase {
  const char* name;
  int16_t kind;
  int16_t number;
};

class VTFormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host's format names are the program's own resources.
    saved_ = CurrentResourceFile();
    program_ = OpenProgramResources();
    ASSERT_GT(program_, 0);
    kept_ = gVTHostCallBack;
    gVTHostCallBack = nullptr;
    ASSERT_EQ(VTInitPackage(&package_), 0);
    // The package's custom date, time and picture formats.
    VTPackage(package_)->menus[18] = FormatMenu(224, "Quarter;Week");
    VTPackage(package_)->menus[19] = FormatMenu(225, "Shift");
    VTPackage(package_)->menus[20] = FormatMenu(226, "Thumb;Poster");
  }
  void TearDown() override {
    VTDisposePackage(package_);
    gVTHostCallBack = kept_;
    CloseResourceFile(program_);
    SelectResourceFile(saved_);
  }
  int16_t Number(const FormatCase& k) {
    return VTDisplayFormatNumber(package_, k.kind, FormatName(k.name).data());
  }
  HostEntryProc kept_ = nullptr;
  Handle package_ = nullptr;
  int16_t saved_ = 0, program_ = 0;
};

}  // namespace

TEST_F(VTFormatsTest, NamesGiveTheStandardOrCustomFormatsNumber) {
  const FormatCase cases[] = {
      {"Long", kVTDateKind, 3},           {"month day, year", kVTDateKind, 5},
      {"Internal date long", kVTDateKind, 7}, {"Internal date short", kVTDateKind, 0},  // 9th: past the 7
      {"Week", kVTDateKind, 2},           {"Nothing", kVTDateKind, 0},
      {"", kVTDateKind, 0},               {"Hour Min Sec", kVTTimeKind, 3},
      {"Shift", kVTTimeKind, 1},          {"Nothing", kVTTimeKind, 5},
      {"Scaled to fit", kVTPictureKind, 2}, {"Replicated", kVTPictureKind, 0},  // 7th: past the 6
      {"Poster", kVTPictureKind, -2},     {"Long", 7, 0},
  };
  for (const FormatCase& k : cases) {
    SCOPED_TRACE(std::string(k.name) + " " + std::to_string(k.kind));
    EXPECT_EQ(Number(k), k.number);
  }
}

// With a list whose third and fifth entries are "12:24 pm": a name equal
// to the third gives 5, not 3; a name matching nothing gives 5 without
// looking at the custom formats.
TEST_F(VTFormatsTest, TheTwelveHourEntryGivesFiveForTimes) {
  std::ifstream in(QZ_VTPRO_RESOURCES, std::ios::binary);
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(image.empty());
  const int16_t below = CurrentResourceFile();
  const int16_t file = OpenResourceImage(image.data(), uint32_t(image.size()), "format names");
  ASSERT_GT(file, 0);
  SelectResourceFile(file);
  const FormatCase cases[] = {
      {"HH:MM", kVTTimeKind, 2}, {"12:24 PM", kVTTimeKind, 5}, {"Shift", kVTTimeKind, 5}, {"Hour Min", kVTTimeKind, 4}};
  for (const FormatCase& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(Number(k), k.number);
  }
  SelectResourceFile(below);
  CloseResourceFile(file);
}

using VTFormatsEntryTest = VTProTest;

TEST_F(VTFormatsEntryTest, AMethodAsksForAFormatNumber) {
  Run(Lines({"vDate:=VTP_DisplayFormat(\"Abbreviated\";4)", "vTime:=VTP_DisplayFormat(\"HH:MM AM/PM\";11)",
             "vNone:=VTP_DisplayFormat(\"Nothing\";3)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vDate"), 2);
  EXPECT_EQ(Variable("vTime"), 5);
  EXPECT_EQ(Variable("vNone"), 0);
}
