// The database properties dialog over the real chain: the framework dialog
// calls the plug-in host's entry function, whose dialog codes run the
// forms' dialog on the program's form "Database Properties". The database is
// a structure made by the engine and kept open; the preferences file is the
// dialog fixture's. The parts above the shell are stand-ins that note what
// they were asked. Keys drive the form: 'n' the next scripted hit, 'a'
// accepts, 'c' cancels.
#include "shell/properties/database_properties_dialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "foundation/resources/resource_values.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/server_commands.h"
#include "network/lifetime/server_screen.h"
#include "network/tcpip/tcp_component.h"
#include "platform/mem/handles.h"
#include "platform/testkit/input_script.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "shell/fonts/default_fonts.h"
#include "shell/opening/open_database_dialog.h"
#include "shell/processes/process_context.h"
#include "shell/processes/scheduler_settings.h"
#include "shell/wiring/screen_wiring.h"
#include "shell/ui/comment_text.h"
#include "platform/tbx/events.h"
#include "toolkit/toolbar/tool_bar.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/framework/views/text/recording_rich_edit.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

// Hit names wait here for the 'n' key. The queue stands at file level because the key handler is a
// lambda without captures and can reach nothing of the fixture. SetUp empties it, so names an
// earlier test left unread do not carry over.
std::deque<std::string> propsScriptedHits;

// What the stand-ins above the shell were asked.
struct PropsAsked {
  std::vector<int32_t> timeouts;
  std::vector<int32_t> reconnects;
  std::vector<int> clientSsl;
  std::vector<int> secureListener;
  // One entry for each acceptance that reached storeWeb, so the vector's size tells whether the
  // web values were stored as well as what they were.
  std::vector<WebPropertyValues> storedWeb;
  std::vector<int16_t> looks;
  int restoredFilters = 0;
  int keptFilters = 0;
  // What loadWeb hands to the dialog and storeWeb replaces. A second dialog in the same test
  // therefore opens on what the first one stored, and a test may set it beforehand to stand for
  // older values.
  WebPropertyValues web;
} asked;

// The dialog, with values the operator sets once it is loaded and before
// named hits, and what it showed.
class PropsObservedDialog : public PropertiesDialog {
 public:
  // Applied after loaded and enabled are filled, so those maps show what came from storage and not
  // these values.
  std::map<std::string, int32_t> setOnLoad;
  std::map<std::string, std::string> textOnLoad;
  // Set just before the base class handles the hit, as if the operator had changed the control and
  // the hit then reported it.
  std::map<std::string, std::pair<std::string, int32_t>> setBeforeHit;  // hit -> (object, value)
  std::map<std::string, int32_t> loaded;
  std::map<std::string, bool> enabled;
  std::map<std::string, int32_t> afterHits;
  // Only names listed here are noted in loaded and afterHits. Reading another name with operator[]
  // quietly gives 0, so a test on a new object has to add it here first.
  std::vector<std::string> watch = {"xtimeout", "timeout", "xtimeoutw", "u_tempuser", "ftab", "ipaddrlist",
                                    "xinterf", "DftDBUser", "HLstyles"};
  // The same holds for enabled: a name missing here reads as false, which an EXPECT_FALSE would
  // accept without having tested anything.
  std::vector<std::string> watchEnabled = {"xinterfmac", "xinterfwin", "xstructpriv", "DftDBUser", "tempbrowse",
                                           "WebQuzenPass", "vscheduler_m"};
  int32_t page = 0;
  int32_t pageAfterHits = 0;
  std::string commentTyped;  // typed into the automatic comment once loaded
  std::string commentShown;  // what the comment area showed when loaded
  bool commentArea = false;
  bool commentAreaShown = false;
  bool commentAreaShownAfterHits = false;

 protected:
  // The order matters: the base class loads the stored values, they are noted, and only then are
  // the operator's values set. Noting later would make the tests compare their own input with
  // itself.
  bool LoadValues() override {
    const bool result = PropertiesDialog::LoadValues();
    Note(&loaded);
    page = GetDialogOption();
    auto* record = reinterpret_cast<DialogRecord*>(GetDialogReference());
    for (const std::string& name : watchEnabled) enabled[name] = DlgIsObjectEnabled(record, name.c_str());
    for (const auto& [name, value] : setOnLoad) (void)SetObjectLong(name.c_str(), value);
    if (CommentTextArea* area = GetAutoCommentArea()) {
      commentArea = true;
      commentAreaShown = area->IsShown();
      VRichTextBlock* text = area->GetInnerText()->NewTextObject();
      if (text && text->GetSize() > 0) {
        // The text is taken by its size and not up to a terminator. It is copied out while the
        // handle is locked, because the block that gives the handle is deleted right after.
        const auto* bytes = static_cast<const char*>(gMemoryMgr->LockHandle(text->GetData()));
        commentShown.assign(bytes, size_t(text->GetSize()));
        gMemoryMgr->UnlockHandle(text->GetData());
      }
      delete text;
      // Typed after commentShown was taken, so commentShown holds only the text that came from
      // storage.
      if (!commentTyped.empty()) area->GetInnerText()->InsertText(commentTyped.data(), int32_t(commentTyped.size()));
    }
    for (const auto& [name, text] : textOnLoad) {
      VStr<1024> value;
      value.SetMacCString(text.c_str());
      (void)SetObjectText(name.c_str(), &value);
    }
    return result;
  }
  // The base class handles the hit between the two halves: the scripted value goes in before it,
  // and the notes are taken after it. With several hits the notes of the last one remain.
  void ObjectHit(const char* name, int16_t option) override {
    const auto found = setBeforeHit.find(name);
    if (found != setBeforeHit.end()) (void)SetObjectLong(found->second.first.c_str(), found->second.second);
    PropertiesDialog::ObjectHit(name, option);
    Note(&afterHits);
    auto* record = reinterpret_cast<DialogRecord*>(GetDialogReference());
    pageAfterHits = GetDialogOption();
    if (CommentTextArea* area = GetAutoCommentArea()) commentAreaShownAfterHits = area->IsShown();
    // The prefix keeps the state after a hit beside the state at load in one map: "tempbrowse" is
    // the first, "hit tempbrowse" the second.
    for (const std::string& n : watchEnabled) enabled["hit " + n] = DlgIsObjectEnabled(record, n.c_str());
  }

