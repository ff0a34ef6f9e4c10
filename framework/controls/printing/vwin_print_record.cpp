/*
 * Keeps the record's print settings and a printer's DEVMODE in step, and runs a print job on a
 * context made from that DEVMODE. Construction and Reset load the default printer, the two dialogs
 * and ReadChunk change the DEVMODE, and Sync then carries values one way or the other according to
 * valid_. A job goes StartDocument, NextPage for each further sheet, EndDocument; the driver stays
 * open and printerDC_ and port_ stay alive from the first to the last. Both dialogs and
 * StartDocument refuse to run while printing_ is set. Each successful OpenDriver is matched by one
 * CloseDriver, nested calls included.
 */
#include "framework/controls/printing/vwin_print_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "framework/controls/printing/paper_sizes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vstream.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/port/vport.h"
#include "platform/config/profiles.h"
#include "platform/print/print_dialogs.h"
#include "platform/print/print_jobs.h"
#include "platform/print/winspool.h"

namespace {

constexpr int16_t kDatabaseParameter = 554;  // the host's print time-out
constexpr int32_t kPrintTimeout = -43200;
constexpr uint32_t kSetupFields = 0x213;  // orientation, paper, scale, source
constexpr uint32_t kPrintFields = 0x313;  // and copies
constexpr int32_t kScreenPixelsPerInch = 96;

// The owner of the printer's windows and the common dialogs.
win::HWND OwnerWindow() { return gSystem ? static_cast<win::HWND>(gSystem->GetTopLevelWindow()) : nullptr; }

// The cast cuts the fraction off towards zero: 21590 at a scale of 70 is 30842.86 and is kept as
// 30842, so scaling there and back can lose a unit.
int32_t ScaleBy(int32_t value, double factor) { return int32_t(double(value) * factor); }

uint32_t Swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24); }

// A device or driver name of the dialog's choice: at most 255 characters,
// zero-filled past them.
void KeepName(char (&kept)[256], const char (&chosen)[256]) {
  // The length stops at 255, so the memset below clears at least one byte and the kept name is
  // zero-terminated however long the chosen one is.
  const size_t n = strnlen(chosen, sizeof kept - 1);
  std::memcpy(kept, chosen, n);
  std::memset(kept + n, 0, sizeof kept - n);
}

// A DEVMODE count of a version-1 record, written in either byte order.
int32_t OldCount(VStream* stream) {
  // A count of 148 written in the other byte order arrives as 0x94000000, which is above 2^24, and
  // the swap turns it back into 148. Read in the right order it is far below the limit and stays
  // as it is.
  uint32_t count = uint32_t(stream->ReadLong());
  if (count >= (1u << 24)) count = Swap32(count);
  return int32_t(count);
}

// The stored DEVMODE's fields that both it and the printer's name, copied
// into the printer's.
void CopyNamedFields(const win::DEVMODEA& from, win::DEVMODEA* to) {
  // The printer's own dmFields is not changed, so a setting that the stored record names but this
  // printer does not is dropped rather than forced on the driver.
  const uint32_t both = from.dmFields & to->dmFields;
  auto take = [both](uint32_t bit, auto& dst, const auto& src) {
    if (both & bit) dst = src;
  };
  take(win::DM_ORIENTATION, to->dmOrientation, from.dmOrientation);
  take(win::DM_PAPERSIZE, to->dmPaperSize, from.dmPaperSize);
  take(win::DM_PAPERLENGTH, to->dmPaperLength, from.dmPaperLength);
  take(win::DM_PAPERWIDTH, to->dmPaperWidth, from.dmPaperWidth);
  take(win::DM_SCALE, to->dmScale, from.dmScale);
  take(win::DM_COPIES, to->dmCopies, from.dmCopies);
  take(win::DM_DEFAULTSOURCE, to->dmDefaultSource, from.dmDefaultSource);
  take(win::DM_PRINTQUALITY, to->dmPrintQuality, from.dmPrintQuality);
  take(win::DM_COLOR, to->dmColor, from.dmColor);
  take(win::DM_DUPLEX, to->dmDuplex, from.dmDuplex);
  take(win::DM_YRESOLUTION, to->dmYResolution, from.dmYResolution);
  take(win::DM_TTOPTION, to->dmTTOption, from.dmTTOption);
  take(win::DM_COLLATE, to->dmCollate, from.dmCollate);
  // The form name is an array, which the lambda's assignment cannot copy, so it goes over as its
  // full 32 bytes.
  if (both & win::DM_FORMNAME) std::memcpy(to->dmFormName, from.dmFormName, 32);
  take(win::DM_ICMMETHOD, to->dmICMMethod, from.dmICMMethod);
  take(win::DM_ICMINTENT, to->dmICMIntent, from.dmICMIntent);
  take(win::DM_MEDIATYPE, to->dmMediaType, from.dmMediaType);
  take(win::DM_DITHERTYPE, to->dmDitherType, from.dmDitherType);
}

}  // namespace

