// Reading Word documents: the files LibreOffice writes (text, runs, tab
// stops, tables, fields, hidden text), Word 6 files made here (styles,
// sprms, refused forms), damaged files, and opening by type.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfile_stream.h"
#include "plugins/qzwrite/convert/qzwrite_import_word.h"
#include "plugins/qzwrite/convert/qzwrite_ole_file.h"
#include "plugins/qzwrite/convert/qzwrite_word_sprms.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "tests/plugins/qzwrite/convert/convert_support.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace {

using qzwrite_test::DocumentFixture;
using qzwrite_test::Utf8;
using Buffer = std::vector<uint8_t>;

void Put16(Buffer* b, size_t at, uint32_t v) {
  if (b->size() < at + 2) b->resize(at + 2);
  (*b)[at] = uint8_t(v), (*b)[at + 1] = uint8_t(v >> 8);
}
void Put32(Buffer* b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
void PutBytes(Buffer* b, size_t at, const Buffer& bytes) {
  if (b->size() < at + bytes.size()) b->resize(at + bytes.size());
  std::copy(bytes.begin(), bytes.end(), b->begin() + long(at));
}

// A Word 6 document in one WordDocument stream: its text, the sprms of one
// paragraph run and one character run over the whole text, of the section,
// and of the Normal style's characters (no Normal style when that is null).
struct Word6 {
  std::string text = "Hello world\r";
  Buffer paragraph, character, section;
  const Buffer* normal = nullptr;
  uint16_t flags = 0;
  int32_t mainLength = -1;           // the main text's length (all of it when -1)
  std::vector<uint32_t> headers;     // PlcfHdd positions within the header story

  Buffer Stream() const {
    Buffer w(3072, 0);
    Put16(&w, 0, 0xA5DC);
    Put16(&w, 2, 101);
    Put16(&w, 10, flags);
    const uint32_t fcMin = 1024, fcMac = fcMin + uint32_t(text.size());
    Put32(&w, 24, fcMin), Put32(&w, 28, fcMac), Put32(&w, 32, 3072);
    PutBytes(&w, fcMin, Buffer(text.begin(), text.end()));
    Put32(&w, 52, uint32_t(mainLength < 0 ? text.size() : size_t(mainLength)));
    if (mainLength >= 0) Put32(&w, 60, uint32_t(text.size() - size_t(mainLength)));
    for (size_t i = 0; i < headers.size(); ++i) Put32(&w, 2900 + i * 4, headers[i]);
    Put32(&w, 176, 2900), Put32(&w, 180, uint32_t(headers.size() * 4));
    // Fonts: the total length, then one FFN "Arial".
    Buffer fonts = {0, 0, 11, 0, 0x90, 0x01, 0, 0, 'A', 'r', 'i', 'a', 'l', 0};
    Put16(&fonts, 0, uint32_t(fonts.size()));
    PutBytes(&w, 1536, fonts);
    Put32(&w, 208, 1536), Put32(&w, 212, uint32_t(fonts.size()));
    // Style sheet: the header, then Normal when asked for.
    Buffer stsh = {18, 0};
    Buffer stshi(18, 0);
    Put16(&stshi, 0, normal ? 1 : 0);
    Put16(&stshi, 2, 10);
    stsh.insert(stsh.end(), stshi.begin(), stshi.end());
    if (normal) {
      Buffer std = {0, 0, 0x01, 0xFF, 0, 0, 0, 0, 0, 0};  // sti 0, paragraph style, no base
      std[3] = 0xFF, std[2] = 0xF1;
      const std::string name = "Normal";
      std.push_back(uint8_t(name.size()));
      std.insert(std.end(), name.begin(), name.end());
      std.push_back(0);
      if (std.size() % 2) std.push_back(0);
      std.insert(std.end(), {2, 0, 0, 0});  // the paragraph UPX: istd 0 only
      std.push_back(uint8_t(normal->size()));
      std.push_back(0);
      std.insert(std.end(), normal->begin(), normal->end());
      if (std.size() % 2) std.push_back(0);
      Buffer sized;
      Put16(&sized, 0, uint32_t(std.size()));
      sized.insert(sized.end(), std.begin(), std.end());
      stsh.insert(stsh.end(), sized.begin(), sized.end());
    }
    PutBytes(&w, 1600, stsh);
    Put32(&w, 96, 1600), Put32(&w, 100, uint32_t(stsh.size()));
    Put32(&w, 336, 1500), Put32(&w, 340, 84);  // a DOP of zeros
    // One section whose SEPX holds the section sprms.
    Put32(&w, 1800, 0), Put32(&w, 1804, uint32_t(text.size())), Put16(&w, 1808, 0), Put32(&w, 1810, 1900);
    Put32(&w, 136, 1800), Put32(&w, 140, 20);
    Put16(&w, 1900, uint32_t(section.size()));
    PutBytes(&w, 1902, section);
    // The character page (4) and the paragraph page (5).
    const size_t chp = 2048, pap = 2560;
    Put32(&w, chp, fcMin), Put32(&w, chp + 4, fcMac);
    w[chp + 8] = character.empty() ? 0 : 100;
    w[chp + 200] = uint8_t(character.size());
    PutBytes(&w, chp + 201, character);
    w[chp + 511] = 1;
    Put32(&w, pap, fcMin), Put32(&w, pap + 4, fcMac);
    w[pap + 8] = 100;
    Buffer papx = {0, 0};
    papx.insert(papx.end(), paragraph.begin(), paragraph.end());
    if (papx.size() % 2) papx.push_back(0);
    w[pap + 200] = uint8_t(papx.size() / 2);
    PutBytes(&w, pap + 201, papx);
    w[pap + 511] = 1;
    Put16(&w, 394, 4), Put16(&w, 396, 5), Put16(&w, 398, 1), Put16(&w, 400, 1);
    return w;
  }
};

class QZWriteImportWordTest : public DocumentFixture {
 protected:
  // The streams in a compound file in the sandbox; its path.
  std::string WriteCompound(const std::string& name, const std::vector<std::pair<std::u16string, Buffer>>& streams) {
    VFile file(("C:\\" + name).c_str(), 0, 0, 1);
    EXPECT_EQ(file.Create(true), 0);
    (void)file.Close(false);
    VFileStream stream(&file, 1);
    QZWriteOleFile ole(&stream);
    EXPECT_EQ(ole.Create(), 0);
    VStream* previous = nullptr;
    for (const auto& s : streams) {
      VStream* out = nullptr;
      EXPECT_EQ(ole.CreateStream(s.first.c_str(), &out), 0);
      EXPECT_EQ(out->WriteBytes(s.second.data(), int32_t(s.second.size())), 0);
      EXPECT_EQ(previous ? ole.SetRightSiblingTo(previous, out) : ole.SetChildOf(out, ole.FindRootEntry()), 0);
      previous = out;
    }
    EXPECT_EQ(ole.Commit(), 0);
    return "C:\\" + name;
  }
  int16_t ImportFile(const std::string& windowsPath, QZWriteImportWord* importer = nullptr) {
    VFile file(windowsPath.c_str(), 0, 0, 1);
    VFileStream stream(&file, 1);
    EXPECT_EQ(stream.OpenForRead(), 0);
    QZWriteImportWord own;
    const int16_t result = (importer ? importer : &own)->Import(document_.get(), &stream);
    stream.Close();
    return result;
  }
  int16_t ImportWord6(const Word6& doc) {
    return ImportFile(WriteCompound("w6.doc", {{u"WordDocument", doc.Stream()}}));
  }
  // A fixture copied into the sandbox, changed by edit first.
  std::string Fixture(const std::string& name, const std::function<void(std::string*)>& edit = nullptr) {
    std::string bytes = Sandbox::ReadFile(std::string(QZ_QZWRITE_CONVERT_FIXTURES) + "/" + name);
    EXPECT_FALSE(bytes.empty());
    if (edit) edit(&bytes);
    sandbox_.WriteFile("C/" + name, bytes);
    return "C:\\" + name;
  }
  int32_t At(int32_t position, int16_t code) {
    QZWriteEngine* body = document_->GetBody();
    body->SetSelection(position, position + 1);
    return body->GetProperty(code);
  }
  QZWriteTabs TabsAt(int32_t position) {
    QZWriteEngine* body = document_->GetBody();
    body->SetSelection(position, position);
    return body->SelectionTabs();
  }
  // The body's characters with tabs as 9 and other objects as 1.
  std::u16string Text() const {
    std::u16string out;
    QZWriteEngine* body = document_->GetBody();
    for (int32_t offset = 0;;) {
      const QZWriteEngine::Item item = body->ItemAt(offset);
      if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
      if (item.kind == QZWriteEngine::Item::kCharacter) out += char16_t(item.unit);
      if (item.kind == QZWriteEngine::Item::kObject) out += item.unit == qzobj::kTab ? u'\t' : u'\x01';
      offset += item.size;
    }
    return out;
  }
  int32_t Find(const std::u16string& what) const { return int32_t(Text().find(what)); }
};

TEST_F(QZWriteImportWordTest, LibreOfficeDocumentKeepsTextRunsAndParagraphs) {
  ASSERT_EQ(ImportFile(Fixture("word_formats.doc")), 0);
  const std::u16string text = Text();
  EXPECT_NE(text.find(u"Plain bold italic big red end\r"), std::u16string::npos) << Utf8(text);
  EXPECT_NE(text.find(u"Centred\r"), std::u16string::npos);
  const struct {
    const char16_t* word;
    int16_t code;
    int32_t value;
  } cases[] = {
      {u"bold", qzattr::kBold, 1},       {u"italic", qzattr::kItalic, 1}, {u"italic", qzattr::kBold, 0},
      {u"big", qzattr::kSize, 18},       {u"red", qzattr::kColor, 0x0000FF}, {u"Plain", qzattr::kSize, 12},
      {u"Centred", qzattr::kAlignment, 1}, {u"secret", qzattr::kColor, 0xCCCCCC},
  };
  for (const auto& c : cases) {
    const int32_t at = Find(c.word);
    ASSERT_GE(at, 0) << Utf8(c.word);
    EXPECT_EQ(At(at, c.code), c.value) << Utf8(c.word) << " " << c.code;
  }
  // Tab stops of the third paragraph: a left stop at 2 cm, a right one at 8 cm.
  const QZWriteTabs tabs = TabsAt(Find(u"a\tb"));
  const int32_t cm2 = QZWriteTwipsToPixels(1134), cm8 = QZWriteTwipsToPixels(4535);
  bool left = false, right = false;
  for (int32_t i = 0; i < tabs.GetCount(); ++i) {
    const uint32_t stop = tabs.GetAt(i);
    if (std::abs(TabPosition(stop) - cm2) <= 1 && TabKind(stop) == 1) left = true;
    if (std::abs(TabPosition(stop) - cm8) <= 1 && TabKind(stop) == 3) right = true;
  }
  EXPECT_TRUE(left && right);
}

TEST_F(QZWriteImportWordTest, TableRowBecomesOneTabbedParagraph) {
  ASSERT_EQ(ImportFile(Fixture("word_formats.doc")), 0);
  const int32_t row = Find(u"\tone\ttwo\tthree\t\r");
  ASSERT_GE(row, 0) << Utf8(Text());
  EXPECT_EQ(Text()[size_t(row) - 1], u'\r');
  const QZWriteTabs tabs = TabsAt(row + 1);
  ASSERT_EQ(tabs.GetCount(), 4);
  // Three 5 cm cells: stops at the cells, a right stop at the last boundary.
  int32_t previous = -1;
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_GT(TabPosition(tabs.GetAt(i)), previous);
    previous = TabPosition(tabs.GetAt(i));
  }
  EXPECT_EQ(TabKind(tabs.GetAt(3)), 3);
  EXPECT_NEAR(TabPosition(tabs.GetAt(3)) - TabPosition(tabs.GetAt(0)), QZWriteTwipsToPixels(3 * 2835), 12);
}

