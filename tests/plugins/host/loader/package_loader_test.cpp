// The plug-in host with a real plug-in: TestPack.so and its resource file,
// copied into the "WinQZX" folder beside a sandboxed structure, loaded,
// initialised and called from methods.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/object_defaults.h"
#include "foundation/resources/res_access.h"
#include "language/interpreter/command_calls.h"
#include "platform/base/endian.h"
#include "language/interpreter/plugin_calls.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_format.h"
#include "platform/rsrc/resources.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/loader/area_events.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "shell/start/application_main.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/language/tokens/token_fixture.h"
#include "tests/plugins/host/testpack/testpack_log.h"

namespace fs = std::filesystem;

class PackageLoaderTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    // The program's own resources carry the host's identity.
    ApplicationResourceFile = HomeResourceFile(FetchResource(FourCC("QZSG"), 0));
    InstallPluginHost();
    InstallCommandDispatcher(nullptr);  // commands go through command_calls.h
    folder_ = sandbox_.Path("C/WinQZX");
    fs::create_directories(folder_);
    Install("TestPack");
  }
  void TearDown() override {
    PackCall(kPackTeardown, 0);
    UnloadAllPackages();
    RemovePluginHost();
    ExecutorTest::TearDown();
  }
  void Install(const std::string& stem) {
    fs::copy_file(QZ_TESTPACK_DIR "/TestPack.so", folder_ + "/" + stem + ".so");
    fs::copy_file(QZ_TESTPACK_DIR "/TestPack.RSR", folder_ + "/" + stem + ".RSR");
  }
  static int16_t TestPackNumber() {
    for (int16_t n = 1; n <= PackageCount(); ++n)
      if (PackageAt(n)->packageId == 15100) return n;
    return 0;
  }
  static const TestPackLog* Seen() {
    const PackageRecord* p = PackageAt(TestPackNumber());
    auto seen = reinterpret_cast<const TestPackLog* (*)()>(win::GetProcAddress(p->module, "TestPackSeen"));
    return seen ? seen() : nullptr;
  }
  static CommandEntry Command(int16_t k) {
    CommandEntry e{};
    EXPECT_TRUE(GetPackageCommand(int16_t(PackageAt(TestPackNumber())->firstCommandOffset + k), &e));
    return e;
  }
  std::string folder_;
};

TEST_F(PackageLoaderTest, LoadsAfterTheBuiltInsAndReceivesTheInitialisation) {
  ASSERT_TRUE(LoadAllPackages());
  ASSERT_EQ(PackageCount(), 4);
  EXPECT_EQ(PackageAt(1)->packageId, kChartPackageId);
  EXPECT_EQ(PackageAt(2)->packageId, kOleToolsPackageId);
  EXPECT_EQ(PackageAt(3)->packageId, kQuickReportPackageId);
  const PackageRecord* p = PackageAt(4);
  ASSERT_EQ(TestPackNumber(), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->name + 1), p->name[0]), "TestPack");
  EXPECT_EQ(p->commandListId, 15100);
  EXPECT_EQ(p->libraryKind, kLibraryPlugin);
  EXPECT_EQ(p->noMemoryNotices, 1);
  EXPECT_EQ(p->started, 0);

  PackCall(kPackInit, 0);
  const TestPackLog* seen = Seen();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->initWords[0], 0xF0010706u);
  EXPECT_EQ(seen->initWords[1], 20u);
  EXPECT_EQ(seen->initWords[2], 3u);
  EXPECT_EQ(seen->hostEntry, reinterpret_cast<void*>(HostEntryDispatch));
  // Version 0x650 and the answer 1022.
  p = PackageAt(4);
  EXPECT_EQ(p->started, 1);
  EXPECT_EQ(p->areaMessages, 1);
  EXPECT_EQ(p->processNotices, 1);
  EXPECT_EQ(p->thirdCapability, 0);
  EXPECT_EQ(p->noMemoryNotices, 0);

  EXPECT_EQ(PackCall(kPackMemoryShort, 0), 1);
  PackCall(kPackProcessStart, 0);  // it has process notices from 0x650 on
  PackCall(kPackTeardown, 0);
  ASSERT_EQ(seen->selectorCount, 4);
  EXPECT_EQ(seen->selectors[1], kPackMemoryShort);
  EXPECT_EQ(seen->selectors[2], kPackProcessStart);
  EXPECT_EQ(seen->selectors[3], kPackTeardown);
  EXPECT_EQ(seen->dataSeen, 1);  // its data slot kept what it stored
}

