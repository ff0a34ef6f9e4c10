// Language values shown in pages and read back from requests: value to text,
// text to a value of a given type, the form-field names of variables and
// fields, the evaluation of an expression written in a page, and the call of
// a project method that drives a page loop.
//
// Contract:
// - Every Handle answered is new and the caller's (an empty handle rather
//   than null, except when memory fails).
// - Expressions are parsed by the language's formula parser and evaluated by
//   its interpreter in the current process; a run-time error they raise is
//   taken back (LastRuntimeError is left as it was) and becomes the error text.
// - Conversions never fail loudly: unknown kinds give an empty text.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

// What an evaluated expression names (EvaluateWebExpression's answer).
constexpr int32_t kExpressionNotParsed = 0;
constexpr int32_t kExpressionOther = 1;
constexpr int32_t kExpressionVariable = 2;
constexpr int32_t kExpressionInterprocess = 3;
constexpr int32_t kExpressionField = 4;
constexpr int32_t kExpressionTable = 8;
constexpr int32_t kExpressionPictureField = 9;
constexpr int32_t kExpressionMethodCall = 10;

// The longest text a posted value keeps when it becomes a text value.
constexpr int32_t kPostedTextMax = 32767;

Handle WebValueToText(const TaggedValue* value, uint8_t hasFormat, ConstStringPtr format);
// The field of the table's current record as a value of the caller's own
// (made undefined first: it stays so when there is no such field); answers
// the field access's error code.
OSErr GetWebFieldValue(int16_t table, int16_t field, TaggedValue* value);
// The field of the current record of the table as text; *type its field
// type (-1 when there is no such field).
Handle FormatFieldForWeb(int16_t table, int16_t field, uint8_t hasFormat, uint8_t datesOnly,
                         ConstStringPtr format, int16_t* type);
bool IsArrayValue(const TaggedValue* value);
// Element count and current element of an array (answers 1), else 0, 0, 0.
int64_t GetArrayInfo(const TaggedValue* value, int32_t* count, int16_t* current);
// Element `element` of the named array variable as text; a value that is no
// array gives an empty handle.
Handle ArrayElementToText(ConstStringPtr arrayName, int32_t element, uint8_t hasFormat, ConstStringPtr format);
// Stores the text into the value, of the type the value already has.
void TextToTypedValue(Handle text, TaggedValue* value);

void DecodeVariableName(ConstStringPtr name, StringPtr out);
// "QZVar." (process) or "QZVar-" (interprocess) and the name; with bare
// set only the name, cut to 80 characters. out holds 82 bytes at least.
void VariableInputName(ConstStringPtr reference, uint8_t interprocess, StringPtr out, uint8_t bare);
void FieldInputName(int16_t table, int16_t field, StringPtr out);

// Parses and evaluates text; *tokens receives the parsed tokens (the
// previous ones are freed first), result the value (made undefined first),
// errorText (256 bytes) the reason when the value stays undefined.
int32_t EvaluateWebExpression(Handle text, TaggedValue* result, Handle* tokens, StringPtr errorText);
bool IsProjectMethodName(Handle name);

// Loop method statuses.
constexpr int32_t kLoopDone = 0;
constexpr int32_t kLoopNotSubject = 1;
constexpr int32_t kLoopBadTable = 2;
constexpr int32_t kLoopNotArray = 3;
constexpr int32_t kLoopNoMethod = 4;
constexpr int32_t kLoopRefused = 5;
constexpr int32_t kLoopMethodError = 6;
constexpr int32_t kLoopRecordError = 7;  // a record of the selection cannot be read
// Runs the project method of that name with $0 false and $1 the index;
// answers $0 (false on any failure, with *status saying why).
bool CallLoopMethod(Handle name, int32_t index, int32_t* status);

// The user a sessionless request runs methods under: WebGenUser while
// WebDvPass is off; while it is on, the live account that the request's
// Basic name and password match (false, refused, when none does).
bool WebAuthenticateSessionless(int16_t* user);
// What the web sessions put in place of the stand-ins above: the web access
// check of the request (the users and the web authentication method), and
// the method "COMPILER_WEB" run before posted values are assigned. A null
// member keeps the stand-in (no method).
struct WebPageAccess {
  bool (*authenticate)(int16_t* user);
  void (*runCompilerWebMethod)();
};
void InstallWebPageAccess(const WebPageAccess* access);  // null: the stand-ins
const WebPageAccess& CurrentWebPageAccess();
// Finds a project method by name (at most 31 characters are compared):
// its number, id, access group and attribute byte; false when none.
bool FindWebMethod(ConstStringPtr name, int16_t* number, int16_t* id, int16_t* accessGroup, uint8_t* attributes);
// Runs project method `number` (id `id`) with a block of parameterCount + 1
// value slots; answers the run-time error it ended with (0 none). The
// process's previous error state is restored afterwards.
OSErr RunProjectMethod(int16_t number, int16_t id, Handle parameters, int16_t parameterCount);
