// Conversion of raw text between the framework's character sets, for the
// string classes: the text converter does the work; this gives it a working
// buffer of the size the strings promise and keeps the result.
//
// Output room: 8-bit or UTF-8 text of n bytes gets n + 20 UTF-16 units;
// UTF-16 text of n characters gets 2n + 20 bytes (a character may take two);
// 8-bit text gets n + 20 bytes in the other 8-bit set. Up to 1,024 bytes the
// buffer is inside the object, beyond that a block of the memory manager,
// freed with the object. The conversion succeeds only when the whole input
// fit; characters the target set lacks are dropped without failing.
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"

class ConvertedText {
 public:
  // fromSet: 0, 1, 2 or 3; toSet: 0, 1 or 2. Same sets copy.
  ConvertedText(const void* source, int32_t count, int32_t fromSet, int32_t toSet);
  ~ConvertedText();
  ConvertedText(const ConvertedText&) = delete;
  ConvertedText& operator=(const ConvertedText&) = delete;

  // False when the converter failed, is missing or memory ran out.
  bool Ok() const { return ok_; }
  // Units of the target set: char16_t for set 2, bytes otherwise.
  const void* Data() const { return data_; }
  int32_t Count() const { return count_; }

 private:
  bool Run(const void* source, int32_t count, int32_t fromSet, int32_t toSet);
  void* Room(int32_t byteCount);

  alignas(char16_t) uint8_t local_[1024];
  void* block_ = nullptr;
  void* data_ = local_;
  int32_t count_ = 0;
  bool ok_ = false;
};

// A string's text as UTF-16: the string's own units when it is UTF-16, else
// a converted copy (in a VStr<255> up to 255 characters, else a VUniString).
// Valid while the string is unchanged. Ok() is false when no copy could be
// made.
class UnicodeView {
 public:
  explicit UnicodeView(const VString* string);
  ~UnicodeView();
  UnicodeView(const UnicodeView&) = delete;
  UnicodeView& operator=(const UnicodeView&) = delete;

  bool Ok() const { return ok_; }
  const char16_t* Text() const { return text_; }
  int32_t Length() const { return length_; }
  // The UTF-16 string itself, or the copy.
  const VString* String() const { return string_; }

 private:
  const VString* string_ = nullptr;
  VUniString* big_ = nullptr;  // constructed in bigStorage_
  const char16_t* text_ = u"";
  int32_t length_ = 0;
  bool ok_ = false;
  VStr<255> small_;
  alignas(VUniString) uint8_t bigStorage_[sizeof(VUniString)];
};