TEST_F(PackageLoaderTest, DeclarationsBecomeCommandEntriesAndThemes) {
  ASSERT_TRUE(LoadAllPackages());
  const CommandEntry echo = Command(1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(echo.name + 1), echo.name[0]), "PackEcho");
  ASSERT_EQ(echo.parameterCount, 5);
  const uint8_t types[5] = {2, 4, 5, 6, 18};
  EXPECT_EQ(std::memcmp(echo.parameterTypes, types, 5), 0);
  EXPECT_EQ(echo.resultType, 4);
  EXPECT_EQ(echo.commandNumber, 1);
  EXPECT_EQ(Command(4).parameterCount, 0);   // PackProbe:L
  EXPECT_EQ(Command(4).resultType, 2);
  EXPECT_EQ(Command(5).hidden, 1);           // %PackHidden
  EXPECT_EQ(Command(6).parameterCount, 0);   // PackBad(&Q): no such letter
  EXPECT_EQ(Command(7).resultType, 14);

  const PackageRecord* p = PackageAt(TestPackNumber());
  ASSERT_EQ(p->themeCount, 1);
  Handle list = *reinterpret_cast<Handle*>(*p->themeLists);
  int16_t words[4] = {};
  std::memcpy(words, *list, sizeof words);
  const int16_t first = p->firstCommandOffset;
  EXPECT_EQ(words[0], 3);
  EXPECT_EQ(words[1], first + 1);
  EXPECT_EQ(words[2], first + 2);
  EXPECT_EQ(words[3], first + 4);
}

TEST_F(PackageLoaderTest, ADuplicatePackageStopsLoading) {
  Install("TestPackCopy");
  EXPECT_FALSE(LoadAllPackages());
  EXPECT_EQ(PackageCount(), 4);
  FileSpec spec;
  ASSERT_EQ(SpecFromNativePath("C:\\WinQZX\\TestPackCopy.so", &spec), 0);
  bool duplicate = false;
  EXPECT_FALSE(LoadPackageFile(spec, 0, 0, &duplicate));
  EXPECT_TRUE(duplicate);
  EXPECT_EQ(PackageCount(), 4);
  // The loaded package's own file again: refused, and its resource file
  // stays open for it.
  ASSERT_EQ(SpecFromNativePath("C:\\WinQZX\\TestPack.so", &spec), 0);
  EXPECT_FALSE(LoadPackageFile(spec, 0, 0, &duplicate));
  EXPECT_TRUE(duplicate);
  SelectResourceFile(PackageAt(4)->resourceFile);
  EXPECT_NE(FetchResourceFromCurrent(FourCC("QBNX"), 15100), nullptr);
}

TEST_F(PackageLoaderTest, AnAliasInThePluginFolderLoadsThePackageItNames) {
  // The package lives elsewhere; the folder holds only a link to its library,
  // whose companion resource file lies beside the target.
  const std::string elsewhere = sandbox_.Path("C/Elsewhere");
  fs::create_directories(elsewhere);
  fs::rename(folder_ + "/TestPack.so", elsewhere + "/TestPack.so");
  fs::rename(folder_ + "/TestPack.RSR", elsewhere + "/TestPack.RSR");
  fs::create_symlink(elsewhere + "/TestPack.so", folder_ + "/Linked.so");
  ASSERT_TRUE(LoadAllPackages());
  ASSERT_EQ(TestPackNumber(), 4);
}

TEST_F(PackageLoaderTest, FilesThatAreNotPackagesAreSkipped) {
  sandbox_.WriteFile("C/WinQZX/Other.so", "not a library");
  sandbox_.WriteFile("C/WinQZX/Other.RSR", "not a resource file");
  sandbox_.WriteFile("C/WinQZX/Lone.so", "no companion");
  ASSERT_TRUE(LoadAllPackages());
  EXPECT_EQ(PackageCount(), 4);
}

TEST_F(PackageLoaderTest, MethodsCallCommandsWithMarshalledParameters) {
  ASSERT_TRUE(LoadAllPackages());
  PackCall(kPackInit, 0);
  TaggedValue date;
  MakeDateValue(&date, DateRec{17, 12, 2026});
  SetProcessVariable(P("vDate"), &date);
  Run(Lines({"vEcho:=PackEcho(7;\"ab\";\"some text\";vDate;2.5)", "vTwice:=PackTwice(21)",
             "vN:=5", "vT:=\"abc\"", "PackChange(vN;vT)", "vProbe:=PackProbe",
             "vHalf:=PackHalf(5)", "vDay:=PackDate"}));
  ASSERT_EQ(LastRuntimeError, 0);
  TaggedValue v;
  GetProcessVariable(P("vEcho"), &v);
  EXPECT_EQ(Text(v), "7|ab|some text|17/12/2026|2.5");
  ClearValue(&v);
  EXPECT_EQ(Variable("vTwice"), 42);
  EXPECT_EQ(Variable("vN"), 6);  // written back into the variable
  GetProcessVariable(P("vT"), &v);
  EXPECT_EQ(Text(v), "ABC");
  ClearValue(&v);
  EXPECT_EQ(Variable("vProbe"), -1);  // a code the host does not serve
  EXPECT_EQ(Variable("vHalf"), 2.5);
  GetProcessVariable(P("vDay"), &v);
  ASSERT_EQ(v.tag, kTagDate);
  EXPECT_EQ(ValueDate(&v).day, 17);
}

TEST_F(PackageLoaderTest, UnknownCommandsAndExtraArgumentsAreRuntimeErrors) {
  ASSERT_TRUE(LoadAllPackages());
  Token t;
  InitToken(&t, kTokenPluginCommand);
  SetTokenName(&t, P("NoSuchCommand"));
  TokenStream s = StreamOf({t});
  EXPECT_EQ(CallCommandTokens(s, 0, -1, nullptr), StoredRuntimeErrorCode(kErrPluginCommandNotFound));
  DisposeTokenStream(s);
  LastRuntimeError = 0;

  Run(Lines({"vTwice:=PackTwice(1;2)"}));
  EXPECT_EQ(LastRuntimeError, StoredRuntimeErrorCode(kErrTooManyParameters));
}

