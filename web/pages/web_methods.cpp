/*
 * Runs a project method named by a URL and assigns posted form values to process variables.
 * AssignPostedForm checks the visitor, then has ParseFormData call AssignPostedVariable, which
 * lets only names accepted by PostedNameIsAssignable through and converts the text to the type the
 * variable already holds. RunPostedMethod does this first and then runs the method or starts a
 * session, so the method finds its variables filled. RunWebMethod also serves SOAP calls, with
 * arguments bound from the envelope instead of the URL's remaining text. A refused visitor is
 * reported through AuthRefused on the connection, not through the returned status.
 */
#include "web/pages/web_methods.h"

#include <cstdio>
#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/name_compare.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"
#include "web/http/form_data.h"
#include "web/http/request_line.h"
#include "web/pages/web_values.h"
#include "web/server/url_dispatch.h"
#include "web/server/web_connection.h"
#include "web/soap/soap_envelope.h"
#include "web/soap/soap_server.h"

namespace {

void AppendBytes(MemStream* stream, const void* bytes, int32_t length) {
  if (length > 0) MemStreamWrite(stream, bytes, length);
}

// "<!--" url "--> : " message, in a new handle.
Handle MethodNotice(Handle url, const char* message) {
  // The notice is gathered in a stream and copied only if no write failed. The stream's handle can
  // be larger than what was written, so the copy is cut to the written length.
  MemStream notice;
  MemStreamOpen(&notice, 0, 0);
  MemStreamWriteCString(&notice, "<!--");
  if (url) AppendBytes(&notice, *url, HandleByteSize(url));
  MemStreamWriteCString(&notice, "--> : ");
  MemStreamWriteCString(&notice, message);
  Handle result = nullptr;
  if (notice.firstError == 0) result = MemDupHandleQuiet(notice.handle, nullptr);
  // Shrinking a handle cannot run out of memory.
  if (result) (void)MemSetHandleSizeQuiet(result, MemStreamLength(&notice));
  MemStreamDispose(&notice);
  return result;
}

// An empty value of the type a variable holds, ready for TextToTypedValue;
// false for values a posted text does not replace (arrays, pictures).
bool EmptyValueLike(const TaggedValue* held, TaggedValue* out) {
  MakeUndefinedValue(out);
  switch (held->tag) {
    case kTagReal: MakeRealValue(out, 0); return true;
    case kTagDate: MakeDateValue(out, DateRec{}); return true;
    case kTagBoolean: MakeBooleanValue(out, false); return true;
    case kTagInteger: MakeIntegerValue(out, 0); return true;
    case kTagLongint: MakeLongintValue(out, 0); return true;
    case kTagTime: MakeTimeValue(out, 0); return true;
    case kTagFixedString: {
      // The new string keeps the width of the one it replaces, so a posted text is fitted to the
      // variable's own length.
      const uint8_t empty[1] = {0};
      MakeFixedStringValue(out, empty, int16_t(ValueStringLength(held)));
      return true;
    }
    case kTagBlob:
      out->tag = kTagBlob;
      SetValueDataSize(out, 0);
      SetValueDataHandle(out, nullptr);
      return true;
    case kTagText:
    case kTagAlpha:
    case kTagUndefined: return true;  // becomes a text
    default: return false;
  }
}

}  // namespace

