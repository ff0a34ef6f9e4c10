// The layer's picture conversion. Mode 6 normalises a picture in place to
// a version 2 stream whose size word holds its byte size (modulo 65536):
// a version 2 picture is checked by playing it and keeps its bytes, a
// version 1 picture is played into a recording and replaced by it. Any
// other mode, and a picture that cannot be played, answers paramErr and
// leaves the handle as it was.
#pragma once

#include <cstdint>

#include "platform/qd/port.h"

constexpr int16_t kPackPictureNormalise = 6;

// The settings block of a conversion (a 32-bit value and a 16-bit value);
// mode 6 reads neither.
struct PackPictureSettings {
  int32_t value;
  int16_t option;
};

OSErr PackPictureData(PicHandle picture, int16_t mode, const PackPictureSettings* settings);
