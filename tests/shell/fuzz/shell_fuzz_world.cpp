#include "shell_fuzz_world.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/resources/swap_templates.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"

namespace {

std::string& ShellFuzzInput() {
  static std::string input;
  return input;
}

// Templates for the shell's types with every kind of field that steers a
// conversion: counted arrays, repeats, variants, strings and alignment.
constexpr char kTemplates[] =
    "Pair 900\rshort a\rshort b\rend\r"
    "Named 901\rpstring\ralign2\rlong id\rend\r"
    "Counted 53\rshort count\rarray count Pair\rend\r"
    "Settings 51\rshort count\rarray count Pair\rend\r"
    "Item 110\rshort kind\rvariant kind\rcase 1\rlong [2]\rendcase\rcase 2\rshort n\rarray n Named\rendcase\r"
    "endvariant\rend\r"
    "Focus 111\rrepeat 3 Pair\rbyte [3]\ralign4\rlong tail\rend\r"
    "Menus 35\rlong count\rarray count Named\rend\r";

// Set up once and kept for the whole process (the program's resources and
// the application's file stay open).
class ShellFuzzWorld {
 public:
  ShellFuzzWorld() {
    OpenProgramResources();
    sandbox_.WriteFile("C/App/ByteSwap.TXT", kTemplates);
    sandbox_.WriteFile("C/App/probe", "");
    // The description is stored into the current resource file as it loads.
    const unsigned char kApp[] = "\x0E" "C:\\App\\app.rsr";
    CreateResourceFile(kApp);
    ShellFuzzMust(OpenResourceFile(kApp) >= 0, "no application resource file");
    FileSpec folder{};
    ShellFuzzMust(SpecFromNativePath("C:\\App\\probe", &folder) == 0, "no program folder");
    ShellFuzzMust(LoadSwapTemplates(&folder) == 0, "the swap templates did not load");
  }

 private:
  Sandbox sandbox_;
};

ShellFuzzWorld& World() {
  static ShellFuzzWorld* world = new ShellFuzzWorld();  // kept to the process's end
  return *world;
}

struct InUse {
  int64_t handleMemory = 0;
  int32_t handles = 0;
};
InUse gBefore;

InUse Measure() { return {HandleMemoryInUse(), LiveHandleCount()}; }

}  // namespace

void ShellFuzzMust(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "shell fuzz: %s\n", what);
  if (const char* out = std::getenv("QZ_SHELL_FUZZ_FAILED_OUT"))
    std::ofstream(out, std::ios::binary) << ShellFuzzInput();
  std::abort();
}

void ShellFuzzBegin(const uint8_t* bytes, size_t size) {
  World();
  ShellFuzzInput().assign(reinterpret_cast<const char*>(bytes), size);
  if (const char* out = std::getenv("QZ_SHELL_FUZZ_FAILED_OUT"))
    std::ofstream(std::string(out) + ".current", std::ios::binary) << ShellFuzzInput();
  gBefore = Measure();
}

void ShellFuzzEnd() {
  const InUse after = Measure();
  ShellFuzzMust(after.handleMemory == gBefore.handleMemory, "handle memory left in use");
  ShellFuzzMust(after.handles == gBefore.handles, "handles left behind");
}
