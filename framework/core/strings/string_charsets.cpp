// The string classes' exporters and the raw text routines (string_charsets.h).
#include "framework/core/strings/string_charsets.h"

#include <cstring>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vstream.h"
#include "framework/core/strings/html_escape.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/strings/vuni_string.h"

namespace {

// A string's text, locked while the object lives. Exports never change the
// string, so locking a const string is safe.
class LockedText {
 public:
  // The lock must be taken before data_ is used and held until the destructor releases it.
  // Length() counts characters in the string's own set: UTF-16 units when Set() is
  // kCharSetUnicode, bytes otherwise.
  explicit LockedText(const VString* string)
      : string_(const_cast<VString*>(string)),
        data_(string_->LockText()),
        length_(string_->GetLength()),
        set_(string_->GetCharSet()) {}
  ~LockedText() { string_->UnlockText(); }
  // A copy would run UnlockText a second time for a single LockText.
  LockedText(const LockedText&) = delete;
  LockedText& operator=(const LockedText&) = delete;

  // Set() decides which accessor fits: Units() for kCharSetUnicode, Bytes() for the 8-bit sets.
  // Neither checks it.
  const uint8_t* Bytes() const { return static_cast<const uint8_t*>(data_); }
  const char16_t* Units() const { return static_cast<const char16_t*>(data_); }
  int32_t Length() const { return length_; }
  int32_t Set() const { return set_; }

 private:
  // Keep string_ declared first: members are initialized in declaration order, and the other three
  // are read through it.
  VString* string_;
  const void* data_;
  int32_t length_;
  int32_t set_;
};

// Whole units that fit between begin and end. A reversed or empty range gives 0, and a partial
// unit is dropped: 7 bytes with unitSize 2 give 3.
int32_t Room(const void* begin, const void* end, int32_t unitSize) {
  intptr_t bytes = static_cast<const uint8_t*>(end) - static_cast<const uint8_t*>(begin);
  return bytes > 0 ? int32_t(bytes / unitSize) : 0;
}

// The text in the 8-bit set (0 Mac, 1 ANSI) into [out, end); bytes written.
int32_t ToBytes(const LockedText& text, int32_t set, uint8_t* out, const uint8_t* end) {
  // GetCString with size 1 arrives here with end equal to out; it gets 0 and then stores just the
  // terminator.
  if (end <= out) return 0;
  if (text.Set() == set) {
    int32_t n = text.Length() < Room(out, end, 1) ? text.Length() : Room(out, end, 1);
    std::memmove(out, text.Bytes(), size_t(n));
    return n;
  }
  // The conversions advance d as they write, so its distance from out is the number of bytes
  // delivered, also when end stops them early.
  uint8_t* d = out;
  if (text.Set() == kCharSetUnicode) {
    // Only UTF-16 text needs the converter object. The Mac and ANSI conversions below are static
    // calls and work while gTextConverter is null.
    if (gTextConverter == nullptr) return 0;
    const char16_t* s = text.Units();
    if (set == kCharSetMac)
      gTextConverter->ToMacFromUnicode(s, d, end, text.Length());
    else
      gTextConverter->ToAnsiFromUnicode(s, d, end, text.Length());
  } else {
    // The text is 8-bit and not in the wanted set, so it must be in the other one. This holds
    // because callers pass only kCharSetMac or kCharSetAnsi as set.
    const uint8_t* s = text.Bytes();
    if (set == kCharSetMac)
      VTextConverter::ToMacFromAnsi(s, d, end, text.Length());
    else
      VTextConverter::ToAnsiFromMac(s, d, end, text.Length());
  }
  return int32_t(d - out);
}

// The text as UTF-16 into [out, end); units written.
int32_t ToUnits(const LockedText& text, char16_t* out, const char16_t* end) {
  if (end <= out) return 0;
  if (text.Set() == kCharSetUnicode) {
    int32_t n = text.Length() < Room(out, end, 2) ? text.Length() : Room(out, end, 2);
    std::memmove(out, text.Units(), size_t(n) * 2);
    return n;
  }
  // Both 8-bit sources need the converter to become UTF-16; without it the result is 0 units and
  // the caller stores an empty text.
  if (gTextConverter == nullptr) return 0;
  const uint8_t* s = text.Bytes();
  char16_t* d = out;
  if (text.Set() == kCharSetMac)
    gTextConverter->ToUnicodeFromMac(s, d, end, text.Length());
  else
    gTextConverter->ToUnicodeFromAnsi(s, d, end, text.Length());
  return int32_t(d - out);
}

// The 8-bit set an export into a PString or C string delivers, or -1 for
// none: only 0 and 1 are sets of their own; any other nonzero set is served
// as ANSI by Mac and UTF-16 strings and gives nothing from an ANSI string.
int32_t ServedSet(int32_t own, int32_t set) {
  // The own set is resolved first, so a UTF-16 string asked for kCharSetOwn has set equal to
  // kCharSetUnicode, fails the next test and is served as ANSI.
  if (set == kCharSetOwn) set = own;
  if (set == kCharSetMac || set == kCharSetAnsi) return set;
  return own == kCharSetAnsi ? -1 : kCharSetAnsi;
}

// Locks a memory-manager handle for one operation and puts its state back.
class HandleLock {
 public:
  // The lock state is read in the initializer list, before the body locks the handle; read
  // afterwards it would always look locked. gMemoryMgr is used unchecked, so callers test it
  // first.
  explicit HandleLock(Handle handle) : handle_(handle), wasLocked_(gMemoryMgr->IsHandleLocked(handle)) {
    data_ = gMemoryMgr->LockHandle(handle);
  }
  ~HandleLock() {
    // A handle that was already locked stays locked, so an outer holder's pointer remains usable.
    if (!wasLocked_) gMemoryMgr->UnlockHandle(handle_);
  }
  HandleLock(const HandleLock&) = delete;
  HandleLock& operator=(const HandleLock&) = delete;

