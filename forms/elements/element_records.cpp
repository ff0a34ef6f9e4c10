/*
 * Makes the run-time record for a single object chunk. The chunk id picks an element class, and a
 * short-lived element of that class reads the chunk, adjusts itself to the form's version and
 * builds the record handle. Settings that earlier chunks left in the caller's FormReadState supply
 * what the object chunk does not hold.
 */
#include <new>
#include <utility>

#include "forms/elements/form_element.h"
#include "foundation/resources/os_error.h"

namespace {

template <typename Element>
OSErr ReadInto(FormReadState* state, ByteCursor& in, Handle* record) {
  // The run-time reader keeps no elements: one lives for one record.
  Element element(nullptr);
  OSErr err = element.ReadChunk(*state, in);
  if (err != 0) return err;
  element.AdjustToVersion(state->version, state->options.forProgram);
  // An object without a look of its own takes the form's. This has to come before MakeFormObject,
  // which resolves the look number into the record.
  if (element.lookNumber == 0 && state->properties.lookNumber != 0) element.lookNumber = state->properties.lookNumber;
  *record = element.MakeFormObject();
  if (*record == nullptr) return kFormObjectFailed;
  return 0;
}

}  // namespace

// The record handle is cleared first, so it is null after each error.
OSErr ReadObjectChunk(FormReadState* state, FourCharCode id, ByteCursor& in, Handle* record) {
  *record = nullptr;
  switch (id) {
    case FourCC("RECT"): return ReadInto<RectElement>(state, in, record);
    case FourCC("RRCT"): return ReadInto<RoundRectElement>(state, in, record);
    case FourCC("OVAL"): return ReadInto<OvalElement>(state, in, record);
    case FourCC("LINE"): return ReadInto<LineElement>(state, in, record);
    case FourCC("GRID"): return ReadInto<GridElement>(state, in, record);
    case FourCC("PICT"): return ReadInto<PictureElement>(state, in, record);
    case FourCC("SPIC"): return ReadInto<LibraryPictureElement>(state, in, record);
    case FourCC("TEXT"): return ReadInto<TextElement>(state, in, record);
    case FourCC("GRPB"): return ReadInto<GroupBoxElement>(state, in, record);
    case FourCC("GRUP"): return ReadInto<GroupElement>(state, in, record);
    case FourCC("MULT"): return ReadInto<SubformElement>(state, in, record);
    case FourCC("FILD"): return ReadInto<FieldElement>(state, in, record);
    case FourCC("VAR "): return ReadInto<VariableElement>(state, in, record);
    default: return kFormObjectFailed;
  }
}
