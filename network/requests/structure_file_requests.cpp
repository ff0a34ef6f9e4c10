#include "network/requests/structure_file_requests.h"

#include <openssl/crypto.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_names.h"
#include "network/requests/login_requests.h"
#include "network/requests/request_body.h"
#include "network/requests/request_loop.h"
#include "network/requests/structure_requests.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_folders.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

namespace {

constexpr OSErr kNoStructure = -4;
constexpr OSErr kResourceMissing = -5;
constexpr int32_t kStructureResourceBody = 6;
constexpr int32_t kResourceNameBody = 5;

bool IsSecret(ResType type) { return type == kAccountsType || type == kPasswordHashType; }

void ReplyStatus(int16_t status) { ReplyToClient(nullptr, 0, status); }

}  // namespace

void ServeStructureResource(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < kStructureResourceBody) return ReplyStatus(kStatusBadBody);
  if (!StructureFileRefNum) return ReplyStatus(kNoStructure);
  const ResType type = LoadLE32(body);
  const int16_t id = int16_t(LoadLE16(body + 4));
  std::vector<uint8_t> reply;
  OSErr status = 0;
  {
    CurrentFile current(StructureFileRefNum);
    Handle h = RFGetResource(type, id, false);
    if (!h) {
      status = RFError ? RFError : kResourceMissing;
    } else {
      // The accounts and keys answer as request 24 answers them: one byte 0.
      const int32_t size = IsSecret(type) ? 0 : HandleByteSize(h);
      const int32_t sent = size > 0 ? size : 1;
      reply.assign(size_t(sent) + 2, 0);
      if (size > 0) std::memcpy(reply.data(), *h, size_t(size));
      StoreLE16(reply.data() + sent, RFEntryAttributes(h));
      if (RFWasPurgeable(h)) RFMakePurgeable(h);
    }
  }
  ReplyToClient(status ? nullptr : reply.data(), status ? 0 : int32_t(reply.size()), status);
}

void ServeResourceIdOfName(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < kResourceNameBody || body[4] > length - kResourceNameBody)
    return ReplyStatus(kStatusBadBody);
  if (!StructureFileRefNum) return ReplyStatus(kNoStructure);
  const ResType type = LoadLE32(body);
  Str255 name;
  std::memcpy(name, body + 4, size_t(body[4]) + 1);
  int16_t id = -1;
  OSErr status = 0;
  {
    CurrentFile current(StructureFileRefNum);
    const int16_t load = RFSetResLoad(0);
    const int16_t found = RFGetNamedResourceID(type, name, false);
    status = RFError;
    RFSetResLoad(load);
    if (!status) id = found;
  }
  uint8_t reply[2];
  StoreLE16(reply, uint16_t(id));
  ReplyToClient(reply, 2, status);
}

void ServeStructureStamp(int32_t) {
  if (!StructureFileRefNum) return ReplyStatus(kNoStructure);
  uint32_t value = 0;
  OSErr status = 0;
  {
    CurrentFile current(StructureFileRefNum);
    const uint8_t oneFile = RFOneFileSwitch;
    RFOneFileSwitch = 1;
    Handle h = RFGetResource(kStructureStampType, 0, false);
    RFOneFileSwitch = oneFile;
    if (h) {
      if (HandleByteSize(h) >= 4) value = LoadLE32(reinterpret_cast<const uint8_t*>(*h));
    } else if ((h = AllocHandle(4)) == nullptr) {
      status = qzerr::kMemFull;
    } else {
      // A structure without a stamp gets one of 0; the next update of the
      // structure file writes it.
      StoreLE32(reinterpret_cast<uint8_t*>(*h), 0);
      status = RFAddResource(h, kStructureStampType, 0);
      if (status) FreeHandle(h);
      else serverStructureChanged = 1;
    }
  }
  uint8_t reply[4];
  StoreLE32(reply, value);
  ReplyToClient(status ? nullptr : reply, status ? 0 : 4, status);
}