  void* Data() const { return data_; }

 private:
  Handle handle_;
  bool wasLocked_;
  void* data_;
};

}  // namespace

// --- exporters ---

void VString::GetPString(StringPtr buffer, int32_t maximum, int32_t charSet) const {
  if (buffer == nullptr) return;
  // The length must fit in the single byte at buffer[0]. The buffer itself needs maximum + 1
  // bytes, since maximum counts characters without that byte.
  if (maximum > 255) maximum = 255;
  int32_t set = ServedSet(GetCharSet(), charSet);
  if (set < 0 || maximum < 1) {
    buffer[0] = 0;
    return;
  }
  LockedText text(this);
  // The same set copies up to maximum characters; a conversion stops one short.
  const uint8_t* end = buffer + (text.Set() == set ? maximum + 1 : maximum);
  // With maximum 10, text already in the set may fill buffer[1] to buffer[10], while converted
  // text ends at buffer[9]. The returned count is at most 255, so the cast loses nothing.
  buffer[0] = uint8_t(ToBytes(text, set, buffer + 1, end));
}

// size includes the terminator: size 10 leaves 9 bytes for text. When ServedSet answers -1, n
// stays 0 and the caller gets an empty C string.
void VString::GetCString(char* buffer, int32_t size, int32_t charSet) const {
  if (buffer == nullptr || size < 1) return;
  int32_t set = ServedSet(GetCharSet(), charSet);
  int32_t n = 0;
  if (set >= 0) {
    LockedText text(this);
    uint8_t* out = reinterpret_cast<uint8_t*>(buffer);
    n = ToBytes(text, set, out, out + size - 1);
  }
  buffer[n] = 0;
}

void VString::GetUniPString(char16_t* buffer, int32_t maximum) const {
  if (buffer == nullptr) return;
  // The length goes into one 16-bit unit, which holds no more than 65535.
  if (maximum > 65535) maximum = 65535;
  if (maximum < 1) {
    buffer[0] = 0;
    return;
  }
  LockedText text(this);
  const char16_t* end = buffer + (text.Set() == kCharSetUnicode ? maximum + 1 : maximum);
  buffer[0] = char16_t(ToUnits(text, buffer + 1, end));
}

// maximum counts units including the terminator. With maximum 1 the range given to ToUnits is
// empty, so only the 0 unit is written.
void VString::GetUniCString(char16_t* buffer, int32_t maximum) const {
  if (buffer == nullptr || maximum < 1) return;
  LockedText text(this);
  buffer[ToUnits(text, buffer, buffer + maximum - 1)] = 0;
}

