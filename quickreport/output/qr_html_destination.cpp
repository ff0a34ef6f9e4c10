/*
 * Builds an HTML page in memory from a template and writes it to disk when the run ends. The tag
 * helpers find places and blocks; Begin cuts the template into row, title and cell patterns, the
 * row calls fill copies of them in currentRow_, and End puts the collected rows and the title into
 * the page. Title and data rows share currentRow_, so one has to be ended before the next is
 * begun.
 */
#include "quickreport/output/qr_html_destination.h"

#include <cstdio>
#include <cstring>

#include "foundation/resources/iff_chunk_stream.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "platform/fs/file_meta.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "quickreport/model/qr_chunk_strings.h"
#include "quickreport/model/qr_document.h"
#include "web/web.h"

namespace {

constexpr int16_t kTemplateResource = 14900;
constexpr int16_t kCharsetNameList = 874;
constexpr int32_t kCharsetWithoutName = 4;

// Going through uint8_t keeps a byte above 127 from being sign-extended: 0xE9 becomes 0x00E9, not
// 0xFFE9.
std::u16string U(const char* ascii) {
  std::u16string out;
  for (const char* p = ascii; *p; ++p) out.push_back(char16_t(uint8_t(*p)));
  return out;
}

// One tag found in a text: [start, end) the whole tag; number -1 when it has none.
struct Tag {
  size_t start = std::u16string::npos;
  size_t end = 0;
  int32_t number = -1;
  bool found() const { return start != std::u16string::npos; }
};

// The next opening tag of the name from `from`: "<!--" name, then "-->" or
// ';' digits "-->", nothing else between.
Tag FindOpening(const std::u16string& text, const std::u16string& name, size_t from) {
  const std::u16string head = U("<!--") + name;
  // A hit on the head alone is not enough, since a longer name may start the same way; the search
  // goes on until what follows the name passes too.
  for (size_t at = text.find(head, from); at != std::u16string::npos; at = text.find(head, at + 1)) {
    size_t p = at + head.size();
    int32_t number = -1;
    if (p < text.size() && text[p] == u';') {
      size_t q = p + 1;
      // Reading stops once n reaches 100000, which keeps it well within 32 bits: in ";1234567" the
      // 7 is left over and the tag is refused.
      int32_t n = 0;
      while (q < text.size() && text[q] >= u'0' && text[q] <= u'9' && n < 100000) n = n * 10 + (text[q++] - u'0');
      if (q == p + 1) continue;
      number = n;
      p = q;
    }
    if (text.compare(p, 3, U("-->")) != 0) continue;
    return Tag{at, p + 3, number};
  }
  return Tag{};
}

// Offsets into the text that was searched: the content runs from open.end to contentEnd, and end
// lies past the closing tag. Editing the text before or inside the block makes them stale, so
// search again afterwards.
struct Block {
  Tag open;
  size_t contentEnd = 0;
  size_t end = 0;
  bool found() const { return open.found(); }
  std::u16string Content(const std::u16string& text) const { return text.substr(open.end, contentEnd - open.end); }
};

// The first closing tag after the opening ends the block, so blocks of one name do not nest.
// Without a closing tag the block counts as not found.
Block FindBlock(const std::u16string& text, const std::u16string& name, size_t from) {
  Block b;
  Tag open = FindOpening(text, name, from);
  if (!open.found()) return b;
  const std::u16string closing = U("<!--/") + name + U("-->");
  const size_t close = text.find(closing, open.end);
  if (close == std::u16string::npos) return b;
  b.open = open;
  b.contentEnd = close;
  b.end = close + closing.size();
  return b;
}

std::u16string BlockContent(const std::u16string& text, const char* name) {
  Block b = FindBlock(text, U(name), 0);
  return b.found() ? b.Content(text) : std::u16string();
}

// Fills the first match and leaves later ones, so a place that occurs twice in a cell is filled
// once.
bool ReplacePlace(std::u16string* text, const char* name, const std::u16string& with) {
  Tag t = FindOpening(*text, U(name), 0);
  if (!t.found()) return false;
  text->replace(t.start, t.end - t.start, with);
  return true;
}

void ReplaceBlock(std::u16string* text, const char* name, const std::u16string& with) {
  Block b = FindBlock(*text, U(name), 0);
  if (b.found()) text->replace(b.open.start, b.end - b.open.start, with);
}

// Line breaks (CR, LF, CR LF) become "<br>".
std::u16string BreaksToHtml(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      out += U("<br>");
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Mac-set text through the web server's conversion, each byte a unit.
std::u16string WebText(const std::string& mac) {
  std::u16string out;
  if (mac.empty()) return out;
  Handle converted = ConvertToWebCharset(mac.data(), int32_t(mac.size()));
  if (converted == nullptr) return out;
  const int32_t n = HandleByteSize(converted);
  for (int32_t i = 0; i < n; ++i) out.push_back(char16_t(uint8_t((*converted)[i])));
  FreeHandle(converted);
  return out;
}

std::u16string CharsetName() {
  Str255 name{};
  GetIndexedString(name, kCharsetNameList, int16_t(WebCharSet + 1));
  std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  // Drops the parenthesis and the character in front of it: in "Name (x)" the parenthesis is at 5,
  // so 4 characters stay.
  const size_t paren = text.find('(');
  if (paren != std::string::npos && paren >= 2) text.resize(paren - 1);
  return U(text.c_str());
}

}  // namespace

// Swaps the red and blue bytes and drops the top one: 0x00FF8000 gives "#0080ff".
std::string ColorToHtml(int32_t colour) {
  const uint32_t c = uint32_t(colour);
  const uint32_t rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFF);
  return text;
}

