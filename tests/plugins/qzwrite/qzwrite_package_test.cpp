// QZWrite.so as the program loads it, over a temporary database: its start
// (the version answer, the Prefs file beside the structure), its package
// options through the language, and its resource swapping.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/memory/tagged_value.h"

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/tbx/events.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "tests/plugins/host/callback/testpack_road_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int16_t kQZWrite = 12100;

class QZWriteRoadTest : public PluginOverDatabaseTest {
 protected:
  using SwapProc = int32_t (*)(int16_t direction, ResType type, int32_t byteSize, Ptr data);

  std::vector<std::string> Plugins() const override { return {BuiltPlugin("QZWrite")}; }
  int16_t PackageId() const override { return kQZWrite; }

  // The package's entry called as the host calls it: its resource file
  // current for the call, its own data cell.
  void Enter(int16_t selector, void* block, intptr_t* result = nullptr) {
    auto* p = const_cast<PackageRecord*>(LoadedPackage(kQZWrite));
    ASSERT_NE(p, nullptr);
    auto entry = PackExport<QuzenPackProc>("QuzenPack");
    ASSERT_NE(entry, nullptr);
    const int16_t kept = CurrentResourceFile();
    SelectResourceFile(p->resourceFile);
    intptr_t answer = -1;
    entry(selector, block, &p->data, result ? result : &answer);
    SelectResourceFile(kept);
  }
  // Option 8 as the package answers it through its command 138; -1 when
  // the package does not answer.
  int16_t OptionEight() {
    int32_t area = 0;
    int16_t number = 8, value = -1;
    uint8_t text[256] = {};
    void* params[] = {&area, &number, &value, text};
    intptr_t result = 0;
    Enter(138, params, &result);
    return value;
  }

  std::string PrefsFile() const {
    for (const auto& entry : std::filesystem::directory_iterator(sandbox_.Path("C")))
      if (entry.path().filename().string().rfind("QZWrite Prefs", 0) == 0) return entry.path().string();
    return std::string();
  }
};

