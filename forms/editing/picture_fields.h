// Picture fields shown with display format 3: the picture can be dragged
// inside its frame, and a double click opens a chooser of eight transfer
// modes. Both are kept in the picture value's 6-byte trailer, so they travel
// with the value: the offset (vertical in the high half, horizontal in the
// low) as a big-endian 32-bit value, then the mode index as a big-endian
// 16-bit value (mode = 8 + index).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct FormEventContext;

constexpr int32_t kPictureTrailerSize = 6;
constexpr int16_t kMovablePictureFormat = 3;
constexpr int16_t kPictureDragCursor = 803;
constexpr int16_t kPictureDragSlop = 3;  // pixels the mouse moves before a drag starts

struct PictureTrailer {
  int16_t offsetV;
  int16_t offsetH;
  int16_t modeIndex;
};
// False for a handle shorter than the trailer.
bool ReadPictureTrailer(Handle picture, PictureTrailer* out);
bool WritePictureTrailer(Handle picture, const PictureTrailer& trailer);

// The display format of a field or variable object (kinds 1 and 9): the
// second format byte modulo 16 when it is below 32, else the first.
int16_t PictureDisplayFormat(Handle object);

// What a click on a picture works on.
struct PictureMove {
  Handle picture;  // the stored value (picture and trailer)
  Handle object;   // the field or variable object
  FormEventContext* context;
  int16_t modeIndex;
};

// A click at `where` (local) on the object's picture.
void TrackPictureField(Point where, Handle picture, Handle object, FormEventContext* context);
// Shows the chooser; true when a cell was chosen whose index differs from
// the one given (which it then replaces).
bool ChooseTransferMode(int16_t* index, FormEventContext* context);
// Writes the index into the trailer and marks the object, the form and the
// field's record modified.
void StorePictureModeIndex(PictureMove* move);
