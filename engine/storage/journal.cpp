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
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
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
// Frame flags: a page image, a commit, or a page's changed bytes.
constexpr uint32_t kFrameImage = 0;
constexpr uint32_t kFrameCommit = 1;
constexpr uint32_t kFrameDelta = 2;
// Past this many changed bytes a page goes whole.
constexpr int32_t kDeltaLimit = kPageSize / 2;
// A change frame's payload: u32 body length, the body, zeros to 4 bytes.
int32_t DeltaPayloadSize(int32_t body) { return 4 + ((body + 3) & ~3); }

// What recovery does for one page: its last whole image in the journal
// (-1: the page's base is its file), then its changes after that image in
// commit order (offsets of their bodies).
struct PageReplay {
  int32_t imageAt = -1;
  std::vector<std::pair<int32_t, int32_t>> changes;  // body offset, body length
};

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
  // Frames appended but not yet written, from file offset `pendingAt`: a
  // commit's frames go out in one write with its commit frame.
  std::vector<uint8_t> pending;
  int32_t pendingAt = kJournalHeaderSize;
  int32_t fileLength = 0;  // the file's length as last written or set
  RecoveryReport last;
};

// Past this the appended frames are written before the commit comes.
constexpr size_t kPendingBytes = size_t(1) << 20;
// Once its frames pass this, the file is kept up to a step of zeros ahead of
// them: a sync that overwrites blocks the file has need not also commit a new
// length, and costs about half as much. Recovery stops at the zeros.
constexpr int32_t kJournalStep = 1 << 20;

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

// Writes the frames appended since the last write; with `padAhead` (a write
// a sync follows) the zeros ahead of them too. The frames of a long commit
// written on the way to its commit frame go without: the next write covers
// those blocks anyway, before the one sync.
OSErr WritePending(bool padAhead) {
  Journal& j = J();
  if (j.pending.empty()) return 0;
  const size_t frames = j.pending.size();
  const int64_t end = int64_t(j.pendingAt) + int64_t(frames);
  if (padAhead && end > kJournalStep && end > j.fileLength) {
    int64_t ahead = (end / kJournalStep + 1) * kJournalStep;
    if (ahead <= INT32_MAX) j.pending.resize(size_t(ahead - j.pendingAt), 0);
  }
  OSErr err = WriteAt(j.pendingAt, j.pending.data(), int32_t(j.pending.size()));
  if (!err) j.fileLength = std::max<int64_t>(j.fileLength, j.pendingAt + int64_t(j.pending.size()));
  j.pending.resize(frames);
  if (err) return err;
  j.pendingAt = int32_t(end);
  j.pending.clear();
  return 0;
}

OSErr OpenOrCreate(const FileSpec* spec) {
  Journal& j = J();
  OSErr err = OpenDataForkFromSpec(spec, 3, &j.ref);
  if (err == qzerr::kFileNotFound) {
    err = CreateFileFromSpec(spec, kJournalCreator, kJournalType, 0);
    if (!err) err = OpenDataForkFromSpec(spec, 3, &j.ref);
  }
  if (err) {
    j.ref = 0;
    return err;
  }
  // Unknown, the next step's zeros go over whatever the file holds there.
  if (GetEOF(j.ref, &j.fileLength)) j.fileLength = 0;
  return 0;
}

bool AllZero(const uint8_t* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (bytes[i]) return false;
  return true;
}

