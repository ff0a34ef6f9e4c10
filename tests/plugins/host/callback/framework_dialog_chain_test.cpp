// The framework's dialogs through the program's host chain: a VDialQZ calls
// the host entry function, whose dialog codes run the forms' dialog on a
// form of the test's resource file; the forms' events come back to the
// dialog object through the host's adapter of its filter.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vsystem.h"
#include "network/assistant/server_favourites.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/tcpip/tcp_component.h"
#include "network/tcpclient/winsock_binding.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_files.h"
#include "platform/rsrc/module_resources.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "shell/wiring/screen_wiring.h"
#include "shell/system/program_folders.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

constexpr const char* kChainForm = R"(form "Chain" size 300 200
page 0
page 1
  variable "tList" 10 10 110 200 var "tList" type 6
  variable "bCancel" 160 20 180 100 var "bCancel" type 2 action 1
  variable "bOK" 160 200 180 280 var "bOK" type 28 action 2
)";

// What the dialog saw of its window and its form's events.
class ChainDialog : public VDialQZ {
 public:
  ChainDialog() : VDialQZ(nullptr, "Chain") {}
  std::vector<std::string> events;
  WindowPtr loadedWindow = nullptr;
  bool visibleAtEvent = false;
  int32_t timerPeriod = 0;  // 0: no timer
  intptr_t valueOfWindow = 0;  // code 259 on the window, once loaded
  int32_t resizeHeight = 0;    // the double click resizes the window to it
  int32_t commandOnTimer = 0;  // posted to the dialog's form at the first timer event
  Rect sizedTo{0, 0, 0, 0};

 protected:
  bool LoadValues() override {
    loadedWindow = GetWindowRecord();
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.long1 = intptr_t(loadedWindow);
    HostEntryDispatch(EX_WINDOW_USERVALUE_GET, &b);
    valueOfWindow = b.long2;
    (void)ClearObjectTextArray("tList");
    for (const char* row : {"one", "two"}) {
      VStr<31> text;
      text.SetMacCString(row);
      (void)FillTextArray("tList", -1, &text);
    }
    if (timerPeriod != 0) CallObjectRoutine409(timerPeriod, 0);
    return true;
  }
  void OnEvent27(int16_t option) override {
    Note("27 page " + std::to_string(option));
    if (commandOnTimer != 0) {
      DlgPostMenuCommand(reinterpret_cast<DialogRecord*>(GetDialogReference()), commandOnTimer);
      commandOnTimer = 0;
    }
  }
  void OnCommand4() override { Note("18 copy"); }
  void OnCommand(int32_t group, int32_t number) override {
    Note("18 " + std::to_string(group) + " " + std::to_string(number));
  }
  void OnEvent13(const char* name, int16_t, Point where) override {
    Note(std::string("13 ") + name + " row " + std::to_string(GetObjectLong("tList")) + " at " +
         std::to_string(where.h) + "," + std::to_string(where.v));
    if (resizeHeight != 0) {
      ResizeWindow(-1, resizeHeight);
      sizedTo = GetWindowRecord()->port.portRect;
    }
    AcceptDialog();
  }

 private:
  void Note(const std::string& what) {
    if (events.empty() && GetWindowRecord()) visibleAtEvent = GetWindowRecord()->visible != 0;
    events.push_back(what);
  }
};

class FrameworkDialogChainTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    AddForm(30200, "Chain", kChainForm);
    converter_ = std::make_unique<ConverterFixture>();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    savedEntry_ = gHostEntry;
    gHostEntry = HostEntryDispatch;
    savedDialogs_ = gOpenDialogs;
    gOpenDialogs = &openDialogs_;
    // The dialog codes as the program installs them.
    static DialogEntryServices entries{};
    FillDialogEntryServices(&entries);
    InstallDialogEntryServices(&entries);
    InstallDialogVariableEntryFamily(DialogVariableEntry);
    InstallProgramFormHandlers();
    // The program's forms know a dialog's run by the process's dialog mode.
    static FormShellHooks forms{};
    forms = FormShell();
    forms.inDialogContext = [] { return CurrentFormRunState()->dialogFormMode != 0; };
    InstallFormShellHooks(&forms);
    // What the first dialog drawn through the program's handlers keeps for
    // good (the run time's own) is out of the count: each test measures its
    // runs itself.
    {
      InputScript idle;
      ChainDialog warm;
      warm.DoModal(0);
    }
  }
  void TearDown() override {
    ForgetProgramFormHandlers();
    InstallDialogVariableEntryFamily(nullptr);
    InstallDialogEntryServices(nullptr);
    gOpenDialogs = savedDialogs_;
    gHostEntry = savedEntry_;
    delete gSystem;
    gSystem = savedSystem_;
    converter_.reset();
    CloseResourceFile(file_);
    file_ = -1;
    handles_ = LiveHandleCount();
    DialogTest::TearDown();
  }
  static EntryParamBlock Sent(int16_t code, intptr_t first, intptr_t second = 0) {
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.long1 = first;
    b.long2 = second;
    HostEntryDispatch(code, &b);
    return b;
  }
  // Where a form object of the open dialog is on the screen: a point in
  // its first row.
  static Point FirstRow(DialogRecord* d, const char* name) {
    Rect object{}, content{};
    DlgGetObjectRect(d, name, &object);
    GetPortGlobalRect(&d->window->port, &content);
    return Point{int16_t(content.top + object.top + 6), int16_t(content.left + object.left + 20)};
  }

  VOpenDialogList openDialogs_;
  VOpenDialogList* savedDialogs_ = nullptr;
  HostEntryProc savedEntry_ = nullptr;
  std::unique_ptr<ConverterFixture> converter_;
  VSystem* savedSystem_ = nullptr;
};

TEST_F(FrameworkDialogChainTest, ADialogIsFoundByItsReferenceAndOtherAddressesAreRefused) {
  auto* dialog = new ChainDialog();
  const intptr_t reference = dialog->GetDialogReference();
  ASSERT_TRUE(DialogRecordIsLive(reinterpret_cast<DialogRecord*>(reference)));
  EXPECT_EQ(VDialQZ::FindDialog(reference), dialog);
  EXPECT_EQ(Sent(EX_WINDOW_USERVALUE_GET, reference).long2, intptr_t(dialog));
  // Not a record nor a window: refused, and nothing read or written.
  int32_t stranger = 5;
  EXPECT_EQ(Sent(EX_WINDOW_USERVALUE_SET, intptr_t(&stranger), 9).error, kHostCodeNotServed);
  EXPECT_EQ(stranger, 5);
  EXPECT_EQ(Sent(EX_WINDOW_USERVALUE_GET, 0).error, kHostCodeNotServed);
  EXPECT_EQ(VDialQZ::FindDialog(intptr_t(&stranger)), nullptr);
  // Code 262 on the record answers its window's token: none before opening.
  EXPECT_EQ(Sent(EX_MEMORY_READ, reference).long2, 0);
  EXPECT_EQ(Sent(EX_MEMORY_READ, intptr_t(&stranger)).error, kHostCodeNotServed);
  delete dialog;
  EXPECT_EQ(VDialQZ::FindDialog(reference), nullptr) << "a freed record names no dialog";
}

TEST_F(FrameworkDialogChainTest, TheOpenDialogShowsItsWindowAndHearsItsTimer) {
  const int32_t held = LiveHandleCount();
  auto* dialog = new ChainDialog();
  dialog->timerPeriod = 1;
  {
    InputScript idle;  // no input: only the timer acts until the wait's bound cancels
    EXPECT_FALSE(dialog->DoModal(0));
    EXPECT_EQ(idle.CancelsTyped(), 1);
  }
  EXPECT_NE(dialog->loadedWindow, nullptr) << "the window is found through the host";
  EXPECT_TRUE(dialog->visibleAtEvent) << "shown before its events";
  ASSERT_GE(dialog->events.size(), 2u);
  for (const std::string& event : dialog->events) EXPECT_EQ(event, "27 page 1");
  EXPECT_EQ(dialog->GetWindowRecord(), nullptr) << "closed with the dialog";
  // Without a timer the form sends none.
  dialog->events.clear();
  dialog->timerPeriod = 0;
  {
    InputScript idle;
    EXPECT_FALSE(dialog->DoModal(0));
  }
  EXPECT_TRUE(dialog->events.empty());
  delete dialog;
  EXPECT_EQ(LiveHandleCount(), held) << "each run gives back what it took";
}

