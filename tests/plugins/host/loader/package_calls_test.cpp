// Calling packages registered by the test itself: the pattern selectors
// (-100 to -199) go only to packages with a 'Pat#' of the current package
// number, and a command entry with its text-conversion flag on sees its
// texts in the Windows character set and gives them back in the Mac set.
// Then a road through the interpreter to the test plug-in with the flag on.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/memory/array_elements.h"
#include "language/interpreter/plugin_calls.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/package_tables.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "shell/start/application_main.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/language/tokens/token_fixture.h"
#include "tests/plugins/host/loader/testpack_load.h"

namespace {

// Mac and Windows bytes of the characters the tests use (é, €, œ, “, ”).
constexpr char kPcMacText[] = "\x8E\xDB\xCF\xD2\xD3";
constexpr char kPcWindowsText[] = "\xE9\x80\x9C\x93\x94";

std::string PcBytes(Handle h, int32_t length) {
  return h ? std::string(reinterpret_cast<const char*>(*h), size_t(length)) : std::string();
}
std::string PcPString(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

Handle PcHandle(const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// What the fake package saw and does.
struct PcSeen {
  std::vector<int16_t> selectors;  // the notices, with the package number in the low byte
  std::string string, text, textElements, stringElements;
  Handle lent = nullptr;
  bool replaceText = false;  // put a handle of its own in the text record
  bool dropResultSlot = false;  // overwrite the result slot after filling the record
  std::string stringStorage;    // the string array's storage bytes as the package got them
  // By package number: the version written into the initialisation block and
  // the answer to it.
  std::map<int16_t, std::pair<int32_t, intptr_t>> init;
  intptr_t patternAnswer = -1;
};
PcSeen gPcSeen;

std::string PcElements(TaggedValue* array) {
  std::string out;
  for (int32_t i = 0; i <= HeldCount(array); ++i) {
    uint8_t* e = ElementAddress(array, i);
    if (array->tag == kTagFixedStringArray) {
      const int32_t room = ElementSizeOf(array) - 1;
      out += std::string(reinterpret_cast<const char*>(e + 1), size_t(std::min<int32_t>(e[0], room))) + "|";
    } else {
      uint16_t length;
      Handle h;
      std::memcpy(&length, e, 2);
      std::memcpy(&h, e + 2, sizeof h);
      out += PcBytes(h, length) + "|";
    }
  }
  return out;
}

// Command 1, "PcTexts(&S;&T;&Y;&Y):T": records its texts in the form it got
// them, adds a Windows "€" to the string, and answers the Windows “€”.
void PcEntry(int16_t selector, void* block, Handle* data, intptr_t* result) {
  const auto number = int16_t(reinterpret_cast<intptr_t>(*data));
  if (*result == -1 && selector > 0) return;  // an area event
  if (selector < 0) {
    gPcSeen.selectors.push_back(int16_t(selector * 100 - number));
    if (selector <= -100) *result = gPcSeen.patternAnswer;
    if (selector == kPackInit && gPcSeen.init.count(number)) {
      static_cast<PackInitBlock*>(block)->packageVersion = gPcSeen.init[number].first;
      *result = gPcSeen.init[number].second;
    }
    return;
  }
  void** params = static_cast<void**>(block);
  auto* string = static_cast<uint8_t*>(params[0]);
  auto* text = static_cast<PluginTextRecord*>(params[1]);
  gPcSeen.string = PcPString(string);
  gPcSeen.text = PcBytes(text->text, text->length);
  gPcSeen.lent = text->text;
  gPcSeen.textElements = PcElements(static_cast<TaggedValue*>(params[2]));
  gPcSeen.stringElements = PcElements(static_cast<TaggedValue*>(params[3]));
  Handle storage = ValueArrayElements(static_cast<TaggedValue*>(params[3]));
  gPcSeen.stringStorage = PcBytes(storage, storage ? HandleByteSize(storage) : 0);
  string[++string[0]] = '\x80';
  if (gPcSeen.replaceText) {
    text->text = PcHandle("\x80\x9C" "ab");  // the lent one stays the host's
    text->length = 4;
  }
  auto* out = reinterpret_cast<PluginTextRecord*>(*result);
  out->text = PcHandle("\x93\x80\x94");
  out->length = 3;
  if (gPcSeen.dropResultSlot) *result = 0;
}

class PackageCallsTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    gPcSeen = PcSeen{};
    handles_ = LiveHandleCount();
    savedApplicationFile_ = ApplicationResourceFile;
  }
  void TearDown() override {
    UnloadAllPackages();
    ApplicationResourceFile = savedApplicationFile_;
    EXPECT_EQ(LiveHandleCount(), handles_);
    ExecutorTest::TearDown();
  }
  // A package served by PcEntry; its number is in its data slot.
  static int16_t AddPackage(int16_t id, int16_t resourceFile) {
    Str255 name = {4, 'F', 'a', 'k', 'e'};
    const int16_t n = RegisterPackage(name, FileSpec{}, resourceFile, id, id, 0, 0, BuiltInModule(),
                                      PcEntry, kLibraryBuiltIn, kEntryKindStdcall);
    PackageAt(n)->data = reinterpret_cast<Handle>(intptr_t(n));
    PackageAt(n)->started = 1;
    return n;
  }
  // A resource file holding 'Pat#' resources of the ids given.
  static int16_t PatternFile(const char* name, std::vector<int16_t> ids) {
    Str255 file;
    file[0] = uint8_t(std::strlen(name));
    std::memcpy(file + 1, name, file[0]);
    CreateResourceFile(file);
    const int16_t ref = OpenResourceFile(file);
    SelectResourceFile(ref);
    for (int16_t id : ids) AddResourceEntry(AllocZeroedHandle(2), FourCC("Pat#"), id, file);
    UpdateResFile(ref);
    return ref;
  }
  int32_t handles_ = 0;
  int16_t savedApplicationFile_ = 0;
};

TEST_F(PackageCallsTest, PatternSelectorsGoOnlyToPackagesWithAPatternListOfTheCurrentPackage) {
  const int16_t own = PatternFile("C:\\Own.RSR", {15100});
  const int16_t alsoOwn = PatternFile("C:\\AlsoOwn.RSR", {15000, 15100});
  const int16_t other = PatternFile("C:\\Other.RSR", {15200});
  const int16_t program = PatternFile("C:\\Program.RSR", {15100});
  ApplicationResourceFile = program;
  const int16_t a = AddPackage(15100, own);    // has it in its own file
  const int16_t b = AddPackage(15200, other);  // has another id only
  const int16_t c = AddPackage(14000, -1);     // a built-in: the program's file has it
  PackageAt(a)->started = 0;                   // not started: no notice
  const int16_t d = AddPackage(15300, alsoOwn);
  const int16_t savedNumber = CurrentPackageNumber;
  CurrentPackageNumber = 15100;
  gPcSeen.patternAnswer = 254;
  EXPECT_EQ(PackCall(-100, 0), 254);
  EXPECT_EQ(gPcSeen.selectors, (std::vector<int16_t>{int16_t(-10000 - c), int16_t(-10000 - d)}));
  // -100 keeps only 254; the others keep any answer but -1.
  gPcSeen.patternAnswer = 7;
  EXPECT_EQ(PackCall(-100, 0), -1);
  EXPECT_EQ(PackCall(-150, 0), 7);
  EXPECT_EQ(PackCall(-150, b), -1);  // asked by number, still without the list
  // The current package number is restored after each call.
  EXPECT_EQ(CurrentPackageNumber, 15100);
  CurrentPackageNumber = 15200;
  gPcSeen.selectors.clear();
  PackCall(-199, 0);
  EXPECT_EQ(gPcSeen.selectors, (std::vector<int16_t>{int16_t(-19900 - b)}));
  CurrentPackageNumber = savedNumber;
  UnloadAllPackages();  // closes the packages' files
  CloseResourceFile(program);
}

TEST_F(PackageCallsTest, NoticesFollowTheInitialisationsAnswerAndVersionAndTeardownRunsBackwards) {
  const int16_t a = AddPackage(15100, -1);
  const int16_t b = AddPackage(15200, -1);
  const int16_t c = AddPackage(15300, -1);
  gPcSeen.init[a] = {0x64F, kPackWantsMemoryNotices};  // memory notices, no process notices
  gPcSeen.init[b] = {0x650, 0};                        // process notices only
  gPcSeen.init[c] = {0x660, 7};
  for (int16_t n : {a, b, c}) PackageAt(n)->started = 0;
  auto sent = [](int16_t selector, std::vector<int16_t> numbers) {
    std::vector<int16_t> encoded;
    for (int16_t n : numbers) encoded.push_back(int16_t(selector * 100 - n));
    return encoded;
  };
  PackCall(kPackProcessStart, 0);  // nobody has been started
  EXPECT_EQ(gPcSeen.selectors, std::vector<int16_t>{});
  EXPECT_EQ(PackCall(kPackInit, 0), 7);
  EXPECT_EQ(gPcSeen.selectors, sent(kPackInit, {a, b, c}));
  gPcSeen.selectors.clear();
  EXPECT_EQ(PackCall(kPackMemoryShort, 0), -1);  // the last answer, -1 included
  EXPECT_EQ(gPcSeen.selectors, sent(kPackMemoryShort, {a}));
  gPcSeen.selectors.clear();
  PackCall(kPackProcessStart, 0);
  PackCall(kPackProcessEnd, 0);
  EXPECT_EQ(gPcSeen.selectors, [&] {
    std::vector<int16_t> both = sent(kPackProcessStart, {b, c});
    for (int16_t s : sent(kPackProcessEnd, {b, c})) both.push_back(s);
    return both;
  }());
  EXPECT_EQ(PackageAt(c)->thirdCapability, 1);
  EXPECT_EQ(PackageAt(b)->thirdCapability, 0);
  gPcSeen.selectors.clear();
  PackCall(kPackTeardown, 0);
  EXPECT_EQ(gPcSeen.selectors, sent(kPackTeardown, {c, b, a}));
}

// The texts handed to "PcTexts" and what they are after the call.
struct PcCall {
  uint8_t string[256] = {};
  PluginTextRecord text{};
  TaggedValue texts{}, strings{};
  PluginTextRecord result{};
  Handle caller = nullptr;

