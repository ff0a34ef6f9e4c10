/*
 * Converts text between character sets and gives string code a UTF-16 reading of a string whatever
 * set it is stored in. ConvertedText does all its work in the constructor: it reserves a
 * worst-case buffer, inside itself or from the memory manager, and records success and the count.
 * UnicodeView builds on it, pointing straight at UTF-16 strings and keeping a converted copy of
 * 8-bit ones. Callers must check Ok() before using the text, and the text lasts no longer than the
 * object.
 */
#include "framework/core/strings/string_convert.h"

#include <cstring>
#include <new>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vtext_converter.h"

namespace {
// Room beyond the input that every conversion gets.
constexpr int64_t kExtraRoom = 20;
// Converted texts above this length go into the string built in bigStorage_ instead of small_.
constexpr int32_t kSmallViewLength = 255;

int32_t UnitSize(int32_t charSet) { return charSet == kCharSetUnicode ? 2 : 1; }
}  // namespace

ConvertedText::ConvertedText(const void* source, int32_t count, int32_t fromSet, int32_t toSet) {
  // A negative count, or a positive one with a null source, is treated as empty text.
  if (count < 0 || (count > 0 && !source)) count = 0;
  ok_ = Run(source, count, fromSet, toSet);
  if (!ok_) count_ = 0;
}

ConvertedText::~ConvertedText() {
  // block_ is set only when the text was too large for local_, so small conversions have nothing
  // to dispose of.
  if (block_ && gMemoryMgr) gMemoryMgr->DisposeBlock(block_);
}

void* ConvertedText::Room(int32_t byteCount) {
  if (byteCount <= static_cast<int32_t>(sizeof local_)) return data_ = local_;
  if (!gMemoryMgr) return nullptr;
  block_ = gMemoryMgr->NewBlock(byteCount);
  return data_ = block_;
}

bool ConvertedText::Run(const void* source, int32_t count, int32_t fromSet, int32_t toSet) {
  if (toSet != kCharSetMac && toSet != kCharSetAnsi && toSet != kCharSetUnicode) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(source);
  // Text already in the target set is just copied, so this works without a converter.
  if (fromSet == toSet) {
    int32_t byteCount = count * UnitSize(fromSet);
    if (!Room(byteCount)) return false;
    if (byteCount > 0) std::memcpy(data_, source, size_t(byteCount));
    count_ = count;
    return true;
  }
  if (fromSet == kCharSetUtf8 && toSet != kCharSetUnicode) {
    // UTF-8 reaches an 8-bit set in two steps. The UTF-16 result sits in a separate object, so the
    // second step never reads and writes the same buffer.
    ConvertedText unicode(source, count, kCharSetUtf8, kCharSetUnicode);
    return unicode.Ok() && Run(unicode.Data(), unicode.Count(), kCharSetUnicode, toSet);
  }
  // Room is counted in target units: 10 ANSI characters get 30 units (60 bytes) for UTF-16, and 10
  // UTF-16 units get 40 bytes for an 8-bit set.
  int64_t room = toSet == kCharSetUnicode ? count + kExtraRoom
                 : fromSet == kCharSetUnicode ? 2 * int64_t(count) + kExtraRoom
                                              : count + kExtraRoom;
  int64_t roomBytes = room * UnitSize(toSet);
  if (roomBytes > INT32_MAX || !Room(static_cast<int32_t>(roomBytes))) return false;

  if (toSet == kCharSetUnicode) {
    if (!gTextConverter) return false;
    char16_t* start = static_cast<char16_t*>(data_);
    char16_t* out = start;
    // ok stays false for a source set that no branch handles, so the conversion fails.
    bool ok = false;
    if (fromSet == kCharSetUtf8) {
      int32_t used = 0;
      int32_t written = 0;
      ok = gTextConverter->ToUnicodeFromUtf8(bytes, count, &used, start, static_cast<int32_t>(room),
                                             &written);
      out = start + written;
    } else if (fromSet == kCharSetMac) {
      ok = gTextConverter->ToUnicodeFromMac(bytes, out, start + room, count);
    } else if (fromSet == kCharSetAnsi) {
      ok = gTextConverter->ToUnicodeFromAnsi(bytes, out, start + room, count);
    }
    count_ = static_cast<int32_t>(out - start);
    return ok;
  }

  uint8_t* start = static_cast<uint8_t*>(data_);
  uint8_t* out = start;
  bool ok = false;
  if (fromSet == kCharSetUnicode) {
    if (!gTextConverter) return false;
    const char16_t* units = static_cast<const char16_t*>(source);
    ok = toSet == kCharSetMac ? gTextConverter->ToMacFromUnicode(units, out, start + room, count)
                              : gTextConverter->ToAnsiFromUnicode(units, out, start + room, count);
  } else if (fromSet == kCharSetAnsi) {
    ok = VTextConverter::ToMacFromAnsi(bytes, out, start + room, count);
  } else if (fromSet == kCharSetMac) {
    ok = VTextConverter::ToAnsiFromMac(bytes, out, start + room, count);
  }
  count_ = static_cast<int32_t>(out - start);
  return ok;
}

UnicodeView::UnicodeView(const VString* string) : string_(string) {
  if (!string) return;
  if (string->IsUnicode()) {
    // Nothing is copied here, so the string must outlive the view and stay unchanged while it is
    // used.
    text_ = static_cast<const char16_t*>(string->Units());
    length_ = string->GetLength();
    ok_ = true;
    return;
  }
  int32_t length = string->GetLength();
  ConvertedText unicode(string->Units(), length, string->GetCharSet(), kCharSetUnicode);
  if (!unicode.Ok()) return;
  VUniString* copy = &small_;
  if (unicode.Count() > kSmallViewLength) {
    big_ = ::new (bigStorage_) VUniString;
    copy = big_;
  }
  // The converted text must be copied because unicode is destroyed when the constructor ends.
  copy->AppendUnits(unicode.Data(), unicode.Count());
  string_ = copy;
  text_ = static_cast<const char16_t*>(copy->Units());
  length_ = copy->GetLength();
  // A copy that took in fewer units than were converted makes the view fail.
  ok_ = length_ == unicode.Count();
}

UnicodeView::~UnicodeView() {
  // The object was built by placement new, so it is destroyed by hand and its storage is not
  // freed.
  if (big_) big_->~VUniString();
}
