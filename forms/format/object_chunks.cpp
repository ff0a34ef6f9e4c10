#include "forms/format/form_reader.h"

// Object chunks are read by the element classes; until a class exists for
// a chunk its object cannot be made.
OSErr ReadObjectChunk(FormReadState* state, FourCharCode id, ByteCursor& in, Handle* record) {
  *record = nullptr;
  return kFormObjectFailed;
}
