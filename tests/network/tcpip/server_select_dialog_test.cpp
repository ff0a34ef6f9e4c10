// The TCP/IP component's server selection dialog: its favourites file
// "QZNCTCP.INI" (created, cut, rewritten whole or not at all), its pages by
// the context's 'WBRD', its timers on the virtual clock against a server on
// the loopback address, and c_SelectAddr's answers.
#include "network/tcpip/server_select_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/root/vmem_pool.h"
#include "network/tcpclient/net_address_record.h"
#include "platform/qd/port.h"
#include "platform/rsrc/module_resources.h"
#include "platform/testkit/golden_images.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "tests/network/tcpip/tcp_test_support.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/widgets_controls/control_widgets.h"
#include "toolkit/widgets_static/widget_kinds.h"

namespace {

// client_ is the context whose dialog is under test. server_ stays 0 unless a test needs a peer to
// answer it, and both then talk over the loopback address.
class ServerSelectDialogTest : public SandboxTest {
 protected:
  // The loopback address and the broadcast setting are in place before InitContext makes the
  // client.
  void SetUp() override {
    resources_ = OpenProgramResources();
    SetSocketLayerAnyAddress(LoopbackAddress());
    sandbox_.WriteFile("C/Windows/QZ.INI", "[QZServer]\nBroadcastAddress=127.0.0.1\n");
    client_ = InitContext();
  }
  // The contexts go down while the loopback override still stands. resources_ keeps -1 when
  // nothing was opened, and 0 counts as an open file.
  void TearDown() override {
    Call(client_, c_DeInit);
    if (server_) Call(server_, c_DeInit);
    SetSocketLayerAnyAddress(0);
    if (resources_ >= 0) CloseResourceFile(resources_);
  }
  std::string IniPath() { return sandbox_.Path("C/Windows/QZNCTCP.INI"); }
  void WriteIni(const std::string& bytes) { sandbox_.WriteFile("C/Windows/QZNCTCP.INI", bytes); }
  std::string Ini() { return Sandbox::ReadFile(IniPath()); }
  // Writes the discovery setting straight into the client's context, past the options file. The
  // tests call it before they build a dialog or ask for the chooser.
  void Answers(uint8_t wbrd) { TcpContextOf(client_)->answerDiscovery = wbrd; }

  int16_t resources_ = -1;
  int32_t client_ = 0;
  int32_t server_ = 0;
};

TEST_F(ServerSelectDialogTest, AMissingFileIsMadeWithTwoEmptyLinesAndLongLinesAreCutWhenRead) {
  SelectFavouritesFile file;
  ASSERT_TRUE(file.Open());
  EXPECT_EQ(Ini(), "\r\n\r\n");
  EXPECT_EQ(file.Lines(), (std::vector<std::string>{"", ""}));

  WriteIni("Found\tPC\nChosen\n10.0.0.1 " + std::string(100, 'n') + "\r\nhost:19814 Two\tWords\n");
  SelectFavouritesFile again;
  ASSERT_TRUE(again.Open());
  const std::vector<SelectFavourite> all = again.Favourites();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, std::string(79 - 9, 'n')) << "the line is cut at 79 characters";
  EXPECT_EQ(all[1].address, "host:19814");
  // A tab in a name is shown as '@'; the stored name keeps its tab.
  EXPECT_EQ(SelectFavouritesFile::ListText(all[1].name), "Two@Words");
  EXPECT_EQ(again.FoundLine(), "Found\tPC");
}

