// A database's files in a sandbox and a run of the copy engine over them:
// the structure (3 MB), the data file and three further files of 0, 1 and
// 20480 bytes, copied into segments of at most 1 MB in "C:\archive\".
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzbackup/backup_run.h"
#include "plugins/qzbackup/backup_stamp.h"
#include "plugins/qzbackup/backup_text.h"
#include "plugins/qzbackup/copy_engine.h"

namespace qzbackup {

// The standard fixes mt19937's output for a given seed, so equal arguments give equal bytes on
// each run; distinct seeds keep one file's content from passing for another's.
inline std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = char(random() & 0xFF);
  return bytes;
}

class BackupSetTest : public SandboxTest {
 protected:
  void SetUp() override {
    // The order matters: MakeRun takes the data file's length from files_[1]. Its 20481 bytes are
    // one more than the 20480 of unit.txt, so a copy in blocks of 20480 must handle a last block
    // of a single byte.
    files_ = {{"Base.QZB", RandomBytes(3 * 1048576, 1)}, {"Base.QZD", RandomBytes(20481, 2)}};
    further_ = {{"zero.txt", ""}, {"one.txt", "A"}, {"unit.txt", RandomBytes(20480, 3)}};
    for (const auto& [name, bytes] : files_) sandbox_.WriteFile("C/db/" + name, bytes);
    for (const auto& [name, bytes] : further_) sandbox_.WriteFile("C/db/extra/" + name, bytes);
    std::filesystem::create_directories(sandbox_.Path("C/archive"));
  }
  void TearDown() override {
    // run_ is still null here when a test never called MakeRun.
    DisposeBackupRun(run_);
    for (int16_t ref : refs_) (void)FSClose(ref);
  }

  static void Put(StringPtr to, const std::string& text) { SetPString(to, text.c_str()); }

  // The reference belongs to refs_ and is closed in TearDown, so callers must not close it
  // themselves unless they also clear refs_.
  int16_t Open(const std::string& windowsPath) {
    Str255 path;
    Put(path, windowsPath);
    int16_t ref = 0;
    EXPECT_EQ(OpenFileByName(path, 0, 1, &ref), 0) << windowsPath;
    refs_.push_back(ref);
    return ref;
  }

  // The spec gives the parent folder's id and the last name of the path; the catalog call then
  // puts the folder's own id in info.folderId, which the working directory needs. For "C:\db" that
  // is the id of db, not of the root.
  static int16_t FolderRef(const std::string& windowsFolder) {
    FileSpec spec;
    EXPECT_EQ(SpecFromNativePath(windowsFolder.c_str(), &spec), 0);
    CatInfoBlock info{};
    info.name = spec.name;
    info.volume = spec.volume;
    info.folderId = spec.folderId;
    EXPECT_EQ(PBGetCatInfo(&info), 0);
    int16_t wd = 0;
    EXPECT_EQ(OpenWorkingDirectory(spec.volume, info.folderId, &wd), 0);
    return wd;
  }

  // A full backup of the files with a project naming the further files and
  // the target folder.
  BackupRun* MakeRun(int16_t segmentSizeMB = 1) {
    run_ = NewBackupRun();
    BackupRun* run = run_;
    Put(run->structureName, "Base.QZB");
    Put(run->dataName, "Base.QZD");
    run->structureFolder = run->dataFolder = FolderRef("C:\\db");
    run->structureRef1 = Open("C:\\db\\Base.QZB");
    run->dataRef = Open("C:\\db\\Base.QZD");
    run->segmentSizeMB = segmentSizeMB;
    run->setTag = 0x5A17;
    const int16_t count = int16_t(further_.size());
    // Zeroed, so each project field not set below reads as 0.
    run->project = AllocZeroedHandle(kProjectMinSize + count * kFurtherEntrySize);
    uint8_t* p = reinterpret_cast<uint8_t*>(*run->project);
    const int32_t version = kProjectVersion;
    std::memcpy(p, &version, 4);
    Put(p + kProjectTarget, target_);
    std::memcpy(p + kProjectFurtherCount, &count, 2);
    // Entries follow the head back to back: f = 2 lands at kProjectHeadSize + 2 *
    // kFurtherEntrySize and gets "unit.txt" with length 20480.
    for (int16_t f = 0; f < count; ++f) {
      uint8_t* entry = p + kProjectHeadSize + f * kFurtherEntrySize;
      Put(entry + kFurtherFolder, "C:\\db\\extra\\");
      Put(entry + kFurtherName, further_[size_t(f)].first);
      const int32_t length = int32_t(further_[size_t(f)].second.size());
      std::memcpy(entry + kFurtherDataLength, &length, 4);
    }
    run->dataSegments = AllocZeroedHandle(kSegmentEntrySize);
    uint8_t* segment = reinterpret_cast<uint8_t*>(*run->dataSegments);
    // The entry holds the reference at 0, the length (20481) at 2 and the name at 6; memcpy is
    // used as the length is not aligned.
    std::memcpy(segment, &run->dataRef, 2);
    const int32_t length = int32_t(files_[1].second.size());
    std::memcpy(segment + 2, &length, 4);
    Put(segment + 6, "Base.QZD");
    // A test that plants its own stamp file must do so before MakeRun, since run->stamp is filled
    // here.
    OpenStamp(run);
    return run;
  }

  std::string Archive(const std::string& name) const { return Sandbox::ReadFile(sandbox_.Path("C/archive/" + name)); }

  std::vector<std::pair<std::string, std::string>> files_;
  std::vector<std::pair<std::string, std::string>> further_;
  // Copied into the project by MakeRun, so a change after that has no effect; Archive reads
  // C/archive whatever this says.
  std::string target_ = "C:\\archive\\";
  // A test that disposes of the run early must null this, or TearDown disposes of it again.
  BackupRun* run_ = nullptr;
  std::vector<int16_t> refs_;
};

}  // namespace qzbackup
