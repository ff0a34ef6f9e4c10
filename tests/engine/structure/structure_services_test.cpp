/*
 * Exercises the services that sit on an open structure file: web settings, the look resource, form
 * checks, folder lookup, table parameters and table titles. Setup creates a new Base.QZB for each
 * test, and Reopen closes and opens it again, so a value checked afterwards must have reached the
 * file. The look handle, the parameters and the title registry are state that teardown has to
 * release before the base fixture goes. The damage tests alter one stored value at a time and
 * expect kStructureDamaged.
 */
#include "engine/structure/structure_services.h"

#include <gtest/gtest.h>

#include "engine/structure/database_parameters.h"
#include "engine/structure/structure_folders.h"
#include "engine/structure/structure_header.h"
#include "engine/structure/table_titles.h"
#include "engine_fixture.h"
#include "foundation/resources/res_access.h"
#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/mem/handles.h"

namespace {

class StructureServices : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FileSpec spec = Spec("Base.QZB");
    ASSERT_EQ(CreateStructureFile(&spec), 0);
  }
  void TearDown() override {
    ReleaseDatabaseLook();
    ReleaseTableTitles();
    ResetDatabaseParameters();
    EngineTest::TearDown();
  }
  void Reopen() {
    // The look is a resource of the file about to close, so its handle is released first and a
    // later load has to fetch it again.
    ReleaseDatabaseLook();
    ASSERT_EQ(CloseStructureFile(), 0);
    FileSpec spec = Spec("Base.QZB");
    ASSERT_EQ(OpenStructureFile(&spec), 0);
  }
  // Texts here carry their length in the first byte and the characters from s + 1, with no closing
  // zero to rely on.
  static std::string Str(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
};

TEST_F(StructureServices, WebSettingsComeFromTheHeader) {
  struct Case {
    uint16_t stored;
    uint16_t port;
  } cases[] = {{0, 80}, {8080, 8080}, {80, 80}, {50000, 50000}};
  // A stored 0 is answered as port 80, while the header itself keeps the 0. The 50000 lies above
  // 32767, so it also shows that the port is not read as a signed number.
  for (const Case& c : cases) {
    ASSERT_EQ(SetWebPort(c.stored), 0);
    Reopen();
    EXPECT_EQ(LoadLE16(*StructureHeader + kHeaderWebPort), c.stored);
    EXPECT_EQ(WebPort(), c.port);
  }
  EXPECT_FALSE(WebAutoStart());
  (*StructureHeader)[kHeaderWebAutoStart] = 1;
  EXPECT_TRUE(WebAutoStart());
  // The auto-start byte was just set to 1, yet with no structure open the getters fall back to 80
  // and false, and the setter refuses.
  ASSERT_EQ(0, CloseStructureFile());
  EXPECT_EQ(WebPort(), 80);
  EXPECT_FALSE(WebAutoStart());
  EXPECT_EQ(SetWebPort(8080), kBadTableNumber);
}

TEST_F(StructureServices, LookIsAddedWhenMissingAndKeptOtherwise) {
  EXPECT_EQ(LookPreference(), -1);
  ASSERT_EQ(LoadDatabaseLook(), 0);
  EXPECT_EQ(LookPreference(), 2);
  Reopen();
  ASSERT_EQ(LoadDatabaseLook(), 0);
  EXPECT_EQ(LookPreference(), 2);  // written with the structure

  **DatabaseLook = char(5);
  // Writing through the handle changes memory only; the resource has to be marked as changed for
  // the 5 to be there after Reopen.
  ASSERT_EQ(0, RFChangedResource(DatabaseLook));
  Reopen();
  ASSERT_EQ(LoadDatabaseLook(), 0);
  EXPECT_EQ(LookPreference(), 5);

  // A look that exists but holds no byte counts as damage. It is not replaced by a default: its
  // size is still 0 after the refused load.
  ResizeHandle(DatabaseLook, 0);
  ASSERT_EQ(0, RFChangedResource(DatabaseLook));
  Reopen();
  EXPECT_EQ(LoadDatabaseLook(), kStructureDamaged);
  EXPECT_EQ(LookPreference(), -1);
  EXPECT_EQ(RFResourceSize(kLookType, kLookId), 0);
}

TEST_F(StructureServices, NewStructureLookIsThePlatformOne) {
  FileSpec spec = Spec("Other.QZB");
  int16_t ref = RFCreateFile(&spec, FourCC("QZ06"), FourCC("BAS5"));
  ASSERT_GT(ref, 0);
  ASSERT_EQ(CreateDatabaseLook(ref), 0);
  // The lookup by type and id names no file, and the fixture's own structure is open too, so the
  // new file is made the current one first.
  RFUseFile(ref);
  Handle look = RFGetResource(kLookType, kLookId, true);
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(uint8_t(**look), 255);
}

