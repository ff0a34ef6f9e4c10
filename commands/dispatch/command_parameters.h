// Reading a command's parameters, writing its result, assigning through the
// variables, fields and method parameters its parameters name, and raising
// its run-time errors. Shared by every command family.
//
// Parameters are numbered from 1. Readers without "IfGiven" must be called
// only for a position the command's syntax guarantees; the IfGiven forms
// answer false when n is above the frame's count. A parameter given as an
// expression is a TaggedValue; one that names something is a Token (kind 3
// field, 9 variable, 13 method parameter, 0 keyword).
//
// Errors are run-time errors of the running method (RaiseCommandError): none
// is returned as a status. The operations then answer none, false or 0 and
// the caller stops. Codes: 30 not a variable given by reference, 52 not an
// array, 53 index or number out of range, 64 wrong kind of data.
//
// Ownership: handles answered by CommandParamTextHandle are the caller's.
// A handle given to StoreHandleInParam belongs to the operation from the
// call on (stored, or disposed when refused). The variable operations use
// the process's two scratch values (new value, current value).
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/text/date_rec.h"
#include "foundation/text/language_token.h"
#include "platform/base/types.h"
#include "platform/time/date_records.h"

constexpr int16_t kErrNotVariable = 30;
constexpr int16_t kErrNotArray = 52;
constexpr int16_t kErrOutOfRange = 53;
constexpr int16_t kErrWrongData = 64;
constexpr int16_t kErrCommandUnavailable = 67;

// The layer's date and time record, which the date and time readers fill
// (they do not set the day of the week).
using DateTimeRec = DateRecord;

// --- Errors ---------------------------------------------------------------
// Reports the code in the running method (without a position in compiled
// code); nothing outside a method.
void RaiseCommandError(int16_t code, CommandFrame* frame);

// --- The raw parameter ----------------------------------------------------
// Null when n is outside 1..count.
TaggedValue* CommandParamValue(CommandFrame* frame, int16_t n);
Token* CommandParamToken(CommandFrame* frame, int16_t n);
// The reference a variable token (kinds 9, 26, 35) names: its name, element
// index and scope; false (ref cleared, no element) for any other token.
bool TokenVariableRef(const Token* token, VariableRef* ref);

// Reads the variable (or the element) a reference names; true when value is
// a copy of ours (an element), false when it shares the variable's handles
// (a whole read, or an element of a non-array: 52 is reported then).
// DropParamRead forgets such a read without touching the variable.
bool ReadParamVariable(const VariableRef* ref, TaggedValue* value);
void DropParamRead(TaggedValue* value, bool copy);

// --- Reading parameters ---------------------------------------------------
void CommandParamText(CommandFrame* frame, int16_t n, StringPtr text);  // 256 bytes
bool CommandParamTextIfGiven(CommandFrame* frame, int16_t n, StringPtr text);
Handle CommandParamTextHandle(CommandFrame* frame, int16_t n);
double CommandParamReal(CommandFrame* frame, int16_t n);
int32_t CommandParamLong(CommandFrame* frame, int16_t n);
bool CommandParamLongIfGiven(CommandFrame* frame, int16_t n, int32_t* out);
uint8_t CommandParamBoolean(CommandFrame* frame, int16_t n);
bool CommandParamBooleanIfGiven(CommandFrame* frame, int16_t n, uint8_t* out);
void CommandParamDate(CommandFrame* frame, int16_t n, DateTimeRec* out);
bool CommandParamDateIfGiven(CommandFrame* frame, int16_t n, DateTimeRec* out);
void CommandParamTime(CommandFrame* frame, int16_t n, DateTimeRec* out);
bool CommandParamTimeIfGiven(CommandFrame* frame, int16_t n, DateTimeRec* out);
// Parameter n is the keyword "*" given in the command's place.
bool CommandParamIsKeyword(CommandFrame* frame, int16_t n);
// A numeric value (integer, longint, real, time) as a 32-bit integer, a real
// truncated toward zero (out of range or not a number: 0); false, *out
// untouched, for a missing parameter or one of another kind.
bool CommandParamWholeNumber(CommandFrame* frame, int16_t n, int32_t* out);

// --- Writing the result ---------------------------------------------------
// All do nothing without a result value.
void SetResultBoolean(CommandFrame* frame, uint8_t flag);
// A longint result takes the number; any other becomes a real.
void SetResultLong(CommandFrame* frame, int32_t v);
// A longint result takes it truncated toward zero; any other becomes a real.
void SetResultReal(CommandFrame* frame, double x);
// A fixed-length string result takes the text cut to its declared length
// (the cut is made in text); any other becomes a text.
void SetResultPString(CommandFrame* frame, StringPtr text);
// As SetResultPString from a copy of the handle's bytes (a fixed-length
// string takes at most 80 of them); no handle gives an empty text.
void SetResultTextHandle(CommandFrame* frame, Handle handle);