TEST_F(FrameworkDialogChainTest, ADoubleClickOnAListRowReachesTheDialog) {
  const int32_t held = LiveHandleCount();
  auto* dialog = new ChainDialog();
  // The dialog opens where the forms place it; the rows are at the list's top.
  Point row{0, 0};
  {
    DialogRecord* d = DlgOpen("Chain", &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    ASSERT_NE(d, nullptr);
    row = FirstRow(d, "tList");
    DlgClose(d);
  }
  bool accepted = false;
  dialog->resizeHeight = 150;
  {
    InputScript script;
    script.Click(row.h, row.v);
    script.Click(row.h, row.v);
    accepted = dialog->DoModal(0);
    EXPECT_EQ(script.CancelsTyped(), 0);
  }
  EXPECT_TRUE(accepted);
  // The point is inside the object, as for the other clicks.
  EXPECT_EQ(dialog->events, std::vector<std::string>{"13 tList row 1 at 20,6"});
  // Resized by the host through the framework, the width kept.
  EXPECT_EQ(dialog->sizedTo.bottom - dialog->sizedTo.top, 150);
  EXPECT_EQ(dialog->sizedTo.right - dialog->sizedTo.left, 300);
  delete dialog;
  EXPECT_EQ(LiveHandleCount(), held);
}

TEST_F(FrameworkDialogChainTest, AnEditCommandReachesTheDialogAsItsCommand) {
  auto* dialog = new ChainDialog();
  dialog->timerPeriod = 1;
  dialog->commandOnTimer = (262 << 16) | 4;
  {
    InputScript idle;
    dialog->DoModal(0);
  }
  std::vector<std::string> commands;
  for (const std::string& event : dialog->events)
    if (event.rfind("18", 0) == 0) commands.push_back(event);
  EXPECT_EQ(commands, std::vector<std::string>{"18 copy"});
  delete dialog;
}

TEST_F(FrameworkDialogChainTest, AModelessDialogHearsItsTimerThroughTheRoutedEvents) {
  const int32_t held = LiveHandleCount();
  auto* dialog = new ChainDialog();
  dialog->timerPeriod = 1;
  ASSERT_TRUE(dialog->ShowModeless(0, false));
  auto* record = reinterpret_cast<DialogRecord*>(dialog->GetDialogReference());
  ASSERT_TRUE(record->modelessListed);
  UseVirtualClock(true);
  for (int i = 0; i < 3; ++i) {
    AdvanceClock(int64_t(5) * 1000000 / 60);
    EventRecord idle{};
    idle.kind = kNullEvent;
    DlgRouteEvent(&idle);
  }
  UseVirtualClock(false);
  EXPECT_FALSE(dialog->events.empty()) << "the forms' modeless call reached the dialog, and its filter the timer";
  for (const std::string& event : dialog->events) EXPECT_EQ(event, "27 page 1");
  dialog->CloseModeless();  // deletes the dialog
  EXPECT_EQ(ModelessDialogs, nullptr);
  EXPECT_EQ(LiveHandleCount(), held);
}

TEST_F(FrameworkDialogChainTest, AWindowStandsForItsDialogAndOtherWindowsKeepTheirOwnValue) {
  auto* dialog = new ChainDialog();
  {
    InputScript idle;
    dialog->DoModal(0);
  }
  EXPECT_EQ(dialog->valueOfWindow, intptr_t(dialog)) << "the dialog's window answers the dialog's value";
  delete dialog;

  const Rect bounds{50, 50, 150, 250};
  WindowPtr plain = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01" "w"), false, 0,
                                    reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 77);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Sent(EX_WINDOW_USERVALUE_GET, intptr_t(plain)).long2, 0);
  EXPECT_EQ(Sent(EX_WINDOW_USERVALUE_SET, intptr_t(plain), 4242).error, 0);
  EXPECT_EQ(Sent(EX_WINDOW_USERVALUE_GET, intptr_t(plain)).long2, 4242);
  EXPECT_EQ(WindowReference(plain), 77) << "the layer's own reference is left alone";
  DisposeWindowRecord(plain);
  EXPECT_EQ(Sent(EX_WINDOW_USERVALUE_GET, intptr_t(plain)).error, kHostCodeNotServed) << "a window gone is no window";
}

// The built-in TCP/IP component's server side, as a published server runs it.
NetComponentBlock ChainServerCall(int32_t context, int32_t selector) {
  NetComponentBlock b = {};
  b.selector = selector;
  b.context = context;
  TcpComponentEntry(&b);
  return b;
}

int32_t ChainServerStart(const char* name, uint16_t* port) {
  NetComponentBlock b = {};
  b.selector = c_Init;
  b.magic = kHostMagic;
  b.optionValue = intptr_t(kHostVersion);
  TcpComponentEntry(&b);
  const int32_t context = b.context;
  b = NetComponentBlock{};
  b.selector = c_SetOption;
  b.context = context;
  b.optionCode = kOptionPort;
  b.optionValue = 0;
  TcpComponentEntry(&b);
  b = NetComponentBlock{};
  b.selector = c_Publish;
  b.context = context;
  b.name = reinterpret_cast<StringPtr>(const_cast<char*>(name));
  TcpComponentEntry(&b);
  *port = TcpListenerPort(context);
  return b.result == 0 ? context : 0;
}

