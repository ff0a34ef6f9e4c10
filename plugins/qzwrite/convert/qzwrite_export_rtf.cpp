// The RTF writer: tables and document formatting first, then the texts.
#include "plugins/qzwrite/convert/qzwrite_export_rtf.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "framework/controls/printing/vprint_record.h"
#include "framework/core/object/vstream.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/plugin/vpicture_holder.h"
#include "plugins/qzwrite/convert/qzwrite_convert_support.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"

namespace qzwrite_rtf_out {

using Item = QZWriteEngine::Item;

// The colours every exported colour table starts with (red in the low byte).
constexpr int32_t kFixedColors[18] = {0x000000, 0xFF9933, 0xFF0000, 0x00E6FF, 0x19CC00, 0x0099FF,
                                      0x0000FF, 0xFF00CC, 0xFFFFFF, 0xFFE6B3, 0xCCFFFF, 0xB3FFB3,
                                      0xA6D9FF, 0xB3B3FF, 0xFFC0FF, 0xCCCCCC, 0x999999, 0x666666};

struct BorderForm {
  const char* word;
  int32_t width;
};
// Indexed by the border style, 0 to 11. The widths are twips, 20 to a point, so style 0 is a
// single line of one point and style 10 one of a quarter point.
constexpr BorderForm kBorders[12] = {{"brdrs", 20},       {"brdrs", 45},        {"brdrs", 60},
                                     {"brdrdot", 20},     {"brdrdot", 45},      {"brdrdot", 60},
                                     {"brdrdb", 20},      {"brdrtnthsg", 30},   {"brdrtnthtnsg", 30},
                                     {"brdrthtnsg", 30},  {"brdrs", 5},         {"brdrs", 10}};

// Tells which records hold a colour as their value. WriteColorTable collects by this test, so a
// colour attribute left out here would find no number when it is written.
bool IsColorCode(uint16_t code) {
  return (code >= qzattr::kColor && code <= qzattr::kShadowColor) || code == qzattr::kParaBackColor ||
         code == qzattr::kBorderColor;
}

std::u16string UnitsOf(const VString* text) {
  std::u16string out(size_t(text->GetLength()), u'\0');
  if (!out.empty()) text->GetUniChars(out.data(), 0, int32_t(out.size()));
  return out;
}

// One ANSI byte for the unit through the framework's converter; '?' when
// the set has no such character.
uint8_t AnsiByte(char16_t unit) {
  // Without a converter, units below 256 are taken as their own byte.
  if (gTextConverter == nullptr) return unit < 256 ? uint8_t(unit) : uint8_t('?');
  const char16_t* source = &unit;
  uint8_t byte = 0;
  uint8_t* destination = &byte;
  gTextConverter->ToAnsiFromUnicodeChar(source, destination, &byte + 1);
  return destination == &byte ? uint8_t('?') : byte;
}

// The private data of the field object at offset: a copy of the text's
// bytes and where the data lie in it; false when it is no field.
struct FieldData {
  std::vector<uint8_t> bytes;
  int32_t offset = 0, size = 0;
  // Points into this object's own copy, so it is valid only as long as the FieldData lives.
  // Callers compare size with what they read.
  const uint8_t* data() const { return bytes.data() + offset; }
};
bool ReadFieldData(const QZWriteEngine* engine, int32_t at, FieldData* field) {
  if (!engine->FieldPrivateAt(at, &field->offset, &field->size)) return false;
  field->bytes = engine->GetBytes();
  return true;
}

}  // namespace qzwrite_rtf_out

int32_t QZWriteExportRTF::Twips(int32_t pixels) const {
  // 1440 twips make an inch: at 72 pixels per inch, 36 pixels give 720. The product is formed in
  // 64 bits so that it cannot overflow, and a resolution of 0 or less counts as 96.
  return int32_t(int64_t(pixels) * 1440 / (resolution_ > 0 ? resolution_ : 96));
}

int32_t QZWriteExportRTF::ColorNumber(int32_t color) const {
  if (color == -1) return -1;
  // Numbers start at 1 because entry 0 of the colour table is the empty one, so the first fixed
  // colour is 1. A colour that is not in the table gives -1, the same as no colour.
  for (size_t i = 0; i < colors_.size(); ++i)
    if (colors_[i] == color) return int32_t(i + 1);
  return -1;
}

