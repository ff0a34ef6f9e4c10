#include "shell/users/password_hashes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/base/endian.h"

namespace {

std::string Hex(const uint8_t* bytes, size_t n) {
  std::string out;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", bytes[i]);
    out += b;
  }
  return out;
}

std::string RunHexOf(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  std::string kept;
  for (char c : out)
    if (std::isxdigit(static_cast<unsigned char>(c))) kept += char(std::tolower(static_cast<unsigned char>(c)));
  return kept;
}

TEST(PasswordKeys, KeysAreStandardPbkdf2Sha256) {
  uint8_t salt[kHashSaltSize];
  for (int i = 0; i < kHashSaltSize; ++i) salt[i] = uint8_t(i * 17);
  uint8_t key[kHashKeySize];
  ASSERT_EQ(DerivePasswordKey(reinterpret_cast<ConstStringPtr>("\x0B" "s3cret pass"), salt, 1000, key), 0);
  const std::string ours = Hex(key, kHashKeySize);
  const std::string saltHex = Hex(salt, kHashSaltSize);
  EXPECT_EQ(ours, RunHexOf("openssl kdf -keylen 32 -kdfopt digest:SHA256 -kdfopt 'pass:s3cret pass' -kdfopt hexsalt:" +
                      saltHex + " -kdfopt iter:1000 PBKDF2"));
  EXPECT_EQ(ours, RunHexOf("python3 -c \"import hashlib;print(hashlib.pbkdf2_hmac('sha256', b's3cret pass', bytes.fromhex('" +
                      saltHex + "'), 1000).hex())\""));
  // Only the first 15 characters count, as for the scrambled form.
  uint8_t cut[kHashKeySize];
  ASSERT_EQ(0, DerivePasswordKey(reinterpret_cast<ConstStringPtr>("\x11" "0123456789abcdeXY"), salt, 10, cut));
  ASSERT_EQ(0, DerivePasswordKey(reinterpret_cast<ConstStringPtr>("\x0F" "0123456789abcde"), salt, 10, key));
  EXPECT_EQ(Hex(cut, 32), Hex(key, 32));
}

TEST(PasswordKeys, NewKeysHaveTheirOwnSaltAndMatchOnlyTheirPassword) {
  SetPasswordIterations(1000);
  PasswordHash a, b;
  ASSERT_EQ(NewPasswordHash(reinterpret_cast<ConstStringPtr>("\x02" "pw"), &a), 0);
  ASSERT_EQ(NewPasswordHash(reinterpret_cast<ConstStringPtr>("\x02" "pw"), &b), 0);
  EXPECT_NE(Hex(a.salt, 16), Hex(b.salt, 16));
  EXPECT_NE(Hex(a.key, 32), Hex(b.key, 32));
  EXPECT_EQ(a.iterations, 1000u);
  EXPECT_TRUE(PasswordMatches(a, reinterpret_cast<ConstStringPtr>("\x02" "pw")));
  EXPECT_FALSE(PasswordMatches(a, reinterpret_cast<ConstStringPtr>("\x02" "pW")));
  EXPECT_FALSE(PasswordMatches(a, reinterpret_cast<ConstStringPtr>("\x00")));
}

TEST(PasswordKeys, StoredFormRoundTripsAndDamageIsRefused) {
  std::map<int16_t, PasswordHash> keys;
  for (int16_t user : {1, 3, -11, -14}) {
    PasswordHash h;
    h.iterations = 7000u + uint32_t(user + 20);
    std::memset(h.salt, user & 0xFF, kHashSaltSize);
    std::memset(h.key, (user * 3) & 0xFF, kHashKeySize);
    keys[user] = h;
  }
  const std::vector<uint8_t> positive = EncodePasswordHashes(keys, 0);
  const std::vector<uint8_t> negative = EncodePasswordHashes(keys, 1);
  ASSERT_EQ(positive.size(), size_t(kHashHeadSize + 2 * kHashRecordSize));
  EXPECT_EQ(std::string(positive.begin(), positive.begin() + 4), "PHQ1");
  EXPECT_EQ(LoadLE16(positive.data() + 4), 2);
  // The first record: user 1, algorithm 1, iterations, salt, key.
  EXPECT_EQ(LoadLE16(positive.data() + 6), 1);
  EXPECT_EQ(LoadLE16(positive.data() + 8), 1);
  EXPECT_EQ(LoadLE32(positive.data() + 10), 7021u);
  std::map<int16_t, PasswordHash> read;
  ASSERT_EQ(DecodePasswordHashes(positive.data(), int32_t(positive.size()), &read), 0);
  ASSERT_EQ(DecodePasswordHashes(negative.data(), int32_t(negative.size()), &read), 0);
  ASSERT_EQ(read.size(), 4u);
  for (const auto& [user, h] : keys) {
    EXPECT_EQ(read[user].iterations, h.iterations);
    EXPECT_EQ(Hex(read[user].salt, 16), Hex(h.salt, 16));
    EXPECT_EQ(Hex(read[user].key, 32), Hex(h.key, 32));
  }

  struct Damage {
    const char* what;
    size_t at;
    int32_t value;  // -1: cut the resource at `at`
  } damages[] = {
      {"cut inside the head", 3, -1},
      {"cut inside a record", 30, -1},
      {"another mark", 3, '2'},
      {"a count beyond the records", 4, 3},
      {"algorithm 2", 8, 2},
      {"a user that names no account", 6, 0xFB},  // -5
      {"a duplicate user", 62, 1},
      {"no iterations", 10, 0},
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> bytes = positive;
    if (d.value < 0) {
      bytes.resize(d.at);
    } else if (d.at == 10) {
      StoreLE32(bytes.data() + 10, 0);
    } else {
      bytes[d.at] = uint8_t(d.value);
      if (d.at == 6) bytes[7] = 0xFF;
    }
    std::map<int16_t, PasswordHash> none;
    EXPECT_EQ(DecodePasswordHashes(bytes.data(), int32_t(bytes.size()), &none), kStructureDamaged) << d.what;
    EXPECT_TRUE(none.empty()) << d.what;
  }
}

TEST(PasswordKeys, TheMarkerCannotBeAPassword) {
  uint8_t slot[kPasswordSlotSize];
  SetPasswordMarker(slot);
  EXPECT_EQ(slot[0], 15);
  EXPECT_TRUE(IsPasswordMarker(slot));
  slot[5] ^= 1;
  EXPECT_FALSE(IsPasswordMarker(slot));
}

}  // namespace
