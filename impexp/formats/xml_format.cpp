/*
 * Writes an export as an XML document through two Xerces formatters that share one target: one
 * passes markup as it is, the other escapes character data. Bytes go from the Mac character set to
 * UTF-16 in Format, then through a formatter and the target to the current writer. A failure on
 * that way sets writeFailed, which stays set and makes later writes answer false. WriteHeader has
 * to come first, because it makes the unique column names that the DTD and the records share and
 * opens the root element; WriteRecord adds one element per record, and WriteFooter closes the
 * root. The program must have started Xerces before an XmlFormat is constructed.
 */
#include "impexp/formats/xml_format.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "impexp/formats/xml_import.h"
#include "impexp/runs/import_export_column.h"
#include "impexp/runs/import_export_settings.h"
#include "platform/fs/win_folders.h"
#include "platform/text/charsets.h"

// Puts the formatters' bytes to the format object's current writer, which
// the DTD file replaces for its duration.
class XmlStreamTarget : public xercesc::XMLFormatTarget {
 public:
  // The owner is borrowed, not owned. Its writer is looked up at each write, so exchanging the
  // writer takes effect without new formatters.
  explicit XmlStreamTarget(XmlFormat* owner) : owner_(owner) {}
  void writeChars(const XMLByte* const bytes, const XMLSize_t count, xercesc::XMLFormatter* const) override {
    if (count == 0) return;
    // The callback has no result to return, so a failed or missing writer is noted in the owner's
    // writeFailed, where Format finds it.
    if (!owner_->writer || owner_->writer->WriteBytes(bytes, int32_t(count)) != 0) owner_->writeFailed = true;
  }

 private:
  XmlFormat* owner_;
};

