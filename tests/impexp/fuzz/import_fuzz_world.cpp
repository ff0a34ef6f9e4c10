#include "import_fuzz_world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <xercesc/util/PlatformUtils.hpp>

#include "engine/engine.h"
#include "framework/core/object/vtoolbox_memory_mgr.h"
#include "impexp/runs/data_commands.h"
#include "language/interpreter/command_process_block.h"
#include "platform/mem/handles.h"
#include "tests/impexp/impexp_fixture.h"

namespace {

// The document of the settings route.
constexpr const char* kSettingsDocument = "Ann\t1.5\t01/02/2003\r\nBob\t-2\t\r\n";

// The input being imported, kept so that a failed check can leave it in
// the file QZ_IMPORT_FUZZ_FAILED_OUT names (and every input goes to that
// name + ".current" before its import, for a crash to leave it behind).
std::string& ImportFuzzCurrentInput() {
  static std::string input;
  return input;
}

[[noreturn]] void ImportFuzzFail() {
  if (const char* out = std::getenv("QZ_IMPORT_FUZZ_FAILED_OUT"))
    std::ofstream(out, std::ios::binary) << ImportFuzzCurrentInput();
  std::abort();
}

void ImportFuzzMust(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "import fuzz: %s\n", what);
  ImportFuzzFail();
}

// The import tests' world, set up once and kept for the whole process.
class ImportFuzzWorld : public ImportExportTest {
 public:
  ImportFuzzWorld() {
    SetUpTestSuite();
    SetUp();
    ImportFuzzMust(!::testing::Test::HasFailure(), "the world could not be set up");
    CurrentCommandBlock()->defaultTable = kKinds;
    gMemoryMgr = &manager_;
    xercesc::XMLPlatformUtils::Initialize();
    // QZ_IMPORT_FUZZ_SEEDS_OUT names a folder that gets our exports of a few
    // records in every format (to refresh a corpus).
    if (const char* out = std::getenv("QZ_IMPORT_FUZZ_SEEDS_OUT")) WriteSeeds(out);
  }
  void TestBody() override {}

  // checkMemory false: the path's first run loads what it keeps for the
  // process (string lists, resources).
  void Import(ImportFuzzRoute route, const uint8_t* bytes, size_t size, bool checkMemory = true) {
    static const char* const kNames[] = {"Fuzz.dif", "Fuzz.slk", "Fuzz.dbf", "Fuzz.qzie", "Fuzz", "Fuzz.txt"};
    const std::string name = kNames[int(route)];
    ImportFuzzCurrentInput().assign(reinterpret_cast<const char*>(bytes), size);
    if (const char* out = std::getenv("QZ_IMPORT_FUZZ_FAILED_OUT"))
      std::ofstream(std::string(out) + ".current", std::ios::binary) << ImportFuzzCurrentInput();
    Put(name, route == ImportFuzzRoute::kSettings ? std::string(kSettingsDocument) : ImportFuzzCurrentInput());
    const int64_t memory = HandleMemoryInUse();
    const int32_t handles = LiveHandleCount();
    ImportExportLastAlert().kind = -1;
    {
      ShownProgress stop(kImportFuzzRecordLimit);
      const std::string p = std::string(1, char(name.size())) + name;
      const ConstStringPtr pname = reinterpret_cast<ConstStringPtr>(p.data());
      switch (route) {
        case ImportFuzzRoute::kDif: ImportFromCommand(pname, kKinds, kFormatDif); break;
        case ImportFuzzRoute::kSylk: ImportFromCommand(pname, kKinds, kFormatSylk); break;
        case ImportFuzzRoute::kDbf: ImportFromCommand(pname, kKinds, kFormatDbf); break;
        case ImportFuzzRoute::kQzie: ImportFromCommand(pname, kKinds, kFormatQzie); break;
        case ImportFuzzRoute::kProbed: ImportDataEntry(pname, nullptr, 0); break;
        case ImportFuzzRoute::kSettings: {
          Handle settings = AllocHandle(int32_t(size));
          ImportFuzzMust(settings != nullptr, "no memory for the settings");
          if (size > 0) std::memcpy(*settings, bytes, size);
          ImportDataEntry(pname, settings, 0);
          FreeHandle(settings);
          break;
        }
      }
    }
    const int32_t ok = Ok();
    ImportFuzzMust(ok == 0 || ok == 1, "OK is neither 0 nor 1");
    const ImportExportAlertNote& alert = ImportExportLastAlert();
    int32_t stored = 0;
    for (int16_t t = 1; t <= 3; ++t) stored += CountRecords(t);
    if (alert.kind == kAlertCannotOpen) ImportFuzzMust(stored == 0 && ok == 0, "a refused document stored records");
    ImportFuzzMust(stored <= kImportFuzzRecordLimit + 200, "the run went on past its stop");
    for (int16_t t = 1; t <= 3; ++t) {
      EngineReportedError = 0;
      ImportFuzzMust(SelectAllRecords(t) == 0, "the records stored cannot be selected");
      ImportFuzzMust(DeleteSelection(t) == 0, "the records stored cannot be deleted");
      ImportFuzzMust(EngineReportedError == 0 && CountRecords(t) == 0, "records are left after the deletion");
    }
    // The journal would grow past its limit without the checkpoints the
    // server makes as it runs.
    ImportFuzzMust(FlushCache(1) == 0, "the checkpoint failed");
    if (checkMemory && (HandleMemoryInUse() != memory || LiveHandleCount() != handles)) {
      std::fprintf(stderr, "import fuzz: handle memory %lld -> %lld, handles %d -> %d\n",
                   static_cast<long long>(memory), static_cast<long long>(HandleMemoryInUse()), handles,
                   LiveHandleCount());
      ImportFuzzFail();
    }
  }

