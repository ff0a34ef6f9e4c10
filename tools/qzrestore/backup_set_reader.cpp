/*
 * Restores the files of a backup set into an empty folder, checking parity on the way. The first
 * segment's header and the companion file's records together give a list of sources, in the order
 * in which their bytes lie in the segments. The reader then goes through the segments strictly
 * forwards, since its running column parity and its position carry over from one source to the
 * next. Each source is copied to a temporary file, and final names are given only once all have
 * been read. A failure on the way removes what was made and leaves one message in `failure`.
 */
#include "tools/qzrestore/backup_set_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/base/endian.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

namespace {

// The layout the backup plug-in writes (see plugins/qzbackup/copy_engine.h).
constexpr int64_t kHeader = 512;
// A unit is 40 pieces of 512 bytes, 20480 in all. On disk 1024 bytes follow: 512 of column parity,
// then a 4-byte row parity for each piece, which takes 160 bytes of the last 512.
constexpr int64_t kUnitData = 20480;
constexpr int64_t kUnitOnDisk = 21504;
constexpr int64_t kStepSpace = 2097152;
constexpr int64_t kBufferSize = 204800;
constexpr int32_t kPieces = 40;
constexpr int32_t kWords = 128;
constexpr uint32_t kMagic = 6020;
constexpr uint32_t kVersion = 18;
constexpr int32_t kPositionRecord = 12;
constexpr int32_t kSegmentRecord = 40;
constexpr int32_t kProjectHead = 350;
constexpr int32_t kFurtherEntry = 310;

// The low half comes first, each half big-endian: the bytes 56 78 12 34 read as 0x12345678.
uint32_t HalfSwapped(const uint8_t* at) { return uint32_t(LoadBE16(at)) | uint32_t(LoadBE16(at + 2)) << 16; }

// The first byte is the length. It is capped at `most`, so a damaged one cannot lead past the
// name's field.
std::string Name(const uint8_t* at, uint8_t most) {
  const uint8_t n = at[0] < most ? at[0] : most;
  return std::string(reinterpret_cast<const char*>(at + 1), n);
}

// A name from the set, taken only as a plain name inside the folder.
bool PlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A zero byte is refused as well, because the C file calls would end the name there.
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
  return true;
}

// `ext` comes without its dot: "Shop.QZB" is cut to "Shop." and "Shop" gains a dot, so both become
// "Shop.QZR". Only a three-letter extension is replaced.
std::string WithExtension(std::string name, const char* ext) {
  if (name.size() >= 4 && name[name.size() - 4] == '.') name.resize(name.size() - 3);
  else name += '.';
  return name + ext;
}

struct Source {
  std::string name;
  int64_t length = 0;
  int32_t positionAt = -1;  // byte offset of its start in 'SOMM', -1: none recorded
};

class SetReader {
 public:
  // The stem is the path without a three-letter extension; from "Set.QBK" come "Set-2.QBS" for the
  // second segment and "Set.QBR" for the companion.
  SetReader(const std::string& first, std::string* failure) : failure_(failure) {
    std::string stem = first;
    if (stem.size() > 4 && stem[stem.size() - 4] == '.') stem.resize(stem.size() - 4);
    stem_ = stem;
  }
  ~SetReader() { Close(); }

  // Returns false in every case, so that a check can report and leave in one statement.
  bool Fail(const std::string& file, int64_t offset, const std::string& check) {
    *failure_ = std::filesystem::path(file).filename().string() + ": offset " + std::to_string(offset) + ": " + check;
    return false;
  }

  std::string SegmentPath(int32_t number) const {
    return number == 1 ? stem_ + ".QBK" : stem_ + "-" + std::to_string(number) + ".QBS";
  }
  std::string CompanionPath() const { return stem_ + ".QBR"; }

