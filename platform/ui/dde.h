// Dynamic data exchange between windows of this process: global atoms that
// name applications and topics, the packing of two values into one long
// parameter, and the locking of the command memory an execute request
// carries. Conversations are plain messages (WM_DDE_*, native_types.h): the
// word parameter names the sending window.
//
// Atoms are counted: each add raises the name's count, each delete lowers it,
// and the name goes at 0. Names compare ignoring case; numbers are 0xC000 up.
//
// A packed parameter is a token that names its two values until it is freed;
// an unknown token unpacks to 0, 0. An execute request carries its command
// memory (a handle) directly, as the long parameter. Main thread only.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/ui/native_types.h"

namespace win {

ATOM GlobalAddAtomA(const char* name);
ATOM GlobalFindAtomA(const char* name);
// Copies the name, cut to size - 1; answers its length (0 for no such atom).
UINT GlobalGetAtomNameA(ATOM atom, char* buffer, int32_t size);
// Answers 0 when the atom was released, the atom when it was unknown.
ATOM GlobalDeleteAtom(ATOM atom);
int32_t LiveAtomCount();  // tests

LPARAM PackDDElParam(UINT message, uintptr_t low, uintptr_t high);
BOOL UnpackDDElParam(UINT message, LPARAM lParam, uintptr_t* low, uintptr_t* high);
BOOL FreeDDElParam(UINT message, LPARAM lParam);
int32_t LivePackedParamCount();  // tests

// The command memory of an execute request: its bytes while locked; null for
// a null or empty handle, which cannot be read.
void* GlobalLock(Handle memory);
BOOL GlobalUnlock(Handle memory);

// Tests: forgets every atom and packed parameter.
void ResetDde();

}  // namespace win