// A resource file with a signature and 'QZID' versions (id, version).
int16_t IdentityFile(const char* name, int16_t signature,
                     const std::vector<std::pair<int16_t, uint16_t>>& versions) {
  Str255 file;
  file[0] = uint8_t(std::strlen(name));
  std::memcpy(file + 1, name, file[0]);
  CreateResourceFile(file);
  const int16_t ref = OpenResourceFile(file);
  if (ref <= 0) return ref;
  SelectResourceFile(ref);
  if (signature != 0) {
    Handle sig = AllocHandle(2);
    StoreBE16(reinterpret_cast<uint8_t*>(*sig), uint16_t(signature));
    AddResourceEntry(sig, FourCC("QZSG"), 0, reinterpret_cast<ConstStringPtr>(""));
  }
  for (const auto& [id, version] : versions) {
    Handle h = AllocHandle(3);
    (*h)[0] = 0;
    StoreBE16(reinterpret_cast<uint8_t*>(*h + 1), version);
    AddResourceEntry(h, FourCC("QZID"), id, reinterpret_cast<ConstStringPtr>(""));
  }
  UpdateResFile(ref);
  return ref;
}

TEST_F(PackageLoaderTest, IdentityChecksCompareSignaturesAndVersions) {
  // The host is signature 1, version 0x706, and takes plug-ins of signature 2.
  struct Case {
    const char* file;
    int16_t signature;
    std::vector<std::pair<int16_t, uint16_t>> versions;
    int16_t expected;
  } cases[] = {
      {"C:\\None.RSR", 0, {}, -5},
      {"C:\\Fits.RSR", 2, {{2, 5}, {1, 0x700}}, 0},
      {"C:\\NoNeed.RSR", 2, {{2, 5}}, 0},
      {"C:\\NewHost.RSR", 2, {{2, 5}, {1, 0x800}}, -3},
      {"C:\\SameKind.RSR", 1, {{1, 5}}, -1},
      {"C:\\Unknown.RSR", 3, {{3, 5}}, -1},
  };
  for (const Case& c : cases) {
    const int16_t ref = IdentityFile(c.file, c.signature, c.versions);
    ASSERT_GT(ref, 0) << c.file;
    EXPECT_EQ(CheckPackageIdentity(ApplicationResourceFile, ref), c.expected) << c.file;
    CloseResourceFile(ref);
  }
}

// --- The structure's resources ---------------------------------------------

namespace {

constexpr int16_t kPlRenumberedId = 14001;

// Puts `bytes` as the structure's resource (type, id), or removes it.
void PlSetStructureResource(ResType type, int16_t id, const std::vector<uint8_t>* bytes) {
  CurrentFile use(StructureFileRefNum);
  (void)RFRemoveResourceByID(type, id, true);  // absent the first time
  if (bytes == nullptr) return;
  Handle h = AllocHandle(int32_t(bytes->size()));
  std::memcpy(*h, bytes->data(), bytes->size());
  ASSERT_EQ(RFAddResource(h, type, id), 0);
}

int16_t PlPackageNumberOf(int16_t id) {
  for (int16_t n = 1; n <= PackageCount(); ++n)
    if (PackageAt(n)->packageId == id) return n;
  return 0;
}

}  // namespace

// TestPack's companion renumbered below 15000, so that its access group is
// read: the structure's 'carg' of its id gives it, and a 'carg' of the same
// id in the package's own file (which is current while it loads) does not.
TEST_F(PackageLoaderTest, TheStructuresAccessGroupResourceGivesAPackageItsGroup) {
  {
    const ConstStringPtr name = reinterpret_cast<ConstStringPtr>("\x16" "C:\\WinQZX\\TestPack.RSR");
    const int16_t ref = OpenResourceFile(name);
    ASSERT_GT(ref, 0);
    SelectResourceFile(ref);
    Handle qbnx = FetchIndexedResourceFromCurrent(FourCC("QBNX"), 1);
    ASSERT_NE(qbnx, nullptr);
    SetResourceInfo(qbnx, kPlRenumberedId, nullptr);
    Handle own = AllocHandle(4);
    StoreLE32(reinterpret_cast<uint8_t*>(*own), 99);
    AddResourceEntry(own, FourCC("carg"), kPlRenumberedId, reinterpret_cast<ConstStringPtr>(""));
    UpdateResFile(ref);
    ASSERT_EQ(LastResourceError(), 0);
    CloseResourceFile(ref);
  }
  struct Case {
    const char* what;
    bool present;
    std::vector<uint8_t> bytes;
    int32_t group;
  };
  const Case cases[] = {
      {"none", false, {}, 0},
      {"shorter than a word", true, {7, 0}, 0},
      {"its first word", true, {0x07, 0x01, 0x00, 0x00, 0xAA, 0xBB}, 0x107},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlSetStructureResource(FourCC("carg"), kPlRenumberedId, c.present ? &c.bytes : nullptr);
    UnloadAllPackages();
    ASSERT_TRUE(LoadAllPackages());
    const int16_t n = PlPackageNumberOf(kPlRenumberedId);
    ASSERT_NE(n, 0);
    EXPECT_EQ(PackageAt(n)->accessGroup, c.group);
  }
}

