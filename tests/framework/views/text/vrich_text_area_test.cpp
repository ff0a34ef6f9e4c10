/*
 * Drives VRichTextArea against a recording control that stands in for the system's rich edit
 * window. SetUp registers the recording class, NewArea builds an area whose control is of that
 * class, and Control reaches the recorder behind it, so a test can act on one side and check the
 * other through its text, formats and message log. Mouse and key tests script their input and then
 * call Pump to have it dispatched. Stream tests write through Out, compare the bytes or read them
 * into a second area, and rely on the last argument to choose RTF (true) or the run format
 * (false).
 */
#include "framework/views/text/vrich_text_area.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/io/vblock_stream.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/views/vkey_event.h"
#include "platform/ui/input.h"
#include "tests/framework/views/frames/frames_fixture.h"
#include "tests/framework/views/text/recording_rich_edit.h"

namespace {

// Holds the arguments of the latest menu request, while shown counts the requests since SetUp
// reset it.
struct RichPopUp {
  VFrame* owner = nullptr;
  int16_t menuId = 0;
  int32_t x = 0, y = 0;
  bool small = false;
  int32_t shown = 0;
};
RichPopUp gRichPopUp;

int32_t RecordRichPopUp(VFrame* owner, VResFile*, int16_t menuId, int32_t x, int32_t y, int16_t, bool small) {
  // The new value is built in full before the assignment, so the old count is still there to be
  // raised by one.
  gRichPopUp = RichPopUp{owner, menuId, x, y, small, gRichPopUp.shown + 1};
  return 0;
}

std::string RichAscii(const VString& s) {
  char buffer[256];
  s.GetCString(buffer, int32_t(sizeof buffer), kCharSetAnsi);
  return buffer;
}

// The bytes a stream over a handle holds.
std::vector<uint8_t> RichBytesOf(Handle handle) {
  const int32_t size = gMemoryMgr->GetHandleSize(handle);
  const auto* data = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
  // The bytes are copied while the handle is locked, so the result stays valid after the handle is
  // unlocked or disposed of. Disposal is left to the caller.
  std::vector<uint8_t> bytes(data, data + size);
  gMemoryMgr->UnlockHandle(handle);
  return bytes;
}

// Writes the high byte first whatever the machine's own order: 0x7F7E goes out as 7F 7E.
void PutRichBE16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(uint8_t(v >> 8));
  out->push_back(uint8_t(v));
}
void PutRichBE32(std::vector<uint8_t>* out, uint32_t v) {
  PutRichBE16(out, uint16_t(v >> 16));
  PutRichBE16(out, uint16_t(v));
}
// A style change takes seven bytes: two zeros, the code and a four-byte value. The zero pair tells
// it from a character, whose pair is not zero as a whole; a size of 12 ends in 00 00 00 0C.
void PutRichChange(std::vector<uint8_t>* out, uint8_t code, uint32_t value) {
  PutRichBE16(out, 0);
  out->push_back(code);
  PutRichBE32(out, value);
}

class VRichTextAreaTest : public FramesTest {
 protected:

  void SetUp() override {
    FramesTest::SetUp();
    gSystem = new VSystem();
    // The class must be registered before NewArea is called, because an area has its control as
    // soon as it is constructed.
    RecordingRichEdit::Register();
    gRichPopUp = RichPopUp{};
    InstallPopUpMenuRoutine(&RecordRichPopUp);
  }
  void TearDown() override {
    InstallPopUpMenuRoutine(nullptr);
    delete gSystem;
    gSystem = nullptr;
    // The list is static, so entries left in it would be carried into the next test.
    RecordingRichEdit::controls.clear();
    FramesTest::TearDown();
  }

  VRichTextArea* NewArea(bool vertical = false, bool horizontal = false) {
    // Left, top, width and height; the first test checks the control against these same four
    // numbers.
    const VRect place(30, 20, 120, 80);
    return new VRichTextArea(root_, vertical, horizontal, &place);
  }
  static RecordingRichEdit& Control(VRichTextArea* area) { return RecordingRichEdit::Of(area->GetControl()); }

  // Takes the scripted input as the message loop does, input messages only.
  void Pump() {
    win::MSG msg{};
    // The filter takes key and mouse messages and leaves others, such as painting, in the queue.
    // Without a translation step, key presses make no character messages. The limit of 100 ends
    // the loop even if dispatching keeps posting new input.
    for (int32_t i = 0; i < 100 && win::PeekMessageA(&msg, nullptr, win::WM_KEYDOWN, win::WM_MOUSEWHEEL, win::PM_REMOVE); ++i)
      win::DispatchMessageA(&msg);
  }
  // A point of the area as a screen point.
  void AreaScreenPoint(VRichTextArea* area, int32_t h, int32_t v, int32_t* sx, int32_t* sy) {
    area->GetScreenOrigin(sx, sy);
    *sx += h, *sy += v;
  }

