// A library with the first eleven names of QZSLI only: the server must not
// use it at all.
#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int32_t SLInitialize() { return 0; }
EXPORT void SLRelease() {}
EXPORT void* SLCTRSAKey() { return nullptr; }
EXPORT void SLDTRSAKey(void*) {}
EXPORT void* SLCTx509CSR() { return nullptr; }
EXPORT void SLDTx509CSR(void*) {}
EXPORT void* SLCTDigest() { return nullptr; }
EXPORT void SLDTDigest(void*) {}
EXPORT void* SLCTSSLSocket() { return nullptr; }
EXPORT void SLDTSSLSocket(void*) {}
EXPORT void* SLCTx509(const char*, int32_t) { return nullptr; }
