/*
 * Loads the SSL library at run time and offers one service object through which keys,
 * certificates, digests and sockets are made, filled and given back. LoadSslLibrary binds the
 * entry points into one table, and the create and destroy methods call through it, so they need a
 * successful load first. The server's certificate and key come from a resource if it can be read,
 * otherwise from the files named by SetSslPaths. BLOB methods move bytes between command
 * parameters and library objects through handles. The four language commands go on to routines
 * that are installed separately.
 */
#include "network/ssl/ssl_service.h"
#include "platform/base/install_slots.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "foundation/resources/resource_values.h"
#include "network/component/net_wrappers.h"
#include "network/ssl/ssl_library.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"
#include "language/language.h"

const char* const kSslEntryNames[kSslEntryCount] = {
    "SLInitialize", "SLRelease", "SLCTRSAKey",    "SLDTRSAKey",    "SLCTx509CSR", "SLDTx509CSR",
    "SLCTDigest",   "SLDTDigest", "SLCTSSLSocket", "SLDTSSLSocket", "SLCTx509",    "SLDTx509",
};

namespace {

// Its real name: the build makes it beside the program under this name.
constexpr char kLibraryFileName[] = "QZSLI.so";
constexpr char kCertificateFileName[] = "cert.pem";
constexpr char kKeyFileName[] = "key.pem";

// While this is empty, the library is asked for by its bare file name, without a folder.
std::string extensionsFolder;
SslLibrary library;
SslServiceObject* service = nullptr;
SslCommandRoutines commandRoutines{};

// An empty string here means that no path is set: NativePath refuses it, so the file lookups
// answer null.
char certificatePath[kSslPathMax];
char keyPath[kSslPathMax];
bool secureOpening = false;
bool secureWebListener = true;

// The library reads files by their path on this system.
bool NativePath(const char* windowsPath, std::string* native) {
  return windowsPath && *windowsPath && NativeFromWindowsPath(windowsPath, native) == 0;
}

// Key generation takes a while: the other processes get their turns.
void GiveTime(int32_t) {
  // Without a current process there is no one to yield for, so key generation then runs straight
  // through.
  if (CurrentProcessContext) YieldIfDue();
}

// Copies a handle's bytes out while no one can move them (the caller reads
// them at once).
template <typename Reader>
int32_t ReadHandle(Handle h, Reader read) {
  const int32_t size = HandleByteSize(h);
  // Gives -1 for a null or empty handle without calling the reader; callers take any value but 0
  // as failure.
  if (!h || size <= 0) return -1;
  return read(reinterpret_cast<const uint8_t*>(*h), size);
}

// Asks the writer for the size it needs, then writes into a handle of that
// size: no fixed buffer can cut a long key.
template <typename Writer>
Handle WriteToHandle(Writer write) {
  int32_t needed = 0;
  // The result of this sizing call is ignored on purpose: only the size it reports decides whether
  // to go on.
  write(nullptr, 0, &needed);
  if (needed <= 0) return nullptr;
  Handle h = AllocHandle(needed);
  if (!h) return nullptr;
  int32_t used = 0;
  // The second pass must fill exactly the size announced by the first. A shorter result counts as
  // failure too, so no handle with unused bytes at its end gets out.
  if (write(reinterpret_cast<uint8_t*>(*h), needed, &used) != 0 || used != needed) {
    FreeHandle(h);
    return nullptr;
  }
  return h;
}

using KeyReader = int32_t (SslRsaKey::*)(const uint8_t*, int32_t);

// Makes an empty key and fills it with the given reader, private or public. A key that can't be
// read goes back to the library here, so the caller gets either a filled key or null. The blob
// handle isn't freed.
SslRsaKey* KeyFromBlob(SslServiceObject* service, Handle blob, KeyReader read) {
  SslRsaKey* key = blob ? service->CreateRsaKey(0) : nullptr;
  if (key && ReadHandle(blob, [key, read](const uint8_t* b, int32_t n) { return (key->*read)(b, n); }) != 0) {
    service->DestroyRsaKey(key);
    return nullptr;
  }
  return key;
}

// Takes over the handle from WriteToHandle: a successful store leaves it with the parameter, a
// failed one frees it here. A null handle, from a failed write, gives false.
bool StoreWritten(CommandParameterBlock* params, int16_t index, Handle h) {
  if (!h) return false;
  if (CommandParameterReading().storeBlob(params, index, h)) return true;
  FreeHandle(h);
  return false;
}

}  // namespace

