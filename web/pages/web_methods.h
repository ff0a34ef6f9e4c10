// Project methods called from the web: by URL ("/QZACTION/" method "/" text),
// by a form posted to such a URL, and by the QZSCRIPT and QZACTION tags.
//
// Contract:
// - A method runs only when the request's user is let in (a sessionless
//   request runs as the web's generic user while passwords are not asked,
//   and is refused with 401 otherwise), the method exists, its attributes do
//   not bar it from the web, and the user is in its access group. Anything
//   else is answered like a missing method (-43, or the notice in a tag).
// - Values posted with a request only ever become values: a posted name is
//   assigned only when it names a plain process variable or one element of
//   a process array (by a constant index); any other name (a call, a field,
//   an interprocess or local variable, an expression) is ignored. The bytes
//   1 that lead a posted value are dropped, so posted text never passes as
//   HTML.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Outcomes that select the notice.
constexpr int16_t kWebMethodMissing = 4;
constexpr int16_t kWebMethodRefused = 5;

// url: path elements separated by "/"; the first is skipped, the second is
// the method name, the rest (from its "/") is $1. With result, *result gets
// $0 as text or the notice (null when neither), *resultTag $0's tag.
int16_t RunWebMethod(Handle url, Handle* result, uint8_t* resultTag);
// mode 1: assigns the posted values then runs the URL's method; 0: assigns
// them then starts a session for the URL; other: only assigns.
int16_t RunPostedMethod(Handle url, Handle body, Handle boundary, uint8_t mode);
// The posted values assigned (OK 0 first, then as posted); what a tunnelled
// request's form does.
int16_t AssignPostedForm(Handle body, Handle boundary);
// ParseFormData's call-back (userData unused).
void AssignPostedVariable(Handle name, Handle value, uint8_t isFile, void* userData);
// The posted name as a variable reference when it may be assigned (above).
bool PostedNameIsAssignable(const uint8_t* name, int32_t length, uint8_t* variable, int32_t* element);
