// QZView.so as the program loads it, over a temporary database: the gates of
// its start, the dispatcher's error report and result conventions, the
// package settings, areas made off screen and in a form, and the cell
// commands, called through the language and as the host calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/events.h"
#include "tests/plugins/host/callback/testpack_road_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_plugin_test {

constexpr int16_t kQZView = 12461;

struct Date {
  int16_t day, month, year;
};

std::string PText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class QZViewTest : public PluginOverDatabaseTest {
 protected:
  std::vector<std::string> Plugins() const override { return {BuiltPlugin("QZView")}; }
  int16_t PackageId() const override { return kQZView; }

  void TearDown() override {
    host_.reset();
    PluginOverDatabaseTest::TearDown();
  }

  // The entry called as the host calls it: the package's resource file
  // current, its own data slot.
  void Enter(int16_t selector, void* block, intptr_t* result = nullptr) {
    auto* p = const_cast<PackageRecord*>(LoadedPackage(kQZView));
    ASSERT_NE(p, nullptr);
    auto entry = PackExport<QuzenPackProc>("QuzenPack");
    ASSERT_NE(entry, nullptr);
    const int16_t kept = CurrentResourceFile();
    SelectResourceFile(p->resourceFile);
    intptr_t answer = -1;
    entry(selector, block, &p->data, result ? result : &answer);
    SelectResourceFile(kept);
  }
  // The package ended and started again with a scripted host of that
  // version, whose alerts are kept; the init block as the plug-in left it.
  PackInitBlock Restart(int32_t version, int16_t selector = kPackInit) {
    PackInitBlock none{};
    Enter(kPackTeardown, &none);
    host_.reset();
    host_ = std::make_unique<ScriptedHost>();
    host_->HostVersion(version);
    host_->Answer(EX_ALERT, [this](EntryParamBlock* b) {
      alerts_.push_back(PText(reinterpret_cast<const uint8_t*>(b->long1)));
      b->long2 = 1;
    });
    PackInitBlock init = host_->InitBlock();
    Enter(selector, &init);
    return init;
  }
  // Command `n` with 32-bit arguments; the result slot as it was left.
  intptr_t Command(int16_t n, std::vector<int32_t> longs, intptr_t preset = -1) {
    std::vector<void*> block;
    for (int32_t& value : longs) block.push_back(&value);
    intptr_t result = preset;
    Enter(n, block.data(), &result);
    return result;
  }
  int32_t Setting(int32_t n) { return int32_t(Command(27, {n})); }
  // Command 25 without an area: the package's last error.
  int32_t LastError(std::string* text = nullptr) {
    int32_t area = 0, code = -1;
    uint8_t words[256] = {};
    void* block[] = {&area, &code, words};
    Enter(25, block);
    if (text) *text = PText(words);
    return code;
  }
  int32_t NewArea() { return int32_t(Command(2, {})); }

  std::unique_ptr<ScriptedHost> host_;
  std::vector<std::string> alerts_;
};

TEST_F(QZViewTest, EntryGatesTheHostVersionAndItsVersionRecord) {
  // A host of version 1650 is refused: -1 alerts item 50, -200 does not.
  PackInitBlock init = Restart(1650);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0], "This version of QZView needs a newer server.");
  EXPECT_EQ(Command(27, {2}), -1);  // refused: the preset result stays
  alerts_.clear();
  init = Restart(1650, kPackInitOther);
  EXPECT_TRUE(alerts_.empty());
  EXPECT_EQ(Command(27, {2}), -1);
  // The teardown still ends the framework.
  PackInitBlock none{};
  Enter(kPackTeardown, &none);
  ASSERT_FALSE(host_->Calls().empty());
  EXPECT_EQ(host_->Calls().back().code, EX_FRAMEWORK_ATTACH);
  EXPECT_EQ(host_->Calls().back().flag, 0);

  // 1651 starts silently and answers the plug-in's version.
  init = Restart(1651, kPackInitOther);
  EXPECT_EQ(init.packageVersion, 0x660);
  EXPECT_EQ(Setting(2), 2048);
  // A second -1 goes to the package: no new package is made.
  PackInitBlock again = host_->InitBlock();
  Enter(kPackInit, &again);
  EXPECT_EQ(Setting(2), 2048);

  // The host's version record for the package: exactly 0x06730000 starts,
  // one more refuses (and -1 alerts item 51).
  const struct {
    uint32_t word;
    bool starts;
  } records[] = {{0x06730001u, false}, {0x06730000u, true}};
  for (const auto& record : records) {
    // The host's resource file, for this start, one that holds the record.
    const int16_t kept = CurrentResourceFile();
    const uint8_t path[] = "\x11" "C:\\QZViewHost.rsr";
    std::filesystem::remove(sandbox_.Path("C/QZViewHost.rsr"));
    CreateResourceFile(path);
    const int16_t file = OpenResourceFile(path);
    ASSERT_GT(file, 0);
    Handle data = AllocHandle(4);
    const uint8_t bytes[4] = {uint8_t(record.word >> 24), uint8_t(record.word >> 16), uint8_t(record.word >> 8),
                              uint8_t(record.word)};
    std::memcpy(*data, bytes, 4);
    AddResourceEntry(data, FourCC("xVER"), kQZView, reinterpret_cast<ConstStringPtr>("\0"));
    ASSERT_EQ(LastResourceError(), 0);
    SelectResourceFile(kept);
    const int16_t application = ApplicationResourceFile;
    ApplicationResourceFile = file;
    alerts_.clear();
    Restart(1700);
    ApplicationResourceFile = application;
    EXPECT_EQ(Command(27, {3}), record.starts ? 65535 : -1) << std::hex << record.word;
    ASSERT_EQ(alerts_.size(), record.starts ? 0u : 1u);
    if (!record.starts) {
      EXPECT_EQ(alerts_[0], "This server expects a newer version of QZView.");
    }
    // The host's file goes; the next start finds none and starts.
    PackInitBlock end{};
    Enter(kPackTeardown, &end);
    CloseResourceFile(file);
  }
  Restart(1700);
  EXPECT_EQ(Setting(3), 65535);
}