  // A stream over a handle in big-endian order, open for writing.
  struct Out {
    // The stream is given the address of this field, so the handle is declared first, and an Out
    // must stay where it was built: a copy's stream would still point at the first one's handle.
    Handle handle = nullptr;
    VHandleStream stream{&handle};
    Out() {
      // Readers of the run format pass the same two orders the other way round. With this setting
      // multi-byte values leave high byte first, which is what the PutRich helpers build.
      stream.SetByteOrder(kOrderLittle, kOrderBig);
      stream.OpenForWrite();
    }
    ~Out() { gMemoryMgr->DisposeHandle(handle); }
  };
};

TEST_F(VRichTextAreaTest, TheControlIsAChildOfTheViewsWindowOverTheViewWithTheAreasProcedure) {
  struct Case {
    bool vertical, horizontal;
    win::DWORD style;
  };
  // Each bar adds its own bits to the common style, and the last case is the sum of both:
  // 0x00200040 and 0x00100080 together add 0x003000C0.
  for (const Case& c : {Case{false, false, 0x5C018004}, Case{true, false, 0x5C018004 | 0x00200040},
                        Case{false, true, 0x5C018004 | 0x00100080}, Case{true, true, 0x5C318004 | 0xC0}}) {
    VRichTextArea* area = NewArea(c.vertical, c.horizontal);
    win::HWND control = area->GetControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(win::DWORD(win::GetWindowLongA(control, win::GWL_STYLE)), c.style) << c.vertical << c.horizontal;
    EXPECT_EQ(win::GetParent(control), hwnd_);
    EXPECT_EQ(win::GetWindowLongA(control, win::GWL_USERDATA), reinterpret_cast<intptr_t>(area));
    EXPECT_NE(win::GetWindowLongA(control, win::GWL_WNDPROC), reinterpret_cast<intptr_t>(&RecordingRichEdit::Proc))
        << "subclassed";
    win::RECT r{};
    win::GetWindowRect(control, &r);
    // GetWindowRect answers in screen coordinates, so the screen position of the parent's client
    // origin is subtracted to get the place within the parent.
    win::POINT corner{0, 0};
    win::ClientToScreen(hwnd_, &corner);
    EXPECT_EQ(r.left - corner.x, 30);
    EXPECT_EQ(r.top - corner.y, 20);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(r.bottom - r.top, 80);
    EXPECT_FALSE(win::IsWindowEnabled(control)) << "disabled until the area has the focus";
    // A second subclassing must not make the procedure its own predecessor.
    area->Subclass();
    RecordingRichEdit::Of(control).log.clear();
    // Had the area's procedure been saved as its own predecessor, passing this message on would
    // call itself without end. A count of one shows that the message still reaches the control,
    // and only once.
    win::SendMessageA(control, win::EM_CANUNDO, 0, 0);
    EXPECT_EQ(RecordingRichEdit::Of(control).Count(win::EM_CANUNDO), 1);
    area->Close();
    delete area;
    EXPECT_FALSE(win::IsWindow(control)) << "the control goes with the area";
  }
}

TEST_F(VRichTextAreaTest, AControlDestroyedUnderTheAreaIsForgotten) {
  // The host may take its child windows down first; a kept handle could
  // later name another window.
  VRichTextArea* area = NewArea();
  win::HWND control = area->GetControl();
  ASSERT_NE(control, nullptr);
  win::DestroyWindow(control);
  // From here on the area has no control: the length is answered as 0, and taking the focus,
  // closing and deleting must all work without one.
  EXPECT_EQ(area->GetControl(), nullptr);
  EXPECT_EQ(area->GetLength(true), 0);
  area->TakeFocus();
  area->Close();
  delete area;
}

