/*
 * Serves client requests on files of the database folder (read, replace, ask whether a name is
 * taken) and on plug-in folders (list, fetch). The handlers read the current request body, turn
 * its name into a file spec and answer through ReplyToClient. FolderFileSpec does that step for
 * reading, writing and plug-ins: it refuses names that are more than a bare file name and follows
 * an alias just within its own folder. Reading and writing then ask DatabaseOwnFile, which keeps
 * the structure, the data file and open files from being handed out or replaced. A plug-in's bytes
 * follow its reply head in pieces.
 */
#include "network/requests/file_requests.h"

#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "network/lifetime/server_run.h"
#include "network/requests/login_requests.h"
#include "network/requests/request_body.h"
#include "network/requests/request_codes.h"
#include "network/requests/request_headers.h"
#include "network/requests/request_log.h"
#include "network/requests/request_loop.h"
#include "network/requests/structure_requests.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

namespace {

constexpr int8_t kFileReadPermission = 1;
constexpr int8_t kFileWritePermission = 2;
constexpr int32_t kPluginEntryNameField = 32;
constexpr int32_t kPublicationField = 64;
constexpr int16_t kMaxFolderIndex = 2;
// Distinct from 0, which a head gives for a file that was opened but has nothing to send.
constexpr int32_t kNoFileLength = -1;
constexpr char kCompanionExtension[] = "rsr";
// DatabaseOwnFile copies exactly four characters of this suffix and of the next, so a longer or
// shorter one needs a change there too.
constexpr char kJournalSuffix[] = ".QZW";
constexpr char kSealsSuffix[] = ".QZG";  // the data file's page seals
constexpr char kRequestLogPrefix[] = "QZRequestsLog_";

// Folds a to z alone; bytes past 127 compare as they stand, so accented letters match in the same
// case only.
uint8_t FileNameFold(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; }

// Whether `name` starts with `prefix` (length n), letters in either case.
bool FileNameStartsWith(ConstStringPtr name, const uint8_t* prefix, int32_t n) {
  // An empty prefix matches nothing, which also means that SameFileName finds two empty names
  // different.
  if (n == 0 || name[0] < n) return false;
  for (int32_t i = 0; i < n; ++i)
    if (FileNameFold(name[1 + i]) != FileNameFold(prefix[i])) return false;
  return true;
}

bool SameFileName(ConstStringPtr a, ConstStringPtr b) { return a[0] == b[0] && FileNameStartsWith(a, b + 1, b[0]); }

// The tail is compared from name[0] - n + 1, since characters start at 1: for "Tool.rsr" and
// ".rsr" that is 8 - 4 + 1 = 5, the dot.
bool FileNameEndsWith(ConstStringPtr name, const char* suffix) {
  const int32_t n = int32_t(std::strlen(suffix));
  if (name[0] < n) return false;
  for (int32_t i = 0; i < n; ++i)
    if (FileNameFold(name[name[0] - n + 1 + i]) != FileNameFold(uint8_t(suffix[i]))) return false;
  return true;
}

bool DatabaseFolderOf(int16_t* volume, int32_t* folderId) {
  // With no structure open there is no database folder; both outputs stay as they were and the
  // handlers answer kDirNotFound.
  if (!StructureHeader) return false;
  *volume = StructureFileSpec.volume;
  *folderId = StructureFileSpec.folderId;
  return true;
}

void FileReplyStatus(OSErr status) { ReplyToClient(nullptr, 0, status); }

// The name field of 108 and 133 and its file spec in the database folder.
OSErr DatabaseFileOfBody(const uint8_t* body, int32_t length, FileSpec* spec, bool* exists) {
  Str255 name;
  // The length test also covers the type and creator that the callers load, and keeps the data
  // length of a put from going negative.
  if (!ReadBodyText(body, length, 0, kFileNameField, name) || length < kFilePutDataOffset) return kStatusBadBody;
  int16_t volume = 0;
  int32_t folder = 0;
  if (!DatabaseFolderOf(&volume, &folder)) return qzerr::kDirNotFound;
  OSErr err = FolderFileSpec(volume, folder, name, spec, exists);
  // Asked of the resolved spec, so an alias to the structure is refused like the structure itself,
  // and asked even when nothing of that name exists, so a put cannot create a journal or seals
  // file.
  if (!err && DatabaseOwnFile(spec)) err = kErrOwnFile;
  return err;
}

// A file is written through a new file of its name; the first error wins.
OSErr WriteNewFile(const FileSpec* spec, OSType type, OSType creator, const uint8_t* data, int32_t length) {
  OSErr err = CreateFileFromSpec(spec, creator, type, -1);
  if (err) return err;
  int16_t file = 0;
  err = OpenDataForkFromSpec(spec, kFileWritePermission, &file);
  if (err) return err;
  int32_t count = length;
  if (count > 0) err = FSWrite(file, &count, data);
  // Closed after a failed write too, so the file number is given back; an error from the close
  // alone still fails the request.
  const OSErr closed = FSClose(file);
  return err ? err : closed;
}

struct PluginFolderChoice {
  int16_t volume = 0;
  int32_t folderId = 0;
  bool mac = true;
};

// The plug-in folder the flags choose; 213 when there is none.
OSErr PluginFolderOf(uint32_t flags, PluginFolderChoice* folder) {
  // The masked bits are the folder's index, 0 to 2; a larger one is answered before any lookup.
  const int16_t index = int16_t(flags & kPluginFolderKindMask);
  folder->mac = (flags & kPluginWindowsFolderFlag) == 0;
  if (index > kMaxFolderIndex) return kFolderMissing;
  const OSType kind = folder->mac ? kMacPluginFolder : kWindowsPluginFolder;
  return FolderPathByKind(index, kind, &folder->volume, &folder->folderId);
}

// One entry of 143 for the folder's entry `index`; false when the entry is
// left out (a folder, a companion file of the Mac folder, a link that leads
// out of the folder).
bool PluginListEntry(const PluginFolderChoice& folder, const CatInfoBlock& found, ConstStringPtr name, uint8_t* entry) {
  if (found.attributes & kCatFolder) return false;
  // ServePluginFileGet sends a companion along with its plug-in, so it gets no entry of its own.
  // The suffix must stay kCompanionExtension with a dot in front.
  if (folder.mac && FileNameEndsWith(name, ".rsr")) return false;
  FileSpec spec;
  bool exists = false;
  if (FolderFileSpec(folder.volume, folder.folderId, name, &spec, &exists) != 0 || !exists) return false;
  CatInfoBlock info = found;
  // FolderFileSpec hands back the target's name, and a target in the same folder must have another
  // name than its alias, so a differing name tells an alias. If "A" leads to "B", the entry
  // carries B's name at 0, A at 32, and B's catalog values, which is why the information is read
  // again.
  const bool alias = !SameFileName(spec.name, name);
  if (alias) {
    info = {};
    info.name = spec.name;
    info.volume = spec.volume;
    info.folderId = spec.folderId;
    if (PBGetCatInfo(&info) != 0 || (info.attributes & kCatFolder)) return false;
  }
  // The fill leaves the alias field empty for an ordinary file. The last value stored below ends
  // at byte 84, so the entry size may not be less.
  std::memset(entry, 0, kPluginListEntrySize);
  StoreReplyText(entry, kPluginEntryNameField, spec.name);
  if (alias) StoreReplyText(entry + kPluginEntryNameField, kPluginEntryNameField, name);
  StoreLE32(entry + 64, info.fileType);
  StoreLE32(entry + 68, info.creator);
  StoreLE32(entry + 72, info.modified);
  StoreLE32(entry + 76, uint32_t(info.dataLength));
  StoreLE32(entry + 80, uint32_t(-1));
  return true;
}

// An open file of 144 and its length; length -1 when it is not open.
struct StreamedPluginFile {
  // 0 stands for not open; Send and the destructor both rely on it.
  int16_t file = 0;
  int32_t length = kNoFileLength;
  void Open(const FileSpec* spec) {
    if (OpenDataForkFromSpec(spec, kFileReadPermission, &file) != 0) {
      file = 0;
      return;
    }
    // A file past 2147483647 bytes reads as that long (-34); no length
    // otherwise means nothing can be sent.
    const OSErr err = GetEOF(file, &length);
    // An error other than the one for an oversized file makes the length 0, so the head announces
    // an empty file and Send writes nothing.
    if (err && err != qzerr::kDiskFull) length = 0;
  }
  // The data in pieces; a read that fails sends zeros in place of the rest,
  // so the client still reads the length the head announced. False when the
  // connection failed a write: nothing more is read or sent.
  bool Send() {
    if (file == 0 || length <= 0) return true;
    uint8_t piece[kPluginFilePiece];
    bool failed = false;
    for (int32_t sent = 0; sent < length;) {
      int32_t count = length - sent < kPluginFilePiece ? length - sent : kPluginFilePiece;
      // FSRead puts the number of bytes it read into count, so the size asked for is kept apart to
      // detect a short read and to advance.
      const int32_t wanted = count;
      if (!failed && (FSRead(file, &count, piece) != 0 || count != wanted)) {
        failed = true;
        RequestLogNote(RQ_PLUGIN_FILE_GET, "plug-in file read failed: rest sent as zeros");
      }
      // Clears the whole piece, including bytes a short read did deliver. Once failed is set, no
      // further read is tried.
      if (failed) std::memset(piece, 0, size_t(wanted));
      if (SendMoreToClient(piece, wanted) != 0) return false;
      sent += wanted;
    }
    return true;
  }
  // Runs at whichever return ServePluginFileGet takes. A copy of this struct would close the same
  // file a second time, so keep it uncopied.
  ~StreamedPluginFile() {
    if (file != 0) (void)FSClose(file);  // read only: a failed close loses nothing
  }
};

}  // namespace