TEST_F(StructureServices, WebPathIsALengthPrefixedText) {
  Str255 path;
  // The length starts at 9 so that a missing resource is seen to empty the path, not to leave it
  // untouched.
  path[0] = 9;
  EXPECT_EQ(WebPathSetting(path), 0);
  EXPECT_EQ(path[0], 0);
  // The length byte must fit the stored bytes. "Web\x" has five characters, so a length of 5 is
  // accepted and a length of 6 reaches past the end and is refused.
  struct Case {
    std::string stored;
    OSErr err;
    std::string path;
  } cases[] = {{"\x05Web\\x", 0, "Web\\x"},
               {std::string("\x00", 1), 0, ""},
               {"\x06Web\\x", kStructureDamaged, ""},
               {"", kStructureDamaged, ""}};
  for (const Case& c : cases) {
    (void)RFRemoveResourceByID(FourCC("path"), -1, true);  // absent before the first case
    Handle h = AllocHandle(int32_t(c.stored.size()));
    if (!c.stored.empty()) std::memcpy(*h, c.stored.data(), c.stored.size());
    ASSERT_EQ(RFAddResource(h, FourCC("path"), -1), 0);
    EXPECT_EQ(WebPathSetting(path), c.err) << c.stored;
    EXPECT_EQ(Str(path), c.path);
  }
}

TEST_F(StructureServices, FormsMustAgreeWithTheHeader) {
  AddTwoTables();
  EXPECT_EQ(CheckStructureForms(StructureFileRefNum), 0);
  Handle people = TableDescriptorOf(1);
  // Each fault is undone before the next is made, so every refusal has a single cause. The last
  // one, a descriptor cut to 20 bytes, can stay because nothing follows it.
  StoreLE16(*people + 6, 2);  // numbered as another table
  EXPECT_EQ(CheckStructureForms(StructureFileRefNum), kStructureDamaged);
  StoreLE16(*people + 6, 1);
  int16_t id = HeaderDescriptorId(StructureHeader, 2);
  StoreLE16(*StructureHeader + HeaderEntryOffset(2), 999);  // a definition that is not there
  EXPECT_EQ(CheckStructureForms(StructureFileRefNum), kStructureDamaged);
  StoreLE16(*StructureHeader + HeaderEntryOffset(2), uint16_t(id));
  ResizeHandle(TableDescriptorOf(2), 20);
  EXPECT_EQ(CheckStructureForms(StructureFileRefNum), kStructureDamaged);
}

TEST_F(StructureServices, HeadlessAnswers) {
  EXPECT_FALSE(DataSegmentsDialog(1));
  EXPECT_EQ(ModuleResourceId(reinterpret_cast<ConstStringPtr>("\x03Mod"), FourCC("TEXT"), 130), 130);
  EXPECT_TRUE(ModuleObjectVisible(FourCC("TEXT"), 130));
  EXPECT_TRUE(ModuleObjectSourceOpen(FourCC("TEXT"), 130));
  EXPECT_FALSE(IsCompiledDatabase());
}

TEST_F(StructureServices, PluginFoldersResolveInsideTheirFolder) {
  FileSpec folder = Spec("WinQZX");
  int32_t winId = 0;
  ASSERT_EQ(CreateFolder(&folder, &winId), 0);
  FileSpec file = Spec("MacQZX");  // a file of that name is no folder
  ASSERT_EQ(CreateFileFromSpec(&file, FourCC("QZ06"), FourCC("TEXT"), 0), 0);
  // Indexes 0 and 1 both lead to the Windows folder, and 2 and 3 are refused. The kind spelled
  // like a step to a parent folder is refused as well, so a kind's characters are not used as a
  // path.
  struct Case {
    int16_t index;
    OSType kind;
    OSErr err;
  } cases[] = {
      {0, kWindowsPluginFolder, 0}, {1, kWindowsPluginFolder, 0}, {0, kMacPluginFolder, 213},
      {0, FourCC("..\\x"), 213},    {2, kWindowsPluginFolder, 213}, {3, kWindowsPluginFolder, 213},
  };
  for (const Case& c : cases) {
    // Both results start at -1, which shows that a refusal sets them to 0.
    int16_t volume = -1;
    int32_t id = -1;
    EXPECT_EQ(FolderPathByKind(c.index, c.kind, &volume, &id), c.err) << c.index;
    EXPECT_EQ(id, c.err ? 0 : winId);
    if (c.err) {
      EXPECT_EQ(volume, 0);
    }
  }
}

TEST_F(StructureServices, DocumentsWithoutAPathLiveBesideTheStructure) {
  // Only a bare file name is placed in the structure's folder. A drive, a parent step or a
  // subfolder in the name gives 0 for both volume and folder.
  struct Case {
    const char* name;
    bool inDatabaseFolder;
  } cases[] = {{"\x0aReport.txt", true}, {"\x0c" "C:\\Report.txt", false},
               {"\x0b..\\Report.x", false}, {"\x0dsub\\Report.tx", false}};
  for (const Case& c : cases) {
    int16_t volume = -1;
    int32_t id = -1;
    DocumentFolder(reinterpret_cast<ConstStringPtr>(c.name), &volume, &id);
    EXPECT_EQ(id, c.inDatabaseFolder ? StructureFileSpec.folderId : 0) << c.name + 1;
    EXPECT_EQ(volume, c.inDatabaseFolder ? StructureFileSpec.volume : 0);
  }
}

