/*
 * Holds one set of print settings, converts its lengths between stored and scaled form, and saves
 * and loads it as tagged chunks. Two copies matter: s_ is live and snapshot_ is what TakeSnapshot
 * last captured; Sync drops the raw stored blocks once the two differ. Reset builds on
 * ResetSettings, which builds on Invalidate, each keeping or rebuilding a different part of the
 * margins and borders. ReadFromStream opens the driver, invalidates, lets ReadChunk fill the
 * settings and take the snapshot, and falls back to Reset on an error.
 */
#include "framework/controls/printing/vprint_record.h"

#include <algorithm>
#include <cstring>

#include "framework/core/host/host_processes.h"
#include "framework/core/object/vstream.h"
#include "framework/views/port/vport.h"
#include "platform/mem/handles.h"

namespace {

int32_t Scaled(int32_t value, double factor) { return int32_t(double(value) * factor); }

// value * percent / 100 without overflowing on a large stored measure.
int32_t Percent(int32_t value, int16_t percent) { return int32_t(int64_t(value) * percent / 100); }

// Reverses the four bytes: 0x58505249 becomes 0x49525058, which is how the record tag reads in the
// wrong byte order.
constexpr FourCharCode Swapped(FourCharCode tag) {
  return (tag >> 24) | ((tag >> 8) & 0xFF00) | ((tag << 8) & 0xFF0000) | (tag << 24);
}

}  // namespace

bool SameSettings(const PrintSettings& a, const PrintSettings& b) {
  return a.paperCode == b.paperCode && a.landscape == b.landscape && a.paperWidth == b.paperWidth &&
         a.paperHeight == b.paperHeight && a.marginLeft / 100 == b.marginLeft / 100 &&
         a.marginRight / 100 == b.marginRight / 100 && a.marginTop / 100 == b.marginTop / 100 &&
         a.marginBottom / 100 == b.marginBottom / 100 && a.scale == b.scale;
}

// Invalidate frees the handles and reads the margins, so it relies on the member initialisers
// having set them. Called from a constructor, it is this class's version that runs, not an
// override.
VPrintRecord::VPrintRecord() { Invalidate(); }

VPrintRecord::~VPrintRecord() {
  FreeStoredBlocks();
  delete port_;
}

void VPrintRecord::FreeStoredBlocks() {
  // Each handle is nulled after its release, so a second call, such as the destructor's after
  // Sync, frees nothing twice.
  for (Handle* h : {&storedMac_, &storedWin_, &storedOther_}) {
    if (*h) FreeHandle(*h);
    *h = nullptr;
  }
}

Handle VPrintRecord::StoredBlock(FourCharCode tag) const {
  switch (tag) {
    case kPrintMacChunk: return storedMac_;
    case kPrintWinChunk: return storedWin_;
    case kPrintOtherChunk: return storedOther_;
    default: return nullptr;
  }
}

void VPrintRecord::SetTitle(const VString& title) { title_.SetString(&title); }
void VPrintRecord::GetTitle(VString* title) const { title->SetString(&title_); }

// Changing the range or the copies makes the next Sync write the settings
// into the printer's instead of reading them.
void VPrintRecord::SetFirstPage(int32_t page) { firstPage_ = page, valid_ = 0; }
void VPrintRecord::SetLastPage(int32_t page) { lastPage_ = page, valid_ = 0; }
void VPrintRecord::SetCopies(int32_t copies) { copies_ = copies, valid_ = 0; }
void VPrintRecord::SetPageCount(int32_t count) { pageCount_ = count, valid_ = 0; }

// Every measure is kept divided by the scale, so it follows old / new in
// real arithmetic: an integer quotient (100 / 50 = 2, 50 / 100 = 0) would
// zero everything when enlarging. A scale below 1 would divide by zero.
void VPrintRecord::SetScale(int16_t percent) {
  if (percent < 1 || percent == s_.scale) return;
  // Going from 100 to 50 the factor is 2.0 and a width of 21000 becomes 42000, which still stands
  // for the same real sheet.
  const double factor = double(s_.scale) / double(percent);
  for (int32_t* v : {&s_.paperWidth, &s_.paperHeight, &s_.minLeft, &s_.minRight, &s_.minTop, &s_.minBottom,
                     &s_.marginLeft, &s_.marginRight, &s_.marginTop, &s_.marginBottom})
    *v = Scaled(*v, factor);
  s_.scale = percent;
}

void VPrintRecord::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  s_.marginLeft = left, s_.marginTop = top, s_.marginRight = right, s_.marginBottom = bottom;
}

