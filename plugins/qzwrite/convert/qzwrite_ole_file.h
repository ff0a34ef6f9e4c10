// QZWriteOleFile: compound files (OLE structured storage, version 3) over a
// framework byte stream that the caller made over the file. Word documents
// live in them: the Word import opens one and takes streams of the root
// storage by name; the Word export creates one, fills streams, links the
// directory tree and commits.
//
// Layout kept: 512-byte sectors (sector s at file offset (s + 1) x 512, the
// header is block 0), 64-byte mini sectors inside the mini stream container
// (the Root Entry's chain), streams below 4096 bytes in mini sectors, every
// number little-endian. Only the signature and the zero class identifier of
// the header are checked; other sector sizes are read as if they were these.
//
// Reading trusts nothing in the file: every FAT, MiniFAT and directory index
// is checked against its table, every chain walk stops after as many steps
// as its table has entries (so a cycle ends it), and a damaged file answers
// 1 or 2, never reads outside the file. Only streams in the root storage's
// child tree are found; storages below it are never entered.
//
// Ownership: the object owns its tables and every stream it hands out; such
// a stream stays valid until it is closed through this object or the object
// is closed, committed or destroyed. The caller's file stream is opened and
// closed here unless it was open already. A stream's bytes are held in a
// memory block or, when none can be had, in a private temporary file made
// with mkstemp in $TMPDIR (else /tmp), removed when the stream closes.
//
// Results: 0 done; 1 not a compound file (header unreadable, signature or
// class identifier); 2 read error, a chain or link that leaves its table or
// the file, or no data to store; 4 out of memory, a buffer stream that
// failed, or a write error while storing stream data; 5 no such stream
// (also an empty one, or a stream or entry that is not this object's); 6 not
// open for the operation; 7 open for reading asked while writing; 8 create
// asked while reading; 9 write error on the file; 10 a table written before
// the tables were planned; 11 tables planned twice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

class VStream;
class VFile;

class QZWriteOleFile : public VObject {
 public:
  explicit QZWriteOleFile(VStream* file);
  // Commits when open for writing, closes when open for reading.
  ~QZWriteOleFile() override;
  QZWriteOleFile(const QZWriteOleFile&) = delete;
  QZWriteOleFile& operator=(const QZWriteOleFile&) = delete;

  // --- reading ---------------------------------------------------------
  // 0, 1, 2, 4 or 7; 0 at once when already open for reading.
  int16_t Open();
  // The stream of the root storage named name (compared without regard to
  // case): a stream open for reading at 0, little-endian, holding whole
  // sectors (or whole mini sectors) of the stream's chain, so its length
  // is a multiple of 512 (or 64) and not cut to the recorded size.
  // 0, 2, 4, 5 (not found, or size 0) or 6.
  int16_t OpenStream(const char16_t* name, VStream** stream);
  // 6 unless open for reading.
  int16_t Close();
  // The file's length minus the sizes recorded in all directory entries;
  // 0 without a file stream.
  int32_t GetOverheadSize();

  // --- writing ---------------------------------------------------------
  // 0, 4, 8 or 9; 0 at once when already open for writing. Makes the Root
  // Entry, entry number 1.
  int16_t Create();
  // A new stream entry (no links) and its buffer, open for writing; the
  // bytes go to the file when the stream is closed. 4 or 6.
  int16_t CreateStream(const char16_t* name, VStream** stream);
  // A new, empty storage entry; *entry its number. 4 or 6.
  int16_t CreateStorage(const char16_t* name, int32_t* entry);
  // The number of the entry named "Root Entry" (1 when none is).
  int32_t FindRootEntry() const;
  // Tree links by entry number (1-based, -1 none). Each answers 5 when a
  // stream is not one of this object's open streams or the entry number is
  // not one of the directory's.
  // The stream's entry becomes the child of entry.
  int16_t SetChildOf(VStream* stream, int32_t entry);
  // The stream's entry's left or right sibling becomes entry.
  int16_t SetLeftSibling(VStream* stream, int32_t entry);
  int16_t SetRightSibling(VStream* stream, int32_t entry);
  // The first stream's entry's left or right sibling becomes the second's.
  int16_t SetLeftSiblingTo(VStream* stream, VStream* sibling);
  int16_t SetRightSiblingTo(VStream* stream, VStream* sibling);
  // Stores every stream still open and finishes the file; after a failure
  // the file is still closed (unless the caller's) and the tables freed.
  // 0, 2, 4, 6, 9, 10 or 11.
  int16_t Commit();

  // --- both ----------------------------------------------------------------
  // Frees one stream early; when writing, stores its bytes first. 2, 4, 5
  // or 6.
  int16_t CloseStream(VStream* stream);

  // One directory entry; links are entry numbers (1-based) or -1.
  struct Entry {
    std::u16string name;  // at most 31 characters
    uint8_t type = 0;     // 0 unused, 1 storage, 2 stream, 5 root
    int32_t left = -1, right = -1, child = -1;
    uint32_t start = 0;
    uint32_t size = 0;
    bool mini = false;  // its bytes lie in the mini stream
  };
  // The directory as read or as being written (entry n at index n - 1).
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  // A stream handed out: its buffer and what lies behind it.
  struct OpenStreamRecord {
    VStream* buffer = nullptr;
    Handle memory = nullptr;    // the memory block, or null
    VFile* tempFile = nullptr;  // the temporary file, or null
    std::string tempPath;       // its POSIX path
    int32_t entry = 0;          // when writing
  };

  // Reading.
  int16_t LoadTables();
  int16_t LoadFat(const uint8_t* header);
  int16_t LoadDirectory(uint32_t first);
  int16_t LoadChain(uint32_t first, std::vector<uint32_t>* sectors);
  bool ReadSector(uint32_t sector, uint8_t* buffer);
  uint32_t FileBlocks();
  int32_t FindInRootTree(const char16_t* name);
  int16_t ReadStreamInto(const Entry& entry, VStream* buffer);

  // Buffers.
  int16_t MakeBuffer(int32_t capacity, OpenStreamRecord* record);
  void FreeRecord(OpenStreamRecord* record);
  int32_t FindRecord(VStream* stream) const;
  int16_t LinkOf(VStream* stream, int32_t entry, int32_t Entry::*link);

  // Writing.
  int16_t StoreStream(OpenStreamRecord* record);
  int16_t StoreUnit(const uint8_t* bytes, int32_t count, bool mini, uint32_t* previous);
  int16_t PlanTables();
  int16_t WriteFat();
  int16_t WriteDirectory();
  int16_t WriteMiniFat();
  int16_t WriteHeader();
  int16_t WriteTable(const std::vector<uint32_t>& table, uint32_t first, uint32_t sectors);
  bool PutAt(int32_t position, const void* bytes, int32_t count);
  bool PutZeros(int32_t position, int32_t count);
  int16_t EndFile();
  void FreeTables();

  VStream* file_;
  bool callersFile_ = false;
  bool reading_ = false;
  bool writing_ = false;
  bool planned_ = false;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
  std::vector<uint32_t> container_;  // the mini stream container's sectors
  std::vector<Entry> entries_;
  std::vector<OpenStreamRecord> open_;
  // Writing.
  uint32_t nextSector_ = 0;
  uint32_t nextMiniSector_ = 0;
  int32_t rootSizePosition_ = -1;
  uint32_t fatSectors_ = 0, firstFat_ = 0;
  uint32_t directorySectors_ = 0, firstDirectory_ = 0;
  uint32_t miniFatSectors_ = 0, firstMiniFat_ = 0;
};