// The server connection assistant a plug-in asks for (code 552) on the
// program's form, over the built-in TCP/IP component discovering a server
// published on the loopback address.
class AssistantChainTest : public FrameworkDialogChainTest {
 protected:
  void SetUp() override {
    FrameworkDialogChainTest::SetUp();
    if (HasFatalFailure()) return;
    SharedDataPath[0] = 0;  // found again in this sandbox
    resources_ = OpenProgramResources();
    ASSERT_GE(resources_, 0);
    SetSocketLayerAnyAddress(htonl(INADDR_LOOPBACK));
    sandbox_.WriteFile("C/Windows/QZ.INI", "[QZServer]\nBroadcastAddress=127.0.0.1\n");
    NcCreateRegistry();
    uint16_t port = 0;
    server_ = ChainServerStart("\x0B" "loop server", &port);
    ASSERT_NE(server_, 0);
    ASSERT_EQ(NcRegister(&TcpComponentEntry, 2, nullptr, nullptr), 0);
    NcSetClientPort(port);
    current_ = this;
  }
  void TearDown() override {
    current_ = nullptr;
    NcUnloadAll();
    if (server_) ChainServerCall(server_, c_DeInit);
    SetSocketLayerAnyAddress(0);
    if (resources_ >= 0) CloseResourceFile(resources_);
    SharedDataPath[0] = 0;
    FrameworkDialogChainTest::TearDown();
  }
  std::string NativeOf(const std::string& name) {
    std::string native;
    EXPECT_TRUE(win::NativeFromWin((FavouritesFolder(true) + "\\" + name).c_str(), &native));
    return native;
  }
  // A display's user while the dialog waits: the server answers the
  // discovery; once a server is listed, its row is double-clicked; with
  // nothing found the wait is cancelled after a bound.
  static void OnIdle(uint32_t) {
    AssistantChainTest* t = current_;
    if (!t || !t->script_) return;
    ChainServerCall(t->server_, c_Listen);
    DialogRecord* d = DialogOfWindow(FrontWindow());
    if (!d) return;
    if (t->firstPage_ == 0) t->firstPage_ = DlgGetCurrentPage(d);
    if (t->onlyLook_) {
      // The favourites as listed, then cancelled.
      EntryParamBlock b;
      ClearEntryBlock(&b);
      b.long1 = reinterpret_cast<intptr_t>(d);
      std::memcpy(b.text2, "tFavoris", 9);
      HostEntryDispatch(EX_DIALOG_ARRAY_SIZE, &b);
      t->favourites_ = int32_t(b.long2);
      HostEntryDispatch(EX_DIALOG_LONG_GET, &b);
      t->favouriteSelected_ = int32_t(b.objectValue);
      t->onlyLook_ = false;
      t->script_->Key(win::VK_ESCAPE);
      return;
    }
    if (++t->waits_ > 20000) {
      t->script_->Key(win::VK_ESCAPE);
      return;
    }
    if (t->clicked_) return;
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.long1 = reinterpret_cast<intptr_t>(d);
    std::memcpy(b.text2, "tIPList", 8);
    HostEntryDispatch(EX_DIALOG_ARRAY_SIZE, &b);
    if (b.long2 < 1) {
      usleep(200);  // the answer travels through the loopback
      return;
    }
    const Point row = FirstRow(d, "tIPList");
    t->script_->Click(row.h, row.v);
    t->script_->Click(row.h, row.v);
    t->clicked_ = true;
  }

  static inline AssistantChainTest* current_ = nullptr;
  int16_t resources_ = -1;
  int32_t server_ = 0;
  InputScript* script_ = nullptr;
  int16_t firstPage_ = 0;
  int32_t waits_ = 0;
  bool clicked_ = false;
  bool onlyLook_ = false;
  int32_t favourites_ = 0;
  int32_t favouriteSelected_ = 0;
};