void VPrintRecord::GetMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
  *left = s_.marginLeft, *top = s_.marginTop, *right = s_.marginRight, *bottom = s_.marginBottom;
}

void VPrintRecord::SetScaledMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The margins arrive as measured on the real sheet: at scale 50 the factor is 2.0 and 1000 is
  // stored as 2000, which GetScaledMargins turns back into 1000. The test for a positive scale
  // keeps the division away from zero.
  if (s_.scale != 100 && s_.scale > 0) {
    const double f = 100.0 / s_.scale;
    left = Scaled(left, f), top = Scaled(top, f), right = Scaled(right, f), bottom = Scaled(bottom, f);
  }
  SetMargins(left, top, right, bottom);
}

void VPrintRecord::GetScaledMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
  GetMargins(left, top, right, bottom);
  if (s_.scale == 100) return;
  const double f = s_.scale * 0.01;
  *left = Scaled(*left, f), *top = Scaled(*top, f), *right = Scaled(*right, f), *bottom = Scaled(*bottom, f);
}

void VPrintRecord::GetPaperSize(int32_t* width, int32_t* height) const {
  *width = s_.paperWidth, *height = s_.paperHeight;
}

void VPrintRecord::GetPrintableSize(int32_t* width, int32_t* height) const {
  *width = s_.paperWidth - s_.minLeft - s_.minRight;
  *height = s_.paperHeight - s_.minTop - s_.minBottom;
}

void VPrintRecord::GetMinMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
  *left = s_.minLeft, *top = s_.minTop, *right = s_.minRight, *bottom = s_.minBottom;
}

void VPrintRecord::GetPaperSizeScaled(int32_t* width, int32_t* height) const {
  GetPaperSize(width, height);
  if (s_.scale != 100) *width = Percent(*width, s_.scale), *height = Percent(*height, s_.scale);
}

void VPrintRecord::GetPrintableSizeScaled(int32_t* width, int32_t* height) const {
  GetPrintableSize(width, height);
  if (s_.scale != 100) *width = Percent(*width, s_.scale), *height = Percent(*height, s_.scale);
}

void VPrintRecord::GetMinMarginsScaled(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
  GetMinMargins(left, top, right, bottom);
  if (s_.scale == 100) return;
  for (int32_t* v : {left, top, right, bottom}) *v = Percent(*v, s_.scale);
}

void VPrintRecord::SetSettings(const PrintSettings& settings) {
  const int32_t left = std::max(settings.minLeft, s_.marginLeft);
  const int32_t right = std::max(settings.minRight, s_.marginRight);
  const int32_t top = std::max(settings.minTop, s_.marginTop);
  const int32_t bottom = std::max(settings.minBottom, s_.marginBottom);
  s_ = settings;
  s_.minLeft = left, s_.minRight = right, s_.minTop = top, s_.minBottom = bottom;
  // Lifts the new margins to the borders just set, and drops the stored blocks if the new settings
  // no longer match the snapshot.
  Sync();
}

void VPrintRecord::ClampMargins() {
  s_.marginLeft = std::max(s_.marginLeft, s_.minLeft);
  s_.marginRight = std::max(s_.marginRight, s_.minRight);
  s_.marginTop = std::max(s_.marginTop, s_.minTop);
  s_.marginBottom = std::max(s_.marginBottom, s_.minBottom);
}

bool VPrintRecord::MarginsWithinLimits() const {
  return s_.marginLeft >= s_.minLeft && s_.marginRight >= s_.minRight && s_.marginTop >= s_.minTop &&
         s_.marginBottom >= s_.minBottom;
}

bool VPrintRecord::SettingsMatchSnapshot() const {
  const PrintSettings& o = snapshot_;
  const bool borders = !snapshotHasBorders_ || (s_.minLeft == o.minLeft && s_.minRight == o.minRight &&
                                                 s_.minTop == o.minTop && s_.minBottom == o.minBottom);
  // Margins and resolutions are left out, so changing only those keeps the stored blocks.
  return s_.paperCode == o.paperCode && s_.landscape == o.landscape && s_.paperWidth == o.paperWidth &&
         s_.paperHeight == o.paperHeight && borders && s_.scale == o.scale;
}

void VPrintRecord::TakeSnapshot() {
  snapshot_ = s_;
  hasSnapshot_ = 1;
  snapshotHasBorders_ = true;
  // The count tells ReadFromStream whether a snapshot was taken during its own call; hasSnapshot_
  // cannot, as a Sync may have cleared it again.
  ++snapshotsTaken_;
}

