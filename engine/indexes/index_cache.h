// The cache walkers of a table's index nodes, over the page cache: how much
// of a table's indexes the cache holds, and aging their pages so that they
// stay longer.
#pragma once

#include <cstdint>

// Counts the cached index nodes of the table's indexes into *count and
// answers their bytes (a node is a whole page); 0 with a count of 0 when no
// data file is open, the table number is outside 1..255 or nothing of the
// table is cached.
int32_t CacheTableStats(int16_t table, int32_t* count);
// Raises by `amount` (kept within 1 to 10) the cache priority of each cached
// node of the table's indexes that has a positive priority and is not pinned
// (the nodes an index operation holds). Answers the table number; a table
// outside 1..255 is left alone.
int16_t AgeCacheTable(int16_t table, int16_t amount);