void QZWriteExportRTF::WriteRaw(const std::string& bytes) {
  if (!bytes.empty()) stream_->WriteBytes(bytes.data(), int32_t(bytes.size()));
}

void QZWriteExportRTF::OpenGroup() {
  WriteRaw("{");
  // A brace ends a control word by itself, so no space is owed after it.
  spaceNeeded_ = 0;
}

void QZWriteExportRTF::CloseGroup() {
  WriteRaw("}");
  spaceNeeded_ = 0;
}

void QZWriteExportRTF::WriteWord(const char* name) {
  WriteRaw(std::string("\\") + name);
  // A letter or digit right after the word would be read as part of it. The space is only noted
  // here and written by WriteChar, since a following control word or brace ends this one anyway.
  spaceNeeded_ = 1;
}

void QZWriteExportRTF::WriteWordNumber(const char* name, int32_t number) {
  WriteRaw(std::string("\\") + name + std::to_string(number));
  spaceNeeded_ = 1;
}

void QZWriteExportRTF::WriteChar(char16_t unit) {
  using namespace qzwrite_rtf_out;
  // The one place where the owed space is written. Code that puts text out through WriteRaw has to
  // settle spaceNeeded_ itself.
  if (spaceNeeded_) {
    WriteRaw(" ");
    spaceNeeded_ = 0;
  }
  if (unit == 13) {
    WriteRaw("\r\n");
    // The word leaves a space owed again, so the first character of the next paragraph is kept
    // apart from it.
    WriteWord("par");
    return;
  }
  if (unit < 128) {
    // These three characters are RTF syntax and need a backslash to count as text.
    if (unit == u'\\' || unit == u'{' || unit == u'}') WriteRaw("\\");
    WriteRaw(std::string(1, char(unit)));
    return;
  }
  if (unit == 0x00A0) {
    WriteRaw("\\~");
    return;
  }
  char fallback[8];
  std::snprintf(fallback, sizeof fallback, "\\'%02x", AnsiByte(unit));
  WriteRaw("\\u" + std::to_string(uint32_t(unit)) + fallback);
}

void QZWriteExportRTF::WriteString(const std::u16string& text) {
  for (char16_t unit : text) WriteChar(unit);
}

bool QZWriteExportRTF::Export(QZWriteDocument* document, VStream* stream, bool selectionOnly) {
  if (document == nullptr || stream == nullptr) return false;
  document_ = document;
  stream_ = stream;
  resolution_ = document->Params().GetResolution();
  QZWriteEngine* body = document->GetBody();
  QZWriteEngine* current = document->GetCurrent();
  // 1. A progress indicator for long exports, asked before each write.
  const int32_t size = selectionOnly ? current->GetSelectionLength() + 1000 : body->GetBytesUsed() / 2 + 1000;
  // The estimate is one step per character plus 1000 for the tables, so a selection of 3000
  // characters shows no indicator and one of 3001 does. The guard lives to the end of the method
  // and thus sees every write.
  QZWriteProgressGuard guard(size > 4000 ? document->NewProgress(7, size) : nullptr, stream);
  // 2. The opening tables.
  WriteRaw("{");
  WriteWord("rtf1");
  WriteWord("ansi");
  // The order of the tables matters beyond the format: this call sets wingdings_, and
  // WriteColorTable fills colors_. The style sheet and the texts need both when they write bullets
  // and colours.
  WriteFontTable();
  WriteInformation();
  WriteDocumentFormatting();
  WriteColorTable();
  WriteStyleSheet();
  // 3. The texts.
  if (!selectionOnly) {
    const QZWriteDocParams& params = document->Params();
    const struct {
      int32_t text;
      const char* word;
    } kHeaderFooters[] = {{QZWriteDocument::kFirstHeader, "headerf"},
                          {QZWriteDocument::kFirstFooter, "footerf"},
                          {QZWriteDocument::kHeader, params.differentLeftRight_ ? "headerr" : "header"},
                          {QZWriteDocument::kFooter, params.differentLeftRight_ ? "footerr" : "footer"},
                          {QZWriteDocument::kLeftHeader, "headerl"},
                          {QZWriteDocument::kLeftFooter, "footerl"}};
    for (const auto& part : kHeaderFooters) {
      QZWriteEngine* engine = document->GetHeaderFooter(part.text);
      // A header or footer that is missing or empty leaves no group behind.
      if (engine == nullptr || engine->GetLength() == 0) continue;
      OpenGroup();
      WriteWord(part.word);
      OpenGroup();
      WriteText(engine, false);
      CloseGroup();
      CloseGroup();
    }
    WriteText(body, false);
  } else {
    WriteText(current, true);
  }
  // 4. The end.
  CloseGroup();
  const int16_t error = stream->GetError();
  // Error 200 still counts as success. Other errors, among them 218 from a stopped indicator, make
  // the result false.
  return error == 0 || error == 200;
}