TEST_F(AssistantChainTest, WithoutFavouritesItOpensOnTheTcpPageAndADoubleClickedServerBecomesAFavourite) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  {
    InputScript script;
    script_ = &script;
    win::SetInputIdleHook(&OnIdle);
    HostEntryDispatch(EX_CONNECTION_ASSISTANT, &b);
    script_ = nullptr;
  }
  EXPECT_EQ(firstPage_, 2) << "no favourite file: the TCP/IP page first";
  EXPECT_TRUE(clicked_) << "the loopback server was listed";
  ASSERT_EQ(b.error, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.text), "loop server");
  ASSERT_NE(b.handle, nullptr);
  const intptr_t address = *static_cast<const intptr_t*>(b.handle);  // the host's, until the next call
  ASSERT_NE(address, -1);
  EXPECT_STREQ(reinterpret_cast<const char*>(address), "127.0.0.1");
  // The accepted server is the favourite file of its name.
  const std::string path = NativeOf("loop server");
  const std::string bytes = Sandbox::ReadFile(path);
  std::string saved;
  int16_t protocol = 0;
  ASSERT_TRUE(DecodeServerFavourite(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), &saved,
                                    &protocol));
  EXPECT_EQ(saved, "127.0.0.1");
  EXPECT_EQ(protocol, 2);
  OSType type = 0, creator = 0;
  GetTypeAndCreator(path, &type, &creator);
  EXPECT_EQ(type, kServerFavouriteType);

  // The next opening shows it on the favourites page, selected.
  firstPage_ = 0;
  onlyLook_ = true;
  ClearEntryBlock(&b);
  {
    InputScript script;
    script_ = &script;
    win::SetInputIdleHook(&OnIdle);
    HostEntryDispatch(EX_CONNECTION_ASSISTANT, &b);
    script_ = nullptr;
  }
  EXPECT_EQ(firstPage_, 1);
  EXPECT_EQ(favourites_, 1);
  EXPECT_EQ(favouriteSelected_, 1);
  EXPECT_EQ(b.text[0], 0) << "cancelled: no name";
  ASSERT_NE(b.handle, nullptr);
  EXPECT_EQ(*static_cast<const intptr_t*>(b.handle), -1);
}

}  // namespace

namespace {

// A package's filter that closes its dialog, or its window, from inside the
// dialog's own event: the close waits until the loop or the one event
// returns, the dialog ends cancelled and its record (or window) goes then.
struct ChainClosingFilter {
  static inline int16_t closeCode = 0;
  static inline int32_t calls = 0;
  static inline int16_t closeError = -1;
  static inline bool liveAfterClose = false;
  static void Filter(intptr_t dialog, EventRecord*, const char*, int16_t) {
    if (++calls != 1) return;
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.long1 = dialog;
    HostEntryDispatch(closeCode, &b);
    closeError = b.error;
    liveAfterClose = DialogRecordIsLive(reinterpret_cast<DialogRecord*>(dialog));
  }
};

TEST_F(FrameworkDialogChainTest, APackageClosingItsDialogFromItsFilterClosesItWhenTheEventReturns) {
  const int32_t held = LiveHandleCount();
  struct Case {
    int16_t driver;  // 203 the modal loop, 385 one event
    int16_t close;
    bool windowOnly;  // 359 and 363 close the window and leave the record
  } cases[] = {
      {EX_DIALOG_MODAL, EX_DIALOG_CLOSE, false}, {EX_DIALOG_EVENT_FILTERED, EX_DIALOG_DISPOSE, false},
      {EX_DIALOG_MODAL, EX_DIALOG_MODELESS_DISMISS, true},
      {EX_DIALOG_EVENT_FILTERED, EX_DIALOG_MODELESS_CLOSE, true},
  };
  for (const Case& c : cases) {
    ChainClosingFilter::closeCode = c.close;
    ChainClosingFilter::calls = 0;
    ChainClosingFilter::closeError = -1;
    EntryParamBlock b;
    ClearEntryBlock(&b);
    HostEntryDispatch(EX_DIALOG_NEW, &b);
    const intptr_t record = b.long1;
    ClearEntryBlock(&b);
    b.long4 = record;
    std::memcpy(b.text, "Chain", 6);
    HostEntryDispatch(EX_DIALOG_OPEN, &b);
    const intptr_t dialog = b.long1;
    ASSERT_NE(dialog, 0);
    // The timer's events reach the filter.
    ASSERT_EQ(Sent(EX_DIALOG_TIMER_SET, dialog, 1).error, 0);
    EventRecord event{};
    InputScript idle;
    for (int32_t round = 0; round < 50 && ChainClosingFilter::calls == 0; ++round) {
      ClearEntryBlock(&b);
      b.long1 = dialog;
      b.long2 = reinterpret_cast<intptr_t>(&ChainClosingFilter::Filter);
      event = EventRecord{};
      event.kind = kNullEvent;
      b.long3 = reinterpret_cast<intptr_t>(&event);
      HostEntryDispatch(c.driver, &b);
      ASSERT_EQ(b.error, 0) << c.driver;
    }
    ASSERT_GE(ChainClosingFilter::calls, 1) << "the package's filter ran, code " << c.driver;
    EXPECT_EQ(ChainClosingFilter::closeError, 0) << c.close;
    EXPECT_TRUE(ChainClosingFilter::liveAfterClose) << "the record outlives its own event";
    EXPECT_EQ(b.flag2, 1) << "ended, code " << c.driver;
    EXPECT_EQ(b.flag, 1) << "cancelled, code " << c.driver;
    auto* d = reinterpret_cast<DialogRecord*>(dialog);
    if (c.windowOnly) {
      ASSERT_TRUE(DialogRecordIsLive(d)) << c.close;
      EXPECT_EQ(d->window, nullptr) << "closed once it returned, code " << c.close;
      EXPECT_EQ(Sent(EX_DIALOG_CLOSE, dialog).error, 0);
    }
    EXPECT_FALSE(DialogRecordIsLive(d)) << "freed once it returned, code " << c.close;
    EXPECT_EQ(Sent(c.close, dialog).error, kHostCodeNotServed);
  }
  EXPECT_EQ(LiveHandleCount(), held);
}

}  // namespace