TEST_F(QZWriteRoadTest, StartsWithItsVersionAnswerAndPrefsFile) {
  const PackageRecord* p = LoadedPackage(kQZWrite);
  ASSERT_NE(p, nullptr);
  // 0x660 answered: every capability of a package record.
  EXPECT_EQ(p->areaMessages, 1);
  EXPECT_EQ(p->processNotices, 1);
  EXPECT_EQ(p->thirdCapability, 1);
  const std::string prefs = PrefsFile();
  ASSERT_FALSE(prefs.empty());
  const std::string bytes = Sandbox::ReadFile(prefs);
  EXPECT_NE(bytes.find("XPRF"), std::string::npos);
  EXPECT_NE(bytes.find("XPPR"), std::string::npos);
  // The server's files stay its user's own.
  EXPECT_EQ(std::filesystem::status(prefs).permissions() &
                (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

TEST_F(QZWriteRoadTest, StartAndEndAreToldToTheHostAroundThePackage) {
  // The package the host started goes; a start with the scripted host
  // follows, then its end.
  PackInitBlock none{};
  ASSERT_NO_FATAL_FAILURE(Enter(kPackTeardown, &none));
  ScriptedHost host;
  PackInitBlock init = host.InitBlock();
  ASSERT_NO_FATAL_FAILURE(Enter(kPackInit, &init));
  EXPECT_EQ(init.packageVersion, 0x660);
  ASSERT_GE(host.FirstCall(EX_FRAMEWORK_ATTACH), 0);
  EXPECT_EQ(host.Calls()[size_t(host.FirstCall(EX_FRAMEWORK_ATTACH))].flag, 1);
  EXPECT_LT(host.FirstCall(EX_FRAMEWORK_ATTACH), host.FirstCall(EX_HOST_INFO));
  EXPECT_EQ(OptionEight(), 170);
  ASSERT_NO_FATAL_FAILURE(Enter(kPackTeardown, &none));
  ASSERT_FALSE(host.Calls().empty());
  EXPECT_EQ(host.Calls().back().code, EX_FRAMEWORK_ATTACH);
  EXPECT_EQ(host.Calls().back().flag, 0);
  EXPECT_EQ(OptionEight(), -1);  // no package now
}

TEST_F(QZWriteRoadTest, OldHostsGetNoVersionAnswerOrNoPackage) {
  PackInitBlock none{};
  ASSERT_NO_FATAL_FAILURE(Enter(kPackTeardown, &none));
  {
    ScriptedHost host;
    PackInitBlock init = host.InitBlock(0x05FF);
    ASSERT_NO_FATAL_FAILURE(Enter(kPackInit, &init));
    EXPECT_EQ(init.packageVersion, 0);
    EXPECT_EQ(OptionEight(), 170);
    ASSERT_NO_FATAL_FAILURE(Enter(kPackTeardown, &none));
  }
}

// The package's start as the host's version and resources allow it: 1647
// is refused (the alert on -1 only) and forwards nothing until the end,
// which still stops the framework; 1648 runs; an 'xVER' word above
// 0x6700000 for the package refuses it again, exactly that word does not.
TEST_F(QZWriteRoadTest, TheStartRefusesOldHostsAndNewerVersionRecords) {
  PackInitBlock none{};
  ASSERT_NO_FATAL_FAILURE(Enter(kPackTeardown, &none));
  EXPECT_EQ(OptionEight(), -1);  // nothing before a start
  const struct {
    int32_t version;
    int16_t selector;
    int64_t versionWord;  // the host's 'xVER' for the package; -1 none
    bool starts;
    const char* alert;
  } cases[] = {
      {1647, kPackInit, -1, false, "This version of QZWrite needs a newer server."},
      {1647, kPackInitOther, -1, false, nullptr},
      {1648, kPackInit, -1, true, nullptr},
      {1648, kPackInitOther, 0x6700000, true, nullptr},
      {1648, kPackInit, 0x6700001, false, "This server expects a newer version of QZWrite."},
      {1648, kPackInitOther, 0x6700001, false, nullptr},
  };
  int32_t files = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.selector << " " << std::hex << c.versionWord);
    int16_t file = -1;
    const int16_t application = ApplicationResourceFile;
    if (c.versionWord >= 0) {
      const int16_t kept = CurrentResourceFile();
      // A file of its own for each record.
      const std::string name = "QZWriteHost" + std::to_string(++files) + ".rsr";
      Str255 path;
      path[0] = uint8_t(3 + name.size());
      std::memcpy(path + 1, ("C:\\" + name).data(), path[0]);
      CreateResourceFile(path);
      file = OpenResourceFile(path);
      ASSERT_GT(file, 0);
      Handle data = AllocHandle(4);
      const auto word = uint32_t(c.versionWord);
      const uint8_t bytes[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
      std::memcpy(*data, bytes, 4);
      AddResourceEntry(data, FourCC("xVER"), kQZWrite, reinterpret_cast<ConstStringPtr>("\0"));
      ASSERT_EQ(LastResourceError(), 0);
      SelectResourceFile(kept);
      ApplicationResourceFile = file;
    }
    std::vector<std::string> alerts;
    ScriptedHost host;
    host.HostVersion(c.version);
    host.Answer(EX_ALERT, [&alerts](EntryParamBlock* b) {
      const auto* text = reinterpret_cast<const uint8_t*>(b->long1);
      alerts.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
      b->long2 = 1;
    });
    PackInitBlock init = host.InitBlock();
    ASSERT_NO_FATAL_FAILURE(Enter(c.selector, &init));
    ApplicationResourceFile = application;
    EXPECT_EQ(OptionEight(), c.starts ? 170 : -1);
    if (c.alert) {
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0], c.alert);
    } else {
      EXPECT_TRUE(alerts.empty());
    }
    // A second start of a live package makes nothing new: it is forwarded.
    if (c.starts) {
      const size_t attaches = host.Calls().size();
      ASSERT_NO_FATAL_FAILURE(Enter(c.selector, &init));
      for (size_t k = attaches; k < host.Calls().size(); ++k) EXPECT_NE(host.Calls()[k].code, EX_FRAMEWORK_ATTACH);
      EXPECT_EQ(OptionEight(), 170);
    } else {
      // The refused plug-in keeps its framework until the end.
      ASSERT_FALSE(host.Calls().empty());
      EXPECT_FALSE(host.Calls().back().code == EX_FRAMEWORK_ATTACH && host.Calls().back().flag == 0);
    }
    ASSERT_NO_FATAL_FAILURE(Enter(kPackTeardown, &none));
    ASSERT_FALSE(host.Calls().empty());
    EXPECT_EQ(host.Calls().back().code, EX_FRAMEWORK_ATTACH);
    EXPECT_EQ(host.Calls().back().flag, 0);
    EXPECT_EQ(OptionEight(), -1);  // ended: nothing is forwarded
    if (file > 0) CloseResourceFile(file);
  }
}

TEST_F(QZWriteRoadTest, RefusedClientDataWritesZeros) {
  ScriptedHost::ClientDataBlock block = ScriptedHost::ClientData(1, 2, 77);
  intptr_t result = 5;
  ASSERT_NO_FATAL_FAILURE(Enter(-205, block.bytes, &result));
  EXPECT_EQ(block.Length(), 0);
  EXPECT_EQ(result, 0);
}

