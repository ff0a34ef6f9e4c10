// Named selection and named set requests: a client keeps copies of
// selections and sets of records under names, uses, lists, combines and
// removes them, reads their records, builds them from record numbers, and
// sends queries by an indexed value whose result goes to the destination it
// chose (request 151). The objects are the engine's (named_sets.h) and
// belong to the connection's process, or to the server for names with the
// interprocess prefix.
//
// Contract: each handler reads the body of the current request and replies
// once. Every name is qualified first (QualifyClientName), so one client's
// interprocess names never meet another's; a set name keeps at most 79
// characters, a named selection's 80, and a long interprocess name is cut
// before the client's suffix, never into it. Lists (164, 165) show the
// process's own objects, then the server-wide ones whose name ends with this
// client's qualification, listed without it.
// Statuses: a body shorter than its layout, or a malformed stream, answers
// kStatusBadBody and changes nothing; 55564 a table the structure does not
// hold; engine errors n > 0 of the set requests answer -(30000 + n) (-30039:
// no such set); 153, 167 always answer 0; the named selection requests answer
// the request's save error (55590 for a missing one at 85, -9977 at 84);
// 184 answers its 4 bytes (-1 unless it counted) with every status.
#pragma once

#include <cstdint>

constexpr int16_t kStatusSetBase = -30000;
constexpr int32_t kDestinationBlockSize = 131;

void NamedSelectionCopy(int32_t);     // 83
void NamedSelectionUse(int32_t);      // 84
void NamedSelectionClear(int32_t);    // 85
void NamedSelectionCut(int32_t);      // 86
void NamedSelectionRecords(int32_t);  // 183
void RecordsToSelection(int32_t);     // 171
// 164 (flag 0, sets) and 165 (flag 1, named selections).
void ListNamedSets(int32_t selections);
void ServeSetHasRecord(int32_t);      // 152
void ServeSetCount(int32_t);          // 153
void ServeSetTable(int32_t);          // 167
void ServeSetFromSelection(int32_t);  // 154
void ServeSetCreateEmpty(int32_t);    // 155
void ServeSetAddRemove(int32_t);      // 156
void ServeSetStore(int32_t);          // 157
void ServeSetGet(int32_t);            // 158
void ServeSetClear(int32_t);          // 159
void ServeSetCurrent(int32_t);        // 160
void ServeSetCombine(int32_t);        // 161
void ServeSetCopy(int32_t);           // 162
void SetQueryDestination(int32_t);    // 151
void QueryByValue(int32_t);           // 184