// index is an offset into buffer, not into the string; the text is always taken from its start. No
// terminator is added, and text that needs conversion fills at most maximum - 1 units.
int32_t VString::GetUniChars(char16_t* buffer, int32_t index, int32_t maximum) const {
  if (buffer == nullptr || index < 0 || maximum < 1) return 0;
  LockedText text(this);
  char16_t* out = buffer + index;
  return ToUnits(text, out, out + (text.Set() == kCharSetUnicode ? maximum : maximum - 1));
}

// No terminator or length is stored, so the caller must use the returned byte count. Sets are
// taken strictly here: one that can't be delivered gives 0 instead of the ANSI fallback of
// ServedSet.
int32_t VString::GetTextBytes(void* buffer, int32_t size, int32_t charSet) const {
  if (buffer == nullptr || size < 1) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int32_t own = GetCharSet();
  if (charSet == kCharSetOwn) charSet = own;
  if (charSet == kCharSetUtf8) {
    if (gTextConverter == nullptr) return 0;
    int32_t used = 0, written = 0;
    if (own == kCharSetUnicode) {
      LockedText text(this);
      gTextConverter->ToUtf8FromUnicode(text.Units(), text.Length(), &used, out, size, &written);
    } else {
      // The UTF-8 conversion reads UTF-16 only, so an 8-bit string is first copied into a
      // temporary UTF-16 string, and the lock is then on that copy.
      VUniString copy(this);
      LockedText text(&copy);
      gTextConverter->ToUtf8FromUnicode(text.Units(), text.Length(), &used, out, size, &written);
    }
    return written;
  }
  if (charSet == kCharSetUnicode) {
    if (own != kCharSetUnicode) return 0;
    // Whole characters, as they lie in memory.
    LockedText text(this);
    // Clearing the lowest bit of size keeps the last unit whole: a size of 7 allows 6 bytes, which
    // is three units.
    int32_t bytes = 2 * text.Length() < (size & ~1) ? 2 * text.Length() : (size & ~1);
    std::memmove(out, text.Units(), size_t(bytes));
    return bytes;
  }
  if (charSet != kCharSetMac && charSet != kCharSetAnsi) return 0;
  LockedText text(this);
  return ToBytes(text, charSet, out, out + size);
}

int32_t VString::GetBytes(void* buffer, int32_t size) const { return GetTextBytes(buffer, size, kCharSetMac); }

// The handle is enlarged to a worst-case size, filled as a terminated text, then cut to what was
// really written. For 10 characters that is 80 bytes at first in UTF-16, ending at 22 with the
// terminator or 20 without.
void VString::CopyToHandle(Handle handle, int32_t charSet, bool terminate) const {
  if (handle == nullptr || gMemoryMgr == nullptr) return;
  if (charSet == kCharSetOwn) charSet = GetCharSet();
  int64_t length = GetLength();
  // Room for the widest conversion and the terminator.
  int64_t room = charSet == kCharSetUnicode ? 6 * length + 20 : 3 * length + 10;
  // room is computed in 64 bits so that a very long text is caught here and not wrapped. In that
  // case the handle is left as it was.
  if (room > INT32_MAX || !gMemoryMgr->SetHandleSize(handle, int32_t(room))) return;
  int32_t bytes;
  {
    // The inner block restores the handle's lock state before the final SetHandleSize. If locking
    // gives null, the export ignores the null buffer and the length routines return 0.
    HandleLock lock(handle);
    if (charSet == kCharSetUnicode) {
      char16_t* units = static_cast<char16_t*>(lock.Data());
      GetUniCString(units, int32_t(room / 2));
      bytes = 2 * UniCStringLength(units) + (terminate ? 2 : 0);
    } else {
      char* text = static_cast<char*>(lock.Data());
      GetCString(text, int32_t(room), charSet);
      bytes = PStringLength(text) + (terminate ? 1 : 0);
    }
  }
  gMemoryMgr->SetHandleSize(handle, bytes);
}

// The caller receives the handle; nothing here disposes of it. It is returned even when
// CopyToHandle gives up early.
Handle VString::NewHandleWithText(int32_t charSet, bool terminate) const {
  if (gMemoryMgr == nullptr) return nullptr;
  Handle handle = gMemoryMgr->NewHandle(0, 0);
  if (handle != nullptr) CopyToHandle(handle, charSet, terminate);
  return handle;
}

