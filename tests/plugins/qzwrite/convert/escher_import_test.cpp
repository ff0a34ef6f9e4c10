// Pictures out of Office drawing records: the blip kinds with one and two
// identifiers, stored and deflated metafiles, the records read past, the
// second stream of delayed blips, and damaged drawings.
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vblock_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/plugin/vpicture_holder.h"
#include "platform/base/endian.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzwrite/convert/qzwrite_import_escher.h"
#include "plugins/qzwrite/convert/qzwrite_import_word.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/convert/qzwrite_picture_formats.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace qzescher_test {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes Le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }

Bytes Record(uint16_t inst, uint16_t type, const Bytes& content, uint32_t ver = 0) {
  return Le16(uint16_t(inst << 4 | ver)) + Le16(type) + Le32(uint32_t(content.size())) + content;
}
Bytes Container(uint16_t type, const Bytes& content) { return Record(0, type, content, 0xF); }
Bytes Identifier(uint8_t fill) { return Bytes(16, fill); }

// A blip store entry: the blip follows it unless foDelay places it in the
// second stream.
Bytes Entry(const Bytes& blip, uint32_t references = 1, uint32_t delay = 0xFFFFFFFF, uint8_t nameLength = 0) {
  Bytes fbse = Bytes{6, 6} + Identifier(0xAB) + Le16(0xFF) + Le32(uint32_t(blip.size())) + Le32(references) +
               Le32(delay) + Bytes{0, nameLength, 0, 0} + Bytes(2 * nameLength, 'n');
  return Record(2, 0xF007, fbse + blip);
}

// Record header, the identifiers, the tag byte, then the image.
Bytes BitmapBlip(uint16_t type, uint16_t inst, const Bytes& image) {
  const bool two = (inst & 0xFF) != (type == 0xF01E ? 0xE0 : type == 0xF01D ? 0x6A : 0xA8);
  return Record(inst, type, Identifier(1) + (two ? Identifier(2) : Bytes{}) + Bytes{0xFF} + image);
}

struct Metafile {
  uint32_t inflatedSize;
  uint32_t ptWidth, ptHeight;
  Bytes stored;
  uint8_t compression;
};
Bytes MetafileBlip(uint16_t type, uint16_t inst, const Metafile& m, bool twoIdentifiers = false,
                   const Bytes& rest = {}) {
  const Bytes header = Le32(m.inflatedSize) + Bytes(16, 0) + Le32(m.ptWidth) + Le32(m.ptHeight) +
                       Le32(uint32_t(m.stored.size())) + Bytes{m.compression, 0xFE};
  return Record(inst, type, Identifier(1) + (twoIdentifiers ? Identifier(2) : Bytes{}) + header + m.stored + rest);
}

Bytes Deflated(const Bytes& bytes) {
  uLongf size = compressBound(uLong(bytes.size()));
  Bytes out(size);
  EXPECT_EQ(compress(out.data(), &size, bytes.data(), uLong(bytes.size())), Z_OK);
  out.resize(size);
  return out;
}

// Shape records as a drawing holds them before and around its pictures.
Bytes Shapes() {
  const Bytes fopt = Le16(0x4104) + Le32(1) + Le16(0xC380) + Le32(4) + Bytes{1, 2, 3, 4};  // one complex property
  return Container(0xF002, Record(1, 0xF008, Le32(1) + Le32(1024)) +
                               Container(0xF003, Container(0xF004, Record(0, 0xF009, Bytes(16, 0)) +
                                                                       Record(75, 0xF00A, Le32(1024) + Le32(5)) +
                                                                       Record(2, 0xF00B, fopt) +
                                                                       Record(0, 0xF010, Bytes(18, 0)))) +
                               Record(0, 0xF11E, Bytes(16, 0)));
}

Bytes Drawing(const Bytes& entries) {
  return Shapes() + Container(0xF000, Record(0, 0xF006, Bytes(16, 0)) + Container(0xF001, entries));
}