// The pointers already hold their null initialisers here, so the deletes in Reset have nothing to
// free. A virtual call made in a constructor runs this class's Reset, not one of a derived class.
VWinPrintRecord::VWinPrintRecord() { Reset(); }

// The default printer is loaded first because ReadChunk merges stored fields into an existing
// DEVMODE; without one it has nothing to copy them to.
VWinPrintRecord::VWinPrintRecord(VStream* stream, int32_t* code) : VWinPrintRecord() {
  const int32_t answer = ReadFromStream(stream, 0);
  if (code) *code = answer;
}

// The job must end first, since EndDocument needs the printer context and the port. It releases
// the context itself, and the ReleasePrinterDC after it then does nothing.
VWinPrintRecord::~VWinPrintRecord() {
  if (printing_) EndDocument();
  ReleasePrinterDC();
  if (dialogDC_) win::DeleteDC(dialogDC_);
  delete devMode_;
  delete devNames_;
}

void VWinPrintRecord::ReadDefaultPrinterName(char device[256], char driver[256]) {
  char text[256] = {};
  win::GetProfileStringA("windows", "device", "", text, sizeof text);
  const std::string line = text;
  // With "Laser,winspool,LPT1:" the commas are at 5 and 14, so the device is "Laser" and the
  // driver the 8 characters from 6, "winspool". Without a second comma the count becomes huge and
  // substr stops at the end of the line; without a first one the whole line is the device and the
  // driver is empty.
  const size_t first = line.find(',');
  const size_t second = first == std::string::npos ? first : line.find(',', first + 1);
  std::strncpy(device, line.substr(0, first).c_str(), 255);
  // strncpy adds no terminator when the source fills all 255 characters, so the last byte is set
  // by hand, here and for the driver.
  device[255] = 0;
  const std::string drv = first == std::string::npos ? "" : line.substr(first + 1, second - first - 1);
  std::strncpy(driver, drv.c_str(), 255);
  driver[255] = 0;
}

// On any failure devMode_ stays null, and the other methods test for that. valid_ is raised only
// once the driver has filled the DEVMODE, so Reset has to clear it before calling this.
void VWinPrintRecord::LoadDefaultPrinter() {
  delete devMode_;
  devMode_ = nullptr;
  // A fresh system gets its virtual printers, "QZ PDF" the default.
  print::InstallVirtualPrinters();
  ReadDefaultPrinterName(deviceName_, driverName_);
  win::HANDLE printer = nullptr;
  if (!win::OpenPrinterA(deviceName_, &printer, nullptr)) return;
  // Called without buffers, DocumentProperties answers with the size of the DEVMODE, or a negative
  // number on failure, which the comparison below also turns away.
  const int32_t size = win::DocumentPropertiesA(nullptr, printer, deviceName_, nullptr, nullptr, 0);
  if (size >= win::kDevModeBytes) {
    devMode_ = new win::DEVMODEA{};
    if (win::DocumentPropertiesA(nullptr, printer, deviceName_, devMode_, nullptr, win::DM_OUT_BUFFER) == win::IDOK) {
      valid_ = 1;
    } else {
      delete devMode_;
      devMode_ = nullptr;
    }
  }
  win::ClosePrinter(printer);
}