namespace {

constexpr const char* kOuterForm = R"(form "NestOuter" size 300 200
page 0
page 1
  variable "bOpen" 20 20 40 120 var "bOpen" type 2
  variable "bCancel" 160 20 180 100 var "bCancel" type 2 action 1
  variable "bOK" 160 200 180 280 var "bOK" type 28 action 2
)";
constexpr const char* kInnerForm = R"(form "NestInner" size 200 120
page 0
page 1
  variable "bCancel" 80 20 100 90 var "bCancel" type 2 action 1
  variable "bOK" 80 110 100 180 var "bOK" type 28 action 2
)";

// A dialog whose "bOpen" button runs a second dialog to its end.
class NestInnerDialog : public VDialQZ {
 public:
  NestInnerDialog() : VDialQZ(nullptr, "NestInner") {}
};
class NestOuterDialog : public VDialQZ {
 public:
  NestOuterDialog() : VDialQZ(nullptr, "NestOuter") {}
  int innerRuns = 0;
  bool innerAccepted = false;

 protected:
  void ObjectHit(const char* name, int16_t) override {
    if (std::strcmp(name, "bOpen") != 0) return;
    NestInnerDialog inner;
    ++innerRuns;
    innerAccepted = inner.DoModal(0);
  }
};

class NestedDialogChainTest : public FrameworkDialogChainTest {
 protected:
  void SetUp() override {
    FrameworkDialogChainTest::SetUp();
    if (HasFatalFailure()) return;
    AddForm(30201, "NestOuter", kOuterForm);
    AddForm(30202, "NestInner", kInnerForm);
  }
  // The screen point of a button's middle in the form's window as it opens.
  static Point Middle(const char* form, const char* object) {
    const Rect r = ObjectOnScreen(form, object);
    return Point{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
  }
};

TEST_F(NestedDialogChainTest, ADialogOpenedFromAButtonTakesTheClicksAndEndsBeforeItsOpener) {
  const Point open = Middle("NestOuter", "bOpen");
  const Point outerOK = Middle("NestOuter", "bOK");
  const Point innerOK = Middle("NestInner", "bOK");
  {
    InputScript script;
    NestOuterDialog outer;
    script.Click(open.h, open.v);
    script.Click(innerOK.h, innerOK.v);
    script.Click(outerOK.h, outerOK.v);
    EXPECT_TRUE(outer.DoModal(0));
    EXPECT_EQ(outer.innerRuns, 1);
    EXPECT_TRUE(outer.innerAccepted);
    EXPECT_EQ(script.CancelsTyped(), 0);
  }
  // Nothing left to read: the inner dialog ends cancelled, then the outer.
  {
    InputScript script;
    NestOuterDialog outer;
    script.Click(open.h, open.v);
    EXPECT_FALSE(outer.DoModal(0));
    EXPECT_EQ(outer.innerRuns, 1);
    EXPECT_FALSE(outer.innerAccepted);
    EXPECT_EQ(script.CancelsTyped(), 2);
  }
}

}  // namespace
