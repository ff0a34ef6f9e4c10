/*
 * Exercises the catalog calls that create, describe, rename, replace and delete files and folders,
 * on a drive C: that lives in the sandbox. Paths are turned into specifications of volume, folder
 * id and name, which the calls then take. The results are checked through the catalog itself and
 * through the real files behind it, including the type and creator codes that travel with a file
 * and the permission bits it gets on disk.
 */
#include "platform/fs/catalog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/base/errors.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_folders.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"
#include "tests/platform/fs/pascal_text.h"

class Catalog : public SandboxTest {
 protected:
  // The volume, folder id and name are filled in even when the file is missing, so the result can
  // be passed on to a call that creates the file.
  FileSpec Spec(const char* path) {
    FileSpec spec;
    (void)SpecFromNativePath(path, &spec);  // -43 for a file still to be made
    return spec;
  }
  // The index stays 0, so the entry is found by its name. The returned block's name still points
  // into the caller's spec, which is often a temporary; use just the other fields once that spec
  // is gone.
  CatInfoBlock Info(const FileSpec& spec) {
    CatInfoBlock b{};
    b.volume = spec.volume;
    b.folderId = spec.folderId;
    b.name = const_cast<StringPtr>(spec.name);
    EXPECT_EQ(PBGetCatInfo(&b), 0);
    return b;
  }
};

TEST_F(Catalog, TypeAndCreatorSurviveCloseAndReopen) {
  // Type and creator can be kept in two ways, and both must behave alike. The folder is emptied
  // for each round, since the file left by the first would make the second create fail as a
  // duplicate.
  for (bool sideFiles : {false, true}) {
    UseFileMetaSideFiles(sideFiles);
    std::filesystem::remove_all(sandbox_.Path("C/Docs"));
    std::filesystem::create_directories(sandbox_.Path("C/Docs"));
    FileSpec spec = Spec("C:\\Docs\\Report");
    ASSERT_EQ(CreateFileFromSpec(&spec, FourCC("QZ06"), FourCC("TEXT"), -1), 0);
    int16_t ref = 0;
    ASSERT_EQ(OpenDataForkFromSpec(&spec, 3, &ref), 0);
    int32_t count = 3;
    ASSERT_EQ(FSWrite(ref, &count, "abc"), 0);
    ASSERT_EQ(FSClose(ref), 0);

    // Looked up in another case than it was created in.
    CatInfoBlock b = Info(Spec("C:\\docs\\REPORT"));
    EXPECT_EQ(b.fileType, FourCC("TEXT")) << sideFiles;
    EXPECT_EQ(b.creator, FourCC("QZ06")) << sideFiles;
    EXPECT_EQ(b.dataLength, 3);
    EXPECT_EQ(b.attributes & kCatFolder, 0);

    // Renaming carries them along; the listing never shows a side file.
    ASSERT_EQ(RenameFile(&spec, PStr("Renamed").bytes), 0);
    // The spec still holds the old name after the rename, so the file has to be looked up afresh.
    EXPECT_EQ(Info(Spec("C:\\Docs\\Renamed")).fileType, FourCC("TEXT")) << sideFiles;
    CatInfoBlock folder = Info(Spec("C:\\Docs"));
    EXPECT_EQ(folder.entryCount, 1) << sideFiles;
  }
}

