/*
 * Turns text into an HTML page in one forward walk over the engine's items. Records only change
 * current_ and raise "due" flags; the tags come out later, when BeforeContent runs ahead of the
 * next character or object, so formatting that covers no content leaves little trace.
 * BeforeContent settles tables and fonts first, then the paragraph, then the character styles, and
 * finally copies current_ to written_. All output passes through WriteRaw, which ignores failures,
 * and Export asks the stream for its error once at the end. The counter borders_ doubles as the
 * table state and is shared by the record, paragraph and table steps.
 */
#include "plugins/qzwrite/convert/qzwrite_export_html.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/object/vstream.h"
#include "framework/core/pictures/quicktime.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"

namespace qzwhtmlout {

using Item = QZWriteEngine::Item;

// Point sizes for the HTML font sizes 1 to 7, in rising order as the search in SizeIndex needs.
constexpr int32_t kSizes[7] = {8, 10, 12, 14, 18, 24, 36};
// The amount of left indent that one DIR level stands for.
constexpr int32_t kIndentStep = 37;
// A mark for borders_, far above what counting sides and paragraph ends normally reaches. Equal to
// it means a tab was met in the open table; above it, paragraphs have ended since that tab.
constexpr int32_t kTabbed = 16000;
constexpr OSType kJpegType = 0x4A504547;  // 'JPEG'

std::string Hex(int32_t color) {
  // Red lies in the low byte but is written first, so 0xFF9933 becomes "3399ff". Six digits and
  // the closing zero fit the 8 bytes.
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", unsigned(color & 0xFF), unsigned((color >> 8) & 0xFF),
                unsigned((color >> 16) & 0xFF));
  return text;
}

std::u16string UnitsOf(const VString* text) {
  std::u16string out(size_t(text->GetLength()), u'\0');
  if (!out.empty()) text->GetUniChars(out.data(), 0, int32_t(out.size()));
  return out;
}

// One ANSI byte a unit ('?' for a unit the set lacks).
std::string AnsiBytes(const std::u16string& units) {
  std::string out;
  for (char16_t unit : units) {
    if (unit < 128 || gTextConverter == nullptr) {
      out += unit < 256 ? char(unit) : '?';
      continue;
    }
    const char16_t* source = &unit;
    uint8_t byte = 0;
    uint8_t* destination = &byte;
    gTextConverter->ToAnsiFromUnicodeChar(source, destination, &byte + 1);
    // A destination that has not moved means the converter wrote nothing for this unit.
    out += destination == &byte ? '?' : char(byte);
  }
  return out;
}

// The private data of the field object at offset, copied.
bool FieldData(const QZWriteEngine* engine, int32_t at, std::vector<uint8_t>* data) {
  int32_t offset = 0, size = 0;
  if (!engine->FieldPrivateAt(at, &offset, &size) || size < 0) return false;
  const std::vector<uint8_t> bytes = engine->GetBytes();
  // The range is checked against the copied bytes before the iterators are formed from it.
  if (size_t(offset) + size_t(size) > bytes.size()) return false;
  data->assign(bytes.begin() + offset, bytes.begin() + offset + size);
  return true;
}

}  // namespace qzwhtmlout

void QZWriteExportHTML::WriteRaw(const std::string& bytes) {
  if (!bytes.empty()) (void)stream_->WriteBytes(bytes.data(), int32_t(bytes.size()));
}

void QZWriteExportHTML::WriteTag(const char* name, bool closing) {
  WriteRaw(std::string(closing ? "</" : "<") + name + ">");
}

void QZWriteExportHTML::OpenTag(const char* name) { WriteRaw(std::string("<") + name); }

void QZWriteExportHTML::WriteAttribute(const char* name, const std::string& value) {
  std::string escaped;
  for (char c : value) {
    if (c == '&') escaped += "&amp;";
    else if (c == '"') escaped += "&quot;";
    else escaped += c;
  }
  WriteRaw(std::string(" ") + name + "=\"" + escaped + "\"");
}

