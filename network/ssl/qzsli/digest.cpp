/*
 * Computes SHA-256 or SHA-512 in steps: Start, any number of Add calls, then Finish. The started
 * flag makes Add and Finish fail outside that order.
 */
#include <cstdint>

#include "network/ssl/qzsli/qzsli_objects.h"

namespace qzsli {

Digest::Digest() : context_(EVP_MD_CTX_new()) {}

Digest::~Digest() { EVP_MD_CTX_free(context_); }

int32_t Digest::Start(int32_t kind) {
  const EVP_MD* md = kind == kSslDigestSha256 ? EVP_sha256() : kind == kSslDigestSha512 ? EVP_sha512() : nullptr;
  started_ = context_ && md && EVP_DigestInit_ex(context_, md, nullptr) == 1;
  return started_ ? 0 : -1;
}

int32_t Digest::Add(const void* data, int32_t length) {
  if (!started_ || length < 0 || (!data && length > 0)) return -1;
  return EVP_DigestUpdate(context_, data, size_t(length)) == 1 ? 0 : -1;
}

int32_t Digest::Finish(uint8_t* out, int32_t* length) {
  if (!started_ || !out || !length) return -1;
  unsigned int size = 0;
  // Cleared even if finalizing fails, so the context needs a new Start. The output must hold 32 or
  // 64 bytes, by kind.
  started_ = false;
  if (EVP_DigestFinal_ex(context_, out, &size) != 1) return -1;
  *length = int32_t(size);
  return 0;
}

}  // namespace qzsli
