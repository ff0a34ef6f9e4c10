// Filora.so as the program loads it: the built plug-in copied into the
// sandbox's plug-ins' folder, loaded and initialised by the host, its
// commands called through the host's package call with parameter blocks as
// the interpreter lays them out, and from methods.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/memory/array_elements.h"
#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/fs/win_folders.h"
#include "platform/mem/handles.h"
#include "plugins/filora/filora_dialogs.h"
#include "plugins/filora/filora_files.h"
#include "plugins/filora/filora_host.h"
#include "plugins/filora/filora_places.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/plugins/host/loader/plugin_load.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace {

namespace fs = std::filesystem;
// SetUp proves that a package with this number is loaded; every later lookup through Package()
// relies on that.
constexpr int16_t kFiloraPackageId = 15400;

// A text parameter or result as the interpreter lends it.
struct TextArg {
  // The record is a 16-bit length and a handle, both of which a command may change. A path
  // parameter can therefore come back altered, so read it again through Value() after the call.
  filora::TextRecord record{0, nullptr};
  // The length field is an int16_t, so a text can have at most 32767 bytes. An empty text still
  // asks for a handle, of size 0, and only skips the copy.
  explicit TextArg(const std::string& s = std::string()) {
    record.text = AllocHandle(int32_t(s.size()));
    if (!s.empty()) std::memcpy(*record.text, s.data(), s.size());
    record.length = int16_t(s.size());
  }
  // Frees whichever handle the record holds at the end, including one a command has put there.
  // Pass &record and do not copy the struct, since two copies would free the same handle.
  ~TextArg() { FreeHandle(record.text); }
  // The text has no terminating zero, so its end comes from record.length alone.
  std::string Value() const {
    return record.text ? std::string(*record.text, size_t(record.length)) : std::string();
  }
};

// A counted string: byte 0 is the length and the characters follow, so "abcd" is stored as 4, 'a',
// 'b', 'c', 'd'. One count byte limits the text to 255 characters, which just fills the 256 bytes.
struct Str {
  uint8_t bytes[256] = {};
  explicit Str(const std::string& s = std::string()) {
    bytes[0] = uint8_t(s.size());
    std::memcpy(bytes + 1, s.data(), s.size());
  }
  std::string Value() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
};

// Each test runs against a freshly loaded plug-in. Commands called through Call() run in the
// loaded module, while functions named filora:: run in the copy linked into the test program. The
// two have separate module state, so what one remembers is not seen by the other.
class FiloraTest : public ExecutorTest {
 protected:
  // The base class goes first because the sandbox's folder is needed for the load. The two ASSERT
  // lines stop the set-up if the load failed, as Package() is used without a further check. Dialog
  // answers still queued from an earlier test are dropped, or they would answer this one's
  // dialogs.
  void SetUp() override {
    ExecutorTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), {BuiltPlugin("Filora")}));
    ASSERT_NE(LoadedPackage(kFiloraPackageId), nullptr);
    win::ClearFileDialogAnswers();
  }
  // Reverse order of SetUp: the plug-in is unloaded while the sandbox it was loaded from still
  // belongs to the test.
  void TearDown() override {
    UnloadPlugins();
    ExecutorTest::TearDown();
  }
  static PackageRecord* Package() { return PackageAt(PackageIndexByNumber(kFiloraPackageId)); }

  // The selector with its parameters; the result slot preset as given.
  static intptr_t Call(int16_t selector, std::vector<void*> params, intptr_t preset = -1) {
    // The slot works both ways. A command with a number overwrites it, while one with a text,
    // string or date finds the address of the caller's buffer in it and writes there. With the
    // default preset, a command that writes nothing reads as -1.
    intptr_t result = preset;
    PackageRecord* p = Package();
    SelectResourceFile(p->resourceFile);
    // The package's data field is passed by address, so what the plug-in stores there is still in
    // the record at the next call.
    p->entry(selector, params.data(), &p->data, &result);
    return result;
  }
  // Only the low 32 bits count, so upper bits left over from the preset of -1 do not disturb the
  // answer.
  static int32_t Number(int16_t selector, std::vector<void*> params) { return int32_t(Call(selector, params)); }
  // The record's address is handed over as the preset. The value Call() returns is ignored, and
  // the text is copied out before the record's handle is freed.
  static std::string TextResult(int16_t selector, std::vector<void*> params) {
    TextArg out;
    Call(selector, params, reinterpret_cast<intptr_t>(&out.record));
    return out.Value();
  }
  static std::string StringResult(int16_t selector, std::vector<void*> params) {
    Str out;
    Call(selector, params, reinterpret_cast<intptr_t>(out.bytes));
    return out.Value();
  }
  // The native path of a file on the sandbox's drive C: C("a/read.me") is the file the commands
  // know as C:\a\read.me.
  std::string C(const std::string& relative) { return sandbox_.Path("C/" + relative); }
};