TEST_F(VRichTextAreaTest, FocusEnablesTheControlAndDrawingPlacesIt) {
  VRichTextArea* area = NewArea();
  win::HWND control = area->GetControl();
  area->TakeFocus();
  EXPECT_TRUE(win::IsWindowEnabled(control));
  EXPECT_TRUE(area->IsFocused());
  area->LoseFocus(nullptr);
  EXPECT_FALSE(win::IsWindowEnabled(control));
  EXPECT_FALSE(area->IsFocused());

  area->SetPosition(50, 40, kInvalNone);
  // Cleared after the move, so that the one EM_GETRECT counted below belongs to Draw.
  Control(area).log.clear();
  area->Draw(nullptr);
  win::RECT r{};
  win::GetWindowRect(control, &r);
  win::POINT corner{0, 0};
  win::ClientToScreen(hwnd_, &corner);
  EXPECT_EQ(r.left - corner.x, 50);
  EXPECT_EQ(r.top - corner.y, 40);
  EXPECT_EQ(Control(area).Count(win::EM_GETRECT), 1);
  EXPECT_FALSE(win::NativeUpdateRegion(control).IsEmpty()) << "the formatting rectangle waits to be painted";

  area->SetShown(false);
  EXPECT_FALSE(win::IsWindowVisible(control));
  area->SetShown(true);
  EXPECT_TRUE(win::IsWindowVisible(control));
}

// The right button goes to the framework's menu at the click point; the
// control never sees the press.
TEST_F(VRichTextAreaTest, TheRightButtonShowsTheFrameworksMenuAndNeverReachesTheControl) {
  VRichTextArea* area = NewArea();
  area->TakeFocus();
  int32_t sx = 0, sy = 0;
  // The point is (25, 15) within the area, and the menu is expected at the same place in screen
  // coordinates.
  AreaScreenPoint(area, 25, 15, &sx, &sy);
  {
    InputScript script;
    script.RightClick(sx, sy);
    Pump();
  }
  EXPECT_EQ(gRichPopUp.shown, 1);
  EXPECT_EQ(gRichPopUp.owner, area);
  EXPECT_EQ(gRichPopUp.menuId, kTextAreaMenuId);
  EXPECT_TRUE(gRichPopUp.small);
  EXPECT_EQ(gRichPopUp.x, sx);
  EXPECT_EQ(gRichPopUp.y, sy);
  EXPECT_EQ(Control(area).Count(win::WM_RBUTTONDOWN), 0);
}

TEST_F(VRichTextAreaTest, AWheelNotchScrollsOneLineAndTheControlSeesNoDelta) {
  VRichTextArea* area = NewArea();
  area->TakeFocus();
  // TakeFocus has to come first because it enables the control, and a disabled window cannot take
  // the keyboard focus.
  win::SetFocus(area->GetControl());
  int32_t sx = 0, sy = 0;
  AreaScreenPoint(area, 10, 10, &sx, &sy);
  struct Case {
    int32_t notches;
    win::WPARAM code;
  };
  // A negative notch scrolls down and a positive one up.
  for (const Case& c : {Case{-1, win::SB_LINEDOWN}, Case{1, win::SB_LINEUP}}) {
    Control(area).log.clear();
    {
      InputScript script;
      script.Wheel(sx, sy, c.notches);
      Pump();
    }
    std::vector<RecordedMessage> seen;
    for (const RecordedMessage& m : Control(area).log)
      if (m.message == win::WM_VSCROLL || m.message == win::WM_MOUSEWHEEL) seen.push_back(m);
    // One notch gives exactly two messages in this order: the line scroll, then the wheel message
    // with its wParam replaced by the scroll code. A wheel message normally has its delta in the
    // high word, so comparing the whole wParam shows that the delta is gone.
    ASSERT_EQ(seen.size(), 2u) << c.notches;
    EXPECT_EQ(seen[0].message, win::WM_VSCROLL);
    EXPECT_EQ(seen[0].wParam, c.code);
    EXPECT_EQ(seen[0].lParam, 0);
    EXPECT_EQ(seen[1].message, win::WM_MOUSEWHEEL);
    EXPECT_EQ(seen[1].wParam, c.code) << "no wheel delta in the high word";
    EXPECT_EQ(seen[1].lParam, 0);
  }
}

// Every key press and release marks the area modified, and the parent
// hears of each.
TEST_F(VRichTextAreaTest, EveryKeyPressAndReleaseMarksTheAreaModified) {
  VRichTextArea* area = NewArea();
  area->TakeFocus();
  win::SetFocus(area->GetControl());
  // 77 is the code the parent is to receive; it is counted among the parent's messages below.
  area->SetNotification(77);
  for (int32_t key : {win::VK_LEFT, win::VK_DOWN, int32_t('A'), win::VK_RETURN}) {
    // Reset for each key, so the flag and the messages seen afterwards come from this key alone.
    // The arrow keys count too, although they change no text.
    area->SetModified(false);
    root_->messages.clear();
    Control(area).log.clear();
    {
      InputScript script;
      script.Key(key);
      Pump();
    }
    EXPECT_TRUE(area->IsModified()) << key;
    int32_t heard = 0;
    for (const FrameMessage& m : root_->messages) heard += m.code == 77;
    EXPECT_EQ(heard, 2) << "press and release, key " << key;
    EXPECT_EQ(Control(area).Count(win::WM_KEYDOWN), 1) << "the control still types";
    EXPECT_EQ(Control(area).Count(win::WM_KEYUP), 1);
  }
}

