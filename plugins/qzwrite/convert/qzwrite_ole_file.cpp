/*
 * Reads and writes compound files of 512-byte sectors and 64-byte mini sectors over one VStream,
 * in one mode at a time. Open loads the FAT, directory, MiniFAT and the mini stream's sector list,
 * and OpenStream then copies a stream's whole chain into a private buffer. Create starts a file,
 * CreateStream hands out empty buffers, and closing a buffer appends its bytes while the chains
 * grow in memory. Commit stores what is still open, then puts the tables behind the data and the
 * header at the front. Both modes share the same tables, and entries are numbered from 1, one
 * above their directory index.
 */
#include "plugins/qzwrite/convert/qzwrite_ole_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfile_stream.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/fs/volumes.h"

namespace qzole {

// Sector n starts at byte (n + 1) * 512, because the header takes the file's first block.
constexpr int32_t kSector = 512;
constexpr int32_t kMiniSector = 64;
constexpr int32_t kEntryBytes = 128;
// A stream below this size is kept in mini sectors: 4095 bytes go to the mini stream, 4096 to
// ordinary sectors.
constexpr uint32_t kCutoff = 4096;
// Besides marking free table slots, this value serves in the code as "no sector yet": no previous
// unit in StoreUnit, nothing loaded in ReadStreamInto.
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kNoLink = 0xFFFFFFFF;
// The slots run from offset 76 to the header's end: 76 + 4 * 109 = 512.
constexpr int32_t kHeaderSlots = 109;
// 127 numbers fill 508 bytes; the last 4 bytes of the sector hold the number of the next DIFAT
// sector.
constexpr int32_t kDifatSlots = 127;
// The reading tables start at 256 KB (in 32-bit entries).
constexpr size_t kTableReserve = 0x40000 / 4;
constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// {00020906-0000-0000-C000-000000000046}, the class of Word documents.
constexpr uint8_t kWordClass[16] = {0x06, 0x09, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr uint32_t kTempType = 0x58585858;     // 'XXXX'
constexpr uint32_t kTempCreator = 0x515A5737;  // 'QZW7'

// Reads byte by byte, so neither the alignment of p nor the machine's byte order matters.
uint32_t Load32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Store16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Store32(uint8_t* p, uint32_t v) {
  Store16(p, uint16_t(v));
  Store16(p + 2, uint16_t(v >> 16));
}
// A directory index as read, as an entry number; fixed against the table's
// size once the whole directory is in.
int32_t EntryNumber(uint32_t index) { return index >= 0x7FFFFFFF ? -1 : int32_t(index + 1); }
// The inverse of EntryNumber: entry 1 gives index 0, while both 0 and -1 give the "no link" value.
uint32_t DirectoryIndex(int32_t entry) { return entry <= 0 ? kNoLink : uint32_t(entry - 1); }
// Rounds up: 513 bytes in units of 512 give 2, and 0 bytes give 0.
uint32_t Units(uint64_t bytes, uint32_t unit) { return uint32_t((bytes + unit - 1) / unit); }

// One 128-byte entry as written.
void PutEntry(uint8_t* out, const QZWriteOleFile::Entry& entry, uint32_t nowHigh, uint32_t nowLow) {
  std::memset(out, 0, size_t(kEntryBytes));
  // The name field has 32 units, so 31 are kept and the cleared one after them ends the name.
  const size_t length = entry.name.size() < 31 ? entry.name.size() : 31;
  for (size_t i = 0; i < length; ++i) Store16(out + 2 * i, uint16_t(entry.name[i]));
  // The length is in bytes and counts the ending zero: "Root Entry" gives (10 + 1) * 2 = 22. An
  // unused entry keeps 0.
  if (entry.type != 0) Store16(out + 64, uint16_t((length + 1) * 2));
  out[66] = entry.type;
  Store32(out + 68, DirectoryIndex(entry.left));
  Store32(out + 72, DirectoryIndex(entry.right));
  Store32(out + 76, DirectoryIndex(entry.child));
  if (entry.type == 5) std::memcpy(out + 80, kWordClass, sizeof kWordClass);
  // The creation time goes to storages alone, the change time below to storages and the root;
  // streams carry neither. The low half comes first.
  if (entry.type == 1) Store32(out + 100, nowLow), Store32(out + 104, nowHigh);
  if (entry.type == 1 || entry.type == 5) Store32(out + 108, nowLow), Store32(out + 112, nowHigh);
  // An unused entry keeps start and size at zero, whatever its fields hold.
  if (entry.type == 0) return;
  Store32(out + 116, entry.start);
  Store32(out + 120, entry.size);
}

}  // namespace qzole

QZWriteOleFile::QZWriteOleFile(VStream* file) : file_(file) {}

QZWriteOleFile::~QZWriteOleFile() {
  // An object destroyed while writing still finishes its file, so leaving out Commit loses the
  // result code but not the attempt to save.
  if (writing_) {
    (void)Commit();  // a destructor answers no one; the file is closed either way
  } else if (reading_) {
    (void)Close();
  }
  while (!open_.empty()) {
    FreeRecord(&open_.back());
    open_.pop_back();
  }
}

// --- reading ---------------------------------------------------------------

uint32_t QZWriteOleFile::FileBlocks() {
  // The header's block is counted too, so a sector number is valid when sector + 1 is below this
  // count. A length that is zero or negative gives 0 blocks.
  const int32_t length = file_->GetSize();
  return length <= 0 ? 0 : qzole::Units(uint64_t(length), qzole::kSector);
}

// A sector that lies (at least in part) in the file; what the file lacks of
// its last block reads as zeros.
bool QZWriteOleFile::ReadSector(uint32_t sector, uint8_t* buffer) {
  // The sum is made in 64 bits, since 0xFFFFFFFF + 1 would wrap to 0 in 32 and pass. A file of
  // 1536 bytes has 3 blocks, so sectors 0 and 1 are accepted and 2 is refused.
  if (uint64_t(sector) + 1 >= FileBlocks()) return false;
  const int32_t position = int32_t((sector + 1) * uint32_t(qzole::kSector));
  // The test above puts position before the end of the file, so at least one byte is left to read.
  int32_t count = file_->GetSize() - position;
  if (count > qzole::kSector) count = qzole::kSector;
  std::memset(buffer, 0, size_t(qzole::kSector));
  if (file_->SetPosition(position) != 0) return false;
  return file_->ReadBytes(buffer, count) == 0;
}

// A FAT chain's sectors; 2 when it leaves the file or the FAT, or runs
// longer than the file has sectors (a cycle).
int16_t QZWriteOleFile::LoadChain(uint32_t first, std::vector<uint32_t>* sectors) {
  const uint32_t blocks = FileBlocks();
  // A chain that starts with the end mark is empty and valid. The length test below counts what
  // *sectors already holds, so callers pass an empty vector.
  for (uint32_t sector = first; sector != qzole::kEndOfChain;) {
    // The size test against fat_ must come before the lookup below; it also refuses the free and
    // FAT marks when they turn up as links.
    if (uint64_t(sector) + 1 >= blocks || sector >= fat_.size() || sectors->size() >= blocks) return 2;
    sectors->push_back(sector);
    sector = fat_[sector];
  }
  return 0;
}

// Collects the numbers of the FAT sectors, first from the header and then from the DIFAT sectors,
// and appends each sector's 128 entries to fat_, so that fat_[n] is the link of sector n. The
// order of the slots therefore matters.
int16_t QZWriteOleFile::LoadFat(const uint8_t* header) {
  const uint32_t blocks = FileBlocks();
  uint8_t sector[qzole::kSector];
  fat_.reserve(qzole::kTableReserve);
  // At most one FAT sector per block of the file.
  auto append = [&](uint32_t fatSector) {
    // Without the bound, a file that names the same FAT sector again and again could make the
    // table grow far beyond what its length can justify.
    if (fat_.size() / (qzole::kSector / 4) >= blocks || !ReadSector(fatSector, sector)) return false;
    for (int32_t i = 0; i < qzole::kSector; i += 4) fat_.push_back(qzole::Load32(sector + i));
    return true;
  };
  for (int32_t slot = 0; slot < qzole::kHeaderSlots; ++slot) {
    const uint32_t fatSector = qzole::Load32(header + 76 + 4 * slot);
    // A free slot ends the list; slots after it are not looked at.
    if (fatSector == qzole::kFreeSect) break;
    if (!append(fatSector)) return 2;
  }
  uint32_t next = qzole::Load32(header + 68);
  const uint32_t count = qzole::Load32(header + 72);
  uint8_t difat[qzole::kSector];
  // The walk goes by the header's count and not by an end mark. The bound k >= blocks stops a huge
  // count whose links run in a circle.
  for (uint32_t k = 0; k < count; ++k) {
    if (k >= blocks || !ReadSector(next, difat)) return 2;
    for (int32_t slot = 0; slot < qzole::kDifatSlots; ++slot) {
      const uint32_t fatSector = qzole::Load32(difat + 4 * slot);
      if (fatSector == qzole::kFreeSect) break;
      if (!append(fatSector)) return 2;
    }
    // The link sits in the slot after the 127 numbers, at offset 508. It is checked by ReadSector
    // only if another round follows.
    next = qzole::Load32(difat + 4 * qzole::kDifatSlots);
  }
  return 0;
}

// An unused entry ends its sector; the slots after it stay unused entries,
// so that every entry keeps the number its directory index gives it.
int16_t QZWriteOleFile::LoadDirectory(uint32_t first) {
  std::vector<uint32_t> sectors;
  if (int16_t result = LoadChain(first, &sectors); result != 0) return result;
  uint8_t sector[qzole::kSector];
  for (uint32_t at : sectors) {
    if (!ReadSector(at, sector)) return 2;
    bool ended = false;
    for (int32_t i = 0; i < qzole::kSector / qzole::kEntryBytes; ++i) {
      const uint8_t* in = sector + i * qzole::kEntryBytes;
      Entry entry;
      // Once set, this holds for the rest of the sector and starts afresh in the next one. If slot
      // 1 of 4 is unused, slots 2 and 3 become unused entries too, but the next sector still
      // starts at entry 5.
      ended = ended || in[66] == 0;
      if (!ended) {
        for (int32_t unit = 0; unit < 31; ++unit) {
          const char16_t c = char16_t(in[2 * unit] | in[2 * unit + 1] << 8);
          if (c == 0) break;
          entry.name += c;
        }
        entry.type = in[66];
        entry.left = qzole::EntryNumber(qzole::Load32(in + 68));
        entry.right = qzole::EntryNumber(qzole::Load32(in + 72));
        entry.child = qzole::EntryNumber(qzole::Load32(in + 76));
        entry.start = qzole::Load32(in + 116);
        entry.size = qzole::Load32(in + 120);
        // This is false only for a stream of 4096 bytes or more. The root gets true as well, but
        // its own chain is read through the FAT in LoadTables.
        entry.mini = !(entry.type == 2 && entry.size >= qzole::kCutoff);
      }
      entries_.push_back(entry);
    }
  }
  // Links may point forward, so they can be checked only now. After this a link is -1 or a number
  // from 1 to count.
  const int32_t count = int32_t(entries_.size());
  for (Entry& entry : entries_) {
    for (int32_t* link : {&entry.left, &entry.right, &entry.child})
      if (*link > count) *link = -1;
  }
  // An empty directory is refused here, which lets LoadTables use entries_[0] and FindRootEntry
  // fall back to entry 1.
  return entries_.empty() ? 2 : 0;
}

// Answers 1 when the file is no compound file and 2 when it is one but is damaged. The FAT has to
// be loaded first, because the directory, the MiniFAT and the mini stream are all found by
// following its chains.
int16_t QZWriteOleFile::LoadTables() {
  uint8_t header[qzole::kSector];
  // In a file shorter than 512 bytes the missing part of the header then reads as free slots.
  std::memset(header, 0xFF, sizeof header);
  const int32_t length = file_->GetSize();
  // 80 bytes reach just past the first FAT slot at offset 76.
  if (length < 80 || file_->SetPosition(0) != 0 ||
      file_->ReadBytes(header, length < qzole::kSector ? length : qzole::kSector) != 0)
    return 1;
  if (std::memcmp(header, qzole::kSignature, sizeof qzole::kSignature) != 0) return 1;
  for (int32_t i = 8; i < 24; ++i)
    if (header[i] != 0) return 1;
  if (int16_t result = LoadFat(header); result != 0) return result;
  if (int16_t result = LoadDirectory(qzole::Load32(header + 48)); result != 0) return result;
  const uint32_t firstMiniFat = qzole::Load32(header + 60);
  // Either mark means that there is no MiniFAT; miniFat_ then stays empty and a mini stream that
  // names any mini sector is refused on reading.
  if (firstMiniFat != qzole::kEndOfChain && firstMiniFat != qzole::kFreeSect) {
    std::vector<uint32_t> sectors;
    if (int16_t result = LoadChain(firstMiniFat, &sectors); result != 0) return result;
    uint8_t sector[qzole::kSector];
    miniFat_.reserve(qzole::kTableReserve);
    for (uint32_t at : sectors) {
      if (!ReadSector(at, sector)) return 2;
      for (int32_t i = 0; i < qzole::kSector; i += 4) miniFat_.push_back(qzole::Load32(sector + i));
    }
  }
  // The first entry's start is the chain of the mini stream. Its sector numbers are kept in order,
  // so that a mini sector's place can be found by division.
  const uint32_t containerStart = entries_[0].start;
  if (containerStart != qzole::kEndOfChain && containerStart != qzole::kFreeSect) {
    if (int16_t result = LoadChain(containerStart, &container_); result != 0) return result;
  }
  // The file's own error state is looked at as well; values up to kEndOfData are let pass.
  return file_->GetError() > verr::kEndOfData ? 2 : 0;
}

// Answers 7 while writing, 0 if already open for reading, 2 when the file cannot be opened or is
// damaged, and 1 when it is not a compound file.
int16_t QZWriteOleFile::Open() {
  if (writing_) return 7;
  if (reading_) return 0;
  if (file_ == nullptr) return 2;
  file_->SetByteOrder(kSetOrderLittle, kSetOrderLittle);
  const int16_t opened = file_->OpenForRead();
  // A file that was already open stays open: neither a failed load nor Close closes it.
  callersFile_ = opened == verr::kAlreadyOpen;
  if (opened != 0 && !callersFile_) return 2;
  const int16_t result = LoadTables();
  if (result != 0) {
    // The tables may be half filled when a load fails; emptying them lets a later Open or Create
    // start from nothing.
    FreeTables();
    if (!callersFile_) (void)file_->CloseRead();  // the load's failure is the answer
    return result;
  }
  reading_ = true;
  return 0;
}

int32_t QZWriteOleFile::FindRootEntry() const {
  // The root is sought by name, and the first entry stands in when no used entry has it.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].type != 0 && entries_[i].name == u"Root Entry") return int32_t(i + 1);
  return 1;
}

// The first entry of the directory named name that hangs in the tree of
// siblings below the Root Entry's child; 0 when none does.
int32_t QZWriteOleFile::FindInRootTree(const char16_t* name) {
  const int32_t count = int32_t(entries_.size());
  // The marks serve twice: they stop links that run in a circle, and they tell the second pass
  // which entries hang in the tree. The explicit stack keeps a long sibling chain off the call
  // stack.
  std::vector<uint8_t> inTree(size_t(count) + 1, 0);
  std::vector<int32_t> pending = {entries_[size_t(FindRootEntry() - 1)].child};
  while (!pending.empty()) {
    const int32_t at = pending.back();
    pending.pop_back();
    if (at < 1 || at > count || inTree[size_t(at)]) continue;
    inTree[size_t(at)] = 1;
    // Child links are not followed, so a stream inside a storage is not found by its name.
    pending.push_back(entries_[size_t(at - 1)].left);
    pending.push_back(entries_[size_t(at - 1)].right);
  }
  VUniString sought;
  sought.SetUniCString(name);
  VUniString own;
  // The search runs in directory order, not tree order, so of two entries with an equal name the
  // lower number wins.
  for (int32_t at = 1; at <= count; ++at) {
    const Entry& entry = entries_[size_t(at - 1)];
    if (!inTree[size_t(at)] || entry.type == 0) continue;
    own.SetUniCString(entry.name.c_str());
    if (own.CompareTo(&sought, 0) == 0) return at;
  }
  return 0;
}

// Copies the chain in whole units up to its end mark; the entry's recorded size does not stop it.
// Answers 2 for a broken chain and 4 when the buffer cannot take the bytes.
int16_t QZWriteOleFile::ReadStreamInto(const Entry& entry, VStream* buffer) {
  uint8_t sector[qzole::kSector];
  if (entry.mini) {
    uint32_t loaded = qzole::kFreeSect;
    size_t steps = 0;
    // The lookup in the loop's step runs after the body, which has by then checked mini against
    // the table.
    for (uint32_t mini = entry.start; mini != qzole::kEndOfChain; mini = miniFat_[mini]) {
      // Eight mini sectors share a sector: mini sector 19 lies in container_[2] at offset 3 * 64 =
      // 192.
      const uint32_t index = mini / (qzole::kSector / qzole::kMiniSector);
      if (mini >= miniFat_.size() || ++steps > miniFat_.size() || index >= container_.size()) return 2;
      // Neighbouring mini sectors mostly lie in the same sector, which is then read once. The
      // start value matches none, since LoadChain lets no free mark into container_.
      if (loaded != container_[index]) {
        if (!ReadSector(container_[index], sector)) return 2;
        loaded = container_[index];
      }
      if (buffer->WriteBytes(sector + (mini % (qzole::kSector / qzole::kMiniSector)) * qzole::kMiniSector,
                             qzole::kMiniSector) != 0)
        return 4;
    }
    return 0;
  }
  const uint32_t blocks = FileBlocks();
  size_t steps = 0;
  for (uint32_t at = entry.start; at != qzole::kEndOfChain; at = fat_[at]) {
    // A file of n blocks has n - 1 sectors, so the n-th step proves that the chain runs in a
    // circle.
    if (++steps >= blocks || at >= fat_.size() || !ReadSector(at, sector)) return 2;
    if (buffer->WriteBytes(sector, qzole::kSector) != 0) return 4;
  }
  return 0;
}

// Answers 6 when not reading, 5 for a missing name, an unknown stream or an empty one, 4 when no
// buffer can be had, and 2 for a broken chain. The stream handed out stays owned by this object
// and dies with CloseStream or Close.
int16_t QZWriteOleFile::OpenStream(const char16_t* name, VStream** stream) {
  if (stream != nullptr) *stream = nullptr;
  if (!reading_) return 6;
  if (name == nullptr || stream == nullptr) return 5;
  const int32_t found = FindInRootTree(name);
  if (found == 0) return 5;
  const Entry& entry = entries_[size_t(found - 1)];
  if (entry.size == 0) return 5;
  // Whole units of the recorded size, but never more than the file holds.
  uint64_t capacity = uint64_t(qzole::Units(entry.size, entry.mini ? qzole::kMiniSector : qzole::kSector)) *
                      uint32_t(entry.mini ? qzole::kMiniSector : qzole::kSector);
  // The recorded size comes from the file and may claim up to 4 GB; the bound keeps a small
  // damaged file from asking for a huge block.
  if (capacity > uint64_t(FileBlocks()) * qzole::kSector) capacity = uint64_t(FileBlocks()) * qzole::kSector;
  OpenStreamRecord record;
  if (MakeBuffer(int32_t(capacity), &record) != 0) return 4;
  VStream* buffer = record.buffer;
  int16_t result = ReadStreamInto(entry, buffer);
  if (result == 0) {
    // The position tells how many bytes the chain really gave. A chain shorter than the recorded
    // size would otherwise leave unwritten bytes at the end of the buffer.
    const int32_t written = buffer->GetPosition();
    if (written >= 0 && buffer->GetSize() > written && buffer->Resize(written) != 0) result = 4;
    if (buffer->CloseWrite(true) != 0 && result == 0) result = 4;
  }
  if (result == 0) {
    buffer->SetByteOrder(kSetOrderLittle, kSetOrderLittle);
    if (buffer->OpenForRead() != 0) result = 4;
  }
  // The record is not yet in open_, so it has to be freed here.
  if (result != 0) {
    FreeRecord(&record);
    return result;
  }
  open_.push_back(record);
  *stream = buffer;
  return 0;
}

int16_t QZWriteOleFile::Close() {
  if (!reading_) return 6;
  // Streams still handed out are destroyed here, so callers must not use their pointers after
  // Close.
  while (!open_.empty()) {
    FreeRecord(&open_.back());
    open_.pop_back();
  }
  FreeTables();
  if (!callersFile_) (void)file_->CloseRead();  // nothing was written: nothing to lose
  reading_ = false;
  return 0;
}

int32_t QZWriteOleFile::GetOverheadSize() {
  if (file_ == nullptr) return 0;
  // The sum runs in 64 bits because recorded sizes may add up to more than the file's length,
  // which makes the result negative. Before Open there are no entries, and the result is the plain
  // file length.
  int64_t overhead = file_->GetSize();
  for (const Entry& entry : entries_) overhead -= entry.size;
  return overhead < INT32_MIN ? INT32_MIN : int32_t(overhead);
}

// --- buffers ---------------------------------------------------------------

// A memory block with a stream over it, or, when no block can be had, a
// private temporary file; the buffer is left open for writing.
int16_t QZWriteOleFile::MakeBuffer(int32_t capacity, OpenStreamRecord* record) {
  if (gMemoryMgr != nullptr) {
    // Reading passes the expected capacity; a stream to be written starts at 0 and grows with its
    // contents.
    record->memory = capacity > 0 ? gMemoryMgr->NewHandle(capacity, 0) : gMemoryMgr->NewEmptyHandle();
    if (record->memory != nullptr) {
      record->buffer = new VHandleStream(&record->memory);
      if (record->buffer->OpenForWrite() == 0) return 0;
      // This leaves the record empty again, so that the attempt with a file below starts with
      // nothing to leak.
      FreeRecord(record);
    }
  }
  const char* folder = std::getenv("TMPDIR");
  record->tempPath = std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") + "/QZWrite0.XXXXXX";
  // mkstemp creates the file and replaces the six X in place, so it needs the string's own buffer.
  const int descriptor = mkstemp(record->tempPath.data());
  if (descriptor < 0) {
    // With no file created, an empty path keeps FreeRecord from trying to delete one.
    record->tempPath.clear();
    return 4;
  }
  (void)close(descriptor);  // the file stays; the framework's file opens it by name
  std::string path;
  if (WindowsFromNativePath(record->tempPath, &path) != 0) {
    FreeRecord(record);
    return 4;
  }
  record->tempFile = new VFile(path.c_str(), qzole::kTempType, qzole::kTempCreator, 1);
  record->buffer = new VFileStream(record->tempFile, 1);
  if (record->buffer->OpenForWrite() == 0) return 0;
  FreeRecord(record);
  return 4;
}

// The stream goes first because it works on the memory block or file released after it. Each field
// is reset, so a half-built record can be passed, and the same record twice.
void QZWriteOleFile::FreeRecord(OpenStreamRecord* record) {
  delete record->buffer;  // closes it and its file
  record->buffer = nullptr;
  if (record->memory != nullptr) gMemoryMgr->DisposeHandle(record->memory);
  record->memory = nullptr;
  delete record->tempFile;
  record->tempFile = nullptr;
  if (!record->tempPath.empty()) (void)unlink(record->tempPath.c_str());  // gone already is as good
  record->tempPath.clear();
}

int32_t QZWriteOleFile::FindRecord(VStream* stream) const {
  for (size_t i = 0; i < open_.size(); ++i)
    if (stream != nullptr && open_[i].buffer == stream) return int32_t(i);
  return -1;
}

int16_t QZWriteOleFile::CloseStream(VStream* stream) {
  if (!reading_ && !writing_) return 6;
  const int32_t index = FindRecord(stream);
  if (index < 0) return 5;
  // The record leaves open_ before it is stored, so a stream is gone even when storing fails and
  // cannot be closed a second time.
  OpenStreamRecord record = open_[size_t(index)];
  open_.erase(open_.begin() + index);
  // While writing, this is the moment the bytes reach the file, so the order of closing decides
  // the order of the sectors.
  const int16_t result = writing_ ? StoreStream(&record) : 0;
  FreeRecord(&record);
  return result;
}

// --- writing ---------------------------------------------------------------

int16_t QZWriteOleFile::Create() {
  // Answers 8 while reading, 0 if already writing, and 9 when the file is missing or cannot be
  // opened or written.
  if (reading_) return 8;
  if (writing_) return 0;
  if (file_ == nullptr) return 9;
  FreeTables();
  file_->SetByteOrder(kSetOrderLittle, kSetOrderLittle);
  const int16_t opened = file_->OpenForWrite();
  callersFile_ = opened == verr::kAlreadyOpen;
  if (opened != 0 && !callersFile_) return 9;
  // Holds the header's place until Commit writes the real one. A save that breaks off before that
  // leaves a block without the signature, which LoadTables does not take for a compound file.
  uint8_t placeholder[qzole::kSector];
  std::memset(placeholder, 0xFF, sizeof placeholder);
  if (!PutAt(0, placeholder, qzole::kSector)) {
    if (!callersFile_) (void)file_->CloseWrite(true);  // the failed write is the answer
    return 9;
  }
  writing_ = true;
  planned_ = false;
  nextSector_ = 0;
  nextMiniSector_ = 0;
  rootSizePosition_ = -1;
  // The root must be the first entry: StoreUnit sets the mini stream's start in entries_[0], and
  // EndFile writes the size into the directory's first slot.
  Entry root;
  root.name = u"Root Entry";
  root.type = 5;
  root.start = qzole::kEndOfChain;
  entries_.push_back(root);
  return 0;
}

// Nothing goes to the file yet. The new entry hangs nowhere until the caller links it with
// SetChildOf or one of the sibling setters, and a search by name in the finished file follows
// those links alone.
int16_t QZWriteOleFile::CreateStream(const char16_t* name, VStream** stream) {
  if (stream != nullptr) *stream = nullptr;
  if (!writing_) return 6;
  if (stream == nullptr) return 4;
  OpenStreamRecord record;
  if (MakeBuffer(0, &record) != 0) return 4;
  Entry entry;
  entry.name = std::u16string(name != nullptr ? name : u"").substr(0, 31);
  entry.type = 2;
  entries_.push_back(entry);
  // The size after the push is the new entry's number, as numbers start at 1.
  record.entry = int32_t(entries_.size());
  open_.push_back(record);
  *stream = record.buffer;
  return 0;
}

// Adds an entry without contents; *entry receives its number, which SetChildOf takes to hang a
// stream below it.
int16_t QZWriteOleFile::CreateStorage(const char16_t* name, int32_t* entry) {
  if (!writing_) return 6;
  if (entry == nullptr) return 4;
  Entry storage;
  storage.name = std::u16string(name != nullptr ? name : u"").substr(0, 31);
  storage.type = 1;
  entries_.push_back(storage);
  *entry = int32_t(entries_.size());
  return 0;
}

// The member pointer picks the side to set. The stream has to be open still, because it is found
// through open_: link it before CloseStream. An entry of -1 removes the link, while 0 is refused.
int16_t QZWriteOleFile::LinkOf(VStream* stream, int32_t entry, int32_t Entry::*link) {
  const int32_t index = FindRecord(stream);
  if (!writing_ || index < 0 || entry == 0 || entry < -1 || entry > int32_t(entries_.size())) return 5;
  entries_[size_t(open_[size_t(index)].entry - 1)].*link = entry;
  return 0;
}

// The arguments run the other way round here: the stream becomes the child of entry. Entry 1 is
// the root, so SetChildOf(stream, 1) hangs a stream at the top.
int16_t QZWriteOleFile::SetChildOf(VStream* stream, int32_t entry) {
  const int32_t index = FindRecord(stream);
  if (!writing_ || index < 0 || entry < 1 || entry > int32_t(entries_.size())) return 5;
  entries_[size_t(entry - 1)].child = open_[size_t(index)].entry;
  return 0;
}

int16_t QZWriteOleFile::SetLeftSibling(VStream* stream, int32_t entry) { return LinkOf(stream, entry, &Entry::left); }

int16_t QZWriteOleFile::SetRightSibling(VStream* stream, int32_t entry) { return LinkOf(stream, entry, &Entry::right); }

int16_t QZWriteOleFile::SetLeftSiblingTo(VStream* stream, VStream* sibling) {
  const int32_t index = FindRecord(sibling);
  return index < 0 ? 5 : LinkOf(stream, open_[size_t(index)].entry, &Entry::left);
}

int16_t QZWriteOleFile::SetRightSiblingTo(VStream* stream, VStream* sibling) {
  const int32_t index = FindRecord(sibling);
  return index < 0 ? 5 : LinkOf(stream, open_[size_t(index)].entry, &Entry::right);
}

bool QZWriteOleFile::PutAt(int32_t position, const void* bytes, int32_t count) {
  return file_->SetPosition(position) == 0 && file_->WriteBytes(bytes, count) == 0;
}

// A count of 0 writes nothing and succeeds, which is what a completely filled unit passes.
bool QZWriteOleFile::PutZeros(int32_t position, int32_t count) {
  static const uint8_t zeros[qzole::kSector] = {};
  for (int32_t done = 0; done < count; done += qzole::kSector)
    if (!PutAt(position + done, zeros, count - done < qzole::kSector ? count - done : qzole::kSector)) return false;
  return true;
}

// One sector (or mini sector) of a stream: taken from the next free one,
// chained after *previous, written and padded with zeros. The mini stream
// container grows by a sector whenever a mini sector falls beyond it.
int16_t QZWriteOleFile::StoreUnit(const uint8_t* bytes, int32_t count, bool mini, uint32_t* previous) {
  if (planned_) return 10;  // no chains after the tables' plan
  int32_t position = 0;
  int32_t unit = qzole::kSector;
  if (mini) {
    unit = qzole::kMiniSector;
    // miniFat_ grows by one entry for each number taken, so the new entry's index is the number
    // itself. The same holds for nextSector_ and fat_.
    const uint32_t sector = nextMiniSector_++;
    miniFat_.push_back(qzole::kEndOfChain);
    if (*previous != qzole::kFreeSect) miniFat_[*previous] = sector;
    *previous = sector;
    const size_t index = sector / (qzole::kSector / qzole::kMiniSector);
    // Mini sectors 0 to 7 fit the first container sector; number 8 gives index 1 and calls for a
    // second.
    if (index >= container_.size()) {
      // Container sectors come from the same counter as those of large streams, so the two may
      // alternate in the file and the container has to be chained through the FAT.
      const uint32_t grown = nextSector_++;
      fat_.push_back(qzole::kEndOfChain);
      if (container_.empty()) {
        entries_[0].start = grown;
      } else {
        fat_[container_.back()] = grown;
      }
      container_.push_back(grown);
    }
    // With container_[2] at sector 7, mini sector 19 goes to (7 + 1) * 512 + 3 * 64 = 4288.
    position = int32_t((container_[index] + 1) * uint32_t(qzole::kSector) +
                       (sector % (qzole::kSector / qzole::kMiniSector)) * qzole::kMiniSector);
  } else {
    const uint32_t sector = nextSector_++;
    fat_.push_back(qzole::kEndOfChain);
    if (*previous != qzole::kFreeSect) fat_[*previous] = sector;
    *previous = sector;
    position = int32_t((sector + 1) * uint32_t(qzole::kSector));
  }
  // A last piece of 300 bytes in an ordinary sector is followed by 212 zeros.
  if (!PutAt(position, bytes, count) || !PutZeros(position + count, unit - count)) return 4;
  return 0;
}

int16_t QZWriteOleFile::StoreStream(OpenStreamRecord* record) {
  // The reference stays good through the loops below, since StoreUnit adds no entries.
  Entry& entry = entries_[size_t(record->entry - 1)];
  VStream* buffer = record->buffer;
  // The length is taken before the buffer is closed.
  const int32_t length = buffer->GetSize();
  if (buffer->CloseWrite(true) > verr::kEndOfData) return 4;
  entry.size = uint32_t(length < 0 ? 0 : length);
  entry.mini = entry.size < qzole::kCutoff;
  // An empty stream owns no sector: readers take any other start as a
  // broken chain.
  entry.start = entry.size == 0 ? qzole::kEndOfChain : entry.mini ? nextMiniSector_ : nextSector_;
  // The start set above is a forecast: the first StoreUnit call takes just that number, provided
  // nothing else is stored in between.
  if (entry.size == 0) return 0;
  const int32_t unit = entry.mini ? qzole::kMiniSector : qzole::kSector;
  uint32_t previous = qzole::kFreeSect;
  int16_t result = 0;
  if (record->memory != nullptr) {
    const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(record->memory));
    if (bytes == nullptr) return 2;
    // The block is locked for the whole loop, and a failed unit ends the loop without skipping the
    // unlock below.
    for (int32_t at = 0; at < length && result == 0; at += unit)
      result = StoreUnit(bytes + at, length - at < unit ? length - at : unit, entry.mini, &previous);
    gMemoryMgr->UnlockHandle(record->memory);
  } else {
    // The temporary file comes back in 512-byte pieces, each whole units.
    if (buffer->OpenForRead() != 0) return 2;
    uint8_t piece[qzole::kSector];
    // 512 is a multiple of 64, so a short unit can occur only at the very end of the stream.
    for (int32_t at = 0; at < length && result == 0; at += qzole::kSector) {
      const int32_t count = length - at < qzole::kSector ? length - at : qzole::kSector;
      if (buffer->ReadBytes(piece, count) != 0) result = 2;
      for (int32_t part = 0; part < count && result == 0; part += unit)
        result = StoreUnit(piece + part, count - part < unit ? count - part : unit, entry.mini, &previous);
    }
    (void)buffer->CloseRead();  // what was read is all that counts
  }
  if (result == 0 && file_->GetError() > verr::kEndOfData) result = 4;
  return result;
}

