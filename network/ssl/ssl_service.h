// The SSL service object: the server's one door into the SSL library QZSLI
// (ssl_objects.h), and the library's loading by name at run time.
//
// Contract: the object exists only while the library is loaded (SslService()
// is null otherwise). Network components receive it in the block's +44/+52
// and call its operations by their order, so the order of the virtual
// operations below is a binary interface: entry n is the n-th operation after
// the destructor. Objects made through entries 1, 3, 5, 7 and 9 (and 15 to
// 18, 23, 24) belong to the caller, who gives them back through the matching
// destroy entry. Entries 11 to 14 are the language commands 688 to 691, which
// the command library runs (installed with InstallSslCommandRoutines); they
// report failure through the language (error message 113, code 1) and OK.
// Entries 28 to 31 read and store parameters with the command library's one
// parameter reader (language/interpreter/command_parameter_block.h).
// A library that is missing or lacks one of its twelve names is not used at
// all, silently.
#pragma once

#include <cstdint>

#include "language/language.h"
#include "network/ssl/ssl_objects.h"
#include "platform/base/types.h"

// The language's parameter block of a command (language/interpreter/
// command_parameter_block.h), passed through by pointer only.
struct CommandParameterBlock;

constexpr ResType kCertificateResourceType = FourCC("CERT");
constexpr ResType kPrivateKeyResourceType = FourCC("PKEY");
constexpr int16_t kSslResourceId = 485;
constexpr ResType kSslSwitchType = FourCC("eSSL");
constexpr int16_t kSslSwitchId = -2;
constexpr int16_t kSslPathMax = 256;  // bytes of each path buffer, with its zero

class SslServiceObject {
 public:
  virtual ~SslServiceObject();                                             // 0
  // bits above 0: a key of that length is generated; 0: an empty key object.
  virtual SslRsaKey* CreateRsaKey(int32_t bits);                           // 1
  virtual void DestroyRsaKey(SslRsaKey* key);                              // 2
  virtual SslSocket* CreateSslSocket();                                    // 3
  virtual void DestroySslSocket(SslSocket* socket);                        // 4
  virtual SslCertificateRequest* CreateCertificateRequest();              // 5
  virtual void DestroyCertificateRequest(SslCertificateRequest* request);  // 6
  virtual SslDigest* CreateDigest();                                       // 7
  virtual void DestroyDigest(SslDigest* digest);                           // 8
  virtual SslCertificate* CreateCertificate();                             // 9
  virtual void DestroyCertificate(SslCertificate* certificate);            // 10
  virtual void GenerateKeyPairCommand(CommandParameterBlock* params);      // 11
  virtual void EncryptBlobCommand(CommandParameterBlock* params);          // 12
  virtual void DecryptBlobCommand(CommandParameterBlock* params);          // 13
  virtual void CertificateRequestCommand(CommandParameterBlock* params);   // 14
  // The secure client/server listener's certificate and key: the structure's
  // resources 'CERT' and 'PKEY' 485, else the files. Null when neither.
  virtual SslCertificate* ServerCertificate();                             // 15
  virtual SslCertificate* CertificateFromFile();                           // 16
  virtual SslRsaKey* ServerPrivateKey();                                   // 17
  virtual SslRsaKey* PrivateKeyFromFile();                                 // 18
  virtual bool FileExists(const char* path);                               // 19
  virtual bool SslEnabled();                                               // 20
  virtual bool SecureOpening();                                            // 21
  virtual bool SecureWebListener();                                        // 22
  virtual SslRsaKey* KeyFromPrivateBlob(CommandParameterBlock* params, int16_t index);  // 23
  virtual SslRsaKey* KeyFromPublicBlob(CommandParameterBlock* params, int16_t index);   // 24
  // Write the object's byte form into a BLOB parameter; false when the
  // library gives nothing or memory is short.
  virtual bool WritePrivateKeyBlob(CommandParameterBlock* params, int16_t index, SslRsaKey* key);  // 25
  virtual bool WritePublicKeyBlob(CommandParameterBlock* params, int16_t index, SslRsaKey* key);   // 26
  virtual bool WriteRequestBlob(CommandParameterBlock* params, int16_t index,
                                SslCertificateRequest* request);                       // 27
  virtual int32_t NumericParameter(CommandParameterBlock* params, int16_t index);      // 28
  virtual Handle BlobParameter(CommandParameterBlock* params, int16_t index);          // 29
  virtual bool StoreBlobParameter(CommandParameterBlock* params, int16_t index, Handle h);  // 30
  virtual int16_t ParameterCount(CommandParameterBlock* params);                       // 31
  virtual int32_t RsaOutputSize(int32_t keyBytes, int32_t dataBytes);                  // 32
  virtual int32_t HandleByteSize(Handle h);                                            // 33
};

// Where LoadSslLibrary looks for "QZSLI.so" (a Windows path; the program
// start passes the extensions folder).
void SslSetExtensionsFolder(const char* windowsPath);
// True when the library was loaded by this call.
bool LoadSslLibrary();
void UnloadSslLibrary();
bool SslIsLoaded();
SslServiceObject* SslService();

// Sets "cert.pem" and "key.pem" in the structure's folder (a Windows path
// with or without its trailing separator) and reads the SSL switch from the
// database's 'eSSL' -2. A path that does not fit leaves both empty.
void SetSslPaths(const char* structureFolder);
void ClearSslPaths();
const char* SslCertificatePath();
const char* SslKeyPath();
void SetSslEnabled(bool on);
void SetSecureWebListener(bool on);
// Set by a host before it opens a connection to a server published with '^'.
void SetSecureOpening(bool on);

// The routines behind entries 11 to 14, installed by the program's wiring
// from the command library. The table is copied; null (or a null routine)
// leaves the entry doing nothing.
struct SslCommandRoutines {
  void (*generateKeyPair)(CommandParameterBlock* params);
  void (*encryptBlob)(CommandParameterBlock* params);
  void (*decryptBlob)(CommandParameterBlock* params);
  void (*certificateRequest)(CommandParameterBlock* params);
};
void InstallSslCommandRoutines(const SslCommandRoutines* routines);
