// Files between a client and the database folder (107, 108, 133) and the
// plug-in folders (143, 144): names that would leave the folder and the
// database's own files are refused and leave the folder as it was.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "database_fixture.h"
#include "network/lifetime/server_run.h"
#include "network/requests/file_requests.h"
#include "platform/fs/catalog.h"
#include "shell/users/user_accounts.h"

namespace {

using Snapshot = std::map<std::string, std::string>;

// Tests of refusals share one shape: lay out files below the sandbox's C, take a Folder()
// snapshot, exchange requests and compare a second snapshot. A refusal is thus checked on two
// sides, the status it answers and the folder it leaves.
class FileRequestsTest : public DatabaseRequestsTest {
 protected:
  void SetUp() override {
    DatabaseRequestsTest::SetUp();
    if (HasFatalFailure()) return;
    std::memcpy(savedPublication_, publicationName, sizeof savedPublication_);
    // Seven bytes are the length byte 6 and the six letters. What the old name had beyond them
    // stays, out of reach of the new length.
    std::memcpy(publicationName, "\x06Server", 7);
    // As the server's opening of a database names it.
    DataFileSpec = Spec("Base.QZD");
  }
  void TearDown() override {
    DataFileSpec = FileSpec{};
    std::memcpy(publicationName, savedPublication_, sizeof savedPublication_);
    DatabaseRequestsTest::TearDown();
  }

  // Every entry below the database folder (links as their targets' paths)
  // with the bytes of each file; the open database's own files, which the
  // engine writes as it goes, by their names alone.
  Snapshot Folder() const {
    Snapshot s;
    for (const auto& e : std::filesystem::recursive_directory_iterator(sandbox_.Path("C"))) {
      const std::string relative = e.path().string().substr(sandbox_.Path("C").size());
      // The order of these branches matters. Names that start with Base.QZ go first, so their
      // changing bytes are not read; links come before regular files because is_regular_file looks
      // at the target, and a link to a file would otherwise be recorded as a copy of it.
      if (relative.rfind("/Base.QZ", 0) == 0) s[relative] = "database";
      else if (e.is_symlink()) s[relative] = "-> " + std::filesystem::read_symlink(e.path()).string();
      else if (e.is_regular_file()) s[relative] = Sandbox::ReadFile(e.path().string());
      else s[relative] = "folder";
    }
    return s;
  }
  // The target is stored as given, so a relative one is resolved from the link's own folder:
  // Chart.qzx in C/MacQZX/Shortcut means the file beside it. The ASSERT ends this helper only; the
  // calling test goes on.
  void Link(const std::string& relative, const std::string& target) const {
    ASSERT_EQ(symlink(target.c_str(), sandbox_.Path(relative).c_str()), 0) << relative;
  }

  // A length byte and the text: Out gives the four bytes 3, O, u, t. With a field size the rest is
  // zero; a text too long for the field is cut, while the length byte still tells the full length.
  static Bytes Name(const std::string& name, size_t field = 0) {
    Bytes b(field ? field : name.size() + 1, 0);
    b[0] = uint8_t(name.size());
    std::memcpy(b.data() + 1, name.data(), std::min(name.size(), b.size() - 1));
    return b;
  }
  // The body of 108 (and, without data, of 133).
  static Bytes PutBody(const std::string& name, const std::string& data = "") {
    // The data carries no length of its own and runs to the end of the body, after the name field
    // and the two four-byte codes for type and creator.
    return Cat({Name(name, kFileNameField), Le32(int32_t(FourCC("TEXT"))), Le32(int32_t(FourCC("ttxt"))),
                Bytes(data.begin(), data.end())});
  }
  // The default branch serves both 108 and 133, so an existence check made from here carries data
  // too. The leading zero of the plug-in body selects MacQZX rather than WinQZX.
  static Bytes BodyFor(int16_t code, const std::string& name) {
    switch (code) {
      case RQ_DATABASE_FILE_GET: return Name(name);
      case RQ_PLUGIN_FILE_GET: return Cat({Le32(0), Name(name)});
      default: return PutBody(name, "new bytes");
    }
  }