// --- Assigning through a variable parameter --------------------------------
// The token of a variable given by reference, its value read into the
// current-value scratch; null (error 30 unless n is above the count) else.
Token* CommandParamVariable(CommandFrame* frame, int16_t n);
// Writes the new-value scratch into the variable the token names.
void StoreParamVariable(const Token* token);
bool GetParamVariableLong(CommandFrame* frame, int16_t n, int32_t* out);
void SetParamVariableLong(CommandFrame* frame, int16_t n, int32_t v);
void SetParamVariableReal(CommandFrame* frame, int16_t n, double x);
void SetParamVariableBoolean(CommandFrame* frame, int16_t n, uint8_t flag);
void SetParamVariableTime(CommandFrame* frame, int16_t n, const DateTimeRec* rec);
void SetParamVariableDate(CommandFrame* frame, int16_t n, const DateTimeRec* rec);
void SetParamVariablePString(CommandFrame* frame, int16_t n, ConstStringPtr text);
void SetParamVariableTextHandle(CommandFrame* frame, int16_t n, Handle handle);
void SetParamVariableBytes(CommandFrame* frame, int16_t n, const void* bytes, int32_t length);

// --- Assigning through a variable or a method parameter ($n) ---------------
// A method parameter beyond the running method's count is left alone.
void SetParamTargetLong(CommandFrame* frame, int16_t n, int32_t v);
void SetParamTargetReal(CommandFrame* frame, int16_t n, uint32_t low, uint32_t high);
void SetParamTargetBoolean(CommandFrame* frame, int16_t n, uint8_t flag);
void SetParamTargetTime(CommandFrame* frame, int16_t n, int32_t seconds);
void SetParamTargetDate(CommandFrame* frame, int16_t n, const DateRec* date);
void SetParamTargetPString(CommandFrame* frame, int16_t n, ConstStringPtr text);
void SetParamTargetTextHandle(CommandFrame* frame, int16_t n, Handle handle);
// The tag of what parameter n names; 5 for a missing method parameter.
uint8_t GetParamTargetKind(CommandFrame* frame, int16_t n);

// --- Picture (kind 10) and BLOB (kind 30) handles --------------------------
// The handle that the field, variable, method parameter or element named by
// parameter n holds for that kind, or null. value receives what was read; it
// shares its handles with the field or variable, so the caller does not
// release it. A field is resolved into the frame's table, record and field.
// Error 53 for an element index out of range.
Handle GetParamHandle(CommandFrame* frame, int16_t n, uint8_t kind, TaggedValue* value);
Handle GetParamPictureHandle(CommandFrame* frame, int16_t n, TaggedValue* value);
Handle GetParamBlobHandle(CommandFrame* frame, int16_t n, TaggedValue* value);
// Gives the handle to what parameter n names; errors 64 and 53.
void StoreHandleInParam(CommandFrame* frame, int16_t n, Handle handle, uint8_t kind);
void StoreBlobInParam(CommandFrame* frame, int16_t n, Handle handle);
void StorePictureInParam(CommandFrame* frame, int16_t n, Handle handle);
// For a caller that read the value with GetParamHandle: 0 when stored; a
// field of another type answers its type, a declared variable of another
// kind non-zero; neither raises nor disposes.
int16_t StoreHandleInParamValue(CommandFrame* frame, int16_t n, Handle handle, uint8_t kind,
                                TaggedValue* value);

// --- BLOBs given as values ---------------------------------------------------
// The handle of a BLOB value (tag 30) given as parameter n, or null.
Handle CommandParamBlobValue(CommandFrame* frame, int16_t n);
// Makes the value given as parameter n a BLOB holding the handle (its old
// contents freed); the value owns the handle from then on. False, the handle
// still the caller's, for a missing parameter.
bool StoreBlobInParamValue(CommandFrame* frame, int16_t n, Handle handle);
// Installs the reader of CommandParameterBlock (language/interpreter/
// command_parameter_block.h) built on the operations above.
void InstallCommandBlockReader();

// --- Shared by the families -------------------------------------------------
// Empty the variable named by the token as a text (or number) array.
void ResetTextArrayParam(const Token* token, TaggedValue* value);
void ResetNumberArrayParam(const Token* token, TaggedValue* value);
// "DOCUMENT" := text (a fixed-length string keeps its declared length).
void SetDocumentVariable(ConstStringPtr text);

// The running process's form-run state (its form-event record and event
// word, and six cells of the form run time), kept in a command's frame while
// the command runs a form window or a dialog. The forms fill and read the
// bytes through the higher services; without them the block stays zero and
// the restore does nothing. The save clears the event word.
struct FormEventStateBlock {
  static constexpr int32_t kBytes = 64;
  alignas(8) uint8_t bytes[kBytes];
};
void SaveFormEventState(FormEventStateBlock* block);
void RestoreFormEventState(const FormEventStateBlock* block);

// Saves the state on construction and puts it back on destruction: a
// command wraps the form window it runs in one.
class FormEventStateKeeper {
 public:
  FormEventStateKeeper() { SaveFormEventState(&block_); }
  ~FormEventStateKeeper() { RestoreFormEventState(&block_); }
  FormEventStateKeeper(const FormEventStateKeeper&) = delete;
  FormEventStateKeeper& operator=(const FormEventStateKeeper&) = delete;

 private:
  FormEventStateBlock block_{};
};
