// The native rich-text view over a recording rich edit control: its text
// and style table as stream objects (a 32-bit length, then the bytes), the
// style table read back into the control run by run, the read-only state
// that refuses changes, insertion at the caret and the text commands.
//
// The views fixtures name the views program's golden folders; nothing here
// is drawn against them.
#ifndef QZ_VIEWS_GOLDEN
#define QZ_VIEWS_GOLDEN ""
#define QZ_VIEWS_IMAGES ""
#endif

#include "framework/controls/richtext/native_rich_text_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/views/geometry/vpoint.h"
#include "platform/base/endian.h"
#include "tests/framework/views/frames/frames_fixture.h"
#include "tests/framework/views/text/recording_rich_edit.h"

namespace {

std::vector<uint8_t> RichViewBytes(Handle handle) {
  if (!handle) return {};
  const int32_t size = gMemoryMgr->GetHandleSize(handle);
  const auto* data = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
  std::vector<uint8_t> bytes(data, data + size);
  gMemoryMgr->UnlockHandle(handle);
  return bytes;
}

class NativeRichTextViewTest : public FramesTest {
 protected:
  void SetUp() override {
    FramesTest::SetUp();
    gSystem = new VSystem();
    RecordingRichEdit::Register();
    const VRect place(10, 10, 150, 100);
    view_ = new NativeRichTextView(root_, true, kRichViewVerticalBar, &place);
  }
  void TearDown() override {
    delete view_;
    delete gSystem;
    gSystem = nullptr;
    RecordingRichEdit::controls.clear();
    FramesTest::TearDown();
  }
  RecordingRichEdit& Control() { return RecordingRichEdit::Of(view_->GetControl()); }
  // What the object writes to a big-endian stream over a new handle.
  std::vector<uint8_t> Written(VObject* object) {
    Handle handle = nullptr;
    std::vector<uint8_t> bytes;
    {
      VHandleStream stream(&handle);
      stream.SetByteOrder(kOrderLittle, kOrderBig);
      stream.OpenForWrite();
      EXPECT_EQ(object->WriteToStream(&stream, 0), 0);
      stream.CloseWrite(true);
      bytes = RichViewBytes(handle);
    }
    gMemoryMgr->DisposeHandle(handle);
    return bytes;
  }
  static VUniString Ansi(const char* text) {
    VUniString s;
    s.SetCString(text, kCharSetAnsi);
    return s;
  }