void QZWriteExportRTF::WriteFontTable() {
  QZWriteFontTable* fonts = document_->GetFontTable();
  OpenGroup();
  WriteWord("fonttbl");
  const int32_t count = fonts != nullptr ? fonts->GetFontCount() : 0;
  wingdings_ = -1;
  for (int32_t n = 1; n <= count; ++n) {
    std::u16string name;
    bool installed = false;
    // A font whose name cannot be had still gets its entry, so that the numbers of the fonts after
    // it stay in step.
    if (!fonts->GetFontName(n, &name, &installed)) name.clear();
    OpenGroup();
    // The font table counts from 1 and RTF from 0 here; WriteAttribute makes the same shift for
    // the font attribute.
    WriteWordNumber("f", n - 1);
    WriteString(name);
    WriteRaw(";");
    CloseGroup();
    if (name == u"Wingdings") wingdings_ = n - 1;
  }
  // Bullets need Wingdings even when the document does not list it. With 5 fonts the list ends at
  // f4, and the extra entry becomes f5.
  if (wingdings_ < 0) {
    wingdings_ = count;
    OpenGroup();
    WriteWordNumber("f", count);
    WriteString(u"Wingdings");
    WriteRaw(";");
    CloseGroup();
  }
  CloseGroup();
}

void QZWriteExportRTF::WriteInformation() {
  using namespace qzwrite_rtf_out;
  QZWriteDocInfos& infos = document_->Infos();
  OpenGroup();
  WriteWord("info");
  const struct {
    const char* word;
    bool ignorable;
    const VString* text;
  } kParts[] = {{"title", false, &infos.title},     {"subject", false, &infos.subject},
                {"author", false, &infos.author},   {"company", true, &infos.company},
                {"doccomm", false, &infos.notes}};
  for (const auto& part : kParts) {
    OpenGroup();
    // Lets readers that do not know the word skip the whole group.
    if (part.ignorable) WriteRaw("\\*");
    WriteWord(part.word);
    WriteString(UnitsOf(part.text));
    CloseGroup();
  }
  CloseGroup();
}

void QZWriteExportRTF::WriteDocumentFormatting() {
  // Lengths are held in pixels and pass through Twips; the language, the first page number and the
  // column count go out as they are.
  const QZWriteDocParams& p = document_->Params();
  WriteWordNumber("deflang", p.language_);
  WriteWordNumber("pgnstart", p.firstPageNumber_);
  WriteWordNumber("margl", Twips(p.leftMargin_));
  WriteWordNumber("margr", Twips(p.rightMargin_));
  WriteWordNumber("margt", Twips(p.margins_[QZWriteDocParams::kTop]));
  WriteWordNumber("margb", Twips(p.margins_[QZWriteDocParams::kBottom]));
  WriteWordNumber("headery", Twips(p.margins_[QZWriteDocParams::kHeaderTop]));
  WriteWordNumber("footery", Twips(p.margins_[QZWriteDocParams::kFooterTop]));
  WriteWordNumber("gutter", Twips(p.binding_));
  WriteWordNumber("deftab", Twips(p.defaultTab_));
  if (p.facingPages_) WriteWord("margmirror");
  if (p.differentLeftRight_) WriteWord("facingp");
  if (p.differentFirst_) WriteWord("titlepg");
  if (p.widowControl_) WriteWord("widowctrl");
  WriteWord("nocolbal");
  WriteWord("pgncont");
  // Mode 0 is written as page layout view and mode 1 as normal view. Any other mode writes no
  // word.
  if (p.viewMode_ == 0) WriteWord("viewkind1");
  if (p.viewMode_ == 1) WriteWord("viewkind4");
  WriteWordNumber("cols", p.columns_);
  WriteWordNumber("colsx", Twips(p.columnSpacing_));
  if (p.columnSeparator_) WriteWord("linebetcol");
  WriteWordNumber("paperw", Twips(p.GetPaperWidth()));
  WriteWordNumber("paperh", Twips(p.GetPaperHeight()));
}

