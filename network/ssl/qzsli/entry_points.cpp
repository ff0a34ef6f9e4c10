// The twelve exports of QZSLI. Creation answers null when memory is short;
// destruction of null does nothing.
#include <new>

#include <openssl/err.h>

#include "network/ssl/qzsli/qzsli_objects.h"

#define QZSLI_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qzsli;

QZSLI_EXPORT int32_t SLInitialize() {
  return OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr) == 1
             ? 0
             : -1;
}

QZSLI_EXPORT void SLRelease() {
  ReleaseSocketMethod();
  ERR_clear_error();
}

QZSLI_EXPORT SslRsaKey* SLCTRSAKey() { return new (std::nothrow) RsaKey; }

QZSLI_EXPORT void SLDTRSAKey(SslRsaKey* key) { delete static_cast<RsaKey*>(key); }

QZSLI_EXPORT SslCertificateRequest* SLCTx509CSR() { return new (std::nothrow) CertificateRequest; }

QZSLI_EXPORT void SLDTx509CSR(SslCertificateRequest* request) {
  delete static_cast<CertificateRequest*>(request);
}

QZSLI_EXPORT SslDigest* SLCTDigest() { return new (std::nothrow) Digest; }

QZSLI_EXPORT void SLDTDigest(SslDigest* digest) { delete static_cast<Digest*>(digest); }

QZSLI_EXPORT SslSocket* SLCTSSLSocket() { return new (std::nothrow) TlsSocket; }

QZSLI_EXPORT void SLDTSSLSocket(SslSocket* socket) { delete static_cast<TlsSocket*>(socket); }

// With a path, the certificate is read from that PEM file; flags are kept
// for later forms and must be 0.
QZSLI_EXPORT SslCertificate* SLCTx509(const char* path, int32_t flags) {
  if (flags != 0) return nullptr;
  auto* made = new (std::nothrow) Certificate;
  if (made && path && made->ReadFile(path) != 0) {
    delete made;
    return nullptr;
  }
  return made;
}

QZSLI_EXPORT void SLDTx509(SslCertificate* certificate) { delete static_cast<Certificate*>(certificate); }