namespace {

constexpr int16_t kXmlRunMessages = 440;
constexpr int16_t kDocumentCommentItem = 12;
constexpr int16_t kDtdCommentItem = 13;
constexpr OSType kDtdFileType = FourCC("QZTD");
constexpr uint8_t kXmlWriteCR = 13;
constexpr uint8_t kXmlWriteLF = 10;
constexpr uint8_t kXmlWriteTab = 9;

// Changes ASCII letters only; accented bytes stay as they are, so the length does not change.
std::string Upper(ConstStringPtr text) {
  std::string s(reinterpret_cast<const char*>(text + 1), text[0]);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

void InsertUnderscore(StringPtr name) {
  // "1st" becomes "_1st" with length 4. A name of 255 bytes loses its last byte, since the length
  // byte cannot count 256.
  const int32_t n = name[0] < 255 ? name[0] : 254;  // the last byte goes when full
  std::memmove(name + 2, name + 1, size_t(n));
  name[1] = '_';
  name[0] = uint8_t(n + 1);
}

// A quoted literal cannot hold its own quote: a double quote in a path
// becomes its URI escape, so the path cannot end the literal early.
std::string QuotedPath(ConstStringPtr path) {
  std::string out = "\"";
  for (int32_t i = 1; i <= path[0]; ++i) {
    if (path[i] == '"') out += "%22";
    else out += char(path[i]);
  }
  return out + "\"";
}

}  // namespace

XmlFormat::XmlFormat(ImportExportSettings* s) : ImportExportFormat(s) {
  // The library's transcoding service exists only while the program has
  // started the library; without it nothing can be written.
  if (!xercesc::XMLPlatformUtils::fgTransService) return;
  // Upper case lets "utf-16" in the settings match the comparison below. An empty setting means
  // UTF-8.
  std::string encoding = s->encoding[0] ? Upper(s->encoding) : std::string("UTF-8");
  utf16_ = encoding == "UTF-16";
  // The byte-order mark written first says little-endian: the formatter
  // must write that order whatever the machine.
  const std::string formatterEncoding = utf16_ ? "UTF-16LE" : encoding;
  target_ = std::make_unique<XmlStreamTarget>(this);
  try {
    // UnRep_CharRef writes a character that the encoding cannot hold as a numeric character
    // reference instead of failing.
    text_ = std::make_unique<xercesc::XMLFormatter>(formatterEncoding.c_str(), target_.get(),
                                                    xercesc::XMLFormatter::NoEscapes,
                                                    xercesc::XMLFormatter::UnRep_CharRef);
    escaping_ = std::make_unique<xercesc::XMLFormatter>(formatterEncoding.c_str(), target_.get(),
                                                        xercesc::XMLFormatter::StdEscapes,
                                                        xercesc::XMLFormatter::UnRep_CharRef);
  } catch (const xercesc::XMLException&) {
    // An encoding the library does not know: nothing can be written.
    text_.reset();
    // Both are dropped even if just the second could not be made, so there is no state in which
    // markup can be written and values cannot.
    escaping_.reset();
  }
}

XmlFormat::~XmlFormat() {
  // The formatters hold the target; they go first.
  text_.reset();
  escaping_.reset();
}

bool XmlFormat::Format(xercesc::XMLFormatter* formatter, const uint8_t* bytes, int32_t count) {
  // Without a formatter the answer is false, though writeFailed is not set by it.
  if (!formatter) return false;
  XMLCh chunk[1024];
  try {
    for (int32_t done = 0; done < count;) {
      int32_t n = count - done < 1024 ? count - done : 1024;
      // One byte becomes one UTF-16 unit, so cutting the input into chunks cannot split a
      // character. 2500 bytes go out as 1024, 1024 and 452.
      for (int32_t i = 0; i < n; ++i) chunk[i] = XMLCh(MacToUnicode(bytes[done + i]));
      formatter->formatBuf(chunk, XMLSize_t(n));
      done += n;
    }
  } catch (const xercesc::XMLException&) {
    writeFailed = true;
  }
  // Tells whether anything has failed so far, not just this call.
  return !writeFailed;
}

bool XmlFormat::WriteText(const uint8_t* bytes, int32_t count) { return Format(text_.get(), bytes, count); }

bool XmlFormat::WriteEscaped(const uint8_t* bytes, int32_t count) {
  return Format(escaping_.get(), bytes, count);
}

bool XmlFormat::WriteLineEnd() {
  static const uint8_t crlf[2] = {kXmlWriteCR, kXmlWriteLF};
  // Platform 2 gets CR LF, the others just the CR, the first byte of the pair.
  return Format(escaping_.get(), crlf, settings->platform == 2 ? 2 : 1);
}

bool XmlFormat::WriteTab() {
  static const uint8_t tab = 9;
  return Format(escaping_.get(), &tab, 1);
}

// XML 1.0 cannot carry a control character other than tab, CR and LF, not
// even as a reference: it is left out (and counted for the run's log). A CR
// goes as a reference, or the parser would make a LF of it.
bool XmlFormat::WriteValue(const uint8_t* bytes, int32_t count) {
  static const uint8_t kCrReference[] = "&#13;";
  // Start of the run not yet written. For "A", CR, "B", byte 1, "C" the output is "A", the CR
  // reference, "B" and "C", and droppedControls_ grows by one.
  int32_t from = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t c = bytes[i];
    if (c >= 32 || c == kXmlWriteTab || c == kXmlWriteLF) continue;
    if (i > from) WriteEscaped(bytes + from, i - from);
    // Goes through the formatter without escapes; the escaping one would turn the reference's "&"
    // into "&amp;" and the value would come back as text.
    if (c == kXmlWriteCR) WriteText(kCrReference, 5);
    else ++droppedControls_;
    from = i + 1;
  }
  if (count > from) WriteEscaped(bytes + from, count - from);
  return !writeFailed;
}

// Writes without escaping, so it is for markup and names, not for values.
void XmlFormat::Put(const char* text) { WriteText(reinterpret_cast<const uint8_t*>(text), int32_t(std::strlen(text))); }
void XmlFormat::PutP(ConstStringPtr text) { WriteText(text + 1, text[0]); }