TEST_F(ServerSelectDialogTest, NewUnderAnExistingNameAsksFirstAndNoLeavesTheFileByteIdentical) {
  const std::string before = "\r\nAlpha\r\n10.0.0.1 Alpha\r\n10.0.0.2 Beta\r\n";
  WriteIni(before);
  Answers(0);
  ServerSelectDialog dialog(TcpContextOf(client_), nullptr);
  std::vector<std::pair<int16_t, int16_t>> asked;
  bool answer = false;
  // Stands in for the question box and records the text and caption numbers it is given. It reads
  // answer by reference, so the test can change the reply between two presses.
  dialog.confirm = [&](int16_t text, int16_t caption) {
    asked.emplace_back(text, caption);
    return answer;
  };
  ASSERT_TRUE(dialog.Start());
  EXPECT_EQ(dialog.FieldText(kSelectName), "Alpha") << "line 2's favourite is selected";
  dialog.SetField(kSelectName, "");
  EXPECT_FALSE(dialog.NewEnabled()) << "New needs a name and an address";
  // The name differs from the stored "Alpha" in case alone and must still count as the same
  // favourite.
  dialog.SetField(kSelectName, "alpha");
  dialog.SetField(kSelectAddress, "10.0.0.9");
  ASSERT_TRUE(dialog.NewEnabled());
  dialog.Press(kSelectNew);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(int16_t(81), int16_t(82)));
  EXPECT_EQ(Ini(), before);

  answer = true;
  dialog.Press(kSelectNew);
  EXPECT_EQ(Ini(), "\r\nAlpha\r\n10.0.0.9 alpha\r\n10.0.0.2 Beta\r\n");
  dialog.SetField(kSelectName, "Gamma");
  dialog.SetField(kSelectAddress, std::string(40, '9'));
  dialog.Press(kSelectNew);
  EXPECT_EQ(asked.size(), 2u) << "a new name is not asked about";
  EXPECT_EQ(dialog.FavouriteTexts(), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
  EXPECT_EQ(dialog.File().Favourites()[2].address, std::string(32, '9')) << "addresses hold 32 characters";
  // A successful rewrite must leave no temporary file beside the favourites file.
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/Windows/tmpfile")));

  // Delete asks too; no keeps the line.
  answer = false;
  // Rows count from 1 here, so row 2 is Beta, the one missing from the list at the end.
  dialog.ClickFavourite(2, false);
  dialog.Press(kSelectDelete);
  EXPECT_EQ(asked.back(), std::make_pair(int16_t(2), int16_t(83)));
  EXPECT_EQ(dialog.FavouriteTexts().size(), 3u);
  answer = true;
  dialog.Press(kSelectDelete);
  EXPECT_EQ(dialog.FavouriteTexts(), (std::vector<std::string>{"alpha", "Gamma"}));
}

TEST_F(ServerSelectDialogTest, ARewriteThatFailsLeavesTheOldFileWhole) {
  const std::string before = "\r\n\r\n10.0.0.1 Alpha\r\n";
  WriteIni(before);
  // A directory that is not empty takes the temporary file's name. It can neither be opened for
  // writing nor removed by a plain delete, so a rewrite fails before the favourites file is
  // replaced.
  std::filesystem::create_directories(sandbox_.Path("C/Windows/tmpfile/inside"));
  SelectFavouritesFile file;
  ASSERT_TRUE(file.Open());
  // DeleteFavourite counts from 0, unlike the dialog's rows.
  EXPECT_FALSE(file.DeleteFavourite(0));
  EXPECT_FALSE(file.AddFavourite("10.0.0.2", "Beta", nullptr));
  EXPECT_EQ(Ini(), before);
  std::filesystem::remove_all(sandbox_.Path("C/Windows/tmpfile"));
  // Lines that would not read back are refused before anything is written.
  EXPECT_FALSE(file.AddFavourite("10.0.0.2 x", "Beta", nullptr));
  EXPECT_FALSE(file.AddFavourite("10.0.0.2", "Be\r\nta", nullptr));
  EXPECT_EQ(Ini(), before);
  // The same object can write again once the obstacle is gone, and its list still holds Alpha, so
  // the failed delete did not change it in memory either.
  EXPECT_TRUE(file.AddFavourite("10.0.0.2", "Beta", nullptr));
  EXPECT_EQ(file.Favourites().size(), 2u);
}

TEST_F(ServerSelectDialogTest, TheDiscoverySettingChoosesTheFirstPageAndWhetherThePagesSwitch) {
  // With 0 the dialog has just the favourites, with 2 just the found servers. With 1 it has both,
  // starts on the found servers and lets the user switch.
  const struct {
    uint8_t wbrd;
    int32_t page;
    bool switchable;
    int16_t text;
  } cases[] = {
      {0, kSelectFavouritesPage, false, 86},
      {1, kSelectFoundPage, true, 85},
      {2, kSelectFoundPage, false, 85},
  };
  for (const auto& c : cases) {
    Answers(c.wbrd);
    ServerSelectDialog dialog(TcpContextOf(client_), nullptr);
    ASSERT_TRUE(dialog.Start());
    EXPECT_EQ(dialog.Page(), c.page) << int(c.wbrd);
    EXPECT_EQ(dialog.SwitchEnabled(), c.switchable) << int(c.wbrd);
    EXPECT_EQ(dialog.SwitchText(), SelectString(c.text)) << int(c.wbrd);
    // One press moves to the favourites where switching is allowed. Where it is not, the press
    // must leave the page alone.
    dialog.Press(kSelectSwitch);
    EXPECT_EQ(dialog.Page(), c.switchable ? kSelectFavouritesPage : c.page) << int(c.wbrd);
  }
  EXPECT_EQ(SelectString(85), "More Choices >>");
  EXPECT_EQ(SelectString(86), "<< Fewer Choices");
}

