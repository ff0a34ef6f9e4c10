// Form data of a request split into name and value pairs: URL-encoded
// ("a=1&b=2") without a boundary, multipart/form-data with one.
//
// Contract: the body's trailing 0, LF and CR bytes are cut (the handle is
// resized). The call-back sees each pair in body order and owns neither
// handle. Parsing stops quietly at the first malformed or truncated part or
// at a memory failure; nothing is read outside the body. Answers 0.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// isFile is 1 for a multipart field with a file name: its value then starts
// with "; filename=..." and its further header lines, and keeps the file's
// bytes unconverted.
using FormDataProc = void (*)(Handle name, Handle value, uint8_t isFile, void* userData);

int16_t ParseFormData(Handle body, Handle boundary, FormDataProc callback, void* userData);