// Changes the name in place, and leaves it alone when the settings do not ask for valid names. A
// name that has been through here once comes out unchanged the second time, which PutTag relies
// on.
void XmlFormat::MakeXmlName(StringPtr name) const {
  if (!settings->validXmlNames) return;
  if (name[0] == 0) {
    name[0] = 1;
    name[1] = '_';
    return;
  }
  const std::string upper = Upper(name);
  // A first character other than an ASCII letter or an underscore, such as a digit or an accented
  // letter, gets an underscore before it.
  if (upper[0] != '_' && (upper[0] < 'A' || upper[0] > 'Z')) InsertUnderscore(name);
  // XML reserves names that begin with "xml" in upper or lower case: "xmlData" becomes "_xmlData".
  if (Upper(name).compare(0, 3, "XML") == 0) InsertUnderscore(name);
  // Whatever cannot stand in a name (a space, "&", "<", a quote...) would
  // break the markup; ":" would read as a namespace prefix.
  for (int32_t i = 1; i <= name[0]; ++i) {
    const XMLCh c = XMLCh(MacToUnicode(name[i]));
    // Each bad character is replaced by one underscore, so "Unit price" becomes "Unit_price" and
    // the length stays.
    if (c == ':' || !xercesc::XMLChar1_0::isNameChar(c)) name[i] = '_';
  }
}

void XmlFormat::TableElementName(StringPtr name) const {
  TableName(settings->tableNumber, name);
  MakeXmlName(name);
}

void XmlFormat::ColumnElementName(const ImportExportColumn* column, StringPtr name) const {
  column->GetName(name);
  MakeXmlName(name);
}

void XmlFormat::WriteProcessingInstruction(ConstStringPtr text) {
  Put("<?");
  PutP(text);
  Put("?>");
  WriteLineEnd();
}

void XmlFormat::WriteComment(ConstStringPtr text) {
  // An empty message writes nothing, not even a line end.
  if (text[0] == 0) return;
  Put("<!--");
  WriteEscaped(text + 1, text[0]);
  Put("-->");
  WriteLineEnd();
}

void XmlFormat::PutTag(int32_t tabs, const char* open, ConstStringPtr name) {
  for (int32_t i = 0; i < tabs; ++i) WriteTab();
  Str255 valid;
  // Works on a copy, because MakeXmlName changes its argument and the caller's name is used again
  // for the end tag.
  std::memcpy(valid, name, size_t(name[0]) + 1);
  MakeXmlName(valid);
  Put(open);
  PutP(valid);
  Put(">");
}

void XmlFormat::WriteStartTag(ConstStringPtr name, int32_t tabs, bool lineEnd) {
  PutTag(tabs, "<", name);
  // Without a line end the value follows the tag directly; a line end there would become part of
  // the value when the document is read.
  if (lineEnd) WriteLineEnd();
}

void XmlFormat::WriteEndTag(ConstStringPtr name, int32_t tabs) {
  PutTag(tabs, "</", name);
  WriteLineEnd();
}

void XmlFormat::WriteDeclaration() {
  if (utf16_) {
    static const uint8_t kBom[2] = {0xFF, 0xFE};
    // The mark goes straight to the writer: through a formatter its two bytes would be encoded as
    // two characters. It must come before the first formatted text.
    if (!writer || writer->WriteBytes(kBom, 2) != 0) writeFailed = true;
  }
  std::string text = "xml version=\"1.0\" encoding=\"";
  // The name is written as the settings spell it, not in the upper case used to choose the
  // formatter.
  if (settings->encoding[0]) text.append(reinterpret_cast<const char*>(settings->encoding + 1), settings->encoding[0]);
  else text += "UTF-8";
  text += "\"";
  Str255 p;
  p[0] = uint8_t(text.size() < 255 ? text.size() : 255);
  std::memcpy(p + 1, text.data(), p[0]);
  WriteProcessingInstruction(p);
}

void XmlFormat::MakeColumnNames() {
  Str255 table, name;
  TableElementName(table);
  // The table's name counts as used from the start, because the root and the record elements carry
  // it and a column must not share it.
  std::set<std::string> used = {std::string(reinterpret_cast<const char*>(table + 1), table[0])};
  columnNames_.clear();
  for (ImportExportColumn* c = settings->exportColumns; c; c = c->next) {
    ColumnElementName(c, name);
    const std::string base(reinterpret_cast<const char*>(name + 1), name[0]);
    std::string unique = base;
    // Columns "Name", "Name" and "Name_2" become "Name", "Name_2" and "Name_2_2": the third finds
    // its own name taken by the second.
    for (int32_t n = 2; used.count(unique) != 0; ++n) {
      const std::string suffix = '_' + std::to_string(n);
      // The base is shortened so that the result stays within 255 bytes, which WriteRecord needs
      // to put its size in a length byte.
      unique = base.substr(0, 255 - suffix.size()) + suffix;
    }
    used.insert(unique);
    // Stored in the order of exportColumns; WriteRecord finds a column's name by its position.
    columnNames_.push_back(unique);
  }
}

