// The connection assistant over a host that keeps its form's objects: the
// favourites folder's files, servers found by a discovery broadcast (the
// built-in component on the loopback address, or a component whose answers
// the test writes), the pages of the tab, and the host's repeated run until
// the choice resolves.
#include "network/assistant/connection_assistant.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/root/vmem_pool.h"
#include "network/assistant/server_favourites.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/tcpclient/winsock_binding.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_files.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "shell/system/program_folders.h"
#include "tests/network/assistant/assistant_fake_net.h"
#include "tests/network/assistant/assistant_form_host.h"
#include "tests/network/tcpip/tcp_test_support.h"

namespace {

// Each test gets its own pool, written network and form host, which the code under test reaches
// through globals such as gMemPool and assistantNet. SetUp points those globals at the members,
// and TearDown takes them back before the members are destroyed.
class ConnectionAssistantTest : public SandboxTest {
 protected:
  void SetUp() override {
    gMemPool = &pool_;
    SharedDataPath[0] = 0;  // found again in this sandbox
    resources_ = OpenProgramResources();
    assistantNet = &net_;
    NcCreateRegistry();
    // The baseline is read after the registry was created, so what the registry itself holds does
    // not count as a leak of the dialog.
    poolBefore_ = pool_.GetUsedBytes();
  }
  void TearDown() override {
    // Compared while the registry still stands, as it did when the baseline was read. After
    // NcUnloadAll the two figures would no longer describe the same state.
    EXPECT_EQ(pool_.GetUsedBytes(), poolBefore_) << "framework memory left in use";
    NcUnloadAll();
    if (server_) Call(server_, c_DeInit);
    SetSocketLayerAnyAddress(0);
    // The virtual clock is a process-wide switch. Left on, it would also stop time for the next
    // test.
    if (VirtualClockOn()) UseVirtualClock(false);
    assistantNet = nullptr;
    if (resources_ >= 0) CloseResourceFile(resources_);
    SharedDataPath[0] = 0;
    gMemPool = nullptr;
  }

  std::string Folder() { return FavouritesFolder(true); }
  std::string NativeOf(const std::string& name) {
    std::string native;
    EXPECT_TRUE(win::NativeFromWin((Folder() + "\\" + name).c_str(), &native));
    return native;
  }
  void WriteFavourite(const std::string& name, const std::string& bytes, OSType type = kServerFavouriteType) {
    const std::string path = NativeOf(name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the next one gives the finished file its type and creator.
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(0, SetTypeAndCreator(path, type, kServerFavouriteCreator));
  }
  // The encoded bytes contain zeros, so the string is built with an explicit length. Built from a
  // plain char pointer it would end at the first zero byte.
  static std::string Record(const std::string& address, int16_t protocol) {
    uint8_t record[kServerFavouriteSize];
    EncodeServerFavourite(address, protocol, record);
    return std::string(reinterpret_cast<const char*>(record), kServerFavouriteSize);
  }
  void UseWrittenComponent() { ASSERT_EQ(NcRegister(&AssistantFakeEntry, 2, nullptr, nullptr), 0); }
  // Queues one turn of the form: the action, the object reported as hit, and the finished and
  // cancelled flags. The action runs later, inside DoModal, so steps have to be queued first and
  // whatever an action captures by reference must live until the dialog has run.
  void Step(std::function<void()> act, const std::string& hit = "", uint8_t finished = 0, uint8_t cancelled = 0) {
    host_.script.push_back({std::move(act), hit, finished, cancelled});
  }
  void Hit(const std::string& hit) { Step(nullptr, hit); }
  std::vector<std::string> Rows(const std::string& name) { return host_.Object(name).rows; }

  VMemPool pool_;
  int64_t poolBefore_ = 0;
  int16_t resources_ = -1;
  AssistantFakeNet net_;
  AssistantFormHost host_;
  int32_t server_ = 0;
};

// Texts are stored with a length byte in front. The address has its length at byte 0 and its
// characters from byte 1, the first text starts at byte 82, and the second at byte 114 with its 14
// asterisks in bytes 115 to 128.
TEST_F(ConnectionAssistantTest, TheFavouriteRecordHoldsTheAddressTheTwoTextsAndTheProtocol) {
  uint8_t record[kServerFavouriteSize];
  EncodeServerFavourite(std::string(90, 'a'), 2, record);
  // Of the 90 characters given, 80 are kept. They fill bytes 1 to 80, so byte 80 is the last
  // character and byte 81 is already zero.
  EXPECT_EQ(record[0], 80) << "the address is cut to 80 characters";
  EXPECT_EQ(record[80], 'a');
  EXPECT_EQ(record[81], 0);
  EXPECT_EQ(record[82], 0) << "the first text is empty";
  EXPECT_EQ(record[114], 14);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record + 115), 14), std::string(14, '*'));
  EXPECT_EQ(record[129], 0);
  // The protocol takes two bytes with the low one first, so protocol 2 is stored as 2, 0.
  EXPECT_EQ(record[146], 2);
  EXPECT_EQ(record[147], 0);

  std::string address;
  int16_t protocol = 0;
  EXPECT_TRUE(DecodeServerFavourite(record, kServerFavouriteSize, &address, &protocol));
  EXPECT_EQ(address, std::string(80, 'a'));
  EXPECT_EQ(protocol, 2);
  EXPECT_FALSE(DecodeServerFavourite(record, kServerFavouriteSize - 1, &address, &protocol)) << "short";
  // The first text begins at byte 82, which leaves bytes 1 to 81 for the address. A length of 82
  // would run into the next field, so the decoder has to refuse the record.
  record[0] = 82;
  EXPECT_FALSE(DecodeServerFavourite(record, kServerFavouriteSize, &address, &protocol))
      << "a length beyond the address field";
}

