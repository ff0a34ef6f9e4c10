// The run-time reader of stored forms: a chunk form ("FORM" "LAYO", in
// either byte order) becomes a FormHeader with its FormObject chains.
//
// Every size and count is checked against the bytes left in its chunk or
// group before anything is made; a form that fails a check is refused with
// kFormDamaged and nothing of it is kept.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/format/form_chunks.h"
#include "foundation/resources/iff_context.h"
#include "platform/base/types.h"

// An element or record that cannot be made.
constexpr OSErr kFormObjectFailed = -36;

struct FormReadOptions {
  // Read for the program's own dialogs or with no current process: the form
  // takes look 3 and the objects their reference words.
  bool forProgram = false;
};

// What the reader keeps between chunks.
struct FormReadState {
  FormReadOptions options;
  bool bigEndian = false;
  int16_t version = 0;
  FormDraw draw;
  FormFont font;
  Handle pendingOptions = nullptr;  // SATT for the next field or variable, owned
  FormProperties properties;
  bool titleDropped = false;
  Handle header = nullptr;  // made at PAG#
  int16_t page = 0;         // the page being read
  Handle pageFirst = nullptr;
  Handle pageLast = nullptr;
  Handle lastObject = nullptr;
  FontNameTable fonts;
  int32_t depth = 0;  // nested groups
};

struct FormReadResult {
  Handle header = nullptr;
  FormProperties properties;  // the FLAG chunk, size-object name included
  int16_t version = 0;
};

// One chunk of a group of a chunk form: the reader's state (the client's
// user value), the group's context, the chunk's id and its bytes.
using ChunkReader = OSErr (*)(void* user, IffContext* child, FourCharCode id, const std::vector<uint8_t>& data);
// Reads the group that `context` stands at chunk by chunk: each chunk's
// bytes go to `read`, a nested group to the handler of its kind. Answers
// kIffOk at the group's end, else the first failure: the chunk file's, the
// read of a chunk's bytes or `read`'s error.
int32_t ReadChunkGroup(IffContext* context, ChunkReader read);

// True for the four bytes "FORM" in either order at the start of bytes.
bool IsChunkForm(const uint8_t* bytes, int32_t size);

// Reads the chunk form held in the handle. 0 with result->header set, or an
// error with nothing made.
OSErr ReadChunkForm(Handle resource, const FormReadOptions& options, FormReadResult* result);

// The object chunk ids and their kinds (0 for others).
uint8_t ObjectChunkKind(FourCharCode id);

// Reads one object chunk into a record appended to the current page chain.
// Provided by the element classes.
OSErr ReadObjectChunk(FormReadState* state, FourCharCode id, ByteCursor& in, Handle* record);
