// Methods queued for registered clients: the list of registered clients,
// and a call message (method name, client name, parameters by value)
// written big-endian and queued for every client of that name.
#include "commands/records/client_commands.h"

#include <cstring>
#include <string>
#include <vector>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/network_services.h"
#include "commands/records/array_results.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/memory/value_stream.h"
#include "language/language.h"

namespace {

constexpr int32_t kCallNameSlot = 32;
constexpr int32_t kCallSpareBytes = 68;
constexpr int16_t kValueScope = 3;  // a parameter passed by value

void CMD_GET_REGISTERED_CLIENTS(CommandFrame* frame) {
  SetOKValue(0);
  std::vector<std::string> names;
  std::vector<int32_t> numbers;
  for (const CommandClientEntry& c : CommandNetwork().registeredClients()) {
    names.emplace_back(reinterpret_cast<const char*>(c.name + 1), c.name[0]);
    numbers.push_back(c.number);
  }
  StoreTextArrayParam(CommandParamToken(frame, 1), names);
  StoreNumberArrayParam(CommandParamToken(frame, 2), numbers);
  SetOKValue(1);
}

// A PString in a slot of 32 bytes, zero-filled.
void WriteNameSlot(MemStream* stream, ConstStringPtr text) {
  uint8_t slot[kCallNameSlot] = {};
  slot[0] = uint8_t(text[0] > kCallNameSlot - 1 ? kCallNameSlot - 1 : text[0]);
  std::memcpy(slot + 1, text + 1, slot[0]);
  MemStreamWrite(stream, slot, kCallNameSlot);
}

void CMD_EXECUTE_ON_CLIENT(CommandFrame* frame) {
  SetOKValue(0);
  Str255 client = {0}, method = {0};
  CommandParamText(frame, 1, client);
  CommandParamText(frame, 2, method);
  const int16_t count = frame->count > 2 ? int16_t(frame->count - 2) : int16_t(0);
  MemStream stream;
  MemStreamOpen(&stream, 1, 1);  // big-endian
  WriteNameSlot(&stream, method);
  WriteNameSlot(&stream, client);
  const uint8_t spare[kCallSpareBytes] = {};
  MemStreamWrite(&stream, spare, kCallSpareBytes);
  MemStreamWriteShort(&stream, count);
  for (int16_t n = 3; n <= frame->count; ++n) {
    VariableRef ref{};
    ref.element = -1;
    ref.secondIndex = -1;
    ref.scope = kValueScope;
    TaggedValue* value = CommandParamValue(frame, n);
    if (OSErr err = MemStreamWriteVariable(&stream, &ref, value)) {
      MemStreamDispose(&stream);
      EngineError = err;  // OK stays 0: nothing was queued
      return;
    }
  }
  if (stream.firstError) return MemStreamDispose(&stream);
  Handle message = MemStreamTrim(&stream);  // still the stream's
  if (message) CommandNetwork().queueClientCall(message);
  MemStreamDispose(&stream);
  if (message) SetOKValue(1);
}

}  // namespace

void RegisterClientCommands() {
  SetCommandImplementation(650, CMD_GET_REGISTERED_CLIENTS);
  SetCommandImplementation(651, CMD_EXECUTE_ON_CLIENT);
}
