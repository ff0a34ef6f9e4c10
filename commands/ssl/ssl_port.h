// What the SSL language commands (ssl_commands.h) ask of the SSL library: its
// keys and certificate requests, as one table of routines that the program's
// wiring installs at start. The command library includes none of the
// network's headers, so keys and requests are opaque here.
//
// The table is copied. Until one is installed, and for every routine a table
// leaves null, the library counts as not loaded: every command raises the
// commands' error.
#pragma once

#include <cstdint>

#include "language/language.h"

struct CommandSslKey;
struct CommandSslRequest;

enum class CommandSslStep : uint8_t { kPrivateEncrypt, kPublicEncrypt, kPrivateDecrypt, kPublicDecrypt };

struct CommandSslPort {
  bool (*loaded)();
  // A new key pair of the given length; bits 0 or less: the library's
  // default length. Null on failure.
  CommandSslKey* (*createKey)(int32_t bits);
  void (*destroyKey)(CommandSslKey* key);  // null is ignored
  // A key read from the BLOB parameter; null when it holds none.
  CommandSslKey* (*keyFromPrivateBlob)(CommandParameterBlock* params, int16_t index);
  CommandSslKey* (*keyFromPublicBlob)(CommandParameterBlock* params, int16_t index);
  // The key's byte form into the BLOB parameter; false on failure.
  bool (*writePrivateKeyBlob)(CommandParameterBlock* params, int16_t index, CommandSslKey* key);
  bool (*writePublicKeyBlob)(CommandParameterBlock* params, int16_t index, CommandSslKey* key);
  int32_t (*keyBytes)(CommandSslKey* key);  // modulus size, 0 without a key
  // One block through the key; 0 on success, *produced the bytes written.
  int32_t (*keyStep)(CommandSslKey* key, CommandSslStep step, const uint8_t* in, int32_t length,
                     uint8_t* out, int32_t* produced);
  CommandSslRequest* (*createRequest)();
  void (*destroyRequest)(CommandSslRequest* request);  // null is ignored
  int32_t (*addRequestField)(CommandSslRequest* request, int32_t code, const char* text);  // 0 added
  int32_t (*signRequest)(CommandSslRequest* request, CommandSslKey* key);                  // 0 signed
  bool (*writeRequestBlob)(CommandParameterBlock* params, int16_t index, CommandSslRequest* request);
};

// Null restores none. The table is copied.
void InstallCommandSslPort(const CommandSslPort* port);
const CommandSslPort& CommandSsl();
