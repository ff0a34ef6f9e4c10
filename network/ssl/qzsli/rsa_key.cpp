/*
 * Holds one RSA key, generated or read from PEM, and runs single-block operations with it. New
 * keys enter through Take, which replaces the old one only when the new one is usable. The
 * private-encrypt and public-decrypt pair uses PKCS#1 v1.5 padding, the public-encrypt and
 * private-decrypt pair OAEP; the four check lengths and share RunBlock. The PEM source and copy
 * helpers here also serve the certificates.
 */
#include <cstdint>
#include <cstring>

#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "network/ssl/qzsli/qzsli_objects.h"

namespace qzsli {

namespace {

struct ProgressRelay {
  SslProgressProc progress;
  int32_t calls;
};

// Passes on a running call count, starting at 1, not OpenSSL's own progress state. The result must
// stay nonzero, since 0 would abort the generation.
int RelayProgress(EVP_PKEY_CTX* context) {
  auto* relay = static_cast<ProgressRelay*>(EVP_PKEY_CTX_get_app_data(context));
  if (relay && relay->progress) relay->progress(++relay->calls);
  return 1;
}

// Smallest key OpenSSL accepts; a shorter length is refused, not rounded.
constexpr int32_t kMinimumKeyBits = 512;
constexpr int32_t kMaximumKeyBits = 16384;
// OAEP with SHA-1 takes two 20-byte hashes and 2 bytes: a 2048-bit key (256 bytes) leaves 214 for
// data.
constexpr size_t kOaepOverhead = 42;
// Three fixed bytes and at least 8 of padding: a 2048-bit key leaves 245 for data.
constexpr size_t kPkcs1Overhead = 11;

using KeyStep = int (*)(EVP_PKEY_CTX*);

// One RSA operation of one block; padding chosen by the caller.
int32_t RunBlock(EVP_PKEY* key, KeyStep init, int padding, bool encrypting, bool signing,
                 const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) {
  if (!key || !in || !out || !outLength || length < 0) return -1;
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
  if (!context) return -1;
  // Tells OpenSSL how much room out has, so the caller must supply a full key size (256 bytes for
  // 2048 bits) even when the decrypted data is shorter.
  size_t produced = size_t(EVP_PKEY_get_size(key));
  // Kept as int because EVP calls can answer negative values such as -2, which a bool would turn
  // into true.
  int ok = init(context) > 0 && EVP_PKEY_CTX_set_rsa_padding(context, padding) > 0;
  if (ok) {
    if (signing) {
      ok = encrypting ? EVP_PKEY_sign(context, out, &produced, in, size_t(length))
                      : EVP_PKEY_verify_recover(context, out, &produced, in, size_t(length));
    } else {
      ok = encrypting ? EVP_PKEY_encrypt(context, out, &produced, in, size_t(length))
                      : EVP_PKEY_decrypt(context, out, &produced, in, size_t(length));
    }
  }
  EVP_PKEY_CTX_free(context);
  if (ok <= 0) return -1;
  *outLength = int32_t(produced);
  return 0;
}

// Reads a key from the source and frees it.
EVP_PKEY* ReadKey(BIO* source, bool isPrivate) {
  if (!source) return nullptr;
  EVP_PKEY* read = isPrivate ? PEM_read_bio_PrivateKey(source, nullptr, nullptr, nullptr)
                             : PEM_read_bio_PUBKEY(source, nullptr, nullptr, nullptr);
  BIO_free(source);
  return read;
}

}  // namespace

// The BIO reads the caller's bytes in place without copying, so they must outlive it.
BIO* BytesSource(const uint8_t* bytes, int32_t length) {
  return bytes && length > 0 ? BIO_new_mem_buf(bytes, length) : nullptr;
}

BIO* FileSource(const char* path) { return path && *path ? BIO_new_file(path, "r") : nullptr; }

int32_t CopyOut(BIO* bio, uint8_t* buffer, int32_t capacity, int32_t* used) {
  char* data = nullptr;
  // The data pointer belongs to the BIO, so the copy must be made before the caller frees it.
  const auto size = BIO_get_mem_data(bio, &data);
  if (size <= 0 || size > INT32_MAX) return -1;
  // Set before the capacity test, so a call with a null buffer fails but still tells the size to
  // allocate. No terminating NUL is counted or written.
  if (used) *used = int32_t(size);
  if (!buffer || capacity < size) return -1;
  std::memcpy(buffer, data, size_t(size));
  return 0;
}

RsaKey::~RsaKey() { EVP_PKEY_free(key); }

// Owns the key it is given: it is stored or freed. On failure the present key and hasPrivate stay
// unchanged.
int32_t RsaKey::Take(EVP_PKEY* read, bool isPrivate) {
  if (!read) return -1;
  // PEM text may just as well hold another kind, such as an EC key, which the RSA padding calls
  // could not use.
  if (!EVP_PKEY_is_a(read, "RSA")) {
    EVP_PKEY_free(read);
    return -1;
  }
  EVP_PKEY_free(key);
  key = read;
  hasPrivate = isPrivate;
  return 0;
}

int32_t RsaKey::Generate(int32_t bits, SslProgressProc progress) {
  if (bits == 0) bits = kSslDefaultKeyBits;
  if (bits < kMinimumKeyBits || bits > kMaximumKeyBits) return -1;
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
  if (!context) return -1;
  // Lives on the stack, which is enough because the callback runs only inside EVP_PKEY_generate
  // below.
  ProgressRelay relay{progress, 0};
  EVP_PKEY* made = nullptr;
  if (EVP_PKEY_keygen_init(context) > 0 &&
      EVP_PKEY_CTX_set_rsa_keygen_bits(context, bits) > 0) {
    EVP_PKEY_CTX_set_app_data(context, &relay);
    EVP_PKEY_CTX_set_cb(context, RelayProgress);
    if (EVP_PKEY_generate(context, &made) <= 0) made = nullptr;
  }
  EVP_PKEY_CTX_free(context);
  // A failed generation arrives here as null, and Take answers -1.
  return Take(made, true);
}

int32_t RsaKey::ReadPrivate(const uint8_t* bytes, int32_t length) {
  return Take(ReadKey(BytesSource(bytes, length), true), true);
}

int32_t RsaKey::ReadPublic(const uint8_t* bytes, int32_t length) {
  return Take(ReadKey(BytesSource(bytes, length), false), false);
}

int32_t RsaKey::ReadPrivateFile(const char* path) { return Take(ReadKey(FileSource(path), true), true); }

int32_t RsaKey::WritePrivate(uint8_t* buffer, int32_t capacity, int32_t* used) {
  if (!key || !hasPrivate) return -1;
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return -1;
  int32_t result = -1;
  if (PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) > 0) {
    result = CopyOut(bio, buffer, capacity, used);
  }
  BIO_free(bio);
  return result;
}

