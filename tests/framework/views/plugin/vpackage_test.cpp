// The package object: its selectors, its preferences file beside the
// structure file, and the routing of area events to live and design areas
// with one active area.
#include "framework/views/plugin/vpackage.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/host/vhost_bridge.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/views/plugin/vdesign_plug_in.h"
#include "platform/testkit/sandbox.h"
#include "tests/framework/views/plugin/plugin_fixture.h"

namespace {

class SheetsPackage;

// An area that logs the kinds it receives ("<object> <kind>") and leaves
// its package's list of live areas when deleted.
class SheetArea : public VPlugIn {
 public:
  // The area enters itself in the package's list and keeps pointers to that list and the log, so
  // it must be deleted before the package.
  SheetArea(AreaEventBlock* block, std::vector<VPlugIn*>* live, std::vector<std::string>* log)
      : VPlugIn(nullptr, nullptr, block), live_(live), log_(log) {
    tag_.assign(reinterpret_cast<const char*>(block->name + 1), block->name[0]);
    live_->push_back(this);
  }
  ~SheetArea() override {
    // The constructor put the area in the list once, so find succeeds; erase with end() would be
    // undefined.
    live_->erase(std::find(live_->begin(), live_->end(), this));
    log_->push_back(Tag() + " deleted");
  }
  // Logged before the base class handles the event, so the log has the order in which events
  // arrive, including those sent during the handling.
  void HandleAreaEvent(AreaEventBlock* block) override {
    log_->push_back(Tag() + " " + std::to_string(block->record->kind));
    VPlugIn::HandleAreaEvent(block);
  }
  // Refuses when refusing is allowed and agreesToClose is false. A forced close goes through
  // whatever the flag says.
  bool CanClose(bool mayRefuse) override { return !mayRefuse || agreesToClose; }
  VDropSite* GetDropSite() override { return takesDrops ? &site : nullptr; }
  // Kind 5 is accepted at any point and with any data; the drop test uses 6 as the kind that is
  // refused.
  bool AcceptsDrop(void*, int32_t kind, const VPoint&) override { return kind == 5; }
  bool agreesToClose = true;
  bool takesDrops = false;
  VDropSite site;

 private:
  const std::string& Tag() const { return tag_; }
  std::string tag_;
  std::vector<VPlugIn*>* live_;
  std::vector<std::string>* log_;
};

class SheetDesign : public VDesignPlugIn {
 public:
  SheetDesign(AreaEventBlock* block, std::vector<std::string>* log) : VDesignPlugIn(block), log_(log) {}
  ~SheetDesign() override { log_->push_back("design deleted"); }
  void Close() override {
    log_->push_back("design closed");
    VDesignPlugIn::Close();
  }

 private:
  std::vector<std::string>* log_;
};

class SheetsPackage : public VPackage {
 public:
  bool Init() override {
    log.push_back("init");
    return true;
  }
  void Teardown() override { log.push_back("teardown"); }
  void OnProcessStart(intptr_t process) override { log.push_back("start " + std::to_string(process)); }
  void OnProcessEnd(intptr_t process) override { log.push_back("end " + std::to_string(process)); }
  // Gives the area the addresses of `live` and `log`. This is why the tests end by closing the
  // areas they made.
  VPlugIn* CreateArea(int32_t, AreaEventBlock* block) override { return new SheetArea(block, &live, &log); }
  VDesignPlugIn* CreateDesignArea(int32_t, AreaEventBlock* block) override {
    log.push_back("design made");
    return new SheetDesign(block, &log);
  }
  int32_t QueryArea(int32_t) override { return query; }
  // Compares addresses and does not look into the object, so it can be asked about a pointer to an
  // area that is already deleted.
  bool IsLiveArea(VPlugIn* area) override { return std::find(live.begin(), live.end(), area) != live.end(); }