// Whether a commit, complete and chained, of this journal's generation
// starts right after the commit frame at `at` in `rest` (the bytes after
// the break). A kill leaves at most the frames of one commit being written
// after the last complete one, and a power cut only loses writes made since
// the last sync, that is of one commit: so such a commit, past the break,
// means the frames before it were damaged, not torn.
bool ChainedCommitFollows(const uint8_t* rest, size_t size, size_t at, uint32_t salt) {
  const uint8_t* c = rest + at;
  uint32_t chain = LoadLE32(c + 16);
  uint32_t sequence = LoadLE32(c + 4) + 1;
  size_t p = at + kJournalFrameHeaderSize;
  while (p + kJournalFrameHeaderSize <= size) {
    const uint8_t* h = rest + p;
    uint32_t flags = LoadLE32(h + 12);
    if (LoadLE32(h + 8) != salt || LoadLE32(h + 4) != sequence || flags > kFrameDelta) return false;
    uint32_t seed = Crc32c(h, 16, chain);
    if (flags == kFrameCommit) return LoadLE32(h) == 0 && LoadLE32(h + 16) == seed;
    int32_t payload = kPageSize;
    if (flags == kFrameDelta) {
      if (p + kJournalFrameHeaderSize + 4 > size) return false;
      uint32_t body = LoadLE32(h + kJournalFrameHeaderSize);
      if (body > uint32_t(kDeltaLimit)) return false;
      payload = DeltaPayloadSize(int32_t(body));
    }
    if (p + size_t(kJournalFrameHeaderSize + payload) > size) return false;
    if (Crc32c(h + kJournalFrameHeaderSize, payload, seed) != LoadLE32(h + 16)) return false;
    chain = LoadLE32(h + 16);
    p += size_t(kJournalFrameHeaderSize + payload);
  }
  return false;
}

// The journal as recovery reads it: held whole, as a view of the system's
// cache of the file (no copy; the replay then takes its images and changes
// from there, not a read call each), else read whole when it is at most
// kHeldJournalBytes, else front to back through a window of 1 MiB, so a
// scan makes one call per window rather than two per frame.
class WindowReader {
 public:
  WindowReader() = default;
  WindowReader(const WindowReader&) = delete;
  WindowReader& operator=(const WindowReader&) = delete;
  ~WindowReader() { Release(); }

  void Reset(int32_t length) {
    Release();
    length_ = length;
    if (length <= 0) return;
    if (MapFileView(J().ref, length, &held_) == 0) {
      mapped_ = length;
      return;
    }
    if (length <= kHeldJournalBytes) {
      copy_.reset(new (std::nothrow) uint8_t[size_t(length)]);
      if (copy_ && ReadAt(0, copy_.get(), length)) copy_.reset();
      held_ = copy_.get();
    }
  }
  // Lets go of the journal's bytes (before the journal is written again).
  void Release() {
    if (mapped_) UnmapFileView(held_, mapped_);
    mapped_ = 0;
    held_ = nullptr;
    copy_.reset();
    start_ = 0;
    window_.clear();
    error_ = 0;
  }
  OSErr Read(int32_t position, uint8_t* out, int32_t count) {
    if (const uint8_t* at = Held(position, count)) {
      std::memcpy(out, at, size_t(count));
      return 0;
    }
    if (held_) return qzerr::kEndOfFile;
    if (position < start_ || position + count > start_ + int32_t(window_.size())) {
      int32_t size = std::min<int32_t>(std::max<int32_t>(kWindow, count), length_ - position);
      if (size < count) return qzerr::kEndOfFile;
      window_.resize(size_t(size));
      if (OSErr err = ReadAt(position, window_.data(), size)) return err;
      start_ = position;
    }
    std::memcpy(out, window_.data() + (position - start_), size_t(count));
    return 0;
  }
  // The bytes at `position`: in the held journal, else read into `scratch`;
  // null past the end or when the read fails.
  const uint8_t* View(int32_t position, int32_t count, uint8_t* scratch) {
    if (const uint8_t* at = Held(position, count)) return at;
    if (held_) return nullptr;
    const OSErr err = Read(position, scratch, count);
    // Past the end is where a torn tail stops; any other failure is the
    // disk's, and what lies behind it cannot be judged.
    if (err && err != qzerr::kEndOfFile && !error_) error_ = err;
    return err ? nullptr : scratch;
  }
  // The first read failure other than the end of the journal, 0 if none.
  OSErr Error() const { return error_; }
  // The journal's bytes at `position` when it is held whole; null otherwise.
  const uint8_t* Held(int32_t position, int32_t count) const {
    if (!held_ || position < 0 || count < 0 || position > length_ - count) return nullptr;
    return held_ + position;
  }

