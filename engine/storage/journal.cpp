// The write-ahead journal.
//
// THE RULE THAT MAKES A COMMIT DURABLE: the commit's page frames, then its
// commit frame, are written to the journal, and in the default mode the
// journal is synced, before the commit is answered; no page goes to a data
// or segment file until the frames holding it are synced (the checkpoint
// syncs the journal first). Recovery replays every complete commit, so the
// files plus the journal always hold every answered commit.
//
// The chain: each frame's CRC covers its first 16 bytes and its image,
// seeded with the CRC before it (the header's for the first). A frame that
// is torn, from an older generation (other salt), out of sequence or of
// another database breaks the chain; everything from there is ignored.
#include "engine/storage/journal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "engine/storage/crc32c.h"
#include "engine/storage/segment_head.h"
#include "engine/storage/storage_errors.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"

namespace storage {

namespace {

constexpr uint16_t kJournalVersion = 1;
constexpr OSType kJournalType = 0x515A574A;  // 'QZWJ'
constexpr OSType kJournalCreator = 0x515A3036;      // 'QZ06'
constexpr int32_t kFrameSize = kJournalFrameHeaderSize + kPageSize;

struct Journal {
  int16_t ref = 0;
  FileSpec spec{};
  uint64_t identity = 0;
  uint32_t salt = 0;
  uint32_t sequence = 1;     // of the commit being written
  uint32_t chain = 0;
  int32_t end = kJournalHeaderSize;
  int32_t committedEnd = kJournalHeaderSize;
  uint32_t committedChain = 0;
  RecoveryReport last;
};

Journal& J() {
  static Journal journal;
  return journal;
}

uint32_t NewSalt() {
  std::random_device device;
  return device() | 1u;
}

void EncodeHeader(uint8_t* h, uint64_t identity, uint32_t salt) {
  std::memset(h, 0, kJournalHeaderSize);
  StoreLE32(h, kJournalMagic);
  StoreLE16(h + 4, kJournalVersion);
  StoreLE32(h + 8, uint32_t(kPageSize));
  StoreLE64(h + 12, identity);
  StoreLE32(h + 20, salt);
  StoreLE32(h + 28, Crc32c(h, 28, 0));
}

bool HeaderValid(const uint8_t* h, uint64_t identity) {
  return LoadLE32(h) == kJournalMagic && LoadLE16(h + 4) == kJournalVersion &&
         LoadLE32(h + 8) == uint32_t(kPageSize) && LoadLE64(h + 12) == identity &&
         LoadLE32(h + 28) == Crc32c(h, 28, 0);
}

OSErr ReadAt(int32_t position, void* buffer, int32_t count) {
  OSErr err = SetFPos(J().ref, 1, position);
  int32_t n = count;
  if (!err) err = FSRead(J().ref, &n, buffer);
  return !err && n != count ? OSErr(qzerr::kEndOfFile) : err;
}

OSErr WriteAt(int32_t position, const void* buffer, int32_t count) {
  OSErr err = SetFPos(J().ref, 1, position);
  int32_t n = count;
  if (!err) err = FSWrite(J().ref, &n, buffer);
  return err;
}

void FrameHeader(uint8_t* h, PageAddress address, uint32_t flags) {
  StoreLE32(h, uint32_t(address));
  StoreLE32(h + 4, J().sequence);
  StoreLE32(h + 8, J().salt);
  StoreLE32(h + 12, flags);
}

OSErr OpenOrCreate(const FileSpec* spec) {
  Journal& j = J();
  OSErr err = OpenDataForkFromSpec(spec, 3, &j.ref);
  if (err == qzerr::kFileNotFound) {
    err = CreateFileFromSpec(spec, kJournalCreator, kJournalType, 0);
    if (!err) err = OpenDataForkFromSpec(spec, 3, &j.ref);
  }
  if (err) j.ref = 0;
  return err;
}

// The committed pages of the journal: address -> offset of its last image.
OSErr Scan(std::map<PageAddress, int32_t>* pages, RecoveryReport* report) {
  Journal& j = J();
  uint8_t header[kJournalHeaderSize];
  int32_t length = 0;
  OSErr err = GetEOF(j.ref, &length);
  if (err) return err;
  if (length < kJournalHeaderSize || ReadAt(0, header, kJournalHeaderSize) ||
      !HeaderValid(header, j.identity)) {
    report->journalIgnored = true;
    return 0;
  }
  uint32_t salt = LoadLE32(header + 20);
  uint32_t chain = LoadLE32(header + 28);
  uint32_t sequence = 1;
  int32_t position = kJournalHeaderSize;
  std::vector<std::pair<PageAddress, int32_t>> pending;
  std::vector<uint8_t> frame(kFrameSize);
  uint32_t idLow = uint32_t(j.identity);
  while (position + kJournalFrameHeaderSize <= length) {
    uint8_t* h = frame.data();
    if (ReadAt(position, h, kJournalFrameHeaderSize)) break;
    PageAddress address = PageAddress(LoadLE32(h));
    uint32_t flags = LoadLE32(h + 12);
    uint32_t crc = LoadLE32(h + 16);
    if (LoadLE32(h + 8) != salt || LoadLE32(h + 4) != sequence || flags > 1) break;
    uint32_t seed = Crc32c(h, 16, chain);
    if (flags == 1) {
      if (address != 0 || crc != seed) break;
      for (auto& p : pending) (*pages)[p.first] = p.second;
      pending.clear();
      ++report->commitsReplayed;
      ++sequence;
      chain = crc;
      position += kJournalFrameHeaderSize;
      continue;
    }
    if (address == 0 || position + kFrameSize > length) break;
    uint8_t* image = h + kJournalFrameHeaderSize;
    if (ReadAt(position + kJournalFrameHeaderSize, image, kPageSize)) break;
    if (Crc32c(image, kPageSize, seed) != crc) break;
    if (CheckPage(image, kPageAny, address, idLow)) break;
    pending.emplace_back(address, position + kJournalFrameHeaderSize);
    chain = crc;
    position += kFrameSize;
  }
  report->tailIgnored = position < length || !pending.empty();
  return 0;
}

}  // namespace

OSErr JournalSpecFor(const FileSpec* dataFile, FileSpec* journal) {
  *journal = *dataFile;
  int32_t length = dataFile->name[0];
  if (length + 4 > 63) return qzerr::kBadName;
  std::memcpy(journal->name + 1 + length, ".QZW", 4);
  journal->name[0] = uint8_t(length + 4);
  return 0;
}

OSErr RecoverJournal(const FileSpec* journal, uint64_t identity, RecoveryReport* report) {
  Journal& j = J();
  *report = RecoveryReport();
  j = Journal();
  j.spec = *journal;
  j.identity = identity;
  OSErr err = OpenOrCreate(journal);
  if (err) return err;
  std::map<PageAddress, int32_t> pages;
  err = Scan(&pages, report);
  std::vector<uint8_t> image(kPageSize);
  for (auto it = pages.begin(); it != pages.end() && !err; ++it) {
    err = ReadAt(it->second, image.data(), kPageSize);
    if (!err) err = WriteReplayedPage(it->first, image.data());
    if (!err) ++report->pagesWritten;
  }
  if (!err && report->pagesWritten) err = SyncSegmentFiles();
  // The journal is emptied only once its pages are safely in the files; on
  // an error it stays for the next open to replay again.
  if (!err) err = JournalReset();
  if (err) {
    FSClose(j.ref);
    j.ref = 0;
  }
  j.last = *report;
  return err;
}

OSErr JournalCreate(const FileSpec* journal, uint64_t identity) {
  Journal& j = J();
  j = Journal();
  j.spec = *journal;
  j.identity = identity;
  OSErr err = OpenOrCreate(journal);
  if (!err) err = JournalReset();
  return err;
}

OSErr JournalAppendPage(PageAddress address, const uint8_t* page) {
  Journal& j = J();
  if (!j.ref) return kErrNotOpen;
  std::vector<uint8_t> frame(kFrameSize);
  FrameHeader(frame.data(), address, 0);
  std::memcpy(frame.data() + kJournalFrameHeaderSize, page, kPageSize);
  uint32_t crc = Crc32c(page, kPageSize, Crc32c(frame.data(), 16, j.chain));
  StoreLE32(frame.data() + 16, crc);
  OSErr err = WriteAt(j.end, frame.data(), kFrameSize);
  if (err) return err;
  j.chain = crc;
  j.end += kFrameSize;
  return 0;
}

OSErr JournalCommit(SyncMode mode) {
  Journal& j = J();
  if (!j.ref) return kErrNotOpen;
  uint8_t frame[kJournalFrameHeaderSize];
  FrameHeader(frame, 0, 1);
  uint32_t crc = Crc32c(frame, 16, j.chain);
  StoreLE32(frame + 16, crc);
  OSErr err = WriteAt(j.end, frame, kJournalFrameHeaderSize);
  if (!err && mode == kSyncFull) err = SegmentFileSync(j.ref, 0);
  if (err) return err;
  j.chain = crc;
  j.end += kJournalFrameHeaderSize;
  j.committedEnd = j.end;
  j.committedChain = j.chain;
  ++j.sequence;
  return 0;
}

OSErr JournalDropUncommitted() {
  Journal& j = J();
  if (!j.ref) return kErrNotOpen;
  j.end = j.committedEnd;
  j.chain = j.committedChain;
  return SetFileLength(j.ref, j.end);
}

OSErr JournalSync() { return J().ref ? SegmentFileSync(J().ref, 0) : OSErr(kErrNotOpen); }

OSErr JournalReset() {
  Journal& j = J();
  if (!j.ref) return kErrNotOpen;
  uint8_t header[kJournalHeaderSize];
  j.salt = NewSalt();
  EncodeHeader(header, j.identity, j.salt);
  OSErr err = WriteAt(0, header, kJournalHeaderSize);
  if (!err) err = SetFileLength(j.ref, kJournalHeaderSize);
  if (!err) err = SegmentFileSync(j.ref, 0);
  if (err) return err;
  j.sequence = 1;
  j.chain = LoadLE32(header + 28);
  j.end = j.committedEnd = kJournalHeaderSize;
  j.committedChain = j.chain;
  return 0;
}

int32_t JournalBytes() { return J().end; }
uint32_t JournalCommitSequence() { return J().sequence; }

OSErr JournalClose(bool remove) {
  Journal& j = J();
  if (!j.ref) return 0;
  OSErr err = FSClose(j.ref);
  j.ref = 0;
  if (!err && remove) err = DeleteFileFromSpec(&j.spec);
  return err;
}

const RecoveryReport& LastRecovery() { return J().last; }

}  // namespace storage