  std::vector<VPlugIn*> live;
  std::vector<std::string> log;
  int32_t query = 0;
};

// The entry of a package as the host calls it: the package object is made
// on the first initialisation selector and kept in the host's slot.
SheetsPackage* gSheets = nullptr;
// The first call that makes the package also runs its selector and returns, so that selector is
// not run twice. The slot is still 0 during this call. A later initialisation finds the slot
// filled and goes to the existing package.
void SheetsEntry(int32_t selector, AreaEventBlock* block, intptr_t value, intptr_t* slot) {
  if (selector == kPackageInit || selector == kPackageInitPreferences) {
    if (*slot == 0) {
      gSheets = new SheetsPackage();
      gSheets->Call(selector, block, value);
      *slot = reinterpret_cast<intptr_t>(gSheets);
      return;
    }
  }
  // Before the first initialisation and after teardown both sides are 0 and compare equal, so the
  // null test is needed to stop there.
  if (*slot != reinterpret_cast<intptr_t>(gSheets) || !gSheets) return;
  gSheets->Call(selector, block, value);
  // The package is deleted after its teardown selector has run, then pointer and slot are cleared,
  // so a new initialisation can make another package.
  if (selector == kPackageTeardown || selector == kPackageTeardownAll) {
    delete gSheets;
    gSheets = nullptr;
    *slot = 0;
  }
}

class PackageTest : public PlugInTest {
 protected:
  void SetUp() override {
    PlugInTest::SetUp();
    // Gives C:\Base a file, and so makes the folder exist in the sandbox; without an existing
    // folder there are no preferences.
    sandbox_.WriteFile("C/Base/Base.4DB", "");
    host_.structureFolder = "C:\\Base";
  }
  void TearDown() override {
    delete package_;
    PlugInTest::TearDown();
  }
  // Made on first use, so a test can delete package_, set it to null and get a new package that
  // reads the preferences file again.
  SheetsPackage* Package() {
    if (!package_) package_ = new SheetsPackage();
    return package_;
  }
  std::vector<std::string>& Log() { return Package()->log; }
  void Send(AreaObject* sender, int16_t kind, intptr_t message = 0, intptr_t when = 0, int16_t modifiers = 0) {
    Package()->Call(kPackageAreaSelector, sender->Event(kind, message, when, modifiers), 0);
  }
  // Creation with the sender's rectangle in a dialog (table 0).
  void Create(AreaObject* sender) { Send(sender, kAreaCreated, 0, 0, 1); }
  // The resource ids of a type in the preferences file.
  std::vector<int16_t> Ids(ResType type) {
    std::vector<int16_t> ids;
    VResFile* prefs = Package()->GetPreferences();
    // Resource indexes start at 1. Without a preferences file the loop does not run and the list
    // is empty; the sort makes the result independent of the order in the file.
    for (int16_t i = 1; prefs && i <= prefs->CountResources(type); ++i) ids.push_back(prefs->GetIndexedResourceId(type, i));
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  Sandbox sandbox_;
  SheetsPackage* package_ = nullptr;
};

TEST_F(PackageTest, EntryMakesThePackageAndRunsItsSelectors) {
  intptr_t slot = 0;
  SheetsEntry(kPackageInitPreferences, nullptr, 0, &slot);
  ASSERT_NE(gSheets, nullptr);
  EXPECT_EQ(slot, reinterpret_cast<intptr_t>(gSheets));
  EXPECT_EQ(AsText(*gSheets->GetPackageName()), "Sheets");
  EXPECT_EQ(gSheets->GetResourceId(), 14950);
  EXPECT_NE(gSheets->GetPreferences(), nullptr) << "preferences loaded before Init";
  SheetsEntry(kPackageOpen, nullptr, 0, &slot);
  SheetsEntry(kPackageOpen, nullptr, 0, &slot);
  SheetsEntry(kPackageClose, nullptr, 0, &slot);
  // Two opens and one close leave 1.
  EXPECT_EQ(gSheets->GetOpenCount(), 1);
  SheetsEntry(kPackageProcessStart, nullptr, 7, &slot);
  SheetsEntry(kPackageProcessEnd, nullptr, 7, &slot);
  // An unknown selector leaves no entry in the log.
  SheetsEntry(-99, nullptr, 0, &slot);
  SheetsEntry(2, nullptr, 0, &slot);  // not an area selector: ignored
  const std::vector<std::string> expected = {"init", "start 7", "end 7", "teardown"};
  // Copied before the teardown, which deletes the package that holds the log.
  std::vector<std::string> log = gSheets->log;
  SheetsEntry(kPackageTeardown, nullptr, 0, &slot);
  log.push_back("teardown");
  EXPECT_EQ(log, expected);
  EXPECT_EQ(gSheets, nullptr);
  EXPECT_EQ(slot, 0);
}

TEST_F(PackageTest, PreferencesCopyWhatTheListNamesAndFollowItsVersion) {
  Package()->DoSelector(kPackageInit, 0);
  VResFile* prefs = Package()->GetPreferences();
  ASSERT_NE(prefs, nullptr);
  EXPECT_TRUE(AsText(*Package()->GetPackageName()) == "Sheets");
  {
    // Every 'XBAR' of the program: the toolbar tests' bars come along.
    VResFile program(CurrentResourceFile());
    std::vector<int16_t> bars;
    for (int16_t i = 1; i <= program.CountResources(FourCC("XBAR")); ++i)
      bars.push_back(program.GetIndexedResourceId(FourCC("XBAR"), i));
    std::sort(bars.begin(), bars.end());
    EXPECT_EQ(Ids(FourCC("XBAR")), bars);
    EXPECT_TRUE(std::count(bars.begin(), bars.end(), 14951) == 1 && std::count(bars.begin(), bars.end(), 14952) == 1);
  }
  // Two lists were copied by id, while of 'XBAR' the whole set of the program is expected.
  EXPECT_EQ(Ids(FourCC("STR#")), (std::vector<int16_t>{14951, 14952}));
  VStr<255> name;
  prefs->GetResourceNameById(&name, FourCC("XBAR"), 14951);
  EXPECT_EQ(AsText(name), "Top bar");
  // The 'XPRF' resource carries the package's name and is found by it; -1 means there is none.
  EXPECT_NE(prefs->GetNamedResourceIdV(FourCC("XPRF"), Package()->GetPackageName()), -1);
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("C/Base/Sheets Prefs.RSR")));