// f FAT sectors must cover the sectors in use, their own and the
// directory's and MiniFAT's that follow them.
int16_t QZWriteOleFile::PlanTables() {
  // The plan is made once, when the last stream is stored, since it fixes the tables' places right
  // behind the sectors in use.
  if (planned_) return 11;
  const uint32_t used = nextSector_;
  directorySectors_ = qzole::Units(entries_.size(), qzole::kSector / qzole::kEntryBytes);
  miniFatSectors_ = qzole::Units(miniFat_.size(), qzole::kSector / 4);
  fatSectors_ = 0;
  // The FAT has to describe itself, so its size is found by trial. With 126 sectors in use, one
  // for the directory and one for the MiniFAT, one FAT sector covers 128 but 129 are needed; two
  // cover 256. The FAT then takes 126 and 127, the directory 128 and the MiniFAT 129.
  while (uint64_t(fatSectors_) * (qzole::kSector / 4) <
         uint64_t(used) + fatSectors_ + directorySectors_ + miniFatSectors_)
    ++fatSectors_;
  firstFat_ = used;
  firstDirectory_ = used + fatSectors_;
  firstMiniFat_ = miniFatSectors_ != 0 ? firstDirectory_ + directorySectors_ : qzole::kEndOfChain;
  fat_.resize(used, qzole::kFreeSect);
  for (uint32_t i = 0; i < fatSectors_; ++i) fat_.push_back(qzole::kFatSect);
  // Counting from 1 makes firstDirectory_ + i the sector after the one being entered; the last one
  // gets the end mark.
  for (uint32_t i = 1; i <= directorySectors_; ++i)
    fat_.push_back(i < directorySectors_ ? firstDirectory_ + i : qzole::kEndOfChain);
  for (uint32_t i = 1; i <= miniFatSectors_; ++i)
    fat_.push_back(i < miniFatSectors_ ? firstMiniFat_ + i : qzole::kEndOfChain);
  // From here on StoreUnit refuses, because a new sector would land on the tables.
  planned_ = true;
  return 0;
}