TEST_F(QZWriteRoadTest, PackageOptionsWithoutAnArea) {
  // Defaults, a flag with its text, a number, and the unknown option 3.
  RunMethod(
      "QZW_GetOption(0;8;vEight;vNone)\r"
      "QZW_GetOption(0;9;vNine;vNone)\r"
      "QZW_GetOption(0;12;vTwelve;vNone)\r"
      "QZW_SetOption(0;6;1;\"placeholder\")\r"
      "QZW_GetOption(0;6;vSix;vSixText)\r"
      "QZW_SetOption(0;7;1;\"seven\")\r"
      "vSevenText:=\"as given\"\r"
      "QZW_GetOption(0;7;vSeven;vSevenText)\r"
      "QZW_SetOption(0;6;0;\"dropped\")\r"
      "QZW_GetOption(0;6;vSixAfter;vSixAfterText)\r"
      "QZW_SetOption(0;3;1;\"\")\r"
      "vThree:=5\r"
      "QZW_GetOption(0;3;vThree;vNone)\r");
  EXPECT_EQ(NumberOf("vEight"), 170);
  EXPECT_EQ(NumberOf("vNine"), 80);
  EXPECT_EQ(NumberOf("vTwelve"), 0);
  EXPECT_EQ(NumberOf("vSix"), 1);
  EXPECT_EQ(TextOf("vSixText"), "placeholder");
  EXPECT_EQ(NumberOf("vSeven"), 1);
  EXPECT_EQ(TextOf("vSevenText"), "");  // preset empty, then only the flag
  EXPECT_EQ(NumberOf("vSixAfter"), 0);
  EXPECT_EQ(TextOf("vSixAfterText"), "");
  EXPECT_EQ(NumberOf("vThree"), 0);  // preset, then 1089 leaves it
}

TEST_F(QZWriteRoadTest, FindsTextInAStoredDocumentWithoutAnArea) {
  ASSERT_NO_FATAL_FAILURE(OptionEight());  // the package is started
  // The marker, a head of 2 bytes, then the body "hi there".
  const uint8_t stored[] = {0, 0, 0x8E, 0x8F, 2, 0, 0, 0, 2, 0, 0, 0, 0xEE, 0xEE,
                            'h', 0, 'i', 0, ' ', 0, 't', 0, 'h', 0, 'e', 0, 'r', 0, 'e', 0};
  const uint8_t notStored[] = {1, 2, 3, 4, 5, 6};
  struct Case {
    const uint8_t* data;
    int32_t size;  // -1: no handle
    const char* pattern;
    int16_t wholeWord, caseSensitive;
    intptr_t answer;
  } cases[] = {
      {stored, sizeof stored, "THERE", 0, 0, 4},
      {stored, sizeof stored, "THERE", 0, 1, -1},
      {stored, sizeof stored, "her", 1, 0, -1},
      {notStored, sizeof notStored, "x", 0, 0, -2},
      {nullptr, -1, "x", 0, 0, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Handle data = nullptr;
    if (c.size >= 0) {
      data = AllocHandle(c.size);
      std::memcpy(*data, c.data, size_t(c.size));
    }
    const auto length = int16_t(std::strlen(c.pattern));
    Handle characters = AllocHandle(length);
    std::memcpy(*characters, c.pattern, size_t(length));
    struct {
      int16_t length;
      Handle text;
    } text = {length, characters};
    int16_t wholeWord = c.wholeWord, caseSensitive = c.caseSensitive;
    void* params[] = {&data, &text, &wholeWord, &caseSensitive};
    intptr_t result = 99;
    ASSERT_NO_FATAL_FAILURE(Enter(110, params, &result));
    EXPECT_EQ(result, c.answer);
    FreeHandle(characters);
    if (data != nullptr) FreeHandle(data);
  }
}

TEST_F(QZWriteRoadTest, SwapsItsOwnResourceTypes) {
  auto swap = PackExport<SwapProc>("SwapRsrcProc");
  ASSERT_NE(swap, nullptr);
  // 'ARAY': bytes 0-1 as they are, two values, then eight counted groups of
  // item pairs; group 3 has none, so group 4's count follows at once.
  std::vector<uint8_t> array = {0xAA, 0xBB};
  auto be16 = [&](uint16_t v) { array.insert(array.end(), {uint8_t(v >> 8), uint8_t(v)}); };
  auto be32 = [&](uint32_t v) { be16(uint16_t(v >> 16)), be16(uint16_t(v)); };
  be16(2), be16(3);
  for (uint16_t count : {1, 1, 0, 1, 0, 0, 0, 0}) {
    be16(count);
    for (uint16_t i = 0; i < count; ++i) be32(0x01020304u), be32(7);
  }
  const std::vector<uint8_t> stored = array;
  ASSERT_EQ(swap(1, FourCC("ARAY"), int32_t(array.size()), reinterpret_cast<Ptr>(array.data())), 1);
  EXPECT_EQ(array[0], 0xAA);
  EXPECT_EQ(LoadLE16(&array[2]), 2);
  EXPECT_EQ(LoadLE16(&array[4]), 3);
  // Group 1 at 6 (item 8-15), group 2 at 16 (item 18-25), group 3 at 26,
  // group 4 at 28 (item 30-37).
  for (size_t count : {6, 16, 28}) EXPECT_EQ(LoadLE16(&array[count]), 1) << count;
  EXPECT_EQ(LoadLE16(&array[26]), 0);
  for (size_t item : {8, 18, 30}) {
    EXPECT_EQ(LoadLE32(&array[item]), 0x01020304u) << item;
    EXPECT_EQ(LoadLE32(&array[item + 4]), 7u) << item;
  }
  ASSERT_EQ(swap(0, FourCC("ARAY"), int32_t(array.size()), reinterpret_cast<Ptr>(array.data())), 1);
  EXPECT_EQ(array, stored);

  // 'LGCD' of 7 bytes: three 16-bit values, the last byte left.
  uint8_t codes[] = {0, 3, 0, 1, 0, 2, 9};
  ASSERT_EQ(swap(1, FourCC("LGCD"), 7, reinterpret_cast<Ptr>(codes)), 1);
  const uint8_t swapped[] = {3, 0, 1, 0, 2, 0, 9};
  EXPECT_EQ(std::memcmp(codes, swapped, 7), 0);
  // 'XPPR': 32-bit values; another type is not the package's.
  uint8_t print[] = {0, 0, 0, 1, 0, 0, 0, 36};
  ASSERT_EQ(swap(1, FourCC("XPPR"), 8, reinterpret_cast<Ptr>(print)), 1);
  EXPECT_EQ(print[0], 1);
  EXPECT_EQ(print[4], 36);
  uint8_t other[] = {1, 2};
  EXPECT_EQ(swap(1, FourCC("ABCD"), 2, reinterpret_cast<Ptr>(other)), 0);
  EXPECT_EQ(other[0], 1);
}

}  // namespace

