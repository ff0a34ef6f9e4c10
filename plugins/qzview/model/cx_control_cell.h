// What a cell that shows a control is bound to and how it is stored: the
// control's kind, the language variable (a whole variable or one element of
// an array), the method queued after a user change, the command number the
// control reports with and the control's title.
//
// Stored form (after the cell's column and row), every number in the
// stream's byte order:
//   'CXCC' (32), kind 1-5 (32), version 2 (16), scope 0-2 (16),
//   variable text ("name" or "name{n}"), method name (string forms),
//   command number (32), title marker (8: 'T' then the title, or 0).
// Versions 0 to 2 read alike; a newer one throws 24, a kind outside 1 to 5
// throws 25, and a scope outside 0 to 2 or a variable text that does not
// parse (an element number that does not fit 32 bits, a name longer than
// 40 characters, no closing brace) throws 26.
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"

class VStream;

// The control kinds.
enum : int32_t {
  kCXNoControl = 0,
  kCXButtonControl = 1,
  kCXRadioButtonControl = 2,
  kCXCheckBoxControl = 3,
  kCXPopupControl = 4,
  kCXComboControl = 5,
};

// The command number a control sends its cell after a user change.
constexpr int32_t kCXControlCommand = 10000;
// The longest variable name a control is bound to.
constexpr int32_t kCXControlNameLimit = 40;

struct CXControlBinding {
  int32_t kind = kCXButtonControl;
  int32_t scope = 1;
  VStr<kCXControlNameLimit> name;
  // -1: the variable itself; else the element of an array variable.
  int32_t element = -1;
  VUniString method;
  int32_t command = kCXControlCommand;
  bool hasTitle = false;
  VUniString title;

  CXControlBinding() = default;
  CXControlBinding(const CXControlBinding& other);
  CXControlBinding& operator=(const CXControlBinding& other);

  // Splits a variable text into its name (what stands before the first
  // "{") and the element number between the braces (-1 without braces).
  // False, leaving the outputs alone, for a name over 40 characters, a
  // missing "}", or an element that is no signed decimal in 32 bits.
  static bool ParseVariableText(const VString* text, VString* name, int32_t* element);
  // The name, and "{n}" after it when an element is bound.
  void VariableText(VString* text) const;

  // The record after its tag and kind (the kind set by the caller).
  void ReadFromStream(VStream* stream);
  // The kind (25 outside 1 to 5), then the record.
  void ReadKindAndRecord(VStream* stream);
  // The whole record, tag and kind first.
  void WriteToStream(VStream* stream) const;
};

// Throws 25 unless the kind is one that a stored control can have.
void CXCheckControlKind(int32_t kind);