TEST_F(QZViewTest, FailedCommandsAlertTheirErrorAndLeaveTheEmptyResult) {
  Restart(1700);
  // Commands without a handler, inside and outside the table: error 1.
  for (int16_t n : {9, 270, 133, 2001}) {
    alerts_.clear();
    EXPECT_EQ(Command(n, {0, 0}, 77), 77) << n;
    ASSERT_EQ(alerts_.size(), 1u) << n;
    EXPECT_EQ(alerts_[0], "Error: 1\rA host service reported an error, or the command is not available.") << n;
  }
  // 25 sees the failure; any other command clears it first.
  std::string text;
  EXPECT_EQ(LastError(&text), 1);
  EXPECT_EQ(text, "A host service reported an error, or the command is not available.");
  EXPECT_EQ(LastError(), 1);
  EXPECT_EQ(Setting(0), 1);
  EXPECT_EQ(LastError(&text), 0);
  EXPECT_EQ(text, "");

  // A text result of a failed command is left empty: 20 with event 12.
  uint8_t name[256] = {3, 'o', 'l', 'd'};
  int32_t area = 0, event = 12;
  void* block[] = {&area, &event};
  intptr_t result = reinterpret_cast<intptr_t>(name);
  Enter(20, block, &result);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(LastError(), 5);
  // A setting the package does not keep: 28.
  EXPECT_EQ(Command(27, {7}, 5), 5);
  EXPECT_EQ(LastError(), 28);
  EXPECT_EQ(Command(26, {7, 1}), -1);
  EXPECT_EQ(LastError(), 28);

  // An area reference that names no sheet: 14, alerted, and 25 with that
  // reference reports 14 without raising.
  alerts_.clear();
  Command(3, {12345});
  EXPECT_EQ(LastError(), 14);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0], "Error: 14\rThis is not a sheet area.");
  const int32_t sheet = NewArea();
  ASSERT_NE(sheet, 0);
  Command(3, {sheet});
  EXPECT_EQ(LastError(), 0);
  alerts_.clear();
  int32_t gone = sheet, code = 0;
  uint8_t words[256] = {};
  void* report[] = {&gone, &code, words};
  Enter(25, report);
  EXPECT_EQ(code, 14);
  EXPECT_EQ(PText(words), "This is not a sheet area.");
  EXPECT_TRUE(alerts_.empty());
}

TEST_F(QZViewTest, AnInstalledErrorMethodGetsTheAreaCodeAndText) {
  Restart(1700);
  struct Call {
    std::string method;
    std::vector<std::string> arguments;
  };
  std::vector<std::string> asked;
  int32_t runs = 0;
  std::vector<int32_t> areas, codes;
  std::vector<std::string> texts;
  host_->Answer(117, [&](EntryParamBlock* b) {
    asked.push_back(PText(b->text));
    b->long1 = 31;
  });
  host_->Answer(118, [&](EntryParamBlock* b) {
    ++runs;
    EXPECT_EQ(b->long1, 31);
    EXPECT_EQ(b->long2, 3);
    auto* records = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(b->handle));
    areas.push_back(int32_t(ValueAsNumber(&records[1])));
    codes.push_back(int32_t(ValueAsNumber(&records[2])));
    Str255 text;
    GetValueString(&records[3], text);
    texts.push_back(PText(text));
  });
  uint8_t method[256] = {6, 'O', 'n', 'F', 'a', 'i', 'l'};
  void* install[] = {method};
  Enter(23, install);
  uint8_t installed[256] = {};
  intptr_t result = reinterpret_cast<intptr_t>(installed);
  Enter(24, nullptr, &result);
  EXPECT_EQ(PText(installed), "OnFail");

  const int32_t sheet = NewArea();
  alerts_.clear();
  // Column 0 and row 65536: 60 and 61, with the failing area.
  double value = 1.5;
  for (const auto& [column, row, expected] : {std::tuple{0, 1, 60}, std::tuple{1, 65536, 61}}) {
    int32_t a = sheet, c = column, r = row;
    void* block[] = {&a, &c, &r, &value};
    Enter(99, block);
    EXPECT_EQ(LastError(), expected);
  }
  // Before any area was found the method gets area 0.
  Command(3, {99});
  Command(9, {});
  EXPECT_TRUE(alerts_.empty());
  EXPECT_EQ(asked, std::vector<std::string>{"OnFail"});
  EXPECT_EQ(runs, 4);
  EXPECT_EQ(areas, (std::vector<int32_t>{sheet, sheet, 0, 0}));
  EXPECT_EQ(codes, (std::vector<int32_t>{60, 61, 14, 1}));
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1], "The row number is outside the sheet.");
  EXPECT_EQ(texts[3], "A host service reported an error, or the command is not available.");
  // An empty name removes it: failures alert again.
  uint8_t none[256] = {};
  void* remove[] = {none};
  Enter(23, remove);
  Command(3, {99});
  EXPECT_EQ(alerts_.size(), 1u);
}