// Stored blocks describe the printer the settings came from: once the
// settings no longer match what was read, they would mislead the next save.
void VPrintRecord::Sync() {
  ClampMargins();
  if (hasSnapshot_ && !SettingsMatchSnapshot()) {
    FreeStoredBlocks();
    hasSnapshot_ = 0;
  }
}

void VPrintRecord::ResetSettings() {
  // Saved here because Invalidate clears the borders with the rest; the margins it keeps by
  // itself.
  const int32_t l = s_.minLeft, r = s_.minRight, t = s_.minTop, b = s_.minBottom;
  VPrintRecord::Invalidate();  // the settings only: a subclass's validity stays
  s_.minLeft = l, s_.minRight = r, s_.minTop = t, s_.minBottom = b;
}

void VPrintRecord::Reset() {
  ResetSettings();
  s_.paperCode = -1;
  Sync();
  // Margins start at the unprintable border rounded up to the next 5 mm.
  s_.marginLeft = (s_.minLeft + 500) / 500 * 500;
  // A border of 420 gives 500, but one already on a step moves a whole step on: 500 gives 1000 and
  // 0 gives 500.
  s_.marginRight = (s_.minRight + 500) / 500 * 500;
  s_.marginTop = (s_.minTop + 500) / 500 * 500;
  s_.marginBottom = (s_.minBottom + 500) / 500 * 500;
}

void VPrintRecord::Invalidate() {
  FreeStoredBlocks();
  const int32_t ml = s_.marginLeft, mr = s_.marginRight, mt = s_.marginTop, mb = s_.marginBottom;
  s_ = PrintSettings{};
  s_.marginLeft = ml, s_.marginRight = mr, s_.marginTop = mt, s_.marginBottom = mb;
  firstPage_ = 1, lastPage_ = -1, pageCount_ = -1, copies_ = 1;
  // Clearing the flag is enough: snapshot_ keeps its old values, but Sync ignores them while it is
  // 0.
  hasSnapshot_ = 0;
}

bool VPrintRecord::OpenDriver(bool check) {
  // A nested open only raises the count and ignores check; the host is asked again once the count
  // has returned to 0.
  if (driverOpenCount_ != 0) {
    ++driverOpenCount_;
    return true;
  }
  bool isMain = false;
  if (IsMainProcess(&isMain, check)) driverOpenCount_ = 1;
  isMainProcess_ = isMain ? 1 : 0;
  return driverOpenCount_ != 0;
}

// An unpaired close does nothing rather than let the count go negative,
// which would keep the next open from asking the host.
void VPrintRecord::CloseDriver() {
  // After three opens, the first two closes only count down from 3 to 1; the third makes the host
  // call and ends at 0.
  if (driverOpenCount_ == 1) {
    MainProcessCall();
    driverOpenCount_ = 0;
  } else if (driverOpenCount_ > 1) {
    --driverOpenCount_;
  }
}

// The order and widths of the fields must mirror the settings case in ReadChunk, since this chunk
// carries no length to recover by. The unprintable borders are not written, so a snapshot taken
// from a read chunk has none to compare.
int16_t VPrintRecord::WriteChunks(VStream* stream) {
  stream->PutLong(int32_t(kPrintSettingsChunk));
  stream->PutWord(s_.paperCode);
  stream->PutWord(s_.landscape);
  stream->PutLong(s_.paperWidth);
  stream->PutLong(s_.paperHeight);
  stream->PutLong(s_.marginLeft);
  stream->PutLong(s_.marginRight);
  stream->PutLong(s_.marginTop);
  stream->PutLong(s_.marginBottom);
  stream->PutWord(s_.scale);
  stream->PutWord(s_.resolutionX);
  stream->PutWord(s_.resolutionY);
  for (FourCharCode tag : {kPrintMacChunk, kPrintWinChunk, kPrintOtherChunk}) {
    Handle h = StoredBlock(tag);
    if (!h || SkipStoredBlock(tag)) continue;
    const int32_t count = HandleByteSize(h);
    stream->PutLong(int32_t(tag));
    stream->PutLong(count);
    stream->PutBytes(*h, count);
  }
  return stream->GetError();
}

int32_t VPrintRecord::WriteToStream(VStream* stream, FourCharCode) {
  if (!stream) return -3;
  stream->PutLong(int32_t(kPrintRecordTag));
  stream->PutLong(kPrintRecordVersion);
  // No end mark follows the chunks: the reader stops at a tag it does not know or at the end of
  // the data.
  return WriteChunks(stream);
}

