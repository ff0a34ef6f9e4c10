// Session tokens: proof that a link which re-establishes a client's session
// comes from the client that logged in, not from anyone who can reach the
// same address.
//
// Contract: a successful login (not the handshake) issues a fresh random
// token for its client (network component index and client key) and answers
// it to the client as the login reply's 16 bytes of data. The client keeps
// it and shows it when it re-establishes its link (the TCP/IP component
// carries it as the 16 data bytes of its re-establish frame); the server side
// of the component takes over the older link only when CheckSessionToken
// agrees. One token per client; issuing again replaces it; the token is
// forgotten when the client's last connection ends. Tokens never appear in
// logs. Comparison takes the same time whatever the bytes.
#pragma once

#include <cstdint>

constexpr int32_t kSessionTokenSize = 16;

struct SessionToken {
  uint8_t bytes[kSessionTokenSize];
};

// False when no random bytes could be had (the login then fails).
bool IssueSessionToken(int16_t component, int32_t clientKey, SessionToken* token);
// True only when a token was issued for that client and equals the one shown.
bool CheckSessionToken(int16_t component, int32_t clientKey, const SessionToken& shown);
void ForgetSessionToken(int16_t component, int32_t clientKey);
// All tokens dropped (the end of the server run, tests).
void ForgetAllSessionTokens();
