// Fuzz target: a document of any bytes imported by IMPORT WITH SETTINGS
// (no settings) under a name that tells nothing, so that every format is
// probed in turn, XML and the text formats too.
#include <cstddef>
#include <cstdint>

#include "import_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  ImportFuzzInput(ImportFuzzRoute::kProbed, bytes, size);
  return 0;
}
