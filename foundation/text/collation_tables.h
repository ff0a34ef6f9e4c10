// The collation in force for comparing texts (text_compare.h).
//
// Two 256-byte tables: the equivalence table maps each byte to its
// comparison class (case and accents folded), the order table gives each byte
// its rank. Start-up (InitCollationTables) takes them from the program's
// resources when the system is single-byte and 'TRIC' 0 to 2 and 'TRI2' 3
// are there ('TRIC' 0 lists the characters in sorting order, 'TRIC' 2 is the
// equivalence table); otherwise the default tables are built from the layer's
// character classes and order (platform/text/text_order.h).
#pragma once

#include <cstdint>

struct CollationTables {
  uint8_t equivalence[256];
  uint8_t order[256];
};

extern CollationTables DefaultCollation;
extern CollationTables ResourceCollation;
// True when the resource tables were found and are used.
extern bool ResourceCollationInUse;
// True when a Japanese or Korean collation is in force (double-byte systems
// only; never on our layer).
extern bool JapaneseCollation;

// The collation parameter of the open database: 128 orders patterns by the
// layer, 130 expands the German sharp s, 10 to 12 convert double-byte texts
// before comparing; any other value uses the tables. Set by the engine when a
// structure is opened; 0 before.
extern int16_t CollationParameter;

// Builds the default tables and loads the resource tables when present.
// Until it runs the default tables are built on first use.
void InitCollationTables();

// The resource tables when in use, else the default ones.
const CollationTables& ActiveCollation();
// The default tables, built on first use.
const CollationTables& DefaultCollationTables();
