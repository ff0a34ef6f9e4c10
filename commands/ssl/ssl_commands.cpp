// Encrypted form: a 3-byte header 1, 2, 0, then the blocks. A block of the
// private-key step is the key's size and holds up to size - 11 bytes; a
// block of the public-key step likewise holds up to size - 42 (OAEP). Every
// step makes at least one block, so empty data survives the round trip.
#include "commands/ssl/ssl_commands.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/shell_services.h"
#include "commands/ssl/ssl_port.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/mem/handles.h"

// A namespace of its own: the folder is built in batches.
namespace ssl_language {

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

CommandSslPort ssl{};

// Runs one key operation over the data block by block; false when a block
// fails or the data does not divide into whole blocks.
bool RunBlocks(CommandSslKey* key, CommandSslStep step, int32_t inBlock, const Bytes& in, Bytes* out) {
  const int32_t size = ssl.keyBytes(key);
  if (size <= 0 || inBlock <= 0) return false;
  out->clear();
  Bytes block(size_t(size), 0);
  const uint8_t none = 0;  // empty data still makes one block
  size_t offset = 0;
  do {
    const int32_t n = int32_t(std::min<size_t>(size_t(inBlock), in.size() - offset));
    int32_t produced = 0;
    const uint8_t* from = in.empty() ? &none : in.data() + offset;
    if (ssl.keyStep(key, step, from, n, block.data(), &produced) != 0) return false;
    out->insert(out->end(), block.begin(), block.begin() + produced);
    offset += size_t(n);
    CommandShell().yieldIfDue();
  } while (offset < in.size());
  return true;
}

bool Encrypt(CommandSslKey* key, bool usePrivate, const Bytes& in, Bytes* out) {
  const int32_t size = ssl.keyBytes(key);
  if (usePrivate) return RunBlocks(key, CommandSslStep::kPrivateEncrypt, size - kPkcs1Overhead, in, out);
  return RunBlocks(key, CommandSslStep::kPublicEncrypt, size - kOaepOverhead, in, out);
}

bool Decrypt(CommandSslKey* key, bool usePrivate, const Bytes& in, Bytes* out) {
  const int32_t size = ssl.keyBytes(key);
  if (size <= 0 || in.empty() || in.size() % size_t(size) != 0) return false;
  return RunBlocks(key, usePrivate ? CommandSslStep::kPrivateDecrypt : CommandSslStep::kPublicDecrypt, size,
                   in, out);
}

Bytes BlobBytes(Handle h) {
  const int32_t size = h ? HandleByteSize(h) : 0;
  if (size <= 0) return {};
  const uint8_t* data = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(data, data + size);
}

bool StoreBytes(CommandFrame* frame, int16_t n, const Bytes& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!h) return false;
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  if (StoreBlobInParamValue(frame, n, h)) return true;
  FreeHandle(h);
  return false;
}

// OK is 0 until the command succeeds; a failure raises the commands' error.
void Finish(bool succeeded) {
  SetOKValue(succeeded ? 1 : 0);
  if (!succeeded) RaiseError(kSslCommandErrorMessage, kSslCommandErrorCode);
}

// Destroys the keys it holds when the command ends, however it ends.
struct KeyPair {
  CommandSslKey* first = nullptr;
  CommandSslKey* second = nullptr;
  ~KeyPair() {
    ssl.destroyKey(first);
    ssl.destroyKey(second);
  }
};

// The port's routines take the parameters as a block that carries the frame.
CommandParameterBlock BlockOf(CommandFrame* frame) {
  return CommandParameterBlock{frame->count, reinterpret_cast<TaggedValue**>(frame->parameters), frame};
}

void GenerateKeyPair(CommandFrame* frame) {
  CommandParameterBlock block = BlockOf(frame);
  int32_t bits = 0;
  if (!CommandParamWholeNumber(frame, 3, &bits)) bits = 0;
  KeyPair keys{ssl.createKey(bits)};
  Finish(keys.first && ssl.writePrivateKeyBlob(&block, 1, keys.first) &&
         ssl.writePublicKeyBlob(&block, 2, keys.first));
}