// A table's entries over consecutive sectors, the rest of the last one free.
int16_t QZWriteOleFile::WriteTable(const std::vector<uint32_t>& table, uint32_t first, uint32_t sectors) {
  uint8_t sector[qzole::kSector];
  for (uint32_t s = 0; s < sectors; ++s) {
    for (uint32_t i = 0; i < qzole::kSector / 4; ++i) {
      const size_t at = size_t(s) * (qzole::kSector / 4) + i;
      qzole::Store32(sector + 4 * i, at < table.size() ? table[at] : qzole::kFreeSect);
    }
    if (!PutAt(int32_t((first + s + 1) * uint32_t(qzole::kSector)), sector, qzole::kSector)) return 9;
  }
  return 0;
}

int16_t QZWriteOleFile::WriteFat() { return planned_ ? WriteTable(fat_, firstFat_, fatSectors_) : 10; }

int16_t QZWriteOleFile::WriteDirectory() {
  uint32_t high = 0, low = 0;
  // Without a system object the times stay 0.
  if (gSystem != nullptr) gSystem->GetSystemFileTime(&high, &low);
  // The directory fills whole sectors: 5 entries need 2 sectors with 8 slots, and the last 3 are
  // written as unused.
  std::vector<uint8_t> bytes(size_t(directorySectors_) * qzole::kSector);
  Entry unused;
  for (size_t i = 0; i < bytes.size() / qzole::kEntryBytes; ++i)
    qzole::PutEntry(bytes.data() + i * qzole::kEntryBytes, i < entries_.size() ? entries_[i] : unused, high, low);
  const int32_t position = int32_t((firstDirectory_ + 1) * uint32_t(qzole::kSector));
  if (!PutAt(position, bytes.data(), int32_t(bytes.size()))) return 9;
  // The root is the first entry and its size lies at offset 120. EndFile fills it in through this
  // position.
  rootSizePosition_ = position + 120;
  return 0;
}

