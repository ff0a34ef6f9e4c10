// BLOB commands: size and edit BLOBs, pack numbers, texts and variables into
// them and read them back, move them to and from documents, compress and
// expand them (compressed_blob.h) and report how they are compressed.
//
// Offsets are 0-based; an optional offset parameter is a variable that gives
// the position and receives the position after the bytes; "*" in its place
// appends. Byte order 0 is the machine's (little-endian), 1 big-endian (for
// reals: a 10-byte big-endian extended real), 2 for reals an 8-byte
// big-endian double. A refused command changes nothing: a failed write
// leaves the BLOB as it was.
#pragma once

void RegisterBlobCommands();