void XmlFormat::WriteElementDeclarations() {
  Str255 table;
  TableElementName(table);
  for (const std::string& name : columnNames_) {
    Put("<!ELEMENT ");
    Put(name.c_str());
    Put(" (#PCDATA)>");
    WriteLineEnd();
  }
  Put("<!ELEMENT ");
  PutP(table);
  // Root and records share one element name, so one declaration has to allow both. For table T
  // with columns A and B the content is (T*, A?, B?): the root holds T elements, a record holds
  // its columns in the order they are written.
  Put(" (");
  PutP(table);
  Put("*");
  for (const std::string& name : columnNames_) {
    Put(", ");
    Put(name.c_str());
    Put("?");
  }
  Put(")>");
  WriteLineEnd();
}

void XmlFormat::DtdPathFor(ConstStringPtr exportPath, StringPtr dtdPath) {
  std::string path(reinterpret_cast<const char*>(exportPath + 1), exportPath[0]);
  const size_t slash = path.find_last_of("\\:");
  const size_t dot = path.rfind('.');
  // A dot counts as an extension only after the last separator: "C:\a.b\out" becomes
  // "C:\a.b\out.dtd", not "C:\a.dtd".
  std::string out = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  out += ".dtd";
  // An export that is itself named "x.dtd" gets "x.dtd.dtd", so that its DTD does not replace it.
  if (out == path) out += ".dtd";
  if (out.size() > 255) out.resize(255);
  dtdPath[0] = uint8_t(out.size());
  std::memcpy(dtdPath + 1, out.data(), out.size());
}

void XmlFormat::WriteDoctype() {
  Str255 table;
  TableElementName(table);
  if (settings->dtdInside) {
    Put("<!DOCTYPE ");
    PutP(table);
    Put(" [");
    WriteLineEnd();
    WriteElementDeclarations();
    Put("]>");
    WriteLineEnd();
    return;
  }
  // The DTD file is written beside its target and renamed over it when
  // complete, like the export itself.
  Str255 target, dtdPath, temporary;
  settings->FilePath(target);
  DtdPathFor(target, dtdPath);
  std::memcpy(temporary, dtdPath, size_t(dtdPath[0]) + 1);
  static const uint8_t kSuffix[] = "\x04.tmp";
  // With four more bytes, 251 is the longest path whose new length still fits the length byte.
  if (temporary[0] <= 251) {
    std::memcpy(temporary + 1 + temporary[0], kSuffix + 1, 4);
    temporary[0] = uint8_t(temporary[0] + 4);
  }
  std::string identifier;
  VFile* out = new VFile(temporary, kDtdFileType, kImportExportCreator, 1);
  VFile* placed = new VFile(dtdPath, kDtdFileType, kImportExportCreator, 1);
  if (out && placed && out->Create(true) == 0) {
    (void)out->Close(false);  // the stream opens it again and meets what is wrong
    VFileStream* stream = new VFileStream(out, 0);
    bool written = false;
    if (stream && stream->OpenForWrite() == 0) {
      VStream* saved = writer;
      // The DTD has its own failure state. The flag is cleared for it and put back afterwards, so
      // a failed DTD does not mark the export as failed.
      const bool savedFailed = writeFailed;
      writer = stream;
      writeFailed = false;
      WriteDeclaration();
      Str255 comment;
      GetIndexedString(comment, kXmlRunMessages, kDtdCommentItem);
      WriteComment(comment);
      WriteElementDeclarations();
      written = !writeFailed;
      writer = saved;
      writeFailed = savedFailed;
      // The close stands first in the condition so that it runs even after a failed write. The
      // same holds for the file's Close below.
      written = stream->CloseWrite(true) == 0 && written;
    }
    delete stream;
    written = out->Close(false) == 0 && written;
    // The temporary file must be closed before it is moved. The move replaces a DTD left by an
    // earlier export, and a result other than 0 means success.
    if (written && win::MoveFileExA(out->GetAnsiPath().c_str(), placed->GetAnsiPath().c_str(),
                                    win::MOVEFILE_REPLACE_EXISTING) != 0) {
      const size_t slash = std::string(reinterpret_cast<const char*>(dtdPath + 1), dtdPath[0]).find_last_of("\\:");
      identifier.assign(reinterpret_cast<const char*>(dtdPath + 1), dtdPath[0]);
      // Only the file name is kept: a relative identifier is resolved from the document's own
      // place, so the two files can be moved together.
      if (slash != std::string::npos) identifier.erase(0, slash + 1);
    } else {
      (void)out->Delete();  // the alert is the answer
      ShowImportExportAlert(kAlertCannotCreate, -36, dtdPath, nullptr);
    }
  } else {
    ShowImportExportAlert(kAlertCannotCreate, -36, dtdPath, nullptr);
  }
  delete out;
  delete placed;
  Put("<!DOCTYPE ");
  PutP(table);
  Put(" SYSTEM \"");
  Put(identifier.c_str());
  Put("\">");
  WriteLineEnd();
}