 private:
  static constexpr int32_t kWindow = 1 << 20;
  // Copied whole, a longer journal costs more in page faults than it saves.
  static constexpr int32_t kHeldJournalBytes = 64 << 20;
  int32_t length_ = 0;
  int32_t start_ = 0;
  std::vector<uint8_t> window_;
  const uint8_t* held_ = nullptr;
  std::unique_ptr<uint8_t[]> copy_;
  int32_t mapped_ = 0;
  OSErr error_ = 0;
};

// A journal's bytes for the replay: from memory when held, else read.
OSErr ReplayRead(const WindowReader& reader, int32_t position, uint8_t* out, int32_t count) {
  if (const uint8_t* at = reader.Held(position, count)) {
    std::memcpy(out, at, size_t(count));
    return 0;
  }
  return ReadAt(position, out, count);
}

// After the break at `from`: damage when a complete commit of this
// generation follows; the commits dropped counted by their commit frames.
// The bytes come from the held journal when it is held.
OSErr CommitsAfterBreak(const WindowReader& reader, int32_t from, int32_t length, uint32_t salt, uint32_t sequence,
                        RecoveryReport* report) {
  const size_t size = size_t(length - from);
  const uint8_t* rest = reader.Held(from, length - from);
  std::unique_ptr<uint8_t[]> read;
  if (!rest) {
    read.reset(new (std::nothrow) uint8_t[size]);
    if (!read) return qzerr::kMemFull;
    if (OSErr err = ReadAt(from, read.get(), int32_t(size))) return err;
    rest = read.get();
  }
  bool damaged = false;
  int32_t dropped = 0;
  // Every frame's length is a multiple of 4: every frame starts 4-aligned.
  // The salt is tested first: it is the word least often matched by chance.
  for (size_t p = 0; p + kJournalFrameHeaderSize <= size; p += 4) {
    const uint8_t* h = rest + p;
    if (LoadLE32(h + 8) != salt || LoadLE32(h) != 0 || LoadLE32(h + 12) != kFrameCommit || LoadLE32(h + 4) < sequence)
      continue;
    ++dropped;
    if (!damaged) damaged = ChainedCommitFollows(rest, size, p, salt);
  }
  if (damaged) {
    report->damaged = true;
    report->commitsDropped = dropped;
  }
  return 0;
}

// Whether a change body's runs lie inside a page and fill it exactly.
bool DeltaSound(const uint8_t* body, int32_t length) {
  int32_t p = 0;
  while (p < length) {
    if (p + 4 > length) return false;
    int32_t at = LoadLE16(body + p);
    int32_t count = LoadLE16(body + p + 2);
    if (count == 0 || at + count > kPageSize || p + 4 + count > length) return false;
    p += 4 + count;
  }
  return true;
}

// Puts a sound change body's runs into `page`.
void ApplyDelta(const uint8_t* body, int32_t length, uint8_t* page) {
  for (int32_t p = 0; p < length;) {
    int32_t at = LoadLE16(body + p);
    int32_t count = LoadLE16(body + p + 2);
    std::memcpy(page + at, body + p + 4, size_t(count));
    p += 4 + count;
  }
}

// Where the last complete commit of a scanned journal ends: the next commit
// goes there, of the same generation, chained and numbered after it.
struct ScanEnd {
  uint32_t salt = 0;
  uint32_t sequence = 1;
  uint32_t chain = 0;
  int32_t position = kJournalHeaderSize;
};