TEST_F(QZViewTest, EventMethodsForOneSheetFallBackToThoseForAll) {
  Restart(1700);
  auto install = [&](int32_t area, int32_t event, const char* name) {
    int32_t a = area, e = event;
    uint8_t words[256] = {uint8_t(std::strlen(name))};
    std::memcpy(words + 1, name, std::strlen(name));
    void* block[] = {&a, &e, words};
    Enter(19, block);
    return LastError();
  };
  auto installed = [&](int32_t area, int32_t event) {
    int32_t a = area, e = event;
    uint8_t words[256] = {1, '?'};
    void* block[] = {&a, &e};
    intptr_t result = reinterpret_cast<intptr_t>(words);
    Enter(20, block, &result);
    return PText(words);
  };
  const int32_t sheet = NewArea();
  EXPECT_EQ(install(0, 11, "ForAll"), 0);
  EXPECT_EQ(install(sheet, 11, "ForThisOne"), 0);
  EXPECT_EQ(installed(0, 11), "ForAll");
  EXPECT_EQ(installed(sheet, 11), "ForThisOne");
  EXPECT_EQ(installed(sheet, 0), "");
  // The sheet's own slot is read: the method for all areas is not its.
  EXPECT_EQ(install(0, 3, "ForAllOnly"), 0);
  EXPECT_EQ(installed(sheet, 3), "");
  EXPECT_EQ(install(sheet, 12, "Late"), 5);
  EXPECT_EQ(install(0, -1, "Early"), 5);
  // An empty name only removes.
  EXPECT_EQ(install(0, 11, ""), 0);
  EXPECT_EQ(installed(0, 11), "");
  EXPECT_EQ(installed(sheet, 11), "ForThisOne");
  EXPECT_EQ(install(77, 1, "Nowhere"), 14);
}

TEST_F(QZViewTest, SettingsAndTheSizeOfNewSheets) {
  EXPECT_EQ(Setting(2), 2048);
  EXPECT_EQ(Setting(3), 65535);
  EXPECT_EQ(Setting(4), 150);
  EXPECT_EQ(Setting(6), 1);
  Command(26, {2, 0});
  EXPECT_EQ(Setting(2), 0);
  Command(26, {4, 0x12345});  // the low 16 bits, sign-extended
  EXPECT_EQ(Setting(4), 0x2345);
  Command(26, {5, 0xFFFF});
  EXPECT_EQ(Setting(5), -1);
  // Setting 3 not written yet: a new sheet keeps 2048 by 65535.
  double value = 2;
  auto put = [&](int32_t sheet, int32_t column, int32_t row) {
    void* block[] = {&sheet, &column, &row, &value};
    Enter(99, block);
    return LastError();
  };
  int32_t sheet = NewArea();
  EXPECT_EQ(put(sheet, 2048, 65535), 0);
  EXPECT_EQ(put(sheet, 2049, 1), 60);
  Command(26, {2, 10});
  Command(26, {3, 20});
  sheet = NewArea();
  EXPECT_EQ(put(sheet, 10, 20), 0);
  EXPECT_EQ(put(sheet, 11, 1), 60);
  EXPECT_EQ(put(sheet, 1, 21), 61);
}

