// The language commands 688 to 691 (entries 11 to 14 of the service object):
// key pairs, encryption and decryption of BLOBs, certificate requests.
//
// Encrypted form: a 3-byte header 1, 2, 0, then the blocks. A block of the
// private-key step is the key's size and holds up to size - 11 bytes; a
// block of the public-key step likewise holds up to size - 42 (OAEP). Every
// step makes at least one block, so empty data survives the round trip.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/text/error_reporting.h"
#include "language/values/array_value.h"
#include "language/variables/ok_variable.h"
#include "network/ssl/ssl_service.h"
#include "platform/mem/handles.h"
#include "shell/processes/process_context.h"
#include "shell/processes/scheduler.h"

namespace {

constexpr int16_t kCmdGenerateKeys = 688;
constexpr int16_t kCmdEncrypt = 689;
constexpr int16_t kCmdDecrypt = 690;
constexpr int16_t kCmdCertificateRequest = 691;
constexpr uint8_t kEncryptedHeader[3] = {1, 2, 0};
constexpr int32_t kLongHeaderMarker = 1;  // second header byte: a 4-byte header
constexpr int32_t kFieldTextMax = 80;
constexpr int32_t kPkcs1Overhead = 11;
constexpr int32_t kOaepOverhead = 42;

using Bytes = std::vector<uint8_t>;
using BlockStep = int32_t (SslRsaKey::*)(const uint8_t*, int32_t, uint8_t*, int32_t*);

// Runs one key operation over the data block by block; false when a block
// fails or the data does not divide into whole blocks.
bool RunBlocks(SslRsaKey* key, BlockStep step, int32_t inBlock, const Bytes& in, Bytes* out) {
  const int32_t size = key->Bytes();
  if (size <= 0 || inBlock <= 0) return false;
  out->clear();
  Bytes block(size_t(size), 0);
  const uint8_t none = 0;  // empty data still makes one block
  size_t offset = 0;
  do {
    const int32_t n = int32_t(std::min<size_t>(size_t(inBlock), in.size() - offset));
    int32_t produced = 0;
    const uint8_t* from = in.empty() ? &none : in.data() + offset;
    if ((key->*step)(from, n, block.data(), &produced) != 0) return false;
    out->insert(out->end(), block.begin(), block.begin() + produced);
    offset += size_t(n);
    if (CurrentProcessContext) YieldIfDue();
  } while (offset < in.size());
  return true;
}

bool Encrypt(SslRsaKey* key, bool usePrivate, const Bytes& in, Bytes* out) {
  if (usePrivate) return RunBlocks(key, &SslRsaKey::PrivateEncrypt, key->Bytes() - kPkcs1Overhead, in, out);
  return RunBlocks(key, &SslRsaKey::PublicEncrypt, key->Bytes() - kOaepOverhead, in, out);
}

bool Decrypt(SslRsaKey* key, bool usePrivate, const Bytes& in, Bytes* out) {
  const int32_t size = key->Bytes();
  if (size <= 0 || in.empty() || in.size() % size_t(size) != 0) return false;
  return RunBlocks(key, usePrivate ? &SslRsaKey::PrivateDecrypt : &SslRsaKey::PublicDecrypt, size, in, out);
}

Bytes BlobBytes(Handle h) {
  const int32_t size = h ? HandleByteSize(h) : 0;
  if (size <= 0) return {};
  const uint8_t* data = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(data, data + size);
}

bool StoreBytes(SslServiceObject* service, CommandParameterBlock* params, int16_t index, const Bytes& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!h) return false;
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  if (service->StoreBlobParameter(params, index, h)) return true;
  FreeHandle(h);
  return false;
}

// The commands' frame: OK is 0 until the command succeeds; a failure raises
// the error of the SSL commands.
void Finish(bool succeeded) {
  SetOKValue(succeeded ? 1 : 0);
  if (!succeeded) RaiseError(kSslCommandErrorMessage, kSslCommandErrorCode);
}

// Destroys the keys it holds when the command ends, however it ends.
struct KeyPair {
  SslServiceObject* service;
  SslRsaKey* first = nullptr;
  SslRsaKey* second = nullptr;
  ~KeyPair() {
    service->DestroyRsaKey(first);
    service->DestroyRsaKey(second);
  }
};

}  // namespace