int16_t QZWriteOleFile::WriteMiniFat() {
  if (!planned_) return 10;
  // With 20 mini sectors in use the last container sector holds 4, so its second half of 256 bytes
  // is filled with zeros. A remainder of 0 means that the sector is full.
  const uint32_t inLastSector = nextMiniSector_ % (qzole::kSector / qzole::kMiniSector);
  if (!container_.empty() && inLastSector != 0 &&
      !PutZeros(int32_t((container_.back() + 1) * uint32_t(qzole::kSector) + inLastSector * qzole::kMiniSector),
                int32_t(qzole::kSector - inLastSector * qzole::kMiniSector)))
    return 9;
  return miniFatSectors_ != 0 ? WriteTable(miniFat_, firstMiniFat_, miniFatSectors_) : 0;
}

// The header, and past 109 FAT sectors the DIFAT sectors at the end of the
// file (127 numbers each, the last slot naming the next one).
int16_t QZWriteOleFile::WriteHeader() {
  // With 300 FAT sectors, 191 do not fit the header and take two DIFAT sectors: the first holds
  // numbers 109 to 235, the second 236 to 299.
  const uint32_t beyond = fatSectors_ > uint32_t(qzole::kHeaderSlots) ? fatSectors_ - qzole::kHeaderSlots : 0;
  const uint32_t difatSectors = qzole::Units(beyond, qzole::kDifatSlots);
  // fat_ has one entry per sector planned so far, so its size is the first sector behind the
  // tables.
  const uint32_t firstDifat = uint32_t(fat_.size());
  uint8_t header[qzole::kSector] = {};
  std::memcpy(header, qzole::kSignature, sizeof qzole::kSignature);
  qzole::Store16(header + 24, 0x003B);
  qzole::Store16(header + 26, 3);
  qzole::Store16(header + 28, 0xFFFE);
  // The sector sizes are stored as powers of two: 2^9 = 512 here and 2^6 = 64 below. They must
  // agree with kSector and kMiniSector.
  qzole::Store16(header + 30, 9);
  qzole::Store16(header + 32, 6);
  qzole::Store32(header + 44, fatSectors_);
  qzole::Store32(header + 48, firstDirectory_);
  qzole::Store32(header + 56, qzole::kCutoff);
  qzole::Store32(header + 60, firstMiniFat_);
  qzole::Store32(header + 64, miniFatSectors_);
  qzole::Store32(header + 68, difatSectors != 0 ? firstDifat : qzole::kEndOfChain);
  qzole::Store32(header + 72, difatSectors);
  for (uint32_t i = 0; i < uint32_t(qzole::kHeaderSlots); ++i)
    qzole::Store32(header + 76 + 4 * i, i < fatSectors_ ? firstFat_ + i : qzole::kFreeSect);
  uint8_t difat[qzole::kSector];
  for (uint32_t d = 0; d < difatSectors; ++d) {
    for (uint32_t slot = 0; slot < uint32_t(qzole::kDifatSlots); ++slot) {
      const uint32_t n = qzole::kHeaderSlots + d * qzole::kDifatSlots + slot;
      qzole::Store32(difat + 4 * slot, n < fatSectors_ ? firstFat_ + n : qzole::kFreeSect);
    }
    qzole::Store32(difat + 4 * qzole::kDifatSlots, d + 1 < difatSectors ? firstDifat + d + 1 : qzole::kEndOfChain);
    if (!PutAt(int32_t((firstDifat + d + 1) * uint32_t(qzole::kSector)), difat, qzole::kSector)) return 9;
  }
  // The header replaces the placeholder last, when the tables it points to are already in the
  // file.
  return PutAt(0, header, qzole::kSector) ? 0 : 9;
}