namespace {

// The names nm lists, one a line, of a command's output.
std::set<std::string> Names(const std::string& command) {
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

TEST(QZWriteLinkTest, ThePlugInReachesNoEngineLanguageOrShellSymbol) {
  QZ_REQUIRE_PROGRAM("/usr/bin/nm", "binutils");
  const std::set<std::string> undefined = Names("/usr/bin/nm -D --undefined-only " + BuiltPlugin("QZWrite") + ".so");
  ASSERT_FALSE(undefined.empty());
  const std::set<std::string> serverOnly = Names(std::string("/usr/bin/nm --defined-only ") + QZ_SERVER_ONLY_LIBRARIES);
  ASSERT_FALSE(serverOnly.empty());
  std::vector<std::string> reached;
  for (const std::string& name : undefined)
    if (serverOnly.count(name)) reached.push_back(name);
  EXPECT_TRUE(reached.empty()) << reached.size() << " such as " << reached.front();
  // What it exports: the entry and the swapping, nothing else of its own.
  const std::set<std::string> exported = Names("/usr/bin/nm -D --defined-only --extern-only " + BuiltPlugin("QZWrite") + ".so");
  EXPECT_EQ(exported.count("QuzenPack"), 1u);
  EXPECT_EQ(exported.count("SwapRsrcProc"), 1u);
  for (const std::string& name : exported)
    EXPECT_TRUE(name == "QuzenPack" || name == "SwapRsrcProc" || name.rfind("__", 0) == 0 || name.rfind("_", 0) == 0)
        << name;
}

// The language commands as the host calls them: the area a reference
// names, the last error, the error method and the stack it needs. The
// host's method calls (codes 117 and 118), its free stack and its alerts
// are scripted; the rest is the real host's.
constexpr const char* kNotAnAreaText = "This is not an area of the word processor.";

class QZWriteLanguageDispatchTest : public PluginOverDatabaseTest {
 protected:
  std::vector<std::string> Plugins() const override { return {BuiltPlugin("QZWrite")}; }
  int16_t PackageId() const override { return kQZWrite; }

  // One call of a user method: its name and its parameters as text.
  struct MethodCall {
    std::string name;
    std::vector<std::string> values;
    bool operator==(const MethodCall&) const = default;
  };
  friend std::ostream& operator<<(std::ostream& out, const MethodCall& call) {
    out << call.name << "(";
    for (size_t i = 0; i < call.values.size(); ++i) out << (i ? ";" : "") << call.values[i];
    return out << ")";
  }

  void SetUp() override {
    PluginOverDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    // The package the host started goes; it starts again over the script.
    PackInitBlock none{};
    ASSERT_NO_FATAL_FAILURE(Enter(kPackTeardown, &none));
    host_ = std::make_unique<ScriptedHost>();
    host_->FreeStack(64000);
    host_->Answer(EX_METHOD_FIND, [this](EntryParamBlock* block) {
      const std::string name(reinterpret_cast<const char*>(block->text + 1), block->text[0]);
      methodNames_.push_back(name);
      block->long1 = intptr_t(methodNames_.size());
    });
    host_->Answer(EX_METHOD_EXECUTE, [this](EntryParamBlock* block) { RunScriptedMethod(block); });
    host_->Answer(EX_ALERT, [this](EntryParamBlock* block) {
      const auto* text = reinterpret_cast<const uint8_t*>(block->long1);
      alerts_.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
      block->long2 = 1;
    });
    PackInitBlock init = host_->InitBlock();
    ASSERT_NO_FATAL_FAILURE(Enter(kPackInit, &init));
    ASSERT_EQ(init.packageVersion, 0x660);
  }
  void TearDown() override {
    PackInitBlock none{};
    Enter(kPackTeardown, &none);
    host_.reset();
    PluginOverDatabaseTest::TearDown();
  }

  void Enter(int16_t selector, void* block, intptr_t* result = nullptr) {
    auto* p = const_cast<PackageRecord*>(LoadedPackage(kQZWrite));
    ASSERT_NE(p, nullptr);
    auto entry = PackExport<QuzenPackProc>("QuzenPack");
    ASSERT_NE(entry, nullptr);
    const int16_t kept = CurrentResourceFile();
    SelectResourceFile(p->resourceFile);
    intptr_t answer = -1;
    entry(selector, block, &p->data, result ? result : &answer);
    SelectResourceFile(kept);
  }

  // A live area of a form, made by the host's set-up event: its reference
  // is the token the host keeps in its private-data long.
  struct HostArea {
    EventRecord event{};
    Rect rect{10, 20, 210, 420};
    uint8_t name[32] = {4, 'B', 'o', 'd', 'y'};
    int32_t data = 0;
  };
  void SendAreaEvent(HostArea* area, int16_t kind, uint16_t modifiers = 0, intptr_t message = 0) {
    area->event = EventRecord{};
    area->event.kind = kind;
    area->event.message = message;
    area->event.modifiers = modifiers;
    void* block[5] = {&area->event, &area->rect, area->name, &area->data, nullptr};
    Enter(1, block);
  }
  int32_t MakeArea(HostArea* area) {
    SendAreaEvent(area, 16, 1);
    return area->data;
  }

  // Command 28: the area's last error (1022 for no area).
  int32_t LastError(int32_t area) {
    void* params[] = {&area};
    intptr_t result = -1;
    Enter(28, params, &result);
    return int32_t(result);
  }
  void SetErrorMethod(const char* name) {
    uint8_t text[256] = {uint8_t(std::strlen(name))};
    std::memcpy(text + 1, name, text[0]);
    void* params[] = {text};
    Enter(52, params);
  }
  // Command 58: an event method of the area; event 11 fails with 1044.
  void SetEventMethod(int32_t area, int16_t event, const char* name) {
    uint8_t text[256] = {uint8_t(std::strlen(name))};
    std::memcpy(text + 1, name, text[0]);
    void* params[] = {&area, &event, text};
    Enter(58, params);
  }

  void RunScriptedMethod(EntryParamBlock* block) {
    MethodCall call;
    const auto number = size_t(block->long1);
    call.name = number >= 1 && number <= methodNames_.size() ? methodNames_[number - 1] : "?";
    auto* records = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(block->handle));
    for (intptr_t i = 1; i <= block->long2; ++i) {
      const TaggedValue* v = &records[i];
      if (v->tag == kTagFixedString || v->tag == kTagAlpha)
        call.values.emplace_back(reinterpret_cast<const char*>(ValueString(v) + 1), ValueString(v)[0]);
      else
        call.values.push_back(std::to_string(int64_t(ValueAsNumber(v))));
    }
    calls_.push_back(call);
    if (insideMethod_) insideMethod_(call);
  }

  std::unique_ptr<ScriptedHost> host_;
  std::vector<std::string> methodNames_;
  std::vector<MethodCall> calls_;
  std::vector<std::string> alerts_;
  std::function<void(const MethodCall&)> insideMethod_;
};

TEST_F(QZWriteLanguageDispatchTest, ErrorsAreRecordedPerAreaAndReachTheErrorMethodOnce) {
  HostArea body;
  const int32_t area = MakeArea(&body);
  ASSERT_NE(area, 0);
  // Without an error method the error is only recorded.
  EXPECT_EQ(LastError(0), 1022);
  EXPECT_EQ(LastError(area), 0);
  EXPECT_TRUE(calls_.empty());

  SetErrorMethod("OnError");
  // No area: the method gets reference 0, the error and its text; a
  // successful command calls nothing.
  EXPECT_EQ(LastError(0), 1022);
  EXPECT_EQ(LastError(area), 0);
  EXPECT_EQ(calls_, (std::vector<MethodCall>{{"OnError", {"0", "1022", kNotAnAreaText}}}));

  // A command failing inside the error method is recorded in its own area
  // but does not call the method again. Read back, the error stays
  // recorded and is reported again.
  calls_.clear();
  insideMethod_ = [&](const MethodCall&) { SetEventMethod(area, 11, "Never"); };
  EXPECT_EQ(LastError(0), 1022);
  insideMethod_ = nullptr;
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(LastError(area), 1044);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[1], (MethodCall{"OnError", {std::to_string(area), "1044", "Bad event number."}}));