TEST_F(QZViewTest, MethodsMakeSheetsAndPutAndReadCells) {
  RunMethod(
      "vSheet:=QZV_NewArea\r"
      "vColumns:=QZV_GetSetting(2)\r"
      "QZV_SetCellText(vSheet;1;1;\"'007\")\r"
      "vText:=QZV_GetCellText(vSheet;1;1)\r"
      "vTextKind:=QZV_GetCellKind(vSheet;1;1)\r"
      "QZV_SetCellText(vSheet;2;1;\"12\")\r"
      "vNumberKind:=QZV_GetCellKind(vSheet;2;1)\r"
      "vNumber:=QZV_GetCellReal(vSheet;2;1)\r"
      "vNoText:=QZV_GetCellText(vSheet;2;1)\r"
      "QZV_SetCellFormula(vSheet;3;1;\"=A1\")\r"
      "vFormula:=QZV_GetCellFormula(vSheet;3;1)\r"
      "QZV_SetCellName(vSheet;1;1;\"total\";0)\r"
      "QZV_SetCellName(vSheet;3;9;\"net\";0)\r"
      "vName:=QZV_GetCellName(vSheet;1;1)\r"
      "ARRAY LONGINT(aColumns;0)\r"
      "ARRAY LONGINT(aRows;0)\r"
      "ARRAY TEXT(aNames;0)\r"
      "QZV_GetCellNames(vSheet;aColumns;aRows;aNames)\r"
      "vNames:=TO TEXT(SIZE OF ARRAY(aNames))+\" \"+aNames{1}+TO TEXT(aColumns{1})+TO TEXT(aRows{1})"
      "+\" \"+aNames{2}+TO TEXT(aColumns{2})+TO TEXT(aRows{2})\r"
      "QZV_GetCellNames(vSheet;aNames;aRows;aNames)\r"
      "QZV_GetLastError(0;vArrayCode;vMessage)\r"
      "QZV_GetCellNames(vSheet;aColumns;aRows;aRows)\r"
      "QZV_GetLastError(0;vTextArrayCode;vMessage)\r"
      "QZV_SetCellBoolean(vSheet;4;1;1)\r"
      "vTrue:=QZV_GetCellBoolean(vSheet;4;1)\r"
      "QZV_SetCellTime(vSheet;5;1;?01:02:03?)\r"
      "vTime:=QZV_GetCellTime(vSheet;5;1)\r"
      "vTimeKind:=QZV_GetCellKind(vSheet;5;1)\r"
      "QZV_SetCellLongText(vSheet;6;1;\"a longer text\")\r"
      "vLong:=QZV_GetCellLongText(vSheet;6;1)\r"
      "QZV_LinkCellToVariable(vSheet;7;1;\"vLinked\")\r"
      "vVariable:=QZV_GetCellVariable(vSheet;7;1)\r"
      "QZV_LinkCellToVariable(vSheet;8;1;\"<>vShared\")\r"
      "vShared:=QZV_GetCellVariable(vSheet;8;1)\r"
      "QZV_SetCellText(vSheet;0;1;\"x\")\r"
      "QZV_GetLastError(0;vCode;vMessage)\r"
      "QZV_DeleteArea(vSheet)\r");
  EXPECT_EQ(NumberOf("vColumns"), 2048);
  EXPECT_EQ(TextOf("vText"), "007");
  EXPECT_EQ(NumberOf("vTextKind"), 2);
  EXPECT_EQ(NumberOf("vNumberKind"), 1);
  EXPECT_EQ(NumberOf("vNumber"), 12);
  EXPECT_EQ(TextOf("vNoText"), "");
  EXPECT_EQ(TextOf("vFormula"), "=A1");
  EXPECT_EQ(TextOf("vName"), "total");
  EXPECT_EQ(TextOf("vNames"), "2 net39 total11");  // sorted by name
  EXPECT_EQ(NumberOf("vArrayCode"), 8);
  EXPECT_EQ(NumberOf("vTextArrayCode"), 9);
  EXPECT_EQ(NumberOf("vTrue"), 1);
  EXPECT_EQ(NumberOf("vTime"), 3723);
  EXPECT_EQ(NumberOf("vTimeKind"), 3);
  EXPECT_EQ(TextOf("vLong"), "a longer text");
  EXPECT_EQ(TextOf("vVariable"), "vLinked");
  EXPECT_EQ(TextOf("vShared"), "<>vShared");
  EXPECT_EQ(NumberOf("vCode"), 60);
  EXPECT_EQ(TextOf("vMessage"), "The column number is outside the sheet.");
}

TEST_F(QZViewTest, ControlCellsAreMadeReadAndRemovedThroughTheLanguage) {
  Restart(1700);
  RunMethod(
      "ARRAY BOOLEAN(aFlags;5)\r"
      "aFlags{3}:=True\r"
      "vSheet:=QZV_NewArea\r"
      "QZV_SetCellText(vSheet;2;3;\"replaced\")\r"
      "QZV_SetCellControl(vSheet;2;3;3;\"<>aFlags{3}\";\"OnFlag\";\"Done\")\r"
      "QZV_GetCellControl(vSheet;2;3;vKind;vVariable;vMethod;vTitle)\r"
      "vText:=QZV_GetCellText(vSheet;2;3)\r"
      "QZV_SetCellControl(vSheet;1;1;5;\"$aNames\";\"\";\"\")\r"
      "QZV_GetCellControl(vSheet;1;1;vComboKind;vLocal;vNoMethod;vNoTitle)\r"
      "QZV_SetCellControl(vSheet;1;1;0;\"\";\"\";\"\")\r"
      "QZV_GetCellControl(vSheet;1;1;vRemovedKind;vGone;vNoMethod;vNoTitle)\r"
      "QZV_SetCellControl(vSheet;1;2;6;\"vOn\";\"\";\"\")\r"
      "QZV_GetLastError(0;vKindCode;vMessage)\r"
      "QZV_SetCellControl(vSheet;1;2;3;\"aFlags{4294967299}\";\"\";\"\")\r"
      "QZV_GetLastError(0;vElementCode;vMessage)\r"
      "QZV_GetCellControl(vSheet;1;2;vRefusedKind;vGone;vNoMethod;vNoTitle)\r"
      "QZV_DeleteArea(vSheet)\r");
  EXPECT_EQ(NumberOf("vKind"), 3);
  EXPECT_EQ(TextOf("vVariable"), "<>aFlags");  // the element is not part of the answer
  EXPECT_EQ(TextOf("vMethod"), "OnFlag");
  EXPECT_EQ(TextOf("vTitle"), "Done");
  EXPECT_EQ(TextOf("vText"), "");
  EXPECT_EQ(NumberOf("vComboKind"), 5);
  EXPECT_EQ(TextOf("vLocal"), "$aNames");
  EXPECT_EQ(NumberOf("vRemovedKind"), 0);
  EXPECT_EQ(TextOf("vGone"), "");
  EXPECT_EQ(NumberOf("vKindCode"), 5);
  // An element that does not fit 32 bits is refused, not wrapped to 3.
  EXPECT_EQ(NumberOf("vElementCode"), 5);
  EXPECT_EQ(NumberOf("vRefusedKind"), 0);
  // The host watched each control's variable and was told when one went.
  EXPECT_TRUE(host_->Saw(EX_LIST_ATTACH));
  EXPECT_TRUE(host_->Saw(EX_LIST_DETACH));
}