// Notes the last selector and value it was asked for and answers ten times the selector. It
// refuses a negative value being set, except for selector 13.
class ParameterHost : public FakeEngineHost {
 public:
  int16_t lastSelector = 0;
  int32_t lastValue = 0;
  int32_t OuterDatabaseParameter(int16_t selector, bool set, int32_t value, bool* refused) override {
    lastSelector = selector;
    lastValue = value;
    *refused = set && value < 0 && selector != 13;
    return selector * 10;
  }
};

TEST_F(StructureServices, DatabaseParametersBySelector) {
  AddTwoTables();
  ParameterHost host;
  InstallEngineHost(&host);
  struct Case {
    int16_t table, selector;
    bool set;
    int32_t value, answer;
    uint8_t error;
  } cases[] = {
      {1, 0, false, 0, 0, 1},           {1, 28, false, 0, 0, 1},
      {1, 1, true, 150000, 100000, 0},  {1, 1, false, 0, 100000, 0},
      {2, 1, false, 0, 0, 0},           {1, 2, true, -5, 0, 0},
      {3, 1, false, 0, 0, 1},           {0, 1, true, 5, 0, 1},
      {1, 9, false, 0, 90, 0},          {1, 11, true, -1, 0, 1},
      {2, 13, true, -30, 130, 0},       {1, 12, true, 7, 7, 0},
  };
  // Selector 1 caps 150000 at 100000 and keeps it per table, so table 2 still reads 0. Selector 9
  // is answered by the host as 90, while selector 12 answers 7 by itself; the host's last selector
  // therefore stays 13.
  for (const Case& c : cases) {
    uint8_t error = 9;
    EXPECT_EQ(DatabaseParameter(c.table, c.selector, c.set, c.value, &error), c.answer)
        << c.table << "/" << c.selector;
    EXPECT_EQ(error, c.error) << c.table << "/" << c.selector;
  }
  EXPECT_EQ(host.lastSelector, 13);
  EXPECT_EQ(host.lastValue, -30);
  EXPECT_EQ(DatabaseParameter(int16_t(14), 600, true, 0), 140);
  EXPECT_EQ(DatabaseParameter(int16_t(1), 0, false, 0), 100000);
  // The local host dies with this test, so the fixture's host is installed again before teardown
  // can call the engine.
  InstallEngineHost(&host_);
}

TEST_F(StructureServices, TitlesRegistryOverridesNames) {
  AddTwoTables();
  Str255 title;
  EXPECT_EQ(AddTitleEntry(1), nullptr);  // no registry yet
  NewTableTitles();
  GetTableTitle(1, title);
  EXPECT_EQ(Str(title), "Table1");
  TitleEntry* people = AddTitleEntry(1);
  ASSERT_NE(people, nullptr);
  // Adding a table twice gives the same entry, and a number without a table gives none.
  EXPECT_EQ(AddTitleEntry(1), people);
  EXPECT_EQ(AddTitleEntry(9), nullptr);
  std::memcpy(people->title, "\x06People", 7);
  people->fieldTitles.push_back({3, "\x04" "Born", 1});
  EXPECT_EQ(FindTitleOverrides(TableDescriptorOf(1)), people);
  EXPECT_EQ(FindTitleOverrides(TableDescriptorOf(2)), nullptr);
  EXPECT_EQ(FindTitleOverrides(int16_t(1)), people);
  EXPECT_EQ(FindTitleOverrides(int16_t(9)), nullptr);
  GetTableTitle(1, title);
  EXPECT_EQ(Str(title), "People");

  EXPECT_TRUE(TakeTitlesOwner(4));
  EXPECT_FALSE(TakeTitlesOwner(5));
  // A release by a process that is not the owner has no effect; only the release by 4 lets 5 in.
  ReleaseTitlesOwner(5);
  EXPECT_FALSE(TakeTitlesOwner(5));
  ReleaseTitlesOwner(4);
  EXPECT_TRUE(TakeTitlesOwner(5));

  AddTitleEntry(2)->listed = 1;
  // Entries not marked as listed are dropped, here table 1. The mark of those that stay is
  // cleared, so they must be marked again before another pass.
  DropUnlistedTitles();
  EXPECT_EQ(FindTitleOverrides(TableDescriptorOf(1)), nullptr);
  ASSERT_NE(FindTitleOverrides(TableDescriptorOf(2)), nullptr);
  EXPECT_EQ(FindTitleOverrides(TableDescriptorOf(2))->listed, 0);
  ReleaseTableTitles();
  EXPECT_EQ(TitlesRegistry, nullptr);
  GetTableTitle(1, title);
  EXPECT_EQ(Str(title), "Table1");
}

}  // namespace
