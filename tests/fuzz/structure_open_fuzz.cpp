// Fuzz target: opening a structure file of any bytes: refused, or opened
// with every table's definition, name and form list readable.
#include <cstddef>
#include <cstdint>

#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzSeedFiles();
  FuzzReset();
  FuzzWriteFile("Fuzz.QZB", bytes, size);
  FileSpec spec = FuzzSpec("Fuzz.QZB");
  if (OpenStructureFile(&spec) == 0) {
    for (int16_t t = 1; t <= TableCount(); ++t) {
      Str255 name;
      TableName(t, name);
      Handle d = TableDescriptorOf(t);
      TableFormList(d);
      for (int16_t f = 1; f <= DescriptorFieldCount(d); ++f) {
        FieldTypeOf(d, f);
        SubtableDescriptor(d, f);
      }
    }
    // The input decides the answers; only a crash, a leak or a hang counts.
    (void)CheckStructureForms(StructureFileRefNum);
  }
  FuzzReset();
  return 0;
}
