// Fuzz target: a request's Basic authorization and the web access check it
// feeds. The input is the received request (its header up to the blank
// line is searched). The name and password are decoded from the header
// (also into strings of 30 as the web process keeps them),
// the web methods' parameter block is made from the request, and the
// visitor is checked against two accounts, without and then with a web
// authentication method (one whose code does not load: it grants by its
// $0 as it was set). The decoded texts fit their strings, a grant by an
// account takes that account's password, the block keeps its count and
// never the password past the check, and every handle is back where it
// was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "tests/forms/fuzz/forms_fuzz_world.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/text/name_compare.h"
#include "language/values/value_ops.h"
#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"
#include "shell/processes/process_context.h"
#include "web/http/request_line.h"
#include "web/server/web_log.h"
#include "web/server/web_settings.h"
#include "web/sessions/web_sessions.h"

namespace {

Handle Account(const char* name, const char* password) {
  Handle h = AllocZeroedHandle(kUserAccountSize);
  FormsFuzzMust(h != nullptr, "no account");
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*h);
  bytes[kAccountName] = uint8_t(std::strlen(name));
  std::memcpy(bytes + kAccountName + 1, name, bytes[kAccountName]);
  Str255 clear = {uint8_t(std::strlen(password))};
  std::memcpy(clear + 1, password, clear[0]);
  ScramblePassword(bytes + kAccountPassword, clear);
  return h;
}

void Accounts() {
  static bool made = false;  // kept to the process's end
  if (made) return;
  made = true;
  PositiveUsers = {Account("Designer", "d-pass"), Account("ann", "ann pw")};
  WebDvPass = 1;
  WebQuzenPass = 1;
}

bool Same(ConstStringPtr p, const char* text) {
  return p[0] == std::strlen(text) && std::memcmp(p + 1, text, p[0]) == 0;
}

// User names are compared as the accounts compare them.
bool SameName(ConstStringPtr p, const char* text) {
  Str255 name = {uint8_t(std::strlen(text))};
  std::memcpy(name + 1, text, name[0]);
  return NameCompare(p, name) == 0;
}

const TaggedValue* SlotOf(Handle params, int32_t i) {
  return reinterpret_cast<const TaggedValue*>(*params + i * kTaggedValueSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  Accounts();
  FormsFuzzBegin(bytes, size);
  MemStream request;
  MemStreamOpen(&request, 0, 0);
  if (size > 0) MemStreamWrite(&request, bytes, int32_t(size));
  Str255 name, password;
  std::memset(name, 0xEE, sizeof name);
  std::memset(password, 0xEE, sizeof password);
  DecodeBasicAuthorization(&request, name, password);
  // Both come from at most 254 base-64 characters: 190 bytes and a colon.
  FormsFuzzMust(int32_t(name[0]) + int32_t(password[0]) <= 189, "credentials longer than their header");
  FormsFuzzMust(name[0] == 0 || password[0] != 0xEE, "a name without its password");
  // As the web process keeps them: in strings of 30, cut, nothing beside.
  uint8_t kept[2][kWebCredentialChars + 1];
  DecodeBasicAuthorization(&request, kept[0], kept[1], kWebCredentialChars);
  FormsFuzzMust(kept[0][0] == std::min<uint8_t>(name[0], kWebCredentialChars) &&
                    std::memcmp(kept[0] + 1, name + 1, kept[0][0]) == 0,
                "a kept name that is not the name's start");
  FormsFuzzMust(kept[1][0] == std::min<uint8_t>(password[0], kWebCredentialChars), "a kept password cut elsewhere");
  Handle line = AllocHandle(int32_t(size));
  FormsFuzzMust(line != nullptr, "no handle");
  if (size > 0) std::memcpy(*line, bytes, size);
  Handle url = GetRequestUrl(nullptr, line, true);
  MemDisposeHandle(line);
  const int16_t keptMethod = DatabaseMethodTable.webAuthentication;
  // The check runs in a process of its own (a process that is ending lets
  // nobody in).
  static ProcessContext* visitor = new ProcessContext{};  // kept to the process's end
  ProcessContext* keptContext = CurrentProcessContext;
  CurrentProcessContext = visitor;
  for (int16_t method : {int16_t(0), int16_t(9)}) {
    DatabaseMethodTable.webAuthentication = method;
    visitor->abortRequested = 0;
    int16_t count = 0;
    Handle params = MakeWebMethodParams(url, &count);
    FormsFuzzMust(params != nullptr && count == kWebMethodParamCount, "no parameter block");
    uint8_t matched = 9;
    int16_t user = -99;
    const bool granted = WebAuthenticate(name, password, params, count, &matched, &user);
    FormsFuzzMust(matched <= 1, "a name match that is no flag");
    if (granted && method == 0) {
      const bool right = (SameName(name, "Designer") && Same(password, "d-pass")) ||
                         (SameName(name, "ann") && Same(password, "ann pw"));
      FormsFuzzMust(right && matched == 1 && user >= 1 && user <= 2, "a visitor let in without a password");
    }
    if (matched && !granted) FormsFuzzMust(user == int16_t(WebGenUser), "a refused visitor runs as the account");
    const TaggedValue* given = SlotOf(params, 6);
    FormsFuzzMust(given->tag != kTagText || ValueTextLength(given) == 0, "the password kept in the block");
    FormsFuzzMust(HandleByteSize(params) == (kWebMethodParamCount + 1) * kTaggedValueSize, "the block changed size");
    DisposeWebMethodParams(params, count);
  }
  DatabaseMethodTable.webAuthentication = keptMethod;
  CurrentProcessContext = keptContext;
  MemDisposeHandle(url);
  MemStreamDispose(&request);
  FormsFuzzEnd();
  return 0;
}