TEST_F(ServerSelectDialogTest, AServerThatStopsAnsweringLeavesTheListAtTheNextUpdate) {
  server_ = InitContext();
  const uint16_t port = Publish(server_, "\x05Sales");
  // Points the client's discovery at the port the server really got from Publish.
  Call(client_, c_SetOption, [port](NetComponentBlock& b) {
    b.optionCode = kOptionPort;
    b.optionValue = port;
  });
  // The remembered choice has the published name "Sales" but another computer. A match on the name
  // alone would select the server and enable OK too early.
  WriteIni("Sales\tnowhere\r\n\r\n");
  Answers(1);
  ServerSelectDialog dialog(TcpContextOf(client_), nullptr);
  ASSERT_TRUE(dialog.Start());
  // Gives the server up to 50 rounds of real time, about 50 ms, to read the request from its
  // socket and answer. The virtual clock stands still meanwhile.
  const auto answer = [&] {
    for (int i = 0; i < 50; ++i) {
      Poll(server_);
      usleep(1000);
    }
  };
  // Moves the virtual clock in steps of 50 ms (AdvanceClock takes microseconds) and lets the
  // dialog's timers run after each step. The calls below stop at 400, 550, 3550 and 6550 ms, so
  // the first falls just short of the 500 ms update and the others just past one.
  const auto runFor = [&](int32_t ms) {
    for (int32_t t = 0; t < ms; t += 50) {
      AdvanceClock(50000);
      dialog.WindowIdle();
    }
  };
  answer();
  runFor(400);
  EXPECT_TRUE(dialog.FoundTexts().empty()) << "the first update comes after 500 ms";
  runFor(150);
  ASSERT_EQ(dialog.FoundLines().size(), 1u);
  EXPECT_EQ(dialog.FoundLines()[0].published, "Sales");
  EXPECT_EQ(dialog.FoundTexts()[0].substr(0, 7), "Sales\t\t");
  EXPECT_FALSE(dialog.OkEnabled()) << "the remembered choice names another computer";

  dialog.ClickFound(1, false);
  EXPECT_TRUE(dialog.OkEnabled());
  EXPECT_EQ(dialog.FieldText(kSelectName), "Sales");

  // From here on the server is neither published nor polled, so a later request stays unanswered.
  Call(server_, c_unPublish);
  runFor(3000);  // the update at 3500 ms still has the first request's answer
  EXPECT_EQ(dialog.FoundLines().size(), 1u);
  runFor(3000);  // a request at 5000 ms nobody answers, the update at 6500 ms
  EXPECT_TRUE(dialog.FoundLines().empty());
  EXPECT_FALSE(dialog.OkEnabled());
}

TEST_F(ServerSelectDialogTest, OkOnEitherPageRemembersTheChoiceInTheFirstTwoLines) {
  WriteIni("\r\n\r\n10.0.0.1 Alpha\r\nhost.example Be\tta\r\n");
  Answers(1);
  ServerSelectDialog dialog(TcpContextOf(client_), nullptr);
  ASSERT_TRUE(dialog.Start());
  // With discovery set to 1 the dialog opens on the found servers, so the favourites need a switch
  // first.
  dialog.Press(kSelectSwitch);
  dialog.ClickFavourite(2, true);  // a double click saves and ends
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.Result(), kSelectFavouritesPage);
  EXPECT_EQ(dialog.ChosenFavourite().address, "host.example");
  EXPECT_EQ(Ini(), "\r\nBe\tta\r\n10.0.0.1 Alpha\r\nhost.example Be\tta\r\n");

  ServerSelectDialog next(TcpContextOf(client_), nullptr);
  ASSERT_TRUE(next.Start());
  next.Press(kSelectSwitch);
  EXPECT_TRUE(next.OkEnabled()) << "the last chosen favourite is selected again";
  EXPECT_EQ(next.FieldText(kSelectName), "Be@ta");
  next.Press(kSelectCancel);
  EXPECT_EQ(next.Result(), kSelectCancelled);
}

// Adds the toolbox, the window layer and the widget kinds, which the real chooser window needs.
// The base fixture alone serves tests that drive the dialog without a window.
class ServerSelectSelectorTest : public ServerSelectDialogTest {
 protected:
  void SetUp() override {
    gMemPool = &pool_;
    UseVirtualClock(true);
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    ServerSelectDialogTest::SetUp();
    ToolkitStart();
    InstallControlWidgetMakers();
    InstallToolkitWidgetKinds();
    // Measured last, so that memory taken by the toolkit's own start is not counted against the
    // test.
    poolBefore_ = pool_.GetUsedBytes();
  }
  // The pool is compared before ToolkitStop releases anything. A test must therefore have freed
  // its dialog and window by the end of its body.
  void TearDown() override {
    EXPECT_EQ(pool_.GetUsedBytes(), poolBefore_) << "framework memory left in use";
    ToolkitStop();
    ServerSelectDialogTest::TearDown();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    gMemPool = nullptr;
  }
  VMemPool pool_;
  int64_t poolBefore_ = 0;
  InputScript input_;  // a modal loop without input is cancelled
};

