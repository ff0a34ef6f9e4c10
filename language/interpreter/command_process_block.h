// The command library's cells of a process (CommandProcessBlock) and the
// root of the objects a process's block owns (ContextObject). They are
// defined here, below the shell, so that the shell's process block can hold
// them while the command library, which stands above the shell, reaches them
// through its installed shell services and never through the shell's headers.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"

class ContextObject;

// The command library's cells of the process.
struct CommandProcessBlock {
  uint32_t busyStartTick;     // first command run with the busy cursor on; 0 none
  uint8_t noProgressWindow;   // long operations open no progress window
  uint8_t stopRequested;      // asked to stop (shutdown, web process pool)
  uint8_t dialogOpen;         // a dialog of the process is open
  uint8_t debuggerEvaluating; // the debugger evaluates an expression here
  int16_t defaultTable;
  int16_t triggerKind;        // 0 outside triggers, else the trigger's kind (1 to 4)
  int16_t triggerDepth;       // triggers running in the process
  uint8_t selfTarget[38];     // the running object's pointer target; all zero for none
  TaggedValue arrayWork;      // the text-array parameter being filled
  int32_t arrayElement;       // its element index (-1 none) and scope
  int16_t arrayScope;
  // The communication channel: the output reference (0 none, 1 the serial
  // port, else the document's file number), the input reference (the
  // document's, 0 otherwise), the document flag and the time-out in ticks
  // (0 none). The character maps are identity until loaded.
  int16_t channelOutput;
  int16_t channelInput;
  uint8_t channelDocument;
  int32_t channelTimeout;
  uint8_t channelInputMapSet;
  uint8_t channelOutputMapSet;
  uint8_t channelInputMap[256];   // applied to every byte received as text
  uint8_t channelOutputMap[256];  // applied to every byte sent as text
  int16_t menuBarNumber;      // the process's current menu bar (SET MENU BAR)
  ContextObject* work;        // the record and query commands' state, made on first use
  // The windows the process opens: the offsets the next one takes (each
  // set flag clear: unset) and its title (empty: none), both cleared once
  // used.
  int16_t pendingWindowOffsets[2];  // horizontal, vertical
  uint8_t pendingWindowOffsetSet[2];
  uint8_t pendingWindowTitle[81];   // PString
};

// An object owned by the context, deleted at the process's end.
class ContextObject {
 public:
  virtual ~ContextObject() = default;
};
