// Plain byte files through buffered streams, memory figures and the local
// time to GMT conversion.
//
// A stream is known to the language by a 32-bit token (0 when none); a
// closed, stale or forged token is unknown, and the commands ignore it.
// Paths are Windows paths through the layer's drive map.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "plugins/qzpack/pack_host.h"

namespace qzpack {

// Mode 0 "wb" (create or truncate), 1 "rb", 2 an existing file for reading
// and writing, binary. 0 for another mode or a failed open.
uint32_t FileStreamOpen(ConstStringPtr path, int16_t mode);
void FileStreamWrite(uint32_t stream, const PackText& text);
void FileStreamClose(uint32_t stream);
// Up to 32000 bytes into the text (an empty handle given when it has none);
// an unknown stream leaves the text as it was.
void FileStreamRead(uint32_t stream, PackText* text);
// Teardown: the streams still open are closed (once the table is gone
// nothing could reach them).
void CloseFileStreams();

// Total page file (here: swap plus memory), physical memory, the layer's
// free heap and the free stack (to 1 KB), each clamped to 32 bits.
void MemoryFigures(int32_t* pageFile, int32_t* physical, int32_t* freeHeap, int32_t* freeStack);

// The local date and seconds since midnight as GMT, with its date text
// ("Tue, 31 Dec 2002 23:00:00 GMT"); all outputs cleared first, and left
// cleared when the time cannot be converted.
void LocalToGmt(const PackDate& date, int32_t seconds, PackDate* gmtDate, int32_t* gmtSeconds,
                std::string* text);

}  // namespace qzpack
