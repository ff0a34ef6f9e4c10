// What the converter tests share: a document's RTF, and a small Mac picture
// placed in a text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/core/object/vstream.h"
#include "framework/core/pictures/picture_kinds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "plugins/qzwrite/convert/qzwrite_export_rtf.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "tests/plugins/qzwrite/model/stream_support.h"

namespace qzwrite_test {

// A text in UTF-8, as the outside readers print it.
inline std::string Utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

inline std::string Rtf(QZWriteDocument* document, bool selectionOnly = false) {
  bool done = false;
  const Bytes bytes =
      Written(false, [&](VStream* stream) { done = QZWriteExportRTF().Export(document, stream, selectionOnly); });
  EXPECT_TRUE(done);
  return std::string(bytes.begin(), bytes.end());
}

// A 20 x 10 picture of one painted rectangle.
inline std::unique_ptr<VPicture> SmallPicture() {
  GrafPtr saved = CurrentPort();
  GrafPort port{};
  OpenColorPortRecord(&port);
  const Rect frame{0, 0, 10, 20};
  PicHandle pic = OpenPictureRecording(&frame);
  PaintRectArea(&frame);
  ClosePictureRecording();
  ClosePortRecord(&port);
  SetCurrentPort(saved);
  return std::unique_ptr<VPicture>(new VPICTPicture(reinterpret_cast<Handle>(pic), true));
}

// The picture as an inline object at the engine's selection, shown at the
// size given in pixels.
inline void InsertPicture(QZWriteEngine* engine, VPicture* picture, int32_t width, int32_t height) {
  Handle record = nullptr;
  ASSERT_TRUE(MakeInlinePictureRecord(picture, &record, width, height, -1, -1));
  const int16_t error = engine->InsertText(static_cast<const uint8_t*>(gMemoryMgr->LockHandle(record)),
                                           gMemoryMgr->GetHandleSize(record), 1);
  gMemoryMgr->UnlockHandle(record);
  gMemoryMgr->DisposeHandle(record);
  ASSERT_EQ(error, 0);
}

// Refuses every transfer once `left` bytes went through, as a stopped
// progress indicator does.
class RefusingGuard : public VStreamSizeGuard {
 public:
  explicit RefusingGuard(int32_t left) : left_(left) {}
  bool RefuseTransfer(int32_t count) override { return (left_ -= count) < 0; }

 private:
  int32_t left_;
};

}  // namespace qzwrite_test
