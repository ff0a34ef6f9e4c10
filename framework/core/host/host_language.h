// The host bridge's language operations: process and interprocess variables
// by name, project methods called with framework values, formula text to
// tokens and back through the host's editor, the host's fixed texts, time
// texts, menu state, sorting arrays together, and running a command line.
//
// Each is one or a few host calls (entry_param_block.h); a host error at
// +270 gives the operation's failure value (false, null, 0, a cleared or null
// string) and nothing raises. Values handed back are new and the caller's;
// token handles handed back are the caller's (the layer's handles).
//
// Variable kinds: 0 local, 1 process, 2 interprocess, and 10 for a name that
// still carries its prefix (VariableNameKind decides). Only process and
// interprocess variables reach the host; at most 31 characters of a name
// are sent.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "framework/root/vobject.h"
#include "framework/core/strings/vuni_string.h"

class VLongArray;
class VString;
class VValue;

constexpr int32_t kVariableLocal = 0;
constexpr int32_t kVariableProcess = 1;
constexpr int32_t kVariableInterprocess = 2;
constexpr int32_t kVariablePrefixed = 10;

// For kind 10: "<>" or U+25CA gives 2, "$" gives 0, and the prefix is taken
// off the name; any other name is 1 and kept. Other kinds come back as given.
int32_t VariableNameKind(VString* name, int32_t kind);

// The host fills the caller's 260-byte record (entry code 19 or 125); false
// for local and unknown variables, which send nothing.
bool GetHostVariable(TaggedValue* record, const VString* name, int32_t kind);
// The variable as a new framework value; the host's copy is released.
VValue* GetHostVariableValue(const VString* name, int32_t kind);
bool SetHostVariable(const VValue* value, const VString* name, int32_t kind, uint8_t convert);
bool SetHostVariableRecord(TaggedValue* record, const VString* name, int32_t kind, uint8_t convert);
// The name is item `index` of the host's 'STR#' 3 up to its first ":".
bool SetHostVariableFromHostString(int16_t index, const VValue* value);
void DeclareVariable(int32_t type, const VString* name, int32_t kind);
// The host's full name of a variable it knows replaces the name.
bool CheckVariableName(VString* name, int32_t kind);
void RedrawVariableObjects(const VString* name, int32_t kind);
void SetWindowVariable(const VString* name, int32_t kind);
int16_t VariableNumber(const VString* name);
void VariableName(VString* name, int16_t n);
void ChoiceItemText(VString* text, int16_t n);
int16_t FindHostString(const VString* text);
// On error the string is made null.
void HostString(VString* text, int32_t n);

// A project method by name; the number is looked up once (0: unknown).
class VHostMethod : public VObject {
 public:
  explicit VHostMethod(const VString* name) : name_(name) {}
  ~VHostMethod() override;
  const VString* GetName() const { return &name_; }
  int32_t GetNumber() const { return number_; }
  void SetNumber(int32_t number) { number_ = number; }

 private:
  VStr<31> name_;
  int32_t number_ = 0;
};

// The method's number from the host (entry code 117), kept in the method.
int32_t MethodNumber(VHostMethod* method);
// A command of the host language by name (entry code 506): its number, 0
// when there is none; and the name of command n (entry code 507), empty
// when there is none.
int32_t CommandNumberByName(const VString* name);
void CommandNameByNumber(int32_t command, VString* name);
// A project method's id by name (entry code 508), 0 when there is none;
// and the host's own spelling of the method with that id (entry code 509),
// empty when there is none.
int32_t MethodIdByName(const VString* name);
void MethodSpellingById(int32_t id, VString* name);
// Runs the method with the values as parameters (entry code 118); the result
// as a new value, null when the method is unknown or fails. The records of
// the call are released through the host afterwards.
VValue* CallMethod(VHostMethod* method, const VValue* const* values, int32_t count);
bool CallMethodNoResult(VHostMethod* method, const VValue* const* values, int32_t count);

void ValueToTimeText(int32_t time, int32_t format, VString* text);
int32_t TimeTextToValue(const VString* text);
// The host frees what the record holds.
void ReleaseHostValue(TaggedValue* record);
// The host's formula editor on the text; when the user accepts, the edited
// text replaces the string and its tokens are answered; else null.
Handle EditFormula(VString* formula, int16_t table);
// Tokens of a formula text (entry code 82), or null.
Handle TokenizeFormula(const VString* formula);
// The host runs the command line as it stands.
void RunProgram(const VString* commandLine);
void SetMenuState(int32_t flags, const VString* text, const VString* text2);

// Not served by this host: each asks and answers false.
bool GetNamedData(Handle* data, const VString* name, FourCharCode kind);
bool FindMemoryData(Handle* data, const VString* name, FourCharCode kind);
bool HostQuery127(const VString* name);

// One array of a sort: its number, its name (a braced formula in it gives
// the item's value and is removed), and its direction (255 ascending,
// 1 descending, other none).
struct ArraySortEntry {
  int16_t number;
  VString* name;
  uint8_t direction;
};
// The host sorts the named arrays together (entry code 518); with an order
// list, the order the host gives is appended to it. False on error.
bool SortArraysTogether(const ArraySortEntry* entries, int16_t count, VLongArray* order);

// The value of the formula between the first "{" and the first "}" as a
// long; with remove, the braced part is taken out of the text. -1 when a
// brace is missing.
int32_t EvaluateBraces(VString* text, bool remove);