  // The user's copy changes; a reload at the same version keeps it.
  prefs->RemoveResource(FourCC("STR#"), 14952);
  // Written out before the package goes, so the next package finds the file without list 14952.
  prefs->Update();
  delete package_;
  package_ = nullptr;
  Package()->DoSelector(kPackageInit, 0);
  EXPECT_EQ(Ids(FourCC("STR#")), (std::vector<int16_t>{14951})) << "an up-to-date file is not copied into";

  // An older stored version is refreshed from the framework's resources.
  prefs = Package()->GetPreferences();
  const int16_t id = prefs->GetNamedResourceIdV(FourCC("XPRF"), Package()->GetPackageName());
  Handle stored = prefs->GetResource(FourCC("XPRF"), id, nullptr);
  ASSERT_NE(stored, nullptr);
  const int32_t older = 2;
  // The stored version is the first four bytes of the 'XPRF' data; 2 is lower than the
  // framework's.
  std::memcpy(prefs->LockResourceData(stored), &older, 4);
  prefs->UnlockResourceData(stored);
  // The changed bytes are copied while the handle is still held. After the release the old
  // resource is removed and the copy added with the same id and name, so the next package finds
  // one list with the older version.
  std::vector<uint8_t> bytes(size_t(prefs->GetResourceSize(stored)));
  std::memcpy(bytes.data(), prefs->LockResourceData(stored), bytes.size());
  prefs->UnlockResourceData(stored);
  prefs->ReleaseResourceHandle(stored);
  prefs->RemoveResource(FourCC("XPRF"), id);
  prefs->AddResource(FourCC("XPRF"), id, Package()->GetPackageName(), bytes.data(), int32_t(bytes.size()));
  prefs->Update();
  delete package_;
  package_ = nullptr;
  Package()->DoSelector(kPackageInit, 0);
  // List 14952, removed above, is back: an older version leads to a new copy.
  EXPECT_EQ(Ids(FourCC("STR#")), (std::vector<int16_t>{14951, 14952}));
  EXPECT_EQ(Ids(FourCC("XPRF")).size(), 1u) << "the old list is replaced, not kept beside the new";
}

TEST_F(PackageTest, WithoutAStructureFolderThePackageHasNoPreferences) {
  // A folder that does not exist costs the package its preferences, but Init is still called.
  host_.structureFolder = "Q:\\nowhere\\at\\all";
  Package()->DoSelector(kPackageInit, 0);
  EXPECT_EQ(Package()->GetPreferences(), nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"init"}));
}