void VWinPrintRecord::HandToDriver() {
  // Sync and ReadChunk already hold the driver open when they get here, so this is a nested open,
  // closed again at the end.
  if (!devMode_ || !OpenDriver(false)) return;
  win::HANDLE printer = nullptr;
  if (win::OpenPrinterA(deviceName_, &printer, nullptr)) {
    // The input is a copy because devMode_ is also where the driver writes its answer. If the
    // printer cannot be opened, devMode_ keeps the values the caller put there.
    win::DEVMODEA in = *devMode_;
    win::DocumentPropertiesA(OwnerWindow(), printer, deviceName_, devMode_, &in,
                             win::DM_IN_BUFFER | win::DM_OUT_BUFFER);
    win::ClosePrinter(printer);
  }
  CloseDriver();
}

win::HDC VWinPrintRecord::GetPrinterDC() {
  // The context is made once and kept. It reflects the DEVMODE at that moment, which is why Sync
  // throws it away; callers should ask again after a Sync instead of holding on to the handle.
  if (!printerDC_ && devMode_) {
    printerDC_ = win::CreateDCA(driverName_, deviceName_, nullptr, devMode_);
    if (printerDC_) win::SelectObject(printerDC_, win::GetStockObject(win::SYSTEM_FONT));
  }
  return printerDC_;
}

void VWinPrintRecord::ReleasePrinterDC() {
  if (!printerDC_) return;
  // Selecting the stock font takes out whatever font was left selected, so that font's owner can
  // delete it and the context goes without it.
  win::SelectObject(printerDC_, win::GetStockObject(win::SYSTEM_FONT));
  win::DeleteDC(printerDC_);
  printerDC_ = nullptr;
}

bool VWinPrintRecord::SetReferenceUse(int32_t value) {
  if (referenceUse_ == value) return false;
  referenceUse_ = value;
  return true;
}

// Needs a DEVMODE; ReadFromPrinter, its caller, is reached only with one. Codes 1 to 68 are looked
// up as upright sheets and turned here for landscape.
void VWinPrintRecord::PaperFromDevMode(int32_t* width, int32_t* height) const {
  const bool landscape = devMode_->dmOrientation == win::DMORIENT_LANDSCAPE;
  const int16_t code = devMode_->dmPaperSize;
  int32_t w = 0, h = 0;
  if (code >= 1 && code <= 68) {
    PaperSizeFromCode(code, &w, &h);
    if (landscape) std::swap(w, h);
  } else {
    w = devMode_->dmPaperLength * 10;
    h = devMode_->dmPaperWidth * 10;
  }
  // A scale that the DEVMODE does not name, or one below 1, counts as 100, which also keeps the
  // division from meeting zero. At 50 the factor is 2, so a sheet 21000 wide (hundredths of a
  // millimetre) is kept as 42000: the page holds twice as much, shrunk onto the same paper.
  const int16_t scale = (devMode_->dmFields & win::DM_SCALE) && devMode_->dmScale >= 1 ? devMode_->dmScale : 100;
  if (scale != 100) w = ScaleBy(w, 100.0 / scale), h = ScaleBy(h, 100.0 / scale);
  *width = w, *height = h;
}

// The record keeps the sheet divided by the scale: the DEVMODE's tenths of a
// millimetre are the sheet itself, so width x scale / 1000 (which is
// width x 10 / scale only at 100%) turns back what PaperFromDevMode read.
void VWinPrintRecord::WriteCustomPaper(int32_t width, int32_t height) {
  const int32_t scale = s_.scale >= 1 ? s_.scale : 100;
  // The two bits tell the driver that the length and width count; without them it may ignore the
  // values.
  devMode_->dmFields |= win::DM_PAPERLENGTH | win::DM_PAPERWIDTH;
  // A width kept as 42000 at a scale of 50 gives 42000 x 50 / 1000 = 2100 tenths, a sheet of 210
  // mm. The product is taken in 64 bits so that it cannot overflow before the division.
  devMode_->dmPaperWidth = int16_t(int64_t(width) * scale / 1000);
  devMode_->dmPaperLength = int16_t(int64_t(height) * scale / 1000);
}