TEST_F(FiloraTest, FixedAnswersAndSelectorsWithoutCommands) {
  EXPECT_EQ(StringResult(1, {}), "Filora v2.6.1");
  EXPECT_EQ(TextResult(70, {}), "Debug logging disabled!");
  TextArg any("C:\\nothing\\here");
  Str word("abcd");
  int16_t flag = 1;
  DateRec date{0, 0, 0};
  int32_t time = 0;
  EXPECT_EQ(StringResult(4, {&any.record}), "");
  struct Fixed {
    int16_t selector;
    int32_t answer;
  };
  // The same three parameters go to all six selectors, and the path names a file that was never
  // made, so these answers do not need one.
  for (const Fixed& f : {Fixed{17, 0}, Fixed{18, 0}, Fixed{19, -1}, Fixed{25, 0}, Fixed{26, -50}, Fixed{56, -50}})
    EXPECT_EQ(Number(f.selector, {&any.record, &flag, &time}), f.answer) << f.selector;
  // Preset to nines, so that zeros afterwards show the command has written the date and not just
  // left it alone.
  DateRec backup{9, 9, 9};
  Call(16, {&any.record}, reinterpret_cast<intptr_t>(&backup));
  EXPECT_EQ(backup.day + backup.month + backup.year, 0);
  (void)word;
  (void)date;
  // Teardown and selectors outside the table write no result.
  EXPECT_EQ(Call(-2, {}, 1234), 1234);
  // The preset 1234 differs from the answers used above and from the usual -1, so an untouched
  // slot can be recognised.
  EXPECT_EQ(Call(71, {}, 1234), 1234);
  EXPECT_EQ(Call(0, {}, 1234), 1234);
}

// The path parameter is also a result: after a successful rename the record holds the new name,
// and after a refusal both the record and the file are as before.
TEST_F(FiloraTest, SetFileTypeRenamesToTheTypesExtension) {
  sandbox_.WriteFile("C/a/read.me", "words");
  TextArg path("C:\\a\\read.me");
  Str unknown("ZZZZ");
  EXPECT_EQ(Number(3, {&path.record, &unknown.bytes}), -50);
  EXPECT_EQ(path.Value(), "C:\\a\\read.me");
  EXPECT_TRUE(fs::exists(C("a/read.me")));
  Str text("TEXT");
  EXPECT_EQ(Number(3, {&path.record, &text.bytes}), 0);
  EXPECT_EQ(path.Value(), "C:\\a\\read.txt");
  EXPECT_FALSE(fs::exists(C("a/read.me")));
  EXPECT_EQ(Sandbox::ReadFile(C("a/read.txt")), "words");
  // A name without an extension (or a long one) gets one appended.
  sandbox_.WriteFile("C/a/notes.longer", "x");
  TextArg longer("C:\\a\\notes.longer");
  EXPECT_EQ(Number(3, {&longer.record, &text.bytes}), 0);
  EXPECT_EQ(longer.Value(), "C:\\a\\notes.longer.txt");
}

TEST_F(FiloraTest, CompanionsFollowTheExtension) {
  struct Case {
    const char* path;
    const char* companion;
  };
  // An extension is replaced when it is short (a.b gives a.rsr) but is taken as part of the name
  // when it is long (archive.backup gives archive.backup.rsr). A .rsr file has no companion,
  // whatever its case, and .qzd pairs with .qzr. A dot in a folder's name, as in d.x, does not
  // count as an extension.
  for (const Case& c : {Case{"C:\\d\\base.qzd", "C:\\d\\base.qzr"}, Case{"C:\\d\\notes.rsr", ""},
                        Case{"C:\\d\\NOTES.RSR", ""}, Case{"C:\\d\\archive.backup", "C:\\d\\archive.backup.rsr"},
                        Case{"C:\\d\\a.b", "C:\\d\\a.rsr"}, Case{"C:\\d.x\\plain", "C:\\d.x\\plain.rsr"}})
    EXPECT_EQ(filora::CompanionPath(c.path), c.companion) << c.path;
}