// A count, then that many bytes kept in a new block; a count beyond what
// can be had ends the record as an error rather than allocating blindly.
int32_t VPrintRecord::ReadStoredBlock(VStream* stream, Handle* block) {
  const int32_t count = stream->ReadLong();
  if (stream->GetError()) return stream->GetError();
  if (count < 0 || count > kMaxStoredBlock) return verr::kNotPrintRecord;
  Handle h = AllocHandle(count);
  if (!h) return verr::kNoMemory;
  stream->ReadBytes(*h, count);
  if (stream->GetError()) {
    FreeHandle(h);
    return stream->GetError();
  }
  // The former block is released only after the new one has been read in full, so a failed read
  // leaves it in place and a repeated chunk replaces it.
  if (*block) FreeHandle(*block);
  *block = h;
  return 0;
}

int32_t VPrintRecord::ReadChunk(VStream* stream, FourCharCode tag, int32_t, int32_t) {
  switch (tag) {
    case kPrintSettingsChunk:
      // The fields go straight into s_ before the error test, so a chunk cut short leaves them
      // partly filled; ReadFromStream answers the error with Reset.
      s_.paperCode = stream->ReadShortValue();
      s_.landscape = uint8_t(stream->ReadShortValue());
      s_.paperWidth = stream->ReadLong();
      s_.paperHeight = stream->ReadLong();
      s_.marginLeft = stream->ReadLong();
      s_.marginRight = stream->ReadLong();
      s_.marginTop = stream->ReadLong();
      s_.marginBottom = stream->ReadLong();
      s_.scale = stream->ReadShortValue();
      s_.resolutionX = stream->ReadShortValue();
      s_.resolutionY = stream->ReadShortValue();
      if (stream->GetError()) return stream->GetError();
      // A stored scale below 1 would divide by zero in every scaled measure.
      if (s_.scale < 1) s_.scale = 100;
      TakeSnapshot();
      // Must come after TakeSnapshot, which sets this flag to true.
      snapshotHasBorders_ = false;
      return 0;
    case kPrintMacChunk: return ReadStoredBlock(stream, &storedMac_);
    case kPrintWinChunk: return ReadStoredBlock(stream, &storedWin_);
    case kPrintOtherChunk: return ReadStoredBlock(stream, &storedOther_);
    default:
      // Moves back over the four tag bytes just read, so that the caller finds the tag again.
      stream->Skip(-4);
      return verr::kUnknownChunk;
  }
}

int32_t VPrintRecord::ReadFromStream(VStream* stream, FourCharCode tag) {
  if (!stream) return -3;
  // Remembered so that CloseDriver is paired only with an open that succeeded; a failed open does
  // not stop the reading.
  const bool opened = OpenDriver(false);
  Invalidate();
  int16_t source = 0, target = 0;
  // Kept for restoring the stream further down, on success and failure alike, since a swapped tag
  // changes the source order.
  stream->GetByteOrders(&source, &target);
  const int32_t before = snapshotsTaken_;
  int32_t code = 0;
  const auto head = FourCharCode(stream->ReadLong());
  if (stream->GetError()) {
    code = stream->GetError();
  } else if (head == Swapped(kPrintRecordTag)) {
    // Written in the other byte order: the rest of the record is too.
    stream->SetByteOrder(source == kOrderLittle ? kOrderBig : kOrderLittle, kKeepOrder);
  } else if (head != kPrintRecordTag) {
    code = verr::kNotPrintRecord;
  }
  if (code == 0) {
    const int32_t version = stream->ReadLong();
    // The data ending where a chunk tag would be ends the list; ending
    // inside a chunk is a damaged record, not a shorter one.
    while (code == 0) {
      const auto chunk = FourCharCode(stream->ReadLong());
      if (stream->GetError()) {
        code = stream->GetError() == verr::kEndOfChunks ? 0 : stream->GetError();
        break;
      }
      code = ReadChunk(stream, chunk, version, int32_t(tag));
      if (code == verr::kUnknownChunk) {
        code = 0;  // what follows belongs to the caller
        break;
      }
    }
  }
  stream->SetByteOrder(source, target);
  if (code != 0) {
    Reset();
  } else {
    // When both conditions hold, 302 replaces 300. Either way the settings read are kept, unlike
    // after a read error.
    if (!valid_) code = verr::kNoValidPrinter;
    if (snapshotsTaken_ != before && !SettingsMatchSnapshot()) code = verr::kPrinterSettingsDiffer;
  }
  if (opened) CloseDriver();
  return code;
}