void EncryptBlob(CommandFrame* frame) {
  CommandParameterBlock block = BlockOf(frame);
  const bool twice = frame->count >= 3;
  KeyPair keys{ssl.keyFromPrivateBlob(&block, 2), twice ? ssl.keyFromPublicBlob(&block, 3) : nullptr};
  const Bytes data = BlobBytes(CommandParamBlobValue(frame, 1));
  Bytes once, result;
  bool ok = keys.first && (!twice || keys.second) && Encrypt(keys.first, true, data, &once);
  if (ok && twice) ok = Encrypt(keys.second, false, once, &result);
  else result.swap(once);
  if (ok) result.insert(result.begin(), kEncryptedHeader, kEncryptedHeader + sizeof kEncryptedHeader);
  Finish(ok && StoreBytes(frame, 1, result));
}

void DecryptBlob(CommandFrame* frame) {
  CommandParameterBlock block = BlockOf(frame);
  const bool twice = frame->count >= 3;
  KeyPair keys{ssl.keyFromPublicBlob(&block, 2), twice ? ssl.keyFromPrivateBlob(&block, 3) : nullptr};
  Bytes data = BlobBytes(CommandParamBlobValue(frame, 1));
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
  Finish(ok && StoreBytes(frame, 1, result));
}

void CertificateRequest(CommandFrame* frame) {
  CommandParameterBlock block = BlockOf(frame);
  KeyPair keys{ssl.keyFromPrivateBlob(&block, 1)};
  CommandSslRequest* request = keys.first ? ssl.createRequest() : nullptr;
  const TaggedValue* codes = CommandParamValue(frame, 3);
  const TaggedValue* texts = CommandParamValue(frame, 4);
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
      ok = ssl.addRequestField(request, int32_t(ValueArrayGetNumber(codes, i)), field) == 0;
    }
  }
  ok = ok && ssl.signRequest(request, keys.first) == 0 && ssl.writeRequestBlob(&block, 2, request);
  ssl.destroyRequest(request);
  Finish(ok);
}

// Every routine is needed; a partial table counts as no library.
bool PortReady() {
  return ssl.loaded && ssl.createKey && ssl.destroyKey && ssl.keyFromPrivateBlob && ssl.keyFromPublicBlob &&
         ssl.writePrivateKeyBlob && ssl.writePublicKeyBlob && ssl.keyBytes && ssl.keyStep &&
         ssl.createRequest && ssl.destroyRequest && ssl.addRequestField && ssl.signRequest &&
         ssl.writeRequestBlob && ssl.loaded();
}

// Runs one command on a block, through its frame or one of the block's own.
void OnBlock(CommandParameterBlock* params, void (*command)(CommandFrame*)) {
  SetOKValue(0);
  if (!PortReady()) return RaiseError(kSslCommandErrorMessage, kSslCommandErrorCode);
  if (params && params->frame) return command(params->frame);
  CommandFrame own{};
  own.parameters = params ? reinterpret_cast<void**>(params->values) : nullptr;
  own.count = params ? params->count : 0;
  command(&own);
}

}  // namespace ssl_language

namespace sl = ssl_language;

static InstallSlot commandSslPortSlot("InstallCommandSslPort", SlotNeed::kRequired);
void InstallCommandSslPort(const CommandSslPort* port) {
  commandSslPortSlot.Fill(port != nullptr);
  sl::ssl = port ? *port : CommandSslPort{};
}

const CommandSslPort& CommandSsl() { return sl::ssl; }

bool RunSslCommand(CommandFrame* frame) {
  const int16_t command = frame ? frame->number : 0;
  if (command < sl::kCmdGenerateKeys || command > sl::kCmdCertificateRequest) return false;
  SetOKValue(0);
  if (!sl::PortReady()) {
    RaiseError(kSslCommandErrorMessage, kSslCommandErrorCode);
    return true;
  }
  switch (command) {
    case sl::kCmdGenerateKeys: sl::GenerateKeyPair(frame); break;
    case sl::kCmdEncrypt: sl::EncryptBlob(frame); break;
    case sl::kCmdDecrypt: sl::DecryptBlob(frame); break;
    default: sl::CertificateRequest(frame); break;
  }
  return true;
}

void GenerateKeyPairOnBlock(CommandParameterBlock* params) { sl::OnBlock(params, sl::GenerateKeyPair); }
void EncryptBlobOnBlock(CommandParameterBlock* params) { sl::OnBlock(params, sl::EncryptBlob); }
void DecryptBlobOnBlock(CommandParameterBlock* params) { sl::OnBlock(params, sl::DecryptBlob); }
void CertificateRequestOnBlock(CommandParameterBlock* params) { sl::OnBlock(params, sl::CertificateRequest); }
