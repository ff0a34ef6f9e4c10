// Random bytes from the operating system's source, for numbers that must
// not be guessed (web session numbers).
#pragma once

#include <cstddef>

// Fills the buffer; false when the source could not give all of it.
bool SystemRandomBytes(void* buffer, size_t length);
