// Length-prefixed strings: byte 0 is the length n (0..255), bytes 1..n the
// characters, nothing after them is defined. Positions are 1-based.
//
// Plain functions over caller buffers: none allocates or fails, and none looks
// at case or character set (bytes are unsigned). A destination "size" counts
// the length byte, so a buffer of size s keeps at most s-1 characters; a size
// below 1 leaves the destination untouched and a size above 256 acts as 256.
// Counts outside 0..255 are brought into that range rather than trusted.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Copies source into destination, cut to size-1 characters. The two may be one.
void PStrCopy(ConstStringPtr source, StringPtr destination, int16_t size);

// Copies count characters of source from position start, cut to what the source
// has left and to size-1. start = length+1 gives the empty string, as does a
// start outside 1..length+1 or a negative count.
void PStrCopySub(StringPtr destination, int16_t size, ConstStringPtr source, int16_t start,
                 int16_t count);

// destination := count bytes of buffer from the 0-based offset.
void PStrFromBytes(StringPtr destination, const void* buffer, uint16_t offset, int16_t count);
// destination := count bytes from bytes (which may start at destination itself).
void PStrSetBytes(const void* bytes, StringPtr destination, int16_t count);
// The same with the arguments in this order.
void PStrFromBuffer(const void* bytes, int16_t count, StringPtr destination);
// Copies the characters alone (no length byte, no terminator) to destination.
void PStrGetBytes(ConstStringPtr source, void* destination);

uint8_t PStrLength(ConstStringPtr string);

// The byte at a 0-based index of any buffer.
uint8_t ByteAt(const void* buffer, int32_t index);
void SetByteAt(void* buffer, int32_t index, uint8_t byte);
