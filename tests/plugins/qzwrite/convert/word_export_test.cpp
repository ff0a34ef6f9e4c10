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

#include "framework/core/strings/vuni_string.h"
#include "plugins/qzwrite/convert/qzwrite_export_word.h"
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

uint32_t U16(const Bytes& b, size_t at) { return at + 2 <= b.size() ? uint32_t(b[at] | (b[at + 1] << 8)) : 0xDEAD; }
uint32_t U32(const Bytes& b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// The export's streams, read back through the compound file reader (whole
// sectors, so lengths are rounded up).
struct WordFile {
  Bytes file;
  std::map<std::u16string, Bytes> streams;
  std::vector<QZWriteOleFile::Entry> entries;
};

WordFile Export(QZWriteDocument* document) {
  WordFile out;
  int16_t result = -1;
  out.file = qzwrite_test::Written(false, [&](VStream* s) { result = QZWriteExportWord().WriteDocument(document, s); });
  EXPECT_EQ(result, 0);
  qzwrite_test::ReadFrom(out.file, [&](VStream* s) {
    QZWriteOleFile ole(s);
    if (ole.Open() != 0) return;
    out.entries = ole.Entries();
    for (const auto& entry : out.entries) {
      if (entry.type != 2) continue;
      VStream* buffer = nullptr;
      if (ole.OpenStream(entry.name.c_str(), &buffer) != 0) continue;
      Bytes bytes(size_t(buffer->GetSize()));
      buffer->ReadBytes(bytes.data(), int32_t(bytes.size()));
      bytes.resize(entry.size);
      out.streams[entry.name] = bytes;
    }
  });
  return out;
}

const std::u16string kSummary = std::u16string(1, u'\x05') + u"SummaryInformation";
const std::u16string kDocSummary = std::u16string(1, u'\x05') + u"DocumentSummaryInformation";
const std::u16string kCompObj = std::u16string(1, u'\x01') + u"CompObj";

class QZWriteWordExportTest : public DocumentFixture {
 protected:
  void SetPage() {
    // 8.5 x 11 inches, 1.25-inch sides, 1-inch top and bottom, half-inch
    // header and footer distances: Word's own page.
    QZWriteDocParams& p = document_->Params();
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
    EXPECT_GE(w.size(), 4096u);
    EXPECT_GE(t.size(), 4096u);
    EXPECT_EQ(U16(w, 0), 0xA5ECu);
    EXPECT_EQ(U16(w, 2), 193u);
    EXPECT_EQ(U16(w, 6), 0x040Cu);
    EXPECT_EQ(U16(w, 10), c.locked ? 0x1400u : 0x1000u);
    EXPECT_EQ(U16(w, 12), 191u);
    EXPECT_EQ(U32(w, 24), 1024u);
    EXPECT_EQ(U32(w, 28), 1024u + 2 * c.ccpText);
    EXPECT_EQ(U16(w, 32), 14u);
    EXPECT_EQ(U16(w, 62), 22u);
    EXPECT_EQ(U32(w, 68), 0x0001B3ECu);
    EXPECT_EQ(U32(w, 76), c.ccpText);
    EXPECT_EQ(U32(w, 84), 0u);  // ccpHdd
    EXPECT_EQ(U16(w, 152), 93u);
    EXPECT_EQ(U32(w, 406), 500u);   // lcbDop
    EXPECT_EQ(U32(w, 422), 21u);    // lcbClx
    EXPECT_EQ(U32(w, 206), 20u);    // lcbPlcfsed
    EXPECT_EQ(U32(w, 246), 0u);     // lcbPlcfhdd
    // The text ends with a paragraph mark; the page is Word's, so no SEPX.
    EXPECT_EQ(U16(w, 1024 + 2 * (c.ccpText - 1)), 13u);
    const uint32_t sed = U32(w, 202);
    EXPECT_EQ(U32(t, sed + 4), c.ccpText);
    // The Clx: one piece of 16-bit characters at 1024.
    const uint32_t clx = U32(w, 418);
    const Bytes expected = {2, 16, 0, 0, 0, 0, 0, 0, 0, uint8_t(c.ccpText), 0, 0, 0, 0x40, 0, 0, 4, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(t.begin() + clx, t.begin() + clx + 21), expected);
    // One CHPX page with one run, one PAPX page with one paragraph.
    const uint32_t chpx = U32(w, 250), papx = U32(w, 258);
    EXPECT_EQ(U32(w, 254), 12u);
    EXPECT_EQ(U32(w, 262), 12u);
    const uint32_t chpxPage = U32(t, chpx + 8), papxPage = U32(t, papx + 8);
    EXPECT_EQ(w[chpxPage * 512 + 511], 1);
    EXPECT_EQ(w[papxPage * 512 + 511], 1);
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
    ASSERT_EQ(U32(w, 246), 56u);
    std::vector<uint32_t> cps;
    for (uint32_t i = 0; i < 14; ++i) cps.push_back(U32(t, U32(w, 242) + 4 * i));
    EXPECT_EQ(cps, c.cps);
    std::u16string stories;
    for (uint32_t at = 1024 + 2 * 5; at < U32(w, 28); at += 2) stories += char16_t(U16(w, at));
    EXPECT_EQ(stories, c.stories);
  }
}

TEST_F(QZWriteWordExportTest, ObjectsBecomeCharacters) {
  Load(u"a\tb^c~d");
  QZWriteEngine* body = document_->GetBody();
  body->SetSelection(body->GetLength(), body->GetLength());
  const auto picture = qzwrite_test::SmallPicture();
  qzwrite_test::InsertPicture(body, picture.get(), 40, 20);
  const WordFile f = Export(document_.get());
  const Bytes& w = f.streams.at(u"WordDocument");
  std::u16string text;
  for (uint32_t at = 1024; at < U32(w, 28); at += 2) text += char16_t(U16(w, at));
  EXPECT_EQ(text, u"a\tb\x0C" u"c-d\x01\r");
  // A paragraph as its style has it: a PAPX of 0, 1 and the istd 0.
  const uint32_t page = U32(f.streams.at(u"0Table"), U32(w, 258) + 8) * 512;
  const uint32_t papx = page + 2 * w[page + 8];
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
  ASSERT_EQ(body->InsertHyperlink(&link), 0);
  const WordFile f = Export(document_.get());
  const Bytes& w = f.streams.at(u"WordDocument");
  std::u16string text;
  for (uint32_t at = 1024; at < U32(w, 28); at += 2) text += char16_t(U16(w, at));
  EXPECT_EQ(text, u"xsite\r");
}

TEST_F(QZWriteWordExportTest, FailuresAnswerCodes) {
  EXPECT_EQ(QZWriteExportWord().WriteDocument(nullptr, nullptr), 1001);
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
    stream.SetSizeGuard(nullptr);
    stream.CloseWrite(true);
  }
  if (handle != nullptr) gMemoryMgr->DisposeHandle(handle);
}