void QZWriteExportRTF::WriteColorTable() {
  using namespace qzwrite_rtf_out;
  OpenGroup();
  WriteWord("colortbl");
  // The lone semicolon is entry 0, the automatic colour, and the reason why ColorNumber counts
  // from 1.
  WriteRaw(";");
  spaceNeeded_ = 0;
  auto add = [this](int32_t color) {
    colors_.push_back(color);
    WriteWordNumber("red", color & 0xFF);
    WriteWordNumber("green", (color >> 8) & 0xFF);
    WriteWordNumber("blue", (color >> 16) & 0xFF);
    WriteRaw(";");
    spaceNeeded_ = 0;
  };
  // These come first in each export, so their numbers are fixed at 1 to 18. The underline colour
  // relies on that.
  for (int32_t color : kFixedColors) add(color);
  const int32_t kOrder[] = {-1,
                            QZWriteDocument::kFirstHeader,
                            QZWriteDocument::kFirstFooter,
                            QZWriteDocument::kLeftHeader,
                            QZWriteDocument::kLeftFooter,
                            QZWriteDocument::kHeader,
                            QZWriteDocument::kFooter};
  // The body (-1) and all headers and footers are searched, even when only a selection is
  // exported.
  for (int32_t text : kOrder) {
    QZWriteEngine* engine = text < 0 ? document_->GetBody() : document_->GetHeaderFooter(text);
    if (engine == nullptr) continue;
    for (int32_t offset = 0;;) {
      const Item item = engine->ItemAt(offset);
      // The loop has no length test: the end or a broken item stops it.
      if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
      if (item.kind == Item::kRecord && IsColorCode(item.unit)) {
        const int32_t color = item.value;
        // -1 means no colour and gets no entry, and a colour already listed is not added twice.
        if (color != -1 && ColorNumber(color) < 0) add(color & 0xFFFFFF);
      }
      offset += item.size;
    }
  }
  CloseGroup();
}

void QZWriteExportRTF::WriteStyleSheet() {
  OpenGroup();
  WriteWord("stylesheet");
  for (int16_t number : document_->GetStyleNumbers()) {
    QZWriteStyleSheet style;
    if (!style.Load(document_, document_->GetChunks(), number)) continue;
    OpenGroup();
    if (style.AppliesToParagraphs()) {
      WriteWordNumber("s", number);
    } else {
      // A character style is marked as skippable for readers that do not know it; a paragraph
      // style needs no such mark.
      WriteRaw("\\*");
      WriteWordNumber("cs", number);
    }
    // The writer's own properties serve as the work area because WriteBorder and WriteBullet read
    // from them. WriteText resets them, so nothing of a style leaks into the texts.
    properties_.Assign(style.Attributes());
    states_.Assign(style.States());
    for (int16_t code = 0; code < 64; ++code)
      if (states_.Get(code) == 1) WriteAttribute(code, properties_.Get(code));
    if (style.SetsTabs())
      for (int32_t i = 0; i < style.Tabs().GetCount(); ++i) WriteTab(style.Tabs().GetAt(i));
    WriteString(QZWriteStyleSheet::GetName(document_->GetChunks(), number));
    WriteRaw(";");
    CloseGroup();
  }
  CloseGroup();
}