// Takes 1 to 63 characters, which fit a 64-byte name buffer with the length byte. Separators of
// both platforms are refused so that a name cannot lead into another folder; "." and ".." fall to
// the rule on the last character.
OSErr CheckBareFileName(ConstStringPtr name) {
  if (!name || name[0] == 0 || name[0] > 63) return kErrBadFileName;
  for (int32_t i = 1; i <= name[0]; ++i) {
    const uint8_t c = name[i];
    if (c == 0 || c == '\\' || c == '/' || c == ':') return kErrBadFileName;
  }
  // A Windows volume drops trailing dots and spaces: "Base.QZB." would name
  // the structure there, so such names are no bare names anywhere.
  const uint8_t last = name[name[0]];
  if (last == '.' || last == ' ') return kErrBadFileName;
  return 0;
}

// A name that is not there gives 0 with exists false, and the spec can then be used to create the
// file. kErrNoSuchFile instead means that something is there but may not be used: a folder, a
// broken alias or one that leads elsewhere. Callers must therefore test both the result and
// exists.
OSErr FolderFileSpec(int16_t volume, int32_t folderId, ConstStringPtr name, FileSpec* spec, bool* exists) {
  std::memset(spec, 0, sizeof *spec);
  *exists = false;
  if (OSErr err = CheckBareFileName(name)) return err;
  OSErr err = MakeFileSpec(volume, folderId, name, spec);
  if (err == kErrNoSuchFile) return 0;
  if (err) return err;
  FileSpec resolved = *spec;
  bool wasAlias = false;
  if (ResolveAliasFile(&resolved, &wasAlias) != 0) return kErrNoSuchFile;
  if (wasAlias && (resolved.volume != volume || resolved.folderId != folderId)) return kErrNoSuchFile;
  CatInfoBlock info{};
  info.name = resolved.name;
  info.volume = resolved.volume;
  info.folderId = resolved.folderId;
  if (PBGetCatInfo(&info) != 0 || (info.attributes & kCatFolder)) return kErrNoSuchFile;
  *spec = resolved;
  *exists = true;
  return 0;
}

