#include "engine/storage/page_seals.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/storage/crc32c.h"
#include "engine/storage/data_storage.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"

namespace storage {

namespace {

constexpr uint32_t kSealsMagic = 0x53475A51;  // 'QZGS' little-endian
constexpr uint32_t kSealsVersion = 1;
constexpr int32_t kSealsHeader = 24;
constexpr OSType kSealsType = 0x515A4753;     // 'QZGS'
constexpr OSType kSealsCreator = 0x515A5358;  // 'QZSX'
// A table longer than this is not believed (16M pages: 128 GiB of data).
constexpr uint32_t kMostSeals = 1u << 24;

struct Seals {
  std::unordered_map<int32_t, uint32_t> byAddress;
  FileSpec file{};
  uint64_t identity = 0;
  bool known = false;    // a data file is open
  bool changed = false;  // since the file was last written
  bool missing = false;  // no table file at the open, none written since
};

Seals& T() {
  static Seals seals;
  return seals;
}

uint32_t TableChecksum(const uint8_t* bytes, uint32_t count) {
  uint32_t crc = Crc32c(bytes, 20, 0);
  return Crc32c(bytes + kSealsHeader, int32_t(count * 8), crc);
}

// The table's bytes when it is whole: 0, -43 when missing, kErrDamaged.
OSErr ReadTable(const FileSpec* spec, std::vector<uint8_t>* bytes) {
  int16_t ref = 0;
  OSErr err = OpenDataForkFromSpec(spec, 1, &ref);
  if (err) return err;
  int32_t length = 0;
  err = GetEOF(ref, &length);
  if (!err && (length < kSealsHeader || uint32_t(length - kSealsHeader) / 8 > kMostSeals)) err = kErrDamaged;
  if (!err) {
    bytes->resize(size_t(length));
    int32_t n = length;
    err = FSRead(ref, &n, bytes->data());
    if (!err && n != length) err = qzerr::kEndOfFile;
  }
  (void)FSClose(ref);  // read only: a failed close loses nothing
  if (err) return err == qzerr::kFileNotFound ? err : kErrDamaged;
  const uint8_t* b = bytes->data();
  uint32_t count = LoadLE32(b + 16);
  if (LoadLE32(b) != kSealsMagic || LoadLE32(b + 4) != kSealsVersion ||
      bytes->size() != size_t(kSealsHeader) + size_t(count) * 8 || LoadLE32(b + 20) != TableChecksum(b, count))
    return kErrDamaged;
  return 0;
}

void Report(int16_t kind, const std::string& what) { ReportStorageEvent(kind, what.c_str()); }

}  // namespace

void LoadPageSeals(const FileSpec* dataFile, uint64_t identity) {
  Seals& t = T();
  t = Seals();
  t.identity = identity;
  t.known = FileSpecWithSuffix(*dataFile, ".QZG", &t.file);
  if (!t.known) return;
  std::vector<uint8_t> bytes;
  OSErr err = ReadTable(&t.file, &bytes);
  if (err == qzerr::kFileNotFound) {
    t.missing = true;
    return;
  }
  // A table torn by a crash (or damaged since) is not believed in part:
  // older seals would refuse sound pages.
  if (err) {
    Report(2, "page seals damaged: pages are read without the check against older copies until rewritten");
    t.changed = true;
    return;
  }
  const uint8_t* b = bytes.data();
  // Another database's table (a data file put back from elsewhere) says
  // nothing of this one's pages.
  if (LoadLE64(b + 8) != identity) {
    Report(2, "page seals of another database ignored");
    t.changed = true;
    return;
  }
  uint32_t count = LoadLE32(b + 16);
  t.byAddress.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = b + kSealsHeader + size_t(i) * 8;
    t.byAddress[int32_t(LoadLE32(e))] = LoadLE32(e + 4);
  }
}

void ClearPageSeals() { T() = Seals(); }

void RemovePageSeals(const FileSpec* dataFile) {
  FileSpec spec{};
  // A table that cannot be removed carries the old file's identity, which the
  // new file's open refuses as foreign: the new file starts with no seals.
  if (FileSpecWithSuffix(*dataFile, ".QZG", &spec)) (void)DeleteFileFromSpec(&spec);
}

void NotePageWritten(PageAddress address, const uint8_t* page) {
  Seals& t = T();
  if (!t.known) return;
  t.byAddress[address] = LoadLE32(page);
  t.changed = true;
}

bool PageSealCurrent(PageAddress address, const uint8_t* page) {
  Seals& t = T();
  auto it = t.byAddress.find(address);
  if (it != t.byAddress.end()) return it->second == LoadLE32(page);
  // What the file holds is the page's version from now on: a later older
  // copy of it is caught even though no seal was kept for it before.
  if (t.known) {
    t.byAddress.emplace(address, LoadLE32(page));
    t.changed = true;
  }
  return true;
}

OSErr SavePageSeals() {
  Seals& t = T();
  if (!t.known || !t.changed) return 0;
  std::vector<std::pair<int32_t, uint32_t>> sorted(t.byAddress.begin(), t.byAddress.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<uint8_t> bytes(size_t(kSealsHeader) + sorted.size() * 8);
  for (size_t i = 0; i < sorted.size(); ++i) {
    StoreLE32(bytes.data() + kSealsHeader + i * 8, uint32_t(sorted[i].first));
    StoreLE32(bytes.data() + kSealsHeader + i * 8 + 4, sorted[i].second);
  }
  StoreLE32(bytes.data(), kSealsMagic);
  StoreLE32(bytes.data() + 4, kSealsVersion);
  StoreLE64(bytes.data() + 8, t.identity);
  StoreLE32(bytes.data() + 16, uint32_t(sorted.size()));
  StoreLE32(bytes.data() + 20, TableChecksum(bytes.data(), uint32_t(sorted.size())));
  // Rewritten in place and synced: a rename would need the folder synced
  // too, or a power cut could bring the older table back.
  const FileSpec* file = &t.file;
  OSErr err = CreateFileFromSpec(file, kSealsCreator, kSealsType, 0);
  if (err == qzerr::kDuplicateName) err = 0;
  int16_t ref = 0;
  if (!err) err = OpenDataForkFromSpec(file, 3, &ref);
  if (err) return err;
  int32_t n = int32_t(bytes.size());
  err = SetFPos(ref, 1, 0);
  if (!err) err = FSWrite(ref, &n, bytes.data());
  if (!err) err = SetFileLength(ref, int32_t(bytes.size()));
  if (!err) err = SegmentFileSync(ref, 0);
  const OSErr closed = FSClose(ref);
  if (!err) err = closed;
  if (err) return err;
  t.changed = false;
  t.missing = false;
  return 0;
}

int32_t PageSealCount() { return int32_t(T().byAddress.size()); }

bool PageSealTableMissing() { return T().known && T().missing; }

}  // namespace storage