// A 4 x 2 PNG.
Bytes SmallPng() {
  const char* hex =
      "89504e470d0a1a0a0000000d4948445200000004000000020802000000f0caea340000001049444154789c63f8cfc00047"
      "0cc81c006faa07f980dc00280000000049454e44ae426082";
  Bytes out;
  for (const char* p = hex; p[0] && p[1]; p += 2) out.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
  return out;
}

// A 2 x 1 DIB of 24 bits: its header, then one padded row.
Bytes SmallDib() {
  Bytes b(48, 0);
  StoreLE32(&b[0], 40);
  StoreLE32(&b[4], 2);
  StoreLE32(&b[8], 1);
  StoreLE16(&b[12], 1);
  StoreLE16(&b[14], 24);
  StoreLE32(&b[20], 8);
  b[40] = 0xFF, b[43] = 0xFF;
  return b;
}

// A recorded metafile: one rectangle.
Bytes SmallEmf() {
  const win::RECT frame{0, 0, 254, 254};
  win::HDC recording = win::CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  if (!recording) return {};
  win::Rectangle(recording, 1, 1, 8, 6);
  win::HENHMETAFILE metafile = win::CloseEnhMetaFile(recording);
  Bytes bits(win::GetEnhMetaFileBits(metafile, 0, nullptr));
  win::GetEnhMetaFileBits(metafile, uint32_t(bits.size()), bits.data());
  win::DeleteEnhMetaFile(metafile);
  return bits;
}

// A Mac picture as Office stores it, all big-endian: size word, frame
// (0, 0, 3, 5), then version 1 and the end opcode.
Bytes SmallPict() { return Bytes{0, 14, 0, 0, 0, 0, 0, 3, 0, 5, 0x11, 0x01, 0xFF, 0x00}; }

Bytes DataOf(Handle handle) {
  const auto* p = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
  Bytes out(p, p + gMemoryMgr->GetHandleSize(handle));
  gMemoryMgr->UnlockHandle(handle);
  return out;
}

struct Outcome {
  int16_t result = -1;
  std::unique_ptr<VPicture> picture;
  int32_t ptWidth = 0, ptHeight = 0;
};

Outcome Import(const Bytes& data, VStream* delayed = nullptr) {
  VBlockStream stream(data.data(), int32_t(data.size()));
  QZWriteImportEscher reader(&stream, delayed);
  Outcome out;
  out.result = reader.Run();
  out.picture.reset(reader.TakePicture());
  EXPECT_EQ(reader.GetPicture(), nullptr);
  out.ptWidth = reader.GetMetafileWidth();
  out.ptHeight = reader.GetMetafileHeight();
  return out;
}

class EscherImportTest : public qzwrite_test::DocumentFixture {};

// Bitmap blips convert with their data 17 bytes (or 33 with a second
// identifier) into the record, after the shapes are read past.
TEST_F(EscherImportTest, BitmapBlipsConvert) {
  struct Case {
    const char* name;
    Bytes blip;
    int32_t width, height;
  };
  const Case cases[] = {
      {"PNG, one identifier", BitmapBlip(0xF01E, 0x6E0, SmallPng()), 4, 2},
      {"PNG, two identifiers", BitmapBlip(0xF01E, 0x6E1, SmallPng()), 4, 2},
      {"DIB, one identifier", BitmapBlip(0xF01F, 0x7A8, SmallDib()), 2, 1},
      {"unknown type, read as a DIB", Record(0x7A8, 0xF029, Identifier(1) + Bytes{0xFF} + SmallDib()), 2, 1},
  };
  for (const Case& c : cases) {
    Outcome out = Import(Drawing(Entry(c.blip)));
    EXPECT_EQ(out.result, 0) << c.name;
    ASSERT_NE(out.picture, nullptr) << c.name;
    EXPECT_EQ(out.picture->GetKind(), kPictureKindPICT) << c.name;
    EXPECT_EQ(out.picture->GetWidth(), c.width) << c.name;
    EXPECT_EQ(out.picture->GetHeight(), c.height) << c.name;
  }
  // A blip entry with a name: the blip follows the name.
  Outcome named = Import(Entry(BitmapBlip(0xF01E, 0x6E0, SmallPng()), 1, 0xFFFFFFFF, 3));
  EXPECT_EQ(named.result, 0);
  EXPECT_NE(named.picture, nullptr);
}