// Runs discovery against a real server context in the same process, accepts the server found, and
// then opens a second dialog to see that the saved file is enough to bring the server back.
TEST_F(ConnectionAssistantTest, WithoutFavouritesItOpensOnTheTcpPageAndALoopbackServerAcceptedBecomesTheFavourite) {
  SetSocketLayerAnyAddress(LoopbackAddress());
  // The broadcast goes to the loopback address, so the discovery stays on this machine. The
  // setting is written before the server context and the component are brought up.
  sandbox_.WriteFile("C/Windows/QZ.INI", "[QZServer]\nBroadcastAddress=127.0.0.1\n");
  server_ = InitContext();
  // The name carries its length in front: 0x0B is 11, the number of characters in "loop server".
  const uint16_t port = Publish(server_, "\x0Bloop server");
  ASSERT_EQ(NcRegister(&TcpComponentEntry, 2, nullptr, nullptr), 0);
  // Publish returns the port the server got, and the client side must be told it, or the broadcast
  // would look for the server elsewhere.
  NcSetClientPort(port);

  int16_t firstPage = 0;
  Step([&] {
    firstPage = host_.page;
    // The periodic events poll until the server's answer came.
    for (int i = 0; i < 2000 && Rows("tIPList").empty(); ++i) {
      // Client and server share this thread, so each round gives both a turn: the event lets the
      // dialog send or read, and the poll lets the server answer. With a sleep of 1 ms a round,
      // 2000 rounds limit the wait to a little over two seconds when no answer comes.
      host_.Event(27);
      Poll(server_);
      usleep(1000);
    }
    host_.Select("tIPList", 1);
  }, "tIPList");
  Hit("bOK");
  ConnectionAssistantDialog first;
  EXPECT_TRUE(first.DoModal(0));
  EXPECT_EQ(firstPage, 2);
  ASSERT_EQ(Rows("tIPList"), std::vector<std::string>{"loop server"});
  EXPECT_EQ(Rows("tIPList3"), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(Rows("fTab"), (std::vector<std::string>{"Favorites", "TCP/IP", "Manual"}));
  EXPECT_EQ(host_.timerPeriod, 15);
  int16_t protocol = 0;
  uint8_t name[256], address[256];
  // Name and address come back with a length byte in front, so 256 bytes have room for the longest
  // such string, 255 characters.
  ASSERT_TRUE(first.GetServerChoice(&protocol, name, address));
  EXPECT_EQ(protocol, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "loop server");

  const std::string path = NativeOf("loop server");
  const std::string bytes = Sandbox::ReadFile(path);
  EXPECT_EQ(bytes, Record("127.0.0.1", 2));
  OSType type = 0, creator = 0;
  GetTypeAndCreator(path, &type, &creator);
  EXPECT_EQ(type, kServerFavouriteType);
  EXPECT_EQ(creator, kServerFavouriteCreator);

  // The next opening lists it on the favourites page, selected.
  int16_t secondPage = 0;
  // Finished and cancelled are both set, so the dialog ends without a choice and DoModal answers
  // false. The page is noted during the run, before the dialog is gone.
  Step([&] { secondPage = host_.page; }, "", 1, 1);
  ConnectionAssistantDialog second;
  EXPECT_FALSE(second.DoModal(0));
  EXPECT_EQ(secondPage, 1);
  EXPECT_EQ(Rows("tFavoris"), std::vector<std::string>{"loop server"});
  // The three lists are columns of one table, tied together by row number: the name, the protocol
  // number as text, and the address.
  EXPECT_EQ(Rows("tFavoris2"), std::vector<std::string>{"2"});
  EXPECT_EQ(Rows("tFavoris3"), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(host_.Object("tFavoris").value, 1);
}

TEST_F(ConnectionAssistantTest, AnswersOfOneNameFromTwoServersGiveTwoRowsAndARepeatedAnswerNone) {
  UseWrittenComponent();
  net_.reads.push_back({{"Sales", "PC-ONE", "10.0.0.1"}, {"Sales", "PC-TWO", "10.0.0.2"}});
  // PC-TWO comes back with another address, yet it adds no row and the row keeps 10.0.0.2. A
  // repeated answer is therefore recognised by its name and machine, not by its address. Accounts
  // is new and sorts before the rows already there.
  net_.reads.push_back({{"Sales", "PC-ONE", "10.0.0.1"}, {"Sales", "PC-TWO", "10.0.0.9"}, {"Accounts", "PC-3", "10.0.0.3"}});
  Step([&] {
    host_.Event(27);
    host_.Event(27);
  });
  {
    // The inner block ends the dialog's life before the counts below are read, so a broadcast
    // closed as late as the destructor is still counted.
    ConnectionAssistantDialog dialog;
    dialog.DoModal(0);
  }
  EXPECT_EQ(Rows("tIPList"), (std::vector<std::string>{"Accounts", "Sales", "Sales"}));
  EXPECT_EQ(Rows("tIPList2"), (std::vector<std::string>{"PC-3", "PC-ONE", "PC-TWO"}))
      << "the columns follow the sorted names";
  EXPECT_EQ(Rows("tIPList3"), (std::vector<std::string>{"10.0.0.3", "10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(net_.broadcasts, 1) << "one broadcast until the period has passed";
  EXPECT_EQ(net_.opened, 1);
  EXPECT_EQ(net_.closed, 1) << "the page's broadcast closes with the dialog";
}

TEST_F(ConnectionAssistantTest, AServerThatStopsAnsweringLeavesAtTheNextBroadcastsFirstAnswers) {
  UseWrittenComponent();
  UseVirtualClock(true);
  net_.reads.push_back({{"Alpha", "A", "10.0.0.1"}, {"Beta", "B", "10.0.0.2"}});
  // An empty entry is a read that brought no answers. The three entries are used up one by one by
  // the three periodic events in the step below.
  net_.reads.push_back({});
  net_.reads.push_back({{"Beta", "B", "10.0.0.2"}});
  std::vector<std::string> before, quiet;
  Step([&] {
    host_.Event(27);
    before = Rows("tIPList");
    AdvanceClock(int64_t(300) * 1000000 / 60);
    host_.Event(27);  // no answers: the rows stay
    // A tick is a sixtieth of a second. The two advances make 300 + 310 = 610 ticks, just past the
    // 600 after which the next event broadcasts again. The first advance alone stays below it.
    AdvanceClock(int64_t(310) * 1000000 / 60);
    // Taken after the time has passed but before the event, which shows that time alone removes no
    // row.
    quiet = Rows("tIPList");
    host_.Event(27);  // more than 600 ticks on: a new broadcast, then its answers
  });
  ConnectionAssistantDialog dialog;
  dialog.DoModal(0);
  EXPECT_EQ(before, (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(quiet, before);
  EXPECT_EQ(Rows("tIPList"), std::vector<std::string>{"Beta"});
  EXPECT_EQ(net_.broadcasts, 2);
}

TEST_F(ConnectionAssistantTest, TheManualPageGivesAChoiceOnlyWithBothAnAddressAndAName) {
  UseWrittenComponent();
  const struct {
    const char* address;
    const char* name;
    bool chosen;
  } cases[] = {
      {"10.1.1.1", "", false},
      {"", "Named", false},
      {"10.1.1.1", "Typed", true},
  };
  for (const auto& c : cases) {
    Step([&] {
      host_.Event(27);
      // The tab's row number is not the page number: the third tab leads to page 5, as checked
      // below.
      host_.Select("fTab", 3);  // favourites, TCP/IP, manual
    }, "fTab");
    Step([&] {
      host_.Event(27);
      host_.Object("vAddress").text = c.address;
      host_.Object("vBaseName").text = c.name;
    }, "bOK");
    ConnectionAssistantDialog dialog;
    // OK ends the dialog with true even when a field was left empty. Whether there is a server to
    // use is told by GetServerChoice alone, so a caller has to ask both.
    EXPECT_TRUE(dialog.DoModal(0)) << c.address << "/" << c.name;
    EXPECT_EQ(host_.page, 5);
    EXPECT_TRUE(host_.Object("bOK").enabled) << "OK stays enabled on the manual page";
    // Starts at -1 so that the 0 expected for a missing choice must have been written by the call.
    int16_t protocol = -1;
    uint8_t name[256], address[256];
    EXPECT_EQ(dialog.GetServerChoice(&protocol, name, address), c.chosen) << c.address << "/" << c.name;
    EXPECT_EQ(protocol, c.chosen ? 2 : 0);
    if (!c.chosen) {
      // Both are unsigned length bytes, so their sum is zero only when each of them is.
      EXPECT_EQ(address[0] + name[0], 0) << "both are cleared";
    }
    // With an empty name the path would be that of the folder itself, which exists. The name "x",
    // which no case uses, stands in for it.
    EXPECT_EQ(std::filesystem::exists(NativeOf(c.name[0] ? c.name : "x")), c.chosen);
    EXPECT_EQ(net_.closed, net_.opened) << "leaving the TCP/IP page closed its broadcast";
  }
}

TEST_F(ConnectionAssistantTest, FavouritesListOnlyWholeFilesOfLoadedProtocolsAndTheNewestIsSelected) {
  UseWrittenComponent();
  // Of the five files two may be listed. Ipx names a protocol without a registered component,
  // Short holds 100 bytes and is no whole record, and Text has another file type.
  WriteFavourite("Old", Record("10.0.0.1", 2));
  WriteFavourite("Ipx", Record("10.0.0.4", 4));
  WriteFavourite("Short", Record("10.0.0.5", 2).substr(0, 100));
  WriteFavourite("Text", Record("10.0.0.6", 2), 0x54455854);  // 'TEXT'
  WriteFavourite("New", Record("10.0.0.2", 2));
  // The times are set by hand because files written one right after another could carry the same
  // time. Both lie in the past, so a file rewritten later in the test is newer than either.
  const auto stamp = [&](const std::string& name, int seconds) {
    std::filesystem::last_write_time(NativeOf(name),
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(seconds));
  };
  stamp("Old", -100);
  stamp("New", -10);
  Step(nullptr, "", 1, 1);
  {
    ConnectionAssistantDialog dialog;
    dialog.DoModal(0);
  }
  // A sorted copy is compared because the order of the rows is not part of the check. The selected
  // row is looked up in the unsorted list, where its number belongs.
  std::vector<std::string> names = Rows("tFavoris");
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names, (std::vector<std::string>{"New", "Old"}));
  const int32_t selected = host_.Object("tFavoris").value;
  ASSERT_GE(selected, 1);
  EXPECT_EQ(Rows("tFavoris")[size_t(selected - 1)], "New");
  EXPECT_EQ(Rows("tFavoris3")[size_t(selected - 1)], "10.0.0.2");
  EXPECT_EQ(host_.page, 1) << "a listed favourite keeps the favourites page";

  // Choosing the older one makes it the newest; deleting removes its file.
  const int32_t old = 3 - selected;
  // With two rows numbered 1 and 2, 3 - selected is the number of the other one.
  Step([&] { host_.Select("tFavoris", old); }, "tFavoris");
  Step([&] { host_.Event(27); }, "bOK");
  {
    ConnectionAssistantDialog dialog;
    EXPECT_TRUE(dialog.DoModal(0));
  }
  // Accepting a favourite writes the same bytes again, so what changes is the modification time,
  // which decides the row selected at the next opening.
  EXPECT_EQ(Sandbox::ReadFile(NativeOf("Old")), Record("10.0.0.1", 2)) << "rewritten as it was";
  EXPECT_GT(std::filesystem::last_write_time(NativeOf("Old")), std::filesystem::last_write_time(NativeOf("New")));

  // The deletion works at once: the step after it cancels the dialog, and the file is gone all the
  // same.
  Step([&] {
    host_.Event(27);
    host_.Select("tFavoris", 1);
  }, "bDelete");
  Step(nullptr, "", 1, 1);
  {
    ConnectionAssistantDialog dialog;
    dialog.DoModal(0);
  }
  EXPECT_EQ(Rows("tFavoris").size(), 1u);
  EXPECT_EQ(Rows("tFavoris2").size(), 1u);
  // Row 1 may be either file, so the check is that exactly one of the two is left.
  EXPECT_EQ(std::filesystem::exists(NativeOf("Old")) + std::filesystem::exists(NativeOf("New")), 1);
}

TEST_F(ConnectionAssistantTest, ABroadcastThatCannotBeOpenedIsNeverPolledAndAFailedDeletionKeepsTheRow) {
  UseWrittenComponent();
  net_.refuseBroadcast = true;
  net_.reads.push_back({{"Sales", "PC", "10.0.0.1"}});
  WriteFavourite("Kept", Record("10.0.0.7", 2));
  Step([&] {
    host_.Event(27);
    host_.Select("fTab", 2);
  }, "fTab");
  Step([&] {
    host_.Event(27);
    host_.Event(27);
    host_.Select("fTab", 1);
  }, "fTab");
  Step([&] {
    host_.Event(27);
    std::filesystem::remove(NativeOf("Kept"));  // gone behind the dialog's back
    host_.Select("tFavoris", 1);
  }, "bDelete");
  ConnectionAssistantDialog dialog;
  dialog.DoModal(0);
  // Two events pass on the TCP/IP page but one opening is counted: after a refusal the dialog does
  // not try again at the next event.
  EXPECT_EQ(net_.opened, 1);
  EXPECT_EQ(net_.broadcasts, 0);
  EXPECT_EQ(net_.reads.size(), 1u) << "nothing was read";
  EXPECT_TRUE(Rows("tIPList").empty());
  EXPECT_EQ(Rows("tFavoris"), std::vector<std::string>{"Kept"});
}

// A number list the host would not empty keeps what it showed: its rows are
// not added to the old ones.
TEST_F(ConnectionAssistantTest, ANumberListWhoseEmptyingIsRefusedIsNotFilled) {
  UseWrittenComponent();
  WriteFavourite("New", Record("10.0.0.2", 2));
  // The list is given a row before the dialog opens, and the host is told to refuse emptying just
  // this one.
  AssistantFormObject& kinds = host_.Object("tFavoris2");
  kinds.array = true;
  kinds.rows = {"9"};
  host_.refusedClear = "tFavoris2";
  Step(nullptr, "", 1, 1);
  {
    ConnectionAssistantDialog dialog;
    dialog.DoModal(0);
  }
  // The refusal concerns a single column. The names are still filled while the protocol list keeps
  // its 9.
  EXPECT_EQ(Rows("tFavoris"), (std::vector<std::string>{"New"}));
  EXPECT_EQ(Rows("tFavoris2"), (std::vector<std::string>{"9"}));
}

TEST_F(ConnectionAssistantTest, ANameThatWouldLeaveTheFolderIsNotSaved) {
  UseWrittenComponent();
  net_.reads.push_back({{"..\\up", "PC", "10.0.0.1"}});
  Step([&] {
    host_.Event(27);
    host_.Select("tIPList", 1);
  }, "tIPList");
  Hit("bOK");
  ConnectionAssistantDialog dialog;
  // The choice itself is accepted and DoModal answers true. What is left out is the favourite's
  // file, since this name would place it one folder above the favourites.
  EXPECT_TRUE(dialog.DoModal(0));
  EXPECT_TRUE(ListServerFavourites(Folder()).empty());
  EXPECT_FALSE(std::filesystem::exists(NativeOf("..\\up")));
}

TEST_F(ConnectionAssistantTest, TheHostsAssistantShowsTheDialogAgainUntilTheAddressResolves) {
  UseWrittenComponent();
  // Just this one address resolves in the written network, so the first round has to fail and the
  // second to succeed.
  net_.resolving = {"good.example"};
  for (const char* typed : {"bad.example", "good.example"}) {
    Step([&, typed] {
      host_.Event(27);
      host_.Select("fTab", 3);
    }, "fTab");
    // The typed address is captured by value: the step runs after this loop has ended, when the
    // loop variable no longer exists.
    Step([&, typed] {
      host_.Event(27);
      host_.Object("vAddress").text = typed;
      host_.Object("vBaseName").text = "Office";
    }, "bOK");
  }
  uint8_t name[256], address[256];
  EXPECT_TRUE(RunConnectionAssistant(name, address));
  EXPECT_EQ(host_.opened, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(address + 1), address[0]), "good.example");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Office");

  // A cancel ends it with nothing chosen.
  EXPECT_FALSE(RunConnectionAssistant(name, address));
  // Both buffers still held the earlier choice, so the zero lengths show that a cancelled run
  // clears them.
  EXPECT_EQ(name[0] + address[0], 0);
}

}  // namespace
