// The objects of the SSL library QZSLI and its twelve entry points: the
// binary interface between the server and that library (network/ssl/qzsli).
//
// Contract: an object is made by an SLCT... entry and given back only through
// its SLDT... entry (the destructors are protected: never delete one). The
// order of each class's operations is part of the interface; add nothing in
// the middle. Results: 0 done, below 0 failed, unless a line says otherwise.
// Texts in and out are C texts. Byte forms of keys, certificates and requests
// are PEM text; a Write... call with a null buffer (or one too small) answers
// the size it needs in *used and -1, so callers never guess a size.
//
// Sockets are non-blocking. Receive and Send answer a count, 0 from Receive
// when the peer closed, -1 on failure; LastError then tells kSslWouldBlock
// (try again later) from a real failure. An IPv4 address travels in network
// byte order as it lies in a socket address (0 = any); a port in host order.
#pragma once

#include <cstdint>

// LastError of a socket whose operation cannot go on yet.
constexpr int32_t kSslWouldBlock = -3179;
// Any other failure of a socket (handshake refused, peer certificate not
// trusted, connection reset).
constexpr int32_t kSslFailed = -3180;
// SetOption: the socket carries the client/server protocol (framed links).
constexpr int32_t kSslOptionFramedLink = 5;
// Key length when none is given, in bits.
constexpr int32_t kSslDefaultKeyBits = 2048;

// Called during long operations (key generation) so that the program can
// give the other processes time; value grows as the work goes on.
using SslProgressProc = void (*)(int32_t value);

class SslRsaKey {
 public:
  // 0 bits: kSslDefaultKeyBits. The progress routine may be null.
  virtual int32_t Generate(int32_t bits, SslProgressProc progress) = 0;
  virtual int32_t ReadPrivate(const uint8_t* bytes, int32_t length) = 0;
  virtual int32_t ReadPublic(const uint8_t* bytes, int32_t length) = 0;
  virtual int32_t ReadPrivateFile(const char* path) = 0;
  virtual int32_t WritePrivate(uint8_t* buffer, int32_t capacity, int32_t* used) = 0;
  virtual int32_t WritePublic(uint8_t* buffer, int32_t capacity, int32_t* used) = 0;
  virtual int32_t Bytes() = 0;  // modulus size in bytes, 0 without a key
  // One block each: input at most Bytes() - 11 (encrypt), exactly Bytes()
  // (decrypt); output capacity at least Bytes(). *outLength gets the count.
  virtual int32_t PrivateEncrypt(const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) = 0;
  virtual int32_t PublicDecrypt(const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) = 0;
  // Public-key encryption uses OAEP: input at most Bytes() - 42.
  virtual int32_t PublicEncrypt(const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) = 0;
  virtual int32_t PrivateDecrypt(const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) = 0;

 protected:
  ~SslRsaKey() = default;
};

class SslCertificate {
 public:
  virtual int32_t ReadFile(const char* path) = 0;
  virtual int32_t ReadBytes(const uint8_t* bytes, int32_t length) = 0;
  virtual int32_t Write(uint8_t* buffer, int32_t capacity, int32_t* used) = 0;
  // A self-signed certificate for the key, valid for days (a server that
  // has none of its own, and tests).
  virtual int32_t SelfSign(SslRsaKey* key, const char* commonName, int32_t days) = 0;

 protected:
  ~SslCertificate() = default;
};

// Field codes of a certificate request.
enum SslRequestField : int32_t {
  kSslFieldCountry = 0,
  kSslFieldState = 1,
  kSslFieldLocality = 2,
  kSslFieldOrganisation = 3,
  kSslFieldUnit = 4,
  kSslFieldCommonName = 5,
  kSslFieldEmail = 6,
};

class SslCertificateRequest {
 public:
  virtual int32_t AddField(int32_t code, const char* text) = 0;  // -1 unknown code
  virtual int32_t Sign(SslRsaKey* key) = 0;
  virtual int32_t Write(uint8_t* buffer, int32_t capacity, int32_t* used) = 0;