namespace {

// The accounts' data (scrambled with the resource key, as held) with every
// password slot reduced to the marker; null when they cannot be read.
Handle MaskedAccounts(Handle stored) {
  const int32_t size = HandleByteSize(stored);
  std::vector<uint8_t> plain(reinterpret_cast<const uint8_t*>(*stored),
                             reinterpret_cast<const uint8_t*>(*stored) + size);
  ScrambleAccountResource(reinterpret_cast<Ptr>(plain.data()), size);
  std::vector<Handle> users, groups;
  const OSErr err = DecodeAccountResource(plain.data(), size, &users, &groups);
  OPENSSL_cleanse(plain.data(), plain.size());
  Handle packed = nullptr;
  if (!err) {
    for (Handle u : users) MaskPasswordSlot(reinterpret_cast<uint8_t*>(*u) + kAccountPassword);
    // A failed pack leaves `packed` null, which is this function's answer.
    (void)PackAccountResource(users, groups, &packed);
  }
  for (Handle h : users) {
    OPENSSL_cleanse(*h, size_t(HandleByteSize(h)));
    FreeHandle(h);
  }
  for (Handle h : groups) FreeHandle(h);
  return packed;
}

// A new handle holding what the copy keeps of a resource; null with the
// error in *err (0 when the resource is only left out).
Handle CopyOf(const ResMapItem& r, OSErr* err) {
  *err = 0;
  const bool loaded = RFFindLoadedResource(r.type, r.id) != nullptr;
  Handle h = RFGetResourceQuiet(r.type, r.id);
  if (!h) {
    *err = RFError ? RFError : kResourceMissing;
    return nullptr;
  }
  Handle copy = nullptr;
  if (r.type == kAccountsType) {
    copy = MaskedAccounts(h);
  } else {
    copy = AllocHandle(HandleByteSize(h));
    if (copy) std::memcpy(*copy, *h, size_t(HandleByteSize(h)));
    else *err = qzerr::kMemFull;
  }
  // Read only for the copy: its data may go again when memory is short.
  if (!loaded) RFMakePurgeable(h);
  return copy;
}

// Adds the copies to the open file `copyRef`, each with its source's stamp
// and stored attributes, so that protected resources are scrambled alike.
OSErr FillCopy(int16_t copyRef, const std::vector<ResMapItem>& resources) {
  for (const ResMapItem& r : resources) {
    if (r.type == kPasswordHashType) continue;
    RFUseFile(StructureFileRefNum);
    OSErr err = 0;
    Handle copy = CopyOf(r, &err);
    if (err) return err;
    if (!copy) continue;
    RFUseFile(copyRef);
    err = (r.attributes & kResAttrKeyVariant) ? RFAddResourceVariant(copy, r.type, r.id)
                                              : RFAddResource(copy, r.type, r.id);
    if (err) {
      FreeHandle(copy);
      return err;
    }
    (void)RFTakeEntryMarks(copy, r);  // the copy was just added: its entry is there
  }
  return 0;
}

OSErr ReadWholeFile(const FileSpec& spec, std::vector<uint8_t>* bytes) {
  int16_t file = 0;
  OSErr err = OpenDataForkFromSpec(&spec, 1, &file);
  if (err) return err;
  int32_t length = 0;
  err = GetEOF(file, &length);
  if (!err) {
    bytes->resize(size_t(length));
    int32_t n = length;
    err = length > 0 ? FSRead(file, &n, bytes->data()) : OSErr(0);
    if (!err && n != length) err = qzerr::kEndOfFile;
  }
  (void)FSClose(file);  // read only: a failed close loses nothing
  return err;
}

// A file of the temporary folder that no other process of this server uses.
OSErr ScratchSpec(FileSpec* spec) {
  char folder[1024];
  const uint32_t n = win::GetTempPathA(sizeof folder, folder);
  if (n == 0 || n >= sizeof folder) return qzerr::kDirNotFound;
  const std::string path = std::string(folder, n) + "QZCopy" + std::to_string(getpid()) + "_" +
                           std::to_string(CurrentProcessContext ? CurrentProcessContext->processNumber : 0) +
                           ".tmp";
  const OSErr err = SpecFromNativePath(path.c_str(), spec);
  return err == qzerr::kFileNotFound ? OSErr(0) : err;
}

}  // namespace

OSErr CopyStructureWithoutSecrets(std::vector<uint8_t>* bytes) {
  bytes->clear();
  const int16_t structureIndex = RFFileIndex(StructureFileRefNum);
  if (!StructureFileRefNum || structureIndex < 1) return kNoStructure;
  const uint32_t tag = RFFileAt(structureIndex)->tag;
  const std::vector<ResMapItem> resources = RFMapItems(StructureFileRefNum);
  FileSpec spec;
  OSErr err = ScratchSpec(&spec);
  if (err) return err;
  // A scratch file left from before is removed; none is the usual case, and
  // one that stays makes the create below fail.
  (void)DeleteFileFromSpec(&spec);
  const int16_t saved = RFCurrentFile();
  const int16_t copyRef = RFCreateFile(&spec, 0, 0);
  if (copyRef == -1 || RFError) {
    err = RFError ? RFError : qzerr::kIO;
    if (copyRef != -1) RFCloseFile(copyRef, false);
  } else {
    err = RFSetFileVersion(copyRef, tag);
    if (!err) err = FillCopy(copyRef, resources);
    RFCloseFile(copyRef, err == 0);
    if (!err) err = RFError;
    if (!err) err = ReadWholeFile(spec, bytes);
  }
  if (saved > 0) RFUseFile(saved);
  (void)DeleteFileFromSpec(&spec);  // the bytes are read; a scratch left behind goes at the next copy
  if (err) bytes->clear();
  return err;
}

void ServeStructureFile(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  const bool send = body && length >= 2 && LoadLE16(body) == 1;
  if (!send || !StructureFileRefNum) return ReplyStatus(0);
  std::vector<uint8_t> copy;
  const OSErr err = CopyStructureWithoutSecrets(&copy);
  if (err) return ReplyStatus(err);
  uint8_t head[4];
  StoreLE32(head, uint32_t(copy.size()));
  ReplyToClient(head, 4, 0);
  // An API client gets only the length: SendMoreToClient sends it nothing.
  for (size_t at = 0; at < copy.size(); at += kStructurePieceSize) {
    const size_t piece = copy.size() - at < size_t(kStructurePieceSize) ? copy.size() - at : size_t(kStructurePieceSize);
    if (SendMoreToClient(copy.data() + at, int32_t(piece)) != 0) break;
  }
}
