// VEntryFilter: what a text entry puts between the keys typed and its text.
// Plain filters decide, character by character, what may be typed at a
// position (the numeric filters of the number kinds, a character range); an
// input mask (VEntryMask) makes the text a row of fixed positions: literals
// that cannot be typed over and input positions shown with a placeholder
// until filled, each input run with its own set of allowed characters.
//
// Positions are 0-based. HandleKey answers 0 handled by the filter, 1
// refused, 2 no further input position to the right, 3 none to the left;
// any other answer is the entry's own (0 consumed, 1 not consumed).
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/varray_list.h"
#include "framework/core/values/vchain_list.h"
#include "framework/root/vobject.h"

class VKeyEvent;
class VString;

// The entry a filter works on: its selection, its text and its own key
// handling (which types a character over the selection and answers 1 for
// keys it does not consume), all past the filter.
class VFilteredEntry {
 public:
  virtual ~VFilteredEntry() = default;
  virtual void GetEntrySelection(int32_t* start, int32_t* end) = 0;
  virtual void SelectEntryRange(int32_t start, int32_t end) = 0;
  virtual void SetEntryText(const VString* text) = 0;
  virtual void GetEntryText(VString* text) = 0;
  virtual int32_t HandleEntryKey(VKeyEvent& event) = 0;
};

// The framework's key codes a filter acts on.
enum : uint16_t {
  kFilterKeyTab = 9,
  kFilterKeyReturn = 13,
  kFilterKeyLeft = 142,
  kFilterKeyRight = 143,
  kFilterKeyUp = 144,
  kFilterKeyDown = 145,
  kFilterKeyBackspace = 149,
  kFilterKeyDelete = 150,
  kFilterKeyEnter = 152,
};

// HandleKey's own answers.
enum : int32_t {
  kFilterHandled = 0,
  kFilterRefused = 1,
  kFilterNoInputRight = 2,
  kFilterNoInputLeft = 3,
};

class VEntryFilter : public VObject {
 public:
  ~VEntryFilter() override = default;
  virtual void SetText(VFilteredEntry* entry, const VString* value);
  virtual void GetText(VFilteredEntry* entry, VString* value);
  // Null for a plain filter.
  virtual const VString* GetTemplate() const { return nullptr; }
  // -1 when there is none.
  virtual void NextInputPos(int32_t* position) const { (void)position; }
  virtual void PrevInputPos(int32_t* position) const { (void)position; }
  virtual bool IsAllowed(char16_t character, int32_t position) const = 0;

  int32_t HandleKey(VKeyEvent& event, VFilteredEntry* entry);
  char16_t GetPlaceholder(int32_t position) const {
    (void)position;
    return u'_';
  }

 protected:
  // The placeholder typed over a position that backspace or delete clears.
  virtual char16_t ClearingCharacterAt(int32_t position) const { return GetPlaceholder(position); }
  // Whether the position is one that typing may change (a mask's input
  // positions inside its template).
  virtual bool IsInputPosition(int32_t position) const {
    (void)position;
    return true;
  }
  // Gives the entry's text the template's shape again when something past
  // the filter changed its length, so that keys land on their positions.
  virtual void Reshape(VFilteredEntry* entry) const { (void)entry; }

 private:
  int32_t HandleMaskKey(VKeyEvent& event, VFilteredEntry* entry, int32_t templateLength);
  // Selects the one character at p and types c over it through the entry.
  static int32_t TypeOver(VKeyEvent& event, VFilteredEntry* entry, int32_t p, char16_t c);
};

// '0'..'9', '-' at position 0 only, the thousands separator after it.
class VSignedIntegerFilter : public VEntryFilter {
 public:
  VSignedIntegerFilter();
  bool IsAllowed(char16_t character, int32_t position) const override;
  char16_t GetThousandsSeparator() const { return thousands_; }

 protected:
  char16_t thousands_;
};

class VUnsignedIntegerFilter : public VEntryFilter {
 public:
  VUnsignedIntegerFilter();
  bool IsAllowed(char16_t character, int32_t position) const override;

 protected:
  char16_t thousands_;
};

class VSignedRealFilter : public VEntryFilter {
 public:
  VSignedRealFilter();
  bool IsAllowed(char16_t character, int32_t position) const override;
  char16_t GetDecimalSeparator() const { return decimal_; }

 protected:
  char16_t thousands_;
  char16_t decimal_;
};

class VUnsignedRealFilter : public VEntryFilter {
 public:
  VUnsignedRealFilter();
  bool IsAllowed(char16_t character, int32_t position) const override;

 protected:
  char16_t thousands_;
  char16_t decimal_;
};

// low <= character <= high, at every position.
class VCharRangeFilter : public VEntryFilter {
 public:
  VCharRangeFilter(char16_t low, char16_t high) : low_(low), high_(high) {}
  bool IsAllowed(char16_t character, int32_t position) const override;

 private:
  char16_t low_;
  char16_t high_;
};

// The filter of a number kind (-1 signed integer, -2 unsigned integer, -3
// signed real, -4 unsigned real) with the system's separators; null for
// other kinds. The caller owns it.
VEntryFilter* MakeNumberFilter(int16_t kind);