TEST_F(FiloraTest, CopyingAFileKeepsAnExistingTargetAndTakesTheCompanion) {
  sandbox_.WriteFile("C/s/one.dat", "new");
  sandbox_.WriteFile("C/s/one.rsr", "forks");
  sandbox_.WriteFile("C/s/two.dat", "old");
  TextArg one("C:\\s\\one.dat"), two("C:\\s\\two.dat"), three("C:\\s\\three.dat");
  EXPECT_EQ(Number(43, {&one.record, &two.record}), 80);
  EXPECT_EQ(Sandbox::ReadFile(C("s/two.dat")), "old");
  // The companion is named after the target: one.rsr arrives as three.rsr, next to three.dat.
  EXPECT_EQ(Number(42, {&one.record, &three.record}), 0);
  EXPECT_EQ(Sandbox::ReadFile(C("s/three.dat")), "new");
  EXPECT_EQ(Sandbox::ReadFile(C("s/three.rsr")), "forks");
  // Deleting with the companion removes both.
  EXPECT_EQ(Number(50, {&three.record}), 0);
  EXPECT_FALSE(fs::exists(C("s/three.dat")));
  EXPECT_FALSE(fs::exists(C("s/three.rsr")));
}

TEST_F(FiloraTest, ATreeIsCopiedIntoAFolderButNeverIntoItself) {
  sandbox_.WriteFile("C/tree/a.txt", "alpha");
  sandbox_.WriteFile("C/tree/sub/b.txt", "beta");
  sandbox_.WriteFile("C/tree/sub/deeper/c.txt", "gamma");
  fs::create_directories(C("tree/empty"));
  sandbox_.WriteFile("C/outside/secret.txt", "not to be copied");
  fs::create_symlink(C("outside"), C("tree/link"));
  fs::create_directories(C("dest"));
  TextArg tree("C:\\tree"), dest("C:\\dest\\"), own("C:\\tree\\sub");
  // The copy lands inside the target under the tree's own name, so C:\tree goes to C:\dest\tree.
  // The target may end in a backslash.
  EXPECT_EQ(Number(45, {&tree.record, &dest.record}), 0);
  EXPECT_EQ(Sandbox::ReadFile(C("dest/tree/a.txt")), "alpha");
  EXPECT_EQ(Sandbox::ReadFile(C("dest/tree/sub/b.txt")), "beta");
  EXPECT_EQ(Sandbox::ReadFile(C("dest/tree/sub/deeper/c.txt")), "gamma");
  EXPECT_TRUE(fs::is_directory(C("dest/tree/empty")));
  // The link is copied as a link, never through it.
  ASSERT_TRUE(fs::is_symlink(C("dest/tree/link")));
  // read_symlink throws on something that is not a link, which is why the check before it is an
  // ASSERT. Equal targets show that the link itself was copied.
  EXPECT_EQ(fs::read_symlink(C("dest/tree/link")), fs::read_symlink(C("tree/link")));
  // Into its own subfolder: refused, nothing made.
  EXPECT_EQ(Number(45, {&tree.record, &own.record}), 87);
  EXPECT_FALSE(fs::exists(C("tree/sub/tree")));
  // Onto an existing copy: the folder exists.
  EXPECT_EQ(Number(45, {&tree.record, &dest.record}), 183);
}

TEST_F(FiloraTest, DeletingAndListingKeepToTheFolder) {
  sandbox_.WriteFile("C/full/x.txt", "x");
  sandbox_.WriteFile("C/elsewhere/keep.txt", "keep");
  fs::create_symlink(C("elsewhere"), C("full/away"));
  TextArg full("C:\\full"), away("C:\\full\\away"), x("C:\\full\\x.txt");
  // A folder that still holds items is refused with 145 and nothing in it is deleted.
  EXPECT_EQ(Number(51, {&full.record}), 145);
  EXPECT_TRUE(fs::exists(C("full/x.txt")));
  // A link is listed as an item, not looked through, and deleted as itself.
  EXPECT_EQ(Number(40, {&away.record}), -51);
  EXPECT_EQ(Number(20, {&away.record}), 0);
  // The two items are x.txt and the link away; keep.txt behind the link is not counted.
  EXPECT_EQ(Number(40, {&full.record}), 2);
  EXPECT_EQ(Number(51, {&away.record}), 0);
  EXPECT_EQ(Sandbox::ReadFile(C("elsewhere/keep.txt")), "keep");
  // The order matters: the link has gone, now the file goes, and only then is the folder empty
  // enough for the same selector to remove it.
  EXPECT_EQ(Number(51, {&x.record}), 0);
  EXPECT_EQ(Number(51, {&full.record}), 0);
  EXPECT_FALSE(fs::exists(C("full")));
}

