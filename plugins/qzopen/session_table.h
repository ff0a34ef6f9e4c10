// QZOpen's global record: its network component (the built-in TCP/IP
// client, kind 2, the only one), the server connections sessions are opened
// on, and the session table that gives each logged-in session the number
// the language holds. Session numbers grow from 0 and are never reused
// while the plug-in is loaded.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/ref_table.h"
#include "platform/base/types.h"
#include "plugins/qzopen/remote_session.h"

namespace qzopen {

constexpr int16_t kTcpComponentKind = 2;
constexpr uint32_t kComponentHostVersion = 0xF0010680u;
constexpr int16_t kComponentSettingsId = 2100;

constexpr int16_t kErrNotInitialised = 10128;
constexpr int16_t kErrNoComponent = 10129;
constexpr int16_t kErrComponentInit = 10130;
constexpr int16_t kErrComponentSettingsLocked = 10132;
constexpr int16_t kErrNoConnection = 10133;
constexpr int16_t kErrConnectionInUse = 10134;
constexpr int16_t kErrNoSessionNumber = 10136;
constexpr int16_t kErrBusySession = 10154;
constexpr int16_t kErrBadSetting = 10165;
constexpr int16_t kErrNoSettings = -192;

struct ComponentEntry {
  int16_t kind;
  int32_t context;  // 0 while not initialised
};

// A server the language named: its component and address record.
// The other server's structure is asked once per connection and kept:
// its table count (0 until asked), names and one definition per table.
struct ServerConnection {
  int32_t reference;
  int16_t kind;
  intptr_t address;
  int16_t sessionCount;
  int16_t tableCount = 0;
  Handle tableNames = nullptr;
  std::vector<Handle> definitions;
  Str255 name{};
};
// Frees the kept structure of a connection.
void ReleaseConnectionCache(ServerConnection* c);

struct SessionSlot {
  int32_t number;
  int32_t connectionReference;
  int16_t kind;
  RemoteSession* session;
  int32_t context;
  uint8_t busy;
  uint8_t option;     // 1: wait-and-yield for long requests
  uint32_t token = 0;  // the session's token in the plug-in's table, 0 none
};

struct QZOpenGlobals {
  int32_t nesting = 0;
  uint8_t checkFlag = 1;
  uint8_t alertFlag = 0;
  uint8_t pluginBusy = 0;
  std::vector<ComponentEntry> components;
  std::vector<ServerConnection> connections;
  int32_t nextSessionNumber = 0;
  std::vector<SessionSlot> sessions;
  RefTable tokens;
};

// Null while the plug-in is not initialised.
QZOpenGlobals* Globals();
// Creates the globals with the component table; false when memory fails.
bool GlobalsCreate();
// Releases the globals (the sessions still open are closed).
void GlobalsRelease();

int16_t ComponentCount();
// Kind 2 and the component's name, for index 1.
int16_t ComponentDescribe(int16_t index, int16_t* kind, Str255 name);
// 0-based index, or -1.
int16_t ComponentFind(int16_t kind);
// Initialises (or, with `init` false, de-initialises) the component of
// `kind`, or every component for -1 (the last failure is answered, the
// others still run).
int16_t ComponentsInit(bool init, int16_t kind);
// c_Init with the host version 0xF0010680 and 'noMe' (its answer ignored);
// the context, or 0 when it failed.
int32_t ComponentInit(int16_t kind);
void ComponentDeInit(int16_t kind, int32_t context);
// One field (1 to 10) of the component's settings resource: fields 1 to 9
// are 16-bit, field 10 is 32-bit. Written in memory only, and only while
// the component is not initialised.
int16_t ComponentSetting(int16_t index, int16_t field, int32_t* value, bool write);
// c_FindAddr on the text; the address record in `*address`.
int16_t FindAddress(int16_t kind, ConstStringPtr text, intptr_t* address, int32_t context);

// Whether the server at the address answers: a connection opened and
// closed again (the component idled while each step is pending); 0 or the
// failing step's error.
int16_t ProbeAddress(int16_t kind, intptr_t address, int32_t context);
// Frees an address record that FindAddress made.
void ForgetAddress(int16_t kind, intptr_t address, int32_t context);
// The host's connection assistant: the chosen server's name into `name`
// and its address, found by FindAddress; kErrAssistantCancelled when no
// server was chosen (the name then empty).
constexpr int16_t kErrAssistantCancelled = -10020;
int16_t ChooseServerWithAssistant(StringPtr name, intptr_t* address, int16_t kind, int32_t context);

// A connection for the session table (its reference is answered); the
// connection owns the address record from then on.
int32_t ConnectionAdd(int16_t kind, intptr_t address);
ServerConnection* ConnectionFind(int32_t reference);
// Forgets a connection (10133 none, 10134 while it carries sessions); -1:
// every connection that carries none, the last refusal answered.
int16_t ConnectionForget(int32_t reference);

struct SessionLogin {
  StringPtr user;
  StringPtr password;
  StringPtr station;
  StringPtr process;
};

// Opens and registers a session on the connection; its number in
// `*number`. A failed open leaves the table as it was and empties the
// caller's password.
int16_t SessionTableOpen(int32_t connection, int32_t* number, const SessionLogin& login);
// Closes the session of the 1-based slot and removes the slot.
int16_t SessionTableClose(int32_t slot);
// The 1-based slot of the session number (searched from the last), or 0.
int32_t SessionTableFind(int32_t number, RemoteSession** session);

}  // namespace qzopen