  uint8_t savedPublication_[sizeof(Str31)] = {};
};

TEST_F(FileRequestsTest, NamesThatAreNotBareAreRefusedAndTouchNothing) {
  const int32_t c = Connected(1);
  sandbox_.WriteFile("C/x", "kept");
  // This file really exists under the refused name a/b, so a handler that took the name as a path
  // would have something to read or replace.
  sandbox_.WriteFile("C/a/b", "kept too");
  sandbox_.WriteFile("C/MacQZX/x", "plug-in");
  const Snapshot before = Folder();
  // A Windows volume drops trailing dots and spaces, so those would reach
  // the structure there.
  const std::string names[] = {"..\\x", "a/b", "a\\b", "C:x", "..", ".", "", std::string("x\0y", 3),
                               "MacQZX\\..\\..\\x", "Base.QZB.", "Base.QZB ", "x...", "Notes.txt  "};
  // 13 names for each of 4 requests make 52 exchanges on one connection: a refusal must leave the
  // connection usable for the next request.
  for (int16_t code : {RQ_DATABASE_FILE_GET, RQ_DATABASE_FILE_PUT, RQ_DATABASE_FILE_EXISTS, RQ_PLUGIN_FILE_GET}) {
    for (const std::string& name : names) {
      EXPECT_EQ(StatusOf(Exchange(c, code, BodyFor(code, name))), kErrBadFileName) << code << " " << name;
    }
  }
  EXPECT_EQ(Folder(), before);
}

TEST_F(FileRequestsTest, TheDatabaseOwnFilesAreNeverReadReplacedOrCreated) {
  const int32_t c = Connected(1);
  // Alias is not an own name itself; its refusal shows that the check looks at what a link
  // designates. Without that, a put through the link could reach the structure.
  Link("C/Alias", "Base.QZB");
  const Snapshot before = Folder();
  for (const std::string name : {"Base.QZB", "base.qzb", "Base.QZD", "Base.QZD.QZW", "Base.QZD.QZW.damaged",
                                 "Base.QZD.QZG", "QZRequestsLog_1.txt", "Alias"}) {
    for (int16_t code : {RQ_DATABASE_FILE_GET, RQ_DATABASE_FILE_PUT}) {
      EXPECT_EQ(StatusOf(Exchange(c, code, BodyFor(code, name))), kErrOwnFile) << code << " " << name;
    }
  }
  EXPECT_EQ(Folder(), before);
}

TEST_F(FileRequestsTest, LinksThatLeadOutOfTheFolderAreNotFollowed) {
  const int32_t c = Connected(1);
  // The path steps out of C again, so the file lies beside the database folder and Folder() cannot
  // see it; its bytes are checked separately at the end.
  const std::string outside = sandbox_.WriteFile("C/../Outside.txt", "secret");
  sandbox_.WriteFile("C/Elsewhere/Other.txt", "other folder");
  std::filesystem::create_directories(sandbox_.Path("C/MacQZX"));
  Link("C/Out", outside);
  // Side stays below C but leads into a subfolder, and is refused like a link to the outside.
  Link("C/Side", sandbox_.Path("C/Elsewhere/Other.txt"));
  Link("C/MacQZX/Out", outside);
  const Snapshot before = Folder();
  for (const std::string name : {"Out", "Side"}) {
    for (int16_t code : {RQ_DATABASE_FILE_GET, RQ_DATABASE_FILE_PUT}) {
      EXPECT_EQ(StatusOf(Exchange(c, code, BodyFor(code, name))), kErrNoSuchFile) << code << " " << name;
    }
  }
  EXPECT_EQ(StatusOf(Exchange(c, RQ_PLUGIN_FILE_GET, BodyFor(RQ_PLUGIN_FILE_GET, "Out"))), kErrNoSuchFile);
  EXPECT_EQ(Folder(), before);
  EXPECT_EQ(Sandbox::ReadFile(outside), "secret");
}

// 133 tells whether a name is taken in the database folder, whatever holds
// it, and reads or changes nothing that is there.
TEST_F(FileRequestsTest, ExistenceIsTakenForEveryEntryOfTheFolderAndChangesNothing) {
  const int32_t c = Connected(1);
  sandbox_.WriteFile("C/Notes.txt", "kept");
  std::filesystem::create_directories(sandbox_.Path("C/Pictures"));
  // A get of such a link answers kErrNoSuchFile, yet its name is taken: this request looks at the
  // entry and not at its target.
  Link("C/Out", sandbox_.WriteFile("C/../Outside.txt", "secret"));
  const Snapshot before = Folder();
  // Letter case makes no difference, so notes.TXT finds Notes.txt. The database's own files are
  // reported as present here instead of being refused with kErrOwnFile.
  const struct {
    const char* name;
    OSErr status;
  } cases[] = {
      {"Notes.txt", kStatusFileExists}, {"notes.TXT", kStatusFileExists}, {"Base.QZB", kStatusFileExists},
      {"Base.QZD", kStatusFileExists},  {"Pictures", kStatusFileExists},  {"Out", kStatusFileExists},
      {"Missing.txt", 0},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(StatusOf(Exchange(c, RQ_DATABASE_FILE_EXISTS, PutBody(k.name))), k.status) << k.name;
  }
  EXPECT_EQ(Folder(), before);
}

TEST_F(FileRequestsTest, AFileIsPutReplacedReadAndFound) {
  const int32_t c = Connected(1);
  const Bytes exists = PutBody("Notes.txt");
  EXPECT_EQ(StatusOf(Exchange(c, RQ_DATABASE_FILE_EXISTS, exists)), 0);
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/Notes.txt")));  // made and removed again

  EXPECT_EQ(StatusOf(Exchange(c, RQ_DATABASE_FILE_PUT, PutBody("Notes.txt", "first version"))), 0);
  EXPECT_EQ(StatusOf(Exchange(c, RQ_DATABASE_FILE_EXISTS, exists)), kStatusFileExists);
  // The new text is shorter than the old: written over it without cutting the file, it would read
  // back as secondversion.
  EXPECT_EQ(StatusOf(Exchange(c, RQ_DATABASE_FILE_PUT, PutBody("Notes.txt", "second"))), 0);
  const Bytes got = Exchange(c, RQ_DATABASE_FILE_GET, Name("notes.txt"));
  EXPECT_EQ(StatusOf(got), 0);
  EXPECT_EQ(DataOf(got), (Bytes{'s', 'e', 'c', 'o', 'n', 'd'}));
  CatInfoBlock info{};
  uint8_t name[] = "\x09Notes.txt";
  info.name = name;
  info.volume = StructureFileSpec.volume;
  info.folderId = StructureFileSpec.folderId;
  ASSERT_EQ(PBGetCatInfo(&info), 0);
  EXPECT_EQ(info.fileType, FourCC("TEXT"));
  EXPECT_EQ(info.creator, FourCC("ttxt"));

  EXPECT_EQ(Exchange(c, RQ_DATABASE_FILE_GET, Name("Missing.txt")), Reply(kErrNoSuchFile));
  EXPECT_EQ(StatusOf(Exchange(c, RQ_DATABASE_FILE_PUT, Bytes(41, 3))), kStatusBadBody);
}

TEST_F(FileRequestsTest, PuttingAFileNeedsDesignAccess) {
  const int32_t c = Connected(1);
  // The design group becomes one the connection's user is not in.
  StoreLE32(reinterpret_cast<uint8_t*>(*StructureHeader) + kHeaderDesignGroup, 7);
  EXPECT_EQ(StatusOf(Exchange(c, RQ_DATABASE_FILE_PUT, PutBody("Notes.txt", "x"))), kStatusAccessRefused);
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/Notes.txt")));
  // The checks above are EXPECTs, so this line is reached even when they fail. The 0 is written by
  // hand, not taken from a saved value.
  StoreLE32(reinterpret_cast<uint8_t*>(*StructureHeader) + kHeaderDesignGroup, 0);
}

TEST_F(FileRequestsTest, ThePluginFolderListsFilesAndWhatLinksDesignate) {
  const int32_t c = Connected(1);
  sandbox_.WriteFile("C/MacQZX/Chart.qzx", "chart code");
  sandbox_.WriteFile("C/MacQZX/Chart.rsr", "chart resources");
  sandbox_.WriteFile("C/MacQZX/Inner/Nested.qzx", "not listed");
  sandbox_.WriteFile("C/WinQZX/Chart.dll", "windows code");
  Link("C/MacQZX/Shortcut", "Chart.qzx");
  Link("C/MacQZX/Out", sandbox_.WriteFile("Outside.qzx", "outside"));

  const Bytes mac = Exchange(c, RQ_PLUGIN_FOLDER_LIST, Le32(0));
  ASSERT_EQ(StatusOf(mac), 0);
  const Bytes list = DataOf(mac);
  // Two of the folder's five entries remain: Chart.qzx and the link Shortcut. Chart.rsr, the
  // folder Inner and the link Out, which leads outside, are left out.
  ASSERT_EQ(list.size(), size_t(kPluginListHeadSize + 2 * kPluginListEntrySize));
  EXPECT_EQ(LoadLE16(list.data()), 2);
  EXPECT_EQ(Bytes(list.begin() + 2, list.begin() + 9), Name("Server"));
  const uint8_t* first = list.data() + kPluginListHeadSize;
  const uint8_t* second = first + kPluginListEntrySize;
  // An entry starts with the code file's name; from byte 32 stands the link's name, empty for a
  // plain file. Byte 76 holds the size, 10 for the text "chart code".
  EXPECT_EQ(Bytes(first, first + 10), Name("Chart.qzx"));
  EXPECT_EQ(first[32], 0);  // no link
  EXPECT_EQ(LoadLE32(first + 76), 10u);
  EXPECT_EQ(LoadLE32(first + 80), 0xFFFFFFFFu);
  EXPECT_EQ(Bytes(second, second + 10), Name("Chart.qzx"));  // what the link designates
  EXPECT_EQ(Bytes(second + 32, second + 41), Name("Shortcut"));

  const Bytes windows = DataOf(Exchange(c, RQ_PLUGIN_FOLDER_LIST, Le32(int32_t(kPluginWindowsFolderFlag))));
  ASSERT_EQ(windows.size(), size_t(kPluginListHeadSize + kPluginListEntrySize));
  EXPECT_EQ(Bytes(windows.begin() + kPluginListHeadSize, windows.begin() + kPluginListHeadSize + 10),
            Name("Chart.dll"));
  // No such folder, and a kind that names none: the head alone.
  for (int32_t flags : {1, 3, 15}) {
    const Bytes none = Exchange(c, RQ_PLUGIN_FOLDER_LIST, Le32(flags));
    EXPECT_EQ(DataOf(none).size(), size_t(kPluginListHeadSize)) << flags;
    EXPECT_EQ(LoadLE16(DataOf(none).data()), 0);
  }
}

TEST_F(FileRequestsTest, APluginFileFollowsItsHeadWithItsCompanion) {
  const std::string code(5000, 'c');  // three pieces
  sandbox_.WriteFile("C/MacQZX/Chart.qzx", code);
  sandbox_.WriteFile("C/MacQZX/Chart.rsr", "res");
  sandbox_.WriteFile("C/WinQZX/Chart.qzx", "win");
  sandbox_.WriteFile("C/WinQZX/Chart.rsr", "not sent");
  const int32_t net = Connected(1);
  int16_t apiProcess = 0;
  const int32_t api = Client(2, &apiProcess);
  LogIn(api, LoginBody("anyone", "", true));

  const Bytes mac = Exchange(net, RQ_PLUGIN_FILE_GET, Cat({Le32(0), Name("Chart.qzx")}));
  ASSERT_EQ(mac.size(), size_t(kReplyHeaderSize + kPluginFileHeadSize) + code.size() + 3);
  EXPECT_EQ(StatusOf(mac), 0);
  // The length in the reply header covers the head alone. The 5003 bytes that follow are not
  // announced there, so a client has to take 5000 and 3 from the head to know where the reply
  // ends.
  EXPECT_EQ(LoadLE32(mac.data() + 2), uint32_t(kPluginFileHeadSize));
  EXPECT_EQ(LoadLE32(mac.data() + kReplyHeaderSize), 5000u);
  EXPECT_EQ(LoadLE32(mac.data() + kReplyHeaderSize + 4), 3u);
  const std::string streamed(mac.begin() + kReplyHeaderSize + kPluginFileHeadSize, mac.end());
  EXPECT_EQ(streamed, code + "res");

  const Bytes win = Exchange(net, RQ_PLUGIN_FILE_GET, Cat({Le32(int32_t(kPluginWindowsFolderFlag)), Name("Chart.qzx")}));
  // All ones where the companion's size would stand: none is sent from the Windows folder,
  // although Chart.rsr lies beside the file.
  EXPECT_EQ(LoadLE32(win.data() + kReplyHeaderSize + 4), 0xFFFFFFFFu);
  EXPECT_EQ(std::string(win.end() - 3, win.end()), "win");

  const Bytes missing = Exchange(net, RQ_PLUGIN_FILE_GET, Cat({Le32(0), Name("None.qzx")}));
  EXPECT_EQ(missing.size(), size_t(kReplyHeaderSize + kPluginFileHeadSize));
  // A missing plug-in file still gets a full head, with all ones in place of the size and nothing
  // after it.
  EXPECT_EQ(LoadLE32(missing.data() + kReplyHeaderSize), 0xFFFFFFFFu);

  // An API client reads the head alone.
  const Bytes head = Exchange(api, RQ_PLUGIN_FILE_GET, Cat({Le32(0), Name("Chart.qzx")}));
  EXPECT_EQ(head.size(), size_t(kReplyHeaderSize + kPluginFileHeadSize));
}

}  // namespace
