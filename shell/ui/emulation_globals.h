// The variables that the Mac system kept in fixed memory, owned by the
// program and handed to the emulation layer once the frame exists, so that
// the layer and the program read and write the same copies.
//
// SystemVariables is the block handed over: size 244, version 256, and the
// addresses of the program's variables in slots 0 to 56 except 53 (slots 53
// and 57 to 59 stay null). Slot 11 is the current drawing port, slot 20 the
// scrap record that the clipboard hook writes.
#pragma once

#include <cstdint>

#include "platform/tbx/layer_start.h"

constexpr int32_t kScrapRecordSlot = 20;
constexpr int32_t kUnusedVariableSlot = 53;
constexpr int32_t kFilledVariableSlots = 57;

// The scrap record: fields in this order.
struct ScrapRecord {
  int32_t size;
  int32_t state;
  int16_t changeCount;
  int16_t flag;
};

extern SystemVariableBlock SystemVariables;
extern ScrapRecord TheScrapRecord;
extern void* CurrentDrawingPort;

// Strings of the program's own table, in English; ids 2048 (the caption)
// to 2056. Ids without a text give "".
const char* ProgramTableString(int32_t id);
// The string id shown for a code of RegisterSystemVariables.
int32_t StartFailureString(int16_t code);

// Fills the block, hands it to the layer and asks the layer to finish its
// start. When the layer refuses the block, a stop message box (owner the
// frame) shows the text chosen by the code under "Initialization Error",
// the same text goes to the event log, and the answer is false.
bool InitEmulationGlobals();