bool PostedNameIsAssignable(const uint8_t* name, int32_t length, uint8_t* variable, int32_t* element) {
  *element = -1;
  variable[0] = 0;
  if (length <= 0 || length > 255) return false;
  // One line only: a line break would let the parser see more.
  for (int32_t i = 0; i < length; ++i) {
    if (name[i] == '\r' || name[i] == '\n' || name[i] == 0) return false;
  }
  // The name goes through the language's own parser, and only two shapes pass: a process variable
  // alone, or one followed by a constant index in braces. "a" gives element -1 and "a{3}" gives
  // element 3, while "a{b}", a method call or an expression is rejected.
  TokenStream tokens = ParseTextToTokens(nullptr, name, length);
  if (!tokens) return false;
  std::shared_ptr<const DecodedBlock> block = DecodeBlock(tokens);
  bool ok = false;
  if (block && block->readable) {
    const std::vector<Token>& t = block->tokens;
    const size_t n = block->lineEnd;
    if (n >= 1 && t[0].kind == kTokenVariable && TokenScope(t[0]) == kScopeProcess) {
      if (n == 1) {
        ok = true;
      } else if (n == 4 && t[1].kind == kTokenOpenBrace && t[2].kind == kTokenConstant &&
                 t[3].kind == kTokenCloseBrace) {
        TaggedValue index;
        TokenConstant(t[2], &index);
        if (index.tag == kTagReal || index.tag == kTagLongint) {
          const double at = ValueAsNumber(&index);
          // The range is tested before the cast, because converting a double outside the int32
          // range is undefined. The last comparison rejects fractions: 2.5 becomes 2 and no longer
          // matches.
          if (at >= 0 && at <= 0x7FFFFFFF && at == double(int32_t(at))) {
            *element = int32_t(at);
            ok = true;
          }
        }
        ClearValue(&index);
      }
      // Copies the length byte and the name, so the caller's buffer needs 256 bytes. It stays
      // empty for a rejected name.
      if (ok) std::memcpy(variable, TokenName(t[0]), size_t(TokenName(t[0])[0]) + 1);
    }
  }
  DisposeTokenStream(tokens);
  return ok;
}

void AssignPostedVariable(Handle name, Handle value, uint8_t, void*) {
  if (!name) return;
  // What arrives from a request is never HTML: the byte 1 that leads it
  // goes, every one (a value still led by one would be expanded as HTML).
  Handle text = nullptr;
  if (value) {
    const int32_t size = HandleByteSize(value);
    int32_t skip = 0;
    while (skip < size && uint8_t((*value)[skip]) == 1) ++skip;
    text = MemNewHandleQuiet(size - skip);
    if (!text) return;
    if (size > skip) std::memcpy(*text, *value + skip, size_t(size - skip));
  }
  // Frees the stripped copy on each of the many ways out below.
  struct Release {
    Handle h;
    ~Release() { MemDisposeHandle(h); }
  } release{text};
  uint8_t variable[256];
  int32_t element = -1;
  const int32_t nameSize = HandleByteSize(name);
  // OR with 0x20 folds ASCII capitals, so "OK", "ok" and "Ok" all match before the name is parsed.
  // OK becomes 1 for any text that is not empty, whatever it says, and 0 for an empty one.
  if (nameSize == 2 && ((*name)[0] | 0x20) == 'o' && ((*name)[1] | 0x20) == 'k') {
    SetOKValue(text && HandleByteSize(text) > 0 ? 1 : 0);
    SetOK();
    return;
  }
  if (!PostedNameIsAssignable(reinterpret_cast<const uint8_t*>(*name), nameSize, variable, &element)) return;
  if (NameCompare(variable, kOKVariableName) == 0 && element < 0) {
    SetOKValue(text && HandleByteSize(text) > 0 ? 1 : 0);
    SetOK();
    return;
  }
  TaggedValue held;
  MakeUndefinedValue(&held);
  // The current value is read only to learn its type. It shares the variable's handles, so it is
  // not cleared here; an element read from an array is a separate value and is.
  GetProcessVariable(variable, &held);  // shares the variable's handles
  TaggedValue current;
  MakeUndefinedValue(&current);
  bool currentOwned = false;
  if (element >= 0) {
    // An index on something that is not an array assigns nothing, and neither does an element that
    // cannot be read.
    if (!IsArrayTag(held.tag)) return;
    if (GetArrayElement(&held, element, -1, &current) != 0) {
      ClearValue(&current);
      return;
    }
    currentOwned = true;
  } else {
    current = held;
  }
  TaggedValue posted;
  // This must come before current is cleared, as a fixed string's width is read from it.
  const bool assignable = EmptyValueLike(&current, &posted);
  if (currentOwned) ClearValue(&current);
  if (!assignable) return;
  TextToTypedValue(text, &posted);
  VariableRef ref;
  MakeNamedVariableRef(variable, kScopeProcess, &ref);
  ref.element = element;
  // An error raised while a posted value is stored must not look like an error of the running
  // code, so the former one is put back afterwards.
  const int16_t saved = LastRuntimeError;
  LastRuntimeError = 0;
  ReplaceVariableValue(&ref, &posted);  // takes the value
  LastRuntimeError = saved;
}