// The committed pages of the journal and how to rebuild each.
// With `checkImages` every page image's own checksum is checked as well:
// an image failing it stops the frames there.
OSErr Scan(std::map<PageAddress, PageReplay>* pages, WindowReader* window, RecoveryReport* report,
           ScanEnd* scanEnd, bool checkImages) {
  Journal& j = J();
  uint8_t header[kJournalHeaderSize];
  int32_t length = 0;
  OSErr err = GetEOF(j.ref, &length);
  if (err) return err;
  if (length < kJournalHeaderSize) {
    // Shorter than its header: a journal being made, never holding a commit.
    report->journalIgnored = true;
    return 0;
  }
  if (OSErr read = ReadAt(0, header, kJournalHeaderSize)) return read;
  if (!HeaderValid(header, j.identity)) {
    // A sound header of another database: foreign, replaced. Any other
    // header may have been ours: what follows it cannot be judged.
    bool sound = LoadLE32(header) == kJournalMagic && LoadLE32(header + 28) == Crc32c(header, 28, 0);
    if (sound || (AllZero(header, kJournalHeaderSize) && length == kJournalHeaderSize)) {
      report->journalIgnored = true;
      report->foreign = sound;
      return 0;
    }
    report->damaged = true;
    report->breakOffset = 0;
    return 0;
  }
  uint32_t salt = LoadLE32(header + 20);
  uint32_t chain = LoadLE32(header + 28);
  uint32_t sequence = 1;
  int32_t position = kJournalHeaderSize;
  *scanEnd = ScanEnd{salt, sequence, chain, position};
  // The frames of the commit being read: address, offset, body length (-1: a whole image).
  struct Pending {
    PageAddress address;
    int32_t at;
    int32_t body;
  };
  std::vector<Pending> pending;
  std::vector<uint8_t> frame(kFrameSize);
  uint32_t idLow = uint32_t(j.identity);
  window->Reset(length);
  WindowReader& reader = *window;
  while (position + kJournalFrameHeaderSize <= length) {
    const uint8_t* h = reader.View(position, kJournalFrameHeaderSize, frame.data());
    if (!h) break;
    PageAddress address = PageAddress(LoadLE32(h));
    uint32_t flags = LoadLE32(h + 12);
    uint32_t crc = LoadLE32(h + 16);
    if (LoadLE32(h + 8) != salt || LoadLE32(h + 4) != sequence || flags > kFrameDelta) break;
    uint32_t seed = Crc32c(h, 16, chain);
    if (flags == kFrameCommit) {
      if (address != 0 || crc != seed) break;
      for (const Pending& p : pending) {
        PageReplay& r = (*pages)[p.address];
        if (p.body < 0) {
          r.imageAt = p.at;
          r.changes.clear();
        } else {
          r.changes.emplace_back(p.at, p.body);
        }
      }
      pending.clear();
      ++report->commitsReplayed;
      ++sequence;
      chain = crc;
      position += kJournalFrameHeaderSize;
      *scanEnd = ScanEnd{salt, sequence, chain, position};
      continue;
    }
    if (address == 0) break;
    if (flags == kFrameDelta) {
      uint8_t* scratch = frame.data() + kJournalFrameHeaderSize;
      const uint8_t* payload = reader.View(position + kJournalFrameHeaderSize, 4, scratch);
      if (!payload) break;
      int32_t body = int32_t(LoadLE32(payload));
      if (body < 0 || body > kDeltaLimit) break;
      int32_t size = DeltaPayloadSize(body);
      payload = reader.View(position + kJournalFrameHeaderSize, size, scratch);
      if (!payload || Crc32c(payload, size, seed) != crc || !DeltaSound(payload + 4, body)) break;
      pending.push_back({address, position + kJournalFrameHeaderSize + 4, body});
      chain = crc;
      position += kJournalFrameHeaderSize + size;
      continue;
    }
    if (position + kFrameSize > length) break;
    const uint8_t* image =
        reader.View(position + kJournalFrameHeaderSize, kPageSize, frame.data() + kJournalFrameHeaderSize);
    if (!image || Crc32c(image, kPageSize, seed) != crc) break;
    // The frame's checksum covers the image, sealed as it was appended: its
    // own checksum is checked once a page, on the image the replay starts
    // from (ImagesSound), unless asked here.
    if ((checkImages ? CheckPage : CheckPageHeader)(image, kPageAny, address, idLow)) break;
    pending.push_back({address, position + kJournalFrameHeaderSize, -1});
    chain = crc;
    position += kFrameSize;
  }
  // A frame that could not be read is no torn tail: the commits after it
  // would be dropped as if never answered. The open fails, writing nothing.
  if (OSErr err = reader.Error()) return err;
  report->tailIgnored = position < length || !pending.empty();
  report->breakOffset = position;
  if (position < length) return CommitsAfterBreak(reader, position, length, salt, sequence, report);
  return 0;
}