TEST_F(FiloraTest, ListingCountsItemsAndSkipsDotNames) {
  sandbox_.WriteFile("C/dots/.hidden", "");
  sandbox_.WriteFile("C/dots/.also", "");
  sandbox_.WriteFile("C/list/b.txt", "bb");
  sandbox_.WriteFile("C/list/a.txt", "a");
  sandbox_.WriteFile("C/list/.skip", "");
  fs::create_directories(C("list/inner"));
  TextArg dots("C:\\dots"), list("C:\\list"), file("C:\\list\\a.txt");
  EXPECT_EQ(Number(40, {&dots.record}), 0);
  // Counts a.txt, b.txt and the folder inner; .skip is left out. A folder with nothing but dot
  // names counts 0, while a path that is not a folder answers -51.
  EXPECT_EQ(Number(40, {&list.record}), 3);
  EXPECT_EQ(Number(40, {&file.record}), -51);
  // Items are numbered from 1, so 3 is the last of the three; 0 gives the first as well. An index
  // past the end, such as 9, answers the folder's own path with a backslash. Folders carry a
  // trailing backslash, files do not.
  int16_t index = 0;
  EXPECT_EQ(TextResult(41, {&list.record, &index}), "C:\\list\\a.txt");
  index = 3;
  EXPECT_EQ(TextResult(41, {&list.record, &index}), "C:\\list\\inner\\");
  index = 9;
  EXPECT_EQ(TextResult(41, {&list.record, &index}), "C:\\list\\");
  // A text array receives the names, element 0 empty.
  TaggedValue array{};
  ASSERT_EQ(NewArrayStorage(&array, kTagTextArray, 0, kTextElementSize), 0);
  EXPECT_EQ(Number(39, {&list.record, &array}), 0);
  ASSERT_EQ(ValueArrayCount(&array), 3);
  std::vector<std::string> names;
  // Runs to 3 inclusive: the array has an element 0 in addition to the three that ValueArrayCount
  // reports.
  for (int32_t i = 0; i <= 3; ++i) {
    const uint8_t* e = ElementAddress(&array, i);
    uint16_t length;
    Handle h;
    // An element is a 2-byte length directly followed by a handle. At offset 2 the handle is not
    // aligned for a pointer, so both parts are copied out with memcpy.
    std::memcpy(&length, e, 2);
    std::memcpy(&h, e + 2, sizeof h);
    names.push_back(h ? std::string(*h, length) : std::string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"", "a.txt", "b.txt", "inner\\"}));
  ClearValue(&array);
  // A longint array is only resized.
  TaggedValue longs{};
  // Starts with seven elements, so that the new count of 3 shows the array was resized to the
  // number of items.
  ASSERT_EQ(NewArrayStorage(&longs, kTagLongintArray, 7, 4), 0);
  EXPECT_EQ(Number(39, {&list.record, &longs}), 0);
  EXPECT_EQ(ValueArrayCount(&longs), 3);
  ClearValue(&longs);
}

TEST_F(FiloraTest, ListingIntoAVariableNeedsATextArray) {
  sandbox_.WriteFile("C/v/one", "1");
  TextArg folder("C:\\v");
  TaggedValue number;
  MakeUndefinedValue(&number);
  MakeRealValue(&number, 5);
  SetProcessVariable(P("vNumber"), &number);
  Str name("vNumber");
  // The answer is 0 although the variable holds a number and stays one, so the result does not
  // tell whether a listing was stored.
  EXPECT_EQ(Number(38, {&folder.record, &name.bytes}), 0);
  TaggedValue after;
  GetProcessVariable(P("vNumber"), &after);
  EXPECT_EQ(after.tag, kTagReal);
  ClearValue(&after);
  TaggedValue names{};
  ASSERT_EQ(NewArrayStorage(&names, kTagTextArray, 0, kTextElementSize), 0);
  SetProcessVariable(P("aNames"), &names);
  Str arrayName("aNames");
  // The command gets the variable's name, not its value, and fills the array held by the process;
  // the filled array must be fetched again to be seen.
  EXPECT_EQ(Number(38, {&folder.record, &arrayName.bytes}), 0);
  TaggedValue filled;
  GetProcessVariable(P("aNames"), &filled);
  ASSERT_EQ(filled.tag, kTagTextArray);
  EXPECT_EQ(ValueArrayCount(&filled), 1);
  ClearValue(&filled);
}