TEST_F(EscherImportTest, MetafileBlips) {
  const Bytes emf = SmallEmf();
  ASSERT_FALSE(emf.empty());
  const Bytes deflated = Deflated(emf);
  ASSERT_LT(deflated.size(), emf.size());

  // Deflated EMF: cbSize bytes come out, the metafile as recorded.
  Outcome e = Import(Drawing(Entry(MetafileBlip(0xF01A, 0x3D4, {uint32_t(emf.size()), 7, 9, deflated, 0}))));
  EXPECT_EQ(e.result, 0);
  ASSERT_NE(e.picture, nullptr);
  EXPECT_EQ(e.picture->GetKind(), kPictureKindEMF);
  EXPECT_EQ(DataOf(e.picture->GetData()), emf);
  EXPECT_EQ(e.ptWidth, 7);
  EXPECT_EQ(e.ptHeight, 9);

  // A stored WMF is taken as read, shown at ptSize.
  const Bytes wmf = {1, 0, 9, 0, 0, 3, 0x22, 0x22};
  Outcome w = Import(Entry(MetafileBlip(0xF01B, 0x216, {4000, 120, 80, wmf, 0xFE})));
  EXPECT_EQ(w.result, 0);
  ASSERT_NE(w.picture, nullptr);
  EXPECT_EQ(w.picture->GetKind(), kPictureKindWMF);
  EXPECT_EQ(DataOf(static_cast<VWMFPicture*>(w.picture.get())->GetMetafile()), wmf);
  EXPECT_EQ(w.picture->GetWidth(), 120);
  EXPECT_EQ(w.picture->GetHeight(), 80);

  // A deflated PICT: its header words turned to machine order.
  const Bytes pict = SmallPict();
  Outcome p = Import(Entry(MetafileBlip(0xF01C, 0x542, {uint32_t(pict.size()), 0, 0, Deflated(pict), 0})));
  EXPECT_EQ(p.result, 0);
  ASSERT_NE(p.picture, nullptr);
  EXPECT_EQ(p.picture->GetKind(), kPictureKindPICT);
  EXPECT_EQ(p.picture->GetWidth(), 5);
  EXPECT_EQ(p.picture->GetHeight(), 3);

  // A PICT with a second identifier followed by more of its record: that
  // rest is the picture, a deflated EMF of up to 1.5 times cbSize.
  const uint32_t pictSize = uint32_t(emf.size()) * 2 / 3 + 1;
  Outcome pe = Import(Entry(MetafileBlip(0xF01C, 0x543, {pictSize, 0, 0, Bytes(pictSize, 0), 0xFE}, true, deflated)));
  EXPECT_EQ(pe.result, 0);
  ASSERT_NE(pe.picture, nullptr);
  EXPECT_EQ(pe.picture->GetKind(), kPictureKindEMF);
  EXPECT_EQ(DataOf(pe.picture->GetData()), emf);

  // An EMF with a second identifier: what follows the stored bytes is
  // skipped.
  Outcome e2 =
      Import(Entry(MetafileBlip(0xF01A, 0x3D5, {uint32_t(emf.size()), 0, 0, emf, 0xFE}, true, Bytes(40, 0x77))));
  EXPECT_EQ(e2.result, 0);
  ASSERT_NE(e2.picture, nullptr);
  EXPECT_EQ(DataOf(e2.picture->GetData()), emf);
}