TEST_F(PackageTest, CreationMakesAnAreaOnlyWhenTheHostAsksForOne) {
  AreaObject sender("Sheet", 10, 20, 110, 70);
  Send(&sender, kAreaCreated, 5);  // the host's own answer
  // Message 0 leaves the choice to the package, but modifiers 0 ask for no area; Create sends
  // modifiers 1.
  Send(&sender, kAreaCreated, 0, 0, 0);
  EXPECT_EQ(sender.Area(), nullptr);
  EXPECT_EQ(sender.record.message, 5 * 0);  // the record the second call made
  Create(&sender);
  VPlugIn* area = sender.Area();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(Package()->live.size(), 1u);
  EXPECT_EQ(area->GetOriginX(), 10);
  EXPECT_EQ(area->GetWidth(), 100);
  // Closing deletes the area and clears the slot; a refusal keeps it.
  static_cast<SheetArea*>(area)->agreesToClose = false;
  // Without the force message the area may refuse: the answer is written to the message and the
  // area stays in its slot. The forced close below does not accept the refusal.
  Send(&sender, kAreaClosing);
  EXPECT_EQ(sender.record.message, kAreaMsgRefusesClose);
  ASSERT_EQ(Package()->live.size(), 1u);
  Send(&sender, kAreaClosing, kAreaMsgForceClose);
  EXPECT_TRUE(Package()->live.empty());
  EXPECT_EQ(sender.slot, 0);
}

TEST_F(PackageTest, AdvancedCreationReadsTheHostsStructure) {
  AreaObject sender("Sheet", 0, 0, 50, 50);
  struct Case {
    uint8_t makesArea, answer;
    intptr_t message;
    bool made;
  };
  // An answer of 9 from the host comes back as the message and no area is made; makesArea 0 makes
  // none either; 1 with answer 0 makes one. That case has to be last, because it fills the slot
  // that the others expect empty. Its -1 is not compared.
  const Case cases[] = {{1, 9, 9, false}, {0, 0, 0, false}, {1, 0, -1, true}};
  for (const Case& c : cases) {
    AreaCreationInfo info;
    info.makesArea = c.makesArea;
    info.answer = c.answer;
    Send(&sender, kAreaCreatedAdvanced, reinterpret_cast<intptr_t>(&info));
    EXPECT_EQ(sender.Area() != nullptr, c.made);
    if (!c.made) {
      EXPECT_EQ(sender.record.message, c.message);
    }
  }
  Send(&sender, kAreaClosing, kAreaMsgForceClose);
  EXPECT_TRUE(Package()->live.empty());
}

TEST_F(PackageTest, AClickOnASecondAreaMovesTheActiveArea) {
  AreaObject first("A", 0, 0, 60, 60), second("B", 80, 0, 140, 60);
  Create(&first);
  Create(&second);
  Send(&first, kAreaMouseDown, 0, 0, 0);
  EXPECT_EQ(Package()->GetActiveArea(), first.Area());
  Log().clear();
  Send(&second, kAreaMouseDown);
  // A loses activation (22), B gains it (21), then B gets the click (1). The first two are sent by
  // the package through B's block.
  EXPECT_EQ(Log(), (std::vector<std::string>{"A 22", "B 21", "B 1"}));
  EXPECT_EQ(Package()->GetActiveArea(), second.Area());
  EXPECT_EQ(second.record.kind, kAreaMouseDown) << "the block's own record is put back";

  // A click on the active area sends nothing more.
  Log().clear();
  Send(&second, kAreaMouseDown);
  EXPECT_EQ(Log(), (std::vector<std::string>{"B 1"}));

  // Deactivation with message 1 keeps the active area; any other forgets it.
  Send(&second, kAreaDeactivate, 1);
  EXPECT_EQ(Package()->GetActiveArea(), second.Area());
  Send(&second, kAreaDeactivate, 0);
  EXPECT_EQ(Package()->GetActiveArea(), nullptr);

  // Activation of one area deactivates the other first.
  Send(&first, kAreaActivate);
  Log().clear();
  Send(&second, kAreaActivate, 1);
  // B 21 is the event sent here; A 22 is what the package puts before it.
  EXPECT_EQ(Log(), (std::vector<std::string>{"A 22", "B 21"}));
  EXPECT_EQ(Package()->GetActiveArea(), first.Area()) << "message 1 does not make the area active";

  // Another page deactivates the active area before the area hears of it.
  Log().clear();
  Send(&first, kAreaPageShown, 0, 1);
  // A was sent 22 already but is still the active area because of message 1, so it gets 22 once
  // more before 71.
  EXPECT_EQ(Log(), (std::vector<std::string>{"A 22", "A 71"}));
  EXPECT_EQ(Package()->GetActiveArea(), nullptr);

  // Closing the active area leaves no reference to it.
  Send(&first, kAreaActivate);
  ASSERT_EQ(Package()->GetActiveArea(), first.Area());
  Send(&first, kAreaClosing, kAreaMsgForceClose);
  EXPECT_EQ(Package()->GetActiveArea(), nullptr);
  Log().clear();
  Send(&second, kAreaMouseDown);
  // No 22 comes first, since the closing of A left no active area to send it to.
  EXPECT_EQ(Log(), (std::vector<std::string>{"B 21", "B 1"}));
  Send(&second, kAreaClosing, kAreaMsgForceClose);
}