// The value goes out without quotes, which is enough for a plain number.
void QZWriteExportHTML::WriteNumberAttribute(const char* name, int32_t value) {
  WriteRaw(std::string(" ") + name + "=" + std::to_string(value));
}

void QZWriteExportHTML::EndTag() { WriteRaw(">"); }

void QZWriteExportHTML::NewLine() { WriteRaw("\r\n"); }

void QZWriteExportHTML::WriteChar(char16_t unit) {
  // Capitals follow current_, the properties in force, and are applied to the letters themselves
  // because no tag is written for them.
  if (current_.Get(qzattr::kCapitals) != 0 && gTextConverter != nullptr) unit = gTextConverter->UpperChar(unit, true);
  if (unit == u'<') WriteRaw("&lt;");
  else if (unit == u'>') WriteRaw("&gt;");
  else if (unit == u'&') WriteRaw("&amp;");
  else if (unit >= 32 && unit <= 127) WriteRaw(std::string(1, char(unit)));
  else WriteRaw("&#" + std::to_string(uint32_t(unit)) + ";");
}

void QZWriteExportHTML::WriteString(const std::u16string& text) {
  for (char16_t unit : text) WriteChar(unit);
}

int32_t QZWriteExportHTML::SizeIndex(int32_t points) {
  // Picks the first table size that is not smaller: 12 points give 3, 13 give 4, and 40 falls
  // through to 7. Callers leave out size 3, the HTML default.
  for (int32_t i = 0; i < 7; ++i)
    if (qzwhtmlout::kSizes[i] >= points) return i + 1;
  return 7;
}

std::string QZWriteExportHTML::FontName(int32_t number) const {
  QZWriteFontTable* fonts = document_->GetFontTable();
  std::u16string name;
  bool installed = false;
  if (fonts == nullptr || !fonts->GetFontName(number, &name, &installed)) return std::string();
  return qzwhtmlout::AnsiBytes(name);
}

bool QZWriteExportHTML::Export(QZWriteDocument* document, VStream* stream, const VFile* file, bool selectionOnly) {
  if (document == nullptr || stream == nullptr) return false;
  document_ = document;
  stream_ = stream;
  QZWriteFontTable* fonts = document->GetFontTable();
  // Text in this font gets no FACE attribute. Without a font table, font number 1 takes the role.
  defaultFont_ = fonts != nullptr ? fonts->GetFontIndex(u"Times New Roman") : 1;
  imagesFolder_.clear();
  pageName_.clear();
  if (file != nullptr) {
    const std::string path = file->GetAnsiPath();
    const size_t slash = path.find_last_of('\\');
    // A path C:\docs\a.html gives the folder C:\docs\images and the page name a.html. Without a
    // backslash both stay empty, and Picture then writes nothing.
    if (slash != std::string::npos) {
      imagesFolder_ = path.substr(0, slash + 1) + "images";
      pageName_ = path.substr(slash + 1);
    }
  }
  QZWriteEngine* engine = selectionOnly ? document->GetCurrent() : document->GetBody();
  WriteHead();
  // The walk, from the start of the range with the properties in force there.
  int32_t from = 0, to = engine->GetLength(), offset = 0;
  current_.Reset();
  written_.Reset();
  if (selectionOnly) {
    engine->GetSelection(&from, &to);
    offset = engine->GetStartOffset();
    // A selection may begin in the middle of formatted text, so the records ahead of it are
    // replayed to find what is in force at its start.
    engine->ApplyRecords(0, offset, &current_);
  }
  // position counts characters and objects, offset counts bytes. Records move only offset, since
  // they take no place in the text.
  for (int32_t position = from; position < to;) {
    const qzwhtmlout::Item item = engine->ItemAt(offset);
    if (item.kind == qzwhtmlout::Item::kEnd || item.kind == qzwhtmlout::Item::kBroken) break;
    if (item.kind == qzwhtmlout::Item::kCharacter) {
      if (item.unit == 13) ParagraphEnd();
      else Character(char16_t(item.unit));
      ++position;
    } else if (item.kind == qzwhtmlout::Item::kRecord) {
      Record(int16_t(item.unit), item.value);
    } else {
      // Objects are content as well: pending paragraph, table and font tags must come out before
      // anything the object writes.
      BeforeContent();
      switch (item.unit) {
        case qzobj::kTab:
          WriteRaw(" ");
          if (tableOpen_) {
            // Only a mark is left here. The next TablesAndFont sees it and begins the next cell,
            // so the space still belongs to the current one.
            borders_ = qzwhtmlout::kTabbed;
            tabPending_ = true;
          }
          break;
        case qzobj::kPicture: Picture(engine, offset); break;
        case qzobj::kHyperlink: Hyperlink(engine, offset); break;
        case qzobj::kHtmlExpression: HtmlExpression(engine, offset); break;
        case qzobj::kPageBreak:
        case qzobj::kColumnBreak: ParagraphEnd(); break;
        default: ShownText(engine, offset); break;
      }
      ++position;
    }
    offset += item.size;
  }
  EndPage();
  // The write calls drop their results, so the stream's error state alone decides.
  return stream->GetError() == 0;
}

