// Fuzz target: opening a data file of any bytes (without a journal) under a
// sound structure: refused, or opened with its directory and indexes, checked
// and walked by the verifier.
#include <cstddef>
#include <cstdint>

#include "engine/indexes/index_check.h"
#include "engine/records/data_directory.h"
#include "engine/records/verifier.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/storage_check.h"
#include "engine/structure/structure_file.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const FuzzSeeds& seeds = FuzzSeedFiles();
  FuzzReset();
  FuzzWriteFile("Seed.QZB", seeds.structure);
  FuzzWriteFile("Seed.QZD", bytes, size);
  FileSpec structure = FuzzSpec("Seed.QZB"), data = FuzzSpec("Seed.QZD");
  storage::StorageOptions options;
  options.syncMode = storage::kSyncNormal;
  if (OpenStructureFile(&structure) == 0 && storage::OpenDataStorage(&data, options) == 0) {
    std::vector<storage::StorageProblem> problems;
    // The input decides the answers; only a crash, a leak or a hang counts.
    (void)storage::CheckDataStorage(&problems);
    if (OpenDataDirectory() == 0) {
      std::vector<VerifyProblem> found;
      (void)VerifyDataFile(&found);
    }
  }
  FuzzReset();
  return 0;
}