// The name tests ignore the folder, so a file named like the data file counts as the database's
// own even when the data file lies elsewhere.
bool DatabaseOwnFile(const FileSpec* spec) {
  const uint8_t* name = spec->name;
  if (StructureHeader && SameFileName(name, StructureFileSpec.name)) return true;
  if (DataFileSpec.name[0] != 0) {
    if (SameFileName(name, DataFileSpec.name)) return true;
    const int32_t n = DataFileSpec.name[0];
    for (const char* suffix : {kJournalSuffix, kSealsSuffix}) {
      uint8_t companion[64];
      std::memcpy(companion, DataFileSpec.name + 1, size_t(n));
      std::memcpy(companion + n, suffix, 4);
      // A prefix test, not an equal one: for a data file "Sales" (n = 5) the nine characters
      // "Sales.QZW" also catch "sales.qzw2".
      if (FileNameStartsWith(name, companion, n + 4)) return true;
    }
  }
  if (FileNameStartsWith(name, reinterpret_cast<const uint8_t*>(kRequestLogPrefix), sizeof kRequestLogPrefix - 1))
    return true;
  // Segments, the log and whatever else the server has open.
  return FileSpecInUse(spec);
}

void ServeDatabaseFileGet(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 name = {0};
  // The name field is as wide as the body, at most 256 bytes. An empty body leaves the name empty,
  // which FolderFileSpec refuses as a bad name.
  if (body && length > 0) ReadBodyText(body, length, 0, length < 256 ? length : 256, name);
  int16_t volume = 0;
  int32_t folder = 0;
  if (!DatabaseFolderOf(&volume, &folder)) return FileReplyStatus(qzerr::kDirNotFound);
  FileSpec spec;
  bool exists = false;
  if (OSErr err = FolderFileSpec(volume, folder, name, &spec, &exists)) return FileReplyStatus(err);
  // Tested before exists, so an own name gets the same answer whether or not the file is there.
  if (DatabaseOwnFile(&spec)) return FileReplyStatus(kErrOwnFile);
  if (!exists) return FileReplyStatus(kErrNoSuchFile);
  int16_t file = 0;
  if (OSErr err = OpenDataForkFromSpec(&spec, kFileReadPermission, &file)) return FileReplyStatus(err);
  int32_t size = 0;
  OSErr err = GetEOF(file, &size);
  // The whole file goes into one block because the reply takes one buffer. An oversized file ends
  // with GetEOF's error here, unlike a plug-in, whose capped length is kept.
  Handle data = err ? nullptr : AllocHandle(size);
  if (!err && !data) err = qzerr::kMemFull;
  int32_t count = size;
  if (!err && count > 0) err = FSRead(file, &count, *data);
  (void)FSClose(file);  // read only: a failed close loses nothing
  if (err) {
    FileReplyStatus(err);
  } else {
    ReplyToClient(*data, size, 0);
  }
  FreeHandle(data);
}