void QZWriteExportHTML::WriteHead() {
  WriteRaw("<HTML>\r\n<HEAD>\r\n");
  WriteRaw("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\r\n");
  WriteRaw("<META NAME=\"Generator\" CONTENT=\"QZWrite 2003\">\r\n");
  WriteRaw("<TITLE>");
  WriteString(qzwhtmlout::UnitsOf(&document_->Infos().title));
  WriteRaw("</TITLE>\r\n</HEAD>\r\n<BODY>\r\n");
}

void QZWriteExportHTML::BeforeContent() {
  // The order matters. TablesAndFont can change borders_ and pendingParagraphs_, which
  // StartParagraph reads; StartParagraph resets written_ and raises styleDue_, so the style tags
  // have to follow it.
  TablesAndFont();
  if (paragraphDue_) StartParagraph();
  if (styleDue_) StyleTags(current_);
  written_.Assign(current_);
}

void QZWriteExportHTML::Character(char16_t unit) {
  BeforeContent();
  WriteChar(unit);
}

void QZWriteExportHTML::ParagraphEnd() {
  // Nothing is written yet. The next content, or the end of the page, decides what becomes of the
  // paragraph end, and several in a row add up in pendingParagraphs_.
  paragraphDue_ = true;
  paragraphEnded_ = true;
  ++pendingParagraphs_;
  // In a table the count moves on as well: kTabbed becomes kTabbed + 1, which TablesAndFont takes
  // as the signal for a new row.
  if (borders_ > 2) ++borders_;
}

void QZWriteExportHTML::Record(int16_t code, int32_t value) {
  current_.Set(code, value);
  if (code >= qzattr::kFont && code <= qzattr::kBackColor) {
    fontDue_ = true;
  } else if (code >= qzattr::kLeftBorder && code <= qzattr::kBottomBorder) {
    // A side switched on while a table waits to be closed belongs to the next box, so the old
    // table gets its chance to close before this side is counted.
    if (tableEndDue_ && value == 1) TablesAndFont();
    // Each side switched on adds one. Three make borders_ greater than 2, which is what opens a
    // table.
    borders_ += value != 0 ? 1 : 0;
    if (value == 0) tableEndDue_ = true;
  } else {
    styleDue_ = true;
  }
}

// Character tags for each attribute that differs between the target and
// what is written; the written values follow.
void QZWriteExportHTML::StyleTags(const QZWriteProperties& target) {
  auto onOff = [this, &target](int16_t code, const char* name) {
    // Only on and off count, not the value: any underline kind becomes a plain U. written_ is left
    // to the callers to bring up to date.
    if ((target.Get(code) != 0) != (written_.Get(code) != 0)) WriteTag(name, target.Get(code) == 0);
  };
  onOff(qzattr::kBold, "B");
  onOff(qzattr::kItalic, "I");
  onOff(qzattr::kStrike, "STRIKE");
  onOff(qzattr::kUnderline, "U");
  if (target.Get(qzattr::kVertical) != written_.Get(qzattr::kVertical)) {
    // The tag recorded in vertical_ is closed before another opens, so SUP and SUB are not open
    // together.
    if (vertical_ == 1) WriteTag("SUP", true);
    if (vertical_ == 2) WriteTag("SUB", true);
    vertical_ = target.Get(qzattr::kVertical);
    if (vertical_ == 1) WriteTag("SUP", false);
    if (vertical_ == 2) WriteTag("SUB", false);
    if (vertical_ != 1 && vertical_ != 2) vertical_ = 0;
  }
  styleDue_ = false;
}