// The structure's package list ('CPEL' 0, in machine order): entries are
// bound by name to the packages that register; a count beyond the data
// gives no list.
TEST_F(PackageLoaderTest, TheStructuresPackageListBindsPackagesByName) {
  auto list = [](int16_t count, std::vector<const char*> names) {
    std::vector<uint8_t> bytes(4 + 64 * names.size(), 0);
    StoreLE16(bytes.data(), uint16_t(count));
    for (size_t i = 0; i < names.size(); ++i) {
      uint8_t* entry = bytes.data() + 4 + 64 * i;
      entry[0] = uint8_t(std::strlen(names[i]));
      std::memcpy(entry + 1, names[i], entry[0]);
      StoreLE16(entry + 62, 0x1234);
    }
    return bytes;
  };
  const std::vector<uint8_t> sound = list(2, {"TestPack", "Missing"});
  PlSetStructureResource(FourCC("CPEL"), 0, &sound);
  LoadPackageList();
  ASSERT_TRUE(LoadAllPackages());
  const int16_t n = TestPackNumber();
  ASSERT_NE(n, 0);
  EXPECT_EQ(PackageListResourceFile(1), PackageAt(n)->resourceFile);
  EXPECT_EQ(PackageListResourceFile(2), -1);
  EXPECT_EQ(PackageListResourceFile(3), -1);

  const std::vector<uint8_t> damaged = list(5, {"TestPack", "Missing"});
  PlSetStructureResource(FourCC("CPEL"), 0, &damaged);
  LoadPackageList();
  EXPECT_EQ(PackageListResourceFile(1), -1);
  FreePackageList();
}

// --- Area events ------------------------------------------------------------

namespace {

// A plug-in area as the host sees it through the access table.
struct FakeArea {
  uint8_t kind;
  uint8_t name[32];
  uint8_t command[32];
  int16_t compactIndex;
  Rect rect;
  int32_t data;
  uint8_t state[2];
};
FakeArea& AreaOf(Handle h) { return *reinterpret_cast<FakeArea*>(*h); }
bool gInDialog = false;
int32_t gRoutineCalls = 0;

const PluginAreaAccess kFakeAccess = {
    [](Handle h) { return AreaOf(h).kind; },
    [](Handle h, StringPtr name) { std::memcpy(name, AreaOf(h).name, 32); },
    [](Handle h, StringPtr name, int16_t* index) {
      std::memcpy(name, AreaOf(h).command, 32);
      *index = AreaOf(h).compactIndex;
    },
    [](Handle h) { return AreaOf(h).rect; },
    [] { return Rect{1, 2, 3, 4}; },
    [] { return Rect{0, 0, 0, 0}; },
    [](Handle h) { return AreaOf(h).data; },
    [](Handle h, int32_t d) { AreaOf(h).data = d; },
    [](Handle h, int16_t which) { return AreaOf(h).state[which]; },
    [](Handle h, int16_t which, uint8_t v) { AreaOf(h).state[which] = v; },
    [] { return gInDialog; },
    nullptr,
    nullptr,
};

}  // namespace

class AreaEventTest : public PackageLoaderTest {
 protected:
  void SetUp() override {
    PackageLoaderTest::SetUp();
    ASSERT_TRUE(LoadAllPackages());
    PackCall(kPackInit, 0);
    InstallPluginAreaAccess(&kFakeAccess);
    area_ = AllocHandle(sizeof(FakeArea));
    std::memset(*area_, 0, sizeof(FakeArea));
    AreaOf(area_).kind = 11;
    SetName(AreaOf(area_).name, "vArea");
    SetName(AreaOf(area_).command, "PackArea");
    AreaOf(area_).rect = Rect{10, 20, 60, 120};
    PluginAreaEvent = EventRecord{};
  }
  void TearDown() override {
    FreeHandle(area_);
    InstallPluginAreaAccess(nullptr);
    gInDialog = false;
    PackageLoaderTest::TearDown();
  }
  static void SetName(uint8_t* field, const char* text) {
    field[0] = uint8_t(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
  }
  // Sends the record with `kind` as argument 1.
  intptr_t Send(int16_t kind, intptr_t message = 0) {
    PluginAreaEvent.kind = kind;
    PluginAreaEvent.message = message;
    return SendAreaEvent(area_, 1);
  }
  const TestPackArea& Area() { return Seen()->area; }
  Handle area_ = nullptr;
};

TEST_F(AreaEventTest, TheAreaCommandReceivesTheBlockAndItsAnswerComesBack) {
  AreaOf(area_).data = 41;
  EXPECT_EQ(Send(kAreaKindUpdate, 0x5150), 1006);
  ASSERT_EQ(Area().count, 1);
  EXPECT_EQ(Area().kinds[0], kAreaKindUpdate);
  EXPECT_EQ(Area().messages[0], 0x5150);
  EXPECT_EQ(Area().data[0], 41);
  EXPECT_EQ(AreaOf(area_).data, 42);  // stored back into the object
  EXPECT_EQ(PluginAreaEvent.message, 1006);
  const int16_t rect[4] = {10, 20, 60, 120};
  EXPECT_EQ(std::memcmp(Area().rect, rect, sizeof rect), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Area().name + 1), Area().name[0]), "vArea");
  // Kind 29 carries the update rectangle instead of the object's.
  Send(kAreaKindUpdateRect);
  const int16_t update[4] = {1, 2, 3, 4};
  EXPECT_EQ(std::memcmp(Area().rect, update, sizeof update), 0);
}