  explicit PcCall(const std::string& mac) {
    string[0] = uint8_t(mac.size());
    std::memcpy(string + 1, mac.data(), mac.size());
    caller = PcHandle(mac);
    text = {int16_t(mac.size()), caller};
    EXPECT_EQ(NewArrayStorage(&texts, kTagTextArray, 1, kTextElementSize), 0);
    for (int32_t i = 0; i <= 1; ++i) {
      Handle h = PcHandle(mac.substr(size_t(i)));
      const uint16_t length = uint16_t(mac.size() - size_t(i));
      std::memcpy(ElementAddress(&texts, i), &length, 2);
      std::memcpy(ElementAddress(&texts, i) + 2, &h, sizeof h);
    }
    EXPECT_EQ(NewArrayStorage(&strings, kTagFixedStringArray, 1, FixedStringElementSize(8)), 0);
    for (int32_t i = 0; i <= 1; ++i) {
      uint8_t* e = ElementAddress(&strings, i);
      e[0] = uint8_t(mac.size() - size_t(i));
      std::memcpy(e + 1, mac.data() + i, e[0]);
    }
  }
  ~PcCall() {
    if (text.text != nullptr) FreeHandle(text.text);
    if (result.text != nullptr) FreeHandle(result.text);
    ClearValue(&texts);
    ClearValue(&strings);
  }
  int16_t Run(int16_t index) {
    void* block[5] = {string, &text, &texts, &strings, nullptr};
    intptr_t slot = reinterpret_cast<intptr_t>(&result);
    return CallPackageCommand(index, block, &slot, true);
  }
};

TEST_F(PackageCallsTest, ConvertedCommandsSeeWindowsTextsAndGiveMacTextsBack) {
  const std::string mac = kPcMacText, windows = kPcWindowsText;
  const int16_t n = AddPackage(15100, -1);
  Str255 declaration = {23};
  std::memcpy(declaration + 1, "PcTexts(&S;&T;&Y;&Y):T", 23);
  AddPackageCommand(15100, n, 1, declaration);
  const int16_t index = PackageCommandCount();

  for (bool convert : {false, true}) {
    for (bool replace : {false, true}) {
      SCOPED_TRACE(testing::Message() << "convert " << convert << " replace " << replace);
      ASSERT_TRUE(SetPackageCommandTextConversion(index, convert));
      gPcSeen.replaceText = replace;
      PcCall call(mac);
      ASSERT_EQ(call.Run(index), 0);
      const std::string seen = convert ? windows : mac;
      EXPECT_EQ(gPcSeen.string, seen);
      EXPECT_EQ(gPcSeen.text, seen);
      EXPECT_EQ(gPcSeen.textElements, seen + "|" + seen.substr(1) + "|");
      EXPECT_EQ(gPcSeen.stringElements, seen + "|" + seen.substr(1) + "|");
      // Converted, the package was lent a copy, never the caller's handle.
      EXPECT_EQ(gPcSeen.lent == call.caller, !convert);
      // After the call everything is in the Mac set again; the text is back
      // in the caller's handle, sized to what the package left.
      const std::string euro = convert ? "\xDB" : "\x80";
      EXPECT_EQ(PcPString(call.string), mac + euro);
      if (!replace || convert) {
        EXPECT_EQ(call.text.text, call.caller);
      } else {
        FreeHandle(call.caller);  // unconverted, the package's own handle replaced it
      }
      EXPECT_EQ(PcBytes(call.text.text, call.text.length),
                replace ? (convert ? std::string("\xDB\xCF" "ab") : std::string("\x80\x9C" "ab")) : mac);
      EXPECT_EQ(HandleByteSize(call.text.text), call.text.length);
      EXPECT_EQ(PcElements(&call.texts), mac + "|" + mac.substr(1) + "|");
      EXPECT_EQ(PcElements(&call.strings), mac + "|" + mac.substr(1) + "|");
      EXPECT_EQ(PcBytes(call.result.text, call.result.length), convert ? "\xD2\xDB\xD3" : "\x93\x80\x94");
    }
  }
}

TEST_F(PackageCallsTest, DamagedLengthsAreHeldToTheirStorage) {
  const int16_t n = AddPackage(15100, -1);
  Str255 declaration = {23};
  std::memcpy(declaration + 1, "PcTexts(&S;&T;&Y;&Y):T", 23);
  AddPackageCommand(15100, n, 1, declaration);
  const int16_t index = PackageCommandCount();
  ASSERT_TRUE(SetPackageCommandTextConversion(index, 1));
  PcCall call("\x8E\x8E");
  call.text.length = 3000;                    // the handle holds 2 bytes
  ElementAddress(&call.strings, 1)[0] = 200;  // an element of 9 bytes
  SetValueArrayCount(&call.texts, 50);        // storage for 2 elements
  ASSERT_EQ(call.Run(index), 0);
  EXPECT_EQ(gPcSeen.text, "\xE9\xE9");
  EXPECT_EQ(gPcSeen.textElements, "\xE9\xE9|\xE9|");
  EXPECT_EQ(call.text.length, 2);
  SetValueArrayCount(&call.texts, 1);
  // An area event's block is no parameter block: nothing is converted.
  uint8_t event[16] = {200};
  void* areaBlock[5] = {event, event, event, event, nullptr};
  intptr_t areaResult = -1;
  EXPECT_EQ(CallPackageCommand(index, areaBlock, &areaResult, true), 0);
  EXPECT_EQ(event[0], 200);
}

TEST_F(PackageCallsTest, AStringArrayWithADamagedSizeWordIsConvertedOnlyWithinItsElements) {
  const int16_t n = AddPackage(15100, -1);
  Str255 declaration = {23};
  std::memcpy(declaration + 1, "PcTexts(&S;&T;&Y;&Y):T", 23);
  AddPackageCommand(15100, n, 1, declaration);
  const int16_t index = PackageCommandCount();
  ASSERT_TRUE(SetPackageCommandTextConversion(index, 1));
  // Two elements of 10 bytes (22 bytes of storage), every byte after the
  // size word a Mac "é" (0x8E, 0xE9 in Windows), so that every length byte
  // claims 142 characters. Per damaged size word, the storage the package sees.
  const std::string mac(20, '\x8E');
  struct Case {
    uint16_t size;
    std::string seen;
  };
  const Case cases[] = {
      {0, mac},                                                    // no element
      {1, mac},                                                    // a length byte alone
      {3, "\x8E\xE9\xE9\x8E\xE9\xE9" + mac.substr(6)},               // two elements of 2 characters
      {20, "\x8E" + std::string(19, '\xE9')},                      // one element, the whole storage
      {21, mac},                                                   // an element past the storage
      {0xFFFF, mac},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    PcCall call("\x8E");
    uint8_t* storage = reinterpret_cast<uint8_t*>(*ValueArrayElements(&call.strings));
    ASSERT_EQ(HandleByteSize(ValueArrayElements(&call.strings)), 22);
    std::memcpy(storage, &c.size, 2);
    std::memcpy(storage + 2, mac.data(), mac.size());
    ASSERT_EQ(call.Run(index), 0);
    EXPECT_EQ(gPcSeen.stringStorage.substr(2), c.seen);
    storage = reinterpret_cast<uint8_t*>(*ValueArrayElements(&call.strings));
    EXPECT_EQ(HandleByteSize(ValueArrayElements(&call.strings)), 22);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(storage + 2), 20), mac);  // back in the Mac set
    std::memset(storage, 0, 22);  // a sound array again for its release
  }
}