TEST_F(Catalog, EntriesByIndexInNameOrder) {
  sandbox_.WriteFile("C/List/b.txt", "bb");
  sandbox_.WriteFile("C/List/A.txt", "a");
  std::filesystem::create_directories(sandbox_.Path("C/List/sub"));
  // No such file exists. The specification just supplies the volume and folder id of C:\List.
  FileSpec probe = Spec("C:\\List\\probe");
  Str63 name;
  const char* expected[] = {"A.txt", "b.txt", "sub"};
  for (int16_t i = 1; i <= 3; ++i) {
    CatInfoBlock b{};
    // With an index the name is an output: the call writes the entry's name into this buffer.
    // Indexes start at 1, and folders are listed together with files.
    b.name = name;
    b.volume = probe.volume;
    b.folderId = probe.folderId;
    b.index = i;
    ASSERT_EQ(PBGetCatInfo(&b), 0);
    EXPECT_EQ(TextOf(name), expected[i - 1]);
    EXPECT_EQ(b.parentId, probe.folderId);
    EXPECT_EQ((b.attributes & kCatFolder) != 0, i == 3);
  }
  CatInfoBlock past{};
  past.volume = probe.volume;
  past.folderId = probe.folderId;
  // One past the three entries gives "file not found", which is how a loop over a folder knows
  // where to stop.
  past.index = 4;
  EXPECT_EQ(PBGetCatInfo(&past), qzerr::kFileNotFound);

  CatInfoBlock self{};
  self.name = name;
  self.volume = probe.volume;
  self.folderId = probe.folderId;
  // Index -1 describes the folder given by the id instead of one of its entries. Its name goes
  // into the buffer, and the parent is the root because List lies directly in C:\.
  self.index = -1;
  ASSERT_EQ(PBGetCatInfo(&self), 0);
  EXPECT_EQ(TextOf(name), "List");
  EXPECT_EQ(self.entryCount, 3);
  EXPECT_EQ(self.parentId, kRootFolderId);
}

TEST_F(Catalog, CreateDeleteRenameAndFolders) {
  sandbox_.WriteFile("C/a", "a");
  sandbox_.WriteFile("C/b", "b");
  FileSpec a = Spec("C:\\a"), missing = Spec("C:\\none"), folder = Spec("C:\\New");
  EXPECT_EQ(CreateFileFromSpec(&a, 0, 0, -1), qzerr::kDuplicateName);
  EXPECT_EQ(RenameFile(&a, PStr("B").bytes), qzerr::kDuplicateName);  // names ignore case
  EXPECT_EQ(RenameFile(&a, PStr("x:y").bytes), qzerr::kBadName);
  EXPECT_EQ(RenameFile(&missing, PStr("c").bytes), qzerr::kFileNotFound);
  EXPECT_EQ(DeleteFileFromSpec(&missing), qzerr::kFileNotFound);

  int16_t ref = 0;
  ASSERT_EQ(OpenDataForkFromSpec(&a, 1, &ref), 0);
  // An open file is not deleted. The same call succeeds once the reference is closed.
  EXPECT_EQ(DeleteFileFromSpec(&a), qzerr::kFileBusy);
  EXPECT_EQ(0, FSClose(ref));
  EXPECT_EQ(DeleteFileFromSpec(&a), 0);

  int32_t id = 0;
  // The id handed back serves at once as the folder of a new specification, without going through
  // a path.
  ASSERT_EQ(CreateFolder(&folder, &id), 0);
  EXPECT_EQ(CreateFolder(&folder, &id), qzerr::kDuplicateName);
  FileSpec inside{folder.volume, id, {0}};
  // Four bytes: the length byte and the three letters.
  std::memcpy(inside.name, PStr("doc").bytes, 4);
  ASSERT_EQ(CreateFileFromSpec(&inside, FourCC("QZ06"), FourCC("BLOB"), -1), 0);
  EXPECT_EQ(DeleteFileFromSpec(&folder), qzerr::kFileBusy);  // not empty
  // The full path leads to the same file as the specification built by hand, so this create is a
  // duplicate.
  EXPECT_EQ(CreateFileByName(PStr("C:\\New\\doc").bytes, 0, 0, 0), qzerr::kDuplicateName);
}