// Whether the image each page's replay starts from passes its own check;
// a read the disk refuses is its error, not an unsound image.
OSErr ImagesSound(const std::map<PageAddress, PageReplay>& pages, const WindowReader& reader, uint64_t identity,
                  bool* sound) {
  *sound = true;
  std::vector<uint8_t> image(kPageSize);
  for (const auto& [address, r] : pages) {
    if (r.imageAt < 0) continue;
    if (const OSErr e = ReplayRead(reader, r.imageAt, image.data(), kPageSize)) return e;
    if (CheckPage(image.data(), kPageAny, address, uint32_t(identity))) {
      *sound = false;
      return 0;
    }
  }
  return 0;
}

// The recovery report, in the event log at every open that replayed,
// ignored or refused anything.
void LogRecovery(const FileSpec& journal, const RecoveryReport& r, OSErr err) {
  std::string name(reinterpret_cast<const char*>(journal.name + 1), journal.name[0]);
  char text[400];
  if (r.damaged && !r.movedAside) {
    std::snprintf(text, sizeof text,
                  "The journal %s is damaged at byte %d (%d later commits cannot be replayed); the database was not "
                  "opened and nothing was changed. Open it with the journal repair setting to keep the journal "
                  "aside as %s.damaged and go on with the %d commits before the damage.",
                  name.c_str(), int(r.breakOffset), int(r.commitsDropped), name.c_str(), int(r.commitsReplayed));
    return ReportStorageEvent(1, text);
  }
  if (r.damaged) {
    std::snprintf(text, sizeof text,
                  "The journal %s was damaged at byte %d: kept as %s.damaged; %d commits replayed, %d later commits "
                  "dropped%s.",
                  name.c_str(), int(r.breakOffset), name.c_str(), int(r.commitsReplayed), int(r.commitsDropped),
                  err ? " (the repair failed)" : "");
    return ReportStorageEvent(1, text);
  }
  if (err) {
    std::snprintf(text, sizeof text, "Recovery of the journal %s failed with error %d; the journal is kept.",
                  name.c_str(), int(err));
    return ReportStorageEvent(1, text);
  }
  if (!r.commitsReplayed && !r.tailIgnored && !r.foreign) return;
  std::snprintf(text, sizeof text, "Journal %s: %d commits replayed (%d pages)%s%s.", name.c_str(),
                int(r.commitsReplayed), int(r.pagesWritten),
                r.tailIgnored ? ", frames after its last commit ignored (unfinished or of an older generation)" : "",
                r.foreign ? ", a journal of another database ignored" : "");
  ReportStorageEvent(4, text);
}

}  // namespace

OSErr JournalSpecFor(const FileSpec* dataFile, FileSpec* journal) {
  return FileSpecWithSuffix(*dataFile, ".QZW", journal) ? OSErr(0) : qzerr::kBadName;
}

