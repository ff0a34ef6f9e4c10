// The Word 97 writer: the FIB and table stream of small documents, the
// property sets, and what Word's readers make of the files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzwrite/convert/qzwrite_export_word.h"
#include "plugins/qzwrite/convert/qzwrite_import_word.h"
#include "plugins/qzwrite/convert/qzwrite_ole_file.h"
#include "framework/core/io/vhandle_stream.h"
#include "platform/time/clock.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "tests/plugins/qzwrite/convert/convert_support.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace qzwrite_word_export_test {

using qzwrite_test::Bytes;
using qzwrite_test::DocumentFixture;

// Reads two bytes, low byte first. Past the end it answers 0xDEAD instead of reading outside the
// buffer, so a stream that is too short fails a comparison and does not crash.
uint32_t U16(const Bytes& b, size_t at) { return at + 2 <= b.size() ? uint32_t(b[at] | (b[at + 1] << 8)) : 0xDEAD; }
// Built from two U16 reads, so a value that lies wholly past the end comes out as 0xDEADDEAD.
uint32_t U32(const Bytes& b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// The export's streams, read back through the compound file reader (whole
// sectors, so lengths are rounded up).
struct WordFile {
  Bytes file;
  std::map<std::u16string, Bytes> streams;
  // The whole directory in the reader's order, storages included. The tree test needs entries such
  // as ObjectPool that have no bytes in streams.
  std::vector<QZWriteOleFile::Entry> entries;
};

// Writes the document, then reads the bytes back into a WordFile. A wrong result code is reported
// but does not stop the caller. A file that cannot be opened leaves both collections empty, and
// the callers' streams.at() then throws.
WordFile Export(QZWriteDocument* document) {
  WordFile out;
  // Starts at a value that is not success, so the check below also fails if the writing callback
  // never runs.
  int16_t result = -1;
  out.file = qzwrite_test::Written(false, [&](VStream* s) { result = QZWriteExportWord().WriteDocument(document, s); });
  EXPECT_EQ(result, 0);
  qzwrite_test::ReadFrom(out.file, [&](VStream* s) {
    QZWriteOleFile ole(s);
    if (ole.Open() != 0) return;
    out.entries = ole.Entries();
    for (const auto& entry : out.entries) {
      // Type 2 is a stream in a compound file; the root and the storages have no bytes of their
      // own to read here.
      if (entry.type != 2) continue;
      VStream* buffer = nullptr;
      if (ole.OpenStream(entry.name.c_str(), &buffer) != 0) continue;
      Bytes bytes(size_t(buffer->GetSize()));
      buffer->ReadBytes(bytes.data(), int32_t(bytes.size()));
      // The buffer may run to the end of a sector. Cutting it to the directory's size lets tests
      // compare exact lengths, such as the 100 bytes of CompObj.
      bytes.resize(entry.size);
      out.streams[entry.name] = bytes;
    }
  });
  return out;
}

const std::u16string kSummary = std::u16string(1, u'\x05') + u"SummaryInformation";
// The control character is joined on separately because a hex escape takes in every hex digit
// after it: written in one literal, \x05 followed by the D of Document would become the single
// character 0x5D.
const std::u16string kDocSummary = std::u16string(1, u'\x05') + u"DocumentSummaryInformation";
const std::u16string kCompObj = std::u16string(1, u'\x01') + u"CompObj";

class QZWriteWordExportTest : public DocumentFixture {
 protected:
  void SetPage() {
    // 8.5 x 11 inches, 1.25-inch sides, 1-inch top and bottom, half-inch
    // header and footer distances: Word's own page.
    QZWriteDocParams& p = document_->Params();
    // Lengths are in 96ths of an inch: 8.5 * 96 = 816, 11 * 96 = 1056 and 1.25 * 96 = 120.
    p.SetPaper(816, 1056);
    p.leftMargin_ = p.rightMargin_ = 120;
    p.margins_[QZWriteDocParams::kTop] = p.margins_[QZWriteDocParams::kBottom] = 96;
    p.margins_[QZWriteDocParams::kHeaderTop] = p.margins_[QZWriteDocParams::kFooterBottom] = 48;
  }
};

TEST_F(QZWriteWordExportTest, FibAndTablesOfSmallDocuments) {
  struct Case {
    const char* name;
    std::u16string body;
    bool locked;
    uint32_t ccpText;
  };
  // ccpText counts the closing paragraph mark. The writer adds one where the text lacks it, so
  // "Hello" gives 5 + 1 = 6, "Hello|" stays at 6 and an empty text still gives 1.
  const std::vector<Case> cases = {
      {"empty", u"", false, 1},
      {"plain", u"Hello", false, 6},
      {"ends with a mark", u"Hello|", true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document_->LoadParts();
    Load(c.body);
    document_->Infos().locked = c.locked ? 1 : 0;
    const WordFile f = Export(document_.get());
    const Bytes& w = f.streams.at(u"WordDocument");
    const Bytes& t = f.streams.at(u"0Table");
    // 4096 is the compound file's cutoff: a smaller stream would be kept in the mini stream, so
    // even an empty document must fill this much.
    EXPECT_GE(w.size(), 4096u);
    EXPECT_GE(t.size(), 4096u);
    EXPECT_EQ(U16(w, 0), 0xA5ECu);
    EXPECT_EQ(U16(w, 2), 193u);
    EXPECT_EQ(U16(w, 6), 0x040Cu);
    // A locked document adds just the bit 0x0400, Word's read-only recommendation. Bit 0x0200 is
    // clear in both values, which tells a reader that the tables are in 0Table and not in 1Table.
    EXPECT_EQ(U16(w, 10), c.locked ? 0x1400u : 0x1000u);
    EXPECT_EQ(U16(w, 12), 191u);
    EXPECT_EQ(U32(w, 24), 1024u);
    // The end of the text as a byte offset, two bytes a character: for "Hello" 1024 + 2 * 6 =
    // 1036.
    EXPECT_EQ(U32(w, 28), 1024u + 2 * c.ccpText);
    // The counts fix where the next part of the FIB begins: 14 words from 34 end at 62, and 22
    // longs from 64 end at 152. From 154 on come pairs of offset and length, 8 bytes each, so the
    // Clx, pair 33, is at 154 + 8 * 33 = 418 with its length at 422.
    EXPECT_EQ(U16(w, 32), 14u);
    EXPECT_EQ(U16(w, 62), 22u);
    EXPECT_EQ(U32(w, 68), 0x0001B3ECu);
    EXPECT_EQ(U32(w, 76), c.ccpText);
    EXPECT_EQ(U32(w, 84), 0u);  // ccpHdd
    EXPECT_EQ(U16(w, 152), 93u);
    EXPECT_EQ(U32(w, 406), 500u);   // lcbDop
    EXPECT_EQ(U32(w, 422), 21u);    // lcbClx
    // One section: two 4-byte character positions and one 12-byte descriptor make 20.
    EXPECT_EQ(U32(w, 206), 20u);    // lcbPlcfsed
    EXPECT_EQ(U32(w, 246), 0u);     // lcbPlcfhdd
    // The text ends with a paragraph mark; the page is Word's, so no SEPX.
    EXPECT_EQ(U16(w, 1024 + 2 * (c.ccpText - 1)), 13u);
    const uint32_t sed = U32(w, 202);
    // The second position is the section's end, so the single section must cover the whole main
    // text.
    EXPECT_EQ(U32(t, sed + 4), c.ccpText);
    // The Clx: one piece of 16-bit characters at 1024.
    const uint32_t clx = U32(w, 418);
    // In order: the marker 2, the length 16, the positions 0 and ccpText, two flag bytes, the
    // offset 0x400 and an empty modifier, 21 bytes in all. The offset's bit 0x40000000 is clear,
    // which marks the piece as 16-bit text.
    const Bytes expected = {2, 16, 0, 0, 0, 0, 0, 0, 0, uint8_t(c.ccpText), 0, 0, 0, 0x40, 0, 0, 4, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(t.begin() + clx, t.begin() + clx + 21), expected);
    // One CHPX page with one run, one PAPX page with one paragraph.
    const uint32_t chpx = U32(w, 250), papx = U32(w, 258);
    // Two 4-byte file offsets and one 4-byte page number make 12, so the page number is at +8.
    // Pages are 512 bytes long, and their last byte holds the number of runs or paragraphs.
    EXPECT_EQ(U32(w, 254), 12u);
    EXPECT_EQ(U32(w, 262), 12u);
    const uint32_t chpxPage = U32(t, chpx + 8), papxPage = U32(t, papx + 8);
    EXPECT_EQ(w[chpxPage * 512 + 511], 1);
    EXPECT_EQ(w[papxPage * 512 + 511], 1);
    // The page's second offset is where its one paragraph ends, which must be the end of the text.
    EXPECT_EQ(U32(w, papxPage * 512 + 4), 1024u + 2 * c.ccpText);
  }
}

TEST_F(QZWriteWordExportTest, HeaderStoriesFollowTheMainText) {
  struct Case {
    const char* name;
    bool differentFirst;
    std::u16string stories;  // what follows the main text
    std::vector<uint32_t> cps;
    uint32_t ccpHdd;
  };
  // Story i runs from cps[i] to cps[i + 1]. Story 7, the header of the other pages, is "Head" and
  // two marks, 0 to 6. Story 10, the first page's header, is "F" and two marks, 6 to 9. An empty
  // story repeats the position before it. The last entry is ccpHdd + 1, as one more mark closes
  // the text: 7 + 1 = 8 and 10 + 1 = 11.
  const std::vector<Case> cases = {
      {"other pages only", false, u"Head\r\r\r\r", {0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 6, 6, 6, 8}, 7},
      {"and the first page", true, u"Head\r\rF\r\r\r\r", {0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 6, 9, 9, 11}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document_->LoadParts();
    Load(u"Body|");
    document_->Params().differentFirst_ = c.differentFirst ? 1 : 0;
    qzwrite_test::FillText(document_->GetHeaderFooter(QZWriteDocument::kHeader), u"Head");
    if (c.differentFirst) qzwrite_test::FillText(document_->GetHeaderFooter(QZWriteDocument::kFirstHeader), u"F");
    const WordFile f = Export(document_.get());
    const Bytes& w = f.streams.at(u"WordDocument");
    const Bytes& t = f.streams.at(u"0Table");
    EXPECT_EQ(U32(w, 76), 5u);
    EXPECT_EQ(U32(w, 84), c.ccpHdd);
    // Fourteen positions of 4 bytes. It has to hold before the loop below reads them.
    ASSERT_EQ(U32(w, 246), 56u);
    std::vector<uint32_t> cps;
    for (uint32_t i = 0; i < 14; ++i) cps.push_back(U32(t, U32(w, 242) + 4 * i));
    EXPECT_EQ(cps, c.cps);
    std::u16string stories;
    // The stories begin right after the 5 characters of "Body" and its mark, and run to the end of
    // all text.
    for (uint32_t at = 1024 + 2 * 5; at < U32(w, 28); at += 2) stories += char16_t(U16(w, at));
    EXPECT_EQ(stories, c.stories);
  }
}

TEST_F(QZWriteWordExportTest, ObjectsBecomeCharacters) {
  Load(u"a\tb^c~d");
  QZWriteEngine* body = document_->GetBody();
  // The picture goes in at the end of the text, so its character is expected between the d and the
  // closing mark.
  body->SetSelection(body->GetLength(), body->GetLength());
  const auto picture = qzwrite_test::SmallPicture();
  qzwrite_test::InsertPicture(body, picture.get(), 40, 20);
  const WordFile f = Export(document_.get());
  const Bytes& w = f.streams.at(u"WordDocument");
  std::u16string text;
  for (uint32_t at = 1024; at < U32(w, 28); at += 2) text += char16_t(U16(w, at));
  // The page break comes out as 12, the special hyphen as a plain one and the picture as 1. The
  // literal is split because the c after \x0C would otherwise be read as a hex digit.
  EXPECT_EQ(text, u"a\tb\x0C" u"c-d\x01\r");
  // A paragraph as its style has it: a PAPX of 0, 1 and the istd 0.
  const uint32_t page = U32(f.streams.at(u"0Table"), U32(w, 258) + 8) * 512;
  // With one paragraph, two 4-byte offsets fill the first 8 bytes of the page, and byte 8 gives
  // the place of the PAPX in 2-byte words.
  const uint32_t papx = page + 2 * w[page + 8];
  // A first byte of 0 means that the next one holds the length in words: 1 word, the style index
  // 0, with no formatting after it.
  EXPECT_EQ(Bytes(w.begin() + papx, w.begin() + papx + 4), (Bytes{0, 1, 0, 0}));
}

// Fields reach the file as the text they show, without their link.
TEST_F(QZWriteWordExportTest, FieldsBecomeTheirText) {
  Load(u"x");
  QZWriteEngine* body = document_->GetBody();
  body->SetSelection(1, 1);
  QZWriteHyperlink link;
  link.SetKind(QZWriteHyperlink::kUrl);
  VUniString target, label;
  target.AppendUniCString(u"http://qz.example/");
  label.AppendUniCString(u"site");
  link.SetTarget(&target);
  link.SetLabel(&label);
  // The link goes in after the x, so its label must follow there in the file, while its target
  // must not appear in the text.
  ASSERT_EQ(body->InsertHyperlink(&link), 0);
  const WordFile f = Export(document_.get());
  const Bytes& w = f.streams.at(u"WordDocument");
  std::u16string text;
  for (uint32_t at = 1024; at < U32(w, 28); at += 2) text += char16_t(U16(w, at));
  EXPECT_EQ(text, u"xsite\r");
}

TEST_F(QZWriteWordExportTest, FailuresAnswerCodes) {
  // A missing document and a missing stream give the same code, 1001; a stream that refuses the
  // bytes gives 1041.
  EXPECT_EQ(QZWriteExportWord().WriteDocument(nullptr, nullptr), 1001);
  // Refuses a transfer of whatever size, so the export meets a write failure without a full disk.
  struct Refuse : VStreamSizeGuard {
    bool RefuseTransfer(int32_t) override { return true; }
  } refuse;
  Load(u"text");
  Handle handle = nullptr;
  {
    VHandleStream stream(&handle);
    ASSERT_EQ(stream.OpenForWrite(), 0);
    EXPECT_EQ(QZWriteExportWord().WriteDocument(document_.get(), nullptr), 1001);
    stream.SetSizeGuard(&refuse);
    EXPECT_EQ(QZWriteExportWord().WriteDocument(document_.get(), &stream), 1041);
    // The guard comes off before the stream is closed, so that closing is not refused as well.
    stream.SetSizeGuard(nullptr);
    stream.CloseWrite(true);
  }
  // The stream's block has ended by now, so nothing uses the handle any more when it is released.
  if (handle != nullptr) gMemoryMgr->DisposeHandle(handle);
}

TEST_F(QZWriteWordExportTest, PageSetupAndStylesInTheTables) {
  // Word's page writes no section properties.
  SetPage();
  Load(u"Text");
  WordFile f = Export(document_.get());
  // The section descriptor follows two 4-byte positions, and its property offset comes 2 bytes
  // into it, hence +10. All bits set means that there are none.
  EXPECT_EQ(U32(f.streams.at(u"0Table"), U32(f.streams.at(u"WordDocument"), 202) + 10), 0xFFFFFFFFu);
  // Another page size does, and styles 1 and 2 give 16 slots.
  document_->Params().leftMargin_ = 96;
  QZWriteStyleSheet style;
  int16_t number = 0;
  ASSERT_TRUE(style.Store(document_.get(), document_->GetChunks(), u"Second", &number, 2));
  f = Export(document_.get());
  // Taken after the second export: assigning to f replaces the streams, and references from the
  // first one would dangle.
  const Bytes& w = f.streams.at(u"WordDocument");
  const Bytes& t = f.streams.at(u"0Table");
  const uint32_t sepx = U32(t, U32(w, 202) + 10);
  ASSERT_NE(sepx, 0xFFFFFFFFu);
  // Four bytes hold one property, a 2-byte code and a 2-byte value, as the left margin alone
  // differs from Word's. 96 units are one inch, or 1440 twips.
  EXPECT_EQ(U16(w, sepx), 4u);
  EXPECT_EQ(U16(w, sepx + 2), 0xB021u);
  EXPECT_EQ(U16(w, sepx + 4), 1440u);
  const uint32_t stsh = U32(w, 162);
  EXPECT_EQ(U16(t, stsh), 18u);
  EXPECT_EQ(U16(t, stsh + 2), 16u);  // cstd
  // Walk the slots: 0 Normal, 10 Default Paragraph Font, 15 the second style.
  size_t at = stsh + 2 + 18;
  std::vector<uint32_t> sizes;
  // A slot is a 2-byte length and that many bytes; an empty slot is the length 0 alone. Slots 0 to
  // 14 are reserved for built-in styles, so the document's second style lands in 15 and the count
  // is 16.
  for (int i = 0; i < 16; ++i) {
    sizes.push_back(U16(t, at));
    if (i == 15) {
      // The low four bits of this word hold another count, so the shift leaves the number of the
      // style that follows.
      EXPECT_EQ(U16(t, at + 2 + 4) >> 4, 15u);  // istdNext is itself
    }
    at += 2 + U16(t, at);
  }
  for (int i : {0, 10, 15}) EXPECT_GT(sizes[size_t(i)], 0u) << i;
  for (int i : {1, 9, 11, 14}) EXPECT_EQ(sizes[size_t(i)], 0u) << i;
}

TEST_F(QZWriteWordExportTest, PropertySetsAndCompObj) {
  document_->Infos().title.AppendUniCString(u"Abc");
  document_->Infos().author.AppendUniCString(u"Zo\u00e9");
  Load(u"x");
  // Times come from the layer's clock.
  UseVirtualClock(true);
  SetVirtualUnixTime(1700000000);
  const WordFile f = Export(document_.get());
  UseVirtualClock(false);
  // File times count 100-nanosecond steps from 1601; 11644473600 is the number of seconds from
  // there to 1970.
  const uint64_t now = (1700000000ull + 11644473600ull) * 10000000ull;
  const Bytes& word = f.streams.at(u"WordDocument");
  EXPECT_EQ(U32(word, 850) | uint64_t(U32(word, 854)) << 32, now);
  const Bytes& compObj = f.streams.at(kCompObj);
  EXPECT_EQ(compObj.size(), 100u);
  EXPECT_EQ(std::string(compObj.begin() + 32, compObj.begin() + 55), "Microsoft Word Document");
  const Bytes& s = f.streams.at(kSummary);
  const Bytes& d = f.streams.at(kDocSummary);
  EXPECT_EQ(s.size(), 4096u);
  EXPECT_EQ(d.size(), 4096u);
  EXPECT_EQ(U32(s, 24), 1u);
  EXPECT_EQ(U32(s, 28), 0xF29F85E0u);
  // The 28-byte header is followed by 20 bytes for each section, an id of 16 and an offset of 4:
  // one section starts at 28 + 20 = 48, two put the first at 28 + 40 = 68.
  EXPECT_EQ(U32(s, 44), 48u);
  EXPECT_EQ(U32(s, 52), 17u);
  EXPECT_EQ(U32(d, 24), 2u);
  EXPECT_EQ(U32(d, 44), 68u);
  // The title: type 30, length 4, "Abc", a zero byte, four zero bytes.
  uint32_t title = 0;
  // The table from 56 holds pairs of property id and offset. Offsets count from the section's
  // start, so 48 is added. Id 2 is the title, and id 12 below is the creation time.
  for (uint32_t i = 0; i < 17; ++i)
    if (U32(s, 56 + 8 * i) == 2) title = 48 + U32(s, 60 + 8 * i);
  const Bytes expected = {30, 0, 0, 0, 4, 0, 0, 0, 'A', 'b', 'c', 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(s.begin() + title, s.begin() + title + 16), expected);
  for (uint32_t i = 0; i < 17; ++i)
    if (U32(s, 56 + 8 * i) == 12) {
      const uint32_t at = 48 + U32(s, 60 + 8 * i);
      EXPECT_EQ(U32(s, at), 64u);
      EXPECT_EQ(U32(s, at + 4) | uint64_t(U32(s, at + 8)) << 32, now);
    }
  // The code page names the set the strings are in.
  EXPECT_EQ(U32(s, 48 + U32(s, 60) + 4), 1252u);
  // The tree: the root's child is SummaryInformation, and so on.
  auto named = [&](const std::u16string& name) {
    // Answers the position counted from 1, as the reader's child, left and right links do; the
    // entry itself is therefore at one less.
    for (size_t i = 0; i < f.entries.size(); ++i)
      if (f.entries[i].name == name) return int32_t(i + 1);
    return -1;
  };
  const auto& e = f.entries;
  // Directory names sort by length first, then by letters: 0Table (6), CompObj (8), ObjectPool
  // (10), WordDocument (12), SummaryInformation (19), DocumentSummaryInformation (27), control
  // characters included. The links must keep this order or a reader's search misses streams.
  EXPECT_EQ(e[0].child, named(kSummary));
  EXPECT_EQ(e[size_t(named(kSummary) - 1)].left, named(u"WordDocument"));
  EXPECT_EQ(e[size_t(named(kSummary) - 1)].right, named(kDocSummary));
  EXPECT_EQ(e[size_t(named(u"WordDocument") - 1)].left, named(kCompObj));
  EXPECT_EQ(e[size_t(named(kCompObj) - 1)].left, named(u"0Table"));
  EXPECT_EQ(e[size_t(named(kCompObj) - 1)].right, named(u"ObjectPool"));
}

// A text as a reader sees it: its characters ('|' for a paragraph end)
// and, per position, the character attributes (the font and style by
// name, as their numbers are the document's own), with the paragraph's
// format at each paragraph's first position. The paragraph background is
// left out: a style without one is written with white shading.
std::string Described(QZWriteDocument* document, QZWriteEngine* text) {
  std::u16string units;
  text->WriteText(&units, false, false);
  std::string out;
  auto name = [](const std::u16string& u) { return std::string(u.begin(), u.end()); };
  bool paragraphStart = true;
  for (int32_t i = 0; i < int32_t(units.size()); ++i) {
    // GetProperty answers for the selection, so one character at a time is selected. The caller's
    // selection is lost; the function leaves it at the start.
    text->SetSelection(i, i + 1);
    const char16_t c = units[size_t(i)];
    out += c == 13 ? "|" : std::string(1, char(c));
    out += "{";
    for (int16_t code : {qzattr::kBold, qzattr::kItalic, qzattr::kUnderline, qzattr::kStrike, qzattr::kVertical,
                         qzattr::kSize, qzattr::kColor, qzattr::kBackColor})
      out += std::to_string(text->GetProperty(code)) + ",";
    std::u16string font;
    bool installed = false;
    document->GetFontTable()->GetFontName(text->GetProperty(qzattr::kFont), &font, &installed);
    out += name(font);
    // An empty paragraph is described too, as its mark is then the first position and carries the
    // format.
    if (paragraphStart) {
      out += ",style " +
             name(QZWriteStyleSheet::GetName(document->GetChunks(), int16_t(text->GetProperty(qzattr::kStyleSheet))));
      for (int16_t code : {qzattr::kAlignment, qzattr::kInterline, qzattr::kLeftIndent, qzattr::kFirstIndent,
                           qzattr::kRightIndent})
        out += ",p" + std::to_string(text->GetProperty(code));
    }
    out += "}";
    paragraphStart = c == 13;
  }
  text->SetSelection(0, 0);
  return out;
}

// The description of a text read from a Word file, less the paragraph mark
// that Word gives a last paragraph written without one.
std::string LessAddedMark(const std::string& read, const std::string& written) {
  const size_t last = read.rfind("|{");
  // True when the last described character is itself a mark, or when there is no text. Then
  // nothing is cut, so a mark added to an empty text still shows as a difference.
  const bool writtenEnds = written.empty() || written.rfind("|{") == written.rfind('{') - 1;
  // The mark is cut only if its braces end the description: written "a{..}" and read "a{..}|{..}"
  // gives "a{..}". Other differences stay for the comparison to find.
  if (writtenEnds || last == std::string::npos || read.find('}', last) + 1 != read.size()) return read;
  return read.substr(0, last);
}

// Saved as Word 97 and opened again: the same text, paragraphs, runs and
// header and footer texts.
TEST_F(QZWriteWordExportTest, SavedFileReadsBackAsWritten) {
  using D = QZWriteDocument;
  struct Case {
    const char* name;
    std::u16string body;
    bool differentFirst, differentLeftRight;
    std::vector<std::pair<int32_t, std::u16string>> texts;
  };
  const std::vector<Case> cases = {
      {"runs, header and footer",
       u"First [0=1]bold[0=0] and [1=1]italic[1=0] words|[8=18]Second[8=12] line [9=255]red[9=0] end|"
       u"[32=1]Centred [4=1]under[4=0] [3=1]struck[3=0]|[35=48][36=24]Indented [7=FONT]other font[7=1]|"
       u"[32=0][35=0][36=0][15=2]Styled [0=1]heading|[15=1][0=0][5=1]up[5=0] [10=1690624]behind[10=-1] last",
       false, false, {{D::kHeader, u"Head [0=1]B[0=0] x|second"}, {D::kFooter, u"Foot"}}},
      {"every header and footer", u"One|[0=1]Two[0=0]|", true, true,
       {{D::kHeader, u"Odd head"}, {D::kFooter, u"Odd [1=1]foot[1=0]"}, {D::kLeftHeader, u"Left head|"},
        {D::kLeftFooter, u"Left|foot"}, {D::kFirstHeader, u"First head"}, {D::kFirstFooter, u"[0=1]First[0=0] foot"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document_->LoadParts();
    // Style 2, "Heading": bold and centred, without backgrounds as the
    // document's texts; a second font.
    QZWriteStyleSheet heading;
    heading.Attributes().Set(qzattr::kBackColor, -1);
    heading.Attributes().Set(qzattr::kParaBackColor, -1);
    heading.Attributes().Set(qzattr::kBold, 1);
    heading.States().SetState(qzattr::kBold, 1);
    heading.Attributes().Set(qzattr::kAlignment, 1);
    heading.States().SetState(qzattr::kAlignment, 1);
    int16_t number = 0;
    ASSERT_TRUE(heading.Store(document_.get(), document_->GetChunks(), u"Heading", &number, 2));
    // The font's number is looked up at run time and put in place of FONT in the body, as numbers
    // depend on the document's font table.
    const std::string font = std::to_string(document_->GetFontTable()->GetFontIndex(u"Courier"));
    std::u16string body = c.body;
    if (const size_t at = body.find(u"FONT"); at != std::u16string::npos)
      body.replace(at, 4, std::u16string(font.begin(), font.end()));
    Load(body);
    document_->Params().differentFirst_ = c.differentFirst ? 1 : 0;
    document_->Params().differentLeftRight_ = c.differentLeftRight ? 1 : 0;
    for (const auto& [text, content] : c.texts) qzwrite_test::FillText(document_->GetHeaderFooter(text), content);
    // One description for each header and footer text, and the body's in the last place. They are
    // taken before saving because the file is opened into the same document.
    std::string written[D::kHeaderFooterCount + 1];
    for (int32_t t = 0; t <= D::kHeaderFooterCount; ++t)
      written[t] = Described(document_.get(), t < D::kHeaderFooterCount ? document_->GetHeaderFooter(t)
                                                                         : document_->GetBody());
    uint32_t type = QZWriteTag("DOC8");
    ASSERT_EQ(document_->SaveFile(new VFile("C:\\back.doc", 0, 0, 1), &type), 0);
    document_->LoadParts();
    ASSERT_EQ(document_->OpenFile(new VFile("C:\\back.doc", 0, 0, 1), &type, nullptr), 0);
    // Texts that the case left unfilled are compared as well, so content that comes back in the
    // wrong header or footer is caught.
    for (int32_t t = 0; t <= D::kHeaderFooterCount; ++t) {
      const std::string read = Described(document_.get(), t < D::kHeaderFooterCount ? document_->GetHeaderFooter(t)
                                                                                      : document_->GetBody());
      EXPECT_EQ(LessAddedMark(read, written[t]), written[t]) << "text " << t;
    }
    EXPECT_EQ(document_->Params().differentFirst_, c.differentFirst ? 1 : 0);
    EXPECT_EQ(document_->Params().differentLeftRight_, c.differentLeftRight ? 1 : 0);
  }
}

}  // namespace qzwrite_word_export_test