// The orientation goes straight into the DEVMODE as well as into the record, so a later Sync that
// reads from the DEVMODE does not undo it. Without a DEVMODE just the flag changes and the paper
// size stays.
void VWinPrintRecord::SetLandscape(uint8_t landscape) {
  if ((landscape != 0) == (s_.landscape != 0)) return;
  s_.landscape = landscape ? 1 : 0;
  if (!devMode_) return;
  devMode_->dmOrientation = landscape ? win::DMORIENT_LANDSCAPE : win::DMORIENT_PORTRAIT;
  int32_t w = 0, h = 0;
  if (s_.paperCode >= 1 && s_.paperCode <= 68) {
    PaperSizeFromCode(s_.paperCode, &w, &h);
    if (landscape) std::swap(w, h);
  } else {
    w = devMode_->dmPaperLength * 10;
    h = devMode_->dmPaperWidth * 10;
  }
  // The size is worked out afresh from the unscaled sheet, so rounding does not build up when the
  // page is turned again and again.
  if (s_.scale != 100 && s_.scale >= 1) w = ScaleBy(w, 100.0 / s_.scale), h = ScaleBy(h, 100.0 / s_.scale);
  s_.paperWidth = w, s_.paperHeight = h;
}

void VWinPrintRecord::SetScale(int16_t percent) {
  // Anything below 1 is refused because the scale is used as a divisor when paper and margins are
  // converted.
  if (percent < 1 || percent == s_.scale) return;
  if (devMode_) devMode_->dmScale = percent;
  VPrintRecord::SetScale(percent);
}

// Needs a DEVMODE. Overwrites orientation, paper, scale and copies from it, then asks the driver
// for resolution and unprintable edges.
void VWinPrintRecord::ReadFromPrinter() {
  const char* device = devNames_ && devNames_->device[0] ? devNames_->device : deviceName_;
  copies_ = devMode_->dmCopies;
  // An information context is enough here, as it is only queried and never drawn on. If it cannot
  // be made, the resolution and minimum margins keep their earlier values.
  win::HDC ic = win::CreateICA("winspool", device, nullptr, devMode_);
  s_.landscape = devMode_->dmOrientation == win::DMORIENT_LANDSCAPE ? 1 : 0;
  s_.paperCode = devMode_->dmPaperSize;
  PaperFromDevMode(&s_.paperWidth, &s_.paperHeight);
  s_.scale = (devMode_->dmFields & win::DM_SCALE) && devMode_->dmScale >= 1 ? devMode_->dmScale : 100;
  if (ic) {
    s_.resolutionX = int16_t(win::GetDeviceCaps(ic, win::LOGPIXELSX));
    s_.resolutionY = int16_t(win::GetDeviceCaps(ic, win::LOGPIXELSY));
    if (s_.resolutionX > 0 && s_.resolutionY > 0) {
      // Widened: a large sheet at a small scale runs to millions of dots.
      const auto hundredths = [ic](int32_t cap, int16_t dpi) {
        // Dots to hundredths of a millimetre: 4800 dots at 600 dpi are 4800 x 2540 / 600 = 20320,
        // or 203.2 mm. In 32 bits the product would overflow above 845465 dots.
        return int32_t(int64_t(win::GetDeviceCaps(ic, cap)) * 2540 / dpi);
      };
      const int32_t printableW = hundredths(win::HORZRES, s_.resolutionX);
      const int32_t printableH = hundredths(win::VERTRES, s_.resolutionY);
      s_.minLeft = hundredths(win::PHYSICALOFFSETX, s_.resolutionX);
      s_.minTop = hundredths(win::PHYSICALOFFSETY, s_.resolutionY);
      // The right and bottom edges are what remains of the sheet. At 100%, 21000 wide with 20320
      // printable and 338 on the left leaves 342 on the right.
      s_.minRight = s_.paperWidth - printableW - s_.minLeft;
      s_.minBottom = s_.paperHeight - s_.minTop - printableH;
    }
    win::DeleteDC(ic);
  }
  // A source of 0 is taken as no choice, so the earlier tray is kept.
  if (devMode_->dmDefaultSource != 0) paperSource_ = devMode_->dmDefaultSource;
}