TEST_F(AreaEventTest, AnAreaWithoutACommandAnswers4444AndNothingIsCalled) {
  SetName(AreaOf(area_).command, "NoSuchArea");
  EXPECT_EQ(Send(kAreaKindUpdate, 7), kAreaNoPackageMessage);
  EXPECT_EQ(PluginAreaEvent.message, kAreaNoPackageMessage);
  AreaOf(area_).command[0] = 0;
  EXPECT_EQ(Send(kAreaKindUpdate), kAreaNoPackageMessage);
  // A compact reference to an index outside the table names nothing either.
  SetName(AreaOf(area_).command, "\xFE");
  AreaOf(area_).compactIndex = 30000;
  EXPECT_EQ(Send(kAreaKindUpdate), kAreaNoPackageMessage);
  EXPECT_EQ(Area().count, 0);
  // Objects that hold no area are left alone.
  AreaOf(area_).kind = 0;
  EXPECT_EQ(Send(kAreaKindUpdate), 0);
}

TEST_F(AreaEventTest, ACompactReferenceCallsTheCommandOfItsIndex) {
  SetName(AreaOf(area_).command, "\xFE");
  AreaOf(area_).compactIndex = int16_t(PackageAt(TestPackNumber())->firstCommandOffset + 10);
  EXPECT_EQ(Send(kAreaKindUpdate), 1006);
  EXPECT_EQ(Area().count, 1);
}

