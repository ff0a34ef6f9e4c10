// A reference-counted UTF-16 string with copy on write.
//
// The object is one pointer to its characters. A header of three signed
// 32-bit fields sits just before them (count, length, capacity, all in
// units) and a 0 unit after the last character. Copies share a buffer until
// one of them writes; a writing operation first makes the buffer private
// (copying it when its count is above 1) and large enough.
//
// Invariants: the string is either the one static empty buffer (never freed,
// never written) or a heap buffer with a count of 1 or more, or a negative
// count for a buffer that is never shared (copies of it copy the
// characters). `GetBuffer` marks its buffer never shared, since the caller
// holds a pointer into it. Counts change without locks: one thread at a time.
//
// 8-bit texts are converted through the layer's character sets: Mac for
// `PString`s and the "Mac" forms, Windows ANSI otherwise; a unit without a
// byte in the target set becomes '?'. Allocation failures answer false (or
// -1 / null) and leave the string empty; nothing raises.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class WideString {
 public:
  WideString();
  explicit WideString(const char* ansi);
  explicit WideString(const char16_t* text);
  WideString(const WideString& other);
  ~WideString();

  WideString& operator=(const WideString& other);
  WideString& operator=(const char16_t* text);

  // Sharing and lifetime.
  void CopyFrom(const WideString& other);
  void Release();
  void Assign(const WideString& other);
  void Empty();

  // Reading the state.
  const char16_t* Chars() const { return chars_; }
  int32_t Length() const;
  int32_t Capacity() const;
  int32_t RefCount() const;
  bool IsEmpty() const { return Length() == 0; }
  char16_t operator[](int32_t index) const;

  // Writing.
  bool SetChars(const char16_t* units, int32_t count);
  bool SetToChar(char16_t unit);
  bool SetFromPString(ConstStringPtr text);
  bool SetFromCString(const char* ansi);
  bool SetFromCStringMac(const char* mac);
  // conversion: 0 Mac bytes, 1 ANSI bytes, 2 count 16-bit units as they are.
  bool SetFromBytes(const void* bytes, int32_t count, int32_t conversion);
  bool SetFromListString(int16_t listId, int16_t index);
  bool Append(char16_t unit);
  bool Append(const WideString& other);
  bool Append(const char16_t* text);
  bool Append(const char* ansi);
  // Private writable characters with room for at least minLength units and a
  // terminator, contents kept; null when memory runs out.
  char16_t* GetBuffer(int32_t minLength);
  int32_t Delete(int32_t index, int32_t count);
  // Number of replacements; a null replacement removes the occurrences.
  int32_t ReplaceAll(const char16_t* pattern, const char16_t* replacement);
  int32_t ReplaceAll(const char* pattern, const char* replacement);
  int32_t ReplaceAllNoCase(const WideString& pattern, const WideString& replacement);
  // printf-style over char16_t: flags " +-0#", width and precision (digits or
  // "*"), size prefixes F L N h l ignored; c C (a unit), s S (UTF-16 text,
  // "(null)" for null), d i o u x X (32-bit), p (a pointer), e f g G (double),
  // n (takes its pointer, writes nothing). Other letters print nothing.
  bool Format(const char* format, ...);

  // Searching: 0-based indexes, -1 for none.
  int32_t FindChar(char16_t unit) const;
  int32_t FindFrom(char16_t unit, int32_t start) const;
  int32_t ReverseFind(char16_t unit) const;
  int32_t FindNoCase(const char16_t* pattern, int32_t start) const;

  // Pieces: negative arguments count as 0; the whole string shares the buffer.
  WideString Mid(int32_t start, int32_t count) const;
  WideString Left(int32_t count) const;
  WideString Tail(int32_t count) const;
  WideString From(int32_t start) const;

  // Out of the string: at most size-1 characters, always terminated.
  void ToMacPString(StringPtr destination, int32_t size) const;
  void ToAnsiCString(char* destination, int32_t size) const;
  // A new handle holding the Mac-set text without terminator; null on failure.
  Handle ToMacTextHandle() const;

  // Embedded sequences: a unit v of 0 to 4 is followed by v + 2 units that
  // belong to it (1, 'A', 'B', 'C' is one sequence).
  WideString StripMarkup() const;
  int32_t SkipMarkup(int32_t index) const;

  // Template markers "<name>" or "<!--name-->" ("/" after the opening for a
  // closing marker), optionally ";digits" before the end; case-insensitive.
  int32_t FindMarker(int32_t start, const char16_t* name, int32_t* length, bool closing,
                     int32_t* number, bool commentStyle) const;
  // Index after the closing marker; -1 no opening marker, -2 no closing one.
  int32_t ExtractSection(int32_t start, const char16_t* name, int32_t* number, WideString* text,
                         bool commentStyle) const;

 private:
  struct Header {
    int32_t count;
    int32_t length;
    int32_t capacity;
  };
  Header* Head() const;
  bool IsStaticEmpty() const;
  // Makes the buffer private with room for `needed` units; `keep` copies the
  // current characters. On failure the string is left empty.
  bool MakeRoom(int32_t needed, bool keep);
  void SetLength(int32_t length);
  // count units into a private buffer with room for `room`.
  bool SetUnits(const char16_t* units, int32_t count, int64_t room);
  bool SetFromEightBit(const uint8_t* bytes, int32_t count, bool mac);
  int32_t Find(const char16_t* pattern, int32_t patternLength, int32_t start, bool noCase) const;
  int32_t Replace(const char16_t* pattern, int32_t patternLength, const char16_t* replacement,
                  int32_t replacementLength, bool noCase);
  bool AppendUnits(const char16_t* units, int32_t count);

  char16_t* chars_;
};

WideString operator+(const WideString& a, const WideString& b);

// Capacity in units of a new buffer for n units (n > 0), terminator excluded;
// -1 when n is beyond what a buffer may hold.
int32_t WideStringCapacityFor(int32_t length);