TEST_F(QZViewTest, CellValuesOfEachTypeAsTheHostPassesThem) {
  Restart(1700);
  const int32_t sheet = NewArea();
  int32_t a = sheet, column = 1, row = 1;
  // A date and time of 90000 seconds: the second day, one hour.
  Date date{1, 1, 1904};
  int32_t time = 90000;
  void* putBoth[] = {&a, &column, &row, &date, &time};
  Enter(105, putBoth);
  EXPECT_EQ(Command(104, {sheet, 1, 1}), 3600);
  EXPECT_EQ(Command(94, {sheet, 1, 1}), 5);
  Date back{9, 9, 9};
  int32_t backTime = -1;
  void* both[] = {&a, &column, &row, &back, &backTime};
  Enter(106, both);
  EXPECT_EQ(back.day, 2);
  EXPECT_EQ(back.month, 1);
  EXPECT_EQ(back.year, 1904);
  EXPECT_EQ(backTime, 3600);
  Date onlyDate{};
  intptr_t dateResult = reinterpret_cast<intptr_t>(&onlyDate);
  void* read[] = {&a, &column, &row};
  Enter(102, read, &dateResult);
  EXPECT_EQ(onlyDate.day, 2);

  // A date alone; a real; a real read back as 8 bytes; an empty cell.
  Date day{29, 2, 2024};
  column = 2;
  void* putDate[] = {&a, &column, &row, &day};
  Enter(101, putDate);
  Date readDay{};
  dateResult = reinterpret_cast<intptr_t>(&readDay);
  Enter(102, read, &dateResult);
  EXPECT_EQ(readDay.day, 29);
  EXPECT_EQ(readDay.month, 2);
  EXPECT_EQ(readDay.year, 2024);
  EXPECT_EQ(Command(94, {sheet, 2, 1}), 4);
  EXPECT_EQ(Command(104, {sheet, 2, 1}), 0);
  double real = -2.25, readReal = 0;
  column = 3;
  void* putReal[] = {&a, &column, &row, &real};
  Enter(99, putReal);
  intptr_t realResult = reinterpret_cast<intptr_t>(&readReal);
  Enter(100, read, &realResult);
  EXPECT_DOUBLE_EQ(readReal, -2.25);
  column = 4;
  readReal = 5;
  Enter(100, read, &realResult);
  EXPECT_DOUBLE_EQ(readReal, 0);
  EXPECT_EQ(Command(94, {sheet, 4, 1}), 0);

  // A picture goes in with six trailing bytes and comes back with six
  // zero bytes; an empty handle empties the cell.
  const uint8_t bytes[] = {0, 10, 0, 0, 0, 0, 0, 5, 0, 5, 0x11, 0x01, 0xFF, 1, 2, 3, 4, 5, 6};
  Handle picture = AllocHandle(sizeof bytes);
  std::memcpy(*picture, bytes, sizeof bytes);
  column = 5;
  void* putPicture[] = {&a, &column, &row, &picture};
  Enter(109, putPicture);
  EXPECT_EQ(Command(94, {sheet, 5, 1}), 7);
  intptr_t pictureResult = 2;
  Enter(110, read, &pictureResult);
  auto back_picture = reinterpret_cast<Handle>(pictureResult);
  ASSERT_NE(back_picture, nullptr);
  ASSERT_EQ(HandleByteSize(back_picture), int32_t(sizeof bytes));
  EXPECT_EQ(std::memcmp(*back_picture, bytes, sizeof bytes - 6), 0);
  EXPECT_EQ(std::memcmp(*back_picture + sizeof bytes - 6, "\0\0\0\0\0\0", 6), 0);
  FreeHandle(back_picture);
  Handle empty = AllocHandle(0);
  void* putEmpty[] = {&a, &column, &row, &empty};
  Enter(109, putEmpty);
  EXPECT_EQ(Command(94, {sheet, 5, 1}), 0);
  FreeHandle(empty);
  FreeHandle(picture);
  // A failed 110 still hands back an empty picture.
  column = 0;
  pictureResult = 2;
  Enter(110, read, &pictureResult);
  ASSERT_NE(pictureResult, 2);
  EXPECT_EQ(HandleByteSize(reinterpret_cast<Handle>(pictureResult)), 6);
  FreeHandle(reinterpret_cast<Handle>(pictureResult));
}