SslLibrary& LoadedSslLibrary() { return library; }

SslServiceObject::~SslServiceObject() = default;

// Generation calls GiveTime as it goes along. If it fails, the half-made key is given back and the
// caller sees null; a negative length is treated like 0.
SslRsaKey* SslServiceObject::CreateRsaKey(int32_t bits) {
  SslRsaKey* key = library.ctRsaKey();
  if (key && bits > 0 && key->Generate(bits, GiveTime) != 0) {
    library.dtRsaKey(key);
    return nullptr;
  }
  return key;
}

// The library constructed the key, so the library has to take it apart; a plain delete would
// bypass its destructor entry.
void SslServiceObject::DestroyRsaKey(SslRsaKey* key) {
  if (key) library.dtRsaKey(key);
}

SslSocket* SslServiceObject::CreateSslSocket() { return library.ctSocket(); }

void SslServiceObject::DestroySslSocket(SslSocket* socket) {
  if (socket) library.dtSocket(socket);
}

SslCertificateRequest* SslServiceObject::CreateCertificateRequest() { return library.ctRequest(); }

void SslServiceObject::DestroyCertificateRequest(SslCertificateRequest* request) {
  if (request) library.dtRequest(request);
}

SslDigest* SslServiceObject::CreateDigest() { return library.ctDigest(); }

void SslServiceObject::DestroyDigest(SslDigest* digest) {
  if (digest) library.dtDigest(digest);
}

// No path is passed, so the object starts without a file and is filled later, as ServerCertificate
// does with ReadBytes.
SslCertificate* SslServiceObject::CreateCertificate() { return library.ctCertificate(nullptr, 0); }

void SslServiceObject::DestroyCertificate(SslCertificate* certificate) {
  if (certificate) library.dtCertificate(certificate);
}

// Tries the resource first. If its bytes can't be read as a certificate, the object is given back
// and the file is tried, so a bad resource doesn't hide a usable file.
SslCertificate* SslServiceObject::ServerCertificate() {
  Handle stored = nullptr;
  // A missing or unreadable resource leaves none, which the caller answers.
  (void)ResReadCopy(kCertificateResourceType, kSslResourceId, &stored, true);
  if (stored) {
    SslCertificate* certificate = CreateCertificate();
    const int32_t read = certificate ? ReadHandle(stored, [certificate](const uint8_t* b, int32_t n) {
      return certificate->ReadBytes(b, n);
    }) : -1;
    // The resource handle is a copy owned by this method, and it is freed before the result is
    // looked at, so both outcomes release it.
    FreeHandle(stored);
    if (read == 0) return certificate;
    DestroyCertificate(certificate);
  }
  return CertificateFromFile();
}

SslCertificate* SslServiceObject::CertificateFromFile() {
  std::string native;
  if (!FileExists(certificatePath) || !NativePath(certificatePath, &native)) return nullptr;
  return library.ctCertificate(native.c_str(), 0);
}

// Follows the same order as ServerCertificate: resource, then file. The two are looked up
// independently, so the key may come from the file while the certificate comes from the resource.
SslRsaKey* SslServiceObject::ServerPrivateKey() {
  Handle stored = nullptr;
  // A missing or unreadable resource leaves none, which the caller answers.
  (void)ResReadCopy(kPrivateKeyResourceType, kSslResourceId, &stored, true);
  if (stored) {
    SslRsaKey* key = CreateRsaKey(0);
    const int32_t read =
        key ? ReadHandle(stored, [key](const uint8_t* b, int32_t n) { return key->ReadPrivate(b, n); }) : -1;
    FreeHandle(stored);
    if (read == 0) return key;
    DestroyRsaKey(key);
  }
  return PrivateKeyFromFile();
}