TEST_F(FiloraTest, AttributesAndDates) {
  sandbox_.WriteFile("C/at/f.txt", "f");
  TextArg f("C:\\at\\f.txt"), none("C:\\at\\none.txt");
  int16_t on = 1, off = 0;
  EXPECT_EQ(Number(23, {&f.record}), 0);
  EXPECT_EQ(Number(24, {&f.record, &on}), 0);
  EXPECT_EQ(Number(23, {&f.record}), 1);
  // Checks the file itself and not just the plug-in's own report: FILE_ATTRIBUTE_READONLY is bit
  // 1, hence the comparison with 1u.
  EXPECT_EQ(win::GetFileAttributesA("C:\\at\\f.txt") & win::FILE_ATTRIBUTE_READONLY, 1u);
  EXPECT_EQ(Number(24, {&f.record, &off}), 0);
  // A new file answers 1 here, before anything has been set; selector 28 then turns it to 0.
  EXPECT_EQ(Number(27, {&f.record}), 1);
  EXPECT_EQ(Number(28, {&f.record, &off}), 0);
  EXPECT_EQ(Number(27, {&f.record}), 0);
  EXPECT_EQ(Number(23, {&none.record}), -43);
  EXPECT_EQ(Number(28, {&none.record, &on}), -43);
  // A modification date and time set come back; a missing file gives zeros.
  DateRec date{14, 7, 2021};
  // Times are seconds since midnight: 10800 + 1500 + 9 = 12309 for 03:25:09.
  int32_t time = 3 * 3600 + 25 * 60 + 9;
  EXPECT_EQ(Number(15, {&f.record, &date, &time}), 0);
  DateRec back{};
  Call(12, {&f.record}, reinterpret_cast<intptr_t>(&back));
  EXPECT_EQ(back.day, 14);
  EXPECT_EQ(back.month, 7);
  EXPECT_EQ(back.year, 2021);
  EXPECT_EQ(Number(13, {&f.record}), time);
  // Selector 11 sets the pair that 8 and 9 read, as 15 does for 12 and 13.
  EXPECT_EQ(Number(11, {&f.record, &date, &time}), 0);
  EXPECT_EQ(Number(9, {&f.record}), time);
  EXPECT_EQ(Number(14, {&none.record}), 0);
  DateRec missing{1, 1, 1};
  Call(8, {&none.record}, reinterpret_cast<intptr_t>(&missing));
  EXPECT_EQ(missing.day + missing.month + missing.year, 0);
}

