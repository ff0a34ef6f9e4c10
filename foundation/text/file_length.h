// The length of an open file, measured the way the running system allows.
//
// SystemVersionFlags is set once at start-up from the layer's system version
// (selector 'sysv'): byte 0 when it is 0x1000 or more, byte 1 when 0x1030 or
// more. With byte 0 set the length is found by moving to the end and back,
// otherwise the layer's GetEOF answers; both give the same length.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

extern uint8_t SystemVersionFlags[2];

// The first failing call's error; the file position is left where it was.
OSErr FileGetEOF(int16_t fileNumber, int32_t* length);