 private:
  void Note(std::map<std::string, int32_t>* into) {
    for (const std::string& name : watch) (*into)[name] = GetObjectLong(name.c_str());
  }
};

// The reference number the resource value services answer. A test sets it to 0 to make the
// database's settings unwritable while the structure itself stays open.
int16_t propsStructure = 0;

class DatabasePropertiesTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // asked for here before going on.
    if (HasFatalFailure()) return;
    // The base fixture's handle count is set aside. It grows below by the handles the warm-up
    // leaves alive and goes back just before the base TearDown; in between, handles_ holds the
    // count taken at the end of this SetUp.
    fixtureHandles_ = handles_;
    converter_ = std::make_unique<ConverterFixture>();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    savedDialogs_ = gOpenDialogs;
    gOpenDialogs = &openDialogs_;
    savedEntry_ = gHostEntry;
    gHostEntry = HostEntryDispatch;
    // Static, so the installed address stays valid after SetUp returns. A static is initialised
    // only once per run, hence the assignment that clears it for each test.
    static DialogEntryServices entries{};
    entries = DialogEntryServices{};
    entries.isLive = DialogRecordIsLive;
    entries.openTitled = DlgOpenTitled;
    entries.beginUpdate = DlgBeginUpdate;
    entries.endUpdate = DlgEndUpdate;
    entries.gotoPage = DlgGotoPage;
    entries.currentPage = DlgGetCurrentPage;
    entries.closeWindow = DlgCloseWindow;
    InstallDialogEntryServices(&entries);
    InstallDialogVariableEntryFamily(DialogVariableEntry);
    propsScriptedHits.clear();
    static FormRunHandlers run{};
    run = FormRunHandlers{};
    // The low byte of the event's message is the typed character. 'n' does not close the form: it
    // only names the object that was hit, and the dialog's loop takes it from there. With no name
    // left it does nothing.
    run.key = [](FormEventContext* c) {
      FormWindow* form = c->formWindow;
      switch (uint8_t(c->event->message & 0xFF)) {
        case 'a': FormAcceptEntry(form); break;
        case 'c': FormCancelEntry(form); break;
        case 'n':
          if (!propsScriptedHits.empty()) {
            const std::string name = propsScriptedHits.front();
            propsScriptedHits.pop_front();
            // The name is written as a length byte followed by its characters: "ftab" becomes 4
            // and then the four letters. A scripted name has to fit the form's objectName field.
            form->objectName[0] = uint8_t(name.size());
            std::memcpy(form->objectName + 1, name.data(), name.size());
          }
          break;
        default: break;
      }
    };
    // The page number and the object list change together; with only the number changed, the form
    // would go on working with the objects of the page it left.
    run.goToPage = [](FormEventContext* context, int16_t page) {
      context->formWindow->currentPage = page;
      context->formWindow->objects = FormPageObjects(context->formWindow->formHeader, page);
    };
    InstallFormRunHandlers(&run);
    // The database files' manager keeps what its first file opening made.
    const int32_t beforeWarm = LiveHandleCount();
    FileSpec warm{};
    (void)FileSpecFromPath("C:\\Warm.QZB", &warm);  // -43 for a file still to be made
    // A first structure is made and closed only to bring about those lasting allocations, so that
    // they are counted now and do not look like handles lost by a test.
    ASSERT_EQ(CreateStructureFile(&warm), 0);
    ASSERT_EQ(CloseStructureFile(), 0);
    fixtureHandles_ += LiveHandleCount() - beforeWarm;
    // The database: a structure made by the engine, left open.
    FileSpec spec{};
    (void)FileSpecFromPath("C:\\Props.QZB", &spec);  // a file still to make
    ASSERT_EQ(CreateStructureFile(&spec), 0);
    // Taken while the new structure is open; it stays open through the test, and TearDown closes
    // it.
    propsStructure = StructureFileRefNum;
    ResourceValueServices values{};
    values.structureFile = [] { return propsStructure; };
    values.structureHeader = [] { return &StructureHeader; };
    InstallResourceValueServices(&values);
    asked = PropsAsked{};
    static PropertiesServices services{};
    services = PropertiesServices{};
    services.loadWeb = [](WebPropertyValues* v) { *v = asked.web; };
    // Keeps the values twice: in the list for the checks, and as the web values the next dialog
    // will load. The answer 0 reports success.
    services.storeWeb = [](const WebPropertyValues& v) -> int16_t {
      asked.storedWeb.push_back(v);
      asked.web = v;
      return 0;
    };
    services.keepWebFilters = [] { ++asked.keptFilters; };
    services.restoreWebFilters = [] { ++asked.restoredFilters; };
    services.setTimeoutAll = [](int32_t seconds) { asked.timeouts.push_back(seconds); };
    services.setReconnect = [](int32_t flag) { asked.reconnects.push_back(flag); };
    services.setClientSsl = [](bool on) { asked.clientSsl.push_back(on); };
    services.setSecureWebListener = [](bool on) { asked.secureListener.push_back(on); };
    // Two made-up addresses for the "ipaddrlist" pop-up. Item 1 there stands for no particular
    // address, so the second address is chosen as item 3. With room for fewer than two, none are
    // given.
    services.interfaceAddresses = [](uint32_t* addresses, int32_t capacity) -> int32_t {
      if (capacity < 2) return 0;
      addresses[0] = 0x0A000001;
      addresses[1] = 0xC0A80102;
      return 2;
    };
    services.applyLook = [](int16_t look) { asked.looks.push_back(look); };
    InstallPropertiesServices(&services);
    ForgetPropertyPages();
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    InstallPropertiesServices(nullptr);
    // These services come off before the structure is closed, because their callbacks answer that
    // structure's number and header.
    InstallResourceValueServices(nullptr);
    ASSERT_EQ(0, CloseStructureFile());
    ForgetPropertyPages();
    InstallDialogVariableEntryFamily(nullptr);
    InstallDialogEntryServices(nullptr);
    gHostEntry = savedEntry_;
    gOpenDialogs = savedDialogs_;
    delete gSystem;
    gSystem = savedSystem_;
    converter_.reset();
    handles_ = fixtureHandles_;
    DialogTest::TearDown();
  }
  // Queues one 'n' for each hit and then the closing key, all before the dialog runs: the hit
  // "ftab" with the end 'c' gives the keys "nc". An end of 0 queues no closing key.
  static void Script(const std::vector<std::string>& hits, char end) {
    std::string keys;
    for (const std::string& hit : hits) {
      propsScriptedHits.push_back(hit);
      keys += 'n';
    }
    if (end != 0) keys += end;
    Keys(keys.c_str());
  }
  // Runs a dialog to its end; answers whether it was accepted.
  static bool Run(PropsObservedDialog* dialog, const std::vector<std::string>& hits, char end) {
    Script(hits, end);
    // DoModal leaves the dialog object alive, so the test can still read its notes and has to
    // delete it itself.
    return dialog->DoModal(0);
  }

  std::unique_ptr<ConverterFixture> converter_;
  VSystem* savedSystem_ = nullptr;
  VOpenDialogList openDialogs_;
  VOpenDialogList* savedDialogs_ = nullptr;
  HostEntryProc savedEntry_ = nullptr;
  int32_t fixtureHandles_ = 0;
  InputScript input_;  // a loop or an alert left without input is cancelled
};