int16_t RunWebMethod(Handle url, Handle* result, uint8_t* resultTag) {
  // The outputs are reset before the first check, so the caller can test them after any return.
  if (result) *result = nullptr;
  if (resultTag) *resultTag = kTagUndefined;
  if (!url) return -109;
  WebConnectionFields* f = CurrentWebFields();
  if (f) f->RanMethod = 1;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*url);
  // The query of a GET was handed over as posted values: the name and the
  // text parameter end where it begins.
  const int32_t size = UrlPathLength(bytes, HandleByteSize(url));
  // The elements: skip a leading "/", then the first element.
  int32_t at = size > 0 && bytes[0] == '/' ? 1 : 0;
  while (at < size && bytes[at] != '/') ++at;
  // In "/x/Show/12" the first element ends at offset 2, the name "Show" runs from 3 to 7, and the
  // method's text parameter is "/12", its slash included. Without a further element the parameter
  // is empty.
  if (at < size) ++at;
  const int32_t nameStart = at;
  while (at < size && bytes[at] != '/') ++at;
  const int32_t nameEnd = at;
  uint8_t name[256];
  int32_t nameLength = nameEnd - nameStart;
  if (nameLength > 80) nameLength = 80;
  // Longer names are cut to 31 bytes, and the lookup uses the cut name.
  if (nameLength > 31) nameLength = 31;
  name[0] = uint8_t(nameLength);
  std::memcpy(name + 1, bytes + nameStart, size_t(nameLength));

  int16_t outcome = 0;
  int16_t error = 0;
  int16_t user = 0;
  int16_t number = 0, id = 0, group = 0;
  uint8_t attributes = 0;
  int16_t languageError = 0;
  SoapEnvelopeReader* soap = f ? f->CurrentSoapRequest : nullptr;
  // The checks run from visitor to method to group. A refused visitor leaves error at 0 and sets
  // AuthRefused, while a missing method or a user outside the group gives -43. The project method
  // runs only if outcome is still 0.
  if (!WebAuthenticateSessionless(&user)) {
    if (f) f->AuthRefused = 1;
    outcome = kWebMethodRefused;
  } else {
    if (CurrentProcessContext) CurrentProcessContext->request.userNumber = user;
    // A SOAP call needs the published bit; the bar on plain web calls does not apply to it.
    const bool found = FindWebMethod(name, &number, &id, &group, &attributes);
    const bool callable = soap ? (attributes & kMethodWebService) != 0 : (attributes & kMethodNoWebUrl) == 0;
    if (!found || !callable) {
      outcome = kWebMethodMissing;
      error = -43;
    } else if (group != 0 && !UserInGroup(group)) {
      outcome = kWebMethodRefused;
      error = -43;
    }
  }
  if (outcome == 0 && soap && soap->method) {
    int16_t count = 0;
    // Slot 0 receives the method's result and slots 1 to count hold the arguments, so count + 1
    // values are cleared after the run.
    Handle parameters = BindSoapArguments(soap, soap->method, &count);
    if (!parameters) return -108;
    languageError = RunProjectMethod(number, id, parameters, count);
    TaggedValue* slots = reinterpret_cast<TaggedValue*>(*parameters);
    // When the caller wants no tag, attributes takes it: its value has already served its purpose
    // above.
    if (result && languageError == 0) {
      *result = SoapResultOfSlot(&slots[0], resultTag ? resultTag : &attributes);
      if (!*result) error = -108;
    }
    // The caller learns of a failed run through the status.
    if (languageError != 0) error = languageError;
    for (int32_t k = 0; k <= count; ++k) ClearValue(&slots[k]);
    FreeHandle(parameters);
  } else if (outcome == 0) {
    Handle parameters = AllocZeroedHandle(2 * kTaggedValueSize);
    if (!parameters) return -108;
    TaggedValue* slots = reinterpret_cast<TaggedValue*>(*parameters);
    MakeUndefinedValue(&slots[0]);
    // The result slot starts as an empty text when a result is wanted, so a method that returns
    // nothing still has a value to convert.
    if (result) SetValueTextBytes(&slots[0], nullptr, 0);
    SetValueTextBytes(&slots[1], nameEnd < size ? bytes + nameEnd : nullptr, size - nameEnd);
    // The plain call passes one argument, the text after the name. A run that fails here shows in
    // the notice below when a result is wanted; it does not change the returned status.
    languageError = RunProjectMethod(number, id, parameters, 1);
    slots = reinterpret_cast<TaggedValue*>(*parameters);
    if (result && languageError == 0) {
      if (resultTag) *resultTag = slots[0].tag;
      *result = WebValueToText(&slots[0], 0, nullptr);
    }
    ClearValue(&slots[0]);
    ClearValue(&slots[1]);
    FreeHandle(parameters);
  }
  // A failed or refused call replaces the result with a notice that carries the URL and the
  // reason. A caller that passed no result pointer gets only the status.
  if (result && (languageError != 0 || outcome != 0)) {
    char message[96];
    if (languageError != 0) std::snprintf(message, sizeof message, "Error %d", languageError);
    else if (outcome == kWebMethodMissing) std::snprintf(message, sizeof message, "there is no method of that name.");
    else std::snprintf(message, sizeof message, "access to this method is refused.");
    MemDisposeHandle(*result);
    *result = MethodNotice(url, message);
  }
  return error;
}