// Entries and the second stream: cRef 0 gives nothing, a later blip
// replaces an earlier one, delayed blips are read at foDelay in the second
// stream, whose position is kept.
TEST_F(EscherImportTest, EntriesAndDelayedBlips) {
  const Bytes png = BitmapBlip(0xF01E, 0x6E0, SmallPng());
  const Bytes dib = BitmapBlip(0xF01F, 0x7A8, SmallDib());

  Outcome unused = Import(Drawing(Entry(png, 0)));
  EXPECT_EQ(unused.result, 0);
  EXPECT_EQ(unused.picture, nullptr);

  Outcome last = Import(Drawing(Entry(png) + Entry(dib)));
  ASSERT_NE(last.picture, nullptr);
  EXPECT_EQ(last.picture->GetWidth(), 2);

  const Bytes delayedData = Bytes(10, 0) + dib;
  VBlockStream delayed(delayedData.data(), int32_t(delayedData.size()));
  ASSERT_EQ(delayed.OpenForRead(), 0);
  ASSERT_EQ(delayed.SetPosition(3), 0);
  // The entry names the blip in the second stream; the PNG after it is
  // not read.
  Outcome moved = Import(Entry(png, 1, 10), &delayed);
  EXPECT_EQ(moved.result, 0);
  ASSERT_NE(moved.picture, nullptr);
  EXPECT_EQ(moved.picture->GetWidth(), 2);
  EXPECT_EQ(delayed.GetPosition(), 3);
  // Without a second stream the blip is read where the entry stands.
  Outcome inPlace = Import(Entry(png, 1, 10));
  ASSERT_NE(inPlace.picture, nullptr);
  EXPECT_EQ(inPlace.picture->GetWidth(), 4);
  delayed.CloseRead();
}

// Damaged drawings answer a code and never read outside their data.
TEST_F(EscherImportTest, DamagedDrawings) {
  const Bytes emf = SmallEmf();
  const Bytes deflated = Deflated(emf);
  const Bytes png = BitmapBlip(0xF01E, 0x6E0, SmallPng());
  Bytes badPng = SmallPng();
  badPng[20] ^= 0xFF;
  Bytes cutEntry = Entry(png);
  cutEntry.resize(cutEntry.size() - 10);
  Bytes longBlip = Entry(png);
  StoreLE32(&longBlip[8 + 36 + 4], 5000);  // the blip's record claims more than its entry
  Bytes badEmf = emf;
  StoreLE32(&badEmf[4], 9999);  // the header record's size leaves the data

  struct Case {
    const char* name;
    Bytes data;
    int16_t result;
  };
  const Case cases[] = {
      {"empty", {}, 0},
      {"shorter than a header", {1, 2, 3}, 0},
      {"shapes only", Shapes(), 0},
      {"not deflate data",
       Entry(MetafileBlip(0xF01A, 0x3D4, {400, 0, 0, Bytes(100, 0x5A), 0})), 17},
      {"inflates beyond cbSize",
       Entry(MetafileBlip(0xF01A, 0x3D4, {uint32_t(emf.size() / 2), 0, 0, deflated, 0})), 6},
      {"cbSize above 64 MiB",
       Entry(MetafileBlip(0xF01A, 0x3D4, {(64u << 20) + 1, 0, 0, deflated, 0})), 17},
      {"cbSize 0", Entry(MetafileBlip(0xF01A, 0x3D4, {0, 0, 0, deflated, 0})), 17},
      {"damaged metafile bytes", Entry(MetafileBlip(0xF01A, 0x3D4, {0, 0, 0, badEmf, 0xFE})), 17},
      {"image the formats cannot read", Entry(BitmapBlip(0xF01E, 0x6E0, badPng)), 17},
      {"blip cut by the end of the data", cutEntry, 17},
      {"blip record longer than its entry", longBlip, 17},
      {"entry shorter than its fixed part", Record(0, 0xF007, Bytes(20, 1)), 17},
      {"blip with no bytes after the identifier", Entry(Record(0x6E0, 0xF01E, Identifier(1))), 17},
  };
  for (const Case& c : cases) {
    Outcome out = Import(c.data);
    EXPECT_EQ(out.result, c.result) << c.name;
    EXPECT_EQ(out.picture, nullptr) << c.name;
  }

  // cbSave beyond its record: the stored count is not trusted.
  Bytes longSave = Entry(MetafileBlip(0xF01A, 0x3D4, {uint32_t(emf.size()), 0, 0, deflated, 0}));
  const size_t saveAt = 8 + 36 + 8 + 16 + 28;
  StoreLE32(&longSave[saveAt], uint32_t(deflated.size() + 1));
  EXPECT_EQ(Import(longSave + Entry(png)).result, 0);  // the PNG after it still comes
  EXPECT_EQ(Import(longSave).result, 17);

  // Containers nested far deeper than any drawing, and every prefix of a
  // whole drawing: no crash, no read outside.
  Bytes deep = Entry(png);
  for (int i = 0; i < 2000; ++i) deep = Container(0xF003, deep);
  EXPECT_EQ(Import(deep).result, 0);
  const Bytes whole = Drawing(Entry(MetafileBlip(0xF01A, 0x3D4, {uint32_t(emf.size()), 0, 0, deflated, 0})));
  for (size_t size = 0; size < whole.size(); size += 7) (void)Import(Bytes(whole.begin(), whole.begin() + size));
}