  // Leaves the reader just behind the segment's header. The column parity is deliberately not
  // reset here, as it runs on through the whole set.
  bool OpenSegment(int32_t number) {
    Close();
    path_ = SegmentPath(number);
    file_ = std::fopen(path_.c_str(), "rb");
    if (file_ == nullptr) return Fail(path_, 0, "segment missing");
    struct stat st{};
    length_ = fstat(fileno(file_), &st) == 0 ? int64_t(st.st_size) : 0;
    uint8_t block[kHeader];
    if (length_ < kHeader || std::fread(block, 1, kHeader, file_) != size_t(kHeader))
      return Fail(path_, length_ < kHeader ? length_ : 0, "segment cut");
    if (HalfSwapped(block + 40) != kMagic) return Fail(path_, 40, "not a backup segment (magic)");
    if (HalfSwapped(block + 44) != kVersion) return Fail(path_, 44, "unknown format version");
    // The first header is kept as the measure for later segments: bytes 36-39 and the data segment
    // count must be the same in each. For segment 1 those two tests compare the header with
    // itself.
    if (number == 1) std::memcpy(first_, block, kHeader);
    if (LoadBE32(block + 36) != LoadBE32(first_ + 36)) return Fail(path_, 36, "segment of another set");
    if (LoadBE16(block + 10) != number) return Fail(path_, 10, "segment out of order");
    if (HalfSwapped(block + 266) != HalfSwapped(first_ + 266)) return Fail(path_, 266, "data segment count");
    // The size announced in the header, its own 512 bytes included. It decides where the next
    // segment takes over, while length_, the file's real size, shows whether the segment was cut.
    const int64_t usable = HalfSwapped(block + 12);
    if (usable < kHeader) return Fail(path_, 12, "segment size");
    segment_ = number;
    offset_ = kHeader;
    spaceLeft_ = usable - kHeader;
    return true;
  }

  // The pointer is cleared so that the destructor and the next OpenSegment may both call this
  // again.
  void Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }

  const uint8_t* First() const { return first_; }
  int32_t Segment() const { return segment_; }
  int64_t Offset() const { return offset_; }

  // One chunk of n source bytes, checked, appended to `out`.
  bool Chunk(int64_t n, std::FILE* out) {
    // Rounded up to whole units, for n of at least 1: 50000 bytes take 3 units, which is 64512
    // bytes on disk.
    const int64_t units = (n - 1) / kUnitData + 1;
    const int64_t length = units * kUnitOnDisk;
    buffer_.resize(size_t(length));
    if (offset_ + length > length_) return Fail(path_, length_, "segment cut");
    if (std::fseek(file_, long(offset_), SEEK_SET) != 0 || std::fread(buffer_.data(), 1, size_t(length), file_) != size_t(length))
      return Fail(path_, offset_, "read failed");
    // Units were expanded from the last to the first: the column parity
    // after a unit holds the later units of its chunk.
    for (int64_t k = units - 1; k >= 0; --k) {
      const uint8_t* unit = buffer_.data() + k * kUnitOnDisk;
      for (int32_t p = 0; p < kPieces; ++p) {
        // The row parity is the XOR of the 128 words of one piece, and column_[w] gathers word w
        // of every piece met so far. XOR works bit by bit, so the machine's byte order does not
        // matter.
        uint32_t row = 0;
        for (int32_t w = 0; w < kWords; ++w) {
          uint32_t word;
          std::memcpy(&word, unit + p * 512 + w * 4, 4);
          column_[w] ^= word;
          row ^= word;
        }
        // A wrong row names the 512-byte piece at fault. The column comparison after the loop
        // covers the unit together with all those taken in before it, so skipping a unit would
        // make every later one fail.
        uint32_t stored;
        std::memcpy(&stored, unit + kUnitData + 512 + p * 4, 4);
        if (stored != row) return Fail(path_, offset_ + k * kUnitOnDisk + p * 512, "row parity");
      }
      if (std::memcmp(unit + kUnitData, column_, 512) != 0)
        return Fail(path_, offset_ + k * kUnitOnDisk + kUnitData, "column parity");
    }
    // Nothing of the chunk is written until all its units have passed. Writing goes forwards, and
    // the filler of the last unit is left out: of 50000 bytes the third unit gives 9040.
    for (int64_t k = 0; k < units; ++k) {
      const int64_t take = std::min(kUnitData, n - k * kUnitData);
      if (std::fwrite(buffer_.data() + k * kUnitOnDisk, 1, size_t(take), out) != size_t(take))
        return Fail(path_, offset_, "the restored file cannot be written");
    }
    offset_ += length;
    spaceLeft_ -= length;
    return true;
  }

  bool CopySource(int64_t length, std::FILE* out) {
    while (length > 0) {
      // Units are not split between segments: when less than one fits, the rest of the segment is
      // passed over and the source goes on in the next.
      if (spaceLeft_ < kUnitOnDisk && !OpenSegment(segment_ + 1)) return false;
      // Only whole units that fit are counted: 100000 bytes of space give 4 units, or 81920 source
      // bytes. These limits must match the writer's, because parity runs backwards within a chunk
      // and another split would fail on sound data. With ample space, a source of 250000 bytes is
      // read as 204800 and 45200.
      int64_t n = std::min(spaceLeft_, kStepSpace) / kUnitOnDisk * kUnitData;
      n = std::min({n, kBufferSize, length});
      if (!Chunk(n, out)) return false;
      length -= n;
    }
    return true;
  }

 private:
  std::string* failure_;
  std::string stem_;
  std::string path_;
  std::FILE* file_ = nullptr;
  int64_t length_ = 0;
  int32_t segment_ = 0;
  int64_t offset_ = 0;
  // What is left of the announced segment size, not of the file.
  int64_t spaceLeft_ = 0;
  uint8_t first_[kHeader] = {};
  // Running parity over all units read since the first segment; it starts at zero and is not
  // cleared afterwards.
  uint32_t column_[kWords] = {};
  std::vector<uint8_t> buffer_;
};