TEST_F(QZWriteWordExportTest, PageSetupAndStylesInTheTables) {
  // Word's page writes no section properties.
  SetPage();
  Load(u"Text");
  WordFile f = Export(document_.get());
  EXPECT_EQ(U32(f.streams.at(u"0Table"), U32(f.streams.at(u"WordDocument"), 202) + 10), 0xFFFFFFFFu);
  // Another page size does, and styles 1 and 2 give 16 slots.
  document_->Params().leftMargin_ = 96;
  QZWriteStyleSheet style;
  int16_t number = 0;
  ASSERT_TRUE(style.Store(document_.get(), document_->GetChunks(), u"Second", &number, 2));
  f = Export(document_.get());
  const Bytes& w = f.streams.at(u"WordDocument");
  const Bytes& t = f.streams.at(u"0Table");
  const uint32_t sepx = U32(t, U32(w, 202) + 10);
  ASSERT_NE(sepx, 0xFFFFFFFFu);
  EXPECT_EQ(U16(w, sepx), 4u);
  EXPECT_EQ(U16(w, sepx + 2), 0xB021u);
  EXPECT_EQ(U16(w, sepx + 4), 1440u);
  const uint32_t stsh = U32(w, 162);
  EXPECT_EQ(U16(t, stsh), 18u);
  EXPECT_EQ(U16(t, stsh + 2), 16u);  // cstd
  // Walk the slots: 0 Normal, 10 Default Paragraph Font, 15 the second style.
  size_t at = stsh + 2 + 18;
  std::vector<uint32_t> sizes;
  for (int i = 0; i < 16; ++i) {
    sizes.push_back(U16(t, at));
    if (i == 15) {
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
  EXPECT_EQ(U32(s, 44), 48u);
  EXPECT_EQ(U32(s, 52), 17u);
  EXPECT_EQ(U32(d, 24), 2u);
  EXPECT_EQ(U32(d, 44), 68u);
  // The title: type 30, length 4, "Abc", a zero byte, four zero bytes.
  uint32_t title = 0;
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
    for (size_t i = 0; i < f.entries.size(); ++i)
      if (f.entries[i].name == name) return int32_t(i + 1);
    return -1;
  };
  const auto& e = f.entries;
  EXPECT_EQ(e[0].child, named(kSummary));
  EXPECT_EQ(e[size_t(named(kSummary) - 1)].left, named(u"WordDocument"));
  EXPECT_EQ(e[size_t(named(kSummary) - 1)].right, named(kDocSummary));
  EXPECT_EQ(e[size_t(named(u"WordDocument") - 1)].left, named(kCompObj));
  EXPECT_EQ(e[size_t(named(kCompObj) - 1)].left, named(u"0Table"));
  EXPECT_EQ(e[size_t(named(kCompObj) - 1)].right, named(u"ObjectPool"));
}

}  // namespace qzwrite_word_export_test
