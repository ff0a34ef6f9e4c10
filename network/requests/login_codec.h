// The body of the login request (44) and the block that answers its
// handshake, one layout for the server that reads them and the clients
// that write them (QZOpen).
//
// Body, kLoginBodySize bytes: station name, user name, password, process
// name (length-prefixed texts in 32-byte slots at 0, 32, 64, 96; at most 31
// characters each), then the API-client byte at 128. The handshake is a
// login whose user name is kHandshakeUserName; its answer is the
// kHandshakeBlockSize-byte block: 16-bit platform word (-1), 32-bit server
// version, 32-bit second version, 32-bit word mask, two settings bytes,
// all little-endian.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/endian.h"

constexpr int32_t kLoginBodySize = 129;
constexpr int32_t kLoginSlotSize = 32;
constexpr int32_t kLoginApiByte = 4 * kLoginSlotSize;
constexpr int32_t kHandshakeBlockSize = 16;
// The reserved user name of the handshake, shared with the clients.
constexpr uint8_t kHandshakeUserName[] = "\x03#!#";

struct LoginFields {
  uint8_t station[kLoginSlotSize];
  uint8_t user[kLoginSlotSize];
  uint8_t password[kLoginSlotSize];
  uint8_t process[kLoginSlotSize];
  bool api;
};

struct HandshakeBlock {
  uint16_t platformWord;
  uint32_t version;
  uint32_t secondVersion;
  uint32_t wordMask;
  uint8_t settings[2];
};

namespace login_codec_detail {
inline void PutSlot(uint8_t* slot, const uint8_t* text) {
  std::memset(slot, 0, kLoginSlotSize);
  const uint8_t n = text[0] < kLoginSlotSize - 1 ? text[0] : uint8_t(kLoginSlotSize - 1);
  slot[0] = n;
  std::memcpy(slot + 1, text + 1, n);
}
inline void GetSlot(const uint8_t* slot, uint8_t* text) {
  const uint8_t n = slot[0] < kLoginSlotSize - 1 ? slot[0] : uint8_t(kLoginSlotSize - 1);
  text[0] = n;
  std::memcpy(text + 1, slot + 1, n);
}
}  // namespace login_codec_detail

// Writes the whole body (every slot's unused bytes zero).
inline void EncodeLoginBody(const LoginFields& login, uint8_t body[kLoginBodySize]) {
  using login_codec_detail::PutSlot;
  PutSlot(body, login.station);
  PutSlot(body + kLoginSlotSize, login.user);
  PutSlot(body + 2 * kLoginSlotSize, login.password);
  PutSlot(body + 3 * kLoginSlotSize, login.process);
  body[kLoginApiByte] = login.api ? 1 : 0;
}

// False (and nothing read) for a body shorter than kLoginBodySize.
inline bool DecodeLoginBody(const uint8_t* body, int32_t length, LoginFields* login) {
  using login_codec_detail::GetSlot;
  if (body == nullptr || length < kLoginBodySize) return false;
  GetSlot(body, login->station);
  GetSlot(body + kLoginSlotSize, login->user);
  GetSlot(body + 2 * kLoginSlotSize, login->password);
  GetSlot(body + 3 * kLoginSlotSize, login->process);
  login->api = body[kLoginApiByte] != 0;
  return true;
}

inline void EncodeHandshakeBlock(const HandshakeBlock& h, uint8_t block[kHandshakeBlockSize]) {
  StoreLE16(block, h.platformWord);
  StoreLE32(block + 2, h.version);
  StoreLE32(block + 6, h.secondVersion);
  StoreLE32(block + 10, h.wordMask);
  block[14] = h.settings[0];
  block[15] = h.settings[1];
}

// The block as a client of the same byte order reads it; a client of the
// other order reverses the two versions (never the mask).
inline HandshakeBlock DecodeHandshakeBlock(const uint8_t block[kHandshakeBlockSize]) {
  HandshakeBlock h;
  h.platformWord = LoadLE16(block);
  h.version = LoadLE32(block + 2);
  h.secondVersion = LoadLE32(block + 6);
  h.wordMask = LoadLE32(block + 10);
  h.settings[0] = block[14];
  h.settings[1] = block[15];
  return h;
}