void QZWriteExportRTF::WriteText(QZWriteEngine* engine, bool selectionOnly) {
  using namespace qzwrite_rtf_out;
  // 1. The range and the state it starts from.
  int32_t from = 0, to = engine->GetLength(), offset = 0;
  properties_.Reset();
  tabs_.Clear();
  if (selectionOnly) {
    engine->GetSelection(&from, &to);
    offset = engine->GetStartOffset();
    // What precedes the selection is not exported but still decides its formatting, so its records
    // are replayed here and the tabs are taken over as well.
    engine->ApplyRecords(0, offset, &properties_);
    tabs_.CopyFrom(engine->SelectionTabs());
  }
  // 2. and 3. The opening character attributes.
  for (int16_t code = 0; code <= 17; ++code) WriteAttribute(code, properties_.Get(code));
  VPrintRecord* print = document_->GetPrintRecord();
  if (print != nullptr && print->IsLandscape()) WriteWord("lndscpsxn");
  // 4. The walk.
  bool afterParagraphEnd = false, formattingDue = true;
  for (int32_t position = from; position < to;) {
    const Item item = engine->ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    if (item.kind == Item::kCharacter) {
      if (afterParagraphEnd) {
        // RTF carries paragraph formatting on until \pard. Each new paragraph is therefore reset
        // and described in full, which is also why WriteAttribute can leave out indents of 0.
        WriteWord("pard");
        WriteParagraphProperties();
      } else if (formattingDue) {
        WriteParagraphProperties();
      }
      formattingDue = false;
      // Set before the character is written, and acted on only when the next item arrives, so
      // nothing is opened after the last paragraph end.
      afterParagraphEnd = item.unit == 13;
      WriteChar(char16_t(item.unit));
      ++position;
    } else if (item.kind == Item::kRecord) {
      if (item.unit == qzattr::kTabChange) {
        tabs_.SetTab(uint32_t(item.value));
      } else {
        properties_.Set(int16_t(item.unit), item.value);
        // Codes below 32 take effect at once. Paragraph codes are only stored, as their words go
        // out together ahead of the next content.
        if (item.unit < 32) WriteAttribute(int16_t(item.unit), properties_.Get(int16_t(item.unit)));
      }
      // The first paragraph change after an end resets the formatting. Further changes only alter
      // the stored values, and the whole set is written once, when content comes.
      if ((item.unit == qzattr::kTabChange || item.unit >= 32) && afterParagraphEnd) {
        WriteWord("pard");
        formattingDue = true;
        afterParagraphEnd = false;
      }
    } else {
      // An object that opens a bulleted paragraph needs the full set because the bullet is written
      // as text and must be repeated. Otherwise it goes on with the formatting that RTF carries
      // over.
      if (afterParagraphEnd && properties_.Get(qzattr::kBullet) != 0) {
        WriteWord("pard");
        WriteParagraphProperties();
      } else if (formattingDue) {
        WriteParagraphProperties();
      }
      formattingDue = false;
      afterParagraphEnd = false;
      switch (item.unit) {
        case qzobj::kTab: WriteWord("tab"); break;
        case qzobj::kPicture: WritePicture(engine, offset); break;
        case qzobj::kPageNumber: WritePageNumber(engine, offset); break;
        case qzobj::kExpression: WriteShownText(engine, offset); break;
        case qzobj::kSoftHyphen:
          WriteRaw("\\-");
          // This is a control symbol, not a word, so no space is owed after it.
          spaceNeeded_ = 0;
          break;
        case qzobj::kColumnBreak: WriteWord("column"); break;
        case qzobj::kPageBreak: WriteWord("page"); break;
        case qzobj::kDateTime: WriteDateTime(engine, offset); break;
        case qzobj::kHyperlink: WriteHyperlink(engine, offset); break;
        case qzobj::kRtfExpression: WriteRtfExpression(engine, offset); break;
        // Kinds of object without a case here leave nothing in the output but still count as a
        // position.
        default: break;
      }
      ++position;
    }
    offset += item.size;
  }
  // 5.
  WriteWord("par");
}

void QZWriteExportRTF::WriteShownText(QZWriteEngine* engine, int32_t offset) {
  using namespace qzwrite_rtf_out;
  const Item object = engine->ItemAt(offset);
  if (object.shown < 0 || object.shown > object.value) return;
  const int32_t end = offset + 12 + object.value;
  for (int32_t at = offset + 12 + object.shown; at < end;) {
    const Item item = engine->ItemAt(at);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken || at + item.size > end) break;
    if (item.kind == Item::kCharacter) {
      WriteChar(char16_t(item.unit));
    } else if (item.kind == Item::kRecord && item.unit < 32) {
      // Character attributes inside the shown text go to properties_ as well as to the output, so
      // the two stay in step.
      properties_.Set(int16_t(item.unit), item.value);
      WriteAttribute(int16_t(item.unit), properties_.Get(int16_t(item.unit)));
    }
    at += item.size;
  }
}

