// Documents for the word processor's model tests, built from a short
// notation: characters as they are, '|' a paragraph end, '^' a page break,
// '~' a soft hyphen, '\t' a tab object, '#' a page-number object, '[c=v]' a
// property record. The fixture makes an empty document with its undo on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/views/looks/vlooks.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace qzwrite_test {

// The text's bytes in the engine's form; *positions its length.
inline std::vector<uint8_t> TextBytes(const std::u16string& text, int32_t* positions) {
  std::vector<uint8_t> bytes;
  auto put16 = [&bytes](uint16_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)}); };
  auto put32 = [&put16](int32_t v) { put16(uint16_t(v)), put16(uint16_t(uint32_t(v) >> 16)); };
  auto object = [&](uint16_t kind, int32_t size) {
    put16(0), put16(kind), put32(size), put32(0);
    bytes.insert(bytes.end(), size_t(size), 0);
  };
  *positions = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'[') {
      const size_t eq = text.find(u'=', i), close = text.find(u']', i);
      put16(0), put16(uint16_t(std::stoi(std::string(text.begin() + i + 1, text.begin() + eq))));
      put32(std::stoi(std::string(text.begin() + eq + 1, text.begin() + close)));
      i = close;
      continue;
    }
    ++*positions;
    if (c == u'~')
      object(qzobj::kSoftHyphen, 2);
    else if (c == u'\t')
      object(qzobj::kTab, 14);
    else if (c == u'#')
      object(qzobj::kPageNumber, 0);
    else if (c == u'^')
      put16(0), put16(qzobj::kPageBreak), put32(2), put32(0), put16(13);  // ends its paragraph
    else
      put16(c == u'|' ? 13 : c);
  }
  return bytes;
}

inline void FillText(QZWriteEngine* engine, const std::u16string& text) {
  int32_t positions = 0;
  const std::vector<uint8_t> bytes = TextBytes(text, &positions);
  ASSERT_EQ(engine->InsertBytes(0, bytes.data(), int32_t(bytes.size())), 0);
  ASSERT_EQ(engine->CountPositions(), positions);
}

class DocumentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    StartGraphics();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    QZWriteDocument::Setup setup;
    setup.resolution = 96;
    document_ = std::make_unique<QZWriteDocument>(setup);
    document_->LoadParts();
    document_->GetUndo()->Enable();  // a document without an area has none
  }
  void TearDown() override {
    document_.reset();
    delete gSystem;
    gSystem = savedSystem_;
    EndGraphics();
  }
  // The text into the current text, the document laid out, nothing to undo.
  void Load(const std::u16string& text) {
    FillText(document_->GetCurrent(), text);
    document_->RecomputeLines();
    document_->GetUndo()->Reset(false);
  }
  std::u16string BodyText() const {
    std::u16string out;
    QZWriteEngine* body = document_->GetBody();
    for (int32_t offset = 0;;) {
      const QZWriteEngine::Item item = body->ItemAt(offset);
      if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
      if (item.kind == QZWriteEngine::Item::kCharacter) out += char16_t(item.unit);
      offset += item.size;
    }
    return out;
  }

  ConverterFixture converter_;
  Sandbox sandbox_;
  VSystem* savedSystem_ = nullptr;
  std::unique_ptr<QZWriteDocument> document_;
};

}  // namespace qzwrite_test