int32_t RsaKey::WritePublic(uint8_t* buffer, int32_t capacity, int32_t* used) {
  if (!key) return -1;
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return -1;
  int32_t result = -1;
  if (PEM_write_bio_PUBKEY(bio, key) > 0) result = CopyOut(bio, buffer, capacity, used);
  BIO_free(bio);
  return result;
}

int32_t RsaKey::Bytes() { return key ? EVP_PKEY_get_size(key) : 0; }

int32_t RsaKey::PrivateEncrypt(const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) {
  // A negative length becomes a huge size_t and is refused by the same comparison.
  if (!hasPrivate || size_t(length) > size_t(Bytes()) - kPkcs1Overhead) return -1;
  return RunBlock(key, EVP_PKEY_sign_init, RSA_PKCS1_PADDING, true, true, in, length, out, outLength);
}

int32_t RsaKey::PublicDecrypt(const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) {
  // An RSA block is exactly as long as the modulus. Without a key Bytes is 0, and RunBlock refuses
  // the null key.
  if (length != Bytes()) return -1;
  return RunBlock(key, EVP_PKEY_verify_recover_init, RSA_PKCS1_PADDING, false, true, in, length, out,
                  outLength);
}

int32_t RsaKey::PublicEncrypt(const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) {
  if (size_t(length) > size_t(Bytes()) - kOaepOverhead) return -1;
  return RunBlock(key, EVP_PKEY_encrypt_init, RSA_PKCS1_OAEP_PADDING, true, false, in, length, out,
                  outLength);
}

int32_t RsaKey::PrivateDecrypt(const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) {
  if (!hasPrivate || length != Bytes()) return -1;
  return RunBlock(key, EVP_PKEY_decrypt_init, RSA_PKCS1_OAEP_PADDING, false, false, in, length, out,
                  outLength);
}

}  // namespace qzsli