void QZWriteExportRTF::WriteParagraphProperties() {
  for (int16_t code = qzattr::kFirstParagraph; code <= qzattr::kLastParagraph; ++code)
    WriteAttribute(code, properties_.Get(code));
  // The stops come from tabs_, which WriteText keeps up to date; they are not part of properties_.
  for (int32_t i = 0; i < tabs_.GetCount(); ++i) WriteTab(tabs_.GetAt(i));
}

void QZWriteExportRTF::WriteAttribute(int16_t code, int32_t value) {
  using namespace qzwrite_rtf_out;
  auto onOff = [this, value](const char* on, const char* off) { WriteWord(value != 0 ? on : off); };
  switch (code) {
    case qzattr::kBold: onOff("b", "b0"); break;
    case qzattr::kItalic: onOff("i", "i0"); break;
    case qzattr::kShadow: onOff("shad", "shad0"); break;
    case qzattr::kStrike: onOff("strike", "strike0"); break;
    case qzattr::kUnderline: {
      static const char* const kWords[] = {"ulnone", "ul", "ulw", "uldb", "uld"};
      // The value is the index into the words. One outside the list writes nothing.
      if (value >= 0 && value <= 4) WriteWord(kWords[value]);
      break;
    }
    case qzattr::kVertical: {
      static const char* const kWords[] = {"nosupersub", "super", "sub"};
      if (value >= 0 && value <= 2) WriteWord(kWords[value]);
      break;
    }
    case qzattr::kCapitals:
      if (value == 0) {
        WriteWord("caps0");
        WriteWord("scaps0");
      } else if (value == 1) {
        WriteWord("caps");
      } else if (value == 2) {
        WriteWord("scaps");
      }
      break;
    case qzattr::kFont: WriteWordNumber("f", value - 1); break;
    // RTF counts font sizes in half points, so 12 becomes fs24.
    case qzattr::kSize: WriteWordNumber("fs", value * 2); break;
    case qzattr::kColor: WriteWordNumber("cf", ColorNumber(value)); break;
    case qzattr::kBackColor: WriteWordNumber("chcbpat", ColorNumber(value)); break;
    case qzattr::kUnderlineColor:
      // Only the fixed colours are looked up. Their place plus 1 is their number in the colour
      // table, because they are its first entries.
      for (int32_t i = 0; i < 18; ++i)
        if (kFixedColors[i] == value) {
          WriteWordNumber("ulc", i + 1);
          break;
        }
      break;
    case qzattr::kStyleSheet: WriteWordNumber("s", value); break;
    case qzattr::kAlignment: {
      static const char* const kWords[] = {"ql", "qc", "qr", "qj"};
      if (value >= 0 && value <= 3) WriteWord(kWords[value]);
      break;
    }
    case qzattr::kInterline:
      // With slmult1, 240 means single spacing, so the value counts tenths of a line: 10 gives 240
      // and 15 gives 360, one and a half lines.
      WriteWordNumber("sl", value * 24);
      WriteWord("slmult1");
      break;
    case qzattr::kBullet:
      if (value != 0) WriteBullet(value);
      break;
    case qzattr::kLeftIndent:
      if (value != 0) WriteWordNumber("li", Twips(value));
      break;
    case qzattr::kFirstIndent:
      if (value != 0) WriteWordNumber("fi", Twips(value));
      break;
    case qzattr::kRightIndent:
      if (value != 0) WriteWordNumber("ri", Twips(value));
      break;
    case qzattr::kParaBackColor: WriteWordNumber("cbpat", ColorNumber(value)); break;
    case qzattr::kLeftBorder:
    case qzattr::kRightBorder:
    case qzattr::kTopBorder:
    case qzattr::kBottomBorder: {
      static const char* const kSides[] = {"brdrl", "brdrr", "brdrt", "brdrb"};
      if (value == 0) break;
      // Relies on the four border codes following one another in the order left, right, top,
      // bottom.
      WriteWord(kSides[code - qzattr::kLeftBorder]);
      WriteBorder();
      break;
    }
    default: break;
  }
}

void QZWriteExportRTF::WriteBorder() {
  using namespace qzwrite_rtf_out;
  // Style, spacing and colour are shared by all four sides and read from properties_, so these
  // must be loaded before a side is written.
  int32_t style = properties_.Get(qzattr::kBorderStyle);
  if (style < 0 || style > 11) style = 0;  // no other styles are drawn
  WriteWord(kBorders[style].word);
  WriteWordNumber("brdrw", kBorders[style].width);
  WriteWordNumber("brsp", Twips(properties_.Get(qzattr::kBorderSpacing)));
  WriteWordNumber("brdrcf", ColorNumber(properties_.Get(qzattr::kBorderColor)));
}

