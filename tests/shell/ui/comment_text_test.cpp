/*
 * Checks how comment texts are loaded from resources, edited in a text area and saved again. Plain
 * text records and full comment areas are both used as readers, over one resource file that the
 * fixture creates. Areas are made and closed through the properties call-back, with a recording
 * control in place of a real rich edit so that text, formats and selection can be read directly.
 * Each test must close its areas, since the teardown expects no window, no area list and no extra
 * framework memory.
 */
#include "shell/ui/comment_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The views fixture names the views' reference images; no image is compared here.
#ifndef QZ_VIEWS_GOLDEN
#define QZ_VIEWS_GOLDEN ""
#define QZ_VIEWS_IMAGES ""
#endif

#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/views/text/help_comment_stream.h"
#include "framework/views/text/vrich_text_area.h"
#include "framework/views/windows/vwindow.h"
#include "platform/base/endian.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "tests/framework/views/plugin/area_sender.h"
#include "tests/framework/views/text/recording_rich_edit.h"
#include "tests/framework/views/views_fixture.h"

namespace {

constexpr ResType kCommentType = FourCC("IHHE");

// An old plain help resource: 16 bits not read, the kind, then for kind 1
// the length and the text, little-endian.
std::vector<uint8_t> PlainHelp(uint16_t kind, const std::string& text, int32_t length) {
  std::vector<uint8_t> b = {0xAA, 0xBB, uint8_t(kind), uint8_t(kind >> 8)};
  if (kind == 1) {
    // Low byte first: a length of 5 is stored as 5, 0, 0, 0.
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(length) >> (8 * i)));
    b.insert(b.end(), text.begin(), text.end());
  }
  return b;
}

// The length comes from the record, as the text behind the handle is not taken to end with a zero.
std::string CommentTeText(TextEditRecord* te) {
  Handle h = TextEditTextHandle(te);
  return std::string(reinterpret_cast<const char*>(*h), size_t(te->teLength));
}

// A provider whose get operation reports the resource held by another process.
class HeldCommentFile : public VResFile {
 public:
  using VResFile::VResFile;
  // The resource is still fetched and returned as usual. Just the flag is overwritten, after the
  // base call so that the base cannot reset it, and a caller may pass null for it.
  Handle GetResource(ResType type, int16_t id, uint8_t* flag) override {
    Handle h = VResFile::GetResource(type, id, flag);
    if (flag) *flag = 1;
    return h;
  }
};

class CommentTextTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    UseVirtualClock(true);
    gSystem = new VSystem();
    RecordingRichEdit::Register();
    // The first byte is the length, 14. The literal is split because the C of the path is a hex
    // digit and would otherwise be read as part of the escape.
    const unsigned char name[] = "\x0E" "C:\\comment.rsr";
    CreateResourceFile(name);
    fileNumber_ = OpenResourceFile(name);
    ASSERT_GT(fileNumber_, 0);
    file_ = new VResFile(fileNumber_);
    // Taken once the system object and the file object exist, so the teardown has to compare
    // before it deletes them.
    usedBefore_ = gMemPool->GetUsedBytes();
  }
  void TearDown() override {
    // The host window goes with the last area on it.
    EXPECT_EQ(VWindow::CountWindows(), 0);
    EXPECT_EQ(CommentTextAreaList(), nullptr) << "the list goes with its last area";
    EXPECT_EQ(gMemPool->GetUsedBytes(), usedBefore_) << "framework memory left in use";
    delete file_;
    CloseResourceFile(fileNumber_);
    // The recorded controls are shared by all tests through a static member, so they are emptied
    // for the next one.
    RecordingRichEdit::controls.clear();
    delete gSystem;
    gSystem = nullptr;
    UseVirtualClock(false);
    DiscardEvents(kEveryEvent);
    DisposeAllWindowRecords();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    ViewsTest::TearDown();
  }
  // A result of -1 means the resource was not added. The assertion leaves just this helper, though
  // the test is still marked as failed.
  void Put(ResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    ASSERT_NE(file_->AddResource(type, id, nullptr, bytes.data(), int32_t(bytes.size())), -1);
  }
  // The properties dialog's host window, current as during a host event.
  void HostWindow() {
    window_ = new VWindow(static_cast<VFrame*>(nullptr), kWindowKindDocument, false, false, false);
    window_->SetPosition(40, 60, kInvalNone);
    window_->SetSize(300, 200, kInvalNone);
    window_->SetShown(true);
    SetCurrentPort(&window_->GetWindowRecord()->port);
  }
  // The area made through the properties' call-back (event 16).
  CommentTextArea* MakeArea(AreaSender* sender, intptr_t* slot) {
    // The call-back stores the new area in the caller's slot as an integer. The slot must start at
    // 0, so that an area that was not made comes back as null.
    PropertiesCommentArea(kAreaCreated, reinterpret_cast<const uint8_t*>("\x0C" "vAutoComment"), slot,
                          sender->Block(kAreaCreated));
    return reinterpret_cast<CommentTextArea*>(*slot);
  }
  // Sends the closing event with the same slot, which the call-back sets back to 0. The area
  // pointer must not be used afterwards.
  void CloseArea(AreaSender* sender, intptr_t* slot) {
    PropertiesCommentArea(kAreaClosing, reinterpret_cast<const uint8_t*>("\x0C" "vAutoComment"), slot,
                          sender->Block(kAreaClosing, kAreaMsgForceClose));
  }
  // Finds the recording object behind the area's inner text. Tests use it to see the real
  // contents, and to change them without going through the area.
  static RecordingRichEdit& Control(CommentTextArea* area) {
    return RecordingRichEdit::Of(area->GetInnerText()->GetControl());
  }

  FakeAreaHost host_;
  int16_t fileNumber_ = 0;
  VResFile* file_ = nullptr;
  VWindow* window_ = nullptr;
  int64_t usedBefore_ = 0;
  Sandbox sandbox_;
};

