#include "foundation/strings/char_forms.h"

#include <cstring>

#include "foundation/text/message_strings.h"
#include "platform/text/charsets.h"
#include "platform/text/text_transform.h"

uint8_t CharToUpper(uint8_t character) {
  TransformText(&character, 1, kTransformUpper);
  return character;
}

uint8_t CharToBaseForm(uint8_t character) {
  TransformText(&character, 1, kTransformBaseForm);
  return character;
}

void BytesToBaseForm(void* buffer, int16_t count) {
  TransformText(buffer, count > 15 ? 15 : count, kTransformBaseForm);
}

void PStrToNative(ConstStringPtr source, StringPtr destination) {
  std::memmove(destination, source, size_t(source[0]) + 1);
  if (!DoubleByteSystem) TextToNative(destination + 1, destination + 1, destination[0]);
}

void PStrFromNative(ConstStringPtr source, StringPtr destination) {
  std::memmove(destination, source, size_t(source[0]) + 1);
  if (!DoubleByteSystem) TextFromNative(destination + 1, destination + 1, destination[0]);
}