// A line between two bordered cells becomes a bar stop at their boundary
// and a tab before the second cell's text; the outer lines are borders.
TEST_F(QZWriteImportWordTest, CellLinesBecomeBarStops) {
  ASSERT_EQ(ImportFile(Fixture("word_table_borders.doc")), 0);
  const int32_t row = Find(u"\tleft\t\tright\t\r");
  ASSERT_GE(row, 0) << Utf8(Text());
  const QZWriteTabs tabs = TabsAt(row + 1);
  int32_t bars = 0, barAt = 0;
  for (int32_t i = 0; i < tabs.GetCount(); ++i)
    if (TabKind(tabs.GetAt(i)) == 5) ++bars, barAt = TabPosition(tabs.GetAt(i));
  EXPECT_EQ(bars, 1);
  EXPECT_GT(barAt, TabPosition(tabs.GetAt(0)));
  EXPECT_EQ(At(row + 1, qzattr::kLeftBorder), 1);
  EXPECT_EQ(At(row + 1, qzattr::kRightBorder), 1);
  EXPECT_EQ(At(row + 1, qzattr::kBottomBorder), 1);
  EXPECT_EQ(Text().substr(size_t(Find(u"After"))), u"After\r");
}

TEST_F(QZWriteImportWordTest, FieldsBecomeObjectsOrLoseTheirCodes) {
  ASSERT_EQ(ImportFile(Fixture("word_formats.doc")), 0);
  const std::u16string text = Text();
  EXPECT_EQ(text.find(u"DATE"), std::u16string::npos) << Utf8(text);
  EXPECT_EQ(text.find(u"HYPERLINK"), std::u16string::npos);
  // The hyperlink's result goes with its code.
  EXPECT_NE(text.find(u"Link  here"), std::u16string::npos) << Utf8(text);
  // The date is one short-date object between its words.
  QZWriteEngine* body = document_->GetBody();
  const int32_t date = Find(u"Date ") + 5;
  body->SetSelection(date, date + 1);
  ASSERT_GE(body->FindObject(qzobj::kDateTime, true, false), 0);
  uint16_t format = 0;
  body->GetDateTimeFormatAtSelection(&format);
  EXPECT_EQ(format, 0x0700);
  EXPECT_EQ(text.substr(size_t(date) + 1, 4), u" now");
}

