// The OK system variable: commands set the process's OK value (0 at their
// start, 1 on success) and publish it with SetOK.
#pragma once

#include <cstdint>

// "OK" := the process's OK value, keeping the variable's number type: a
// longint stays a longint, an eight-byte number stays one (the value in its
// low half, the sign in the high half), anything else (also a missing
// variable) becomes a real.
void SetOK();
// The OK value := v, and "OK" becomes the longint v.
void SetOKValue(int32_t v);