// Touches just the fields that the printer's DEVMODE names, then lets the driver check and
// complete the result.
void VWinPrintRecord::WriteToDevMode() {
  const uint32_t f = devMode_->dmFields;
  if (f & win::DM_ORIENTATION) devMode_->dmOrientation = s_.landscape ? win::DMORIENT_LANDSCAPE : win::DMORIENT_PORTRAIT;
  if (f & win::DM_SCALE) devMode_->dmScale = s_.scale;
  if (f & win::DM_PAPERSIZE) {
    devMode_->dmPaperSize = s_.paperCode;
    if (s_.paperCode == 0) WriteCustomPaper(s_.paperWidth, s_.paperHeight);
  }
  if (f & win::DM_COPIES) devMode_->dmCopies = int16_t(copies_);
  HandToDriver();
}

// The context is released in either case, since it was created from the DEVMODE as it was before.
// With no DEVMODE neither branch runs and only the release and the base class's part remain.
void VWinPrintRecord::Sync() {
  if (devMode_ && valid_) {
    ReadFromPrinter();
  } else if (devMode_ && !valid_ && OpenDriver(false)) {
    WriteToDevMode();
    CloseDriver();
  }
  ReleasePrinterDC();
  VPrintRecord::Sync();
}

void VWinPrintRecord::Reset() {
  delete devMode_;
  devMode_ = nullptr;
  delete devNames_;
  devNames_ = nullptr;
  // Cleared before the load, which raises it again if the driver supplies a DEVMODE.
  valid_ = 0;
  referenceUse_ = 0;
  LoadDefaultPrinter();
  VPrintRecord::Reset();
}

void VWinPrintRecord::MarkValid() {
  // Has to be set before Sync, which would otherwise write the record's old settings over the
  // DEVMODE.
  valid_ = 1;
  Sync();
}

void VWinPrintRecord::Invalidate() {
  valid_ = 0;
  VPrintRecord::Invalidate();
}

int32_t VWinPrintRecord::ReadChunk(VStream* stream, FourCharCode tag, int32_t version, int32_t flags) {
  if (tag != kPrintWinChunk) return VPrintRecord::ReadChunk(stream, tag, version, flags);
  int32_t count = stream->ReadLong();
  // Version 1 has one more long in front of the count; the value read above was that one and is
  // replaced here.
  if (version == 1) count = OldCount(stream);
  if (stream->GetError()) return stream->GetError();
  // Checked before the buffer is made: a negative count would turn into an enormous size_t, and a
  // damaged one could ask for far too much memory.
  if (count < 0 || count > kMaxStoredBlock) return verr::kNotPrintRecord;
  if (count < win::kDevModeBytes) {
    // Too short to be a DEVMODE: back to the default printer.
    stream->Skip(count);
    Reset();
  } else {
    std::string bytes(size_t(count), '\0');
    stream->ReadBytes(bytes.data(), count);
    if (stream->GetError()) return stream->GetError();
    win::DEVMODEA stored{};
    // The bytes are consumed by now, so if the block does not load or the driver does not open,
    // the stream position is still right and the printer's own DEVMODE simply stands.
    if (win::LoadDevMode(reinterpret_cast<const uint8_t*>(bytes.data()), count, &stored) && devMode_ &&
        OpenDriver(false)) {
      CopyNamedFields(stored, devMode_);
      HandToDriver();
      CloseDriver();
    }
    // Sync now reads the merged DEVMODE back, so its values replace the paper, orientation, scale
    // and copies the record held.
    MarkValid();
  }
  // Version 1 has a second counted block after the DEVMODE; it is stepped over on both paths so
  // that the next chunk starts in the right place.
  if (version == 1) stream->Skip(OldCount(stream));
  return stream->GetError();
}

