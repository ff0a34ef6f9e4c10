// Host-wide settings and services of the call-back (HostSettingEntry):
//
//   156 / 157  a handle of doubles to a new handle of 10-byte extended reals
//              (big-endian, foundation/text/extended80.h) and back; the
//              handle passed in stays the package's, the new one is its too.
//              A size that is no whole number of values answers -50, a null
//              handle -109, memory out -108: nothing is made then.
//   161        the native window (266) of the window at 266, or of the
//              current port when 266 is 0, and the native device context of
//              the current port (272). A window that is not live answers -1.
//   178, 179   whether the server's own window exists (272, and 30 at 276);
//              hiding the tip (272: 0 always, 2 only with the server window).
//   180        a drag from the current port's window (a package window), or
//              of the process's current form object; 272 the drop record of
//              the form window under the drop, or 0.
//   181 - 184  the shared service pointer (183 stores it, 184 answers it;
//              182 answers 0, 181 does nothing).
//   255        bytes of stack left to the current process (276); below 272
//              the low-stack alert and error 55540 (-9996 as 16 bits).
//   256 / 257  the program-wide tool-tip switch: 272 = 1 while tips show.
//   300        tracks the control at 272 from the point at 276 (the Point's
//              bytes in machine order: v in the low half) with the package's
//              action routine at 280; 308 the part. A control that is in no
//              live window answers -1.
//   304        hands the part record at 272 to the routine at 266, called
//              with the block and the record, or to the current look.
//   305        shows the tip text of +310 (+10 when 304 is 'TIPS') for the
//              hot rectangle addressed at 272, at (280, 284) when 276 is
//              'WHER'; a null rectangle answers -1.
//   562        lowers to 8 the component size of every direct-pixel record
//              (opcode 0x009A) of the picture at 266; error 1 when one
//              changed, 0 when none did. The whole opcode stream is walked
//              and measured first: a damaged picture answers -50 unchanged.
//
// Routines a package gives are called as given, with the arguments above
// and nothing else.
#pragma once

#include <cstdint>

#include "platform/tbx/events.h"

struct EntryParamBlock;

// The shape of a package's drawing routine for code 304.
using EntryLookRoutine = void (*)(EntryParamBlock* block, void* partRecord);

// The mouse event code 180 starts the drag with: kind 100, message 272,
// time 276, point (284, 280) and the last word by the code at 266.
EventRecord DragStartEvent(const EntryParamBlock* block);

// What code 183 stored (null at start and after ForgetSharedService).
void* SharedServicePointer();
void ForgetSharedService();