TEST_F(CommentTextTest, OldPlainHelpAndDamagedFormsLoadAsTheyShould) {
  Put(kCommentType, 1, PlainHelp(1, "Hello, world", 5));
  Put(kCommentType, 2, PlainHelp(0, "", 0));
  Put(kCommentType, 3, PlainHelp(1, "abc", 40));  // the length passes the end
  // The first four bytes are the signature as stored, low byte first. The next four give version
  // 127, which is refused; a text saved by the area carries 128.
  std::vector<uint8_t> badVersion = {'O', 'C', 'E', 'H', 127, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put(FourCC("HEXY"), 4, badVersion);
  // Stored as 'TEXT' but asked for below as 'styl' with the same id. No 'styl' resource exists,
  // and the load still succeeds with the plain text.
  Put(FourCC("TEXT"), 5, {'p', 'l', 'a', 'i', 'n'});
  // The bytes are a well-formed plain help, so it is the type alone that makes this load fail.
  Put(FourCC("ZZZZ"), 6, PlainHelp(1, "other", 5));

  const Rect box{0, 0, 100, 200};
  TextEditRecord* te = TextEditNewStyled(&box, &box);
  ASSERT_NE(te, nullptr);
  struct Case {
    ResType type;
    int16_t id;
    bool loaded;
    const char* text;
  } const cases[] = {
      {kCommentType, 1, true, "Hello"}, {kCommentType, 2, true, ""},     {kCommentType, 3, false, ""},
      {FourCC("HEXY"), 4, false, ""},   {FourCC("styl"), 5, true, "plain"}, {FourCC("ZZZZ"), 6, false, ""},
      {kCommentType, 99, false, ""},
  };
  for (const Case& c : cases) {
    // Old text is put in before each load, so an empty result proves that a failed load clears the
    // record and does not just leave it alone.
    TextEditSetText("stale", 5, te);
    EXPECT_EQ(LoadDesignHelpText(te, file_, c.type, c.id, 0), c.loaded) << c.id;
    EXPECT_EQ(CommentTeText(te), c.text) << c.id;
    EXPECT_EQ(te->styleTable[size_t(te->runs[0].styleIndex)].style.size, 9) << "the default style";
  }
  TextEditDispose(te);
}

TEST_F(CommentTextTest, AStyledTextSavedAsHecoComesBackWithItsRunsAndSelection) {
  HostWindow();
  AreaSender sender("vAutoComment", 0, 0, 120, 200);
  intptr_t slot = 0;
  CommentTextArea* area = MakeArea(&sender, &slot);
  ASSERT_NE(area, nullptr);
  ASSERT_NE(CommentTextAreaList(), nullptr);
  EXPECT_EQ(CommentTextAreaList()->GetCount(), 1);

  // A load that finds nothing returns false but still attaches the area, and leaves it writable,
  // so that a first text can be saved.
  EXPECT_FALSE(area->LoadText(file_, kCommentType, kAutomaticCommentId, false)) << "nothing stored yet";
  EXPECT_TRUE(area->IsAttached());
  EXPECT_FALSE(area->IsReadOnly());
  RecordingRichEdit& control = Control(area);
  RecordedCharFormat bold;
  bold.bold = true;
  // In twips, twentieths of a point: 240 is 12 points.
  bold.height = 240;
  control.SetText("Plain bold");
  // "Plain " takes positions 0 to 5, so 6 to 9 are the word "bold".
  for (size_t i = 6; i < 10; ++i) control.formats[i] = bold;
  // The selection crosses the style boundary at 6, so runs and selection are checked
  // independently.
  area->SetSelection(2, 7);
  // Changing the control directly does not mark the area as modified, and an unmodified area
  // writes nothing. The flag is therefore set by hand before the real save.
  EXPECT_FALSE(area->SaveText(file_, kCommentType, kAutomaticCommentId)) << "not modified";
  area->SetModified(true);
  ASSERT_TRUE(area->SaveText(file_, kCommentType, kAutomaticCommentId));
  EXPECT_FALSE(area->IsModified());

  // The stored bytes: 'HECO' little-endian, version 128, then the blocks.
  uint8_t flag = 0;
  Handle stored = file_->GetResource(kCommentType, kAutomaticCommentId, &flag);
  ASSERT_NE(stored, nullptr);
  const auto* bytes = static_cast<const uint8_t*>(file_->LockResourceData(stored));
  EXPECT_EQ(LoadLE32(bytes), kHelpCommentSignature);
  // The signature is stored as the bytes 4F 43 45 48. Those at +2, 45 48, read as 0x4845 where an
  // old plain resource has its kind, 0 or 1, so the two forms cannot be confused.
  EXPECT_EQ(LoadLE16(bytes + 2), 0x4845) << "the form at +2 is neither 0 nor 1";
  EXPECT_EQ(LoadLE32(bytes + 4), 128u);
  file_->UnlockResourceData(stored);
  file_->ReleaseResourceHandle(stored);

  const Rect box{0, 0, 100, 200};
  TextEditRecord* te = TextEditNewStyled(&box, &box);
  ASSERT_TRUE(LoadDesignHelpText(te, file_, kCommentType, kAutomaticCommentId, 0));
  EXPECT_EQ(CommentTeText(te), "Plain bold");
  EXPECT_EQ(te->selStart, 2);
  EXPECT_EQ(te->selEnd, 7);
  // One run starts at 0 for the plain part and one at 6 for the bold part.
  ASSERT_EQ(te->runs.size(), 2u);
  EXPECT_EQ(te->runs[1].start, 6);
  const TextEditStyle& second = te->styleTable[size_t(te->runs[1].styleIndex)].style;
  EXPECT_EQ(second.face & 1, 1) << "bold";
  EXPECT_EQ(second.size, VRichTextArea::TwipsToSize(240));
  TextEditDispose(te);

  // A second area on the same resource reads it back through the text area.
  AreaSender other("vOther", 130, 0, 190, 200);
  intptr_t otherSlot = 0;
  CommentTextArea* again = MakeArea(&other, &otherSlot);
  // The first area is still open, so the list holds two. Closing the second must leave the first
  // in place.
  ASSERT_TRUE(again->LoadText(file_, kCommentType, kAutomaticCommentId, false));
  EXPECT_EQ(Control(again).text, "Plain bold");
  EXPECT_EQ(Control(again).formats[7].bold, true);
  EXPECT_EQ(Control(again).start, 2);
  EXPECT_EQ(Control(again).end, 7);
  EXPECT_EQ(CommentTextAreaList()->GetCount(), 2);
  CloseArea(&other, &otherSlot);
  EXPECT_EQ(otherSlot, 0);
  CloseArea(&sender, &slot);
}

TEST_F(CommentTextTest, InsertsPlaceholdersUnlessTheValuesFlagIsSet) {
  HostWindow();
  AreaSender sender("vAutoComment", 0, 0, 120, 200);
  intptr_t slot = 0;
  CommentTextArea* area = MakeArea(&sender, &slot);
  area->LoadText(file_, kCommentType, kAutomaticCommentId, false);
  EXPECT_TRUE(area->GetValuesFlag()) << "values at construction";
  area->SetValuesFlag(false);
  // The cases share one area, and each placeholder is inserted after the one before, so the
  // expected text grows from "#D" to "#D#N#H".
  struct Case {
    int32_t command;
    const char* text;
  } const cases[] = {{kCommentInsertDate, "#D"}, {kCommentInsertUserName, "#D#N"}, {kCommentInsertTime, "#D#N#H"}};
  for (const Case& c : cases) {
    EXPECT_TRUE(area->DoCommand(area, c.command, 0));
    EXPECT_EQ(Control(area).text, c.text);
  }
  EXPECT_TRUE(area->IsModified());
  // Style and editing commands act on the selection (and never loop back
  // through the inner view's messages to the area).
  area->SetSelection(0, 2);
  EXPECT_TRUE(area->DoCommand(area, kStyleReportBold, 1));
  EXPECT_TRUE(Control(area).formats[1].bold);
  EXPECT_FALSE(Control(area).formats[2].bold);
  EXPECT_TRUE(area->DoCommand(area, kEditClear, 0));
  EXPECT_EQ(Control(area).text, "#N#H");
  // An empty selection at the end of the four characters, so the date is appended and replaces
  // nothing.
  area->SetSelection(4, 4);
  area->SetValuesFlag(true);
  area->DoCommand(area, kCommentInsertDate, 0);
  const std::string withDate = Control(area).text;
  // "#N#H" has 4 characters, so the result must be longer than 8: at least five more, where a
  // placeholder would add two. The exact date format is left open.
  EXPECT_GT(withDate.size(), std::string("#N#H").size() + 4) << withDate;
  EXPECT_EQ(withDate.find("#D"), std::string::npos) << "a date, not the placeholder";
  CloseArea(&sender, &slot);
}

TEST_F(CommentTextTest, AnAreaOpensReadOnlyWhileAnotherProcessHoldsTheText) {
  Put(kCommentType, 7, PlainHelp(1, "kept", 4));
  // Opened on the same file number as the fixture's file, so it finds the resource that was just
  // stored there.
  HeldCommentFile held(fileNumber_);
  HostWindow();
  AreaSender sender("vAutoComment", 0, 0, 120, 200);
  intptr_t slot = 0;
  CommentTextArea* area = MakeArea(&sender, &slot);
  area->LoadText(&held, kCommentType, 7, false);
  EXPECT_TRUE(area->IsReadOnly());
  // Marked as modified first, so that the refusal to save comes from the read-only state and not
  // from an unchanged text.
  area->SetModified(true);
  EXPECT_FALSE(area->SaveText(&held, kCommentType, 7)) << "a read-only area saves nothing";
  EXPECT_FALSE(area->DoCommand(area, kEditPaste, 0));

  struct Key {
    uint16_t code;
    uint8_t flags;
    bool readOnly;
    // Code 65 passes when the text can be edited, or when flags is 1, but not in a plain read-only
    // text. Of the read-only cases without flags, 140 and 145 pass and 146 does not.
    bool passes;
  } const keys[] = {{65, 0, true, false}, {65, 0, false, true}, {140, 0, true, true},
                    {145, 0, true, true}, {146, 0, true, false}, {65, 1, true, true}};
  for (const Key& k : keys) EXPECT_EQ(CommentKeyPasses(k.code, k.flags, k.readOnly), k.passes) << k.code;
  // Closed while the file object it loaded from is still alive, as that object is a local of this
  // test.
  CloseArea(&sender, &slot);
}

}  // namespace