void ServeDatabaseFilePut(int32_t) {
  // Refused before the body is looked at, so a user without design access learns nothing about the
  // name.
  if (!UserHasDesignAccess()) return FileReplyStatus(kStatusAccessRefused);
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  FileSpec spec;
  bool exists = false;
  if (OSErr err = DatabaseFileOfBody(body, length, &spec, &exists)) return FileReplyStatus(err);
  const OSType type = LoadLE32(body + kFileNameField);
  const OSType creator = LoadLE32(body + kFileNameField + 4);
  if (exists) {
    // Type and creator are given when a file is created, so an existing one is deleted rather than
    // overwritten. The spec is resolved: a put to an alias replaces its target. A file that
    // vanished in the meantime is no error.
    const OSErr err = DeleteFileFromSpec(&spec);
    if (err && err != kErrNoSuchFile) return FileReplyStatus(err);
  }
  FileReplyStatus(WriteNewFile(&spec, type, creator, body + kFilePutDataOffset, length - kFilePutDataOffset));
}

// 133 tells only whether the name is taken in the database folder: the
// database's own files and a folder of that name are taken as any file is,
// and nothing that is there is read or changed.
void ServeDatabaseFileExists(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 name;
  if (!ReadBodyText(body, length, 0, kFileNameField, name) || length < kFilePutDataOffset)
    return FileReplyStatus(kStatusBadBody);
  int16_t volume = 0;
  int32_t folder = 0;
  if (!DatabaseFolderOf(&volume, &folder)) return FileReplyStatus(qzerr::kDirNotFound);
  if (OSErr err = CheckBareFileName(name)) return FileReplyStatus(err);
  FileSpec spec;
  OSErr err = MakeFileSpec(volume, folder, name, &spec);
  // Success means the name was found, be it a file, a folder or an alias, which is not followed
  // here.
  if (err == 0) return FileReplyStatus(kStatusFileExists);
  if (err != kErrNoSuchFile) return FileReplyStatus(err);
  // Creating the file shows that the folder really accepts the name. A duplicate at this point
  // means that the name was taken after the lookup above.
  err = CreateFileFromSpec(&spec, LoadLE32(body + kFileNameField + 4), LoadLE32(body + kFileNameField), -1);
  if (err == qzerr::kDuplicateName) return FileReplyStatus(kStatusFileExists);
  if (err) return FileReplyStatus(err);
  // The trial file must go again; a status of 0 tells the client that the name is free.
  FileReplyStatus(DeleteFileFromSpec(&spec));
}