  // With a short stack the alert shows instead of the method.
  calls_.clear();
  host_->FreeStack(15999);
  EXPECT_EQ(LastError(0), 1022);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(alerts_, (std::vector<std::string>{"Not enough stack to call the method."}));
  host_->FreeStack(16000);
  EXPECT_EQ(LastError(0), 1022);
  EXPECT_EQ(calls_.size(), 1u);

  // A closed area's reference is no area any more; an empty name removes
  // the method.
  SendAreaEvent(&body, 17, 0, 130);  // closed without asking
  body.data = area;
  calls_.clear();
  EXPECT_EQ(LastError(area), 1022);
  EXPECT_EQ(calls_, (std::vector<MethodCall>{{"OnError", {"0", "1022", kNotAnAreaText}}}));
  SetErrorMethod("");
  calls_.clear();
  EXPECT_EQ(LastError(0), 1022);
  EXPECT_TRUE(calls_.empty());
  body.data = 0;
}

// Commands 52, 57, 58 and 116 register the methods, 170 to 172 read them
// back: per area or globally (P1 = 0), an empty name removes one.
TEST_F(QZWriteLanguageDispatchTest, MethodsAreRegisteredPerAreaOrGlobally) {
  HostArea body;
  const int32_t area = MakeArea(&body);
  ASSERT_NE(area, 0);
  auto name = [this](int16_t command, int32_t reference, int16_t event = 0) {
    uint8_t text[256] = {};
    intptr_t result = reinterpret_cast<intptr_t>(text);
    void* params[] = {&reference, &event};
    Enter(command, command == 172 ? nullptr : params, &result);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  };
  auto setName = [this](int16_t command, int32_t reference, const char* method) {
    uint8_t text[256] = {uint8_t(std::strlen(method))};
    std::memcpy(text + 1, method, text[0]);
    void* params[] = {&reference, text};
    Enter(command, params);
  };
  SetErrorMethod("OnError");
  setName(116, 0, "AllCommands");
  setName(116, area, "BodyCommands");
  setName(57, area, "BodyMenus");
  SetEventMethod(0, 4, "AnyEventFour");
  SetEventMethod(area, -1, "BodyEvents");
  SetEventMethod(0, 11, "Ignored");  // no area: a bad event is ignored
  calls_.clear();
  const struct {
    int16_t command;
    int32_t reference;
    int16_t event;
    const char* name;
    int32_t lastError;  // of the area afterwards
  } reads[] = {
      {172, 0, 0, "OnError", 0},        {171, 0, 0, "AllCommands", 0}, {171, area, 0, "BodyCommands", 0},
      {170, 0, 4, "AnyEventFour", 0},   {170, area, 4, "", 0},          {170, area, -1, "BodyEvents", 0},
      {170, 0, 11, "", 0},              {170, area, 11, "", 1044},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(testing::Message() << r.command << " " << r.reference << " " << r.event);
    EXPECT_EQ(name(r.command, r.reference, r.event), r.name);
    EXPECT_EQ(LastError(area), r.lastError);
  }
  // An empty name with a bad event changes nothing and is no error; with
  // a name it is 1044. Removing: an empty name.
  SetEventMethod(area, 12, "");
  EXPECT_EQ(LastError(area), 0);
  SetEventMethod(area, -1, "");
  setName(116, area, "");
  EXPECT_EQ(name(170, area, -1), "");
  EXPECT_EQ(name(171, area), "");
  EXPECT_EQ(name(171, 0), "AllCommands");
  // The 1044s above were reported: no other error reached the method.
  for (const MethodCall& call : calls_) EXPECT_EQ(call.values.at(1), "1044") << call;
  EXPECT_EQ(calls_.size(), 2u);
  SendAreaEvent(&body, 17, 0, 130);
}

