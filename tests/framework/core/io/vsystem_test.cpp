#include "framework/core/io/vsystem.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "platform/tbx/colour_picker.h"
#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "tests/framework/core/strings/ascii_text.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

// One environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value, 1);
    tzset();
  }
  ~ScopedVariable() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
    tzset();
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class VSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(converter_.Status(), 0);
    system_ = new VSystem();
    ASSERT_NE(system_, nullptr);
  }
  void TearDown() override { delete system_; }

  ScopedVariable locale_{"LC_ALL", "C"};
  ScopedVariable zone_{"TZ", "UTC"};
  ConverterFixture converter_;
  VSystem* system_ = nullptr;
};

TEST_F(VSystemTest, TicksComeFromMillisecondsAndWrapLikeTheOriginal) {
  EXPECT_EQ(VSystem::TicksFromMilliseconds(1000), 60u);
  EXPECT_EQ(VSystem::TicksFromMilliseconds(0xFFFFFFFFu), 0xFFFFFFFAu / 100u);
}

TEST_F(VSystemTest, LocalSecondsCountFrom1970) {
  struct Case {
    LocalDateTime when;
    int64_t seconds;
  } cases[] = {
      {{1970, 1, 1, 4, 0, 0, 0, 0}, 0},
      {{1972, 3, 1, 3, 0, 0, 0, 0}, 68256000},
      {{1972, 2, 29, 2, 0, 0, 0, 0}, 68169600},
      {{2000, 12, 31, 0, 23, 59, 59, 0}, 978307199},
  };
  for (const Case& c : cases) EXPECT_EQ(VSystem::LocalSecondsOf(c.when), c.seconds) << c.when.year;
}

TEST_F(VSystemTest, TheClockReadsTheLayersLocalTime) {
  UseVirtualClock(true);
  SetVirtualUnixTime(68256000 + 3661);  // UTC is the local zone here
  LocalDateTime now{};
  system_->GetLocalDateTime(&now);
  EXPECT_EQ(now.year, 1972);
  EXPECT_EQ(now.month, 3);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.dayOfWeek, 3);  // a Wednesday
  EXPECT_EQ(now.hour, 1);
  EXPECT_EQ(system_->GetLocalSeconds(), 68256000 + 3661);
  uint32_t high = 0, low = 0;
  system_->GetSystemFileTime(&high, &low);
  EXPECT_EQ((uint64_t(high) << 32 | low), uint64_t(68256000 + 3661 + 11644473600LL) * 10000000u);
  VHour offset(99);
  system_->GetZoneOffset(&offset);
  EXPECT_EQ(offset.GetTime(), 0);
  UseVirtualClock(false);
}

TEST_F(VSystemTest, LocalAndUniversalShiftByTheOffset) {
  VDate date;
  date.SetDate(VDateRecord{1, 1, 2000});
  VHour time(1800);
  VHour offset(3600);
  system_->LocalToUniversal(&date, &time, &offset);
  VDateRecord shifted = date.GetDate(nullptr);
  EXPECT_EQ(shifted.day, 31);
  EXPECT_EQ(shifted.month, 12);
  EXPECT_EQ(shifted.year, 1999);
  EXPECT_EQ(time.GetTime(), 84600);
  system_->UniversalToLocal(&date, &time, &offset);
  EXPECT_EQ(date.GetDate(nullptr).year, 2000);
  EXPECT_EQ(time.GetTime(), 1800);
}

TEST_F(VSystemTest, LocaleConventionsOfTheCLocale) {
  EXPECT_EQ(system_->GetDecimalSeparator(), u'.');
  EXPECT_EQ(system_->GetDateSeparator(), u'/');
  EXPECT_EQ(system_->GetTimeSeparator(), u':');
  EXPECT_EQ(system_->GetThousandsSeparator(), u' ');  // the C locale has none
  EXPECT_EQ(system_->GetDateOrder(), 0);
  EXPECT_EQ(Ascii(*system_->GetAMText()), " AM");
  EXPECT_EQ(Ascii(*system_->GetPMText()), " PM");
  EXPECT_EQ(system_->GetFirstDayOfWeek(), 0);
  EXPECT_EQ(system_->GetSystemVersion(), 7);
  Text name;
  system_->GetDayName(0, false, &name);
  EXPECT_EQ(Ascii(name), "Sunday");
  system_->GetDayName(1, true, &name);
  EXPECT_EQ(Ascii(name), "Mon");
  system_->GetDayName(7, false, &name);
  EXPECT_EQ(Ascii(name), "");
  system_->GetMonthName(12, false, &name);
  EXPECT_EQ(Ascii(name), "December");
  system_->GetMonthName(0, true, &name);
  EXPECT_EQ(Ascii(name), "");
  system_->GetListText(true, &name);
  EXPECT_EQ(Ascii(name), "True");
  system_->GetListText(false, &name);
  EXPECT_EQ(Ascii(name), "False");
}