 protected:
  ~SslCertificateRequest() = default;
};

// Digest kinds.
constexpr int32_t kSslDigestSha256 = 0;
constexpr int32_t kSslDigestSha512 = 1;
constexpr int32_t kSslDigestMaxBytes = 64;

class SslDigest {
 public:
  virtual int32_t Start(int32_t kind) = 0;
  virtual int32_t Add(const void* data, int32_t length) = 0;
  // Out needs kSslDigestMaxBytes; *length gets the digest's size. The
  // object can be started again afterwards.
  virtual int32_t Finish(uint8_t* out, int32_t* length) = 0;

 protected:
  ~SslDigest() = default;
};

class SslSocket {
 public:
  virtual int32_t Initialize() = 0;
  virtual int32_t CreateSocket() = 0;  // a non-blocking TCP socket
  virtual int32_t Bind(uint16_t port, uint32_t address) = 0;
  // Server side: keeps the certificate and key (copied) for each accepted
  // socket; the objects stay the caller's.
  virtual int32_t Listen(SslCertificate* certificate, SslRsaKey* key, int32_t backlog) = 0;
  // A new socket whose handshake goes on in its first Receive/Send, or null
  // (LastError kSslWouldBlock when nothing waits, or when the one waiting was
  // lost to an abort or a passing shortage: the listener stays usable).
  virtual SslSocket* Accept() = 0;
  // Starts the connection; 0 or kSslWouldBlock while it goes on.
  virtual int32_t Connect(uint16_t port, uint32_t address) = 0;
  virtual int32_t Receive(void* buffer, int32_t length) = 0;
  virtual int32_t Send(const void* buffer, int32_t length) = 0;
  virtual int32_t LastError() = 0;
  virtual int32_t UnderlyingSocket() = 0;  // the descriptor, -1 none
  virtual int32_t SetOption(int32_t option) = 0;
  virtual int32_t SetNonBlocking(int32_t on) = 0;

  // Over a socket that is already connected (once attached, the object owns
  // it and closes it; when refused, it stays the caller's; it keeps its
  // blocking mode until SetNonBlocking).
  // Server side with its certificate and key; client side checks the
  // server's certificate: against the one given to TrustCertificate (before
  // AttachClient or Connect) when there is one, else against the system's
  // trusted authorities, for the host name when given, else for the peer's
  // IPv4 address. A client never accepts a server it cannot check.
  virtual int32_t AttachServer(int32_t descriptor, SslCertificate* certificate, SslRsaKey* key) = 0;
  virtual int32_t AttachClient(int32_t descriptor, const char* hostName) = 0;
  virtual int32_t TrustCertificate(SslCertificate* certificate) = 0;
  // Drives the handshake: 0 done, 1 not done yet, -1 failed. Receive and
  // Send also drive it, so calling this is optional.
  virtual int32_t Handshake() = 0;
  // Sends the closing notice (when it can) and closes the descriptor.
  virtual void Close() = 0;

 protected:
  ~SslSocket() = default;
};

// The twelve entry points, bound by these names in this order.
extern "C" {
using SLInitializeProc = int32_t (*)();
using SLReleaseProc = void (*)();
using SLCTRSAKeyProc = SslRsaKey* (*)();
using SLDTRSAKeyProc = void (*)(SslRsaKey*);
using SLCTx509CSRProc = SslCertificateRequest* (*)();
using SLDTx509CSRProc = void (*)(SslCertificateRequest*);
using SLCTDigestProc = SslDigest* (*)();
using SLDTDigestProc = void (*)(SslDigest*);
using SLCTSSLSocketProc = SslSocket* (*)();
using SLDTSSLSocketProc = void (*)(SslSocket*);
using SLCTx509Proc = SslCertificate* (*)(const char* path, int32_t flags);
using SLDTx509Proc = void (*)(SslCertificate*);
}

constexpr int32_t kSslEntryCount = 12;
extern const char* const kSslEntryNames[kSslEntryCount];