std::u16string DefaultHtmlTemplate() {
  Handle text = FetchResource(FourCC("TEXT"), kTemplateResource);
  if (text == nullptr) return std::u16string();
  return MacToUniText(std::string(*text, size_t(HandleByteSize(text))));
}

QRHtmlDestination::QRHtmlDestination(QRDocument* document, const std::string& name)
    : QRDestination(document), template_(DefaultHtmlTemplate()), name_(name) {}

// The cell patterns are cut from inside their own row block, so title and data rows can have
// different ones.
void QRHtmlDestination::ParseTemplate() {
  if (template_.empty()) template_ = DefaultHtmlTemplate();
  rowTemplate_ = BlockContent(template_, "#QZQRRow");
  cellTemplate_ = BlockContent(rowTemplate_, "#QZQRCol");
  titleTemplate_ = BlockContent(template_, "#QZQRHeader");
  titleCellTemplate_ = BlockContent(titleTemplate_, "#QZQRCol");
}

// Opens no file, so a path that cannot be written shows up in End. The template is cut afresh
// because SetTemplate or ReadData may have changed it since the last run.
bool QRHtmlDestination::Begin() {
  if (name_.empty()) return false;
  currentRow_.clear();
  titleRow_.clear();
  allRows_.clear();
  ParseTemplate();
  rowCounter_ = 0;
  return !template_.empty();
}

std::u16string QRHtmlDestination::FillCell(const std::u16string& value, const std::u16string& cellTemplate,
                                           const QRStyle& style) const {
  std::u16string cell = cellTemplate;
  (void)ReplacePlace(&cell, "#QZQRData", value.empty() ? U("&nbsp;") : value);
  int32_t background = style.background;
  // BeginRow counts before the cells are filled, so the first data row is number 1 and takes the
  // alternate colour, if there is one. A title row written before it has count 0 and keeps the
  // plain colour.
  if (rowCounter_ % 2 == 1 && style.alternateBackground >= 0) background = style.alternateBackground;
  (void)ReplacePlace(&cell, "#QZQRBgcolor", BreaksToHtml(U(ColorToHtml(background).c_str())));
  std::u16string opening, closing;
  const struct {
    uint8_t bit;
    const char* open;
    const char* close;
  } faces[] = {{kFaceUnderline, "<U>", "</U>"}, {kFaceItalic, "<I>", "</I>"}, {kFaceBold, "<B>", "</B>"}};
  // Opening tags are put in front and closing tags behind, so they nest properly: underline ends
  // up innermost and bold outermost.
  for (const auto& f : faces) {
    if ((style.face & f.bit) == 0) continue;
    opening = U(f.open) + opening;
    closing += U(f.close);
  }
  const std::u16string font = U("<font name=\"") + WebText(style.fontName) + U("\" color=\"") +
                              U(ColorToHtml(style.color).c_str()) + U("\">");
  (void)ReplacePlace(&cell, "#QZQRFont", BreaksToHtml(font));
  (void)ReplacePlace(&cell, "/#QZQRFont", U("</font>"));
  (void)ReplacePlace(&cell, "#QZQRFace", opening);
  (void)ReplacePlace(&cell, "/#QZQRFace", closing);
  return cell;
}

