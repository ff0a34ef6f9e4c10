/*
 * Keeps the chain of open resource files: opens them from disk or memory, turns their maps into
 * entries, fills handles on demand and writes changed files back. Opening runs through OpenAtPath
 * or OpenImage to LoadMap and then JoinChain, which numbers the file and places it in the chain.
 * AttachHandle and StoredBytes carry data between file order and the machine order used in
 * handles. UpdateResFile builds a complete new file and renames it over the old one. The chain and
 * the handle map are shared state, and BindHandle and ForgetHandle keep the map and the entries in
 * step.
 */
#include "platform/rsrc/resource_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <unordered_map>

#include "platform/base/errors.h"
#include "platform/fs/private_modes.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_chain.h"
#include "platform/rsrc/resource_format.h"
#include "platform/text/charsets.h"

namespace {
// Leads from a bare handle to its entry. BindHandle adds to it and ForgetHandle removes.
std::unordered_map<Handle, ResourceEntry*>& HandleMap() {
  static std::unordered_map<Handle, ResourceEntry*> map;
  return map;
}

OSErr ErrnoToError(int e) {
  switch (e) {
    case ENOENT: return qzerr::kFileNotFound;
    case ENOTDIR: return qzerr::kDirNotFound;
    case EACCES:
    case EPERM: return qzerr::kAccessDenied;
    case EROFS: return qzerr::kWritePermission;
    case ENOSPC: return qzerr::kDiskFull;
    case EMFILE:
    case ENFILE: return qzerr::kTooManyFiles;
    case ENOMEM: return qzerr::kMemFull;
    default: return qzerr::kIO;
  }
}

// The name is a Pascal string: byte 0 holds the length and the text follows. The text is converted
// within its own buffer, whose length does not change, and then turned from a Windows path into a
// native one.
OSErr PosixPathOf(ConstStringPtr fileName, std::string* path) {
  if (!fileName || fileName[0] == 0) return qzerr::kBadName;
  std::string ansi(reinterpret_cast<const char*>(fileName + 1), fileName[0]);
  TextToNative(ansi.data(), ansi.data(), int32_t(ansi.size()));
  return NativeFromWindowsPath(ansi.c_str(), path);
}

OSErr ReadAt(const ResourceFile* f, uint64_t offset, void* out, size_t n) {
  if (f->image) {
    // Testing the offset first keeps the subtraction from wrapping. In a 100-byte image, offset 90
    // with n 20 is refused because 10 bytes remain.
    if (offset > f->imageSize || n > f->imageSize - offset) return qzerr::kMapRead;
    std::memcpy(out, f->image + offset, n);
    return qzerr::kNone;
  }
  uint8_t* p = static_cast<uint8_t*>(out);
  while (n > 0) {
    // pread may return fewer bytes than asked, so the loop advances by what came. An interrupted
    // call is simply repeated.
    ssize_t got = pread(f->fd, p, n, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return qzerr::kIO;
    if (got == 0) return qzerr::kMapRead;  // the file shrank under us
    p += got;
    n -= size_t(got);
    offset += uint64_t(got);
  }
  return qzerr::kNone;
}

// Repeats until everything is written, since pwrite may write a part; after an error the bytes
// already written stay in the file.
OSErr WriteAll(int fd, const uint8_t* p, size_t n, uint64_t offset) {
  while (n > 0) {
    ssize_t put = pwrite(fd, p, n, off_t(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return ErrnoToError(errno);
    p += put;
    n -= size_t(put);
    offset += uint64_t(put);
  }
  return qzerr::kNone;
}

// Reads header and map and fills the file's entries.
OSErr LoadMap(ResourceFile* f, uint64_t fileSize) {
  uint8_t head[kResourceHeaderSize];
  if (fileSize < kResourceHeaderSize) return qzerr::kMapRead;
  OSErr err = ReadAt(f, 0, head, sizeof head);
  if (err) return err;
  ResourceHeader header;
  // The decoder gets the real file size as well, though just the header bytes have been read.
  if ((err = DecodeResourceHeader(head, sizeof head, fileSize, &header))) return err;
  std::vector<uint8_t> map(header.mapLength);
  if ((err = ReadAt(f, header.mapOffset, map.data(), map.size()))) return err;
  std::vector<ResourceMapEntry> decoded;
  if ((err = DecodeResourceMap(map.data(), map.size(), header, &f->mapAttributes, &decoded)))
    return err;
  for (ResourceMapEntry& m : decoded) {
    auto e = std::make_unique<ResourceEntry>();
    e->file = f;
    e->type = m.type;
    e->id = m.id;
    e->attributes = m.attributes;
    e->name = std::move(m.name);
    e->onDisk = true;
    // The map counts from the start of the data area, entries from the start of the file, as
    // ReadAt needs. With the data area at 256, a map offset of 40 becomes 296.
    e->diskOffset = header.dataOffset + m.offset;
    e->diskSize = m.size;
    f->entries.push_back(std::move(e));
  }
  return qzerr::kNone;
}

// Numbers run from 1 to 32767, then wrap to 1, passing over those in use. The answer is -1 when
// all are taken.
int16_t NextRefNum() {
  ResourceChain& c = Chain();
  for (int tries = 0; tries < INT16_MAX; ++tries) {
    c.lastRefNum = c.lastRefNum >= INT16_MAX ? 1 : int16_t(c.lastRefNum + 1);
    if (!FindResourceFile(c.lastRefNum)) return c.lastRefNum;
  }
  return -1;
}

// Puts a freshly read file on top of the chain (or at its bottom), current,
// and loads the resources marked for preloading.
int16_t JoinChain(std::unique_ptr<ResourceFile> f, bool atBottom = false) {
  ResourceChain& c = Chain();
  f->refNum = NextRefNum();
  if (f->refNum < 0) {
    // ResourceFile does not close its descriptor when destroyed, so it is closed by hand.
    if (f->fd >= 0) close(f->fd);
    return SetResourceError(qzerr::kTooManyFiles), int16_t(-1);
  }
  ResourceFile* raw = f.get();
  c.files.insert(atBottom ? c.files.end() : c.files.begin(), std::move(f));
  // A file put at the bottom becomes current only when none is, so searches keep their starting
  // point.
  if (!atBottom || c.current == -1) c.current = raw->refNum;
  if (c.autoLoad)
    for (auto& e : raw->entries)
      // A resource that fails to preload is read again when it is asked
      // for, and that read reports the error.
      if (e->attributes & kResPreload) (void)AttachHandle(e.get(), true);
  SetResourceError(qzerr::kNone);
  return raw->refNum;
}

void FreeEntryHandles(ResourceFile* f) {
  for (auto& e : f->entries) {
    if (!e->handle) continue;
    // ForgetHandle clears the entry's pointer, so the handle is kept aside. The map must lose it
    // before it is freed, or a later handle at the same address would seem to belong to this
    // resource.
    Handle h = e->handle;
    ForgetHandle(e.get());
    FreeHandle(h);
  }
}

// Extended attributes (the Mac type and creator among them) survive the
// rewrite of a file.
void CopyExtendedAttributes(int from, int to) {
  char names[4096];
  ssize_t n = flistxattr(from, names, sizeof names);
  // The names lie one after another, each ended by a zero byte, hence the step of length plus one.
  // If listing fails, n is -1 and the loop does not run.
  for (ssize_t i = 0; i < n; i += ssize_t(std::strlen(names + i)) + 1) {
    char value[4096];
    ssize_t len = fgetxattr(from, names + i, value, sizeof value);
    if (len >= 0) fsetxattr(to, names + i, value, size_t(len), 0);
  }
}

// Flushes the folder, so that a new or replaced name reaches the disk too. "a/b" syncs "a", "b"
// syncs "." and "/b" syncs "/". Failures are ignored.
void SyncFolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int d = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    fsync(d);
    close(d);
  }
}

// Writes an image to a new temporary file beside `path`; answers its
// descriptor (open read-write) and name.
OSErr WriteTemporary(const std::string& path, const std::vector<uint8_t>& image, mode_t mode,
                     int* fdOut, std::string* tempName) {
  // The temporary shares the target's folder and so its file system, which link and rename need.
  std::string temp = path + ".qztmp-XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return ErrnoToError(errno);
  // mkostemp gives access to the owner alone, so the wanted mode is set here.
  fchmod(fd, mode);
  OSErr err = WriteAll(fd, image.data(), image.size(), 0);
  // The data must be on disk before the caller gives the file its final name; otherwise a crash
  // could leave that name on incomplete contents.
  if (!err && fsync(fd) != 0) err = ErrnoToError(errno);
  if (err) {
    close(fd);
    unlink(temp.c_str());
    return err;
  }
  *fdOut = fd;
  *tempName = temp;
  return qzerr::kNone;
}
}  // namespace

ResourceChain& Chain() {
  static ResourceChain chain;
  return chain;
}

void SetResourceError(OSErr err) { Chain().lastError = err; }

OSErr LastResourceError() { return Chain().lastError; }

ResourceFile* FindResourceFile(int16_t refNum) {
  for (auto& f : Chain().files)
    if (f->refNum == refNum) return f.get();
  return nullptr;
}

// With files 5, 3, 1 from the top and 3 current, the order is 3, 1; file 5 is passed over.
std::vector<ResourceFile*> SearchOrder(bool currentOnly) {
  std::vector<ResourceFile*> order;
  ResourceChain& c = Chain();
  bool started = false;
  for (auto& f : c.files) {
    started = started || f->refNum == c.current;
    if (!started) continue;
    order.push_back(f.get());
    if (currentOnly) break;
  }
  return order;
}

ResourceEntry* EntryOfHandle(Handle h) {
  if (!h) return nullptr;
  auto it = HandleMap().find(h);
  return it == HandleMap().end() ? nullptr : it->second;
}

// The entry's pointer, the map and the handle's resource bit are set together; ForgetHandle undoes
// all three.
void BindHandle(ResourceEntry* e, Handle h) {
  e->handle = h;
  HandleMap()[h] = e;
  SetHandleFlags(h, GetHandleFlags(h) | kHandleResource);
}

void ForgetHandle(ResourceEntry* e) {
  if (!e->handle) return;
  HandleMap().erase(e->handle);
  SetHandleFlags(e->handle, GetHandleFlags(e->handle) & ~kHandleResource);
  e->handle = nullptr;
  e->loaded = false;
}

// First makes sure the entry has a handle, then reads data into it if asked and needed. Without
// data a new handle stays empty, and a later call fills that same handle, so one already given out
// remains the right one.
OSErr AttachHandle(ResourceEntry* e, bool withData) {
  bool fresh = e->handle == nullptr;
  if (fresh) {
    Handle h = AllocEmptyHandle();
    if (!h) return qzerr::kMemFull;
    BindHandle(e, h);
  }
  Handle h = e->handle;
  // A lock set by the caller is remembered because the flags are rebuilt from the resource
  // attributes at the end.
  uint8_t callerLock = GetHandleFlags(h) & kHandleLocked;
  // A loaded handle with a null pointer has lost its data to purging. Zero-byte resources are left
  // out, having nothing to reread.
  bool purged = e->loaded && *h == nullptr && e->diskSize > 0;
  // A changed resource is not reread: the file holds older bytes that would overwrite the change.
  if (withData && e->onDisk && (!e->loaded || purged) && !(e->attributes & kResChanged)) {
    uint8_t saved = GetHandleFlags(h);
    // The lock is lifted for the resize; it returns with the flags set at the end or, on failure,
    // from saved.
    SetHandleFlags(h, saved & ~kHandleLocked);
    ResizeHandle(h, int32_t(e->diskSize));
    OSErr err = LastMemoryError();
    if (!err) err = ReadAt(e->file, e->diskOffset, *h, e->diskSize);
    if (err) {
      SetHandleFlags(h, saved);
      // A handle made by this call is taken back; an earlier one, which a caller may hold, stays
      // attached.
      if (fresh) {
        ForgetHandle(e);
        FreeHandle(h);
      }
      return err;
    }
    SwapResourceData(e->file->swapProc, e->type, kSwapToMachineOrder, *h, int32_t(e->diskSize));
    e->loaded = true;
  }
  if (fresh || e->loaded) {
    uint8_t flags = kHandleResource;
    if (e->attributes & kResLocked) flags |= kHandleLocked;
    // Changed data exist only in memory, so purging is not allowed while the change bit is set.
    if ((e->attributes & (kResPurgeable | kResChanged)) == kResPurgeable) flags |= kHandlePurgeable;
    SetHandleFlags(h, flags | callerLock);
  }
  return qzerr::kNone;
}

OSErr StoredBytes(ResourceEntry* e, std::vector<uint8_t>* out) {
  if (e->onDisk && !(e->attributes & kResChanged)) {
    out->resize(e->diskSize);
    return ReadAt(e->file, e->diskOffset, out->data(), out->size());
  }
  int32_t size = e->handle ? HandleByteSize(e->handle) : 0;
  // The swap below works on this copy, so the handle's own data stay in machine order.
  out->assign(size > 0 ? reinterpret_cast<uint8_t*>(*e->handle) : nullptr,
              size > 0 ? reinterpret_cast<uint8_t*>(*e->handle) + size : nullptr);
  SwapResourceData(e->file->swapProc, e->type, kSwapToFileOrder,
                   reinterpret_cast<Ptr>(out->data()), size);
  return qzerr::kNone;
}

OSErr AppendResourceData(ResourceEntry* e) {
  ResourceFile* f = e->file;
  if (!f->writable || f->fd < 0) return qzerr::kWritePermission;
  std::vector<uint8_t> bytes;
  OSErr err = StoredBytes(e, &bytes);
  if (err) return err;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return ErrnoToError(errno);
  uint64_t end = uint64_t(st.st_size);
  // Keeps file offsets within a positive 32-bit number; beyond that the answer is kDiskFull.
  if (end + bytes.size() > uint64_t(INT32_MAX)) return qzerr::kDiskFull;
  // Writing past the current end leaves the stored map and the data it points at intact until the
  // next update.
  if ((err = WriteAll(f->fd, bytes.data(), bytes.size(), end))) return err;
  e->onDisk = true;
  e->diskOffset = uint32_t(end);
  e->diskSize = uint32_t(bytes.size());
  e->attributes &= uint8_t(~kResChanged);
  // The map on disk does not know the new place yet, so the file still needs an update.
  f->dirty = true;
  return qzerr::kNone;
}

namespace {
// Permission 0: read-write when allowed, else read-only; 1: read-only;
// otherwise read-write or an error.
int16_t OpenAtPath(const std::string& path, int8_t permission) {
  bool writable = permission != 1;
  int fd = open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  // Only permission 0 falls back to reading, and only when access was refused or the file system
  // is read-only; a missing file is reported as such.
  if (fd < 0 && permission == 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return SetResourceError(ErrnoToError(errno)), int16_t(-1);
  struct stat st;
  // A folder can be opened for reading, so the type is tested; anything but a regular file counts
  // as not found.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return SetResourceError(qzerr::kFileNotFound), int16_t(-1);
  }
  // Device and inode identify a file whatever path led to it. A second open answers the first
  // one's number and makes it current, keeping the access it was first opened with.
  for (auto& open : Chain().files) {
    if (open->fd >= 0 && open->device == uint64_t(st.st_dev) && open->inode == uint64_t(st.st_ino)) {
      close(fd);
      Chain().current = open->refNum;
      SetResourceError(qzerr::kNone);
      return open->refNum;
    }
  }
  auto f = std::make_unique<ResourceFile>();
  f->path = path;
  f->fd = fd;
  f->writable = writable;
  f->device = uint64_t(st.st_dev);
  f->inode = uint64_t(st.st_ino);
  if (OSErr err = LoadMap(f.get(), uint64_t(st.st_size))) {
    close(fd);
    return SetResourceError(err), int16_t(-1);
  }
  return JoinChain(std::move(f));
}

// The bytes are not copied, so the caller's memory must outlive the file's place in the chain. The
// descriptor stays -1 and writable stays false, so updates write nothing.
int16_t OpenImage(const uint8_t* image, uint32_t byteCount, const char* label, bool atBottom) {
  auto f = std::make_unique<ResourceFile>();
  f->image = image;
  f->imageSize = byteCount;
  f->path = label ? label : "";
  OSErr err = image ? LoadMap(f.get(), byteCount) : qzerr::kMapRead;
  if (err) return SetResourceError(err), int16_t(-1);
  return JoinChain(std::move(f), atBottom);
}
}  // namespace

int16_t OpenResourceFile(ConstStringPtr fileName) {
  std::string path;
  OSErr err = PosixPathOf(fileName, &path);
  if (err) return SetResourceError(err), int16_t(-1);
  return OpenAtPath(path, 0);
}

int16_t OpenResourceFileFromSpec(const FileSpec* spec, int8_t permission) {
  std::string path;
  OSErr err = spec ? NativePathOfSpec(spec, &path) : qzerr::kParam;
  if (err) return SetResourceError(err), int16_t(-1);
  return OpenAtPath(path, permission);
}

int16_t OpenResourceImage(const uint8_t* image, uint32_t byteCount, const char* label) {
  return OpenImage(image, byteCount, label, false);
}

int16_t OpenResourceImageBelow(const uint8_t* image, uint32_t byteCount, const char* label) {
  return OpenImage(image, byteCount, label, true);
}

void CreateResourceFile(ConstStringPtr fileName) {
  std::string path;
  OSErr err = PosixPathOf(fileName, &path);
  if (err) {
    SetResourceError(err);
    return;
  }
  std::vector<ResourceMapEntry> none;
  // An image without entries is the starting content of a new file.
  std::vector<uint8_t> image = EncodeResourceImage(0, &none, {});
  int fd;
  std::string temp;
  if ((err = WriteTemporary(path, image, kPrivateFileMode, &fd, &temp))) {
    SetResourceError(err);
    return;
  }
  close(fd);
  // link() never replaces: an existing file answers EEXIST.
  if (link(temp.c_str(), path.c_str()) != 0)
    err = errno == EEXIST ? qzerr::kDuplicateName : ErrnoToError(errno);
  // The temporary name goes in either case; after a successful link the file lives on under its
  // final name.
  unlink(temp.c_str());
  if (!err) SyncFolderOf(path);
  SetResourceError(err);
}

// Until the rename succeeds, a failure leaves the old file and the entries' disk positions as they
// were.
void UpdateResFile(int16_t refNum) {
  ResourceFile* f = FindResourceFile(refNum);
  if (!f) {
    SetResourceError(qzerr::kResourceFileNotFound);
    return;
  }
  if (!f->writable || !f->dirty) {
    SetResourceError(qzerr::kNone);
    return;
  }
  std::vector<ResourceMapEntry> map(f->entries.size());
  std::vector<std::vector<uint8_t>> data(f->entries.size());
  // The bytes are gathered while the old descriptor is still open, since unchanged resources are
  // read from it.
  for (size_t i = 0; i < f->entries.size(); ++i) {
    ResourceEntry* e = f->entries[i].get();
    OSErr err = StoredBytes(e, &data[i]);
    if (err) {
      SetResourceError(err);
      return;
    }
    map[i].type = e->type;
    map[i].id = e->id;
    map[i].attributes = e->attributes;
    map[i].name = e->name;
  }
  std::vector<uint8_t> image = EncodeResourceImage(f->mapAttributes, &map, data);
  struct stat st;
  // The mask keeps the permission bits and drops the file type.
  mode_t mode = fstat(f->fd, &st) == 0 ? (st.st_mode & 07777) : kPrivateFileMode;
  int fd;
  std::string temp;
  OSErr err = WriteTemporary(f->path, image, mode, &fd, &temp);
  if (err) {
    SetResourceError(err);
    return;
  }
  CopyExtendedAttributes(f->fd, fd);
  // rename swaps the files in one step, so whoever opens the path finds either the old contents or
  // the new.
  if (rename(temp.c_str(), f->path.c_str()) != 0) {
    err = ErrnoToError(errno);
    close(fd);
    unlink(temp.c_str());
    SetResourceError(err);
    return;
  }
  SyncFolderOf(f->path);
  close(f->fd);
  // The temporary's descriptor now serves the file under its real name. The inode is a new one, so
  // it is read again below; otherwise OpenAtPath would not recognise the file as open.
  f->fd = fd;
  if (fstat(fd, &st) == 0) {
    f->device = uint64_t(st.st_dev);
    f->inode = uint64_t(st.st_ino);
  }
  for (size_t i = 0; i < f->entries.size(); ++i) {
    ResourceEntry* e = f->entries[i].get();
    e->onDisk = true;
    // The offsets and sizes come from the encoded map and count from the data area, which follows
    // the header directly.
    e->diskOffset = kResourceHeaderSize + map[i].offset;
    e->diskSize = map[i].size;
    e->attributes &= uint8_t(~kResChanged);
    // Once saved, a purgeable resource may leave memory again, because it can be reread.
    if (e->handle && (e->attributes & kResPurgeable)) AllowHandlePurge(e->handle);
  }
  f->dirty = false;
  SetResourceError(qzerr::kNone);
}

void CloseResourceFile(int16_t refNum) {
  ResourceChain& c = Chain();
  ResourceFile* f = FindResourceFile(refNum);
  if (!f) {
    SetResourceError(qzerr::kResourceFileNotFound);
    return;
  }
  UpdateResFile(refNum);
  // The update's outcome is kept aside for the end; the file is closed even when writing failed.
  OSErr updateError = c.lastError;
  // Handles still attached are freed here, so callers must not use them after the close.
  FreeEntryHandles(f);
  if (f->fd >= 0) close(f->fd);
  size_t at = 0;
  while (c.files[at].get() != f) ++at;
  c.files.erase(c.files.begin() + ptrdiff_t(at));
  // After the erase, the same index holds the next older file. With 3, 2, 1 open, closing a
  // current 2 selects 1, and closing a current 1, the bottom, selects 3 at the top.
  if (c.current == refNum) {
    if (at < c.files.size())
      c.current = c.files[at]->refNum;
    else
      c.current = c.files.empty() ? -1 : c.files.front()->refNum;
  }
  SetResourceError(updateError);
}

int16_t CurrentResourceFile() { return Chain().current; }

void SelectResourceFile(int16_t refNum) {
  if (!FindResourceFile(refNum)) {
    SetResourceError(qzerr::kResourceFileNotFound);
    return;
  }
  Chain().current = refNum;
  SetResourceError(qzerr::kNone);
}

int16_t HomeResourceFile(Handle resource) {
  ResourceEntry* e = EntryOfHandle(resource);
  if (!e) return SetResourceError(qzerr::kResourceNotFound), int16_t(-1);
  SetResourceError(qzerr::kNone);
  return e->file->refNum;
}

// Matches by device and inode as OpenAtPath does, but opens nothing and leaves the current file as
// it is. Images in memory have no descriptor and do not match.
int16_t OpenResourceFileNumber(const FileSpec* spec) {
  std::string path;
  struct stat st;
  if (NativePathOfSpec(spec, &path) != 0 || stat(path.c_str(), &st) != 0) return -1;
  for (const auto& open : Chain().files)
    if (open->fd >= 0 && open->device == uint64_t(st.st_dev) && open->inode == uint64_t(st.st_ino))
      return open->refNum;
  return -1;
}