// Graphic objects by number: one placed from a host picture sits at the
// current cell with the picture's size; its properties are read and written
// with their checks; its picture comes back with six zero bytes; links and
// numbers that name nothing are refused with their codes.
TEST_F(QZViewTest, GraphicObjectsArePlacedReadAndRemovedByNumber) {
  Restart(1700);
  const int32_t sheet = NewArea();
  (void)Command(149, {sheet, 3, 4});
  // A picture header in the layer's order (size, then the frame's top,
  // left, bottom, right): 8 wide, 5 high.
  const uint8_t bytes[] = {10, 0, 0, 0, 0, 0, 5, 0, 8, 0, 0x11, 0x01, 0xFF, 1, 2, 3, 4, 5, 6};
  Handle picture = AllocHandle(sizeof bytes);
  std::memcpy(*picture, bytes, sizeof bytes);
  int32_t a = sheet;
  uint8_t noText[256] = {};
  int16_t table = 0, field = 0;
  auto place = [&](Handle data, const uint8_t* text, int16_t t) {
    table = t;
    void* block[] = {&a, &data, const_cast<uint8_t*>(text), &table, &field};
    intptr_t result = -1;
    Enter(237, block, &result);
    return result;
  };
  EXPECT_EQ(place(picture, noText, 0), 1);
  EXPECT_EQ(place(picture, noText, 0), 2);
  const struct {
    int32_t property, value;
  } reads[] = {{0, 3}, {1, 4}, {2, 0}, {4, 8}, {5, 5}, {6, 8}, {7, 5}, {9, 5}, {11, 0}};
  for (const auto& r : reads) EXPECT_EQ(Command(241, {sheet, 1, r.property}), r.value) << r.property;
  // Writes, each checked; the 16-bit ones keep the low bits.
  const struct {
    int32_t property, value, code, readBack;
  } writes[] = {{2, -7, 0, -7},  {6, 0x10028, 0, 40}, {9, 6, 0, 6},   {9, 7, 45, 6},  {8, 5, 0, 1},
                {0, 0, 60, 3},   {1, 2, 0, 2},        {4, 9, 28, 8},  {12, 1, 28, -1}};
  for (const auto& w : writes) {
    SCOPED_TRACE(testing::Message() << "property " << w.property << " = " << w.value);
    (void)Command(240, {sheet, 1, w.property, w.value});
    EXPECT_EQ(LastError(), w.code);
    if (w.readBack != -1) {
      EXPECT_EQ(Command(241, {sheet, 1, w.property}), w.readBack);
    }
  }
  (void)Command(241, {sheet, 3, 0});
  EXPECT_EQ(LastError(), 53);
  intptr_t result = 2;
  int32_t number = 1;
  void* which[] = {&a, &number};
  Enter(239, which, &result);
  auto back = reinterpret_cast<Handle>(result);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(HandleByteSize(back), int32_t(sizeof bytes));
  EXPECT_EQ(std::memcmp(*back, bytes, sizeof bytes - 6), 0);
  EXPECT_EQ(std::memcmp(*back + sizeof bytes - 6, "\0\0\0\0\0\0", 6), 0);
  FreeHandle(back);
  // An expression that gives no picture places nothing, nor does a field
  // the host does not know, nor no picture at all.
  const uint8_t expression[256] = {5, 'v', 'P', 'i', 'c', 't'};
  EXPECT_EQ(place(picture, expression, 0), -1);
  EXPECT_EQ(LastError(), 13);
  EXPECT_EQ(place(picture, noText, 2), -1);
  EXPECT_EQ(LastError(), 75);
  Handle empty = AllocHandle(6);
  EXPECT_EQ(place(empty, noText, 0), -1);
  EXPECT_EQ(LastError(), 13);
  FreeHandle(empty);
  // Removing renumbers the rest; a number past the end is refused.
  (void)Command(238, {sheet, 1});
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(Command(241, {sheet, 1, 7}), 5);
  (void)Command(238, {sheet, 2});
  EXPECT_EQ(LastError(), 5);
  number = 2;
  result = 2;
  Enter(239, which, &result);
  EXPECT_EQ(LastError(), 53);
  EXPECT_EQ(HandleByteSize(reinterpret_cast<Handle>(result)), 6);
  FreeHandle(reinterpret_cast<Handle>(result));
  FreeHandle(picture);
}

TEST_F(QZViewTest, CellNamesAndFormulasRaiseTheirCodes) {
  Restart(1700);
  const int32_t sheet = NewArea();
  auto name = [&](int32_t column, const char* text, int32_t mode) {
    int32_t a = sheet, c = column, r = 1, m = mode;
    uint8_t words[256] = {uint8_t(std::strlen(text))};
    std::memcpy(words + 1, text, std::strlen(text));
    void* block[] = {&a, &c, &r, words, &m};
    Enter(87, block);
    return LastError();
  };
  auto nameOf = [&](int32_t column) {
    int32_t a = sheet, c = column, r = 1;
    uint8_t words[256] = {};
    void* block[] = {&a, &c, &r};
    intptr_t result = reinterpret_cast<intptr_t>(words);
    Enter(88, block, &result);
    return PText(words);
  };
  EXPECT_EQ(name(1, "", 0), 69);
  EXPECT_EQ(name(1, "B12", 0), 69);
  EXPECT_EQ(name(1, "total", 0), 0);
  EXPECT_EQ(name(2, "total", 0), 70);
  EXPECT_EQ(name(1, "total", 0), 0);  // the same cell again: no error
  EXPECT_EQ(nameOf(1), "total");
  EXPECT_EQ(name(1, "", 1), 0);  // mode 1 with no name only removes
  EXPECT_EQ(nameOf(1), "");
  EXPECT_EQ(name(2, "total", 0), 0);
  EXPECT_EQ(name(2, "sum", 1), 0);  // mode 1 replaces
  EXPECT_EQ(nameOf(2), "sum");

  auto formula = [&](int32_t column, int32_t row, const char* text) {
    int32_t a = sheet, c = column, r = row;
    uint8_t words[256] = {uint8_t(std::strlen(text))};
    std::memcpy(words + 1, text, std::strlen(text));
    void* block[] = {&a, &c, &r, words};
    Enter(123, block);
    return LastError();
  };
  EXPECT_EQ(formula(1, 2, "A1+1"), 66);
  EXPECT_EQ(formula(1, 2, ""), 66);
  EXPECT_EQ(formula(0, 2, "=A1"), 60);
  EXPECT_EQ(formula(1, 65536, "=A1"), 61);
  EXPECT_EQ(formula(1, 2, "=A1+1"), 0);
  uint8_t words[256] = {};
  int32_t a = sheet, c = 1, r = 2;
  void* block[] = {&a, &c, &r};
  intptr_t result = reinterpret_cast<intptr_t>(words);
  Enter(124, block, &result);
  EXPECT_EQ(PText(words), "=A1+1");
  // A field that does not exist: 75.
  int16_t table = 40, field = 1;
  void* link[] = {&a, &c, &r, &table, &field};
  Enter(121, link);
  EXPECT_EQ(LastError(), 75);
}