void QZWriteExportHTML::StartParagraph() {
  const int32_t bullet = current_.Get(qzattr::kBullet), writtenBullet = written_.Get(qzattr::kBullet);
  // 1.
  if (bullet != writtenBullet && bullet == 0) WriteRaw("</li>");
  // 2.
  if (paragraphWritten_ && borders_ == 0) {
    // Default properties as the target close the character tags that are still open. Skipped
    // before the first paragraph, and while a border count is running.
    StyleTags(QZWriteProperties());
    NewLine();
  }
  // 3.
  const int32_t steps =
      (current_.Get(qzattr::kLeftIndent) - written_.Get(qzattr::kLeftIndent)) / qzwhtmlout::kIndentStep;
  // One DIR for each full step of 37: going from 0 to 74 opens two, and going back gives -2 and
  // closes two. Smaller differences write nothing.
  for (int32_t i = 0; i < steps; ++i) WriteRaw("<DIR>");
  for (int32_t i = 0; i > steps; --i) WriteRaw("</DIR>");
  // 4.
  if (borders_ == 0) {
    // The first pending end belongs to the paragraph before, and each further one is an empty
    // paragraph: 3 pending ends give two blank paragraphs, then the new P.
    for (int32_t i = 1; i < pendingParagraphs_; ++i) {
      WriteRaw("<P>&nbsp;</P>");
      NewLine();
    }
    OpenTag("P");
    const int32_t alignment = current_.Get(qzattr::kAlignment);
    if (alignment == 1) WriteAttribute("ALIGN", "CENTER");
    if (alignment == 2) WriteAttribute("ALIGN", "RIGHT");
    EndTag();
    pendingParagraphs_ = 0;
  }
  // 5.
  if (bullet != writtenBullet && bullet != 0)
    WriteRaw(bullet == 109 ? "<li type=\"circle\">" : bullet == 111 ? "<li type=\"square\">" : "<li type=\"disc\">");
  // 6.
  written_.Reset();
  vertical_ = 0;
  styleDue_ = true;
  paragraphWritten_ = true;
  paragraphDue_ = false;
}

std::string QZWriteExportHTML::RowAttributes() const {
  return " bgcolor = \"#" + qzwhtmlout::Hex(current_.Get(qzattr::kParaBackColor)) + "\"  bordercolor = \"#" +
         qzwhtmlout::Hex(current_.Get(qzattr::kBorderColor)) + "\" ";
}