TEST_F(AreaEventTest, KindArgumentsAndPairedKinds) {
  AreaOf(area_).data = 9;
  AreaOf(area_).state[0] = AreaOf(area_).state[1] = 1;
  SendAreaEvent(area_, 0);  // set-up: state and data reset first
  EXPECT_EQ(AreaOf(area_).state[0], 0);
  EXPECT_EQ(AreaOf(area_).state[1], 0);
  SendAreaEvent(area_, 2);
  SendAreaEvent(area_, 3);
  // 21 twice without a 22 between reaches the package once; 40/41 alike.
  for (int16_t kind : {21, 21, 22, 22, 21, 40, 40, 41}) Send(kind);
  const std::vector<int16_t> expected = {16, 17, 18, 21, 22, 21, 40, 41};
  ASSERT_EQ(Area().count, int32_t(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Area().kinds[i], expected[i]) << i;
  EXPECT_EQ(Area().data[0], 0);
  EXPECT_EQ(AreaOf(area_).state[1], 1);  // the last 21 left it set
  EXPECT_EQ(AreaOf(area_).state[0], 0);
  // A paired kind that is not sent still answers the record's message.
  EXPECT_EQ(Send(kAreaKindBeginA, 55), 55);
}

TEST_F(AreaEventTest, InAFormDialogARegisteredRoutineServesTheArea) {
  RegisterAreaRoutine(77, [](int32_t* data, ConstStringPtr, const Rect*, EventRecord* event) {
    ++gRoutineCalls;
    *data = 5;
    event->message = 2222;
  });
  gInDialog = true;
  TaggedValue key;
  MakeLongintValue(&key, 77);
  SetProcessVariable(P("vArea#"), &key);
  gRoutineCalls = 0;
  EXPECT_EQ(Send(kAreaKindUpdate), 2222);
  EXPECT_EQ(gRoutineCalls, 1);
  EXPECT_EQ(AreaOf(area_).data, 5);
  EXPECT_EQ(Area().count, 0);
  // Kind 26 passes straight to the package, also in dialogs.
  Send(kAreaKindStraight);
  EXPECT_EQ(Area().count, 1);
  // A key that names no routine is never called: the package serves.
  MakeLongintValue(&key, 78);
  SetProcessVariable(P("vArea#"), &key);
  EXPECT_EQ(Send(kAreaKindUpdate), 1006);
  EXPECT_EQ(gRoutineCalls, 1);
  RegisterAreaRoutine(77, nullptr);
}

namespace {

int16_t gPlBuiltInFile = 0;
int16_t gPlRoutineFile = 0;

void PlRecordingEntry(int16_t selector, void*, Handle*, intptr_t*) {
  if (selector > 0) gPlBuiltInFile = CurrentResourceFile();
}

// A toolbox file numbered `wanted`: one already open, else an empty image
// opened again and again until the layer's numbering comes round to it.
// `opened` tells whether the caller must close it.
int16_t PlToolboxFileNumbered(int16_t wanted, const std::vector<uint8_t>& image, bool* opened) {
  *opened = false;
  const int16_t current = CurrentResourceFile();
  SelectResourceFile(wanted);
  const bool open = LastResourceError() == 0;
  if (current > 0) SelectResourceFile(current);
  if (open) return wanted;
  for (int32_t tries = 0; tries <= 65536; ++tries) {
    const int16_t f = OpenResourceImage(image.data(), uint32_t(image.size()), "numbered");
    if (f == wanted) {
      *opened = true;
      return f;
    }
    if (f <= 0) return -1;
    CloseResourceFile(f);
  }
  return -1;
}

}  // namespace

// The structure's reference is a number of the resource-file manager, not of
// a toolbox file. A built-in's command and an area served in a form dialog
// get the structure's toolbox file while code 334 holds it open; otherwise
// the caller's file stays current, even when a toolbox file carries the
// structure's number or a hold is left from a structure closed since.
TEST_F(AreaEventTest, BuiltInsAndAreasReachTheStructuresToolboxFileOrKeepTheCallers) {
  std::vector<ResourceMapEntry> none;
  const std::vector<uint8_t> image = EncodeResourceImage(0, &none, {});
  bool strangerOpened = false;
  const int16_t stranger = PlToolboxFileNumbered(StructureFileRefNum, image, &strangerOpened);
  ASSERT_EQ(stranger, StructureFileRefNum);
  const int16_t caller = OpenResourceImage(image.data(), uint32_t(image.size()), "caller");
  ASSERT_GT(caller, 0);
  ASSERT_NE(caller, stranger);

  const int16_t builtIn = RegisterPackage(reinterpret_cast<ConstStringPtr>("\x08Recorder"), FileSpec{}, -1,
                                          14010, 14010, 0, 0, BuiltInModule(), PlRecordingEntry,
                                          kLibraryBuiltIn, kEntryKindStdcall);
  ASSERT_NE(builtIn, 0);
  RegisterAreaRoutine(79, [](int32_t*, ConstStringPtr, const Rect*, EventRecord*) {
    gPlRoutineFile = CurrentResourceFile();
  });
  gInDialog = true;
  TaggedValue key;
  MakeLongintValue(&key, 79);
  SetProcessVariable(P("vArea#"), &key);
  auto seen = [&](int16_t expected) {
    gPlBuiltInFile = gPlRoutineFile = 0;
    SelectResourceFile(caller);
    Handle data = nullptr;
    intptr_t result = 2;
    EXPECT_EQ(PackCommandCall(builtIn, 1, nullptr, &data, &result, true), 0);
    EXPECT_EQ(gPlBuiltInFile, expected);
    EXPECT_EQ(CurrentResourceFile(), caller);
    Send(kAreaKindUpdate);
    EXPECT_EQ(gPlRoutineFile, expected);
    EXPECT_EQ(CurrentResourceFile(), caller);
  };
  {
    SCOPED_TRACE("no toolbox file of the structure");
    seen(caller);
  }
  CreateResourceFile(reinterpret_cast<ConstStringPtr>("\x0B" "C:\\Base.RSR"));
  ASSERT_EQ(LastResourceError(), 0);
  EntryParamBlock hold{};
  hold.flag = 1;
  HostEntryDispatch(EX_STRUCTURE_RESFILE_ACQUIRE, &hold);
  ASSERT_GT(hold.long1, 0);
  ASSERT_EQ(StructureToolboxFile(), int16_t(hold.long1));
  {
    SCOPED_TRACE("code 334 holds it");
    seen(int16_t(hold.long1));
  }
  // The hold outlives its structure: another structure's file is no file
  // of the one now open.
  ASSERT_EQ(CloseStructureFile(), 0);
  FileSpec second = Spec("Second.QZB");
  ASSERT_EQ(CreateStructureFile(&second), 0);
  {
    SCOPED_TRACE("held for a structure closed since");
    seen(caller);
  }
  EntryParamBlock release{};
  HostEntryDispatch(EX_STRUCTURE_RESFILE_ACQUIRE, &release);
  EXPECT_EQ(StructureToolboxFile(), -1);

  RegisterAreaRoutine(79, nullptr);
  CloseResourceFile(caller);
  if (strangerOpened) CloseResourceFile(stranger);
}

TEST_F(AreaEventTest, TheFormHookSetsTheKindAndMessage) {
  GrafPort port{};
  const intptr_t message = reinterpret_cast<intptr_t>(&port);
  PluginAreaEvent.ticks = 99;
  EXPECT_EQ(SendFormAreaEvent(area_, kAreaKindUpdate, &message), 1006);
  EXPECT_EQ(Area().messages[0], message);
  EXPECT_EQ(PluginAreaEvent.ticks, 0u);
  SendFormAreaEvent(area_, 2, nullptr);
  EXPECT_EQ(Area().kinds[1], kAreaKindRelease);
}

// A plug-in area of a form, drawn by the forms: the host hands it the
// update event through the form run time's hook.
TEST_F(AreaEventTest, AFormsPlugInAreaIsDrawnThroughItsCommand) {
  PluginAreaAccess forms{};
  forms.kind = PluginAreaKind;
  forms.name = PluginAreaName;
  forms.command = PluginAreaCommand;
  forms.rect = [](Handle object) { return ObjectHead(object)->rect; };
  forms.privateData = PluginAreaPrivateData;
  forms.setPrivateData = SetPluginAreaPrivateData;
  forms.stateByte = PluginAreaStateByte;
  forms.setStateByte = SetPluginAreaStateByte;
  InstallPluginAreaAccess(&forms);
  FormShellHooks hooks{};
  hooks.sendAreaEvent = SendFormAreaEvent;
  InstallFormShellHooks(&hooks);
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 100, 100};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  GrafPtr saved;
  DeviceHandle device;
  GetCurrentWorld(&saved, &device);
  SetCurrentWorld(world, nullptr);

  Handle object = NewVariableObject(reinterpret_cast<ConstStringPtr>("\x08PackArea"));
  ActiveData(object)->displayType = kActivePluginArea;
  ActiveData(object)->head.rect = Rect{5, 6, 50, 90};
  std::memcpy(ActiveData(object)->variableName, "\x05vArea", 6);
  DrawActiveObject(object, nullptr, false);
  ASSERT_EQ(Area().count, 1);
  EXPECT_EQ(Area().kinds[0], kAreaKindUpdate);
  EXPECT_EQ(Area().messages[0], reinterpret_cast<intptr_t>(world));
  EXPECT_EQ(Area().rect[1], 6);
  EXPECT_EQ(PluginAreaPrivateData(object), 1);  // the package's count, kept in the object
  // Named no command, the area answers 4444 and is not called.
  Handle other = NewVariableObject(reinterpret_cast<ConstStringPtr>("\x06NoArea"));
  ActiveData(other)->displayType = kActivePluginArea;
  DrawActiveObject(other, nullptr, false);
  EXPECT_EQ(PluginAreaEvent.message, kAreaNoPackageMessage);
  EXPECT_EQ(Area().count, 1);

  FreeHandle(other);
  FreeHandle(object);
  SetCurrentWorld(saved, device);
  DisposeOffscreenWorld(world);
  InstallFormShellHooks(nullptr);
}

