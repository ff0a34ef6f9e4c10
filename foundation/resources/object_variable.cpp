/*
 * Binds a form object's variable by turning its name into a five-byte direct reference, using the
 * address the registered entry gives for the converted name. The object is written only after an
 * address is found, so a failed call leaves it as it was.
 */
#include "foundation/resources/object_variable.h"

#include <cstring>

#include "foundation/memory/variable_ref.h"
#include "foundation/text/text_compare.h"
#include "platform/base/endian.h"

namespace {

CompiledCodeEntry gEntry = nullptr;

}  // namespace

void SetCompiledCodeEntry(CompiledCodeEntry entry) { gEntry = entry; }

bool ResolveObjectVariable(ObjectVariable* object) {
  if (!gEntry || !object) return false;
  Str255 work;
  std::memcpy(work, object->name, size_t(object->name[0]) + 1);
  // The conversion may shorten the text; the length byte is kept as it was.
  ConvertTextInPlace(work + 1, work[0]);
  const int16_t selector = object->interprocess ? kSelectorInterprocessVariable : kSelectorProcessVariable;
  const uint32_t address = gEntry(selector, work);
  if (address == 0) return false;
  object->name[0] = kCompactRefLength;
  object->name[1] = kCompactRefDirect;
  StoreLE32(object->name + 2, address);
  // Offset 6 lies just past the counted bytes 1 to 5.
  object->name[6] = work[1];
  return true;
}