// Headers and footers go into the document's own texts; the section sets
// the margins.
TEST_F(QZWriteImportWordTest, HeadersFootersAndSection) {
  ASSERT_EQ(ImportFile(Fixture("word_headers.doc")), 0);
  EXPECT_EQ(Text(), u"Body text\r");
  auto textOf = [](QZWriteEngine* engine) {
    std::u16string out;
    engine->WriteText(&out, false, false);
    return out;
  };
  EXPECT_NE(textOf(document_->GetHeaderFooter(QZWriteDocument::kHeader)).find(u"Top line"), std::u16string::npos);
  EXPECT_NE(textOf(document_->GetHeaderFooter(QZWriteDocument::kFooter)).find(u"Bottom line"), std::u16string::npos);
  EXPECT_EQ(document_->Params().differentFirst_, 0);
  const QZWriteDocParams& params = document_->Params();
  EXPECT_NEAR(params.leftMargin_, QZWriteTwipsToPixels(1701), 1);
  EXPECT_NEAR(params.rightMargin_, QZWriteTwipsToPixels(1134), 1);
  EXPECT_NEAR(params.GetPaperWidth(), QZWriteTwipsToPixels(11906), 1);
  // A one-line footer leaves the bottom margin as the section set it (850 twips).
  EXPECT_NEAR(params.margins_[QZWriteDocParams::kBottom], QZWriteTwipsToPixels(850), 1);
}