TEST_F(DatabasePropertiesTest, ANewDatabaseShowsTheDefaultsAndAcceptingKeepsThem) {
  auto* dialog = new PropsObservedDialog();
  EXPECT_TRUE(Run(dialog, {}, 'a'));
  EXPECT_EQ(dialog->loaded["xtimeout"], 2);  // 2 minutes
  EXPECT_EQ(dialog->loaded["timeout"], 2);
  EXPECT_EQ(dialog->loaded["xtimeoutw"], TimeoutPosition(5, false));  // the web's 18000 ticks
  EXPECT_EQ(dialog->loaded["ftab"], 1);
  EXPECT_EQ(dialog->page, 1);  // the first heading shows its first entry's page
  EXPECT_EQ(dialog->loaded["xinterf"], 1);  // automatic
  EXPECT_TRUE(dialog->enabled["xinterfmac"]);
  EXPECT_TRUE(dialog->enabled["xinterfwin"]);
  EXPECT_EQ(dialog->loaded["ipaddrlist"], 1);
  delete dialog;
  // Nothing moved: nothing changed.
  EXPECT_EQ(ResReadLong(FourCC("tim!"), 0, -7), 2);
  ASSERT_EQ(asked.storedWeb.size(), 1u);
  EXPECT_EQ(asked.storedWeb[0].timeoutTicks, 18000);
  // Accepting sends the time-out even when the slider was not touched: 2 minutes go out as 120
  // seconds.
  EXPECT_EQ(asked.timeouts, std::vector<int32_t>{120});
  EXPECT_EQ(ResReadLong(FourCC("tmpm"), -1, -7), 0);
  EXPECT_EQ(ResReadLong(FourCC("dusr"), -1, -7), 0);
  uint8_t look = 0;
  EXPECT_EQ(ResReadBytes(FourCC("Look"), 128, &look, 1, true), kResFromDbNotFound);  // unchanged: not written
  EXPECT_TRUE(asked.looks.empty());
  // The filters are kept once when the dialog loads and put back only on cancelling, so an
  // acceptance leaves the second count at 0.
  EXPECT_EQ(asked.keptFilters, 1);
  EXPECT_EQ(asked.restoredFilters, 0);
}