TEST_F(VRichTextAreaTest, ReturnAndEnterGoToTheControlAndCommandKeysArePassedOn) {
  VRichTextArea* area = NewArea();
  // Both key codes must reach the control as 13, in wParam as well as lParam, so 152 has to be
  // mapped on the way.
  for (uint16_t key : {uint16_t(13), uint16_t(152)}) {
    Control(area).log.clear();
    VKeyEvent event(0, key, 0, 0, 0);
    EXPECT_EQ(area->HandleKey(event), 0);
    ASSERT_EQ(Control(area).Count(win::WM_KEYDOWN), 1);
    EXPECT_EQ(Control(area).log.back().wParam, 13u);
    EXPECT_EQ(Control(area).log.back().lParam, 13);
  }
  VKeyEvent command('c', 'c', 1, 0, 0);
  Control(area).log.clear();
  // An answer of 1 passes the key on and 0 means it was dealt with. The empty log shows that the
  // control got no message at all for the command key.
  EXPECT_EQ(area->HandleKey(command), 1);
  EXPECT_TRUE(Control(area).log.empty());
}

TEST_F(VRichTextAreaTest, StylesGoToTheSelectionAsCharacterFormats) {
  VRichTextArea* area = NewArea();
  RecordingRichEdit& c = Control(area);
  c.SetText("abcd");
  // Selects characters 1 and 2 of "abcd", so formats 0 and 3 must keep their defaults while 1 and
  // 2 change together.
  area->SetSelection(1, 3);
  area->SetBold(true);
  area->SetItalic(true);
  area->SetUnderline(true);
  area->SetSize(24);
  area->SetColor(0x0000FF);
  EXPECT_EQ(c.formats[0], RecordedCharFormat{});
  const RecordedCharFormat styled = c.formats[1];
  EXPECT_TRUE(styled.bold && styled.italic);
  EXPECT_EQ(styled.underline, 1);
  // 24 * 1440 / 96 is 360, or 15 twips for each unit of size. The same factor stands behind the
  // heights written as 12 * 15 and 20 * 15 further down, and GetSize has to undo it to answer 24.
  EXPECT_EQ(styled.height, 24 * 1440 / 96) << "sizes pass as twips";
  EXPECT_EQ(styled.color, 0x0000FFu);
  EXPECT_EQ(c.formats[2], styled);
  EXPECT_EQ(c.formats[3], RecordedCharFormat{});
  EXPECT_TRUE(area->IsModified());

  int16_t size = 0;
  EXPECT_TRUE(area->GetSize(&size));
  EXPECT_EQ(size, 24);
  int32_t color = 0;
  EXPECT_TRUE(area->GetColor(&color));
  EXPECT_EQ(color, 0x0000FF) << "the text colour that SetColor set";
  VStr<31> face;
  EXPECT_TRUE(area->GetFontName(&face));
  EXPECT_EQ(RichAscii(face), "Arial");

  // SetPlain leaves the faces; the condensed and extended faces and the
  // background are not the control's.
  c.log.clear();
  area->SetPlain();
  area->SetCondensed(true);
  area->SetExtended(true);
  area->SetBackground(0x00FF00);
  EXPECT_EQ(c.formats[1], styled);
  // One format message for all four calls together, and it left the styled character as it was.
  EXPECT_EQ(c.Count(win::EM_SETCHARFORMAT), 1);
  uint8_t faces = 0;
  EXPECT_FALSE(area->GetFace(&faces)) << "the faces are filled in but the answer is false";
  // Bold, italic and underline add up to 7. The byte is filled in although the call answers false,
  // so the two are checked apart.
  EXPECT_EQ(faces, 1 | 2 | 4);
  area->SetUnderline(false);
  EXPECT_EQ(c.formats[1].underline, 0);
  EXPECT_EQ(c.badSizes, 0) << "every record carries its size";

  struct Align {
    int16_t alignment;
    uint16_t control;
  };
  // The values cannot be had by adding a constant: centre comes before right here, while the
  // control's own constants number right as 2 and centre as 3.
  for (const Align& a : {Align{0, win::PFA_LEFT}, Align{1, win::PFA_CENTER}, Align{2, win::PFA_RIGHT},
                         Align{3, win::PFA_JUSTIFY}}) {
    area->SetAlignment(a.alignment);
    EXPECT_EQ(c.alignment, a.control) << a.alignment;
  }
  EXPECT_EQ(c.badSizes, 0);
}

