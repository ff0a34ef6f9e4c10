/*
 * Builds the seed files through the engine's own calls and keeps their bytes in memory, so that a
 * target can write them, or its input in their place, back to the sandbox before opening them. The
 * sandbox, the seeds and the engine's open files are shared by the whole process. FuzzReset
 * therefore brackets the work on an input, and FuzzSeedFiles has to come before a target writes
 * its own files, since its first call resets the engine and creates files under the seed names.
 */
#include "fuzz_world.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/indexes/index_jobs.h"
#include "engine/records/data_directory.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/stored_record.h"
#include "engine/storage/checkpoint.h"
#include "engine/storage/data_storage.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/resources/res_files.h"
#include "platform/testkit/sandbox.h"

namespace {

Sandbox& TheSandbox() {
  static Sandbox sandbox;  // removed at the process's exit
  return sandbox;
}

// Aborts rather than returns, so no target runs on half-made seeds.
void Must(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz seeds: %s failed\n", what);
  std::abort();
}

FuzzSeeds MakeSeeds() {
  FuzzReset();
  FileSpec structure = FuzzSpec("Seed.QZB");
  Must(CreateStructureFile(&structure) == 0, "structure");
  Handle notes = nullptr;
  Must(CreateTable(&notes, Rect{0, 0, 0, 0}) == 0, "table");
  AppendFieldDescriptor(notes, "Id", kFieldLongint, 0);
  AppendFieldDescriptor(notes, "Title", kFieldAlpha, 40);
  // Field 1, Id, is the indexed and unique one, so the records saved below need distinct values:
  // they get 0 to 22.
  FieldSet16(notes, 1, kFieldFlags, int16_t(kFieldIndexed | kFieldUnique));
  ComputeFieldOffsets(notes);
  Must(SaveTableDefinitions(0) == 0, "definitions");
  FileSpec data = FuzzSpec("Seed.QZD");
  storage::StorageOptions options;
  options.syncMode = storage::kSyncNormal;
  Must(storage::CreateDataStorage(&data, options) == 0, "data file");
  Must(OpenDataDirectory() == 0, "directory");
  Must(BuildFieldIndex(1, 1) == 0, "index");
  auto save = [](int32_t i) {
    std::vector<uint8_t> form;
    Must(EncodeStoredRecord(StoredRecordImage{{StoredField::Longint(i), StoredField::Alpha("note " + std::to_string(i))}},
                            &form) == 0,
         "encode");
    // Set afresh at each call, so each save asks for a new record.
    int32_t record = kNewRecord;
    Must(SaveStoredForm(1, &record, form.data(), int32_t(form.size())) == 0, "record");
  };
  for (int32_t i = 0; i < 20; ++i) save(i);
  // Splits the records: 0 to 19 are saved before the checkpoint, 20 to 22 after it, which leaves
  // those three commits for the journal.
  Must(FlushCache(1) == 0, "checkpoint");
  for (int32_t i = 20; i < 23; ++i) save(i);
  CloseDataDirectory();
  Must(storage::CloseDataStorage(true) == 0, "close data");  // the journal keeps the last commits
  Must(CloseStructureFile() == 0, "close structure");
  FuzzSeeds seeds;
  // Read only after both closes have succeeded.
  seeds.structure = Sandbox::ReadFile(TheSandbox().Path("C/Seed.QZB"));
  seeds.data = Sandbox::ReadFile(TheSandbox().Path("C/Seed.QZD"));
  seeds.journal = Sandbox::ReadFile(TheSandbox().Path("C/Seed.QZD.QZW"));
  FuzzReset();
  // QZ_FUZZ_SEEDS_OUT names a folder that gets the seeds (to refresh a corpus).
  if (const char* out = std::getenv("QZ_FUZZ_SEEDS_OUT")) {
    std::ofstream(std::string(out) + "/structure.QZB", std::ios::binary) << seeds.structure;
    std::ofstream(std::string(out) + "/data.QZD", std::ios::binary) << seeds.data;
    std::ofstream(std::string(out) + "/journal.QZW", std::ios::binary) << seeds.journal;
  }
  return seeds;
}

}  // namespace

const FuzzSeeds& FuzzSeedFiles() {
  static const FuzzSeeds seeds = MakeSeeds();
  return seeds;
}

FileSpec FuzzSpec(const char* name) {
  // Called for its effect: the sandbox must exist before the path is resolved.
  TheSandbox();
  FileSpec spec;
  (void)SpecFromNativePath((std::string("C:\\") + name).c_str(), &spec);  // -43 for a file still to be made
  return spec;
}

void FuzzWriteFile(const char* name, const uint8_t* bytes, size_t size) {
  // The explicit length keeps zero bytes inside the input.
  TheSandbox().WriteFile(std::string("C/") + name, std::string(reinterpret_cast<const char*>(bytes), size));
}

void FuzzWriteFile(const char* name, const std::string& bytes) { TheSandbox().WriteFile(std::string("C/") + name, bytes); }

// Closes in the reverse of the order MakeSeeds opens: directory, storage, structure, then leftover
// resource files.
void FuzzReset() {
  TheSandbox();
  ClearIndexJobs();
  CloseDataDirectory();
  // Whatever the last input left open is closed; how it closes is that
  // input's business.
  if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
  (void)CloseStructureFile();
  while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
  RFInit();
}
