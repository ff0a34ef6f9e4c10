// One stream over a file or a handle, so that a document is written and
// read with the same code. A file stream reads and writes at the file's
// mark; a handle stream at its own position, which its user sets before the
// first read or write.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

namespace qzodbc {

struct ByteStream {
  int16_t fileNumber;  // 0: the stream works on the handle
  Handle handle;       // none at creation
  int32_t unused;
  int32_t position;    // in the handle
};

// Null when memory is short.
ByteStream* NewStream(int16_t fileNumber);
// Closes the file (when there is one) and frees the record; the close
// result, 0 for a handle stream. The handle stays its owner's.
OSErr CloseStream(ByteStream* stream);
// The count read, or a negative error: -40 before the start, -39 past the
// end of the handle (nothing moves).
int32_t StreamRead(ByteStream* stream, void* buffer, int32_t count);
// 0, or an error: -40 before the start, the memory error when the handle
// cannot grow.
int32_t StreamWrite(ByteStream* stream, const void* buffer, int32_t count);

// Creates the file with its creator and type, replacing a file of that name:
// one of another type only after the user agreed (item 2 of list 11763;
// -1 when declined). A folder of that name is never replaced (-48). Answers
// 0 or the first error.
OSErr CreateFileReplacing(const FileSpec* file, OSType creator, OSType fileType);

// A file name chosen in the layer's file dialog (save or open), in Mac
// characters; `filter` is the dialog's list of pairs. For a save the prompt
// and the proposed name are items of the dialog texts (list 11764). False
// when cancelled.
bool ChooseFile(bool save, const char* filter, int16_t promptItem, int16_t defaultItem, StringPtr name);

}  // namespace qzodbc
