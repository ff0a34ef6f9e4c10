/*
 * Holds the do-nothing defaults for report destinations, makes a destination from a kind number,
 * turns report names into file paths and writes rows to a delimited text file. For a text file,
 * Begin opens the file, the cells of a row go through WriteBytes, and End closes it. The two
 * delimiters come from the language settings until ReadData replaces them with the document's
 * stored pair. Failures to open or write set OK to 0.
 */
#include "quickreport/output/qr_destinations.h"

#include "engine/engine.h"
#include "foundation/resources/iff_chunk_stream.h"
#include "framework/core/values/vvalue.h"
#include "language/language.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_files.h"
#include "quickreport/model/qr_chunk_strings.h"
#include "quickreport/model/qr_document.h"
#include "quickreport/output/qr_html_destination.h"

QRDestination::~QRDestination() = default;
bool QRDestination::NeedsNewPage(int32_t) { return false; }
void QRDestination::End() {}
bool QRDestination::BeginPage() {
  pageOpen_ = true;
  return true;
}
void QRDestination::EndPage() { pageOpen_ = false; }
void QRDestination::BeginTitleRow() {}
void QRDestination::WriteTitleCell(const std::string&, int16_t, int16_t, bool, bool) {}
void QRDestination::MeasureTitleCell(const std::string&, int16_t, int16_t, int32_t*, int32_t*) {}
void QRDestination::EndTitleRow() {}
void QRDestination::BeginRow(int16_t) {}
void QRDestination::WriteCell(QRValueList, int16_t, int16_t, bool) {}
void QRDestination::MeasureCell(QRValueList, int16_t, int16_t, bool, int32_t*, int32_t*) {}
int32_t QRDestination::CurrentPosition() { return 0; }
void QRDestination::EndRow() {}
void QRDestination::AddBreakSpace(int16_t) {}
void QRDestination::SetTemplate(const std::u16string&) {}
std::u16string QRDestination::GetTemplate() const { return std::u16string(); }
bool QRDestination::CanSetUpPage() const { return false; }
bool QRDestination::HasHeadersFooters() const { return false; }
bool QRDestination::SetUpPage() { return false; }
std::string QRDestination::GetDocumentName() const { return std::string(); }
// A kind without data leaves the stream where it is and still reports success. A kind that stores
// bytes has to override both this and WriteData, so that reading takes what writing put there.
int32_t QRDestination::ReadData(IffChunkStream*) { return kIffOk; }
bool QRDestination::NeedsMeasuring() const { return false; }
const std::vector<uint8_t>* QRDestination::GetPrintRecord() const { return nullptr; }
void QRDestination::SetPrintRecord(std::vector<uint8_t>) {}
bool QRDestination::IsCancelled() const { return false; }
int32_t QRDestination::WriteData(IffChunkStream*) const { return kIffOk; }

// Text file and HTML objects get an empty name here, and their Begin answers false while it stays
// empty.
std::unique_ptr<QRDestination> MakeDestination(QRDocument* document, int32_t kind) {
  switch (kind) {
    case kPrinterDestination: return std::make_unique<QRPrinterDestination>(document);
    case kTextFileDestination: return std::make_unique<QRTextFileDestination>(document, std::string());
    case kNamedDestination: return std::make_unique<QRNamedDestination>(document);
    case kPackageDestination: return std::make_unique<QRPackageDestination>(document);
    case kHtmlDestination: return std::make_unique<QRHtmlDestination>(document, std::string());
    default: return nullptr;
  }
}