// Formulas in the loaded plug-in: TEXT with a built-in number format takes
// the mask from the plug-in's own resources; a project method and a command
// are found by name through the host (entry codes 506 to 509), the method
// written back as the host spells it, the command by its name.
TEST_F(QZViewTest, FormulasReachTheBuiltInFormatsAndTheHostsNames) {
  Restart(1700);
  host_->Answer(EX_METHOD_ID, [](EntryParamBlock* b) { b->long1 = PText(b->text) == "twice" ? 12 : 0; });
  host_->Answer(EX_METHOD_NAME, [](EntryParamBlock* b) {
    const std::string name = b->shortValue == 12 ? "Twice" : "";
    b->text2[0] = uint8_t(name.size());
    std::memcpy(b->text2 + 1, name.data(), name.size());
  });
  host_->Answer(EX_COMMAND_BY_NAME, [](EntryParamBlock* b) { b->long1 = PText(b->text) == "Milliseconds" ? 459 : 0; });
  host_->Answer(EX_COMMAND_NAME, [](EntryParamBlock* b) {
    const std::string name = b->shortValue == 459 ? "Milliseconds" : "";
    b->text2[0] = uint8_t(name.size());
    std::memcpy(b->text2 + 1, name.data(), name.size());
  });
  const int32_t sheet = NewArea();
  auto put = [&](int32_t row, const std::string& text) {
    int32_t a = sheet, c = 1, r = row;
    uint8_t words[256] = {uint8_t(text.size())};
    std::memcpy(words + 1, text.data(), text.size());
    void* block[] = {&a, &c, &r, words};
    Enter(123, block);
    return LastError();
  };
  auto read = [&](int16_t command, int32_t row) {
    uint8_t words[256] = {};
    int32_t a = sheet, c = 1, r = row;
    void* block[] = {&a, &c, &r};
    intptr_t result = reinterpret_cast<intptr_t>(words);
    Enter(command, block, &result);
    return PText(words);
  };
  const struct {
    const char* formula;
    const char* shown;
  } formats[] = {
      {"=TEXT(1234.5;2)", "1,234.50"}, {"=TEXT(-3;6)", "(3.00)"}, {"=TEXT(7;13)", "007"},
      {"=TEXT(255;16)", "0x00FF"},     {"=TEXT(0;17)", "0.00"},   {"=TEXT(1234;1)", "1,234"},
  };
  for (const auto& f : formats) {
    ASSERT_EQ(put(1, f.formula), 0) << f.formula;
    EXPECT_EQ(read(96, 1), f.shown) << f.formula;
  }
  ASSERT_EQ(put(2, "=twice(2)+Milliseconds"), 0);
  const std::string text = read(124, 2);
  EXPECT_NE(text.find("Twice(2)+Milliseconds"), std::string::npos) << text;
  EXPECT_EQ(text.find("twice"), std::string::npos) << text;
}

// One area object of a form as the host keeps it.
struct HostArea {
  EventRecord event{};
  Rect rect{10, 20, 110, 220};
  uint8_t name[32] = {5, 'S', 'h', 'e', 'e', 't'};
  int32_t data = 0;  // the host's private-data long
};

TEST_F(QZViewTest, AFormsAreaMakesItsSheet) {
  Restart(1700);
  std::vector<int32_t> failedAreas;
  host_->Answer(117, [](EntryParamBlock* b) { b->long1 = 7; });
  host_->Answer(118, [&](EntryParamBlock* b) {
    auto* records = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(b->handle));
    failedAreas.push_back(int32_t(ValueAsNumber(&records[1])));
  });
  uint8_t method[256] = {6, 'O', 'n', 'F', 'a', 'i', 'l'};
  void* install[] = {method};
  Enter(23, install);
  HostArea area;
  auto send = [&](int16_t kind, intptr_t message = 0, uint16_t modifiers = 0) {
    area.event = EventRecord{};
    area.event.kind = kind;
    area.event.message = message;
    area.event.modifiers = modifiers;
    void* block[5] = {&area.event, &area.rect, area.name, &area.data, nullptr};
    Enter(1, block);
  };
  std::vector<std::string> assigned;
  host_->Answer(20, [&](EntryParamBlock* b) {
    assigned.push_back(PText(b->text) + "=" +
                       std::to_string(int64_t(ValueAsNumber(static_cast<TaggedValue*>(b->handle)))));
  });
  // The host's set-up of a live area: the sheet is made with it, and the
  // object's variable is given the token the host keeps, once.
  send(16, 0, 1);
  ASSERT_NE(area.data, 0);
  send(0);
  EXPECT_EQ(assigned, std::vector<std::string>{"Sheet=" + std::to_string(area.data)});
  double value = 4;
  auto put = [&](int32_t column, int32_t row) {
    int32_t a = area.data, c = column, r = row;
    void* block[] = {&a, &c, &r, &value};
    Enter(99, block);
    return LastError();
  };
  EXPECT_EQ(put(2048, 65535), 0);
  EXPECT_EQ(put(1, 65536), 61);
  // The error's area is the reference the host holds for it.
  EXPECT_EQ(failedAreas, std::vector<int32_t>{area.data});
  int32_t code = 0;
  uint8_t words[256] = {};
  int32_t reference = area.data;
  void* report[] = {&reference, &code, words};
  Enter(25, report);
  EXPECT_EQ(code, 61);
  // A form's area is not deleted by command 3.
  Command(3, {area.data});
  EXPECT_EQ(LastError(), 14);
  uint8_t none[256] = {};
  void* remove[] = {none};
  Enter(23, remove);
  EXPECT_EQ(put(1, 1), 0);
  send(17, 130);
  EXPECT_EQ(area.data, 0);
  // An area the host still holds when the plug-in ends goes with it.
  HostArea left;
  area = left;
  send(16, 0, 1);
  ASSERT_NE(area.data, 0);
  EXPECT_EQ(Restart(1700).packageVersion, 0x660);
  EXPECT_EQ(put(1, 1), 14);
  // The form editor's events get a design area for their turn only: no
  // sheet and no area left behind.
  area.data = 0;
  send(26);
  EXPECT_EQ(area.data, 0);
}