TEST_F(QZWriteLanguageDispatchTest, NumbersWithoutACommandChangeNothing) {
  HostArea body;
  const int32_t area = MakeArea(&body);
  ASSERT_NE(area, 0);
  SetEventMethod(area, 11, "Never");  // 1044 recorded
  SetErrorMethod("OnError");
  calls_.clear();
  int32_t reference = area;
  int32_t storage[8][64] = {};
  void* params[9] = {&reference};
  for (int i = 1; i < 9; ++i) params[i] = storage[i - 1];
  for (int32_t number : {0, 6, 7, 8, 23, 33, 55, 56, 64, 66, 67, 81, 82, 83, 92, 93, 94, 95, 96, 97, 98, 99, 173,
                         200, 1000}) {
    SCOPED_TRACE(number);
    intptr_t result = 77;
    Enter(int16_t(number), params, &result);
    EXPECT_EQ(result, 77);
  }
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(LastError(area), 1044);
  SendAreaEvent(&body, 17, 0, 130);
}

// The last command's area deleted (a form closing it, process 1 ending
// with it offscreen): the next method call, a click in another area, keeps
// and restores no context naming its document (a stale one would be read
// and written after the document was freed), and the deleted references
// are no areas.
TEST_F(QZWriteLanguageDispatchTest, ADeletedAreaLeavesNoContextForTheNextMethodCall) {
  // New areas edit in place at any size (options 8 and 9 the least).
  for (int16_t option : {8, 9}) {
    int32_t none = 0;
    int16_t value = 0;
    uint8_t text[256] = {};
    void* params[] = {&none, &option, &value, text};
    Enter(137, params);
  }
  HostArea clicked, closed;
  const int32_t area = MakeArea(&clicked);
  ASSERT_NE(area, 0);
  {
    QZWriteTextRecord text{5, AllocHandle(5)};
    std::memcpy(*text.text, "Hello", 5);
    int32_t reference = area;
    void* params[] = {&reference, &text};
    Enter(19, params);
    FreeHandle(text.text);
  }
  SetEventMethod(area, 2, "OnClick");
  // Clicks far apart in time, so that none is a double click.
  uint32_t ticks = 0;
  const auto click = [&] {
    calls_.clear();
    ticks += 1000;
    for (int16_t kind : {1, 2}) {
      clicked.event = EventRecord{};
      clicked.event.kind = kind;
      clicked.event.ticks = ticks;
      clicked.event.point.v = 60;
      clicked.event.point.h = 120;
      void* block[5] = {&clicked.event, &clicked.rect, clicked.name, &clicked.data, nullptr};
      Enter(1, block);
    }
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].name, "OnClick");
  };
  ASSERT_NO_FATAL_FAILURE(click());

  const int32_t closedArea = MakeArea(&closed);
  ASSERT_NE(closedArea, 0);
  EXPECT_EQ(LastError(closedArea), 0);
  SendAreaEvent(&closed, 17, 0, 130);
  ASSERT_EQ(closed.data, 0);
  ASSERT_NO_FATAL_FAILURE(click());

  intptr_t offscreen = 0;
  Enter(47, nullptr, &offscreen);
  ASSERT_NE(offscreen, 0);
  EXPECT_EQ(LastError(int32_t(offscreen)), 0);
  Enter(-4, reinterpret_cast<void*>(intptr_t(1)));
  ASSERT_NO_FATAL_FAILURE(click());

  SetErrorMethod("OnError");
  calls_.clear();
  EXPECT_EQ(LastError(int32_t(offscreen)), 1022);
  EXPECT_EQ(LastError(closedArea), 1022);
  EXPECT_EQ(LastError(area), 0);
  EXPECT_EQ(calls_, (std::vector<MethodCall>{{"OnError", {"0", "1022", kNotAnAreaText}},
                                              {"OnError", {"0", "1022", kNotAnAreaText}}}));
  SendAreaEvent(&clicked, 17, 0, 130);
}