// The format table's outcomes on a holder: not a bitmap kind it converts
// stays unconverted (100); bad data fails (600).
TEST_F(EscherImportTest, PictureFormatsKinds) {
  const Bytes png = SmallPng();
  VPictureHolder holder(nullptr);
  ASSERT_TRUE(holder.SetData(png.data(), int32_t(png.size()), 104));
  QZWritePictureFormats::Convert(&holder, 104);
  EXPECT_EQ(holder.GetKind(), QZWritePictureFormats::kBitmap);
  EXPECT_EQ(holder.GetPicture(), nullptr);
  const Bytes shortDib = {40, 0, 0};
  ASSERT_TRUE(holder.SetData(shortDib.data(), 3, 0));
  QZWritePictureFormats::Convert(&holder, QZWritePictureFormats::kDIB);
  EXPECT_EQ(holder.GetKind(), QZWritePictureFormats::kFailed);
  ASSERT_TRUE(holder.SetData(png.data(), int32_t(png.size()), 107));
  QZWritePictureFormats::Convert(&holder, QZWritePictureFormats::kPNG);
  ASSERT_NE(holder.GetPicture(), nullptr);
  EXPECT_EQ(holder.GetKind(), QZWritePictureFormats::kPNG);
}

// A Word 97 document that LibreOffice wrote from word_picture.fodt: its
// inline PNG, an Office drawing picture, is imported as a picture of the
// text and nothing is reported dropped.
TEST_F(EscherImportTest, WordDocumentPictureIsImported) {
  const std::string file = Sandbox::ReadFile(std::string(QZ_QZWRITE_CONVERT_FIXTURES) + "/word_picture.doc");
  ASSERT_FALSE(file.empty());
  VBlockStream stream(file.data(), int32_t(file.size()));
  QZWriteImportWord importer;
  EXPECT_EQ(importer.Import(document_.get(), &stream), 0);
  EXPECT_FALSE(importer.HasDropped());
  QZWriteEngine* body = document_->GetBody();
  int32_t offset = -1;
  for (int32_t at = 0;;) {
    const QZWriteEngine::Item item = body->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd) break;
    if (item.kind == QZWriteEngine::Item::kObject && item.unit == qzobj::kPicture) offset = at;
    at += item.size;
  }
  ASSERT_GE(offset, 0);
  int32_t width = 0, height = 0;
  int16_t mode = 0;
  VPicture* picture = body->GetInlinePicture(offset, &width, &height, &mode);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetWidth(), 4);
  EXPECT_EQ(picture->GetHeight(), 2);
}

}  // namespace qzescher_test