int16_t VWinPrintRecord::WriteChunks(VStream* stream) {
  // The base class's answer is not needed here, since the stream's own error is returned at the
  // end.
  VPrintRecord::WriteChunks(stream);
  if (devMode_) {
    uint8_t bytes[win::kDevModeBytes];
    win::StoreDevMode(*devMode_, bytes);
    // Tag, count, bytes: the layout ReadChunk expects for versions other than 1. A record without
    // a DEVMODE writes no such chunk.
    stream->PutLong(int32_t(kPrintWinChunk));
    stream->PutLong(win::kDevModeBytes);
    stream->PutBytes(bytes, win::kDevModeBytes);
  }
  return stream->GetError();
}

bool VWinPrintRecord::PageSetupDialog() {
  if (printing_ || !OpenDriver(true)) return false;
  int32_t w = s_.paperWidth, h = s_.paperHeight;
  int32_t l = s_.marginLeft, t = s_.marginTop, r = s_.marginRight, b = s_.marginBottom;
  // The dialog works in real sheet measures, so the record's values are multiplied back by the
  // scale: 42000 at 50 is shown as 21000.
  if (s_.scale != 100) {
    const double f = s_.scale / 100.0;
    w = ScaleBy(w, f), h = ScaleBy(h, f), l = ScaleBy(l, f), t = ScaleBy(t, f), r = ScaleBy(r, f), b = ScaleBy(b, f);
  }
  if (devMode_) {
    devMode_->dmFields |= kSetupFields;
    devMode_->dmPaperSize = s_.paperCode;
    devMode_->dmScale = s_.scale;
    devMode_->dmOrientation = s_.landscape ? win::DMORIENT_LANDSCAPE : win::DMORIENT_PORTRAIT;
    // The dialog's sheet is already the real one: tenths of a millimetre.
    if (s_.paperCode == 0) {
      devMode_->dmFields |= win::DM_PAPERLENGTH | win::DM_PAPERWIDTH;
      devMode_->dmPaperWidth = int16_t(w / 10);
      devMode_->dmPaperLength = int16_t(h / 10);
    }
  }
  win::PAGESETUPDLGA dialog{};
  dialog.lStructSize = 84;
  dialog.hwndOwner = OwnerWindow();
  dialog.hDevMode = devMode_;
  dialog.hDevNames = devNames_;
  dialog.Flags = win::PSD_MARGINS | win::PSD_INHUNDREDTHSOFMILLIMETERS;
  dialog.ptPaperSize = win::POINT{w, h};
  dialog.rtMargin = win::RECT{l, t, r, b};
  const bool ok = win::PageSetupDlgA(&dialog) != 0;
  // Both pointers are taken back even when the user cancels, so the record goes on owning
  // whichever blocks the dialog left.
  devMode_ = dialog.hDevMode;
  devNames_ = dialog.hDevNames;
  if (ok && devMode_) {
    if (devNames_) {
      KeepName(deviceName_, devNames_->device);
      KeepName(driverName_, devNames_->driver);
    }
    const int16_t scale = (devMode_->dmFields & win::DM_SCALE) && devMode_->dmScale >= 1 ? devMode_->dmScale : 100;
    // The margins are kept divided by the scale; the sheet is the sheet.
    const double factor = 100.0 / scale;
    // The dialog gives the sheet as turned, while the DEVMODE wants it upright. A landscape sheet
    // of 29700 by 21000 gives 2970 and 2100, which the swap makes a width of 2100 and a length of
    // 2970.
    devMode_->dmPaperWidth = int16_t(dialog.ptPaperSize.x / 10);
    devMode_->dmPaperLength = int16_t(dialog.ptPaperSize.y / 10);
    if (devMode_->dmOrientation == win::DMORIENT_LANDSCAPE)
      std::swap(devMode_->dmPaperWidth, devMode_->dmPaperLength);
    // The way back from the scaling above: at a scale of 50 a margin of 2000 on paper is kept as
    // 4000.
    s_.marginLeft = ScaleBy(dialog.rtMargin.left, factor);
    s_.marginTop = ScaleBy(dialog.rtMargin.top, factor);
    s_.marginRight = ScaleBy(dialog.rtMargin.right, factor);
    s_.marginBottom = ScaleBy(dialog.rtMargin.bottom, factor);
    // Raised first so that Sync reads the user's choices instead of writing over them.
    valid_ = 1;
    Sync();
  }
  CloseDriver();
  return ok;
}