TEST_F(FiloraTest, VolumesOfTheDriveMap) {
  // The folders lie beside the sandbox's C folder, so each drive has a root of its own.
  fs::create_directories(C("../A"));
  fs::create_directories(C("../D"));
  ASSERT_EQ(SetDriveRoot('A', sandbox_.Path("A")), 0);
  ASSERT_EQ(SetDriveRoot('D', sandbox_.Path("D")), 0);
  ASSERT_EQ(SetDriveKind('D', win::DRIVE_CDROM), 0);
  const std::vector<char> drives = filora::DriveList();
  ASSERT_FALSE(drives.empty());
  // Negative numbers count through DriveList(), whose first entry depends on the machine's set-up.
  // Their cases are therefore added only when that entry is C.
  const char system = drives[0];
  struct Case {
    int16_t n;
    std::string root;
  };
  // Positive numbers stand for letters, 1 for A up to 26 for Z. 2 and 5 are letters without a
  // drive here, and 0 and 27 lie outside the alphabet; all four give an empty string.
  std::vector<Case> cases = {{1, "A:\\"}, {2, ""}, {3, "C:\\"}, {4, "D:\\"}, {5, ""}, {0, ""}, {27, ""}};
  if (system == 'C') {
    // The first drive in the list is -1. The others follow without repeating it, so -2 is A, -3 is
    // D, and -4 is past the end.
    cases.push_back({-1, "C:\\"});
    cases.push_back({-2, "A:\\"});
    cases.push_back({-3, "D:\\"});
    cases.push_back({-4, ""});
  }
  for (const Case& c : cases) {
    int16_t n = c.n;
    EXPECT_EQ(StringResult(52, {&n}), c.root) << c.n;
  }
  Str c("c"), d("D"), e("E"), empty("");
  // The letter may be in either case. C answers 0, D answers 1 because it was mapped as a CD-ROM,
  // and E, which has no drive, answers 255.
  EXPECT_EQ(Number(54, {&c.bytes}), 0);
  EXPECT_EQ(Number(54, {&d.bytes}), 1);
  EXPECT_EQ(Number(54, {&e.bytes}), 255);
  // Asking about a drive must leave no file of this name in its root.
  EXPECT_FALSE(fs::exists(C("ppx.tst")));
  EXPECT_EQ(Number(53, {&e.bytes}), -1);
  EXPECT_EQ(Number(53, {&empty.bytes}), -1);
  Str unused(""), server("host"), share("share"), device("F:"), password("pw");
  EXPECT_EQ(Number(55, {&unused.bytes, &server.bytes, &share.bytes, &device.bytes, &password.bytes}), 50);
  ResetDrives();
}

TEST_F(FiloraTest, HostLocations) {
  // Mapping the test program's folder as drive P gives the running program a Windows path that
  // selector 34 can answer with. The map must stay until that path has been translated back.
  ASSERT_EQ(SetDriveRoot('P', fs::canonical("/proc/self/exe").parent_path().string()), 0);
  const std::string program = TextResult(34, {});
  ASSERT_FALSE(program.empty());
  std::string posix;
  ASSERT_EQ(NativeFromWindowsPath(program.c_str(), &posix), 0);
  EXPECT_EQ(fs::canonical(posix), fs::canonical("/proc/self/exe"));
  ResetDrives();
  // The structure's folder for "olk ", with its backslash.
  ScriptedHost host;
  host.Answer(115, [](EntryParamBlock* b) {
    b->long1 = 0;
    b->text[0] = 0;
  });
  // SpecialFolder is called in the linked copy, so the host entry has to be given to that copy by
  // hand.
  filora::KeepHost(ScriptedHost::Entry());
  std::string path;
  int16_t error = 0;
  Str volume("Q"), olk("olk "), nothing("zzzz");
  // With no working directory and an empty name from the host, the call still succeeds but leaves
  // the path empty.
  EXPECT_TRUE(filora::SpecialFolder(volume.bytes, olk.bytes, false, &path, &error));
  EXPECT_EQ(path, "");
  host.Answer(115, [](EntryParamBlock* b) {
    int16_t wd = 0;
    const int16_t volumeC = VolumeOfDrive('C');
    ASSERT_EQ(OpenWorkingDirectory(volumeC, 0, &wd), 0);
    b->long1 = wd;
    // Nine bytes: the count 8 and the name. The literal is split because "b" and "a" are
    // hexadecimal digits and would otherwise be read as part of the \x escape.
    std::memcpy(b->text, "\x08" "base.qzs", 9);
  });
  sandbox_.WriteFile("C/base.qzs", "");
  EXPECT_TRUE(filora::SpecialFolder(volume.bytes, olk.bytes, false, &path, &error));
  // The folder comes from the host's working directory on C, not from the volume "Q" that was
  // passed; the structure's name is cut off.
  EXPECT_EQ(path, "C:\\");
  EXPECT_FALSE(filora::SpecialFolder(volume.bytes, nothing.bytes, false, &path, &error));
  EXPECT_EQ(error, -43);
  // The scripted host ends with this test, so the linked copy must not hold on to its entry.
  filora::KeepHost(nullptr);
}

