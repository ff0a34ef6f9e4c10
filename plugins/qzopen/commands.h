// QZOpen's numbered commands behind the guards: the plug-in's own (its
// components, connections, options) and the commands on a session, each
// wired to the requests that serve it, with the table and field checks
// against the other server's structure, the wait-and-yield bracket of long
// requests and what a failing command leaves in its outputs.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

namespace qzopen {

constexpr int16_t kErrBadOption = 10148;
constexpr int16_t kErrOperatorText = 10151;
constexpr int16_t kErrBadConjunction = 10152;
constexpr int16_t kErrBadOrder = 10155;
constexpr int16_t kErrEmptyArrays = 10156;
constexpr int16_t kErrNotIndexedAlpha = 10158;
constexpr int16_t kErrBadTable = -9972;
constexpr int16_t kErrBadField = -9971;
constexpr int16_t kErrBadFieldType = -9969;
constexpr int16_t kErrComponentNotReady = 10131;

// The host's list of parameter pointers, 1-based.
struct Params {
  void** at;
  bool Has(int i) const { return at != nullptr && at[i - 1] != nullptr; }
  int32_t Long(int i) const { return Has(i) ? *static_cast<int32_t*>(at[i - 1]) : 0; }
  // Integers: only the low 16 bits are read.
  int16_t Short(int i) const { return Has(i) ? *static_cast<int16_t*>(at[i - 1]) : 0; }
  void SetLong(int i, int32_t v) const {
    if (Has(i)) *static_cast<int32_t*>(at[i - 1]) = v;
  }
  uint8_t* String(int i) const { return Has(i) ? static_cast<uint8_t*>(at[i - 1]) : nullptr; }
  TaggedValue* Value(int i) const { return Has(i) ? static_cast<TaggedValue*>(at[i - 1]) : nullptr; }
  void SetString(int i, ConstStringPtr text) const;
};

// Runs a command that passed the plug-in's first guards (the globals exist
// and the plug-in is not busy); answers its error, the failure report done.
int16_t RunCommand(int16_t selector, const Params& p);

// How a failing command's alert is shown (the error-alert option set): the
// error's text and the command's name cut before "(" or ":". By default
// the layer's alert, which a process without a screen passes by.
using AlertShower = void (*)(ConstStringPtr error, ConstStringPtr command);
void SetAlertShower(AlertShower shower);
void CommandName(int16_t selector, StringPtr name);

// Operator, conjunction and sort-order texts: 1 to 6 or 10151; 0 to 3 or
// 10152; 0 descending, 1 ascending, or 10155 (`*order` then 1).
int16_t ParseOperator(ConstStringPtr text);
int16_t ParseConjunction(ConstStringPtr text);
int16_t ParseOrder(ConstStringPtr text, uint8_t* order);

// A user name written [name]group into its two parts (10146 when the form
// or a length is wrong).
int16_t SplitUserName(ConstStringPtr text, StringPtr name, StringPtr group);

}  // namespace qzopen
