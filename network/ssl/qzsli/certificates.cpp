// Certificates and certificate requests.
#include <cstdint>

#include <openssl/pem.h>
#include <openssl/rand.h>

#include "network/ssl/qzsli/qzsli_objects.h"

namespace qzsli {

namespace {

// Field codes of SslRequestField, in their order.
const char* const kFieldNames[] = {"C", "ST", "L", "O", "OU", "CN", "emailAddress"};
// Taken from the table, so the bound checked in AddField follows when a name is added.
constexpr int32_t kFieldCount = int32_t(sizeof(kFieldNames) / sizeof(kFieldNames[0]));

// The writer answers above 0 on success, as the PEM_write_bio functions do. The text is built in
// memory first, so CopyOut can report the needed size before it touches the caller's buffer.
template <typename Writer>
int32_t WritePem(Writer write, uint8_t* buffer, int32_t capacity, int32_t* used) {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return -1;
  const int32_t result = write(bio) > 0 ? CopyOut(bio, buffer, capacity, used) : -1;
  BIO_free(bio);
  return result;
}

// The pointer is borrowed: the RsaKey keeps ownership and callers must not free it. A null key or
// one read from public text gives null, which makes signing fail early.
EVP_PKEY* PrivateKeyOf(SslRsaKey* key) {
  auto* own = static_cast<RsaKey*>(key);
  return own && own->hasPrivate ? own->key : nullptr;
}

}  // namespace

Certificate::~Certificate() { X509_free(certificate); }

// Takes over the source and frees it whether or not the text parses. The old certificate is
// dropped after a successful read, so a failed one leaves the object as it was.
int32_t Certificate::ReadFrom(BIO* source) {
  if (!source) return -1;
  X509* read = PEM_read_bio_X509(source, nullptr, nullptr, nullptr);
  BIO_free(source);
  if (!read) return -1;
  X509_free(certificate);
  certificate = read;
  return 0;
}

int32_t Certificate::ReadFile(const char* path) { return ReadFrom(FileSource(path)); }

int32_t Certificate::ReadBytes(const uint8_t* bytes, int32_t length) {
  return ReadFrom(BytesSource(bytes, length));
}

int32_t Certificate::Write(uint8_t* buffer, int32_t capacity, int32_t* used) {
  if (!certificate) return -1;
  return WritePem([this](BIO* bio) { return PEM_write_bio_X509(bio, certificate); }, buffer, capacity,
                  used);
}

// Builds the new certificate apart and swaps it in at the end; a failure at any step keeps the old
// one.
int32_t Certificate::SelfSign(SslRsaKey* key, const char* commonName, int32_t days) {
  EVP_PKEY* pkey = PrivateKeyOf(key);
  if (!pkey || !commonName || days <= 0) return -1;
  X509* made = X509_new();
  if (!made) return -1;
  uint8_t serial[16];
  BIGNUM* number = nullptr;
  bool ok = RAND_bytes(serial, sizeof serial) == 1;
  serial[0] &= 0x7F;  // a positive serial number
  if (ok) number = BN_bin2bn(serial, sizeof serial, nullptr);
  // Points into the certificate itself: entries added to it change the subject directly, and it
  // must not be freed separately.
  X509_NAME* name = X509_get_subject_name(made);
  // Order matters: the issuer is copied from the subject once the CN is in it, and the signature
  // comes last because it covers the other fields. Version 2 is the encoding of X.509 v3. The
  // lifetime is multiplied in 64 bits, as 24856 days in seconds already exceed an int32_t.
  ok = ok && number && X509_set_version(made, 2) &&
       BN_to_ASN1_INTEGER(number, X509_get_serialNumber(made)) &&
       X509_gmtime_adj(X509_getm_notBefore(made), 0) &&
       X509_gmtime_adj(X509_getm_notAfter(made), int64_t(days) * 86400) &&
       X509_set_pubkey(made, pkey) &&
       X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                  reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0) &&
       X509_set_issuer_name(made, name) && X509_sign(made, pkey, EVP_sha256()) > 0;
  BN_free(number);
  if (!ok) {
    X509_free(made);
    return -1;
  }
  X509_free(certificate);
  certificate = made;
  return 0;
}

// Either allocation may fail and leave null; the methods test for that before use.
CertificateRequest::CertificateRequest()
    : request_(X509_REQ_new()), subject_(X509_NAME_new()) {}

CertificateRequest::~CertificateRequest() {
  X509_NAME_free(subject_);
  X509_REQ_free(request_);
}

// Appends an entry, so a repeated code gives a second one instead of replacing the first. OpenSSL
// applies its length limits: a three-letter C is refused.
int32_t CertificateRequest::AddField(int32_t code, const char* text) {
  if (!subject_ || code < 0 || code >= kFieldCount || !text || !*text) return -1;
  return X509_NAME_add_entry_by_txt(subject_, kFieldNames[code], MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(text), -1, -1, 0) == 1
             ? 0
             : -1;
}

int32_t CertificateRequest::Sign(SslRsaKey* key) {
  EVP_PKEY* pkey = PrivateKeyOf(key);
  if (!pkey || !request_ || !subject_) return -1;
  // The subject is copied into the request here, so fields added later need another Sign. Version
  // 0 encodes v1.
  const bool ok = X509_REQ_set_version(request_, 0) && X509_REQ_set_subject_name(request_, subject_) &&
                  X509_REQ_set_pubkey(request_, pkey) && X509_REQ_sign(request_, pkey, EVP_sha256()) > 0;
  return ok ? 0 : -1;
}

int32_t CertificateRequest::Write(uint8_t* buffer, int32_t capacity, int32_t* used) {
  if (!request_) return -1;
  return WritePem([this](BIO* bio) { return PEM_write_bio_X509_REQ(bio, request_); }, buffer, capacity,
                  used);
}

}  // namespace qzsli
