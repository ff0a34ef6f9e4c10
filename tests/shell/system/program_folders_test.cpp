#include "shell/system/program_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/engine.h"
#include "foundation/resources/preferences_file.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/object/vtoolbox_memory_mgr.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/root/vmem_pool.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"

namespace {

class ProgramFoldersTest : public SandboxTest {
 protected:
  void SetUp() override {
    gMemPool = &pool_;
    gMemoryMgr = &memory_;
    resources_ = OpenProgramResources();
    programFolder_ = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    ASSERT_EQ(0, SetDriveRoot('D', programFolder_));
    SharedDataPath[0] = 0;
  }
  void TearDown() override {
    if (resources_ >= 0) CloseResourceFile(resources_);
    if (SharedResourceFile != -1) CloseResourceFile(SharedResourceFile);
    SharedResourceFile = -1;
    SharedDataPath[0] = 0;
    gMemoryMgr = nullptr;
    gMemPool = nullptr;
  }
  static std::string Path(int16_t kind, bool create) { return FolderPathByKind(kind, create); }
  VMemPool pool_;
  VToolboxMemoryMgr memory_;
  int16_t resources_ = -1;
  std::string programFolder_;
};

TEST_F(ProgramFoldersTest, KindsWithoutAFolderGiveNull) {
  for (int16_t kind : {int16_t(3), int16_t(15), int16_t(-1)}) {
    EXPECT_EQ(GetFolderByKind(kind, true), nullptr) << kind;
    EXPECT_EQ(Path(kind, true), "");
  }
  EXPECT_EQ(Path(kFolderData, true), "") << "no data file is open";
}

TEST_F(ProgramFoldersTest, FoldersBesideTheProgramAndInTheSharedFolder) {
  EXPECT_EQ(Path(kFolderProgram, false), "D:");
  EXPECT_EQ(Path(kFolderStructure, false), "D:") << "the program's folder until a structure is open";
  EXPECT_EQ(Path(kFolderExtensions, false), "") << "not made without create";
  EXPECT_EQ(Path(kFolderComponents, true), "D:\\QZ Extensions\\Components");
  EXPECT_TRUE(std::filesystem::is_directory(programFolder_ + "/QZ Extensions/Components"));
  std::filesystem::remove_all(programFolder_ + "/QZ Extensions");

  EXPECT_EQ(Path(kFolderNetwork, true), "C:\\Windows\\All Users\\Application Data\\QZ\\Network");
  EXPECT_EQ(Path(kFolderWinPluginsOfShared, true), "C:\\Windows\\All Users\\Application Data\\QZ\\WinQZX");
  EXPECT_EQ(Path(kFolderSharedItem14, true), "C:\\Windows\\All Users\\Application Data\\QZ\\Favorite Servers");
  VFolder* folder = GetFolderByKind(kFolderShared, false);
  ASSERT_NE(folder, nullptr);
  delete folder;
}

TEST_F(ProgramFoldersTest, ShortcutLeadsTheSharedFolderToAnotherDisk) {
  std::string elsewhere = sandbox_.Path("E");
  std::filesystem::create_directories(elsewhere);
  ASSERT_EQ(SetDriveRoot('E', elsewhere), 0);
  std::filesystem::create_directories(sandbox_.Path("C/Windows/All Users/Application Data"));
  // A shortcut is a symbolic link here; its target does not exist yet.
  std::filesystem::create_symlink(elsewhere + "/Shared/QZ Data",
                                  sandbox_.Path("C/Windows/All Users/Application Data/QZ_alias.lnk"));
  int16_t volume = 0;
  int32_t folderId = 0;
  EXPECT_TRUE(FindSharedDataFolder(&volume, &folderId));
  EXPECT_TRUE(std::filesystem::is_directory(elsewhere + "/Shared/QZ Data"));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(SharedDataPath + 1), SharedDataPath[0]), "E:\\Shared");
  EXPECT_EQ(volume, VolumeOfDrive('E'));
}

TEST_F(ProgramFoldersTest, PreferencesFileMadeOnFirstStartAndKeptAfter) {
  OpenPreferencesFile();
  std::string prefs = sandbox_.Path("C/Windows/All Users/Application Data/QZ/QZ Preferences.RSR");
  struct stat first {};
  ASSERT_EQ(stat(prefs.c_str(), &first), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(PrefsFileSpec.name + 1), PrefsFileSpec.name[0]), "QZ Preferences.RSR");
  ASSERT_TRUE(OpenPrefsFile());
  ReleasePrefsFile();
  EXPECT_EQ(SharedResourceFile, -1) << "no shared resource file";

  OpenPreferencesFile();
  struct stat second {};
  ASSERT_EQ(stat(prefs.c_str(), &second), 0);
  EXPECT_EQ(first.st_ino, second.st_ino);
  EXPECT_EQ(first.st_mtim.tv_nsec, second.st_mtim.tv_nsec);
}

}  // namespace

namespace {

// The folders of files at the root of a drive: the path text is the drive
// ("E:", so that "\" and a name join onto it) and the folder object holds the
// root itself ("E:\"), never an empty path; a drive whose root is the
// machine's "/" (as "C:" is by default) behaves alike.
TEST_F(ProgramFoldersTest, FoldersOfFilesAtTheRootOfADriveAreTheRoot) {
  InitTextConverter();  // folder objects' paths are framework texts
  const std::string sandboxRoot = sandbox_.Path("E");
  std::filesystem::create_directories(sandboxRoot);
  ASSERT_EQ(SetDriveRoot('E', sandboxRoot), 0);
  ASSERT_EQ(SetDriveRoot('F', "/"), 0);
  for (char drive : {'E', 'F'}) {
    SCOPED_TRACE(drive);
    const std::string d(1, drive);
    EXPECT_NE(SpecFromNativePath((d + ":\\Base.qzs").c_str(), &StructureFileSpec), -120);
    EXPECT_NE(SpecFromNativePath((d + ":\\Base.QZD").c_str(), &DataFileSpec), -120);
    for (int16_t kind : {int16_t(kFolderData), int16_t(kFolderStructure)}) {
      EXPECT_EQ(Path(kind, false), d + ":") << kind;
      VFolder* folder = GetFolderByKind(kind, false);
      ASSERT_NE(folder, nullptr) << kind;
      EXPECT_EQ(folder->GetAnsiPath(), d + ":\\") << kind;
      EXPECT_TRUE(folder->Exists()) << kind;
      delete folder;
    }
  }
  // The folders inside it join onto the root with one separator.
  ASSERT_EQ(SpecFromNativePath("E:\\Base.qzs", &StructureFileSpec), -43);
  EXPECT_EQ(Path(kFolderWinPluginsOfStructure, true), "E:\\WinQZX");
  EXPECT_TRUE(std::filesystem::is_directory(sandboxRoot + "/WinQZX"));
  // The program's folder is a drive's root too (D: is its folder here).
  VFolder* program = GetFolderByKind(kFolderProgram, false);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->GetAnsiPath(), "D:\\");
  delete program;

  StructureFileSpec = {};
  DataFileSpec = {};
  ASSERT_EQ(0, SetDriveRoot('F', ""));
  delete gTextConverter;
  gTextConverter = nullptr;
}

}  // namespace
