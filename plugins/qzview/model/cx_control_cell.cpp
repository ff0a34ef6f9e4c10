/*
 * Turns a control binding into its stored record and back. The variable's name and element travel
 * as one text, which VariableText joins for writing and ParseVariableText splits on reading.
 * WriteToStream puts out the tag as well, while both readers start after it, and ReadKindAndRecord
 * checks the kind before it goes on to ReadFromStream. Failures are thrown, and the fields read up
 * to that point keep their new values.
 */
#include "plugins/qzview/model/cx_control_cell.h"

#include <cstdio>

#include "framework/core/object/vstream.h"
#include "plugins/qzview/model/cx_base.h"
#include "plugins/qzview/model/cx_cell.h"

namespace {

constexpr int16_t kBindingVersion = 2;
constexpr uint8_t kTitleFollows = 'T';

[[noreturn]] void Damaged() { throw CXLanguageErrorKind{kCXErrorDamagedStream}; }

void ReadText(VStream* stream, VString* text) {
  text->ReadFromStream(stream, 0);
  CXCheckStream(stream);
}

void PutText(VStream* stream, const VString& text) {
  VUniString copy;
  copy.SetString(&text);
  copy.WriteToStream(stream, 0);
}

}  // namespace

// Relies on the enumerators running without gaps from the button to the combo; kCXNoControl lies
// below them and is refused.
void CXCheckControlKind(int32_t kind) {
  if (kind < kCXButtonControl || kind > kCXComboControl) throw CXLanguageErrorKind{kCXErrorUnknownControl};
}

CXControlBinding::CXControlBinding(const CXControlBinding& other) { *this = other; }

// The copy constructor comes through here too, so a new field must be added to this list or both
// kinds of copy lose it.
CXControlBinding& CXControlBinding::operator=(const CXControlBinding& other) {
  if (this == &other) return *this;
  kind = other.kind;
  scope = other.scope;
  name.SetString(&other.name);
  element = other.element;
  method.SetString(&other.method);
  command = other.command;
  hasTitle = other.hasTitle;
  title.SetString(&other.title);
  return *this;
}

// Positions count from 1 and a find result of 0 or less means not found. In "prices{12}" the brace
// is at 7, so the name length is 6 and the element 12. Text after the closing brace is ignored,
// and "{-1}" gives the same element as no braces.
bool CXControlBinding::ParseVariableText(const VString* text, VString* name, int32_t* element) {
  const int32_t length = text->GetLength();
  const int32_t open = text->FindChar(u'{', 1, false);
  const int32_t nameLength = open > 0 ? open - 1 : length;
  if (nameLength > kCXControlNameLimit) return false;
  int32_t index = -1;
  if (open > 0) {
    const int32_t close = text->FindChar(u'}', open + 1, false);
    if (close <= 0) return false;
    int32_t at = open + 1;
    bool negative = false;
    if (at < close && (text->GetUniChar(at) == u'-' || text->GetUniChar(at) == u'+')) {
      negative = text->GetUniChar(at) == u'-';
      ++at;
    }
    // Refuses "{}" and a lone sign, which hold no digit.
    if (at >= close) return false;
    // Accumulated as a magnitude wider than the result, checked digit by
    // digit: an element that does not fit is refused, never wrapped.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
    int64_t magnitude = 0;
    for (; at < close; ++at) {
      const char16_t c = text->GetUniChar(at);
      if (c < u'0' || c > u'9') return false;
      magnitude = magnitude * 10 + (c - u'0');
      if (magnitude > limit) return false;
    }
    // Negated while still 64 bits wide, so that a magnitude of 2147483648 becomes the lowest
    // 32-bit number.
    index = int32_t(negative ? -magnitude : magnitude);
  }
  VUniString taken;
  taken.SetString(text);
  taken.Remove(1, nameLength);
  name->SetString(&taken);
  *element = index;
  return true;
}

void CXControlBinding::VariableText(VString* text) const {
  text->SetString(&name);
  if (element == -1) return;
  char number[16];
  // The longest form, "{-2147483648}", takes 13 characters and the terminator.
  snprintf(number, sizeof number, "{%d}", element);
  text->AppendCString(number, 0);
}

// The order of reads must mirror WriteToStream from the version on.
void CXControlBinding::ReadFromStream(VStream* stream) {
  CXReadVersion(stream, kBindingVersion);
  scope = stream->ReadShortValue();
  CXCheckStream(stream);
  if (scope < 0 || scope > 2) Damaged();
  VUniString variable;
  ReadText(stream, &variable);
  if (!ParseVariableText(&variable, &name, &element)) Damaged();
  ReadText(stream, &method);
  command = stream->ReadLong();
  const uint8_t marker = stream->ReadByte();
  CXCheckStream(stream);
  if (marker != 0 && marker != kTitleFollows) Damaged();
  hasTitle = marker == kTitleFollows;
  // A binding that is read into again must not keep its earlier title.
  title.Empty(false);
  if (hasTitle) ReadText(stream, &title);
}

void CXControlBinding::ReadKindAndRecord(VStream* stream) {
  const int32_t stored = stream->ReadLong();
  CXCheckStream(stream);
  CXCheckControlKind(stored);
  // Set only after the check, so a refused kind leaves the binding as it was.
  kind = stored;
  ReadFromStream(stream);
}

void CXControlBinding::WriteToStream(VStream* stream) const {
  stream->PutLong(int32_t(kCXControlCellTag));
  stream->PutLong(kind);
  stream->PutWord(kBindingVersion);
  stream->PutWord(int16_t(scope));
  VUniString variable;
  VariableText(&variable);
  PutText(stream, variable);
  PutText(stream, method);
  stream->PutLong(command);
  if (hasTitle) {
    stream->PutByte(kTitleFollows);
    PutText(stream, title);
  } else {
    // The reader expects a marker byte in either case.
    stream->PutByte(0);
  }
}
