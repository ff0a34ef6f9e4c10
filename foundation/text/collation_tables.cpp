#include "foundation/text/collation_tables.h"

#include <cstring>

#include "foundation/text/message_strings.h"
#include "foundation/text/text_compare.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/text/text_order.h"

CollationTables DefaultCollation;
CollationTables ResourceCollation;
bool ResourceCollationInUse = false;
bool JapaneseCollation = false;
int16_t CollationParameter = 0;

namespace {

bool defaultBuilt = false;

void BuildDefaults() {
  for (int c = 0; c < 256; ++c) {
    DefaultCollation.equivalence[c] = CharacterClass(uint8_t(c));
    DefaultCollation.order[c] = CharacterRank(uint8_t(c));
  }
  defaultBuilt = true;
}

const uint8_t* Table(ResType type, int16_t id, int32_t minimum) {
  Handle h = FetchResource(type, id);
  if (!h || !*h || HandleByteSize(h) < minimum) return nullptr;
  return reinterpret_cast<const uint8_t*>(*h);
}

bool LoadResourceTables() {
  const uint8_t* sorted = Table(FourCC("TRIC"), 0, 256);
  const uint8_t* upper = Table(FourCC("TRIC"), 1, 256);
  const uint8_t* classes = Table(FourCC("TRIC"), 2, 256);
  const uint8_t* number = Table(FourCC("TRI2"), 3, 2);
  if (!sorted || !upper || !classes || !number) return false;
  // 'TRIC' 0 lists the characters in sorting order; a list that names a
  // character twice leaves another without a rank and is refused.
  bool ranked[256] = {};
  for (int i = 0; i < 256; ++i) {
    if (ranked[sorted[i]]) return false;
    ranked[sorted[i]] = true;
    ResourceCollation.order[sorted[i]] = uint8_t(i);
  }
  std::memcpy(ResourceCollation.equivalence, classes, 256);
  return true;
}

void LoadWildcardChar() {
  Str255 entry;
  GetIndexedString(entry, 106, 3);
  if (entry[0] > 0) WildcardChar = entry[1];
}

}  // namespace

void InitCollationTables() {
  BuildDefaults();
  ResourceCollationInUse = !DoubleByteSystem && LoadResourceTables();
  if (DoubleByteSystem) LoadWildcardChar();
}

const CollationTables& DefaultCollationTables() {
  if (!defaultBuilt) BuildDefaults();
  return DefaultCollation;
}

const CollationTables& ActiveCollation() {
  return ResourceCollationInUse ? ResourceCollation : DefaultCollationTables();
}
