// Named set and named selection commands. Their numbers, names and
// parameters (a table may be left out for the default table; a set name
// left out is "UserSet"):
//    37 CLEAR SET({set})
//    42 CREATE SET({table};{set})           the selection, its current record
//    43 USE SET({set})                      the set becomes its table's selection
//    44 ADD TO SET({table};{set})           the current record joins the set
//    45 REMOVE FROM SET({table};{set})
//    65 IS IN SET({set})                    the current record is in the set
//   116 UNION(set A;set B;set C)            C := A or B
//   117 INTERSECTION(set A;set B;set C)     C := A and B
//   118 DIFFERENCE(set A;set B;set C)       C := A without B
//   119 RECORDS IN SET({set})
//   120 CREATE EMPTY SET({table};{set})
//   121 COPY SET(set;set)
//   195 COPY NAMED SELECTION({table};name)
//   199 CUT NAMED SELECTION({table};name)   the selection is emptied
//   242 USE NAMED SELECTION(name)
//   245 CLEAR NAMED SELECTION(name)
#pragma once

#include <cstdint>

constexpr int16_t kCmdClearSet = 37;
constexpr int16_t kCmdCreateSet = 42;
constexpr int16_t kCmdUseSet = 43;
constexpr int16_t kCmdAddToSet = 44;
constexpr int16_t kCmdRemoveFromSet = 45;
constexpr int16_t kCmdIsInSet = 65;
constexpr int16_t kCmdUnion = 116;
constexpr int16_t kCmdIntersection = 117;
constexpr int16_t kCmdDifference = 118;
constexpr int16_t kCmdRecordsInSet = 119;
constexpr int16_t kCmdCreateEmptySet = 120;
constexpr int16_t kCmdCopySet = 121;
constexpr int16_t kCmdCopyNamedSelection = 195;
constexpr int16_t kCmdCutNamedSelection = 199;
constexpr int16_t kCmdUseNamedSelection = 242;
constexpr int16_t kCmdClearNamedSelection = 245;

void RegisterNamedSetCommands();