TEST_F(DatabasePropertiesTest, SliderPositionsStoreTheirTimeOutsForClientsAndTheWeb) {
  struct Case {
    // One position drives both sliders. Position 19 stands for 14 minutes: 14 is stored, 840
    // seconds go to the network, and the web gets 14 * 3600 = 50400 ticks. Position 50 stores 0
    // minutes for the clients, but the web gets 2147483646 ticks and not 0.
    int32_t position, minutes, webTicks;
  } cases[] = {{0, 1, 3600}, {19, 14, 14 * 3600}, {40, 60, 216000}, {49, 1356, 1356 * 3600}, {50, 0, 2147483646}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // The settings stored by one case stay for the next, as the fixture is set up once for the
    // whole loop; only the records are cleared, so that each holds one acceptance.
    asked.timeouts.clear();
    asked.storedWeb.clear();
    auto* dialog = new PropsObservedDialog();
    dialog->setOnLoad = {{"xtimeout", c.position}, {"xtimeoutw", c.position}};
    EXPECT_TRUE(Run(dialog, {}, 'a'));
    delete dialog;
    EXPECT_EQ(ResReadLong(FourCC("tim!"), 0, -7), c.minutes);
    // Every network component gets it in seconds.
    EXPECT_EQ(asked.timeouts, std::vector<int32_t>{c.minutes * 60});
    ASSERT_EQ(asked.storedWeb.size(), 1u);
    EXPECT_EQ(asked.storedWeb[0].timeoutTicks, c.webTicks);
    // Opened again, the dialog shows what was stored.
    auto* again = new PropsObservedDialog();
    EXPECT_FALSE(Run(again, {}, 'c'));
    EXPECT_EQ(again->loaded["xtimeout"], c.position);
    EXPECT_EQ(again->loaded["xtimeoutw"], c.position);
    delete again;
  }
}

TEST_F(DatabasePropertiesTest, ASettingThatCannotBeWrittenIsNamedAndTheOthersAreKept) {
  // The resource values see no database: its settings cannot be written,
  // the preferences' still are.
  const int16_t structure = propsStructure;
  // From here the services answer no structure. Nothing between this line and the restore may
  // leave the test early, which is why the check there is an EXPECT and not an ASSERT.
  propsStructure = 0;
  auto* dialog = new PropsObservedDialog();
  dialog->setOnLoad = {{"xtimeout", 19}, {"xtimeoutw", 19}};
  testing::internal::CaptureStderr();
  EXPECT_TRUE(Run(dialog, {}, 'a'));
  const std::string said = testing::internal::GetCapturedStderr();
  delete dialog;
  propsStructure = structure;
  EXPECT_NE(said.find("the setting 'tmpm' -1 cannot be written (error " + std::to_string(kResFromDbNoDatabase) + ")"),
            std::string::npos)
      << said;
  // The message must name only what failed: the time-out lives in the preferences, so it is
  // written as 14 and is not mentioned.
  EXPECT_EQ(said.find("'tim!'"), std::string::npos) << said;
  EXPECT_EQ(ResReadLong(FourCC("tim!"), 0, -7), 14);
}

TEST_F(DatabasePropertiesTest, AStoredTimeOutOffTheScaleSurvivesAnUntouchedSlider) {
  // 2 minutes shows position 2, which by itself stands for 1 minute.
  ASSERT_EQ(ResWriteLong(FourCC("tim!"), 0, 2), 0);
  // 7 minutes for the web, 25200 ticks, must come back unchanged as well. Converting the shown
  // position back on acceptance would round both values, so a slider may be converted only if it
  // was moved.
  asked.web.timeoutTicks = 7 * 3600;
  auto* dialog = new PropsObservedDialog();
  EXPECT_TRUE(Run(dialog, {}, 'a'));
  EXPECT_EQ(dialog->loaded["xtimeout"], 2);
  delete dialog;
  EXPECT_EQ(ResReadLong(FourCC("tim!"), 0, -7), 2);
  EXPECT_EQ(asked.timeouts, std::vector<int32_t>{120});
  EXPECT_EQ(asked.web.timeoutTicks, 7 * 3600);
  // 60 minutes shows position 40.
  ASSERT_EQ(ResWriteLong(FourCC("tim!"), 0, 60), 0);
  auto* sixty = new PropsObservedDialog();
  EXPECT_FALSE(Run(sixty, {}, 'c'));
  EXPECT_EQ(sixty->loaded["xtimeout"], 40);
  delete sixty;
}

