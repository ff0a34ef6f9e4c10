/*
 * Converts between the host's raw parameter storage and the numbers and UTF-16 strings the
 * commands work with. Strings and texts go through one pair of character converters, HostByteOf on
 * the way out and UnitOfHostByte on the way in, which share the same fallback when gTextConverter
 * is null. QZWritePutText manages the handle of a text record for parameters and results alike.
 * Real, string and text results are written only when the result word holds an address. OpenArea
 * and CloseArea pass on to the package, which keeps the area context.
 */
#include "plugins/qzwrite/commands/qzwrite_commands.h"

#include <algorithm>
#include <cstring>

#include "framework/core/strings/vtext_converter.h"
#include "platform/mem/handles.h"
#include "plugins/qzwrite/area/qzwrite_main.h"
#include "plugins/qzwrite/model/qzwrite_doc_params.h"
#include "plugins/qzwrite/model/qzwrite_document.h"

namespace qzwrite_command_kit {

// One UTF-16 character in the host's 8-bit set ('?' when it has none).
uint8_t HostByteOf(char16_t c) {
  if (gTextConverter != nullptr) {
    const char16_t* from = &c;
    uint8_t byte = 0;
    uint8_t* to = &byte;
    // The end pointer limits the output to one byte. A target pointer that has not moved means
    // nothing was written, and then '?' is used.
    if (gTextConverter->ToMacFromUnicodeChar(from, to, &byte + 1) && to != &byte) return byte;
    return '?';
  }
  // Without a converter, units below 0x100 keep their value: U+00E9 becomes 0xE9, while U+20AC
  // becomes '?'.
  return c < 0x100 ? uint8_t(c) : uint8_t('?');
}

char16_t UnitOfHostByte(uint8_t byte) {
  return gTextConverter != nullptr ? gTextConverter->MacCharToUnicode(byte) : char16_t(byte);
}

// A framework string of the units (they are characters, not a C text).
void SetUnits(VString* out, const std::u16string& units) {
  out->Empty(false);
  for (char16_t c : units) out->AppendUniChar(c);
}

void PutPString(uint8_t* field, const std::u16string& value) {
  // The length byte holds at most 255, so a value of 300 characters is cut to 255. That fills 256
  // bytes, which the field must have room for.
  const size_t count = std::min<size_t>(value.size(), 255);
  field[0] = uint8_t(count);
  for (size_t i = 0; i < count; ++i) field[i + 1] = HostByteOf(value[i]);
}

std::u16string UnitsOf(const VString* value) {
  std::u16string units;
  if (value == nullptr) return units;
  const int32_t length = value->GetLength();
  // A negative length would turn into a huge size_t, hence the lower bound of 0.
  units.reserve(size_t(std::max(length, 0)));
  // VString characters count from 1, so the last index is the length itself.
  for (int32_t i = 1; i <= length; ++i) units.push_back(value->GetUniChar(i));
  return units;
}

}  // namespace qzwrite_command_kit

using namespace qzwrite_command_kit;

bool QZWritePutText(QZWriteTextRecord* record, const std::u16string& value) {
  // Ten characters ask for 21 bytes and an empty value for 1. Each character writes one byte, so
  // only the limit can cut a value: 40000 characters end at 32000.
  const int32_t room = std::min<int32_t>(int32_t(value.size()) * 2 + 1, kQZWriteTextLimit);
  Handle text = record->text;
  if (text != nullptr) {
    ResizeHandle(text, room);
    // Read straight after the resize, before another memory call can replace the error.
    if (LastMemoryError() != 0) text = nullptr;
  } else {
    text = AllocHandle(room);
  }
  // On failure record->text is not touched, so a handle that could not be resized stays with the
  // record, with length 0.
  if (text == nullptr || *text == nullptr) {
    record->length = 0;
    return false;
  }
  record->text = text;
  // Taken only after the resize or allocation, since resizing a handle may move its block. The
  // pointer is not used after the final resize below.
  auto* bytes = reinterpret_cast<uint8_t*>(*text);
  int32_t length = 0;
  for (char16_t c : value) {
    if (length >= room) break;
    bytes[length++] = HostByteOf(c);
  }
  ResizeHandle(text, length);
  // The length is at most 32000, so it fits the 16-bit field.
  record->length = int16_t(length);
  return true;
}