void ServePluginFolderList(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 4) return FileReplyStatus(kStatusBadBody);
  const uint32_t flags = LoadLE32(body);
  std::vector<uint8_t> reply(kPluginListHeadSize, 0);
  StoreReplyText(reply.data() + 2, kPublicationField, publicationName);

  PluginFolderChoice folder;
  // A folder that cannot be found is no error to the client: it gets the head with a count of 0.
  bool listed = PluginFolderOf(flags, &folder) == 0;
  if (listed && (flags & kPluginFolderKindMask) == 0) {
    // The structure beside the program: its plug-ins are the program's own.
    PluginFolderChoice program;
    // The other flags are kept, so both lookups concern the same platform's folder. If they meet,
    // index 0 answers an empty list and index 1 lists the plug-ins.
    if (PluginFolderOf((flags & ~kPluginFolderKindMask) | 1, &program) == 0 &&
        program.volume == folder.volume && program.folderId == folder.folderId)
      listed = false;
  }
  int32_t count = 0;
  // index counts catalog entries and count the listed ones: two files and a folder end the loop at
  // index 4 with count 2. The test index > 0 stops the loop when the 16-bit index wraps after
  // 32767.
  for (int16_t index = 1; listed && index > 0 && count < INT16_MAX; ++index) {
    uint8_t name[64] = {0};
    CatInfoBlock found{};
    found.name = name;
    found.volume = folder.volume;
    found.folderId = folder.folderId;
    found.index = index;
    if (PBGetCatInfo(&found) != 0) break;
    uint8_t entry[kPluginListEntrySize];
    if (!PluginListEntry(folder, found, name, entry)) continue;
    reply.insert(reply.end(), entry, entry + kPluginListEntrySize);
    ++count;
  }
  // Stored last because the count is known only now; the vector may have moved while growing, so
  // its address is taken afresh.
  StoreLE16(reply.data(), uint16_t(count));
  ReplyToClient(reply.data(), int32_t(reply.size()), 0);
}

void ServePluginFileGet(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  uint8_t head[kPluginFileHeadSize] = {};
  // Both lengths start as not there, so that the error answers below carry a complete head too.
  StoreLE32(head, uint32_t(kNoFileLength));
  StoreLE32(head + 4, uint32_t(kNoFileLength));
  // Four bytes of flags and at least one byte of name.
  if (!body || length < 5) return ReplyToClient(head, kPluginFileHeadSize, kStatusBadBody);
  Str255 name;
  ReadBodyText(body, length, 4, length - 4 < 256 ? length - 4 : 256, name);
  PluginFolderChoice folder;
  OSErr err = CheckBareFileName(name);
  if (!err) err = PluginFolderOf(LoadLE32(body), &folder);
  FileSpec spec;
  bool exists = false;
  if (!err) err = FolderFileSpec(folder.volume, folder.folderId, name, &spec, &exists);
  if (err) return ReplyToClient(head, kPluginFileHeadSize, err);

  StreamedPluginFile data, companion;
  // A missing plug-in is answered with status 0 and a length of -1, not with an error.
  if (exists) data.Open(&spec);
  CatInfoBlock info{};
  info.name = spec.name;
  info.volume = spec.volume;
  info.folderId = spec.folderId;
  if (data.file != 0 && PBGetCatInfo(&info) == 0) {
    StoreLE32(head + 8, info.fileType);
    StoreLE32(head + 12, info.creator);
  }
  if (folder.mac && data.file != 0) {
    Str255 companionName;
    // Built from the resolved name, so an alias brings its target's companion. A companion that
    // cannot be found or opened just leaves its length at -1.
    std::memcpy(companionName, spec.name, size_t(spec.name[0]) + 1);
    ReplaceFileExtension(companionName, kCompanionExtension);
    FileSpec companionSpec;
    bool found = false;
    if (FolderFileSpec(folder.volume, folder.folderId, companionName, &companionSpec, &found) == 0 && found)
      companion.Open(&companionSpec);
  }
  // The lengths must go out before the data, as nothing else separates the two files: with 100 and
  // 40, the first 100 of the 140 bytes that follow are the plug-in.
  StoreLE32(head, uint32_t(data.length));
  StoreLE32(head + 4, uint32_t(companion.length));
  ReplyToClient(head, kPluginFileHeadSize, 0);
  // Such a client gets the head alone; the open files are closed on return.
  if (CurrentProcessContext->request.apiClient) return;
  // Send is also true for an absent or empty file, so the companion is skipped only when the
  // connection failed.
  if (data.Send()) companion.Send();
}