OSErr RecoverJournal(const FileSpec* journal, uint64_t identity, bool repair, RecoveryReport* report) {
  Journal& j = J();
  *report = RecoveryReport();
  j = Journal();
  j.spec = *journal;
  j.identity = identity;
  OSErr err = OpenOrCreate(journal);
  if (err) return err;
  std::map<PageAddress, PageReplay> pages;
  WindowReader reader;
  ScanEnd scanEnd;
  err = Scan(&pages, &reader, report, &scanEnd, false);
  bool sound = true;
  if (!err && !report->damaged) err = ImagesSound(pages, reader, identity, &sound);
  if (!err && !sound) {
    // An image appended damaged (its frame's checksum covers it as it was):
    // the frames stop holding there, as a scan checking every image finds.
    pages.clear();
    *report = RecoveryReport();
    err = Scan(&pages, &reader, report, &scanEnd, true);
  }
  if (!err && report->damaged) {
    // Nothing is written while the damage stands: not the files, not the
    // journal. Repair keeps the whole journal under another name, replays
    // what is valid from there and starts a new one. (The journal was only
    // read, so a failed close loses nothing.)
    (void)FSClose(j.ref);
    j.ref = 0;
    if (!repair) {
      j.last = *report;
      LogRecovery(*journal, *report, kErrJournalDamaged);
      return kErrJournalDamaged;
    }
    FileSpec aside;
    err = DamagedJournalSpec(journal, &aside);
    if (!err) err = RenameFile(journal, aside.name);
    if (!err) err = OpenDataForkFromSpec(&aside, 1, &j.ref);
    if (err) {
      j.ref = 0;
      j.last = *report;
      LogRecovery(*journal, *report, err);
      return err;
    }
    report->movedAside = true;
  }
  std::vector<uint8_t> image(kPageSize);
  std::vector<uint8_t> body;
  for (auto it = pages.begin(); it != pages.end() && !err; ++it) {
    const PageReplay& r = it->second;
    // A page's changes apply over whatever its file holds: each change
    // carries every byte its commit changed, so bytes no change names are
    // the same in every state the file may hold since the journal began.
    err = r.imageAt >= 0 ? ReplayRead(reader, r.imageAt, image.data(), kPageSize)
                         : ReadReplayBase(it->first, image.data());
    for (const auto& [at, length] : r.changes) {
      if (err) break;
      if (const uint8_t* held = reader.Held(at, length)) {
        ApplyDelta(held, length, image.data());
        continue;
      }
      body.resize(size_t(length));
      err = ReadAt(at, body.data(), length);
      if (!err) ApplyDelta(body.data(), length, image.data());
    }
    // Rebuilt from frames whose checksums held, a page that fails its own
    // check is damage, never written.
    if (!err && CheckPage(image.data(), kPageAny, it->first, uint32_t(identity))) err = kErrJournalDamaged;
    if (!err) err = WriteReplayedPage(it->first, image.data());
    if (!err) ++report->pagesWritten;
  }
  reader.Release();
  if (!err && report->pagesWritten && !report->movedAside) {
    // The replayed pages are in the files but not yet on the disk: the
    // journal stays as it is, and the next commits follow its last complete
    // one, until a checkpoint syncs the files and empties it. A kill or a
    // power cut before then replays the same commits again, over whatever
    // the files hold (each replay rebuilds every page it names whole).
    j.salt = scanEnd.salt;
    j.sequence = scanEnd.sequence;
    j.chain = j.committedChain = scanEnd.chain;
    j.end = j.committedEnd = j.pendingAt = scanEnd.position;
    j.pending.clear();
    j.last = *report;
    LogRecovery(*journal, *report, err);
    return 0;
  }
  // A moved-aside journal is replaced by a new one: its pages go to the disk
  // first, as a checkpoint's do.
  if (!err && report->pagesWritten) err = SyncSegmentFiles();
  if (report->movedAside) {
    (void)FSClose(j.ref);  // the moved journal was only read: a failed close loses nothing
    j.ref = 0;
    if (!err) err = OpenOrCreate(journal);
  }
  // The journal is emptied only once its pages are safely in the files; on
  // an error it stays for the next open to replay again. It keeps its blocks
  // as after a checkpoint: cutting a long journal back costs the open more
  // than the sync, and its old frames are of the old salt.
  if (!err) err = JournalReset(true);
  if (err && j.ref) {
    (void)FSClose(j.ref);  // the replay already failed with `err`
    j.ref = 0;
  }
  j.last = *report;
  LogRecovery(*journal, *report, err);
  return err;
}