// Unlike the certificate, which gets its path on construction, the key is made empty first and
// then reads the file, so a failed read has to give the key back.
SslRsaKey* SslServiceObject::PrivateKeyFromFile() {
  std::string native;
  if (!FileExists(keyPath) || !NativePath(keyPath, &native)) return nullptr;
  SslRsaKey* key = CreateRsaKey(0);
  if (key && key->ReadPrivateFile(native.c_str()) != 0) {
    DestroyRsaKey(key);
    return nullptr;
  }
  return key;
}

// Tests by opening for reading: a file that is there but can't be opened counts as missing.
bool SslServiceObject::FileExists(const char* path) {
  std::string native;
  if (!NativePath(path, &native)) return false;
  std::FILE* file = std::fopen(native.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// The switch lives with the network wrappers, which publish with '^' by it.
bool SslServiceObject::SslEnabled() { return sslSwitchedOn; }
bool SslServiceObject::SecureOpening() { return secureOpening; }
bool SslServiceObject::SecureWebListener() { return secureWebListener; }

SslRsaKey* SslServiceObject::KeyFromPrivateBlob(CommandParameterBlock* params, int16_t index) {
  return KeyFromBlob(this, BlobParameter(params, index), &SslRsaKey::ReadPrivate);
}

SslRsaKey* SslServiceObject::KeyFromPublicBlob(CommandParameterBlock* params, int16_t index) {
  return KeyFromBlob(this, BlobParameter(params, index), &SslRsaKey::ReadPublic);
}

// The lambda is called twice by WriteToHandle, first for the size and then for the bytes, so it
// must not change the key.
bool SslServiceObject::WritePrivateKeyBlob(CommandParameterBlock* params, int16_t index, SslRsaKey* key) {
  if (!key) return false;
  return StoreWritten(params, index, WriteToHandle([key](uint8_t* b, int32_t c, int32_t* u) {
                        return key->WritePrivate(b, c, u);
                      }));
}

bool SslServiceObject::WritePublicKeyBlob(CommandParameterBlock* params, int16_t index, SslRsaKey* key) {
  if (!key) return false;
  return StoreWritten(params, index, WriteToHandle([key](uint8_t* b, int32_t c, int32_t* u) {
                        return key->WritePublic(b, c, u);
                      }));
}

bool SslServiceObject::WriteRequestBlob(CommandParameterBlock* params, int16_t index,
                                        SslCertificateRequest* request) {
  if (!request) return false;
  return StoreWritten(params, index, WriteToHandle([request](uint8_t* b, int32_t c, int32_t* u) {
                        return request->Write(b, c, u);
                      }));
}

int32_t SslServiceObject::NumericParameter(CommandParameterBlock* params, int16_t index) {
  return CommandParameterReading().number(params, index);
}

Handle SslServiceObject::BlobParameter(CommandParameterBlock* params, int16_t index) {
  return CommandParameterReading().blob(params, index);
}

bool SslServiceObject::StoreBlobParameter(CommandParameterBlock* params, int16_t index, Handle h) {
  return CommandParameterReading().storeBlob(params, index, h);
}

int16_t SslServiceObject::ParameterCount(CommandParameterBlock* params) {
  return CommandParameterReading().count(params);
}

static InstallSlot sslCommandRoutinesSlot("InstallSslCommandRoutines", SlotNeed::kRequired);
// Null empties the whole table, which turns the four command entries back into calls that do
// nothing.
void InstallSslCommandRoutines(const SslCommandRoutines* routines) {
  sslCommandRoutinesSlot.Fill(routines != nullptr);
  commandRoutines = routines ? *routines : SslCommandRoutines{};
}

void SslServiceObject::GenerateKeyPairCommand(CommandParameterBlock* params) {
  if (commandRoutines.generateKeyPair) commandRoutines.generateKeyPair(params);
}

void SslServiceObject::EncryptBlobCommand(CommandParameterBlock* params) {
  if (commandRoutines.encryptBlob) commandRoutines.encryptBlob(params);
}

void SslServiceObject::DecryptBlobCommand(CommandParameterBlock* params) {
  if (commandRoutines.decryptBlob) commandRoutines.decryptBlob(params);
}

void SslServiceObject::CertificateRequestCommand(CommandParameterBlock* params) {
  if (commandRoutines.certificateRequest) commandRoutines.certificateRequest(params);
}

// Gives an upper size for data that is handled in blocks of keyBytes - 11. A result of 0 means
// that no size can be given: the key is 11 bytes or shorter, the data length is negative, or the
// size is beyond 32 bits.
int32_t SslServiceObject::RsaOutputSize(int32_t keyBytes, int32_t dataBytes) {
  const int64_t block = int64_t(keyBytes) - 11;
  if (block <= 0 || dataBytes < 0) return 0;
  // With keyBytes 128 a block holds 117 bytes: 100 data bytes give 139, and 300 give (2 + 1) * 139
  // = 417. An exact 117 already counts as two blocks, 278. The product is formed in 64 bits so
  // that the limit check below sees the true value.
  const int64_t size = dataBytes < block ? keyBytes + 11 : (dataBytes / block + 1) * (int64_t(keyBytes) + 11);
  return size > INT32_MAX ? 0 : int32_t(size);
}

// The leading :: picks the free function; without it this method would call itself without end.
int32_t SslServiceObject::HandleByteSize(Handle h) { return h ? ::HandleByteSize(h) : 0; }

void SslSetExtensionsFolder(const char* windowsPath) { extensionsFolder = windowsPath ? windowsPath : ""; }

// False also means that the library was loaded before, so callers that want the state should ask
// SslIsLoaded.
bool LoadSslLibrary() {
  if (library.loaded) return false;
  std::string path = extensionsFolder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += kLibraryFileName;
  if (!BindSslLibrary(&library, path.c_str())) return false;
  service = new (std::nothrow) SslServiceObject;
  // Everything done so far is undone on failure, including the binding, so a later call can start
  // afresh. Deleting a null service is harmless.
  if (!service || library.initialize() != 0) {
    delete service;
    service = nullptr;
    UnbindSslLibrary(&library);
    return false;
  }
  // Set and published last, so other components see the service object only after the library has
  // initialized.
  library.loaded = true;
  sslServiceObject = service;
  return true;
}

// Library objects still held by callers should be given back before this, because their destroy
// entries call through the table that is unbound here.
void UnloadSslLibrary() {
  if (!library.loaded) return;
  // Must come before the unbinding, since it is itself one of the bound entries.
  library.release();
  // The shared pointer is cleared before the delete, so it never points to a deleted object.
  sslServiceObject = nullptr;
  delete service;
  service = nullptr;
  UnbindSslLibrary(&library);
}

bool SslIsLoaded() { return library.loaded; }

SslServiceObject* SslService() { return service; }

// Clears the old paths first, so a null folder or one that is too long can't leave those of the
// previous structure in place.
void SetSslPaths(const char* structureFolder) {
  ClearSslPaths();
  if (structureFolder) {
    std::string folder = structureFolder;
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    const std::string certificate = folder + kCertificateFileName;
    const std::string key = folder + kKeyFileName;
    // Both paths are stored or neither. The comparison leaves room for the closing zero: with the
    // 8 characters of the certificate name, a folder of 247 characters including its separator
    // just fits.
    if (key.size() < size_t(kSslPathMax) && certificate.size() < size_t(kSslPathMax)) {
      std::memcpy(certificatePath, certificate.c_str(), certificate.size() + 1);
      std::memcpy(keyPath, key.c_str(), key.size() + 1);
    }
  }
  // Read whatever became of the paths, and it replaces a value set earlier with SetSslEnabled.
  sslSwitchedOn = ResReadLong(kSslSwitchType, kSslSwitchId, 0) != 0;
}

void ClearSslPaths() {
  certificatePath[0] = 0;
  keyPath[0] = 0;
}

const char* SslCertificatePath() { return certificatePath; }
const char* SslKeyPath() { return keyPath; }
void SetSslEnabled(bool on) { sslSwitchedOn = on; }
void SetSecureWebListener(bool on) { secureWebListener = on; }
void SetSecureOpening(bool on) { secureOpening = on; }