bool VWinPrintRecord::PrintDialog(VFrame* frame) {
  if (printing_ || !OpenDriver(true)) return false;
  win::PRINTDLGA dialog{};
  dialog.lStructSize = 66;
  dialog.hwndOwner = frame ? frame->GetNativeHandle() : OwnerWindow();
  dialog.hDevMode = devMode_;
  dialog.hDevNames = devNames_;
  dialog.nFromPage = uint16_t(firstPage_);
  // An open end of -1 becomes the largest unsigned value, so the page count wins: -1 with 12 pages
  // shows 12, while 5 with 12 pages shows 5. If both are -1, the first page is shown.
  const uint32_t smaller = std::min(uint32_t(lastPage_), uint32_t(pageCount_));
  dialog.nToPage = uint16_t(smaller == 0xFFFFFFFFu ? uint32_t(firstPage_) : smaller);
  dialog.nMinPage = 1;
  dialog.nMaxPage = uint16_t(pageCount_);
  dialog.nCopies = uint16_t(copies_);
  // With this flag the copies come back in the DEVMODE, from where Sync brings them into copies_.
  dialog.Flags = win::PD_USEDEVMODECOPIESANDCOLLATE | win::PD_RETURNDC | win::PD_NOSELECTION;
  if (lastPage_ != -1) dialog.Flags |= win::PD_PAGENUMS;
  if (devMode_) {
    devMode_->dmFields |= kPrintFields;
    devMode_->dmCopies = int16_t(copies_);
    devMode_->dmPaperSize = s_.paperCode;
    devMode_->dmOrientation = s_.landscape ? win::DMORIENT_LANDSCAPE : win::DMORIENT_PORTRAIT;
    devMode_->dmScale = s_.scale;
    if (paperSource_ != 0) devMode_->dmDefaultSource = paperSource_;
    if (s_.paperCode == 0) WriteCustomPaper(s_.paperWidth, s_.paperHeight);
  }
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = kPrintTimeout;
  // A setter: a host that keeps no print time-out has nothing to set, and
  // the dialog is shown either way.
  (void)SendHostCode(kDatabaseParameter, &block);
  const bool ok = win::PrintDlgA(&dialog) != 0;
  devMode_ = dialog.hDevMode;
  devNames_ = dialog.hDevNames;
  if (ok) {
    if (devNames_) {
      KeepName(deviceName_, devNames_->device);
      KeepName(driverName_, devNames_->driver);
    }
    valid_ = 1;
    Sync();
    firstPage_ = dialog.nFromPage;
    // -1 stands for all pages; StartDocument then sets no limit on the job.
    lastPage_ = (dialog.Flags & win::PD_PAGENUMS) ? dialog.nToPage : -1;
    // The dialog makes a new context each time it is accepted, so the previous one is freed here
    // and the last one in the destructor.
    if (dialogDC_) win::DeleteDC(dialogDC_);
    dialogDC_ = dialog.hDC;
  }
  CloseDriver();
  return ok;
}

bool VWinPrintRecord::BeginPrinterPage() {
  // One unit per device dot, counted from the corner of the printable area. Repeated for each
  // sheet; the port's scale and offset build on it.
  win::SetMapMode(printerDC_, win::MM_TEXT);
  win::SetViewportOrgEx(printerDC_, 0, 0, nullptr);
  return true;
}