TEST_F(FiloraTest, DialogsAnswerFromTheQueueAndKeepTheirPosition) {
  sandbox_.WriteFile("C/pick/x.txt", "");
  Str title("Pick"), types("TEXT"), button("Choose"), tooLong("ButtonTextOf15c");
  win::QueueFileDialogAnswer("C:\\pick\\x.txt", 1);
  EXPECT_EQ(TextResult(59, {&title.bytes, &types.bytes}), "C:\\pick\\x.txt");
  // Selector 57 gives the folder of the file chosen last.
  EXPECT_EQ(TextResult(57, {}), "C:\\pick\\");
  // The filter contains zero bytes, so the expected string needs an explicit length: 14 for the
  // description, 6 for the pattern and 1 for the closing zero make 21.
  EXPECT_EQ(win::LastFileDialogRequest().filter, std::string("Text document\0*.txt\0\0", 21));
  // Cancelled without an answer.
  EXPECT_EQ(TextResult(59, {&title.bytes, &types.bytes}), "");
  // Folder and volume answers are cut.
  win::QueueFileDialogAnswer("C:\\pick\\folder", 1);
  EXPECT_EQ(TextResult(64, {&title.bytes}), "C:\\pick\\");
  win::QueueFileDialogAnswer("D:\\volume", 1);
  EXPECT_EQ(StringResult(66, {&title.bytes}), "D:");
  EXPECT_EQ(StringResult(68, {&title.bytes}), "");
  // Through the plug-in's own module state: the linked copy shows the rules.
  filora::ResetDialogs();
  // The remembered position is traced over three calls: (0, 50) after the reset gives 60, 60;
  // (100, 120) is taken over; (0, 0) leaves it there.
  EXPECT_EQ(filora::SelectFile(title.bytes, types.bytes, 0, 50, button.bytes), "");
  EXPECT_EQ(filora::NextDialogPosition().x, 60);
  EXPECT_EQ(filora::NextDialogPosition().y, 60);
  EXPECT_EQ(filora::NextButtonText(), "Choose");
  // This button text has 15 characters and is not accepted: the stored text becomes empty and does
  // not stay "Choose".
  filora::SelectFile(title.bytes, types.bytes, 100, 120, tooLong.bytes);
  EXPECT_EQ(filora::NextDialogPosition().x, 100);
  EXPECT_EQ(filora::NextButtonText(), "");
  filora::SelectFile(title.bytes, types.bytes, 0, 0, nullptr);
  EXPECT_EQ(filora::NextDialogPosition().y, 120);
  Str two("TEXTQZDB"), empty("");
  EXPECT_EQ(filora::BuildFilter(empty.bytes), std::string("Any files\0*.*\0", 14));
  // The type string is read four characters at a time, and each type adds its own description and
  // pattern: 20 + 25 = 45 bytes. The zero that closes the whole list is not part of this result.
  EXPECT_EQ(filora::BuildFilter(two.bytes), std::string("Text document\0*.txt\0Database data file\0*.qzd\0", 45));
}

// Elements 0 to n of a text array.
std::vector<std::string> ArrayTexts(TaggedValue* array) {
  std::vector<std::string> texts;
  // Goes up to and including the count, because element 0 lies outside it.
  for (int32_t i = 0; i <= ValueArrayCount(array); ++i) {
    const uint8_t* e = ElementAddress(array, i);
    uint16_t length;
    Handle h;
    std::memcpy(&length, e, 2);
    std::memcpy(&h, e + 2, sizeof h);
    texts.push_back(h ? std::string(*h, length) : std::string());
  }
  return texts;
}