namespace {

// What the call-back's close code does in the test below: the form window
// closes (its chain disposed); with `gOtherChain` set, that chain goes
// instead and the form stays. `gReopened` then takes the freed object's
// place, as a form opened next would.
FormWindow* gClosingForm = nullptr;
Handle gOtherChain = nullptr;
Handle gReopened = nullptr;

Handle NewPackArea() {
  Handle area = NewVariableObject(reinterpret_cast<ConstStringPtr>("\x08PackArea"));
  ActiveData(area)->displayType = kActivePluginArea;
  std::memcpy(ActiveData(area)->variableName, "\x05vArea", 6);
  return area;
}

bool CloseFormEntry(int16_t code, EntryParamBlock*) {
  if (code != kTestPackCloseCode) return false;
  if (gOtherChain) {
    EXPECT_EQ(0, DisposeObjectChain(gOtherChain, false));
    gOtherChain = nullptr;
    return true;
  }
  EXPECT_EQ(0, DisposeObjectChain(gClosingForm->objects, false));
  gClosingForm->objects = nullptr;
  gClosingForm->opened = 0;
  gReopened = NewPackArea();
  return true;
}

}  // namespace

// The package closes the area's form through the call-back during the
// area's call: the host then writes neither the private data nor the lock
// state into the freed object (nor into the block that took its place).
// When only another chain goes, the area, still in its form, gets both.
TEST_F(AreaEventTest, AnAreaWhoseFormClosesDuringItsCallIsNotWrittenBack) {
  PluginAreaAccess forms{};
  forms.kind = PluginAreaKind;
  forms.name = PluginAreaName;
  forms.command = PluginAreaCommand;
  forms.rect = [](Handle object) { return ObjectHead(object)->rect; };
  forms.privateData = PluginAreaPrivateData;
  forms.setPrivateData = SetPluginAreaPrivateData;
  forms.stateByte = PluginAreaStateByte;
  forms.setStateByte = SetPluginAreaStateByte;
  forms.disposals = ObjectChainDisposals;
  forms.objectLive = [](Handle object) { return FormWindowHoldsObject(RunningFormWindow(), object); };
  InstallPluginAreaAccess(&forms);
  InstallWebEntryFamily(CloseFormEntry);

  // The area is a member of a group of the form's page.
  Handle group = NewGroupObject();
  Handle area = NewPackArea();
  ObjectAs<GroupObject>(group)->members = BitsFromHandle(area);
  FormWindow form{};
  form.opened = 1;
  form.objects = group;
  gClosingForm = &form;
  FormRunState* state = CurrentFormRunState();
  FormWindow* const savedForm = state->currentFormWindow;
  state->currentFormWindow = &form;
  const uint8_t lockState = GetHandleFlags(area);

  gOtherChain = NewPackArea();
  PluginAreaEvent = EventRecord{};
  EXPECT_EQ(SendFormAreaEvent(area, kAreaKindUpdate, &kTestPackCloseMessage), 1006);
  EXPECT_EQ(gOtherChain, nullptr);
  EXPECT_EQ(PluginAreaPrivateData(area), 1);
  EXPECT_EQ(GetHandleFlags(area), lockState);

  EXPECT_EQ(SendFormAreaEvent(area, kAreaKindUpdate, &kTestPackCloseMessage), 1006);
  ASSERT_EQ(Area().count, 2);
  EXPECT_EQ(Area().data[1], 1);
  EXPECT_EQ(form.objects, nullptr);
  ASSERT_NE(gReopened, nullptr);
  EXPECT_EQ(PluginAreaPrivateData(gReopened), 0);
  EXPECT_EQ(GetHandleFlags(gReopened), lockState);

  ASSERT_EQ(0, DisposeObjectChain(gReopened, false));
  gReopened = nullptr;
  state->currentFormWindow = savedForm;
  gClosingForm = nullptr;
  InstallWebEntryFamily(nullptr);
}