OSErr DamagedJournalSpec(const FileSpec* journal, FileSpec* aside) {
  static const char kSuffix[] = ".damaged";
  constexpr int32_t kSuffixLength = sizeof kSuffix - 1;
  *aside = *journal;
  int32_t length = journal->name[0];
  if (length + kSuffixLength > 63) return qzerr::kBadName;
  std::memcpy(aside->name + 1 + length, kSuffix, kSuffixLength);
  aside->name[0] = uint8_t(length + kSuffixLength);
  return 0;
}

OSErr JournalCreate(const FileSpec* journal, uint64_t identity) {
  Journal& j = J();
  j = Journal();
  j.spec = *journal;
  j.identity = identity;
  OSErr err = OpenOrCreate(journal);
  if (!err) err = JournalReset(false);
  return err;
}

OSErr JournalAppendPage(PageAddress address, const uint8_t* page, int32_t* imageAt) {
  Journal& j = J();
  if (!j.ref) return kErrNotOpen;
  // Offsets are 32-bit: a journal never grows past them.
  if (j.end > INT32_MAX - kFrameSize) return qzerr::kDiskFull;
  if (j.pending.size() >= kPendingBytes)
    if (OSErr err = WritePending(false)) return err;
  // Appended as copies, not over zeros first: a long commit's pages are most
  // of what it journals.
  uint8_t frame[kJournalFrameHeaderSize];
  FrameHeader(frame, address, kFrameImage);
  uint32_t crc = Crc32c(page, kPageSize, Crc32c(frame, 16, j.chain));
  StoreLE32(frame + 16, crc);
  if (j.pending.capacity() < kPendingBytes + size_t(kFrameSize)) j.pending.reserve(kPendingBytes + size_t(kFrameSize));
  j.pending.insert(j.pending.end(), frame, frame + kJournalFrameHeaderSize);
  j.pending.insert(j.pending.end(), page, page + kPageSize);
  if (imageAt) *imageAt = j.end + kJournalFrameHeaderSize;
  j.chain = crc;
  j.end += kFrameSize;
  return 0;
}

OSErr JournalAppendChange(PageAddress address, const uint8_t* page, const uint8_t* before) {
  Journal& j = J();
  if (!j.ref) return kErrNotOpen;
  // The changed runs, as (u16 offset, u16 count, bytes), found 8 bytes at a
  // time; the first 8 bytes always (the checksum), so the page rebuilt from
  // any base holds exactly `page`.
  constexpr int32_t kWord = 8;
  auto differs = [&](int32_t at) {
    uint64_t a, b;
    std::memcpy(&a, page + at, kWord);
    std::memcpy(&b, before + at, kWord);
    return a != b;
  };
  std::vector<uint8_t> body;
  for (int32_t at = 0; at < kPageSize;) {
    if (at > 0 && !differs(at)) {
      at += kWord;
      continue;
    }
    int32_t end = at + kWord;
    while (end < kPageSize && differs(end)) end += kWord;
    size_t k = body.size();
    body.resize(k + 4 + size_t(end - at));
    StoreLE16(body.data() + k, uint16_t(at));
    StoreLE16(body.data() + k + 2, uint16_t(end - at));
    std::memcpy(body.data() + k + 4, page + at, size_t(end - at));
    if (body.size() > size_t(kDeltaLimit)) return JournalAppendPage(address, page);
    at = end;
  }
  if (j.end > INT32_MAX - kFrameSize) return qzerr::kDiskFull;
  if (j.pending.size() >= kPendingBytes)
    if (OSErr err = WritePending(false)) return err;
  const int32_t payload = DeltaPayloadSize(int32_t(body.size()));
  size_t k = j.pending.size();
  j.pending.resize(k + size_t(kJournalFrameHeaderSize + payload), 0);
  uint8_t* frame = j.pending.data() + k;
  FrameHeader(frame, address, kFrameDelta);
  StoreLE32(frame + kJournalFrameHeaderSize, uint32_t(body.size()));
  std::memcpy(frame + kJournalFrameHeaderSize + 4, body.data(), body.size());
  uint32_t crc = Crc32c(frame + kJournalFrameHeaderSize, payload, Crc32c(frame, 16, j.chain));
  StoreLE32(frame + 16, crc);
  j.chain = crc;
  j.end += kJournalFrameHeaderSize + payload;
  return 0;
}