TEST_F(FiloraTest, TheMultipleFileDialogAddsRemovesAndFillsTheArray) {
  using Step = win::FileDialogStep;
  Str title("Pick"), types("TEXT");
  int16_t x = 0, y = 0;
  TaggedValue array{};
  ASSERT_EQ(NewArrayStorage(&array, kTagTextArray, 0, kTextElementSize), 0);
  // An old entry in the array makes it visible whether a run replaces the contents or leaves them.
  ASSERT_EQ(filora::FillTextArray(&array, {"kept"}), 0);
  const std::vector<std::string> files = {"a.txt", "b.txt", "c.txt"};
  // Two files added (the second twice: refused while it is in the list, in
  // any case), the first removed, then Done.
  win::QueueFileDialogScript("C:\\pick", files,
                             {{Step::kPress, "", 3},  // Add is disabled before the list has the focus
                              {Step::kFocusFileList, "", 0},
                              {Step::kCaretFile, "a.txt", 0},
                              {Step::kPress, "", 3},
                              {Step::kCaretFile, "B.TXT", 0},  // no such item: the caret stays on a.txt
                              {Step::kPress, "", 3},
                              {Step::kDoubleClickFile, "b.txt", 0},
                              {Step::kDoubleClickFile, "b.txt", 0},
                              {Step::kSelectEntry, "", 0},
                              {Step::kPress, "", 4},
                              {Step::kPress, "", 1}});
  // Button 3 adds, 4 removes, 1 is Done and 2 is Cancel. In this run a.txt is added once, b.txt
  // joins by double click, the selected first entry a.txt is removed, and Done leaves b.txt alone.
  Call(61, {&title.bytes, &types.bytes, &x, &y, &array});
  EXPECT_EQ(win::LastFileDialogRequest().templateName, "#1999");
  EXPECT_EQ(win::LastFileDialogOutcome().templateList, (std::vector<std::string>{"C:\\pick\\b.txt"}));
  // "kept" is gone: Done replaces the array's contents and does not append to them.
  EXPECT_EQ(ArrayTexts(&array), (std::vector<std::string>{"", "C:\\pick\\b.txt"}));
  // While the caret's file is listed, Add stays off and Done is the default.
  win::QueueFileDialogScript("C:\\pick\\", files,
                             {{Step::kFocusFileList, "", 0},
                              {Step::kCaretFile, "c.txt", 0},
                              {Step::kPress, "", 3},
                              {Step::kCaretFile, "a.txt", 0},
                              {Step::kPress, "", 3},
                              {Step::kCaretFile, "c.txt", 0},
                              {Step::kPress, "", 1}});
  Call(61, {&title.bytes, &types.bytes, &x, &y, &array});
  const win::FileDialogOutcome outcome = win::LastFileDialogOutcome();
  EXPECT_EQ(outcome.defaultButton, 1);
  EXPECT_NE(std::find(outcome.disabled.begin(), outcome.disabled.end(), 3), outcome.disabled.end());
  // Nothing is selected in the list of chosen files during this script, so Remove is off too.
  EXPECT_NE(std::find(outcome.disabled.begin(), outcome.disabled.end(), 4), outcome.disabled.end());
  // The files stand in the order they were added, c before a. The folder was queued with a
  // trailing backslash this time, and the paths still have just one.
  EXPECT_EQ(ArrayTexts(&array), (std::vector<std::string>{"", "C:\\pick\\c.txt", "C:\\pick\\a.txt"}));
  // Cancel, an empty list, no script at all: the array is left as it was.
  win::QueueFileDialogScript("C:\\pick", files,
                             {{Step::kFocusFileList, "", 0}, {Step::kCaretFile, "b.txt", 0}, {Step::kPress, "", 3},
                              {Step::kPress, "", 2}});
  Call(61, {&title.bytes, &types.bytes, &x, &y, &array});
  win::QueueFileDialogScript("C:\\pick", files, {{Step::kPress, "", 1}});
  Call(61, {&title.bytes, &types.bytes, &x, &y, &array});
  Call(61, {&title.bytes, &types.bytes, &x, &y, &array});
  // Still the two entries of the second run, after three runs that each ended without a usable
  // list.
  EXPECT_EQ(ValueArrayCount(&array), 2);
  // Another kind of array is not touched, and its script stays queued.
  TaggedValue longs{};
  ASSERT_EQ(NewArrayStorage(&longs, kTagLongintArray, 7, 4), 0);
  win::QueueFileDialogScript("C:\\pick", files, {{Step::kPress, "", 1}});
  Call(61, {&title.bytes, &types.bytes, &x, &y, &longs});
  EXPECT_EQ(ValueArrayCount(&longs), 7);
  ClearValue(&longs);
  ClearValue(&array);
}

TEST_F(FiloraTest, CommandsAnswerFromMethods) {
  sandbox_.WriteFile("C/m/a.txt", "a");
  TaggedValue folder;
  MakeUndefinedValue(&folder);
  SetValueText(&folder, P("C:\\m"));
  SetProcessVariable(P("vFolder"), &folder);
  // Here the commands are found by name and called by the interpreter, so their registration and
  // the passing of parameters and results are covered as well. The runtime error is checked first,
  // since the variables mean nothing if the method stopped early.
  Run(Lines({"vVersion:=JQX_Version", "vCount:=JQX_CountItems(vFolder)", "vNot:=JQX_NotSupported"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vCount"), 1);
  EXPECT_EQ(Variable("vNot"), -50);
  TaggedValue version;
  GetProcessVariable(P("vVersion"), &version);
  EXPECT_EQ(Text(version), "Filora v2.6.1");
  ClearValue(&version);
}

}  // namespace