TEST_F(ServerSelectSelectorTest, ACancelledChooserAnswersMinus10020AndAFileThatCannotBeMadeMinus10002) {
  Answers(1);
  uint8_t text[256] = {};
  NetComponentBlock b = Call(client_, c_SelectAddr, [&](NetComponentBlock& block) { block.data = text; });
  EXPECT_EQ(b.result, kSelectCancelled);
  EXPECT_EQ(b.address, 0);
  EXPECT_EQ(b.name, nullptr);
  // Opening the chooser makes the file even when the user then cancels.
  EXPECT_EQ(Ini(), "\r\n\r\n");

  std::filesystem::remove(IniPath());
  // A directory in the file's place can be neither read nor replaced by a new file, so the dialog
  // cannot start.
  std::filesystem::create_directories(IniPath());
  b = Call(client_, c_SelectAddr);
  EXPECT_EQ(b.result, kSelectCannotStart);
}

}  // namespace

namespace {

TEST_F(ServerSelectSelectorTest, AFavouriteChosenWithReturnGivesItsResolvedAddressTextAndName) {
  Answers(0);
  WriteIni("\r\nOf\tfice\r\n127.0.0.1:19900 Of\tfice\r\n");
  input_.Type("\r");
  uint8_t text[256] = {};
  NetComponentBlock b = Call(client_, c_SelectAddr, [&](NetComponentBlock& block) { block.data = text; });
  ASSERT_EQ(b.result, kSelectFavouritesPage);
  ASSERT_NE(b.address, 0);
  auto* record = reinterpret_cast<NetAddressRecord*>(b.address);
  EXPECT_EQ(ntohs(SocketAddressOf(*record).sin_port), 19900);
  // The address record and the name belong to the caller, who must free both.
  delete record;
  // The text buffer gets a length byte and then the address as typed in the favourite, not the
  // resolved form.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "127.0.0.1:19900");
  ASSERT_NE(b.name, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.name + 1), b.name[0]), "Of\tfice");
  delete[] b.name;

  // An address that does not resolve.
  WriteIni("\r\nBad\r\n:::: Bad\r\n");
  input_.Type("\r");
  b = Call(client_, c_SelectAddr);
  EXPECT_EQ(b.result, kSelectNoAddress);
  EXPECT_EQ(b.address, 0);
  // delete[] accepts null, so this is right whether or not a name came back with the error.
  delete[] b.name;
}

}  // namespace

namespace {

TEST_F(ServerSelectSelectorTest, TheFavouritesPageShowsItsListWithTheLastChosenSelectedAndAClickChoosesARow) {
  Answers(0);
  WriteIni("\r\nBeta\r\n10.0.0.1 Alpha\r\nhost.example Beta\r\n10.0.0.3 Gam\tma\r\n");
  auto* dialog = new ServerSelectDialog(TcpContextOf(client_), reinterpret_cast<ConstStringPtr>("\x05Sales"));
  ASSERT_NE(dialog, nullptr);
  WindowPtr window = OpenServerSelectWindow(dialog);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(dialog->Start());
  EXPECT_EQ(dialog->FavouriteRow(), 2);
  // The window's update, as the event loop hands it over.
  EventRecord event;
  while (WaitForEvent(kEveryEvent, &event, 0, nullptr)) dialog->handler->DispatchEvent(&event, dialog);
  gfx::Surface* drawn = PortSurface(reinterpret_cast<GrafPtr>(window));
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*drawn, QZ_NETWORK_GOLDEN, QZ_NETWORK_IMAGES, "server_select_favourites",
                                     testkit::GoldenOptions{8, 40}));

  // A click on the third row chooses it; a double click ends with it.
  Rect list{};
  dialog->GetItemBounds(SelectItemOf(kSelectFavourites), &list);
  Widget* item = dialog->GetItem(SelectItemOf(kSelectFavourites));
  ASSERT_NE(item, nullptr);
  // Skips the 1-pixel edge and two rows of 16 pixels, then goes 5 into the next: 1 + 32 + 5 = 38
  // below the top, which is row 3.
  item->Click(Point{int16_t(list.top + 1 + 2 * 16 + 5), int16_t(list.left + 10)}, 0, false);
  EXPECT_EQ(dialog->FavouriteRow(), 3);
  EXPECT_EQ(dialog->FieldText(kSelectName), "Gam@ma");
  // 5 pixels below the top is row 1, so the double click must choose Alpha although row 3 was
  // selected.
  item->DoubleClick(Point{int16_t(list.top + 5), int16_t(list.left + 10)}, 0);
  EXPECT_EQ(dialog->Result(), kSelectFavouritesPage);
  EXPECT_EQ(dialog->ChosenFavourite().name, "Alpha");
  // The dialog goes before its window record, and both before TearDown compares the pool.
  delete dialog;
  DisposeWindowRecord(window);
}

}  // namespace