void QRHtmlDestination::WriteTitleCell(const std::string& text, int16_t column, int16_t line, bool, bool) {
  const QRStyle* style = document_->StyleOfRow(column, line == kLineTitle ? kStyleRowTitle : line);
  if (style == nullptr) return;
  currentRow_ += FillCell(WebText(text), titleCellTemplate_, *style);
}

// Starts from a fresh copy of the title block, so a later title row takes the place of an earlier
// one.
void QRHtmlDestination::EndTitleRow() {
  titleRow_ = titleTemplate_;
  ReplaceBlock(&titleRow_, "#QZQRCol", currentRow_);
}

void QRHtmlDestination::BeginRow(int16_t) {
  currentRow_ = rowTemplate_;
  ++rowCounter_;
}

// The repeat flag is ignored, so repeated values are written out. A block numbered column + 1 is
// replaced by the cell; failing that, the cell is inserted in front of the last unnumbered block,
// which stays as the pattern for later columns. With neither, the value is dropped.
void QRHtmlDestination::WriteCell(QRValueList values, int16_t column, int16_t rowKind, bool) {
  std::u16string value;
  bool firstValue = true;
  for (const auto& v : values) {
    if (!v) continue;
    if (!firstValue) value += U("<br>");
    firstValue = false;
    value += WebText(document_->CellText(v.get(), column, rowKind));
  }
  const QRStyle* style = document_->StyleOfRow(column, rowKind);
  if (style == nullptr) return;
  const int32_t number = column + 1;
  std::u16string defaultTemplate = cellTemplate_;
  size_t lastDefault = std::u16string::npos;
  for (size_t from = 0;;) {
    Block b = FindBlock(currentRow_, U("#QZQRCol"), from);
    if (!b.found()) break;
    if (b.open.number == number) {
      const std::u16string cell = FillCell(value, b.Content(currentRow_), *style);
      currentRow_.replace(b.open.start, b.end - b.open.start, cell);
      return;
    }
    if (b.open.number < 0) {
      lastDefault = b.open.start;
      defaultTemplate = b.Content(currentRow_);
    }
    from = b.end;
  }
  if (lastDefault != std::u16string::npos) currentRow_.insert(lastDefault, FillCell(value, defaultTemplate, *style));
}

void QRHtmlDestination::EndRow() {
  // What is left are unnumbered patterns and numbered blocks of columns that were not written;
  // they would otherwise show up as unfilled cells. Each pass shortens the text, so the loop ends.
  for (Block b = FindBlock(currentRow_, U("#QZQRCol"), 0); b.found(); b = FindBlock(currentRow_, U("#QZQRCol"), 0))
    currentRow_.erase(b.open.start, b.end - b.open.start);
  allRows_ += currentRow_;
}

void QRHtmlDestination::End() {
  std::u16string page = template_;
  if (WebCharSet != kCharsetWithoutName) (void)ReplacePlace(&page, "#QZQRCharSet", CharsetName());
  static const char* const kHeaders[3] = {"#QZQRlHeader", "#QZQRcHeader", "#QZQRrHeader"};
  static const char* const kFooters[3] = {"#QZQRlFooter", "#QZQRcFooter", "#QZQRrFooter"};
  for (int i = 0; i < 3; ++i) {
    ReplaceBlock(&page, kHeaders[i], BreaksToHtml(WebText(document_->headerTexts[i])));
    ReplaceBlock(&page, kFooters[i], BreaksToHtml(WebText(document_->footerTexts[i])));
  }
  ReplaceBlock(&page, "#QZQRHeader", titleRow_);
  // The rows go in last, so tags inside data values are not searched for by the replacements
  // above.
  ReplaceBlock(&page, "#QZQRRow", allRows_);
  const std::string path = ReportFilePath(name_);
  std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    // A page that cannot be written is reported, as the text file is.
    SetOKValue(0);
    return;
  }
  // The page's units are the web set's bytes already (WebText).
  std::string bytes;
  bytes.reserve(page.size());
  // Filled-in text has units below 256, so just the template's own text can lose characters here:
  // a curly quote, 0x2019, becomes a question mark.
  for (char16_t u : page) bytes.push_back(u < 256 ? char(u) : '?');
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) SetOKValue(0);
  (void)SetTypeAndCreator(path, FourCC("HTML"), FourCC("QZSE"));
}

// The template is the whole stored data of this kind; the file name is not part of it. An empty
// template read here gives way to the default in ParseTemplate.
int32_t QRHtmlDestination::ReadData(IffChunkStream* stream) { return ReadChunkUniString(stream, &template_); }

int32_t QRHtmlDestination::WriteData(IffChunkStream* stream) const { return WriteChunkUniString(stream, template_); }
