#include "framework/core/entry/ventry_filter.h"

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/views/vkey_event.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The keys a filter knows by code. Any other key that carries a character
// types it: a typed character's key code is the character itself (or a
// keypad code, or 0 for an event made by code).
bool IsNamedKey(uint16_t code) {
  switch (code) {
    case kFilterKeyTab: case kFilterKeyReturn: case kFilterKeyLeft: case kFilterKeyRight: case kFilterKeyUp:
    case kFilterKeyDown: case kFilterKeyBackspace: case kFilterKeyDelete: case kFilterKeyEnter:
      return true;
    default: return false;
  }
}

// Without the system object (before the framework starts) the usual marks.
char16_t SystemThousands() { return gSystem ? gSystem->GetThousandsSeparator() : u','; }
char16_t SystemDecimal() { return gSystem ? gSystem->GetDecimalSeparator() : u'.'; }

}  // namespace

void VEntryFilter::SetText(VFilteredEntry* entry, const VString* value) {
  if (entry) entry->SetEntryText(value);
}

void VEntryFilter::GetText(VFilteredEntry* entry, VString* value) {
  if (entry && value) entry->GetEntryText(value);
}

// A new event: one made from a key record would type the record's
// character, not the placeholder.
int32_t VEntryFilter::TypeOver(VKeyEvent&, VFilteredEntry* entry, int32_t p, char16_t c) {
  entry->SelectEntryRange(p, p + 1);
  VKeyEvent typed(c, 0, 0, 0, 0);
  return entry->HandleEntryKey(typed);
}

int32_t VEntryFilter::HandleKey(VKeyEvent& event, VFilteredEntry* entry) {
  if (!entry) return kFilterRefused;
  const VString* mask = GetTemplate();
  if (mask && mask->GetLength() > 0) return HandleMaskKey(event, entry, mask->GetLength());
  // Keys that type nothing go to the entry as they are.
  if (IsNamedKey(event.GetKeyCode()) || event.GetCharacter() == 0) return entry->HandleEntryKey(event);
  int32_t start = 0, end = 0;
  entry->GetEntrySelection(&start, &end);
  if (!IsAllowed(event.GetCharacter(), start)) return kFilterRefused;
  return entry->HandleEntryKey(event);
}

int32_t VEntryFilter::HandleMaskKey(VKeyEvent& event, VFilteredEntry* entry, int32_t templateLength) {
  Reshape(entry);
  int32_t s = 0, end = 0;
  entry->GetEntrySelection(&s, &end);
  int32_t p = 0;
  // A character typed is handled below under code 0, whatever its code.
  const uint16_t code = IsNamedKey(event.GetKeyCode()) ? event.GetKeyCode() : 0;
  if (code == 0 && event.GetCharacter() == 0) return kFilterRefused;
  switch (code) {
    case kFilterKeyTab: case kFilterKeyReturn: case kFilterKeyUp: case kFilterKeyDown: case kFilterKeyEnter:
      return entry->HandleEntryKey(event);
    case kFilterKeyLeft:
      p = s - 1;
      PrevInputPos(&p);
      if (p < 0) return kFilterNoInputLeft;
      entry->SelectEntryRange(p, p + 1);
      return kFilterHandled;
    case kFilterKeyRight:
      p = s + 1;
      NextInputPos(&p);
      if (p < 0) return kFilterNoInputRight;
      entry->SelectEntryRange(p, p + 1);
      return kFilterHandled;
    case kFilterKeyBackspace:
      // Only an input position is cleared: a literal is never typed over.
      if (s < 0 || s >= templateLength || !IsInputPosition(s)) return kFilterRefused;
      return TypeOver(event, entry, s, ClearingCharacterAt(s));
    case kFilterKeyDelete:
      p = s + 1;
      NextInputPos(&p);
      if (p < 0 || p >= templateLength) return kFilterRefused;
      return TypeOver(event, entry, p, ClearingCharacterAt(p));
    case 0: {
      // Inside the template and over one character only: the text keeps
      // the template's length.
      if (s < 0 || s >= templateLength || !IsAllowed(event.GetCharacter(), s)) return kFilterRefused;
      entry->SelectEntryRange(s, s + 1);
      if (entry->HandleEntryKey(event) != 0) return kFilterRefused;
      p = s + 1;
      NextInputPos(&p);
      if (p < 0) return kFilterNoInputRight;
      entry->SelectEntryRange(p, p + 1);
      return kFilterHandled;
    }
    default: return kFilterRefused;
  }
}

VSignedIntegerFilter::VSignedIntegerFilter() : thousands_(SystemThousands()) {}

bool VSignedIntegerFilter::IsAllowed(char16_t c, int32_t position) const {
  if (IsDigit(c)) return true;
  return position == 0 ? c == u'-' : c == thousands_;
}

VUnsignedIntegerFilter::VUnsignedIntegerFilter() : thousands_(SystemThousands()) {}

bool VUnsignedIntegerFilter::IsAllowed(char16_t c, int32_t position) const {
  return IsDigit(c) || (position != 0 && c == thousands_);
}

VSignedRealFilter::VSignedRealFilter() : thousands_(SystemThousands()), decimal_(SystemDecimal()) {}

bool VSignedRealFilter::IsAllowed(char16_t c, int32_t position) const {
  if (IsDigit(c)) return true;
  return position == 0 ? c == u'-' : c == thousands_ || c == decimal_;
}

VUnsignedRealFilter::VUnsignedRealFilter() : thousands_(SystemThousands()), decimal_(SystemDecimal()) {}

bool VUnsignedRealFilter::IsAllowed(char16_t c, int32_t position) const {
  return IsDigit(c) || (position != 0 && (c == thousands_ || c == decimal_));
}

bool VCharRangeFilter::IsAllowed(char16_t c, int32_t) const { return c >= low_ && c <= high_; }

VEntryFilter* MakeNumberFilter(int16_t kind) {
  switch (kind) {
    case -1: return new VSignedIntegerFilter();
    case -2: return new VUnsignedIntegerFilter();
    case -3: return new VSignedRealFilter();
    case -4: return new VUnsignedRealFilter();
    default: return nullptr;
  }
}