TEST_F(VRichTextAreaTest, TextGoesInFromTheMacSetAndComesOutAsTheControlKeepsIt) {
  VRichTextArea* area = NewArea();
  RecordingRichEdit& c = Control(area);
  // Mac 0x8E is e acute, ANSI 0xE9.
  EXPECT_TRUE(area->SetTextBytes("caf\x8E\rx", 6, true));
  EXPECT_EQ(c.text, "caf\xE9\rx");
  // The area's length counts the line end as the one character the control keeps, giving 6,
  // whereas GetText below expands it to CR LF and gives 7.
  EXPECT_EQ(area->GetLength(true), 6);

  VStr<255> all;
  area->GetText(&all, true);
  EXPECT_EQ(all.GetLength(), 7) << "line ends as CR LF";
  // Character positions in the string count from one, so 4 is the accented letter of "café".
  EXPECT_EQ(all.GetUniChar(4), char16_t(0xE9));
  area->SetSelection(1, 3);
  EXPECT_EQ(area->GetLength(false), 2);
  VStr<255> part;
  area->GetText(&part, false);
  EXPECT_EQ(RichAscii(part), "af");
  area->SetSelection(2, 2);
  area->GetText(&part, false);
  // The string still held "af" from the call before, so this also shows that an empty selection
  // overwrites the old contents.
  EXPECT_EQ(part.GetLength(), 0);

  // The block holds Mac bytes; the control keeps its text through the RTF
  // round trip that follows.
  Handle block = area->GetTextBlock(true);
  ASSERT_NE(block, nullptr);
  const std::vector<uint8_t> bytes = RichBytesOf(block);
  // The block belongs to the caller, and its bytes were copied out above before it is disposed of.
  gMemoryMgr->DisposeHandle(block);
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "caf\x8E");
  EXPECT_EQ(c.text, "caf\xE9\rx");

  // Replacing a range replaces that range, whatever was selected.
  area->SetSelection(0, 1);
  VStr<31> with;
  with.SetCString("XY", kCharSetAnsi);
  // The arguments are a start and a length: two characters from offset 4, the line end and the
  // "x", give way to "XY", although 0 to 1 was selected.
  EXPECT_TRUE(area->ReplaceRange(4, 2, &with));
  EXPECT_EQ(c.text, "caf\xE9XY");
  EXPECT_EQ(area->Find(0, &with, true), 4);
  int32_t start = 0, end = 0;
  area->GetSelection(&start, &end);
  // After the replacement and the search the selection covers "XY", from offset 4 up to but not
  // including 6.
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 6);
  VStr<31> missing;
  missing.SetCString("zz", kCharSetAnsi);
  EXPECT_EQ(area->Find(0, &missing, false), -1);

  area->Clear(true);
  EXPECT_EQ(c.text, "");
  EXPECT_TRUE(area->SetTextBytesAlias("q", 1, true)) << "answers true and does nothing";
  EXPECT_EQ(c.text, "");
  EXPECT_EQ(area->GetTextBlockAlias(true), nullptr);
}

TEST_F(VRichTextAreaTest, RtfGoesOutAndComesBackThroughTheStreamCallbacks) {
  VRichTextArea* area = NewArea();
  Control(area).SetText("hello rtf");
  Out out;
  area->WriteToStream(&out.stream, 0, true);
  // Writing closes the stream itself, so kNotOpen is the expected state here and no sign of a
  // failed write.
  EXPECT_EQ(out.stream.GetError(), verr::kNotOpen) << "the stream is ended";
  const std::vector<uint8_t> bytes = RichBytesOf(out.handle);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "{\\rtf1 hello rtf}");

  VRichTextArea* other = NewArea();
  VBlockStream in(bytes.data(), int32_t(bytes.size()));
  in.OpenForRead();
  // The answer is false even when the text was read in full, so success has to be judged by the
  // control's text.
  EXPECT_FALSE(other->ReadFromStream(&in, 0, true)) << "reading answers false";
  EXPECT_EQ(Control(other).text, "hello rtf");
  EXPECT_EQ(in.GetError(), verr::kNotOpen) << "the stream is closed";

  // A handle stream that ends within a piece: the call after its end reads
  // nothing, so the transfer ends instead of handing the old bytes back.
  Control(other).SetText("Plain bold");
  Handle block = other->GetTextBlock(true);
  ASSERT_NE(block, nullptr);
  gMemoryMgr->DisposeHandle(block);
  EXPECT_EQ(Control(other).text, "Plain bold");
}