TEST_F(PackageTest, DropCheckAnswersAsADragOverTheArea) {
  VHostBridge bridge(&PlugInHost::Entry);
  AreaObject sender("Sheet", 10, 10, 60, 60);
  Create(&sender);
  auto* area = static_cast<SheetArea*>(sender.Area());
  area->takesDrops = true;
  const struct {
    int32_t kind;
    int16_t answer;
  } cases[] = {{5, kAreaModDropYes}, {6, kAreaModDropNo}};
  for (const auto& c : cases) {
    // The drag names the area's drop site by its block, and the event carries the drag's address
    // in its message. Kind 5 passes AcceptsDrop and answers yes, 6 answers no.
    AreaDragBlock drag{area->site.GetBlock(), c.kind, Point{0, 0}};
    Send(&sender, kAreaDropCheck, reinterpret_cast<intptr_t>(&drag));
    EXPECT_EQ(sender.record.modifiers, c.answer) << c.kind;
    EXPECT_EQ(sender.record.kind, kAreaDropCheck);
  }
  // Without a drop site the area's own turn declines the kind.
  area->takesDrops = false;
  // Kind 5 again, which AcceptsDrop would take: without a drop site the answer is still a refusal,
  // with its own code.
  AreaDragBlock drag{nullptr, 5, Point{0, 0}};
  Send(&sender, kAreaDropCheck, reinterpret_cast<intptr_t>(&drag));
  EXPECT_EQ(sender.record.modifiers, kAreaModDeclined);
  Send(&sender, kAreaClosing, kAreaMsgForceClose);
}

TEST_F(PackageTest, DesignEventsUseAShortLivedDesignArea) {
  AreaObject sender("Sheet", 0, 0, 100, 40);
  for (int16_t kind : {kDesignDraw, kDesignProperties, kDesignRelease, kDesignQuery}) {
    Log().clear();
    Send(&sender, kind);
    // An assertion that stops the test, because the index size() - 2 below would be out of range
    // in a shorter log.
    ASSERT_GE(Log().size(), 3u) << kind;
    EXPECT_EQ(Log().front(), "design made") << kind;
    EXPECT_EQ(Log()[Log().size() - 2], "design closed") << kind;
    EXPECT_EQ(Log().back(), "design deleted") << kind;
  }
  // The last kind sent was the query. Its answer is in the sender's record, which outlives the
  // short-lived design area.
  EXPECT_EQ(sender.record.message, kDesignQuery);
  Log().clear();
  Send(&sender, kDesignTakeDocument);
  EXPECT_TRUE(Log().empty());

  // The later design kinds are no design area's: they reach the live area
  // in the slot, which declines them but the context's second sending (607,
  // a load); 605 reaches neither.
  Create(&sender);
  for (int16_t kind : {kDesignDrawInto, kDesignQueryAgain, kDesignPropertiesAgain, kDesignReleaseAgain}) {
    Log().clear();
    Send(&sender, kind);
    EXPECT_EQ(Log(), std::vector<std::string>{"Sheet " + std::to_string(kind)}) << kind;
    // One of the four kinds has the same number as kAreaContextAgain, and the live area answers it
    // as a context; the other three leave 112.
    EXPECT_EQ(sender.record.modifiers, kind == kAreaContextAgain ? kAreaModHasContext : 112) << kind;
  }
  Log().clear();
  Send(&sender, kDesignTakeDocument);
  EXPECT_TRUE(Log().empty());
  Send(&sender, kAreaClosing, kAreaMsgForceClose);
}

TEST_F(PackageTest, QueryAnswersIntoTheHostsStructure) {
  AreaObject sender("Sheet", 0, 0, 100, 40);
  AreaQueryAnswer answer;
  // The message holds the address of the answer structure, so code and value go there. With
  // `query` still 0 the structure keeps its 0.
  Send(&sender, kAreaQuery, reinterpret_cast<intptr_t>(&answer));
  EXPECT_EQ(answer.code, 0) << "a zero answer is not written";
  Package()->query = 77;
  Send(&sender, kAreaQuery, reinterpret_cast<intptr_t>(&answer));
  EXPECT_EQ(answer.code, kAreaQuery);
  EXPECT_EQ(answer.answer, 77);
}

}  // namespace