 private:
  void WriteSeeds(const std::string& folder) {
    for (int32_t i = 0; i < 3; ++i) {
      Row r = MakeRow(i);
      if (i == 1) r.notes = "two\rlines; a \"quote\", a comma";
      AddRow(r);
    }
    static const struct {
      uint8_t kind;
      const char* name;
    } kSeeds[] = {{kFormatDif, "seed.dif"}, {kFormatSylk, "seed.slk"}, {kFormatDbf, "seed.dbf"},
                  {kFormatQzie, "seed.qzie"}, {kFormatDelimited, "seed.txt"}, {kFormatXml, "seed.xml"}};
    for (const auto& seed : kSeeds) {
      const std::string p = std::string(1, char(std::string(seed.name).size())) + seed.name;
      ExportFromCommand(reinterpret_cast<ConstStringPtr>(p.data()), kKinds, seed.kind);
      ImportFuzzMust(Ok() == 1, "a seed could not be exported");
      std::ofstream(folder + "/" + seed.name, std::ios::binary) << Get(seed.name);
    }
    // The settings an import of each document leaves in an empty BLOB.
    for (const auto& seed : kSeeds) {
      const std::string p = std::string(1, char(std::string(seed.name).size())) + seed.name;
      Handle settings = AllocHandle(0);
      ImportDataEntry(reinterpret_cast<ConstStringPtr>(p.data()), settings, 0);
      std::ofstream(folder + "/settings-" + seed.name, std::ios::binary)
          << std::string(*settings, size_t(HandleByteSize(settings)));
      FreeHandle(settings);
    }
    ImportFuzzMust(SelectAllRecords(kKinds) == 0 && DeleteSelection(kKinds) == 0, "the seed records stay");
    ImportFuzzMust(FlushCache(1) == 0, "the checkpoint failed");
  }

  VToolboxMemoryMgr manager_;
};

}  // namespace

void ImportFuzzInput(ImportFuzzRoute route, const uint8_t* bytes, size_t size) {
  // Never torn down: the process ends with the world in place.
  static ImportFuzzWorld* world = new ImportFuzzWorld();
  // The first import of an input loads what its path keeps for the process;
  // the second must give back all it takes.
  world->Import(route, bytes, size, false);
  world->Import(route, bytes, size, true);
}