void VString::SetFromHandle(Handle handle, int32_t charSet) {
  // Empty, then not null and notified, whatever the handle holds.
  Empty(true);
  SetNull(0);
  if (handle == nullptr || gMemoryMgr == nullptr) return;
  if (charSet == kCharSetOwn) charSet = GetCharSet();
  int32_t size = gMemoryMgr->GetHandleSize(handle);
  HandleLock lock(handle);
  if (lock.Data() == nullptr) return;
  if (charSet == kCharSetUnicode) {
    const char16_t* units = static_cast<const char16_t*>(lock.Data());
    // An odd last byte is ignored, so 7 bytes give 3 units. Just one trailing zero unit is
    // dropped, which matches what CopyToHandle appends when terminate is set.
    int32_t count = size / 2;
    if (count > 0 && units[count - 1] == 0) --count;
    // The units lie inside the handle, so lock must stay alive until this call has returned.
    SetUniAt(units, 0, count);
  } else {
    const uint8_t* bytes = static_cast<const uint8_t*>(lock.Data());
    int32_t count = size;
    if (count > 0 && bytes[count - 1] == 0) --count;
    SetFromBytes(bytes, 0, count, charSet);
  }
}

// The first character lands in the highest byte: the text AB gives 0x41420000. Characters past the
// fourth are ignored.
void VString::GetFourCharCode(FourCharCode* output) const {
  if (output == nullptr) return;
  // A shorter text is completed with zero bytes, so the code is the same on
  // every call for the same text.
  uint8_t bytes[4] = {0, 0, 0, 0};
  GetTextBytes(bytes, 4, kCharSetAnsi);
  *output = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

void VString::WriteHtmlTo(VStream* stream) const {
  if (stream == nullptr) return;
  int32_t length = GetLength();
  // The error is tested before each character, so a stream that already has an error gets nothing
  // and a failed write ends the loop.
  for (int32_t position = 1; position <= length && stream->GetError() == 0; ++position) {
    ConstStringPtr html = HtmlCharacterText(GetUniChar(position));
    // HtmlCharacterText returns a PString: html[0] is the byte count and the bytes follow it.
    stream->WriteBytes(html + 1, html[0]);
  }
}

// --- raw text ---

int32_t PStringLength(const char* text) {
  if (text == nullptr) return 0;
  int32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

int32_t UniCStringLength(const char16_t* text) {
  if (text == nullptr) return 0;
  int32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// No size is passed, so destination must have room for the text and its terminator; the + 1
// carries the terminator along.
void CopyCString(const char* source, char* destination) {
  if (source == nullptr || destination == nullptr) return;
  std::memmove(destination, source, size_t(PStringLength(source)) + 1);
}

void PStringFromBytes(StringPtr destination, const void* source, int32_t start, int32_t count) {
  if (destination == nullptr) return;
  if (count < 0 || source == nullptr) count = 0;
  if (count > 255) count = 255;
  // The text moves before the length byte is stored. If source and destination are the same
  // buffer, storing the length first would overwrite a byte still to be copied. start is not
  // checked.
  std::memmove(destination + 1, static_cast<const uint8_t*>(source) + start, size_t(count));
  destination[0] = uint8_t(count);
}

// Despite the name the result is a PString with no terminator. With size 32, at most 31 characters
// are copied and the length byte is cut to match.
void CopyPStringToCString(ConstStringPtr source, StringPtr destination, int32_t size) {
  if (source == nullptr || destination == nullptr || size < 1) return;
  int32_t n = source[0] < size - 1 ? source[0] : size - 1;
  std::memmove(destination + 1, source + 1, size_t(n));
  destination[0] = uint8_t(n);
}

void CStringToPString(const char* source, StringPtr destination, int32_t size) {
  if (source == nullptr || destination == nullptr || size < 1) return;
  // Two limits apply: one byte of size goes to the length, and the length can't exceed 255. A size
  // of 300 still gives at most 255 characters.
  int32_t limit = size - 1 < 255 ? size - 1 : 255;
  int32_t n = 0;
  while (n < limit && source[n] != 0) ++n;
  std::memmove(destination + 1, source, size_t(n));
  destination[0] = uint8_t(n);
}

void PStringToCString(ConstStringPtr source, char* destination, int32_t size) {
  if (source == nullptr || destination == nullptr || size < 1) return;
  // A 5-character source with size 4 gives min(6, 4) - 1 = 3 bytes, and the terminator lands in
  // destination[3], the last byte allowed.
  int32_t n = (source[0] + 1 < size ? source[0] + 1 : size) - 1;
  std::memmove(destination, source + 1, size_t(n));
  destination[n] = 0;
}
