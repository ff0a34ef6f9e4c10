#include "shell/ui/sounds.h"

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"

namespace {

constexpr int32_t kSoundHeadSize = 42;
constexpr uint16_t kSampledSynth = 5;
constexpr uint16_t kBufferCommand = 0x8051;

}  // namespace

bool ResourceSoundSamples(const uint8_t* b, int32_t size, SoundSamples* samples) {
  *samples = {};
  if (!b || size <= kSoundHeadSize) return false;
  // Format 1, one synthesiser (the sampled one), one command.
  if (LoadBE16(b) != 1 || LoadBE16(b + 2) != 1 || LoadBE16(b + 4) != kSampledSynth) return false;
  if (LoadBE16(b + 10) != 1 || LoadBE16(b + 12) != kBufferCommand) return false;
  samples->data = b + kSoundHeadSize;
  samples->count = size - kSoundHeadSize;
  samples->rate = uint16_t(LoadBE32(b + 28) >> 16);
  return true;
}

int16_t PlaySoundNamed(ConstStringPtr name, bool wait) {
  (void)wait;
  CloseSound();
  Handle h = FetchNamedResource(FourCC("snd "), name);
  SoundSamples samples;
  if (h && *h && ResourceSoundSamples(reinterpret_cast<const uint8_t*>(*h), HandleByteSize(h), &samples)) {
    return 1;
  }
  return 0;
}

void CloseSound() {}