void QZWriteExportRTF::WriteBullet(int32_t bullet) {
  QZWriteFont* font = document_->GetFont();
  const int32_t width = font != nullptr ? int32_t(font->MeasureBullet(properties_, bullet)) : 0;
  // Moves the first line left by the width of the bullet. At 96 pixels per inch, a first indent of
  // 0 and a width of 12 give -180 twips. Without a font the width counts as 0.
  WriteWordNumber("fi", Twips(properties_.Get(qzattr::kFirstIndent) - width));
  // Bullet 108 has a Unicode character of its own and needs no font change. The others are
  // Wingdings characters, so the text font must be restored after them.
  if (bullet == 108) {
    WriteChar(u'\u2022');
  } else {
    WriteWordNumber("f", wingdings_);
    WriteChar(char16_t(bullet));
    WriteWordNumber("f", properties_.Get(qzattr::kFont) - 1);
  }
  WriteWord("tab");
}

void QZWriteExportRTF::WriteTab(uint32_t stop) {
  // Kind and leader apply to the next tx word, so they have to be written before the position. A
  // kind without a case is a left tab, which has no word.
  switch (TabKind(stop)) {
    case 2: WriteWord("tqc"); break;
    case 3: WriteWord("tqr"); break;
    case 4: WriteWord("tqdec"); break;
    default: break;
  }
  switch (TabLeader(stop)) {
    case '-': WriteWord("tlhyph"); break;
    case '.': WriteWord("tldot"); break;
    case '_': WriteWord("tlul"); break;
    default: break;
  }
  WriteWordNumber("tx", Twips(TabPosition(stop)));
}

void QZWriteExportRTF::WritePicture(QZWriteEngine* engine, int32_t offset) {
  int32_t width = 0, height = 0;
  int16_t mode = 0;
  VPicture* picture = engine->GetInlinePicture(offset, &width, &height, &mode);
  VPictureHolder* holder = engine->GetPictureHolder(offset);
  // Tested before the group opens, so a picture that cannot be had leaves nothing half written.
  if (picture == nullptr || holder == nullptr) return;
  OpenGroup();
  WriteWord("pict");
  WriteWord("picscalex100");
  WriteWord("picscaley100");
  WriteWordNumber("picw", Twips(width));
  WriteWordNumber("pich", Twips(height));
  WriteWordNumber("picwgoal", Twips(width));
  WriteWordNumber("pichgoal", Twips(height));
  const int32_t kind = picture->GetKind();
  // Only these two kinds carry data. For others the group holds just the sizes.
  if (kind == 2 || kind == 1) {
    WriteWord(kind == 2 ? "emfblip" : "macpict");
    // The holder writes straight to the stream, past WriteChar, so the space that ends the control
    // word must go out here.
    WriteRaw(" ");
    spaceNeeded_ = 0;
    holder->WriteHex(stream_);
  }
  CloseGroup();
}

void QZWriteExportRTF::WritePageNumber(QZWriteEngine* engine, int32_t offset) {
  using namespace qzwrite_rtf_out;
  FieldData field;
  // Stays 0 when the data are too short, which gives a decimal page number.
  uint32_t word = 0;
  if (ReadFieldData(engine, offset, &field) && field.size >= 4) std::memcpy(&word, field.data(), 4);
  static const struct {
    const char* word;
    char sample;
  } kForms[] = {{"pgndec", '1'}, {"pgnlcltr", 'a'}, {"pgnucltr", 'A'}, {"pgnlcrm", 'i'}, {"pgnucrm", 'I'}};
  // The top four bits choose the format and bit 0 the number of pages instead of the page.
  // 0x30000001 gives pgnlcrm, NUMPAGES and the sample "i".
  const uint32_t format = word >> 28;
  // Above format 4 no word is written, and the low byte itself serves as the sample.
  char sample = char(word & 0xFF);
  if (format <= 4) {
    WriteWord(kForms[format].word);
    sample = kForms[format].sample;
  }
  WriteRaw("{\\field{\\*\\fldinst {");
  WriteRaw((word & 1) != 0 ? " NUMPAGES " : " PAGE ");
  WriteRaw("}}{\\fldrslt{");
  spaceNeeded_ = 0;
  WriteChar(char16_t(uint8_t(sample)));
  WriteRaw("}}}");
  spaceNeeded_ = 0;
}

