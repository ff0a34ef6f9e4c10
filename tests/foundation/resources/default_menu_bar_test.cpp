/*
 * Checks that a structure file without menu bars gets one whose menus are copied from the
 * program's resources, or reused when the structure already has a menu of that title. The code
 * under test reaches both files, the list saving and the flushing through the installed services,
 * which here return file-level variables and count calls. SetUp must open both files and install
 * the services before a bar is made.
 */
#include "foundation/resources/default_menu_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/resources/res_names.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "tests/foundation/resources/res_fixture.h"

namespace {

int16_t structureFile = 0;
// -1 means no program file is open, and TearDown then closes none.
int16_t programFile = -1;
int32_t listSaves = 0;
int32_t flushes = 0;

class DefaultMenuBar : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    programFile = OpenProgramResources();
    ASSERT_NE(programFile, -1);
    structureFile = Create("base.QZB");
    listSaves = flushes = 0;
    MenuBarServices s{};
    s.structureFile = [] { return structureFile; };
    s.applicationFile = [] { return programFile; };
    s.saveMenuBarList = [](Handle) { ++listSaves; };
    s.flushDatabaseFiles = [] { ++flushes; };
    InstallMenuBarServices(&s);
  }
  void TearDown() override {
    ForgetMenuBars();
    InstallMenuBarServices(nullptr);
    if (programFile != -1) CloseResourceFile(programFile);
    ResFileTest::TearDown();
  }
  // Builds the start of a menu resource: two zero bytes, a length byte, then the title. Title()
  // reads it back from offsets 2 and 3.
  static Handle Menu(const std::string& title) {
    std::string bytes("\0\0", 2);
    bytes += char(title.size());
    bytes += title;
    return NewData(bytes);
  }
  // Entries start at offset 12 and take six bytes, a two-byte id and four more, so entry 2 has its
  // id at 24.
  static int16_t EntryId(Handle bar, int32_t k) { return int16_t(LoadLE16(*bar + 12 + 6 * k)); }
  static std::string Title(int16_t id) {
    Handle m = RFGetResource(kMenuType, id, false);
    return m ? std::string(*m + 3, size_t(uint8_t((*m)[2]))) : "<none>";
  }
};

TEST_F(DefaultMenuBar, NewStructureGetsBarOneWithTheThreeDefaultMenus) {
  CreateDefaultMenuBar();
  ASSERT_EQ(MenuBarCount, 1);
  Handle bar = MenuBarTable[0].bar;
  ASSERT_NE(bar, nullptr);
  const int16_t barId = MenuBarTable[0].id;
  EXPECT_GT(barId, 0);
  EXPECT_EQ(LoadLE16(*MenuBarList), 1);
  EXPECT_EQ(int16_t(LoadLE16(*MenuBarList + 2)), barId);
  EXPECT_EQ(listSaves, 1);
  EXPECT_GE(flushes, 2);

  // A bar without menus takes 18 bytes and each menu adds 6, which makes 36 here.
  ASSERT_EQ(HandleByteSize(bar), 18 + 3 * 6);
  const uint8_t head[12] = {3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Data(bar).substr(0, 12), std::string(reinterpret_cast<const char*>(head), 12));
  const char* titles[] = {"File", "Edit", "Mode"};
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(Title(EntryId(bar, k)), titles[k]);
    EXPECT_EQ(LoadLE32(*bar + 12 + 6 * k + 2), 0u);
  }
  EXPECT_EQ(RFCountResources(kMenuType, 0), 3);

  Str255 name;
  RFGetResourceName(kMenuBarType, barId, name, false);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Menu Bar #1");
}

TEST_F(DefaultMenuBar, MenuWithTheSameTitleIsReusedNotCopied) {
  ASSERT_EQ(RFAddResource(Menu("File"), kMenuType, 500), 0);
  CreateDefaultMenuBar();
  Handle bar = MenuBarTable[0].bar;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(EntryId(bar, 0), 500);
  // "File" was there already, so adding "Edit" and "Mode" gives three; a copy of "File" would make
  // four.
  EXPECT_EQ(RFCountResources(kMenuType, 0), 3);
}

TEST_F(DefaultMenuBar, WrittenBarAndMenusReadBackAfterReopening) {
  CreateDefaultMenuBar();
  // The id is taken before the table is forgotten, as it is needed to find the bar after
  // reopening.
  const int16_t barId = MenuBarTable[0].id;
  ForgetMenuBars();
  RFCloseFile(structureFile, true);
  ASSERT_EQ(RFError, 0);
  structureFile = Open("base.QZB");
  ASSERT_GT(structureFile, 0);
  Handle bar = RFGetResource(kMenuBarType, barId, false);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(LoadLE16(*bar), 3);
  EXPECT_EQ(Title(EntryId(bar, 2)), "Mode");
}

TEST_F(DefaultMenuBar, FillingABarThatHasMenusChangesNothing) {
  std::string bytes(18, '\0');
  // The count says one menu, with id 7 in the first entry, so the bar does not count as empty.
  bytes[0] = 1;
  bytes[12] = 7;
  Handle bar = NewData(bytes);
  EXPECT_EQ(0, FillMenuBar(bar));
  EXPECT_EQ(Data(bar), bytes);
  EXPECT_EQ(RFCountResources(kMenuType, 0), 0);
  FreeHandle(bar);
}

TEST_F(DefaultMenuBar, MissingDefaultMenusLeaveAnEmptyBar) {
  CloseResourceFile(programFile);
  // Keeps TearDown from closing the same file again.
  programFile = -1;
  Handle bar = CreateMenuBar(2);
  ASSERT_NE(bar, nullptr);
  // Asking for bar 2 with none present brings both the table and the saved list to two.
  EXPECT_EQ(MenuBarCount, 2);
  EXPECT_EQ(LoadLE16(*MenuBarList), 2);
  EXPECT_EQ(LoadLE16(*bar), 0);
  EXPECT_EQ(LoadLE16(*bar + 4), 1);
  EXPECT_EQ(HandleByteSize(bar), 18);
}

TEST_F(DefaultMenuBar, NoStructureFileGivesNoBar) {
  structureFile = 0;
  ResFileTest::TearDown();  // nothing open to add to
  EXPECT_EQ(CreateMenuBar(1), nullptr);
  CreateDefaultMenuBar();
  EXPECT_EQ(MenuBarCount, 0);
}

}  // namespace