OSErr JournalReadImage(int32_t imageAt, uint8_t* page) {
  if (!J().ref) return kErrNotOpen;
  Journal& j = J();
  if (imageAt < kJournalHeaderSize + kJournalFrameHeaderSize || imageAt > j.end - kPageSize) return kErrDamaged;
  if (imageAt >= j.pendingAt) {
    std::memcpy(page, j.pending.data() + (imageAt - j.pendingAt), kPageSize);
    return 0;
  }
  return ReadAt(imageAt, page, kPageSize);
}

OSErr JournalCommit(SyncMode mode) {
  Journal& j = J();
  if (!j.ref) return kErrNotOpen;
  size_t at = j.pending.size();
  j.pending.resize(at + size_t(kJournalFrameHeaderSize));
  uint8_t* frame = j.pending.data() + at;
  FrameHeader(frame, 0, kFrameCommit);
  uint32_t crc = Crc32c(frame, 16, j.chain);
  StoreLE32(frame + 16, crc);
  OSErr err = WritePending(true);
  if (!err && mode == kSyncFull) err = SegmentFileSync(j.ref, 0);
  if (err) {
    // The commit frame is not the journal's until it is written and synced.
    j.pending.resize(std::min(j.pending.size(), at));
    return err;
  }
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
  j.end = j.pendingAt = j.committedEnd;
  j.chain = j.committedChain;
  j.pending.clear();
  j.fileLength = j.end;
  return SetFileLength(j.ref, j.end);
}

OSErr JournalSync() {
  if (!J().ref) return kErrNotOpen;
  OSErr err = WritePending(true);
  return err ? err : SegmentFileSync(J().ref, 0);
}

OSErr JournalReset(bool keepLength) {
  Journal& j = J();
  if (!j.ref) return kErrNotOpen;
  uint8_t header[kJournalHeaderSize];
  j.salt = NewSalt();
  EncodeHeader(header, j.identity, j.salt);
  OSErr err = WriteAt(0, header, kJournalHeaderSize);
  // A kept length lets the next commits overwrite blocks the file already
  // has, so their syncs need not also commit a new file size. What stays
  // behind the header is of the old salt: recovery stops at it.
  int32_t length = 0;
  if (!err && keepLength) err = GetEOF(j.ref, &length);
  if (!err && (!keepLength || length > kJournalKeptBytes)) {
    err = SetFileLength(j.ref, kJournalHeaderSize);
    length = kJournalHeaderSize;
  }
  if (!err) j.fileLength = std::max(length, kJournalHeaderSize);
  if (!err) err = SegmentFileSync(j.ref, 0);
  if (err) return err;
  j.sequence = 1;
  j.chain = LoadLE32(header + 28);
  j.end = j.committedEnd = j.pendingAt = kJournalHeaderSize;
  j.pending.clear();
  j.committedChain = j.chain;
  return 0;
}

int32_t JournalBytes() { return J().end; }
uint32_t JournalCommitSequence() { return J().sequence; }

OSErr JournalClose(bool remove) {
  Journal& j = J();
  if (!j.ref) return 0;
  // Frames never committed are not written: recovery would ignore them.
  j.pending.clear();
  OSErr err = FSClose(j.ref);
  j.ref = 0;
  if (!err && remove) err = DeleteFileFromSpec(&j.spec);
  return err;
}

const RecoveryReport& LastRecovery() { return J().last; }

}  // namespace storage