TEST_F(QZWriteImportWordTest, Word6StylesAndSprms) {
  const Buffer normal = {99, 24, 0};  // 12 points
  const struct {
    const char* name;
    Buffer paragraph, character, section;
    std::function<void()> check;
  } cases[] = {
      {"line spacing", {20, 0x68, 0x01, 1, 0}, {}, {}, [&] { EXPECT_EQ(At(0, qzattr::kInterline), 15); }},
      {"line without multiple", {20, 0x68, 0x01, 0, 0}, {}, {}, [&] { EXPECT_EQ(At(0, qzattr::kInterline), 10); }},
      {"justified", {5, 3}, {}, {}, [&] { EXPECT_EQ(At(0, qzattr::kAlignment), 3); }},
      {"bold toggles", {}, {85, 129}, {}, [&] { EXPECT_EQ(At(0, qzattr::kBold), 1); }},
      {"bold left", {}, {85, 128}, {}, [&] { EXPECT_EQ(At(0, qzattr::kBold), 0); }},
      {"toggled twice", {}, {85, 129, 85, 129}, {}, [&] { EXPECT_EQ(At(0, qzattr::kBold), 0); }},
      {"underline 1", {}, {94, 1}, {}, [&] { EXPECT_EQ(At(0, qzattr::kUnderline), 1); }},
      {"underline 5", {}, {94, 5}, {}, [&] { EXPECT_EQ(At(0, qzattr::kUnderline), 1); }},
      {"underline 6", {}, {94, 6}, {}, [&] { EXPECT_EQ(At(0, qzattr::kUnderline), 1); }},
      {"hidden", {}, {92, 1}, {}, [&] { EXPECT_EQ(At(0, qzattr::kColor), 0xCCCCCC); }},
      {"hidden and back", {}, {92, 1, 92, 129}, {}, [&] { EXPECT_EQ(At(0, qzattr::kColor), 0); }},
      {"unknown ends the list", {}, {120, 85, 1}, {}, [&] { EXPECT_EQ(At(0, qzattr::kBold), 0); }},
      {"top margin", {}, {}, {168, 0xA0, 0x05}, [&] {
         EXPECT_EQ(document_->Params().margins_[QZWriteDocParams::kTop], QZWriteTwipsToPixels(1440));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Word6 doc;
    doc.normal = &normal;
    doc.paragraph = c.paragraph, doc.character = c.character, doc.section = c.section;
    ASSERT_EQ(ImportWord6(doc), 0);
    EXPECT_EQ(Text(), u"Hello world\r");
    EXPECT_EQ(At(0, qzattr::kSize), 12);
    c.check();
  }
}

// Word 6 headers: the section's flags number the stories of the header
// story.
TEST_F(QZWriteImportWordTest, Word6HeaderByTheSectionFlags) {
  Word6 doc;
  doc.text = "Body\rHead\r\r";
  doc.mainLength = 5;
  doc.headers = {0, 5, 6};
  doc.section = {153, 0x40};  // an odd header only
  ASSERT_EQ(ImportWord6(doc), 0);
  EXPECT_EQ(Text(), u"Body\r");
  std::u16string header;
  document_->GetHeaderFooter(QZWriteDocument::kHeader)->WriteText(&header, false, false);
  EXPECT_NE(header.find(u"Head"), std::u16string::npos);
}

TEST_F(QZWriteImportWordTest, WithoutNormalStyleStyleOneIsTimes12) {
  Word6 doc;
  ASSERT_EQ(ImportWord6(doc), 0);
  QZWriteStyleSheet sheet;
  ASSERT_TRUE(sheet.Load(document_.get(), document_->GetChunks(), 1));
  EXPECT_EQ(sheet.Attributes().Get(qzattr::kSize), 12);
  EXPECT_EQ(sheet.GetFontName(), u"Times New Roman");
  EXPECT_TRUE(sheet.IsStandard());
}

TEST_F(QZWriteImportWordTest, RefusedAndDamagedFiles) {
  Word6 complex;
  complex.flags = 0x0004;
  EXPECT_EQ(ImportWord6(complex), 1096);
  Word6 encrypted;
  encrypted.flags = 0x0100;
  EXPECT_EQ(ImportWord6(encrypted), 1032);
  EXPECT_EQ(ImportFile(Fixture("written_by_writer.rtf")), 1032);
  // The table stream renamed: 1095; a missing Data stream is allowed.
  auto rename = [](const char* from, const char* to) {
    return [from, to](std::string* bytes) {
      std::string a, b;
      for (const char* p = from; *p; ++p) a += *p, a += '\0';
      for (const char* p = to; *p; ++p) b += *p, b += '\0';
      const size_t at = bytes->find(a);
      ASSERT_NE(at, std::string::npos);
      bytes->replace(at, b.size(), b);
    };
  };
  EXPECT_EQ(ImportFile(Fixture("word_formats.doc", rename("1Table", "3Table"))), 1095);
  EXPECT_EQ(ImportFile(Fixture("word_formats.doc", rename("Data", "Date"))), 0);
  // Damaged bytes anywhere give one of the codes, never a crash.
  const std::string original = Sandbox::ReadFile(std::string(QZ_QZWRITE_CONVERT_FIXTURES) + "/word_formats.doc");
  for (size_t at = 512; at + 4 < original.size(); at += 97) {
    for (const char* garbage : {"\xFF\xFF\xFF\x7F", "\x00\x00\x00\x00", "\x01\x02\x00\x80"}) {
      const std::string path = Fixture("word_formats.doc", [&](std::string* bytes) { bytes->replace(at, 4, garbage, 4); });
      document_->StartNewDocument();
      const int16_t result = ImportFile(path);
      EXPECT_TRUE(result == 0 || result == 1032 || result == 1041 || result == 1095) << at << " " << result;
    }
  }
  const std::string cut = Fixture("word_formats.doc", [](std::string* bytes) { bytes->resize(bytes->size() / 2); });
  const int16_t result = ImportFile(cut);
  EXPECT_TRUE(result == 1095 || result == 1032) << result;
}

TEST_F(QZWriteImportWordTest, OpeningByTypeReadsWordAndFallsBackToRtf) {
  uint32_t type = QZWriteTag("DOC8");
  ASSERT_EQ(document_->OpenFile(new VFile(Fixture("word_formats.doc").c_str(), 0, 0, 1), &type, nullptr), 0);
  EXPECT_EQ(type, QZWriteTag("DOC8"));
  EXPECT_NE(Text().find(u"Centred"), std::u16string::npos);
  // An RTF file named as a Word document is read as RTF.
  type = QZWriteTag("DOC6");
  ASSERT_EQ(document_->OpenFile(new VFile(Fixture("written_by_writer.rtf").c_str(), 0, 0, 1), &type, nullptr), 0);
  EXPECT_EQ(type, QZWriteTag("RTF "));
  EXPECT_NE(Text().find(u"Plain bold plain"), std::u16string::npos);
}

// A picture that is not converted is counted: opening by type answers 1100
// with the count in its report.
TEST_F(QZWriteImportWordTest, UnconvertedPictureIsReported) {
  Word6 doc;
  doc.text = std::string("\x01\r", 2);
  doc.flags = 0x0008;
  doc.character = {68, 4, 0x00, 0x0B, 0, 0};  // its header at 2816, all zeros
  QZWriteImportWord importer;
  ASSERT_EQ(ImportFile(WriteCompound("pic.doc", {{u"WordDocument", doc.Stream()}}), &importer), 0);
  EXPECT_TRUE(importer.HasDropped());
  EXPECT_EQ(importer.Dropped(0), 1);
  uint32_t type = QZWriteTag("DOC6");
  std::u16string report;
  ASSERT_EQ(document_->OpenFile(new VFile("C:\\pic.doc", 0, 0, 1), &type, &report), 1100);
  EXPECT_EQ(report.substr(0, 2), u"1 ");
}

// The text equals what antiword and catdoc read from the same files. Under
// CI a missing peer fails; elsewhere the test is skipped.
class QZWriteWordPeerTest : public QZWriteImportWordTest {};

TEST_F(QZWriteWordPeerTest, TextEqualsAntiwordAndCatdoc) {
  QZ_REQUIRE_PROGRAM("antiword", "antiword");
  QZ_REQUIRE_PROGRAM("catdoc", "catdoc");
  // Words in order, with the table's cell bars taken out.
  auto words = [](const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text + " ") {
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '|') {
        if (!word.empty()) out.push_back(word), word.clear();
      } else {
        word.push_back(c);
      }
    }
    return out;
  };
  int status = 0;
  {
    // A file too small for antiword: catdoc reads it whole.
    SCOPED_TRACE("written_by_writer.doc");
    const std::string path = std::string(QZ_QZWRITE_CONVERT_FIXTURES) + "/written_by_writer.doc";
    ASSERT_EQ(ImportFile(Fixture("written_by_writer.doc")), 0);
    const std::string catdoc = testkit::RunProgram("catdoc -d utf-8 '" + path + "'", &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(words(Utf8(Text())), words(catdoc)) << catdoc;
  }
  SCOPED_TRACE("word_formats.doc");
  const std::string path = std::string(QZ_QZWRITE_CONVERT_FIXTURES) + "/word_formats.doc";
  ASSERT_EQ(ImportFile(Fixture("word_formats.doc")), 0);
  const std::string mine = Utf8(Text());
  std::string antiword = testkit::RunProgram("antiword -m UTF-8.txt '" + path + "'", &status);
  ASSERT_EQ(status, 0);
  // Our import drops the hyperlink's result and shows the date as an
  // object; antiword prints both as text.
  const size_t site = antiword.find(" site ");
  ASSERT_NE(site, std::string::npos);
  antiword.erase(site, 5);
  const size_t date = antiword.find("Date ");
  ASSERT_NE(date, std::string::npos);
  antiword.replace(date + 5, antiword.find(" now") - date - 5, "\x01");
  EXPECT_EQ(words(mine), words(antiword)) << mine << "\n---\n" << antiword;
  // catdoc prints the field codes: its lines without one are ours.
  const std::string catdoc = testkit::RunProgram("catdoc -d utf-8 '" + path + "'", &status);
  ASSERT_EQ(status, 0);
  std::string ours;
  for (const std::string& w : words(mine)) ours += w + " ";
  int32_t compared = 0;
  for (size_t start = 0; start < catdoc.size();) {
    size_t end = catdoc.find('\n', start);
    if (end == std::string::npos) end = catdoc.size();
    const std::string line = catdoc.substr(start, end - start);
    start = end + 1;
    if (words(line).empty() || line.find("DATE") != std::string::npos || line.find("HYPERLINK") != std::string::npos)
      continue;
    std::string joined;
    for (const std::string& w : words(line)) joined += w + " ";
    EXPECT_NE(ours.find(joined), std::string::npos) << line;
    ++compared;
  }
  EXPECT_GE(compared, 5);
}

}  // namespace