// The companion's three records, as stored.
struct Companion {
  std::vector<uint8_t> project, positions, segments;
};

// The bytes are copied out because ReadCompanion closes the resource file before they are used. A
// missing resource gives an empty vector, which the size checks then judge.
std::vector<uint8_t> ResourceBytes(ResType type) {
  Handle h = FetchResourceFromCurrent(type, 10800);
  if (h == nullptr) return {};
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + HandleByteSize(h));
}

bool ReadCompanion(const std::string& path, Companion* c, std::string* failure) {
  std::string windows;
  // The resource call takes a name with a one-byte length, hence the limit of 255 bytes on the
  // converted path.
  if (WindowsFromNativePath(std::filesystem::absolute(path).string(), &windows) != 0 || windows.size() > 255) {
    *failure = std::filesystem::path(path).filename().string() + ": offset 0: companion file missing";
    return false;
  }
  Str255 name;
  name[0] = uint8_t(windows.size());
  std::memcpy(name + 1, windows.data(), windows.size());
  const int16_t file = OpenResourceFile(name);
  if (file < 0) {
    *failure = std::filesystem::path(path).filename().string() + ": offset 0: companion file missing or damaged";
    return false;
  }
  c->project = ResourceBytes(FourCC("FLst"));
  c->positions = ResourceBytes(FourCC("SOMM"));
  c->segments = ResourceBytes(FourCC("Segs"));
  CloseResourceFile(file);
  // These least sizes cover the fixed head of the project record and the first two position
  // records, which ListSources uses whatever the counts say. 'Segs' is checked there against the
  // header's count.
  if (c->project.size() < size_t(kProjectHead) || c->positions.size() < size_t(2 * kPositionRecord)) {
    *failure = std::filesystem::path(path).filename().string() + ": offset 0: companion records missing";
    return false;
  }
  return true;
}

// The sources of the set in the order the engine copied them.
bool ListSources(const uint8_t* first, const Companion& c, const std::string& companion, std::vector<Source>* out,
                 std::string* failure) {
  const auto fail = [&](int64_t offset, const char* check) {
    *failure = std::filesystem::path(companion).filename().string() + ": offset " + std::to_string(offset) + ": " + check;
    return false;
  };
  const std::string structure = Name(first + 48, 81);
  const std::string data = Name(first + 130, 81);
  const uint32_t segmentCount = HalfSwapped(first + 266);
  if (c.segments.size() != size_t(segmentCount) * kSegmentRecord) return fail(0, "data segment count ('Segs')");
  // The count is signed, so a negative one is refused before it enters the size calculation.
  const int32_t further = int16_t(LoadBE16(c.project.data() + 348));
  if (further < 0 || c.project.size() < size_t(kProjectHead + further * kFurtherEntry)) return fail(348, "further files ('FLst')");
  // Covers every position used below: with 3 data segments and 2 further files, 7 records are
  // required and the highest index used is 5.
  const size_t records = size_t(segmentCount) + 2 + size_t(further);
  if (c.positions.size() < records * kPositionRecord) return fail(0, "position table ('SOMM')");
  // The order of the entries must be the order of copying, since the reader cannot go back. A
  // 12-byte position record has room for two places of 6 bytes, which is why the structure's two
  // parts point at 6 and 0, and the data file and its companion at 12 and 18.
  if (first[7]) {
    out->push_back({structure, HalfSwapped(first + 24), 6});
    out->push_back({structure + ".part2", HalfSwapped(first + 28), 0});
  }
  if (first[6]) {
    out->push_back({data, HalfSwapped(first + 16), kPositionRecord});
    out->push_back({WithExtension(structure, "QZR"), HalfSwapped(first + 20), kPositionRecord + 6});
    // Starts at 2 because the first data segment is the data file already listed above; its own
    // 'Segs' record is not read.
    for (uint32_t k = 2; k <= segmentCount; ++k) {
      const uint8_t* s = c.segments.data() + (k - 1) * kSegmentRecord;
      out->push_back({Name(s + 6, 31), LoadBE32(s + 2), int32_t(k * kPositionRecord)});
    }
  }
  for (int32_t f = 0; f < further; ++f) {
    const uint8_t* e = c.project.data() + kProjectHead + f * kFurtherEntry;
    out->push_back({Name(e + 256, 31), LoadBE32(e + 294), int32_t((segmentCount + 1 + f) * kPositionRecord)});
  }
  // All names are checked before any file is made. Two equal names would let the later rename
  // replace the earlier file.
  for (size_t i = 0; i < out->size(); ++i) {
    const std::string& name = (*out)[i].name;
    if (!PlainName(name)) return fail(0, ("a file name that is not a plain name: " + name).c_str());
    for (size_t j = 0; j < i; ++j)
      if ((*out)[j].name == name) return fail(0, ("a file name held twice: " + name).c_str());
  }
  return true;
}

}  // namespace