TEST_F(VSystemTest, CharacterKinds) {
  struct Case {
    uint8_t c;
    int32_t kind;
    bool accepted;
  } cases[] = {
      {127, 0, false}, {9, 0, true},   {200, 0, true},  {174, 1, true}, {174, 3, false},
      {'7', 1, true},  {'7', 2, false}, {'_', 4, true}, {'7', 5, true}, {'a', 5, false},
      {'a', 6, false}, {160, 1, false}, {128, 2, true}, {'Z', 4, true},
  };
  for (const Case& c : cases) EXPECT_EQ(VSystem::IsCharOfKind(c.c, c.kind), c.accepted) << int(c.c) << "/" << c.kind;
}

TEST_F(VSystemTest, ClicksCountWithinTwoPixelsAndTheInterval) {
  const uint32_t t = 1000;
  struct Case {
    VMouseClick click;
    int32_t count;
  } cases[] = {
      {{0, 10, 10, t}, 1},       {{0, 11, 10, t + 5}, 2},  {{0, 12, 9, t + 10}, 3},
      {{0, 15, 9, t + 12}, 1},   {{0, 15, 9, t + 12 + DoubleClickTicks()}, 1},
      {{1, 15, 9, t + 50}, 0},   {{0, 15, 9, t + 55}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(system_->CountClicks(c.click), c.count) << c.click.h << " at " << c.click.ticks;
}

TEST_F(VSystemTest, RandomNumbersStayBetweenTheBounds) {
  for (int32_t i = 0; i < 200; ++i) {
    int32_t r = system_->RandomBetween(5, 9);
    EXPECT_GE(r, 5);
    EXPECT_LE(r, 9);
  }
  EXPECT_EQ(system_->RandomBetween(3, 3), 3);
  for (int32_t i = 0; i < 50; ++i) {
    int32_t r = system_->RandomBetween(9, 5);
    EXPECT_GE(r, 5);
    EXPECT_LE(r, 9);
  }
}

TEST_F(VSystemTest, ScreenAndInputOfTheLayer) {
  Rect screen{};
  system_->GetScreenRect(&screen);
  EXPECT_EQ(screen.right, 1279);
  EXPECT_EQ(screen.bottom, 1023);
  EXPECT_GT(system_->GetMenuBarHeight(), 0);
  EXPECT_FALSE(system_->IsMouseButtonDown());
  EXPECT_FALSE(system_->IsAnyKeyDown(false));
  uint32_t colour = 0x123456;
  EXPECT_FALSE(system_->ChooseColour(&colour));
  EXPECT_EQ(colour, 0x123456u);
  EXPECT_EQ(system_->GetCustomColours()[2], 0x0000FFu);
}

bool PickHalfGreen(ConstStringPtr, const RGBColor& start, RGBColor* chosen, void* context) {
  *static_cast<RGBColor*>(context) = start;
  *chosen = RGBColor{0, 0x8080, 0};
  return true;
}

TEST_F(VSystemTest, TheColourDialogAsksThePickerAndAnswersOnlyAnotherColour) {
  RGBColor started{};
  SetColourPickerResponder(PickHalfGreen, &started);
  uint32_t colour = 0x0000FF;  // red
  EXPECT_TRUE(system_->ChooseColor(&colour));
  EXPECT_EQ(colour, 0x008000u);
  EXPECT_EQ(started.red, 0xFFFF);
  EXPECT_EQ(started.blue, 0);
  // The same colour again is no change.
  EXPECT_FALSE(system_->ChooseColor(&colour));
  EXPECT_EQ(colour, 0x008000u);
  SetColourPickerResponder(nullptr, nullptr);
}

FourCharCode Code(const char (&text)[5]) { return FourCC(text); }

TEST_F(VSystemTest, ExtensionsNormalize) {
  struct Case {
    FourCharCode code;
    FourCharCode normalized;
  } cases[] = {
      {Code(".txt"), Code("TXT\0")}, {Code("CSV "), Code("CSV\0")}, {Code("    "), 0},
      {Code("QZB1"), Code("QZB1")},  {Code(".QZB"), Code("QZB\0")}, {Code("a b "), Code("A B\0")},
  };
  for (const Case& c : cases) {
    FourCharCode code = c.code;
    VSystem::NormalizeExtension(&code);
    EXPECT_EQ(code, c.normalized) << std::hex << c.code;
  }
  struct PathCase {
    const char* path;
    FourCharCode extension;
  } paths[] = {
      {"C:\\data\\file.csv", Code("CSV\0")}, {"C:\\a.b\\noext", 0}, {"x.html", Code("HTML")},
      {"x.", 0},                               {"notes.t", Code("T\0\0\0")}, {"", 0}, {".c", Code("C\0\0\0")},
  };
  for (const PathCase& p : paths) {
    Text path(p.path);
    EXPECT_EQ(VSystem::ExtensionOfPath(&path), p.extension) << p.path;
  }
}

TEST_F(VSystemTest, TypeMapFromResourcesInIdOrder) {
  system_->LoadTypeMap();
  ASSERT_EQ(system_->CountTypeMapRows(), 5);
  EXPECT_EQ(system_->TypeForExtension(Code("TXT\0")), Code("TXTF"));
  EXPECT_EQ(system_->ExtensionForType(Code("QZDB")), Code("QZB\0"));
  EXPECT_EQ(system_->ExtensionForType(kUnknownFileType), kUnknownFileType);
  EXPECT_EQ(system_->ExtensionForType(Code("NONE")), 0u);
  EXPECT_EQ(system_->MacTypeForType(Code("CSV ")), Code("TEXT"));
  EXPECT_TRUE(system_->IsPrimaryType(Code("QZDB")));
  EXPECT_FALSE(system_->IsPrimaryType(Code("TXTF")));
  EXPECT_TRUE(system_->IsKnownType(Code("SHRT")));
  EXPECT_FALSE(system_->IsKnownType(Code("CUT\0")));

  Text csv("C:\\out\\list.csv");
  Text none("C:\\out\\list");
  Text other("C:\\out\\list.xyz");
  EXPECT_EQ(system_->TypeForMacType(Code("TEXT"), true, &csv), Code("CSV "));
  EXPECT_EQ(system_->TypeForMacType(Code("TEXT"), false, &csv), Code("TEXT"));
  EXPECT_EQ(system_->TypeForMacType(Code("TEXT"), true, &none), Code("TEXT"));
  EXPECT_EQ(system_->TypeForMacType(Code("TEXT"), true, &other), Code("TEXT"));
  // Without a path: the first row of the Mac type, or the next one when its
  // flag differs.
  EXPECT_EQ(system_->TypeForMacType(Code("TEXT"), false, nullptr), Code("TXTF"));
  EXPECT_EQ(system_->TypeForMacType(Code("TEXT"), true, nullptr), Code("CSV "));
  EXPECT_EQ(system_->TypeForMacType(Code("QZDB"), false, nullptr), 0u);
  EXPECT_EQ(system_->TypeForMacType(kUnknownFileType, false, nullptr), kUnknownFileType);
}

TEST_F(VSystemTest, TypeMapRowsAddedAndRemovedAtRunTime) {
  system_->AddTypeMapRow(Code("PICT"), Code(".pct"), Code("PICT"));
  system_->AddTypeMapRow(Code("PICT"), Code("OTHR"), Code("OTHR"));
  EXPECT_EQ(system_->CountTypeMapRows(), 1);
  EXPECT_EQ(system_->ExtensionForType(Code("PICT")), Code("PCT\0"));

  const FourCharCode madeUp = system_->AddRowForUnknownType(Code("ZZZZ"));
  EXPECT_EQ(madeUp, FourCharCode(0x08320000));  // the mark byte, then "2"
  EXPECT_EQ(system_->MacTypeForType(madeUp), Code("ZZZZ"));
  EXPECT_EQ(system_->ExtensionForType(madeUp), madeUp);

  const FourCharCode forExtension = system_->AddRowForUnknownExtension(Code(".abc"));
  EXPECT_EQ(forExtension, FourCharCode(0x08330000));
  EXPECT_EQ(system_->TypeForExtension(Code("ABC\0")), forExtension);
  EXPECT_EQ(system_->MacTypeForType(forExtension), forExtension);

  system_->RemoveTypeMapRow(madeUp);
  EXPECT_FALSE(system_->IsKnownType(madeUp));
  EXPECT_EQ(system_->CountTypeMapRows(), 2);
  EXPECT_EQ(system_->TypeForExtension(Code("ABC\0")), forExtension);
  system_->RemoveTypeMapRow(Code("NONE"));
  EXPECT_EQ(system_->CountTypeMapRows(), 2);
}

}  // namespace

namespace {

TEST_F(VSystemTest, FontNamesAndNumbersConvertBothWays) {
  Text name;
  system_->GetFontName(22, &name);
  EXPECT_EQ(Ascii(name), "Courier");
  Text courier("Courier");
  EXPECT_EQ(system_->GetFontNumber(&courier), 22);
  Text other("Some Font Of Ours");
  const int16_t number = system_->GetFontNumber(&other);
  EXPECT_GE(number, 1024);
  system_->GetFontName(number, &name);
  EXPECT_EQ(Ascii(name), "Some Font Of Ours");
}

}  // namespace

namespace {

void Key(int32_t key, bool down) {
  win::InjectInput(win::InputRecord{down ? win::InputKind::kKeyDown : win::InputKind::kKeyUp, {0, 0}, key});
  win::MSG message{};
  win::TakeInputMessage(&message);
}

TEST_F(VSystemTest, ModifiersAreNotOtherKeys) {
  Key(16, true);
  EXPECT_TRUE(system_->IsShiftDown());
  EXPECT_FALSE(system_->IsControlDown());
  EXPECT_TRUE(system_->IsAnyKeyDown(false));
  EXPECT_FALSE(system_->IsAnyKeyDown(true));
  Key('A', true);
  EXPECT_TRUE(system_->IsAnyKeyDown(true));
  Key('A', false);
  Key(16, false);
  EXPECT_FALSE(system_->IsShiftDown());
  EXPECT_FALSE(system_->IsAnyKeyDown(false));
}

}  // namespace