// Areas still open when the package is torn down, a form's and an
// offscreen one, go with it: the memory in use is what it was before they
// were made.
TEST_F(QZWriteLanguageDispatchTest, TheTeardownDeletesTheAreasLeftOpen) {
#if defined(__SANITIZE_ADDRESS__)
  HostArea body;
  const auto cycle = [&] {
    ASSERT_NE(MakeArea(&body), 0);
    intptr_t offscreen = 0;
    Enter(47, nullptr, &offscreen);
    ASSERT_NE(offscreen, 0);
    for (int32_t reference : {body.data, int32_t(offscreen)}) {
      QZWriteTextRecord text{5, AllocHandle(5)};
      std::memcpy(*text.text, "Hello", 5);
      void* params[] = {&reference, &text};
      Enter(19, params);
      FreeHandle(text.text);
      EXPECT_EQ(LastError(reference), 0);
    }
    PackInitBlock none{};
    Enter(kPackTeardown, &none);
    body.data = 0;
    PackInitBlock init = host_->InitBlock();
    Enter(kPackInit, &init);
  };
  // The first cycle fills the caches that the next one reuses; the
  // scripted host's record of calls is not the package's.
  ASSERT_NO_FATAL_FAILURE(cycle());
  const auto held = [this] {
    return size_t(__sanitizer_get_current_allocated_bytes()) - host_->Calls().capacity() * sizeof(ScriptedHost::Call);
  };
  const size_t before = held();
  ASSERT_NO_FATAL_FAILURE(cycle());
  EXPECT_EQ(held(), before);
#else
  GTEST_SKIP() << "the allocator's figures come from the address sanitizer";
#endif
}