void SslServiceObject::GenerateKeyPairCommand(CommandParameterBlock* params) {
  SetOKValue(0);
  KeyPair keys{this};
  keys.first = CreateRsaKey(NumericParameter(params, 3) > 0 ? NumericParameter(params, 3) : kSslDefaultKeyBits);
  Finish(keys.first && WritePrivateKeyBlob(params, 1, keys.first) && WritePublicKeyBlob(params, 2, keys.first));
}

void SslServiceObject::EncryptBlobCommand(CommandParameterBlock* params) {
  SetOKValue(0);
  const bool twice = ParameterCount(params) >= 3;
  KeyPair keys{this, KeyFromPrivateBlob(params, 2), twice ? KeyFromPublicBlob(params, 3) : nullptr};
  const Bytes data = BlobBytes(BlobParameter(params, 1));
  Bytes once, result;
  bool ok = keys.first && (!twice || keys.second) && Encrypt(keys.first, true, data, &once);
  if (ok && twice) ok = Encrypt(keys.second, false, once, &result);
  else result.swap(once);
  if (ok) result.insert(result.begin(), kEncryptedHeader, kEncryptedHeader + sizeof kEncryptedHeader);
  Finish(ok && StoreBytes(this, params, 1, result));
}

void SslServiceObject::DecryptBlobCommand(CommandParameterBlock* params) {
  SetOKValue(0);
  const bool twice = ParameterCount(params) >= 3;
  KeyPair keys{this, KeyFromPublicBlob(params, 2), twice ? KeyFromPrivateBlob(params, 3) : nullptr};
  Bytes data = BlobBytes(BlobParameter(params, 1));
  const size_t header = data.size() >= 2 && data[1] == kLongHeaderMarker ? 4 : 3;
  bool ok = keys.first && (!twice || keys.second) && data.size() >= header;
  Bytes once, result;
  if (ok) {
    data.erase(data.begin(), data.begin() + ptrdiff_t(header));
    if (twice) {
      ok = Decrypt(keys.second, true, data, &once) && Decrypt(keys.first, false, once, &result);
    } else {
      ok = Decrypt(keys.first, false, data, &result);
    }
  }
  Finish(ok && StoreBytes(this, params, 1, result));
}

void SslServiceObject::CertificateRequestCommand(CommandParameterBlock* params) {
  SetOKValue(0);
  KeyPair keys{this, KeyFromPrivateBlob(params, 1)};
  SslCertificateRequest* request = keys.first ? CreateCertificateRequest() : nullptr;
  const TaggedValue* codes = CommandParameter(params, 3);
  const TaggedValue* texts = CommandParameter(params, 4);
  bool ok = request && codes && texts && IsArrayTag(codes->tag) && IsArrayTag(texts->tag);
  if (ok) {
    const int32_t count = std::min(ValueArrayCount(codes), ValueArrayCount(texts));
    for (int32_t i = 1; ok && i <= count; ++i) {
      Str255 text;
      ValueArrayGetText(texts, i, kFieldTextMax, text);
      if (text[0] == 0) continue;  // an empty text adds no field
      char field[kFieldTextMax + 1];
      std::memcpy(field, text + 1, text[0]);
      field[text[0]] = 0;
      ok = request->AddField(int32_t(ValueArrayGetNumber(codes, i)), field) == 0;
    }
  }
  ok = ok && request->Sign(keys.first) == 0 && WriteRequestBlob(params, 2, request);
  DestroyCertificateRequest(request);
  Finish(ok);
}

bool DispatchSslCommand(int16_t command, CommandParameterBlock* params) {
  if (command < kCmdGenerateKeys || command > kCmdCertificateRequest) return false;
  SslServiceObject* service = SslService();
  if (!service) {
    SetOKValue(0);
    RaiseError(kSslCommandErrorMessage, kSslCommandErrorCode);
    return true;
  }
  switch (command) {
    case kCmdGenerateKeys: service->GenerateKeyPairCommand(params); break;
    case kCmdEncrypt: service->EncryptBlobCommand(params); break;
    case kCmdDecrypt: service->DecryptBlobCommand(params); break;
    default: service->CertificateRequestCommand(params); break;
  }
  return true;
}
