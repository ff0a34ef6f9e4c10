// Fuzz target: recovery of a journal of any bytes against a sound data file.
// The open recovers, ignores or refuses (never crashes, never hangs); when it
// opens, the storage checks run over what recovery wrote.
#include <cstddef>
#include <cstdint>

#include "engine/storage/data_storage.h"
#include "engine/storage/storage_check.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const FuzzSeeds& seeds = FuzzSeedFiles();
  FuzzReset();
  FuzzWriteFile("Seed.QZD", seeds.data);
  FuzzWriteFile("Seed.QZD.QZW", bytes, size);
  FileSpec data = FuzzSpec("Seed.QZD");
  storage::StorageOptions options;
  options.syncMode = storage::kSyncNormal;
  options.repairJournal = size % 2 == 1;  // both settings
  if (storage::OpenDataStorage(&data, options) == 0) {
    std::vector<storage::StorageProblem> problems;
    // The input decides the answers; only a crash, a leak or a hang counts.
    (void)storage::CheckDataStorage(&problems);
  }
  FuzzReset();
  return 0;
}