TEST_F(VRichTextAreaTest, TheTextBlocksRtfRoundTripEndsAtAShortLastPiece) {
  VRichTextArea* area = NewArea();
  // "{\rtf1 Hello}" is 13 bytes: the second piece of the stream is short,
  // and the handle stream then answers its end without a count.
  Control(area).SetText("Hello");
  Handle block = area->GetTextBlock(true);
  ASSERT_NE(block, nullptr);
  gMemoryMgr->DisposeHandle(block);
  EXPECT_EQ(Control(area).text, "Hello");
}

// "ab" in one style: the head, the font part, a font change (and the size)
// before 'a', then the pairs (0, 'a') and (0, 'b'); the stream reads back.
TEST_F(VRichTextAreaTest, TheRunFormatWritesTheHeadTheFontsAndOnePairPerCharacterAndReadsBack) {
  VRichTextArea* area = NewArea();
  RecordedCharFormat plain;
  plain.face = "Arial";
  // 180 twips, which the stream must hold as the size 12.
  plain.height = 12 * 15;
  Control(area).SetText("ab", plain);
  Out out;
  area->WriteToStream(&out.stream, 0, false);
  EXPECT_TRUE(win::IsWindowVisible(area->GetControl())) << "shown again after writing";
  const std::vector<uint8_t> bytes = RichBytesOf(out.handle);

  // The font table as its own stream form writes it.
  Out table;
  VStringArray fonts;
  VStr<31> arial;
  arial.SetCString("Arial", kCharSetAnsi);
  fonts.AppendString(&arial, false);
  fonts.WriteToStream(&table.stream, 0);
  // The string array is written on its own here, so the test closes the stream itself before
  // reading the handle.
  table.stream.CloseWrite(true);
  const std::vector<uint8_t> tableBytes = RichBytesOf(table.handle);

  std::vector<uint8_t> expected{0};
  PutRichBE16(&expected, 0x7F7E);
  // The size of the font part includes the two-byte mark 0x7631 in front of the table.
  const uint32_t fontPart = uint32_t(2 + tableBytes.size());
  // The end is a position counted from the start of the stream: 11 bytes of head (1 + 2 + 4 + 4),
  // the font part, two style changes of 7 and two characters of 2. A table of 10 bytes would make
  // it 11 + 12 + 18 = 41.
  const uint32_t end = 11 + fontPart + 7 + 7 + 2 + 2;
  PutRichBE32(&expected, end);
  PutRichBE32(&expected, fontPart);
  PutRichBE16(&expected, 0x7631);
  expected.insert(expected.end(), tableBytes.begin(), tableBytes.end());
  // Font indexes start at one. Both changes come before 'a' and none before 'b', because the
  // second character has the same style.
  PutRichChange(&expected, kRunStyleFont, 1);
  PutRichChange(&expected, kRunStyleSize, 12);
  expected.insert(expected.end(), {0, 'a', 0, 'b'});
  EXPECT_EQ(bytes, expected);

  VRichTextArea* other = NewArea();
  VBlockStream in(bytes.data(), int32_t(bytes.size()));
  in.SetByteOrder(kOrderBig, kOrderLittle);
  in.OpenForRead();
  EXPECT_FALSE(other->ReadFromStream(&in, 0, false));
  EXPECT_EQ(Control(other).text, "ab");
  EXPECT_EQ(Control(other).formats, (std::vector<RecordedCharFormat>{plain, plain}));
}