// Keys typed into a form's sheet area reach its current cell through the
// plug-in as the host delivers them: a number and a formula over it are
// entered with return, which moves down; escape leaves a cell as it was.
TEST_F(QZViewTest, KeysTypedIntoAFormsAreaEnterCells) {
  Restart(1700);
  HostArea area;
  auto send = [&](int16_t kind, intptr_t message = 0, uint16_t modifiers = 0) {
    area.event = EventRecord{};
    area.event.kind = kind;
    area.event.message = message;
    area.event.modifiers = modifiers;
    void* block[5] = {&area.event, &area.rect, area.name, &area.data, nullptr};
    Enter(1, block);
  };
  send(16, 0, 1);
  ASSERT_NE(area.data, 0);
  send(21, 0, 1);
  // Each key as (key code << 8) | character, down then up.
  auto type = [&](std::vector<std::pair<int, char>> keys) {
    for (const auto& [code, character] : keys) {
      send(3, (intptr_t(code) << 8) | uint8_t(character));
      send(4, (intptr_t(code) << 8) | uint8_t(character));
    }
  };
  const std::pair<int, char> kReturn{36, 13}, kEscape{53, 27};
  type({{18, '1'}, {19, '2'}, kReturn});
  type({{44, '='}, {0, 'A'}, {18, '1'}, {67, '*'}, {19, '2'}, kReturn});
  type({{18, '1'}, kEscape});
  const int32_t sheet = area.data;
  int32_t a = sheet, column = 1, row = 1;
  double real = -1;
  intptr_t result = reinterpret_cast<intptr_t>(&real);
  void* read[] = {&a, &column, &row};
  Enter(100, read, &result);
  EXPECT_EQ(real, 12);
  row = 2;
  Enter(100, read, &result);
  EXPECT_EQ(real, 24) << "the formula is computed over A1";
  EXPECT_EQ(Command(94, {sheet, 1, 3}), 0) << "escape left the third cell empty";
  send(17, 130);
}

// The names nm lists, one a line, of a command's output.
std::set<std::string> SymbolNames(const std::string& command) {
  int status = -1;
  std::istringstream lines(testkit::RunProgram(command, &status));
  EXPECT_EQ(status, 0) << command;
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word, last;
    while (words >> word) last = word;
    if (!last.empty() && last.back() != ':') names.insert(last);
  }
  return names;
}

TEST(QZViewLinkTest, ThePlugInReachesNoServerSymbolAndExportsItsEntryAndSwap) {
  QZ_REQUIRE_PROGRAM("/usr/bin/nm", "binutils");
  const std::string plugin = BuiltPlugin("QZView") + ".so";
  const std::set<std::string> undefined = SymbolNames("/usr/bin/nm -D --undefined-only " + plugin);
  ASSERT_FALSE(undefined.empty());
  const std::set<std::string> serverOnly = SymbolNames(std::string("/usr/bin/nm --defined-only ") + QZ_SERVER_ONLY_LIBRARIES);
  std::vector<std::string> reached;
  for (const std::string& name : undefined)
    if (serverOnly.count(name)) reached.push_back(name);
  EXPECT_TRUE(reached.empty()) << reached.size() << " such as " << reached.front();
  // Nothing of the framework or the sheet is left for the host to supply.
  const std::regex ownClass("[0-9](CX[A-Z]|VPackage|VPlugIn|VGrid)");
  for (const std::string& name : undefined) EXPECT_FALSE(std::regex_search(name, ownClass)) << name;
  const std::set<std::string> exported = SymbolNames("/usr/bin/nm -D --defined-only --extern-only " + plugin);
  EXPECT_EQ(exported.count("QuzenPack"), 1u);
  // The byte order of its own resources is the framework's.
  EXPECT_EQ(exported.count("SwapRsrcProc"), 1u);
  for (const std::string& name : exported)
    EXPECT_TRUE(name == "QuzenPack" || name == "SwapRsrcProc" || name.rfind("_", 0) == 0) << name;
}

}  // namespace qzview_plugin_test
