// The login request (44): a user logs in on the connection, or the client
// does the handshake that sets the connection's word mask; and the rule of
// what a connection that has not logged in may not be given.
//
// Contract: works on CurrentProcessContext and answers once. Body: station
// name, user name, password, process name (length-prefixed texts in 32-byte
// slots at 0, 32, 64, 96), then the API-client byte at 128; a shorter body is
// answered -50 and changes nothing. Statuses: 0, kLoginWrongPassword (also
// for a user name that names nobody: kLoginUnknownUser only tells a
// connection that its account was deleted since its login), kLoginApiNotAllowed, kLoginApiNotInGroup. Each
// password check waits its turn (login_throttle.h). A login
// that gives the connection a user answers that client's new session token
// (session_tokens.h) as 16 bytes of data; the handshake answers its 16-byte
// block, followed by the token when it also logged the user in. The password
// is only handed to the password check, never kept or logged.
#pragma once

#include <cstdint>

#include "network/requests/login_codec.h"
// ORed into every word mask so that each byte has bits set.
constexpr uint32_t kWordMaskPattern = 0x01010101u;
constexpr uint32_t kSecondHostVersion = 0xF0010700u;

constexpr int16_t kLoginUnknownUser = int16_t(55557 - 65536);
constexpr int16_t kLoginWrongPassword = int16_t(55558 - 65536);
constexpr int16_t kLoginApiNotAllowed = int16_t(55589 - 65536);
constexpr int16_t kLoginApiNotInGroup = int16_t(55592 - 65536);
// The answer to a request that would hand structure, user or file data to a
// connection that has not logged in.
constexpr int16_t kStatusNotLoggedIn = int16_t(55591 - 65536);
constexpr int16_t kStatusBadBody = -50;

void ServeLogin(int32_t argument);

// True for the requests served before a login that would hand out the
// structure's resources, user lists or files: they wait for a login.
bool WithheldBeforeLogin(int16_t code);
