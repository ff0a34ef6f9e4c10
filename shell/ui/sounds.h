// Sounds named by the server: a 'snd ' resource of the name, else a sound
// file. This machine has no sound output: a sound is checked and then not
// played, so the server never waits for one.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The samples of a format-1 'snd ' resource: one sampled synthesiser, one
// buffer command (0x8051), a 42-byte head, 8-bit mono samples after it at
// the integer part of the head's rate.
struct SoundSamples {
  const uint8_t* data = nullptr;
  int32_t count = 0;
  uint16_t rate = 0;
};
// False for any other resource (or one too short for its head).
bool ResourceSoundSamples(const uint8_t* bytes, int32_t size, SoundSamples* samples);

// Answers 1 when a playable 'snd ' resource of the name was found, 0 when the
// name would be taken as a sound file.
int16_t PlaySoundNamed(ConstStringPtr name, bool wait);
// Closes the open sound device, if any (there is none here).
void CloseSound();