void QZWriteExportHTML::TablesAndFont() {
  using namespace qzwhtmlout;
  // borders_ is read in ranges: 0 is no box, 1 or 2 too few sides for one, 3 and up a table, and
  // from kTabbed on a table whose row has been split by a tab.
  if (borders_ > 2) {
    const std::string row = RowAttributes();
    if (!tableOpen_) {
      if (current_.Get(qzattr::kFont) != defaultFont_) {
        NewLine();
        OpenTag("FONT");
        WriteAttribute("FACE", FontName(current_.Get(qzattr::kFont)));
        const int32_t n = SizeIndex(current_.Get(qzattr::kSize));
        if (n != 3) WriteNumberAttribute("SIZE", n);
        EndTag();
      }
      NewLine();
      WriteRaw("<Table width = \"100%\" border = 1 cellspacing=0 cellpadding=0>");
      NewLine();
      tableOpen_ = true;
    }
    // The first row carries the colours in force when it opens.
    if (borders_ < kTabbed && !rowOpen_) {
      WriteRaw("<tr" + row + "><td>");
      rowOpen_ = cellOpen_ = true;
    }
    // A tab was met: the cell closes and the next one opens in the same row.
    if (borders_ == kTabbed && rowOpen_ && tabPending_) {
      WriteRaw("&nbsp;</td><td>");
      cellOpen_ = true;
      tabPending_ = false;
    }
    if (!tableEndDue_ && borders_ > kTabbed && rowOpen_) {
      // A paragraph ended after a tab: the next row.
      WriteRaw("&nbsp;</td></tr>");
      NewLine();
      WriteRaw("<tr" + row + "><td>");
      // Example: after a tab borders_ is 16000, a paragraph end makes it 16001, and the next
      // content opens a new row and sets it back to 16000.
      borders_ = kTabbed;
      tabPending_ = false;
    }
    // Switching off a side does not close the table by itself; a paragraph must have ended too, so
    // that the last boxed paragraph stays inside.
    if (tableEndDue_ && (borders_ >= kTabbed + 2 || paragraphEnded_) && rowOpen_) {
      WriteRaw("&nbsp;</td></tr>");
      NewLine();
      WriteRaw("</Table>");
      NewLine();
      WriteRaw("</FONT><P>");
      NewLine();
      borders_ = 0;
      // With the count at 0 and one end pending, StartParagraph writes ordinary paragraphs again,
      // with no blank one in between.
      pendingParagraphs_ = 1;
      rowOpen_ = cellOpen_ = tableOpen_ = tableEndDue_ = paragraphEnded_ = tabPending_ = false;
    }
  } else if (borders_ == 1 || borders_ == 2) {
    // One or two sides make no table. The count is dropped so that they do not add to the sides of
    // a later box.
    borders_ = 0;
    WriteRaw("<P>");
    NewLine();
    fontDue_ = true;
  }
  if (!fontDue_) return;
  // SPAN is opened after FONT further down, so it closes first.
  if (spanOpen_) {
    WriteRaw("</SPAN>");
    NewLine();
    spanOpen_ = false;
  }
  if (fontOpen_) {
    WriteRaw("</FONT>");
    NewLine();
    fontOpen_ = false;
  }
  const int32_t n = SizeIndex(current_.Get(qzattr::kSize));
  const int32_t font = current_.Get(qzattr::kFont), color = current_.Get(qzattr::kColor);
  // Size 3, the default font and black need no FONT tag.
  if (!(n == 3 && font == defaultFont_ && color == 0)) {
    NewLine();
    OpenTag("FONT");
    if (font != defaultFont_) WriteAttribute("FACE", FontName(font));
    if (n != 3) WriteNumberAttribute("SIZE", n);
    if (color != 0) WriteAttribute("COLOR", "#" + Hex(color));
    EndTag();
    fontOpen_ = true;
  }
  const int32_t back = current_.Get(qzattr::kBackColor);
  // -1 stands for no background.
  if (back != -1) {
    WriteRaw("<SPAN STYLE='BACKGROUND:#" + Hex(back) + " ' >");
    spanOpen_ = true;
  }
  fontDue_ = false;
}

// The text an object shows, as characters; a paragraph end in it as one.
void QZWriteExportHTML::ShownText(QZWriteEngine* engine, int32_t offset) {
  // Only the characters inside the object are used. Records there are stepped over, so the text
  // takes the formatting in force around the object.
  const qzwhtmlout::Item object = engine->ItemAt(offset);
  if (object.shown < 0 || object.shown > object.value) return;
  const int32_t end = offset + 12 + object.value;
  for (int32_t at = offset + 12 + object.shown; at < end;) {
    const qzwhtmlout::Item item = engine->ItemAt(at);
    if (item.kind == qzwhtmlout::Item::kEnd || item.kind == qzwhtmlout::Item::kBroken || item.size <= 0 ||
        at + item.size > end)
      break;
    if (item.kind == qzwhtmlout::Item::kCharacter) {
      if (item.unit == 13) ParagraphEnd();
      else Character(char16_t(item.unit));
    }
    at += item.size;
  }
}