int32_t QZWriteResolution(const QZWriteDocument* document) {
  const int32_t res = document->Params().GetResolution();
  return res > 0 ? res : 72;
}

std::u16string QZWriteGetText(const QZWriteTextRecord& record) {
  std::u16string units;
  if (record.text == nullptr || *record.text == nullptr || record.length <= 0) return units;
  // A length of 10 on a handle of 6 bytes reads 6 characters.
  const int32_t count = std::min<int32_t>(record.length, HandleByteSize(record.text));
  const auto* bytes = reinterpret_cast<const uint8_t*>(*record.text);
  units.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) units[size_t(i)] = UnitOfHostByte(bytes[i]);
  return units;
}

int32_t QZWriteCommandCall::Long(int n) const {
  int32_t value = 0;
  // Copied bytewise, so the host's address needs no particular alignment.
  if (void* at = At(n)) std::memcpy(&value, at, sizeof value);
  return value;
}

int16_t QZWriteCommandCall::Integer(int n) const {
  int16_t value = 0;
  if (void* at = At(n)) std::memcpy(&value, at, sizeof value);
  return value;
}

bool QZWriteCommandCall::Boolean(int n) const {
  void* at = At(n);
  return at != nullptr && *static_cast<const uint8_t*>(at) != 0;
}

double QZWriteCommandCall::Real(int n) const {
  double value = 0;
  if (void* at = At(n)) std::memcpy(&value, at, sizeof value);
  return value;
}

void QZWriteCommandCall::String(int n, VString* out) const {
  out->Empty(false);
  const auto* field = static_cast<const uint8_t*>(At(n));
  if (field == nullptr) return;
  // The index is an int: an 8-bit one would wrap at 255 and never end on a full string.
  for (int i = 1; i <= field[0]; ++i) out->AppendUniChar(UnitOfHostByte(field[i]));
}

std::u16string QZWriteCommandCall::Text(int n) const {
  const auto* record = static_cast<const QZWriteTextRecord*>(At(n));
  return record != nullptr ? QZWriteGetText(*record) : std::u16string();
}

Handle QZWriteCommandCall::HandleParam(int n) const {
  const auto* at = static_cast<const Handle*>(At(n));
  return at != nullptr ? *at : nullptr;
}

void QZWriteCommandCall::SetLong(int n, int32_t value) const {
  if (void* at = At(n)) std::memcpy(at, &value, sizeof value);
}

void QZWriteCommandCall::SetInteger(int n, int16_t value) const {
  if (void* at = At(n)) std::memcpy(at, &value, sizeof value);
}

void QZWriteCommandCall::SetBoolean(int n, bool value) const {
  if (void* at = At(n)) *static_cast<uint8_t*>(at) = value ? 1 : 0;
}

void QZWriteCommandCall::SetReal(int n, double value) const {
  if (void* at = At(n)) std::memcpy(at, &value, sizeof value);
}

void QZWriteCommandCall::SetString(int n, const VString* value) const { SetString(n, UnitsOf(value)); }

void QZWriteCommandCall::SetString(int n, const std::u16string& value) const {
  if (auto* field = static_cast<uint8_t*>(At(n))) PutPString(field, value);
}

bool QZWriteCommandCall::SetText(int n, const std::u16string& value) const {
  auto* record = static_cast<QZWriteTextRecord*>(At(n));
  return record != nullptr && QZWritePutText(record, value);
}

void QZWriteCommandCall::ResultReal(double value) const {
  // The word holds the address of the storage, so both the word and the address in it are tested.
  if (result && *result) std::memcpy(reinterpret_cast<void*>(*result), &value, sizeof value);
}

void QZWriteCommandCall::ResultString(const VString* value) const { ResultString(UnitsOf(value)); }

void QZWriteCommandCall::ResultString(const std::u16string& value) const {
  if (result && *result) PutPString(reinterpret_cast<uint8_t*>(*result), value);
}

bool QZWriteCommandCall::ResultText(const std::u16string& value) const {
  return result && *result && QZWritePutText(reinterpret_cast<QZWriteTextRecord*>(*result), value);
}

bool QZWriteCommandCall::OpenArea(QZWriteDocument** document, QZWriteEngine** engine) const {
  return package->OpenAreaContext(params, document, engine);
}

void QZWriteCommandCall::CloseArea(int16_t error) const { package->CloseAreaContext(error); }
