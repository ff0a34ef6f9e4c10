// Texts made fit for file names.
#pragma once

#include "platform/base/types.h"

// destination := the name (at most 79 characters) cut before its first ".",
// or its first 8 characters when nothing is before it; each " ", "*", "/",
// ":", "?" and "\" then becomes "_". The destination holds 80 bytes.
void MakeFileNameSafe(ConstStringPtr name, StringPtr destination);
// The same for the part before the first ".", followed by the "." and at most
// the next 3 characters.
void MakeFileNameSafeKeepExtension(ConstStringPtr name, StringPtr destination);