TEST_F(VRichTextAreaTest, RunsWithStyleChangesRoundTripAndAnEmptyTextWritesNothing) {
  VRichTextArea* area = NewArea();
  RecordedCharFormat a, b;
  b.bold = true;
  b.italic = true;
  b.underline = 1;
  b.face = "Courier";
  b.height = 20 * 15;
  b.color = 0x123456;
  Control(area).SetText("xyz", a);
  // Only the middle character differs, so the stream must switch every attribute on for 'y' and
  // back again for 'z'; a reader that only added styles would fail on the last one.
  Control(area).formats[1] = b;
  Out out;
  area->WriteToStream(&out.stream, 0, false);
  const std::vector<uint8_t> bytes = RichBytesOf(out.handle);

  VRichTextArea* other = NewArea();
  VBlockStream in(bytes.data(), int32_t(bytes.size()));
  in.SetByteOrder(kOrderBig, kOrderLittle);
  in.OpenForRead();
  other->ReadFromStream(&in, 0, false);
  EXPECT_EQ(Control(other).text, "xyz");
  EXPECT_EQ(Control(other).formats, (std::vector<RecordedCharFormat>{a, b, a}));

  VRichTextArea* empty = NewArea();
  Out nothing;
  empty->WriteToStream(&nothing.stream, 0, false);
  // Not even the head is written for an empty text, yet the stream is closed and the control shown
  // again as after any other write.
  EXPECT_TRUE(RichBytesOf(nothing.handle).empty());
  EXPECT_EQ(nothing.stream.GetError(), verr::kNotOpen) << "finished all the same";
  EXPECT_TRUE(win::IsWindowVisible(empty->GetControl()));
}

// A reader given a bad stream changes nothing, or places what was whole, and
// always stops: never past the data, never looping.
TEST_F(VRichTextAreaTest, TheRunReaderStopsOnStreamsThatAreDamagedEndEarlyOrLieAboutTheirEnd) {
  VRichTextArea* writer = NewArea();
  Control(writer).SetText("abcdef");
  Out out;
  writer->WriteToStream(&out.stream, 0, false);
  const std::vector<uint8_t> good = RichBytesOf(out.handle);
  const size_t head = 11;
  // Puts together the four big-endian bytes at 7 to 10, the font part's size. Added to the 11
  // bytes of head, it gives the offset of the first style change.
  const size_t fontPart = (size_t(good[7]) << 24) | (size_t(good[8]) << 16) | (size_t(good[9]) << 8) | good[10];
  const size_t entries = head + fontPart;  // the first style change
  // Works on a copy, so the good stream stays intact for the other cases. Bytes 3 to 6 hold the
  // end position.
  auto withEnd = [&](std::vector<uint8_t> bytes, uint32_t end) {
    bytes[3] = uint8_t(end >> 24), bytes[4] = uint8_t(end >> 16), bytes[5] = uint8_t(end >> 8), bytes[6] = uint8_t(end);
    return bytes;
  };
  auto withFontPart = [&](std::vector<uint8_t> bytes, uint32_t size) {
    bytes[7] = uint8_t(size >> 24), bytes[8] = uint8_t(size >> 16), bytes[9] = uint8_t(size >> 8), bytes[10] = uint8_t(size);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string placed;  // the characters put in at the start ("" for none)
  };
  std::vector<uint8_t> notZero = good;
  notZero[0] = 1;
  const size_t firstChar = entries + 14;  // after the font and size changes
  auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + long(size)); };
  // A pair cut in half is dropped: firstChar + 7 holds three whole pairs and one odd byte and
  // still places "abc". An end position within the data wins over the data, so firstChar + 4
  // places only "ab", while one beyond it leaves the data's own end to stop the reader. 0xFFFFFFF0
  // is -16 when taken as a signed number.
  std::vector<Case> cases = {
      {"first byte not 0", notZero, ""},
      {"ends in the head", cut(5), ""},
      {"ends in the font table", cut(entries - 3), ""},
      {"ends inside a style change", cut(entries + 4), ""},
      {"ends after three characters, end beyond", cut(firstChar + 6), "abc"},
      {"ends inside a pair", cut(firstChar + 7), "abc"},
      {"end position far beyond", withEnd(good, 0x7FFFFFF0), "abcdef"},
      {"end position before the entries", withEnd(good, 3), ""},
      {"end position after two characters", withEnd(good, uint32_t(firstChar + 4)), "ab"},
      {"negative end position", withEnd(good, 0xFFFFFFF0), ""},
      {"font part size past any stream", withFontPart(good, 0x7FFFFFFF), ""},
  };
  // Style changes as far as the data goes: zero pairs to the end.
  std::vector<uint8_t> zeros = cut(entries);
  // Each group of seven zero bytes reads as a style change with code 0 and value 0. As 64 is nine
  // such groups and one byte over, the data runs out within an entry, and the end position set
  // below is too far away to stop the reader first.
  zeros.resize(zeros.size() + 64, 0);
  cases.push_back({"only zero bytes after the fonts", withEnd(zeros, 0x7FFFFFFF), ""});
  // Values no font has: sizes far out of range still read.
  std::vector<uint8_t> huge = cut(entries);
  // The two sizes are the largest signed 32-bit value and, taken as signed, the smallest, and the
  // table holds a single font where index 99 is asked for. The end position is set to the true
  // size, so 'q' must still be placed.
  PutRichChange(&huge, kRunStyleSize, 0x7FFFFFFF);
  PutRichChange(&huge, kRunStyleFont, 99);
  PutRichChange(&huge, kRunStyleSize, 0x80000000);
  huge.insert(huge.end(), {0, 'q'});
  cases.push_back({"sizes out of range and a font index past the table", withEnd(huge, uint32_t(huge.size())), "q"});

  for (const Case& c : cases) {
    VRichTextArea* reader = NewArea();
    // Four known characters show how much was overwritten: placing "abc" leaves "abcp", placing
    // "abcdef" leaves nothing of them, and placing nothing leaves "keep".
    Control(reader).SetText("keep");
    Control(reader).log.clear();
    // An exact-size copy: reading past it is caught.
    std::vector<uint8_t> data = c.bytes;
    VBlockStream in(data.data(), int32_t(data.size()));
    in.SetByteOrder(kOrderBig, kOrderLittle);
    in.OpenForRead();
    EXPECT_FALSE(reader->ReadFromStream(&in, 0, false)) << c.name;
    // A run at the start replaces as many characters there.
    EXPECT_EQ(Control(reader).text, c.placed + std::string("keep").substr(std::min<size_t>(4, c.placed.size())))
        << c.name;
    // An unchanged text alone would not rule out a replacement with nothing, so the message itself
    // must be absent.
    if (c.placed.empty()) {
      EXPECT_EQ(Control(reader).Count(win::EM_REPLACESEL), 0) << c.name;
    }
    EXPECT_EQ(in.GetError(), verr::kNotOpen) << c.name << ": closed";
    reader->Close();
    delete reader;
  }
}

