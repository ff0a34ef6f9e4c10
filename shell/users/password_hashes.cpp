#include "shell/users/password_hashes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "engine/engine.h"
#include "platform/base/endian.h"
#include "shell/processes/scheduler.h"
#include "shell/start/program_start.h"

std::map<int16_t, PasswordHash> PasswordHashes;

namespace {

constexpr uint8_t kHashMagic[4] = {'P', 'H', 'Q', '1'};
int32_t iterationSetting = 0;  // 0: not read yet

// One derivation handed to the worker thread. It owns copies of everything
// the thread reads, so a process that is ended while it waits leaves nothing
// the thread could touch after it is gone.
struct DeriveJob {
  uint8_t password[kPasswordCharsMax] = {};
  int32_t length = 0;
  uint8_t salt[kHashSaltSize] = {};
  uint32_t iterations = 0;
  uint8_t key[kHashKeySize] = {};
  std::atomic<int> state{0};  // 0 running, 1 done, -1 failed
};

void RunDerivation(DeriveJob* job) {
  const int ok = PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(job->password), job->length, job->salt,
                                   kHashSaltSize, int(job->iterations), EVP_sha256(), kHashKeySize, job->key);
  job->state.store(ok == 1 ? 1 : -1, std::memory_order_release);
}

}  // namespace

int32_t PasswordIterations() {
  if (iterationSetting <= 0) {
    const int32_t read = ReadServerIniValue("PasswordIterations", kDefaultPasswordIterations);
    iterationSetting = read > 0 ? read : kDefaultPasswordIterations;
  }
  return iterationSetting;
}

void SetPasswordIterations(int32_t iterations) { iterationSetting = iterations; }

bool IsPasswordMarker(const uint8_t* slot) {
  if (slot[0] != kPasswordCharsMax) return false;
  uint8_t marker[kPasswordSlotSize];
  SetPasswordMarker(marker);
  return std::memcmp(slot, marker, kPasswordSlotSize) == 0;
}

void SetPasswordMarker(uint8_t* slot) {
  uint8_t nothing[kPasswordSlotSize] = {kPasswordCharsMax};
  ScramblePassword(slot, nothing);
}

OSErr DerivePasswordKey(ConstStringPtr clear, const uint8_t* salt, uint32_t iterations, uint8_t* key) {
  if (iterations == 0) return -50;
  auto* job = new (std::nothrow) DeriveJob;
  if (!job) return -108;
  job->length = clear[0] > kPasswordCharsMax ? kPasswordCharsMax : clear[0];
  std::memcpy(job->password, clear + 1, size_t(job->length));
  std::memcpy(job->salt, salt, kHashSaltSize);
  job->iterations = iterations;
  std::thread worker;
  try {
    worker = std::thread(RunDerivation, job);
  } catch (...) {
    RunDerivation(job);  // no thread to be had: derive here
  }
  // Other processes go on while the key is derived.
  while (job->state.load(std::memory_order_acquire) == 0) {
    if (currentProcess != 0) {
      Yield();
    } else {
      std::this_thread::yield();
    }
  }
  if (worker.joinable()) worker.join();
  const bool ok = job->state.load() == 1;
  if (ok) std::memcpy(key, job->key, kHashKeySize);
  OPENSSL_cleanse(job->password, sizeof job->password);
  OPENSSL_cleanse(job->key, sizeof job->key);
  delete job;
  return ok ? 0 : -108;
}

OSErr NewPasswordHash(ConstStringPtr clear, PasswordHash* out) {
  PasswordHash made;
  made.iterations = uint32_t(PasswordIterations());
  if (RAND_bytes(made.salt, kHashSaltSize) != 1) return -108;
  if (OSErr err = DerivePasswordKey(clear, made.salt, made.iterations, made.key)) return err;
  *out = made;
  OPENSSL_cleanse(made.key, sizeof made.key);
  return 0;
}

bool PasswordMatches(const PasswordHash& stored, ConstStringPtr clear) {
  if (stored.algorithm != kHashAlgorithmPbkdf2Sha256) return false;
  uint8_t key[kHashKeySize];
  if (DerivePasswordKey(clear, stored.salt, stored.iterations, key) != 0) return false;
  const bool same = CRYPTO_memcmp(key, stored.key, kHashKeySize) == 0;
  OPENSSL_cleanse(key, sizeof key);
  return same;
}

std::vector<uint8_t> EncodePasswordHashes(const std::map<int16_t, PasswordHash>& hashes, int16_t id) {
  std::vector<uint8_t> out(kHashHeadSize);
  std::memcpy(out.data(), kHashMagic, 4);
  uint16_t count = 0;
  for (const auto& [user, hash] : hashes) {
    if ((id == 0) != (user > 0)) continue;
    uint8_t record[kHashRecordSize];
    StoreLE16(record, uint16_t(user));
    StoreLE16(record + 2, hash.algorithm);
    StoreLE32(record + 4, hash.iterations);
    std::memcpy(record + 8, hash.salt, kHashSaltSize);
    std::memcpy(record + 8 + kHashSaltSize, hash.key, kHashKeySize);
    out.insert(out.end(), record, record + kHashRecordSize);
    ++count;
  }
  StoreLE16(out.data() + 4, count);
  return out;
}

OSErr DecodePasswordHashes(const uint8_t* data, int32_t size, std::map<int16_t, PasswordHash>* hashes) {
  if (size < kHashHeadSize || std::memcmp(data, kHashMagic, 4) != 0) return kStructureDamaged;
  const int32_t count = LoadLE16(data + 4);
  if (size != kHashHeadSize + count * kHashRecordSize) return kStructureDamaged;
  std::map<int16_t, PasswordHash> read;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* r = data + kHashHeadSize + i * kHashRecordSize;
    const int16_t user = int16_t(LoadLE16(r));
    PasswordHash hash;
    hash.algorithm = LoadLE16(r + 2);
    hash.iterations = LoadLE32(r + 4);
    if ((user < 1 && user > -11) || hash.algorithm != kHashAlgorithmPbkdf2Sha256 || hash.iterations == 0 ||
        hash.iterations > 0x7FFFFFFFu || read.count(user))
      return kStructureDamaged;
    std::memcpy(hash.salt, r + 8, kHashSaltSize);
    std::memcpy(hash.key, r + 8 + kHashSaltSize, kHashKeySize);
    read[user] = hash;
  }
  for (auto& [user, hash] : read) (*hashes)[user] = hash;
  return 0;
}
