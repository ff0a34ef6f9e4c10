// VPrintRecord: the framework's print settings and the running job, apart
// from any printer system (VWinPrintRecord adds the printer). All lengths are
// hundredths of a millimetre; paper size, borders and margins are kept
// divided by the scale (a sheet printed at 50% holds twice as much).
//
// Stored on framework streams as int32 'XPRI', int32 version 3 and chunks:
// 'UPRI' (the settings: int16 paper code, int16 landscape, int32 paper width
// and height, int32 margins left, right, top, bottom, int16 scale, int16
// resolutions x and y) and the raw blocks of 'MPRI', 'WPRI' and 'CPRI' chunks
// read before (tag, int32 count, bytes). Reading accepts the tag in either
// byte order and answers 0, or -3 no stream, 300 no valid printer after
// reading, 301 not a print record, 302 the printer's settings differ from the
// stored ones, or the stream's error.
//
// The driver is the host's: OpenDriver/CloseDriver nest, and every
// OpenDriver that answered true is paired with one CloseDriver. The record
// owns its stored blocks and its printer port. Also known as VPrintSettings:
// there its "margins" are the unprintable borders (GetMinMargins) and its
// "second rectangle" the user's margins (GetMargins, SetMargins).
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "framework/root/vobject.h"
#include "platform/base/types.h"

class VFrame;
class VPrinterPort;
class VStream;

constexpr FourCharCode kPrintRecordTag = 0x58505249;  // 'XPRI'
constexpr FourCharCode kPrintSettingsChunk = 0x55505249;  // 'UPRI'
constexpr FourCharCode kPrintMacChunk = 0x4D505249;  // 'MPRI'
constexpr FourCharCode kPrintWinChunk = 0x57505249;  // 'WPRI'
constexpr FourCharCode kPrintOtherChunk = 0x43505249;  // 'CPRI'
constexpr int32_t kPrintRecordVersion = 3;

namespace verr {
constexpr int16_t kNoValidPrinter = 300;
constexpr int16_t kNotPrintRecord = 301;
constexpr int16_t kPrinterSettingsDiffer = 302;
constexpr int16_t kEndOfChunks = 200;
constexpr int16_t kUnknownChunk = 220;
}  // namespace verr

// The 50 setting bytes from the paper code to the vertical resolution, as
// one value (GetSettings, SetSettings, the snapshot).
struct PrintSettings {
  int16_t paperCode = 0;  // 1-68, 0 custom, -1 unset
  uint8_t landscape = 0;
  int32_t paperWidth = 0, paperHeight = 0;
  int32_t minLeft = 0, minRight = 0, minTop = 0, minBottom = 0;
  int32_t marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
  int16_t scale = 100;
  int16_t resolutionX = 0, resolutionY = 0;
};

// Paper code, orientation, size and the four margins to the whole
// millimetre, and the scale.
bool SameSettings(const PrintSettings& a, const PrintSettings& b);

class VPrintRecord : public VObject {
 public:
  VPrintRecord();
  ~VPrintRecord() override;
  VPrintRecord(const VPrintRecord&) = delete;
  VPrintRecord& operator=(const VPrintRecord&) = delete;

  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;

  virtual bool OpenDriverNow() { return OpenDriver(true); }
  virtual void CloseDriverNow() { CloseDriver(); }
  virtual bool PageSetupDialog() { return false; }
  virtual bool PrintDialog(VFrame*) { return false; }
  virtual void SetTitle(const VString& title);
  virtual void SetFirstPage(int32_t page);
  virtual void SetLastPage(int32_t page);
  virtual void SetCopies(int32_t copies);
  virtual void SetPageCount(int32_t count);
  virtual void GetTitle(VString* title) const;
  virtual VPrinterPort* StartDocument(const VString*) { return nullptr; }
  virtual void EndDocument() {}
  virtual bool NextPage() { return false; }
  virtual int16_t GetPaperCode() const { return s_.paperCode; }
  virtual uint8_t IsLandscape() const { return s_.landscape; }
  virtual void SetLandscape(uint8_t) {}
  virtual int16_t GetScale() const { return s_.scale; }
  virtual void SetScale(int16_t percent);
  virtual void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual void GetMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
  virtual void SetScaledMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual void GetScaledMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
  virtual void GetPaperSize(int32_t* width, int32_t* height) const;
  virtual void GetPrintableSize(int32_t* width, int32_t* height) const;
  virtual void GetMinMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
  virtual void GetPaperSizeScaled(int32_t* width, int32_t* height) const;
  virtual void GetPrintableSizeScaled(int32_t* width, int32_t* height) const;
  virtual void GetMinMarginsScaled(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
  virtual void GetSettings(PrintSettings* out) const { *out = s_; }
  virtual void SetSettings(const PrintSettings& settings);
  virtual void ClampMargins();
  virtual int32_t ReadChunk(VStream* stream, FourCharCode tag, int32_t version, int32_t flags);
  virtual int16_t WriteChunks(VStream* stream);
  virtual void Sync();
  virtual void Reset();
  virtual void MarkValid() { Sync(); }
  virtual void Invalidate();
  virtual bool OpenDriver(bool check);
  virtual void CloseDriver();
  // The print settings' names for the job nesting: a job opened is the
  // driver opened, and every BeginJob that answered true has its EndJob.
  bool BeginJob(bool check) { return OpenDriver(check); }
  void EndJob() { CloseDriver(); }
  virtual void TakeSnapshot();

  bool SettingsMatchSnapshot() const;
  bool MarginsWithinLimits() const;

  // The job range and counters; lastPage and pageCount -1 mean all / unknown.
  int32_t FirstPage() const { return firstPage_; }
  int32_t LastPage() const { return lastPage_; }
  int32_t PageCount() const { return pageCount_; }
  int32_t Copies() const { return copies_; }
  int32_t PagesInJob() const { return pagesInJob_; }
  int32_t CurrentPage() const { return currentPage_; }
  bool IsValid() const { return valid_ != 0; }
  bool IsPrinting() const { return printing_ != 0; }
  int32_t DriverOpenCount() const { return driverOpenCount_; }
  Handle StoredBlock(FourCharCode tag) const;

 protected:
  // The settings cleared as Invalidate does, but the unprintable borders kept.
  void ResetSettings();
  void FreeStoredBlocks();
  int32_t ReadStoredBlock(VStream* stream, Handle* block);
  // A stored block that the subclass writes from its own state instead.
  virtual bool SkipStoredBlock(FourCharCode) const { return false; }

  // Raw chunks kept for another system's printer stay small; a larger count
  // is a damaged record.
  static constexpr int32_t kMaxStoredBlock = 1 << 20;

  PrintSettings s_;
  PrintSettings snapshot_;
  int32_t firstPage_ = 1, lastPage_ = -1, pageCount_ = -1, copies_ = 1;
  int32_t pagesInJob_ = 0, currentPage_ = 0;
  VStr<255> title_;
  Handle storedMac_ = nullptr, storedWin_ = nullptr, storedOther_ = nullptr;
  int32_t driverOpenCount_ = 0;
  uint8_t valid_ = 0, printing_ = 0, isMainProcess_ = 0, hasSnapshot_ = 0;
  int32_t snapshotsTaken_ = 0;
  // The stored settings carry no unprintable borders: a snapshot taken from
  // them cannot say the printer's borders changed.
  bool snapshotHasBorders_ = true;
  VPrinterPort* port_ = nullptr;
};

// The framework core's name for the same object.
using VPrintSettings = VPrintRecord;