bool RestoreBackupSet(const std::string& firstSegment, const std::string& target, std::string* failure) {
  std::error_code ec;
  // An empty target means that no existing file can be overwritten, and that undo removes only
  // what this run has made.
  if (!std::filesystem::is_directory(target, ec) || !std::filesystem::is_empty(target, ec)) {
    *failure = target + ": the target folder must exist and be empty";
    return false;
  }
  SetReader reader(firstSegment, failure);
  // Segment 1 has to be open first: ListSources reads the header it keeps, and copying starts
  // right behind that header.
  if (!reader.OpenSegment(1)) return false;
  Companion companion;
  if (!ReadCompanion(reader.CompanionPath(), &companion, failure)) return false;
  std::vector<Source> sources;
  if (!ListSources(reader.First(), companion, reader.CompanionPath(), &sources, failure)) return false;

  // Every path made so far, under its present name, for undo to remove.
  std::vector<std::string> made;
  const auto undo = [&] {
    for (const std::string& path : made) std::filesystem::remove(path, ec);
    return false;
  };
  for (size_t i = 0; i < sources.size(); ++i) {
    const Source& s = sources[i];
    // An empty source takes no space in the segments, so its recorded position is not looked at.
    if (s.length <= 0) continue;
    // A place is a 16-bit segment number and a 32-bit offset. The first source starts in segment 1
    // at 512; if it is 50000 bytes long and fits there, the next starts at 65024.
    const uint8_t* position = companion.positions.data() + s.positionAt;
    if (LoadBE16(position) != reader.Segment() || int64_t(LoadBE32(position + 2)) != reader.Offset()) {
      *failure = std::filesystem::path(reader.CompanionPath()).filename().string() + ": offset " +
                 std::to_string(s.positionAt) + ": position table ('SOMM') does not match " + s.name;
      return undo();
    }
    // Made inside the target, so that the later rename stays on one volume; the index keeps the
    // names distinct.
    const std::string temporary = target + "/.qzrestore-" + std::to_string(i);
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr) {
      *failure = temporary + ": the restored file cannot be made";
      return undo();
    }
    // Noted before copying starts, so that a half-written file is removed too.
    made.push_back(temporary);
    const bool copied = reader.CopySource(s.length, out);
    // The file is closed in either case, but a failed close is reported only after a good copy, or
    // it would replace the reader's own message.
    if (std::fclose(out) != 0 && copied) {
      *failure = temporary + ": the restored file cannot be written";
      return undo();
    }
    if (!copied) return undo();
  }
  // Every file read whole: each takes its name (an empty one is made, but
  // for an empty second part of the structure).
  size_t next = 0;
  // The temporaries stand at the front of `made` in source order, so `next` moves only for sources
  // that have bytes. Each entry is replaced by the final path after its rename, and undo still
  // finds the file.
  for (const Source& s : sources) {
    const std::string final = target + "/" + s.name;
    if (s.length > 0) {
      std::filesystem::rename(made[next], final, ec);
      if (ec) {
        *failure = final + ": the restored file cannot be named";
        return undo();
      }
      made[next++] = final;
    } else if (s.name.size() < 6 || s.name.compare(s.name.size() - 6, 6, ".part2") != 0) {
      std::FILE* f = std::fopen(final.c_str(), "wb");
      if (f == nullptr || std::fclose(f) != 0) {
        *failure = final + ": the restored file cannot be made";
        return undo();
      }
      // Added behind the temporaries, so the entries that `next` has yet to reach keep their
      // places.
      made.push_back(final);
    }
  }
  return true;
}