int16_t QZWriteOleFile::Commit() {
  if (!writing_) return 6;
  int16_t result = 0;
  // Streams the caller left open are stored from the newest back. After the first failure the
  // others are just freed, and their contents are lost.
  while (!open_.empty()) {
    OpenStreamRecord record = open_.back();
    open_.pop_back();
    if (result == 0) result = StoreStream(&record);
    FreeRecord(&record);
  }
  // The steps depend on each other: the plan needs the final number of sectors and entries, and
  // each table is written at the place the plan gave it.
  if (result == 0) result = PlanTables();
  if (result == 0) result = WriteFat();
  if (result == 0) result = WriteDirectory();
  if (result == 0) result = WriteMiniFat();
  if (result == 0) result = WriteHeader();
  // This runs after a failure too, so that the file gets closed; the first failure remains the
  // answer.
  const int16_t ended = EndFile();
  if (result == 0) result = ended;
  // Writing ends even when a step failed, so Commit cannot be repeated on the same data; a new
  // Create is needed.
  writing_ = false;
  FreeTables();
  return result;
}

// The Root Entry's size, then the file closed unless it is the caller's;
// 9 when either fails. The size is the mini stream's (the mini sectors in
// use x 64), not the file's length: readers size the mini stream by it and
// refuse a file whose Root Entry claims more than its container holds.
int16_t QZWriteOleFile::EndFile() {
  int16_t result = 0;
  // The position is still -1 when an earlier step failed before the directory was written; there
  // is no size field to fill then.
  if (rootSizePosition_ >= 0) {
    uint8_t size[4];
    // 20 mini sectors give 1280, though the container takes 3 sectors or 1536 bytes.
    qzole::Store32(size, nextMiniSector_ * uint32_t(qzole::kMiniSector));
    if (!PutAt(rootSizePosition_, size, 4)) result = 9;
  }
  if (!callersFile_ && file_->CloseWrite(true) != 0) result = 9;
  return result;
}

// Used after a failed load, on Close, before Create and after Commit. The sector counters are left
// alone; Create sets them back to 0.
void QZWriteOleFile::FreeTables() {
  fat_ = {};
  miniFat_ = {};
  container_ = {};
  entries_ = {};
  planned_ = false;
  rootSizePosition_ = -1;
}
