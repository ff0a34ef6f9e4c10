// What the built-in commands ask of the network (the registered clients and
// the calls queued for them, the client connections, the server's run and
// its quit), as one table of routines that the program's main installs at
// start. The command library includes none of the network's headers.
//
// The table is copied. Until one is installed, and for every routine a table
// leaves null, the commands see a server without clients: nobody is
// registered, a call is dropped (0), no connection group exists, no server
// window process runs, no quit is under way and a quit request does nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

struct CommandClientEntry {
  Str31 name;
  int32_t number;  // the messages waiting for the client
};

struct CommandNetworkServices {
  // The registered clients, newest first.
  std::vector<CommandClientEntry> (*registeredClients)();
  // Queues copies of a call message (which stays the caller's); 0 when refused.
  int16_t (*queueClientCall)(Handle message);
  int16_t (*connectionGroupCount)();
  int16_t (*serverWindowProcess)();  // 0 none
  // Whether the server's quit is under way or asked for.
  bool (*quitUnderWay)();
  void (*requestServerShutdown)(int16_t preset);
};

// Null restores none. The table is copied.
void InstallCommandNetworkServices(const CommandNetworkServices* services);
const CommandNetworkServices& CommandNetwork();