TEST_F(VRichTextAreaTest, FontsAreCollectedOncePerFaceAndIndexedFromOne) {
  VRichTextArea* area = NewArea();
  RecordedCharFormat courier;
  courier.face = "Courier";
  Control(area).SetText("abc");
  Control(area).formats[1] = courier;
  VStringArray table;
  EXPECT_EQ(area->CollectFonts(&table), 3);
  // Arial is used by the first and last characters but entered once, so there are two faces
  // although the call above answered 3.
  ASSERT_EQ(table.GetCount(), 2);
  VStr<31> name;
  name.SetCString("Courier", kCharSetAnsi);
  // The index comes from the area's own table and not from the one just filled: Courier is asked
  // for first and gets 1, asking again adds nothing, and Arial then gets 2.
  EXPECT_EQ(area->FontIndex(&name), 1) << "appended to the area's own table";
  EXPECT_EQ(area->FontIndex(&name), 1);
  name.SetCString("Arial", kCharSetAnsi);
  EXPECT_EQ(area->FontIndex(&name), 2);
}

TEST_F(VRichTextAreaTest, UndoAndTheStyleScrapGoToTheControl) {
  VRichTextArea* area = NewArea();
  RecordingRichEdit& c = Control(area);
  c.SetText("ab");
  area->Undo();
  area->Redo();
  area->ClearUndo();
  area->ShowSelection();
  EXPECT_EQ(c.Count(win::EM_UNDO), 1);
  EXPECT_EQ(c.Count(win::EM_REDO), 1);
  EXPECT_EQ(c.Count(win::EM_EMPTYUNDOBUFFER), 1);
  EXPECT_EQ(c.Count(win::EM_HIDESELECTION), 1);
  // The two answers differ: the area handles undo itself, yet reports it as not enabled.
  EXPECT_FALSE(area->IsUndoEnabled());
  EXPECT_TRUE(area->HandlesUndo());
  EXPECT_TRUE(area->ApplyStyleScrap("\0\0", 2, true));
  // No selection was set in this test, yet both characters take the scrap's face.
  EXPECT_EQ(c.formats[0].face, "Modern");
  EXPECT_EQ(c.formats[1].face, "Modern");
  EXPECT_EQ(area->GetStyleScrap(), nullptr);
  // Messages go on to the parent unchanged.
  root_->messages.clear();
  area->HandleMessage(area, kEditCopy, 9);
  ASSERT_EQ(root_->messages.size(), 1u);
  EXPECT_EQ(root_->messages[0].code, kEditCopy);
  EXPECT_EQ(root_->messages[0].value, 9);
}

}  // namespace