TEST_F(PackageCallsTest, TheResultIsConvertedInTheBufferTheCallerGaveWhateverTheSlotHolds) {
  const int16_t n = AddPackage(15100, -1);
  Str255 declaration = {23};
  std::memcpy(declaration + 1, "PcTexts(&S;&T;&Y;&Y):T", 23);
  AddPackageCommand(15100, n, 1, declaration);
  const int16_t index = PackageCommandCount();
  ASSERT_TRUE(SetPackageCommandTextConversion(index, 1));
  gPcSeen.dropResultSlot = true;
  PcCall call("\x8E");
  ASSERT_EQ(call.Run(index), 0);
  EXPECT_EQ(PcBytes(call.result.text, call.result.length), "\xD2\xDB\xD3");
}

// The test plug-in called from methods with the flag on for its commands.
class PackageCallRoadTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadTestPack(sandbox_.Path("C/WinQZX")));
    for (int16_t i = 1; i <= PackageCommandCount(); ++i) SetPackageCommandTextConversion(i, 1);
  }
  void TearDown() override {
    UnloadTestPack();
    ExecutorTest::TearDown();
  }
};

TEST_F(PackageCallRoadTest, MethodsGetTheirTextsBackInTheMacSetAndNoHandleIsLeft) {
  // PackChange upper-cases the ASCII letters of its text in place; PackEcho
  // answers a string made of what it received.
  TaggedValue date;
  MakeDateValue(&date, DateRec{17, 12, 2026});
  SetProcessVariable(P("vDate"), &date);
  Run(Lines({"vN:=1", "vT:=\"\x8E ab \xDB\"", "PackChange(vN;vT)",
             "vEcho:=PackEcho(7;\"\x8E\";\"\xDB t\";vDate;2.5)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  TaggedValue v;
  GetProcessVariable(P("vT"), &v);
  EXPECT_EQ(Text(v), "\x8E AB \xDB");
  ClearValue(&v);
  GetProcessVariable(P("vEcho"), &v);
  EXPECT_EQ(Text(v), "7|\x8E|\xDB t|17/12/2026|2.5");
  ClearValue(&v);
  // A text given as a value, not a variable: what the package was lent is
  // freed with the call.
  const int32_t handles = LiveHandleCount();
  Run(Lines({"PackChange(1;\"\x8E cd\")", "PackChange(1;\"\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(LiveHandleCount(), handles);
}

}  // namespace