int16_t AssignPostedForm(Handle body, Handle boundary) {
  if (!body) return -109;
  // OK starts at 0 for each form, so a method reads 1 only if the form itself posted a non-empty
  // OK.
  SetOKValue(0);
  SetOK();
  WebConnectionFields* f = CurrentWebFields();
  // A refused visitor assigns nothing.
  int16_t user = 0;
  if (!WebAuthenticateSessionless(&user)) {
    if (f) f->AuthRefused = 1;
    return 0;
  }
  // Posted values live in the process's variables: the process is not
  // handed to the next visitor with them.
  if (f) f->RanMethod = 1;
  // This has to run before the form is parsed: a posted value takes the type its variable holds at
  // that moment, so variables typed afterwards would have come too late.
  if (CurrentWebPageAccess().runCompilerWebMethod) CurrentWebPageAccess().runCompilerWebMethod();
  ParseFormData(body, boundary, AssignPostedVariable, nullptr);
  SetOK();
  return 0;
}

int16_t RunPostedMethod(Handle url, Handle body, Handle boundary, uint8_t mode) {
  if (!url || !body) return -109;
  // The status is not needed: its only error is a null body, ruled out above, and a refusal shows
  // in AuthRefused, which must be tested before anything runs.
  AssignPostedForm(body, boundary);
  WebConnectionFields* f = CurrentWebFields();
  if (f && f->AuthRefused) return 0;
  // Mode 1 runs the method in this process and mode 0 starts a session for the URL; with any other
  // mode the values are assigned and nothing more happens.
  if (mode == 1) return RunWebMethod(url, nullptr, nullptr);
  if (mode == 0) return webUrlHandlers.startSessionForUrl(url);
  return 0;
}