// The area's own event methods in a form: closing raises 5 (no longer
// active) and then 10, both with 0; a method of another event is not
// called.
TEST_F(QZWriteLanguageDispatchTest, ClosingTheAreaRaisesItsEventsFiveAndTen) {
  HostArea body;
  const int32_t area = MakeArea(&body);
  ASSERT_NE(area, 0);
  for (int16_t event : {4, 5, 10}) SetEventMethod(area, event, ("Event" + std::to_string(event)).c_str());
  ASSERT_EQ(LastError(area), 0);
  calls_.clear();
  SendAreaEvent(&body, 17, 0, 130);  // closed without asking
  body.data = 0;
  std::vector<std::string> seen;
  for (const MethodCall& call : calls_)
    seen.push_back(call.name + " " + (call.values.size() == 6 ? call.values[4] + "/" + call.values[5] : "?"));
  EXPECT_EQ(seen, (std::vector<std::string>{"Event5 5/0", "Event10 10/0"}));
}

}  // namespace

TEST_F(QZWriteRoadTest, TheAreaCommandMakesAWordProcessorAreaAndItCloses) {
  EventRecord event{};
  Rect rect{10, 20, 210, 320};
  uint8_t name[32] = {4, 'B', 'o', 'd', 'y'};
  int32_t data = 0;
  void* block[5] = {&event, &rect, name, &data, nullptr};
  event.kind = 16;
  event.modifiers = 1;  // a live area of a form
  Enter(1, block);
  EXPECT_NE(data, 0);
  event = EventRecord{};
  event.kind = 0;
  Enter(1, block);
  event = EventRecord{};
  event.kind = 17;
  event.message = 130;  // may not be refused
  Enter(1, block);
  EXPECT_EQ(data, 0);
}

namespace {

// The table templates of the shipped resource file, as the package's file
// hands them to the machine: name, size, the lines switch, the default
// alignment and the count of the every-row list.
TEST_F(QZWriteRoadTest, ShippedTableTemplatesReadInTheMachinesOrder) {
  const PackageRecord* p = LoadedPackage(kQZWrite);
  ASSERT_NE(p, nullptr);
  struct Template {
    int16_t id;
    const char* name;
    uint32_t size;
    uint8_t lines;
    uint16_t alignment, rowList;
  } templates[] = {
      {12100, "Simple", 30, 0, 3, 1},
      {12370, "Grid", 70, 1, 1, 6},
      {12371, "Striped", 70, 0, 1, 0},
      {12372, "Headings", 46, 1, 2, 0},
  };
  const int16_t kept = CurrentResourceFile();
  SelectResourceFile(p->resourceFile);
  EXPECT_EQ(CountResourcesOfTypeInCurrent(FourCC("ARAY")), 4);
  for (const Template& t : templates) {
    SCOPED_TRACE(t.name);
    Handle h = FetchResourceFromCurrent(FourCC("ARAY"), t.id);
    ASSERT_NE(h, nullptr);
    int16_t id = 0;
    ResType type = 0;
    Str255 name{};
    GetResourceInfo(h, &id, &type, name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), t.name);
    ASSERT_EQ(HandleByteSize(h), t.size);
    const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
    EXPECT_EQ(bytes[0], t.lines);
    uint16_t alignment = 0, rowList = 0;
    std::memcpy(&alignment, bytes + 4, 2);
    std::memcpy(&rowList, bytes + 6, 2);
    EXPECT_EQ(alignment, t.alignment);
    EXPECT_EQ(rowList, t.rowList);
  }
  SelectResourceFile(kept);
}

}  // namespace