VPrinterPort* VWinPrintRecord::StartDocument(const VString* name) {
  // On success the driver stays open until EndDocument closes it, so each failing path below has
  // to close it itself.
  if (printing_ || !OpenDriver(true)) return nullptr;
  if (!GetPrinterDC()) {
    CloseDriver();
    return nullptr;
  }
  char docName[251] = {};
  if (name) name->GetCString(docName, sizeof docName, 1);
  win::DOCINFOA info{20, docName, nullptr, nullptr, 0};
  if (win::StartDocA(printerDC_, &info) <= 0 || win::StartPage(printerDC_) <= 0) {
    ReleasePrinterDC();
    CloseDriver();
    return port_;
  }
  BeginPrinterPage();
  win::HDC screen = win::CreateCompatibleDC(nullptr);
  // The ratio of printer to screen resolution lets pages be drawn in screen units: 600 dpi against
  // 96 gives 6.25 dots to a unit. If there is no screen context, 96 stands in.
  const int32_t screenX = screen ? win::GetDeviceCaps(screen, win::LOGPIXELSX) : kScreenPixelsPerInch;
  const int32_t screenY = screen ? win::GetDeviceCaps(screen, win::LOGPIXELSY) : kScreenPixelsPerInch;
  if (screen) win::DeleteDC(screen);
  const double sx = double(win::GetDeviceCaps(printerDC_, win::LOGPIXELSX)) / screenX;
  const double sy = double(win::GetDeviceCaps(printerDC_, win::LOGPIXELSY)) / screenY;
  printing_ = 1;
  // Every page when the range is open-ended ("all pages").
  pagesInJob_ = lastPage_ == -1 ? INT32_MAX : lastPage_ - firstPage_ + 1;
  // Counts sheets of this job from 1, not document page numbers: a range of 3 to 5 makes
  // pagesInJob_ 3 and still starts here at 1.
  currentPage_ = 1;
  port_ = new VPrinterPort(printerDC_, sx, sy);
  if (!port_) {
    win::AbortDoc(printerDC_);
    printing_ = 0;
    ReleasePrinterDC();
    CloseDriver();
    return nullptr;
  }
  // The context's origin is the printable corner, so the port is moved back by the unprintable
  // edge to count from the sheet's corner. 100 dots at 6.25 per unit push -16.
  port_->PushOriginOffset(-int32_t(win::GetDeviceCaps(printerDC_, win::PHYSICALOFFSETX) / sx),
                          -int32_t(win::GetDeviceCaps(printerDC_, win::PHYSICALOFFSETY) / sy));
  return port_;
}

bool VWinPrintRecord::NextPage() {
  if (!printing_ || driverOpenCount_ == 0 || !printerDC_ || !port_) return false;
  // The port lets go of the context before the page ends, so nothing is drawn between two sheets.
  port_->AttachDC(nullptr);
  const bool ended = win::EndPage(printerDC_) > 0;
  currentPage_ += 1;
  // After the last sheet no new one is started. In a job of 2, the second call makes currentPage_
  // 3 and returns true; EndDocument reads from that count that the page is already closed.
  if (!ended || pagesInJob_ < currentPage_) return ended;
  if (win::StartPage(printerDC_) <= 0) return false;
  double sx = 1, sy = 1;
  // The scale is saved here and set again once the context is attached, so the new sheet is drawn
  // just like the one before.
  port_->GetDeviceScale(&sx, &sy);
  BeginPrinterPage();
  port_->AttachDC(printerDC_);
  port_->SetDeviceScale(sx, sy);
  port_->PushOriginOffset(-int32_t(win::GetDeviceCaps(printerDC_, win::PHYSICALOFFSETX) / sx),
                          -int32_t(win::GetDeviceCaps(printerDC_, win::PHYSICALOFFSETY) / sy));
  return true;
}

void VWinPrintRecord::EndDocument() {
  if (!printing_ || driverOpenCount_ == 0 || !printerDC_ || !port_) return;
  // True while a sheet is still open. Once NextPage has gone past the last sheet, a second EndPage
  // must not be sent.
  if (pagesInJob_ >= currentPage_) {
    port_->AttachDC(nullptr);
    win::EndPage(printerDC_);
  }
  pagesInJob_ = currentPage_ = 0;
  printing_ = 0;
  win::EndDoc(printerDC_);
  // The port draws on printerDC_, so it goes before the context does. The pointer StartDocument
  // returned is dead from here on.
  delete port_;
  port_ = nullptr;
  ReleasePrinterDC();
  CloseDriver();
}
