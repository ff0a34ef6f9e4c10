// The library's own classes behind the interfaces of ssl_objects.h, over
// OpenSSL 3. Private to QZSLI: the server sees only the interfaces.
//
// Contract: every object owns its OpenSSL objects and frees them in its
// destructor (reached through the SLDT... entries). Objects handed to another
// object's operation (a key to Sign, a certificate to Listen) stay the
// caller's; the receiver takes its own reference.
#pragma once

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "network/ssl/ssl_objects.h"

namespace qzsli {

// Copies a memory BIO's contents into buffer; answers 0, or -1 with the
// needed size in *used when the buffer is missing or too small.
int32_t CopyOut(BIO* bio, uint8_t* buffer, int32_t capacity, int32_t* used);
// Sources of PEM text: null for missing or empty input.
BIO* BytesSource(const uint8_t* bytes, int32_t length);
BIO* FileSource(const char* path);
// Frees what the sockets share; no socket may be left.
void ReleaseSocketMethod();

class RsaKey final : public SslRsaKey {
 public:
  ~RsaKey();
  int32_t Generate(int32_t bits, SslProgressProc progress) override;
  int32_t ReadPrivate(const uint8_t* bytes, int32_t length) override;
  int32_t ReadPublic(const uint8_t* bytes, int32_t length) override;
  int32_t ReadPrivateFile(const char* path) override;
  int32_t WritePrivate(uint8_t* buffer, int32_t capacity, int32_t* used) override;
  int32_t WritePublic(uint8_t* buffer, int32_t capacity, int32_t* used) override;
  int32_t Bytes() override;
  int32_t PrivateEncrypt(const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) override;
  int32_t PublicDecrypt(const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) override;
  int32_t PublicEncrypt(const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) override;
  int32_t PrivateDecrypt(const uint8_t* in, int32_t length, uint8_t* out, int32_t* outLength) override;

  EVP_PKEY* key = nullptr;
  bool hasPrivate = false;

 private:
  int32_t Take(EVP_PKEY* read, bool isPrivate);
};

class Certificate final : public SslCertificate {
 public:
  ~Certificate();
  int32_t ReadFile(const char* path) override;
  int32_t ReadBytes(const uint8_t* bytes, int32_t length) override;
  int32_t Write(uint8_t* buffer, int32_t capacity, int32_t* used) override;
  int32_t SelfSign(SslRsaKey* key, const char* commonName, int32_t days) override;

  X509* certificate = nullptr;

 private:
  int32_t ReadFrom(BIO* source);  // frees the source
};

class CertificateRequest final : public SslCertificateRequest {
 public:
  CertificateRequest();
  ~CertificateRequest();
  int32_t AddField(int32_t code, const char* text) override;
  int32_t Sign(SslRsaKey* key) override;
  int32_t Write(uint8_t* buffer, int32_t capacity, int32_t* used) override;

 private:
  X509_REQ* request_;
  X509_NAME* subject_;
};

class Digest final : public SslDigest {
 public:
  Digest();
  ~Digest();
  int32_t Start(int32_t kind) override;
  int32_t Add(const void* data, int32_t length) override;
  int32_t Finish(uint8_t* out, int32_t* length) override;

 private:
  EVP_MD_CTX* context_;
  bool started_ = false;
};

class TlsSocket final : public SslSocket {
 public:
  ~TlsSocket();
  int32_t Initialize() override;
  int32_t CreateSocket() override;
  int32_t Bind(uint16_t port, uint32_t address) override;
  int32_t Listen(SslCertificate* certificate, SslRsaKey* key, int32_t backlog) override;
  SslSocket* Accept() override;
  int32_t Connect(uint16_t port, uint32_t address) override;
  int32_t Receive(void* buffer, int32_t length) override;
  int32_t Send(const void* buffer, int32_t length) override;
  int32_t LastError() override { return lastError_; }
  int32_t UnderlyingSocket() override { return descriptor_; }
  int32_t SetOption(int32_t option) override;
  int32_t SetNonBlocking(int32_t on) override;
  int32_t AttachServer(int32_t descriptor, SslCertificate* certificate, SslRsaKey* key) override;
  int32_t AttachClient(int32_t descriptor, const char* hostName) override;
  int32_t TrustCertificate(SslCertificate* certificate) override;
  int32_t Handshake() override;
  void Close() override;

 private:
  int32_t Fail(int32_t error);
  int32_t MakeServerContext(SslCertificate* certificate, SslRsaKey* key);
  int32_t MakeClientContext();
  bool CheckPeerName(const char* hostName, uint32_t address);
  int32_t StartSession(bool server, const char* hostName, uint32_t address);
  int32_t Attach(int32_t descriptor, bool server, const char* hostName);
  // Maps an OpenSSL result to -1 with lastError_, or answers the count.
  int32_t Answer(int result, size_t count);

  int32_t descriptor_ = -1;
  SSL_CTX* context_ = nullptr;
  SSL* session_ = nullptr;
  X509* trusted_ = nullptr;
  bool connecting_ = false;
  bool handshakeDone_ = false;
  bool listening_ = false;
  int32_t lastError_ = 0;
};

}  // namespace qzsli