// The name is built in Windows form first and then goes to the path codec: "out.txt" gets the
// structure folder in front, "a/b.txt" becomes "a\b.txt".
std::string ReportFilePath(const std::string& name) {
  if (name.empty()) return std::string();
  std::string windows;
  if (name.find_first_of("\\/") == std::string::npos) {
    std::string folder;
    if (FullPathFromSpec(StructureFileSpec.volume, StructureFileSpec.folderId, reinterpret_cast<ConstStringPtr>("\0"),
                         &folder) != 0)
      return std::string();
    windows = folder + MacToAnsiText(name);
  } else {
    windows = MacToAnsiText(name);
    for (char& c : windows)
      if (c == '/') c = '\\';
  }
  std::string posix;
  return win::NativeFromWin(windows.c_str(), &posix) ? posix : std::string();
}

// ---- text file ----

QRTextFileDestination::QRTextFileDestination(QRDocument* document, const std::string& name)
    : QRDestination(document), name_(name) {
  GetDelimiterSettings(&delimiter_, &rowEnd_);
}

QRTextFileDestination::~QRTextFileDestination() {
  if (file_ != nullptr) std::fclose(file_);
}

// An empty name fails quietly; a name that gives no path, or a file that cannot be opened, also
// sets OK to 0.
bool QRTextFileDestination::Begin() {
  rowCounter_ = 0;
  const std::string path = ReportFilePath(name_);
  if (path.empty()) {
    if (!name_.empty()) SetOKValue(0);
    return false;
  }
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    SetOKValue(0);
    return false;
  }
  (void)SetTypeAndCreator(path, FourCC("TEXT"), FourCC("QZSE"));
  return true;
}

// The error flag has to be read before fclose ends the stream, and fclose can itself fail on the
// last buffered bytes, so both results count. Clearing file_ turns a second call into a no-op.
void QRTextFileDestination::End() {
  if (file_ == nullptr) return;
  // A write that failed on the way is kept in the stream's error flag.
  const bool failed = std::ferror(file_) != 0;
  if (std::fclose(file_) != 0 || failed) SetOKValue(0);
  file_ = nullptr;
}

void QRTextFileDestination::WriteBytes(const std::string& bytes) {
  if (file_ == nullptr) return;
  // The delimiter goes before a cell, so a row has no trailing one. An empty cell still gets its
  // delimiter, which keeps later cells in their columns.
  if (!firstCell_) std::fputc(delimiter_, file_);
  firstCell_ = false;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file_);
}

void QRTextFileDestination::WriteRowEnd() {
  if (file_ == nullptr) return;
  std::fputc(rowEnd_, file_);
  // A carriage return as row end is widened to CR LF; other row-end bytes stand alone.
  if (rowEnd_ == 13) std::fputc(10, file_);
}

void QRTextFileDestination::WriteTitleCell(const std::string& text, int16_t, int16_t, bool, bool) {
  WriteBytes(MacToAnsiText(text));
}

void QRTextFileDestination::EndTitleRow() { WriteRowEnd(); }

void QRTextFileDestination::WriteCell(QRValueList values, int16_t column, int16_t rowKind, bool sameAsBefore) {
  std::string text;
  // Just the first value of the list is written. A repeated value is left blank from the second
  // row on; in the first, rowCounter_ is 0 and the value is written out.
  if (!(sameAsBefore && rowCounter_ > 0) && !values.empty() && values[0])
    text = document_->CellText(values[0].get(), column, rowKind);
  WriteBytes(MacToAnsiText(text));
}

void QRTextFileDestination::EndRow() {
  WriteRowEnd();
  ++rowCounter_;
}

// The row end comes first, then the delimiter, as in WriteData. A failed read leaves both members
// as they were.
int32_t QRTextFileDestination::ReadData(IffChunkStream* stream) {
  uint8_t bytes[2];
  const int32_t err = stream->ReadBytes(bytes, 2);
  if (err != kIffOk) return err;
  rowEnd_ = bytes[0];
  delimiter_ = bytes[1];
  return kIffOk;
}

int32_t QRTextFileDestination::WriteData(IffChunkStream* stream) const {
  const uint8_t bytes[2] = {rowEnd_, delimiter_};
  return stream->WriteBytes(bytes, 2);
}