bool XmlFormat::WriteHeader() {
  if (!CanWrite()) return false;
  Str255 table;
  TableElementName(table);
  // Must come before WriteDoctype, whose element declarations list these names.
  MakeColumnNames();
  droppedControls_ = 0;
  // XML allows nothing before the declaration, so it precedes the comment, the DOCTYPE and the
  // style sheet instruction.
  WriteDeclaration();
  Str255 comment;
  GetIndexedString(comment, kXmlRunMessages, kDocumentCommentItem);
  WriteComment(comment);
  if (settings->generateDTD) {
    WriteDoctype();
  } else if (settings->referExternalDTD) {
    Put("<!DOCTYPE ");
    PutP(table);
    Put(" SYSTEM ");
    Put(QuotedPath(settings->externalDTDPath).c_str());
    Put(">");
  }
  if (settings->referXSL) {
    const std::string text = "xml-stylesheet type=\"text/xsl\" href=" + QuotedPath(settings->xslPath);
    Str255 p;
    p[0] = uint8_t(text.size() < 255 ? text.size() : 255);
    std::memcpy(p + 1, text.data(), p[0]);
    WriteProcessingInstruction(p);
  }
  // The root element stays open until WriteFooter.
  WriteStartTag(table, 0, true);
  return !writeFailed;
}

bool XmlFormat::WriteRecord(int32_t n) {
  if (!CanWrite()) return false;
  Str255 table, name;
  TableElementName(table);
  WriteStartTag(table, 1, true);
  // Walks columnNames_ in step with the column list, so the list must be the one WriteHeader saw.
  size_t k = 0;
  for (ImportExportColumn* c = settings->exportColumns; c && !writeFailed; c = c->next, ++k) {
    // The names of the header; a name made valid stays as it is.
    if (k < columnNames_.size()) {
      name[0] = uint8_t(columnNames_[k].size());
      std::memcpy(name + 1, columnNames_[k].data(), name[0]);
    } else {
      // Used for a column that has no name from the header; such a name is valid but not checked
      // for duplicates.
      ColumnElementName(c, name);
    }
    WriteStartTag(name, 2, false);
    Str255 text;
    Handle handle = nullptr;
    int32_t length = 0;
    c->GetValueText(text, n, &handle, &length, false, false);
    if (handle) WriteValue(reinterpret_cast<const uint8_t*>(*handle), length);
    else WriteValue(text + 1, text[0]);
    // No tabs here: indentation before the end tag would be read as part of the value.
    WriteEndTag(name, 0);
  }
  WriteEndTag(table, 1);
  return !writeFailed;
}

bool XmlFormat::WriteFooter() {
  if (!CanWrite()) return false;
  Str255 table;
  TableElementName(table);
  WriteEndTag(table, 0);
  // The count covers the whole document, as WriteHeader set it to 0. Dropped characters are
  // reported but do not make the export fail.
  if (droppedControls_ > 0)
    std::fprintf(stderr, "QZServer: XML export: %d control characters left out of the values (XML cannot hold them)\n",
                 int(droppedControls_));
  return !writeFailed;
}