  NativeRichTextView* view_ = nullptr;
};

TEST_F(NativeRichTextViewTest, TheTextGoesToAStreamAsItsLengthAndItsBytes) {
  Control().SetText("Hello");
  VRichTextBlock* text = view_->NewTextObject();
  const std::vector<uint8_t> expected = {0, 0, 0, 5, 'H', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(Written(text), expected);
  delete text;

  Control().SetText("");
  VRichTextBlock* empty = view_->NewTextObject();
  VRichTextBlock* noStyles = view_->NewStyleObject();
  EXPECT_EQ(Written(empty), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(Written(noStyles), (std::vector<uint8_t>{0, 0, 0, 0}));
  delete empty;
  delete noStyles;
}

TEST_F(NativeRichTextViewTest, AStyleTableHasOneRunPerStretchAndReadsBackIntoTheControl) {
  RecordedCharFormat plain;
  RecordedCharFormat bold = plain;
  bold.bold = true;
  bold.color = 0x0000FF;  // red
  Control().SetText("abcd", plain);
  Control().formats[2] = bold;
  Control().formats[3] = bold;
  Control().start = 1, Control().end = 1;

  Handle scrap = view_->GetStyleScrap();
  ASSERT_NE(scrap, nullptr);
  const std::vector<uint8_t> bytes = RichViewBytes(scrap);
  ASSERT_EQ(bytes.size(), 2u + 2 * 20);
  EXPECT_EQ(LoadBE16(bytes.data()), 2);
  EXPECT_EQ(LoadBE32(&bytes[2]), 0u);
  EXPECT_EQ(LoadBE32(&bytes[22]), 2u);
  EXPECT_EQ(bytes[2 + 10], 0);
  EXPECT_EQ(bytes[22 + 10], 1);  // bold
  EXPECT_EQ(LoadBE16(&bytes[22 + 12]), VRichTextArea::TwipsToSize(180));
  EXPECT_EQ(LoadBE16(&bytes[22 + 14]), 0xFFFF);  // red, widened
  EXPECT_EQ(LoadBE16(&bytes[22 + 16]), 0);
  // The selection is put back after the walk.
  EXPECT_EQ(Control().start, 1);
  EXPECT_EQ(Control().end, 1);

  // Another text takes the same runs.
  Control().SetText("wxyz", plain);
  ASSERT_TRUE(view_->ApplyStyleScrap(bytes.data(), int32_t(bytes.size()), true));
  EXPECT_FALSE(Control().formats[1].bold);
  EXPECT_TRUE(Control().formats[2].bold);
  EXPECT_TRUE(Control().formats[3].bold);
  EXPECT_EQ(Control().formats[3].color, 0x0000FFu);
  // The stream object of the style table is the scrap's length and bytes.
  VRichTextBlock* styles = view_->NewStyleObject();
  const std::vector<uint8_t> written = Written(styles);
  ASSERT_EQ(written.size(), 4 + bytes.size());
  EXPECT_EQ(LoadBE32(written.data()), bytes.size());
  delete styles;
  gMemoryMgr->DisposeHandle(scrap);

  // Outline and shadow are faces the control keeps: they go out and come
  // back with the runs.
  RecordedCharFormat drawn = plain;
  drawn.outline = true;
  drawn.shadow = true;
  Control().SetText("ab", plain);
  Control().formats[1] = drawn;
  Handle faces = view_->GetStyleScrap();
  ASSERT_NE(faces, nullptr);
  const std::vector<uint8_t> faceBytes = RichViewBytes(faces);
  gMemoryMgr->DisposeHandle(faces);
  ASSERT_EQ(LoadBE16(faceBytes.data()), 2);
  EXPECT_EQ(faceBytes[22 + 10], 8 | 16);
  Control().SetText("cd", plain);
  ASSERT_TRUE(view_->ApplyStyleScrap(faceBytes.data(), int32_t(faceBytes.size()), true));
  EXPECT_FALSE(Control().formats[0].outline);
  EXPECT_TRUE(Control().formats[1].outline);
  EXPECT_TRUE(Control().formats[1].shadow);

  // A count that needs more bytes than given is refused.
  const uint8_t lying[4] = {0, 3, 0, 0};
  EXPECT_FALSE(view_->ApplyStyleScrap(lying, 4, true));
}

TEST_F(NativeRichTextViewTest, ReadOnlyRefusesChangesButNotCopying) {
  Control().SetText("abc");
  Control().start = Control().end = 1;
  view_->SetReadOnly(true);
  EXPECT_TRUE(view_->IsReadOnly());
  EXPECT_EQ(Control().Count(kRichEditSetReadOnly), 1);
  const VUniString fourteen = Ansi("14");
  EXPECT_FALSE(view_->InsertText("XY", 2));
  for (int32_t command : {kEditUndo, kEditCut, kEditPaste, kEditClear, kRichCommandBold}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(view_->DoTextCommand(command, 1, &fourteen));
  }
  EXPECT_EQ(Control().text, "abc");
  EXPECT_FALSE(view_->IsModified());
  EXPECT_TRUE(view_->DoTextCommand(kEditCopy, 0, nullptr));

  view_->SetReadOnly(false);
  EXPECT_TRUE(view_->InsertText("XY", 2));
  EXPECT_EQ(Control().text, "aXYbc");
  EXPECT_TRUE(view_->IsModified());
}

TEST_F(NativeRichTextViewTest, StyleCommandsApplyToTheSelection) {
  Control().SetText("abc");
  Control().start = 0, Control().end = 2;
  const VUniString fourteen = Ansi("14");
  EXPECT_TRUE(view_->DoTextCommand(kRichCommandSize, 0, &fourteen));
  EXPECT_TRUE(view_->DoTextCommand(kRichCommandBold, 1, nullptr));
  EXPECT_TRUE(view_->DoTextCommand(kRichCommandItalic, 1, nullptr));
  EXPECT_EQ(Control().formats[0].height, VRichTextArea::SizeToTwips(14));
  EXPECT_TRUE(Control().formats[1].bold);
  EXPECT_TRUE(Control().formats[1].italic);
  EXPECT_FALSE(Control().formats[2].bold);
  // A size that is no number, and an unknown command, change nothing.
  const VUniString word = Ansi("big");
  EXPECT_FALSE(view_->DoTextCommand(kRichCommandSize, 0, &word));
  EXPECT_FALSE(view_->DoTextCommand(9999, 0, nullptr));
}

TEST_F(NativeRichTextViewTest, ItTakesDragsOfTheKindItWasGivenUnlessReadOnly) {
  const VUniString help = Ansi("IHHE"), text = Ansi("TEXT");
  VDropSite helpSource, textSource;
  helpSource.SetFlags(1);
  textSource.SetFlags(1);
  helpSource.AddKind(true, false, &help);
  textSource.AddKind(true, false, &text);
  const VPoint point(5, 5);
  EXPECT_EQ(view_->GetDropSite(), nullptr);
  EXPECT_FALSE(view_->AcceptsDrop(&helpSource, 1, point));

  ASSERT_TRUE(view_->TakeDragKind(&help));
  EXPECT_TRUE(view_->AcceptsDrop(&helpSource, 1, point));
  EXPECT_FALSE(view_->AcceptsDrop(&textSource, 1, point));
  view_->SetReadOnly(true);
  EXPECT_FALSE(view_->AcceptsDrop(&helpSource, 1, point));
}

}  // namespace