TEST_F(Catalog, ReplacingPutsTheNewFileInTheOldOnesPlaceWithItsType) {
  sandbox_.WriteFile("C/Save/Doc", "old");
  std::filesystem::create_directories(sandbox_.Path("C/Save/Folder"));
  FileSpec doc = Spec("C:\\Save\\doc"), temp = Spec("C:\\Save\\doc.new"), fresh = Spec("C:\\Save\\Fresh");
  ASSERT_EQ(CreateFileFromSpec(&temp, FourCC("QZ06"), FourCC("VAR1"), -1), 0);
  int16_t ref = 0;
  ASSERT_EQ(OpenDataForkFromSpec(&temp, 3, &ref), 0);
  int32_t count = 3;
  ASSERT_EQ(FSWrite(ref, &count, "new"), 0);
  ASSERT_EQ(FSClose(ref), 0);

  // The contents and the type come from temp, while the name keeps the spelling already on disk,
  // "Doc" and not "doc". Nothing is left under the temporary name.
  ASSERT_EQ(ReplaceFileFromSpec(&temp, &doc), 0);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/Save/Doc")), "new");  // the existing name's case
  EXPECT_EQ(Info(Spec("C:\\Save\\Doc")).fileType, FourCC("VAR1"));
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/Save/doc.new")));

  // A target that does not exist yet is made; a folder is never replaced.
  ASSERT_EQ(CreateFileFromSpec(&temp, 0, 0, -1), 0);
  EXPECT_EQ(ReplaceFileFromSpec(&temp, &fresh), 0);
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("C/Save/Fresh")));
  // The replace before this one used temp up, so it has to be made again. The folder then refuses
  // to be replaced.
  ASSERT_EQ(CreateFileFromSpec(&temp, 0, 0, -1), 0);
  FileSpec folder = Spec("C:\\Save\\Folder");
  EXPECT_EQ(ReplaceFileFromSpec(&temp, &folder), qzerr::kDuplicateName);
  // Replacing a file with itself succeeds.
  EXPECT_EQ(ReplaceFileFromSpec(&fresh, &fresh), 0);
}

// Whatever the server makes (a database's structure and data, its journal,
// logs, copies, folders) only its own user can read, whatever the umask; a
// file that is there keeps its mode when it is written again.
TEST_F(Catalog, WhatTheServerCreatesOnlyItsUserReads) {
  // Under a mask of 022 an ordinary create asking for 0666 would give 0644, which others can read.
  // The 0600 and 0700 below must therefore be asked for by the creating code. The mask belongs to
  // the whole process, hence the saved value.
  const mode_t saved = umask(022);
  const auto mode = [&](const char* relative) {
    struct stat st {};
    EXPECT_EQ(stat(sandbox_.Path(relative).c_str(), &st), 0) << relative;
    // Keeps the permission bits and drops those for the kind of file.
    return st.st_mode & 0777;
  };
  FileSpec journal = Spec("C:\\Base.QZD.QZW");
  ASSERT_EQ(CreateFileFromSpec(&journal, FourCC("QZ06"), FourCC("QZW1"), -1), 0);
  CreateResourceFile(PStr("C:\\Base.QZB").bytes);
  ASSERT_EQ(LastResourceError(), 0);
  FileSpec folder = Spec("C:\\Backups");
  int32_t folderId = 0;
  ASSERT_EQ(CreateFolder(&folder, &folderId), 0);
  ASSERT_TRUE(win::CreateDirectoryA("C:\\Logs", nullptr));
  ASSERT_TRUE(win::CopyFileA("C:\\Base.QZB", "C:\\Backups\\Base.QZB", 1));
  const struct {
    const char* path;
    mode_t mode;
  } made[] = {{"C/Base.QZD.QZW", 0600}, {"C/Base.QZB", 0600}, {"C/Backups", 0700},
              {"C/Logs", 0700},         {"C/Backups/Base.QZB", 0600}};
  for (const auto& m : made) EXPECT_EQ(mode(m.path), m.mode) << m.path;

  // 0640 differs from the 0600 that a new file gets, so an update that put a new file in place
  // without carrying the mode over would be noticed.
  ASSERT_EQ(chmod(sandbox_.Path("C/Base.QZB").c_str(), 0640), 0);
  const int16_t ref = OpenResourceFile(PStr("C:\\Base.QZB").bytes);
  ASSERT_GT(ref, 0);
  Handle h = AllocHandle(2);
  // Gives the update something to write; the mode is checked after the file has been updated and
  // closed.
  AddResourceEntry(h, FourCC("DATA"), 1, nullptr);
  UpdateResFile(ref);
  EXPECT_EQ(LastResourceError(), 0);
  CloseResourceFile(ref);
  EXPECT_EQ(mode("C/Base.QZB"), 0640u) << "an existing file keeps its mode";
  umask(saved);
}
