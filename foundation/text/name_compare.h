// Comparing names: a pattern comparison (text_compare.h, mode 1), except that
// two variable references (5-byte names: length byte 5, a kind byte 0..7 and
// a 32-bit number in machine order) compare by number while NumericNameMode
// is on. A kind 1 number is an offset from the running process's variable
// base and a kind 7 number one from the interprocess base; both bases are
// added before comparing.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Off except during NameCompareNumeric and NameCompareRefs.
extern uint8_t NumericNameMode;

// The language answers the running process's variable base and the
// interprocess base; without a reader both are 0.
using VariableBasesReader = void (*)(int64_t* processBase, int64_t* interprocessBase);
void SetVariableBasesReader(VariableBasesReader reader);

// 0 equal, 1 a after b, 2 a before b.
int16_t NameCompare(ConstStringPtr a, ConstStringPtr b);
// Copies both names into 256-byte buffers and compares them with
// NumericNameMode on for the call.
int16_t NameCompareNumeric(ConstStringPtr a, ConstStringPtr b);
// The same without copying.
int16_t NameCompareRefs(ConstStringPtr a, ConstStringPtr b);