void QZWriteExportHTML::Picture(QZWriteEngine* engine, int32_t offset) {
  using namespace qzwhtmlout;
  if (imagesFolder_.empty()) return;
  int32_t width = 0, height = 0;
  int16_t mode = 0;
  VPicture* picture = engine->GetInlinePicture(offset, &width, &height, &mode);
  // Counted even when no file can be made afterwards, so each IMG tag has its own number. The
  // first picture of a.html is a.html001.jpg.
  ++pictureCount_;
  char number[16];
  std::snprintf(number, sizeof number, "%03d", int(pictureCount_));
  const std::string name = pageName_ + number + ".jpg";
  OpenTag("IMG");
  WriteNumberAttribute("WIDTH", width);
  WriteNumberAttribute("HEIGHT", height);
  WriteAttribute("SRC", "./images/" + name);
  EndTag();
  // The folder made for the first picture takes that picture at once.
  VFolder folder(imagesFolder_.c_str());
  // The tag is already out at this point; a failure from here on costs only the image file.
  if (!folder.Exists() && folder.Create(false) != 0) return;
  if (picture == nullptr) return;
  Handle mac = PictureToMacPicture(picture);
  if (mac == nullptr) return;
  VFile target((imagesFolder_ + "\\" + name).c_str(), kJpegType, 0, 1);
  // A file left by an earlier export under the same name is replaced.
  if (target.Exists()) (void)target.Delete();
  (void)ExportPictureToFile(mac, &target, kJpegType);
  // The converted handle belongs to this method, which frees it once the export has run, whether
  // or not it succeeded.
  gMemoryMgr->DisposeHandle(mac);
}

void QZWriteExportHTML::Hyperlink(QZWriteEngine* engine, int32_t offset) {
  std::vector<uint8_t> data;
  QZWriteHyperlink link;
  if (!qzwhtmlout::FieldData(engine, offset, &data) || !link.ReadRecord(data.data(), int32_t(data.size()))) return;
  const bool address = link.GetKind() == QZWriteHyperlink::kUrl;
  // Only a link of the URL kind becomes an anchor. Other kinds leave just their label as text.
  if (address) {
    OpenTag("A");
    WriteAttribute("HREF", qzwhtmlout::AnsiBytes(qzwhtmlout::UnitsOf(link.GetTarget())));
    EndTag();
  }
  WriteString(qzwhtmlout::UnitsOf(link.GetLabel()));
  if (address) WriteTag("A", true);
}

void QZWriteExportHTML::HtmlExpression(QZWriteEngine* engine, int32_t offset) {
  std::vector<uint8_t> data;
  VUniString text;
  if (!qzwhtmlout::FieldData(engine, offset, &data) ||
      !QZWriteReadExportExpression(data.data(), int32_t(data.size()), &text))
    return;
  std::string raw;
  // The expression is markup already, so it goes out without escaping, the low byte of each unit.
  for (char16_t unit : qzwhtmlout::UnitsOf(&text)) raw += char(unit & 0xFF);
  WriteRaw(raw);
}

void QZWriteExportHTML::EndPage() {
  // Closes the character tags still open, as StartParagraph does; the flags then tell which of the
  // outer tags remain.
  StyleTags(QZWriteProperties());
  if (fontOpen_) {
    WriteRaw("</FONT>");
    NewLine();
  }
  if (spanOpen_) WriteRaw("</SPAN>");
  if (cellOpen_) WriteRaw("&nbsp;</td>");
  if (rowOpen_) WriteRaw("</tr>");
  if (tableOpen_) {
    NewLine();
    WriteRaw("</Table>");
    NewLine();
    WriteRaw("</FONT><P>");
  }
  NewLine();
  if (paragraphWritten_) WriteRaw("</P>");
  NewLine();
  WriteRaw("</BODY>");
  NewLine();
  WriteRaw("</HTML>");
  NewLine();
}