namespace {

// What the host put in the event of each set-up and context call, seen
// right after the package had it.
struct AreaSetUpSeen {
  int16_t kind;
  uint32_t ticks;
  Point point;
  uint16_t modifiers;
  intptr_t context;
  void* data;
  int32_t dataSize;
};
std::vector<AreaSetUpSeen> gAreaSetUpSeen;

intptr_t AreaSetUpValuesSeen(Handle area, int16_t kind, const AreaValueEvent* values) {
  const intptr_t reply = SendFormAreaValues(area, kind, values);
  gAreaSetUpSeen.push_back({kind, PluginAreaEvent.ticks, PluginAreaEvent.point, PluginAreaEvent.modifiers, 0,
                            nullptr, 0});
  return reply;
}

intptr_t AreaSetUpContextSeen(Handle area, int16_t kind, const AreaContext* context) {
  const intptr_t reply = SendFormAreaContext(area, kind, context);
  gAreaSetUpSeen.push_back({kind, 0, Point{0, 0}, 0, reinterpret_cast<intptr_t>(context), context->data,
                            context->dataSize});
  return reply;
}

}  // namespace

// A form's plug-in area set up by the forms: its context comes by address
// with the area's value handle, then the set-up values reach events 16 and
// 20 each in its own field (page in the place, focus mode in the
// modifiers, the table in the time).
TEST_F(AreaEventTest, AnAreasSetUpValuesReachThePackageEachInItsField) {
  PluginAreaAccess forms{};
  forms.kind = PluginAreaKind;
  forms.name = PluginAreaName;
  forms.command = PluginAreaCommand;
  forms.rect = [](Handle object) { return ObjectHead(object)->rect; };
  forms.privateData = PluginAreaPrivateData;
  forms.setPrivateData = SetPluginAreaPrivateData;
  forms.stateByte = PluginAreaStateByte;
  forms.setStateByte = SetPluginAreaStateByte;
  InstallPluginAreaAccess(&forms);
  FormShellHooks hooks{};
  hooks.sendAreaEvent = SendFormAreaEvent;
  hooks.sendAreaValues = AreaSetUpValuesSeen;
  hooks.sendAreaContext = AreaSetUpContextSeen;
  hooks.areaTakesContext = AreaTakesAreaMessages;  // the test plug-in has the area messages
  hooks.areaData = FormAreaData;
  InstallFormShellHooks(&hooks);
  gAreaSetUpSeen.clear();

  Handle area = NewPackArea();
  Handle value = AllocZeroedHandle(5);
  SetPluginAreaValue(area, value);
  const ObjectInitSetting setting{nullptr, nullptr, 0, 1, 0};
  InitObjectChain(area, 3, setting);

  ASSERT_EQ(gAreaSetUpSeen.size(), 3u);
  ASSERT_EQ(Area().count, 3);
  EXPECT_EQ(Area().kinds[0], 602);
  EXPECT_EQ(Area().messages[0], gAreaSetUpSeen[0].context);
  EXPECT_EQ(gAreaSetUpSeen[0].data, static_cast<void*>(value));
  EXPECT_EQ(gAreaSetUpSeen[0].dataSize, 5);
  for (size_t i : {size_t(1), size_t(2)}) {
    const AreaSetUpSeen& seen = gAreaSetUpSeen[i];
    EXPECT_EQ(Area().kinds[i], i == 1 ? kAreaKindSetUp : 20) << i;
    EXPECT_EQ(Area().messages[i], 0) << i;
    EXPECT_EQ(seen.ticks, 0u) << i;  // no table: the time carries 0, never a tick count
    EXPECT_EQ(seen.point.h, 3) << i;
    EXPECT_EQ(seen.point.v, 0) << i;
    EXPECT_EQ(seen.modifiers, 1) << i;  // with focus
  }

  // The table number goes whole into the time's low half.
  const AreaValueEvent values{-1, 2, 7, 4};
  EXPECT_EQ(SendFormAreaValues(area, kAreaKindSetUp, &values), 1000 + kAreaKindSetUp);
  EXPECT_EQ(Area().messages[3], -1);
  EXPECT_EQ(PluginAreaEvent.ticks, 7u);
  EXPECT_EQ(PluginAreaEvent.point.h, 4);
  EXPECT_EQ(PluginAreaEvent.modifiers, 2);

  // Only a package with the area messages takes the context.
  EXPECT_TRUE(AreaTakesAreaMessages(area));
  Handle nameless = NewVariableObject(reinterpret_cast<ConstStringPtr>("\x06NoArea"));
  ActiveData(nameless)->displayType = kActivePluginArea;
  EXPECT_FALSE(AreaTakesAreaMessages(nameless));
  FreeHandle(nameless);

  ReleaseObjectChain(area);
  FreeHandle(value);
  FreeHandle(area);
  InstallFormShellHooks(nullptr);
}