void QZWriteExportRTF::WriteDateTime(QZWriteEngine* engine, int32_t offset) {
  using namespace qzwrite_rtf_out;
  FieldData field;
  if (!ReadFieldData(engine, offset, &field) || field.size < 2) return;
  uint16_t format = 0;
  std::memcpy(&format, field.data(), 2);
  // The high byte is the date form and the low byte the time form: 0x0302 gives "dddd d MMMM yyyy
  // HH:mm".
  const int32_t dateKind = format >> 8, timeKind = format & 0xFF;
  static const char* const kDates[] = {nullptr,      "dd/MM/yy",      "ddd d MMMM yyyy", "dddd d MMMM yyyy",
                                       "dd/MM/yy",   "d MMMM, yyyy",  "d MMM, yyyy",     "dd/MM/yyyy"};
  static const char* const kTimes[] = {nullptr, "HH:mm:ss", "HH:mm", "HH:mm:ss", "HH:mm", "h:mm"};
  const char* date = dateKind >= 1 && dateKind <= 7 ? kDates[dateKind] : nullptr;
  const char* time = timeKind >= 1 && timeKind <= 5 ? kTimes[timeKind] : nullptr;
  // With neither form known, the object is left out altogether.
  if (date == nullptr && time == nullptr) return;
  std::string picture = "\"";
  if (date != nullptr) picture += date;
  if (date != nullptr && time != nullptr) picture += ' ';
  if (time != nullptr) picture += time;
  picture += '"';
  // The result is what the object shows, its characters as bytes.
  std::string shown;
  int32_t valueOffset = 0, valueSize = 0;
  if (engine->FieldValueAt(offset, &valueOffset, &valueSize))
    for (int32_t at = valueOffset; at + 2 <= valueOffset + valueSize;) {
      const Item item = engine->ItemAt(at);
      if (item.kind == Item::kCharacter) shown += char(AnsiByte(char16_t(item.unit)));
      if (item.size <= 0) break;
      at += item.size;
    }
  // The doubled backslash in the output is RTF's escape for the single one of the field switch \@.
  WriteRaw("{\\field{\\*\\fldinst{ TIME \\\\@ " + picture + "}}{\\fldrslt{" + shown + "}}}");
  spaceNeeded_ = 0;
}

void QZWriteExportRTF::WriteHyperlink(QZWriteEngine* engine, int32_t offset) {
  using namespace qzwrite_rtf_out;
  FieldData field;
  QZWriteHyperlink link;
  if (!ReadFieldData(engine, offset, &field) || !link.ReadRecord(field.data(), field.size)) return;
  const bool address = link.GetKind() == QZWriteHyperlink::kUrl;
  if (address) {
    WriteRaw("{\\field\\fldedit{\\*\\fldinst{HYPERLINK \"");
    spaceNeeded_ = 0;
    // Goes through WriteString so that backslashes and braces in the target are escaped.
    WriteString(UnitsOf(link.GetTarget()));
    WriteRaw("\" }}{\\*\\fldrslt");
    spaceNeeded_ = 1;
  }
  // The group keeps the link's colour and underline from running on into the text after the label.
  OpenGroup();
  if (link.HasLinkLook()) {
    WriteAttribute(qzattr::kColor, document_->Params().linkColor_);
    WriteWord("ul");
  }
  WriteString(UnitsOf(link.GetLabel()));
  CloseGroup();
  if (address) {
    // Closes the result and the field, both opened by raw text above.
    WriteRaw("}}");
    spaceNeeded_ = 0;
  }
}

void QZWriteExportRTF::WriteRtfExpression(QZWriteEngine* engine, int32_t offset) {
  using namespace qzwrite_rtf_out;
  FieldData field;
  VUniString text;
  if (!ReadFieldData(engine, offset, &field) || !QZWriteReadExportExpression(field.data(), field.size, &text))
    return;
  std::string raw;
  // The expression is RTF itself and is passed on unescaped, the low byte of each unit.
  for (char16_t unit : UnitsOf(&text)) raw += char(unit & 0xFF);
  WriteRaw(raw);
  spaceNeeded_ = 0;
}