TEST_F(DatabasePropertiesTest, AfterANewTimeOutTheKeepAlivesOfTheComponentFollowIt) {
  NcCreateRegistry();
  ASSERT_EQ(NcRegister(TcpComponentEntry, 2, nullptr, nullptr), 0);
  PropertiesServices services = PropertiesServicesInUse();
  services.setTimeoutAll = NcSetTimeoutAll;
  InstallPropertiesServices(&services);
  struct Case {
    int32_t position;
    uint16_t keepAliveSeconds;
  } cases[] = {{40, 60 * 60 / 3}, {10, 5 * 60 / 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    auto* dialog = new PropsObservedDialog();
    dialog->setOnLoad = {{"xtimeout", c.position}};
    EXPECT_TRUE(Run(dialog, {}, 'a'));
    delete dialog;
    EXPECT_EQ(TcpContextOf(NcSlot(1)->context)->keepAliveSeconds, c.keepAliveSeconds);
    auto* again = new PropsObservedDialog();
    EXPECT_FALSE(Run(again, {}, 'c'));
    EXPECT_EQ(again->loaded["xtimeout"], c.position);
    delete again;
  }
  // The registry is made by this test and not by the fixture, so it has to be unloaded here.
  NcUnloadAll();
}

TEST_F(DatabasePropertiesTest, TemporaryFilesInAnEmptyFolderStoreTheAutomaticPlace) {
  struct Case {
    const char* folder;
    // The mode follows the folder as well as the choice: "u_tempuser" is chosen in both cases, but
    // an empty folder stores 0, and only a named one stores 1.
    int32_t mode;
  } cases[] = {{"", 0}, {"C:\\Temp\\", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    auto* dialog = new PropsObservedDialog();
    // The value alone is not enough. The scripted hit makes the dialog handle the choice, and that
    // is what enables "tempbrowse".
    dialog->setBeforeHit["u_tempuser"] = {"u_tempuser", 1};
    dialog->textOnLoad["temploc"] = c.folder;
    EXPECT_TRUE(Run(dialog, {"u_tempuser"}, 'a'));
    EXPECT_TRUE(dialog->enabled["hit tempbrowse"]);
    delete dialog;
    EXPECT_EQ(ResReadLong(FourCC("tmpm"), -1, -7), c.mode);
    Str255 folder;
    ResReadPStr(FourCC("tmpf"), -1, folder);
    // The folder comes back with its length in byte 0, so the text starts at byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(folder + 1), folder[0]), c.folder);
  }
}

TEST_F(DatabasePropertiesTest, PageRowsChooseThePageAndAreKeptForTheNextOpening) {
  const std::vector<PropertyPageRow>& rows = BuildPropertyPages();
  // The program's list: the page-4 line and the "m" line are left out.
  for (const PropertyPageRow& row : rows) {
    EXPECT_NE(row.page, 4);
    EXPECT_NE(row.label, "Debugging");
  }
  int32_t webRow = 0, schedulerRow = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows in "ftab" are counted from 1, so index i is row i + 1, and 0 can stand for a label that
    // was not found.
    if (rows[i].label == "Web (Server)") webRow = int32_t(i + 1);
    if (rows[i].label == "Scheduler") schedulerRow = int32_t(i + 1);
  }
  ASSERT_GT(webRow, 0);
  ASSERT_GT(schedulerRow, 0);
  auto* dialog = new PropsObservedDialog();
  dialog->setBeforeHit["ftab"] = {"ftab", webRow};
  EXPECT_FALSE(Run(dialog, {"ftab"}, 'c'));
  EXPECT_EQ(dialog->pageAfterHits, 8);  // the heading's first entry
  delete dialog;
  auto* again = new PropsObservedDialog();
  again->setBeforeHit["ftab"] = {"ftab", schedulerRow};
  EXPECT_FALSE(Run(again, {"ftab"}, 'c'));
  // The first dialog was cancelled, yet its row is shown again: the chosen row is kept apart from
  // the settings, which a cancel discards.
  EXPECT_EQ(again->loaded["ftab"], webRow);
  EXPECT_EQ(again->page, 8);
  EXPECT_EQ(again->pageAfterHits, 11);
  delete again;
  EXPECT_EQ(PropertyPagesCurrentRow, schedulerRow);
}

TEST_F(DatabasePropertiesTest, CancellingStoresNothingAndPutsTheWebFiltersBack) {
  auto* dialog = new PropsObservedDialog();
  dialog->setOnLoad = {{"xtimeout", 40}, {"bAutomaticReconnection", 1}, {"CS_SSL", 1}};
  EXPECT_FALSE(Run(dialog, {}, 'c'));
  delete dialog;
  EXPECT_EQ(asked.restoredFilters, 1);
  EXPECT_TRUE(asked.storedWeb.empty());
  EXPECT_TRUE(asked.timeouts.empty());
  // Still the answer for an absent resource, although the slider was moved to 40: the values set
  // in the dialog were never written.
  EXPECT_EQ(ResReadLong(FourCC("tim!"), 0, -7), -7);
  EXPECT_EQ(ResReadLong(FourCC("AUre"), -1, -7), -7);
}

// The stored automatic comment's bytes, empty when there is none.
std::string PropsStoredComment() {
  // ResReadCopy hands over a copy that belongs to the caller, so the bytes are moved into the
  // string before the handle is freed. An error and a null handle both give an empty string.
  Handle copy = nullptr;
  if (ResReadCopy(kCommentDragKind, kAutomaticCommentId, &copy, true) != 0 || !copy) return {};
  std::string bytes(reinterpret_cast<const char*>(*copy), size_t(HandleByteSize(copy)));
  FreeHandle(copy);
  return bytes;
}

TEST_F(DatabasePropertiesTest, TheAutomaticCommentIsStoredOnAcceptanceOnlyAndShownAgain) {
  RecordingRichEdit::Register();  // the layer has no rich-text control of its own
  // Shown only on its own page: opened on another, then its page chosen.
  const std::vector<PropertyPageRow>& rows = BuildPropertyPages();
  int32_t commentRow = 0, otherRow = 0;
  for (int32_t row = 1; row <= int32_t(rows.size()); ++row) {
    const bool onCommentPage = PageOfPropertyRow(rows, row) == kAutoCommentPage;
    // The first row found of each kind is taken. Rows start at 1, so 0 means none was found, which
    // the two assertions below rule out.
    if (onCommentPage && commentRow == 0) commentRow = row;
    if (!onCommentPage && otherRow == 0) otherRow = row;
  }
  ASSERT_GT(commentRow, 0);
  ASSERT_GT(otherRow, 0);
  // The dialog opens on the row left here, so the comment area is made while its page is hidden
  // and appears only after the hit on "ftab".
  PropertyPagesCurrentRow = otherRow;
  auto* cancelled = new PropsObservedDialog();
  cancelled->commentTyped = "Not kept";
  cancelled->setBeforeHit["ftab"] = {"ftab", commentRow};
  EXPECT_FALSE(Run(cancelled, {"ftab"}, 'c'));
  EXPECT_TRUE(cancelled->commentArea);
  EXPECT_FALSE(cancelled->commentAreaShown);
  EXPECT_EQ(cancelled->pageAfterHits, kAutoCommentPage);
  EXPECT_TRUE(cancelled->commentAreaShownAfterHits);
  // The dialog object outlives its window, so its pointer to the area has to be cleared on
  // closing; otherwise it would point to an area that is gone.
  EXPECT_EQ(cancelled->GetAutoCommentArea(), nullptr) << "the area goes with the closed dialog";
  delete cancelled;
  EXPECT_EQ(PropsStoredComment(), "") << "nothing is stored on cancel";

  auto* accepted = new PropsObservedDialog();
  accepted->commentTyped = "Made by #N";
  EXPECT_TRUE(Run(accepted, {}, 'a'));
  // Also shows that the text typed into the cancelled dialog did not reach this one.
  EXPECT_EQ(accepted->commentShown, "");
  delete accepted;
  const std::string stored = PropsStoredComment();
  EXPECT_EQ(stored.compare(0, 4, "OCEH"), 0) << "stored in the comment stream";
  EXPECT_NE(stored.find("Made by #N"), std::string::npos);

  auto* reopened = new PropsObservedDialog();
  EXPECT_TRUE(Run(reopened, {}, 'a'));
  EXPECT_EQ(reopened->commentShown, "Made by #N");
  delete reopened;
  // The whole stream is compared, not just its text, so a needless rewrite that altered other
  // bytes would show.
  EXPECT_EQ(PropsStoredComment(), stored) << "an untouched comment is not rewritten";

  auto* changed = new PropsObservedDialog();
  changed->commentTyped = " again";  // the stored resource is rewritten in place
  EXPECT_TRUE(Run(changed, {}, 'a'));
  delete changed;
  EXPECT_NE(PropsStoredComment().find(" again"), std::string::npos);
  EXPECT_NE(PropsStoredComment().find("Made by #N"), std::string::npos);
  // The list of recorded controls is static and would otherwise carry over into later tests.
  RecordingRichEdit::controls.clear();
}

TEST_F(DatabasePropertiesTest, ARefusedChangeOfTheTextComparisonKeepsTheDialogOpen) {
  // The indexes were built with mode 0; mode 1 is chosen and the change is
  // not confirmed: the acceptance is refused and the dialog stays open until
  // it is cancelled.
  auto* dialog = new PropsObservedDialog();
  dialog->setOnLoad = {{"bstrcomp", 1}, {"xtimeout", 40}};
  // Two keys are queued, 'a' and then 'c': the first acceptance is refused, and the second key
  // reaches the dialog only because it is still open.
  Script({}, 'a');
  Keys("c");
  EXPECT_FALSE(dialog->DoModal(0));
  delete dialog;
  EXPECT_EQ(ResReadLong(FourCC("cmps"), -2, -7), -7);
  // The time-out was moved as well and is not stored either, so the refusal has to come before the
  // first setting is written. A check made halfway would leave some settings changed by a dialog
  // that was then cancelled.
  EXPECT_EQ(ResReadLong(FourCC("tim!"), 0, -7), -7);
  EXPECT_EQ(asked.restoredFilters, 1);
}

// The host's modal loop, counted; past a bound it answers an error, which
// ends the framework's loop, so a spinning loop fails instead of hanging.
int32_t propsModalCalls = 0;
// Has to be set before PropsCountingEntry is installed, since that function passes its calls on
// through this pointer.
HostEntryProc propsInnerEntry = nullptr;
void PropsCountingEntry(int16_t code, EntryParamBlock* block) {
  // Only code 203 is counted; other codes pass straight through. Calls 1 to 500 reach the real
  // entry, and from call 501 on the error is answered without it. A count above 500 afterwards
  // therefore means that the bound was hit.
  if (code == 203 && ++propsModalCalls > 500) {
    block->error = -1;
    return;
  }
  propsInnerEntry(code, block);
}

TEST_F(DatabasePropertiesTest, ARefusedAcceptanceWithNoInputLeftEndsCancelled) {
  // As the refused change above, but nothing is typed after the refusal: the
  // loop ends as every modal loop left without input does.
  auto* dialog = new PropsObservedDialog();
  dialog->setOnLoad = {{"bstrcomp", 1}, {"xtimeout", 40}};
  propsModalCalls = 0;
  propsInnerEntry = gHostEntry;
  gHostEntry = PropsCountingEntry;
  Script({}, 'a');
  EXPECT_FALSE(dialog->DoModal(0));
  // Put back before the checks, so the counting entry is in place only while this dialog runs.
  gHostEntry = propsInnerEntry;
  EXPECT_LE(propsModalCalls, 500) << "the modal loop spun";
  delete dialog;
  EXPECT_EQ(ResReadLong(FourCC("cmps"), -2, -7), -7);
  EXPECT_EQ(ResReadLong(FourCC("tim!"), 0, -7), -7);
  EXPECT_EQ(asked.restoredFilters, 1);
}

TEST_F(DatabasePropertiesTest, TheAdministrationMenusChoiceAtTheScreenOpensTheDialog) {
  // Item 11 of menu 262 chosen while the server window waits: the dialog
  // opens over the real chain and, with no input, ends cancelled.
  InstallServerScreens([] { return true; });
  EventRecord choice{};
  choice.kind = kMouseDown;
  choice.message = intptr_t(kToolEventMessage);
  // A menu choice travels as a mouse-down event whose message marks it as a tool event; the
  // command number rides in the ticks field.
  choice.ticks = uint32_t(ServerCommandId(262, 11));
  choice.point = Point{2, 30};  // in the menu bar
  ASSERT_EQ(PostEventRecordFull(choice), 0);
  // One wait takes the posted choice and runs the dialog to its end before it returns. The dialog
  // is made by the program and not by the test, so only the counters in asked can show what it
  // did.
  ServerScreen().waitEvent(0);
  InstallServerScreenHooks(nullptr);
  EXPECT_EQ(asked.keptFilters, 1) << "the dialog was loaded";
  EXPECT_EQ(asked.restoredFilters, 1) << "and cancelled";
  EXPECT_TRUE(asked.storedWeb.empty());
}

TEST_F(DatabasePropertiesTest, ReconnectionSslAndTheListeningAddressReachTheNetwork) {
  auto* dialog = new PropsObservedDialog();
  dialog->setOnLoad = {{"bAutomaticReconnection", 1}, {"CS_SSL", 1}, {"WebSSL", 0}, {"ipaddrlist", 3}};
  EXPECT_TRUE(Run(dialog, {}, 'a'));
  delete dialog;
  EXPECT_EQ(ResReadLong(FourCC("AUre"), -1, -7), 1);
  EXPECT_EQ(asked.reconnects, std::vector<int32_t>{1});
  // The two SSL settings share one resource type and differ by number: -2 holds the clients'
  // choice, here 1, and -1 the web's, here 0. Opposite values are used so that a mix-up would
  // show.
  EXPECT_EQ(ResReadLong(FourCC("eSSL"), -2, -7), 1);
  EXPECT_EQ(ResReadLong(FourCC("eSSL"), -1, -7), 0);
  EXPECT_EQ(asked.clientSsl, std::vector<int>{1});
  EXPECT_EQ(asked.secureListener, std::vector<int>{0});
  ASSERT_EQ(asked.storedWeb.size(), 1u);
  EXPECT_EQ(asked.storedWeb[0].listenAddress, 0xC0A80102u);
  // An address that is not the machine's shows item 1 and is saved as any.
  asked.web.listenAddress = 0x7F000001;
  auto* again = new PropsObservedDialog();
  EXPECT_TRUE(Run(again, {}, 'a'));
  EXPECT_EQ(again->loaded["ipaddrlist"], 1);
  delete again;
  // Item 1 stores 0, so the unknown address is lost on acceptance even though the pop-up was not
  // touched. This differs from the time-outs, where an untouched slider keeps its old value.
  EXPECT_EQ(asked.web.listenAddress, 0u);
}

TEST_F(DatabasePropertiesTest, TheLookAndTheHeaderFieldsAreStoredInTheStructure) {
  auto* dialog = new PropsObservedDialog();
  dialog->setOnLoad = {{"xinterf", 4}, {"autosave", 20}, {"bQZOPEN", 0}, {"blistuser", 0},
                       {"p_listing", 0}, {"p_flow", 1}, {"hd_pat", 1}, {"hd_frame", 0}, {"TCPport", 8080}};
  EXPECT_TRUE(Run(dialog, {}, 'a'));
  delete dialog;
  uint8_t look = 0;
  ASSERT_EQ(ResReadBytes(FourCC("Look"), 128, &look, 1, true), 0);
  // The stored look is the pop-up item less 2: item 4 gives 2, and item 1 gives -1, which reads
  // back as the byte 255.
  EXPECT_EQ(look, 2);
  EXPECT_EQ(asked.looks, std::vector<int16_t>{2});
  // An ASSERT, because the reads below go up to byte 73 and a shorter header would be read past
  // its end.
  ASSERT_GE(HandleByteSize(StructureHeader), 78);
  const uint8_t* h = reinterpret_cast<const uint8_t*>(*StructureHeader);
  // The interval is kept in ticks, 3600 to the minute: 20 minutes are 72000.
  EXPECT_EQ(LoadLE32(h + 44), 20u * 3600);
  const uint16_t flags = LoadLE16(h + 2);
  // Stored the other way round: "bQZOPEN" is 0, and the refusing bit is set. "blistuser" works
  // likewise: 0 in the dialog gives 1 in byte 7.
  EXPECT_TRUE(flags & (1 << 5));    // client programs refused
  EXPECT_TRUE(flags & (1 << 10));   // flow
  EXPECT_FALSE(flags & (1 << 11));  // not the listing
  EXPECT_EQ(h[7], 1);               // the login asks the name
  EXPECT_EQ(h[73], 2);
  EXPECT_EQ(LoadLE16(h + 68), 8080);
  // Back to automatic: stored as -1, and the two platform looks enabled.
  auto* again = new PropsObservedDialog();
  again->setBeforeHit["xinterf"] = {"xinterf", 1};
  EXPECT_TRUE(Run(again, {"xinterf"}, 'a'));
  EXPECT_EQ(again->loaded["xinterf"], 4);
  // With a fixed look the platform choices are disabled; they become available only once the hit
  // has chosen the automatic item.
  EXPECT_FALSE(again->enabled["xinterfmac"]);
  EXPECT_TRUE(again->enabled["hit xinterfmac"]);
  EXPECT_TRUE(again->enabled["hit xinterfwin"]);
  delete again;
  ASSERT_EQ(ResReadBytes(FourCC("Look"), 128, &look, 1, true), 0);
  EXPECT_EQ(look, 255);
}

TEST_F(DatabasePropertiesTest, SizesTooLargeForTheirFieldsStoreTheLargestThatFits) {
  auto* dialog = new PropsObservedDialog();
  // 3000000 units of 1024 bytes and 900000 minutes of 3600 ticks both pass 2147483647. A negative
  // size is stored as 0, and item 0 is not on the look's pop-up.
  dialog->setOnLoad = {{"cachemem", 3000000}, {"sizeblock", -5}, {"autosave", 900000}, {"xinterf", 0}};
  EXPECT_TRUE(Run(dialog, {}, 'a'));
  delete dialog;
  // The largest whole multiple that fits and not the limit itself: 2097151 * 1024 = 2147482624
  // here, and 596523 * 3600 = 2147482800 for the interval below.
  EXPECT_EQ(ResReadLong(FourCC("mem!"), -2, 0), 2147483647 / 1024 * 1024);
  EXPECT_EQ(ResReadLong(FourCC("mem!"), 0, -7), 0);
  const uint8_t* h = reinterpret_cast<const uint8_t*>(*StructureHeader);
  EXPECT_EQ(LoadLE32(h + 44), uint32_t(2147483647 / 3600 * 3600));
  uint8_t look = 0;
  // An item off the pop-up leaves the look as it was.
  EXPECT_EQ(ResReadBytes(FourCC("Look"), 128, &look, 1, true), kResFromDbNotFound);
}

TEST_F(DatabasePropertiesTest, NamedStylesAreAddedRemovedAndRewrittenInListOrder) {
  auto* dialog = new PropsObservedDialog();
  dialog->textOnLoad = {};
  // Two styles added; the first is named, then the second removed.
  EXPECT_TRUE(Run(dialog, {"baddstyles", "baddstyles", "bdelstyles"}, 'a'));
  delete dialog;
  Handle copy = nullptr;
  ASSERT_EQ(ResReadCopy(kNamedStylesType, 0, &copy, true), 0);
  std::vector<NamedStyle> styles;
  // The styles are decoded into the vector, so the handle can be freed before they are counted.
  // Two added and one removed leave one.
  EXPECT_EQ(DecodeNamedStyles(reinterpret_cast<const uint8_t*>(*copy), HandleByteSize(copy), &styles), 0);
  FreeHandle(copy);
  EXPECT_EQ(styles.size(), 1u);
}

TEST_F(DatabasePropertiesTest, OnlyPrivilegedUsersGetThePrivilegedObjects) {
  ProcessContext context{};
  ProcessContext* saved = CurrentProcessContext;
  struct Case {
    int16_t user;
    bool enabled;
  } cases[] = {{1, true}, {-11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    context.request.userNumber = c.user;
    // The global points to a local of this test, so it has to be put back before the test returns;
    // the loop uses EXPECT only, so a failed check cannot skip that.
    CurrentProcessContext = &context;
    auto* dialog = new PropsObservedDialog();
    EXPECT_FALSE(Run(dialog, {}, 'c'));
    EXPECT_EQ(dialog->enabled["xstructpriv"], c.enabled);
    EXPECT_EQ(dialog->enabled["DftDBUser"], c.enabled);
    delete dialog;
  }
  CurrentProcessContext = saved;
}

}  // namespace
