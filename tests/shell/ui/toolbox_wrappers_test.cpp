// The shell's toolbox wrappers: the ".RSR" companion file, control placement,
// the minimised window's icon, and the by-type byte order of the shell's
// template-mapped types and of the command syntax, which must read back
// through the interpreter in machine order.
#include "shell/ui/toolbox_wrappers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/swap_templates.h"
#include "language/interpreter/builtin_dispatch.h"
#include "language/interpreter/command_calls.h"
#include "language/interpreter/interpreter_globals.h"
#include "platform/base/endian.h"
#include "platform/fs/file_locations.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/native_windows.h"
#include "shell/start/program_start.h"
#include "shell/ui/window_helpers.h"
#include "tests/language/tokens/token_fixture.h"

namespace toolbox_wrappers_test {

// A length-prefixed copy of the text.
struct P {
  explicit P(const std::string& text) : bytes(1, uint8_t(text.size())) { bytes.insert(bytes.end(), text.begin(), text.end()); }
  operator ConstStringPtr() const { return bytes.data(); }
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> HandleBytes(Handle h) {
  const uint8_t* at = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(at, at + HandleByteSize(h));
}

int16_t gCalledNumber = 0;
int16_t gCalledCount = -2;
void RecordCall(void**, int16_t count) {
  gCalledNumber = CurrentCommandNumber;
  gCalledCount = count;
}

}  // namespace toolbox_wrappers_test

using namespace toolbox_wrappers_test;

class ToolboxWrappers : public SandboxTest {
 protected:
  void TearDown() override {
    while (CurrentResourceFile() != -1) CloseResourceFile(CurrentResourceFile());
  }
  // Loads templates of the test's own from "ByteSwap.TXT".
  void LoadTemplates(const std::string& text) {
    program_ = OpenProgramResources();
    sandbox_.WriteFile("C/App/ByteSwap.TXT", text);
    sandbox_.WriteFile("C/App/probe", "");
    CreateResourceFile(P("C:\\App\\app.rsr"));
    ASSERT_GE(OpenResourceFile(P("C:\\App\\app.rsr")), 0);
    FileSpec folder{};
    ASSERT_EQ(SpecFromNativePath("C:\\App\\probe", &folder), 0);
    ASSERT_EQ(LoadSwapTemplates(&folder), 0);
  }
  int16_t program_ = -1;
};

TEST_F(ToolboxWrappers, TheCompanionFileHasTheExtensionRsr) {
  CreateResourceFile(P("C:\\Tools.RSR"));
  const int16_t opened = OpenResourceFileRsr(P("C:\\Tools.DAT"));
  ASSERT_GE(opened, 0);
  EXPECT_EQ(OpenResourceFile(P("C:\\Tools.RSR")), opened);  // the same file
  EXPECT_EQ(OpenResourceFileRsr(P("C:\\Other.DAT")), -1);
  // A name past 63 characters is cut before its extension is replaced.
  CreateResourceFile(P("C:\\" + std::string(60, 'a') + ".RSR"));
  EXPECT_GE(OpenResourceFileRsr(P("C:\\" + std::string(60, 'a') + "bbbbbbb")), 0);
}

namespace toolbox_wrappers_test {
// Template 53 ('QBNX') holds a count that steers an array; template 51
// ('CUST') the same layout, converted by one routine whatever the direction.
constexpr char kTemplates[] =
    "Pair 900\rshort a\rshort b\rend\r"
    "Counted 53\rshort count\rarray count Pair\rend\r"
    "Settings 51\rshort count\rarray count Pair\rend\r";

std::vector<uint8_t> Counted(bool bigEndian, uint16_t count, std::vector<uint16_t> values) {
  std::vector<uint8_t> out(2 + 2 * values.size());
  auto put = [&](size_t at, uint16_t v) { bigEndian ? StoreBE16(&out[at], v) : StoreLE16(&out[at], v); };
  put(0, count);
  for (size_t i = 0; i < values.size(); ++i) put(2 + 2 * i, values[i]);
  return out;
}
}  // namespace toolbox_wrappers_test

TEST_F(ToolboxWrappers, TemplateTypesConvertByTheirCountsAndOtherTypesStay) {
  LoadTemplates(kTemplates);
  const std::vector<uint8_t> file = Counted(true, 1, {0x0102, 0x0304});
  const std::vector<uint8_t> machine = Counted(false, 1, {0x0102, 0x0304});
  std::vector<uint8_t> data = file;
  SwapResourceByTemplateType(1, FourCC("QBNX"), reinterpret_cast<Ptr>(data.data()), int32_t(data.size()));
  EXPECT_EQ(data, machine);
  SwapResourceByTemplateType(0, FourCC("QBNX"), reinterpret_cast<Ptr>(data.data()), int32_t(data.size()));
  EXPECT_EQ(data, file);

  // 'CUST' goes through the one template routine in both directions.
  data = file;
  SwapResourceByTemplateType(0, FourCC("CUST"), reinterpret_cast<Ptr>(data.data()), int32_t(data.size()));
  EXPECT_EQ(data, machine);

  for (ResType other : {FourCC("TEXT"), FourCC("STR#"), FourCC("PICT")}) {
    data = file;
    SwapResourceByTemplateType(1, other, reinterpret_cast<Ptr>(data.data()), int32_t(data.size()));
    EXPECT_EQ(data, file) << other;
  }
}

TEST_F(ToolboxWrappers, SyntaxWithoutEntriesHasOnlyItsCountConverted) {
  std::vector<uint8_t> data = {0, 0, 0, 0, 1, 2, 3, 4};
  SwapResourceByTemplateType(1, FourCC("SYNT"), reinterpret_cast<Ptr>(data.data()), int32_t(data.size()));
  EXPECT_EQ(data, (std::vector<uint8_t>{0, 0, 0, 0, 1, 2, 3, 4}));
  // A count promising more offsets than the data hold converts nothing more.
  data = {0, 0, 0, 9, 1, 2, 3, 4};
  SwapResourceByTemplateType(1, FourCC("SYNT"), reinterpret_cast<Ptr>(data.data()), int32_t(data.size()));
  EXPECT_EQ(data, (std::vector<uint8_t>{9, 0, 0, 0, 1, 2, 3, 4}));
  EXPECT_EQ(SwapOverflow, 1);
}

TEST_F(ToolboxWrappers, TheCompiledSyntaxInMachineOrderReadsBackThroughTheInterpreter) {
  program_ = OpenProgramResources();
  ASSERT_GE(program_, 0);
  Handle stored = FetchResource(FourCC("SYNT"), 0);
  ASSERT_NE(stored, nullptr);
  const std::vector<uint8_t> file = HandleBytes(stored);

  // To machine order: every 32-bit and 16-bit number reads the same in
  // little-endian as it did in big-endian; back to file order gives the bytes.
  std::vector<uint8_t> machine = file;
  SwapResourceByTemplateType(1, FourCC("SYNT"), reinterpret_cast<Ptr>(machine.data()), int32_t(machine.size()));
  EXPECT_EQ(SwapOverflow, 0);
  ASSERT_EQ(LoadLE32(machine.data()), LoadBE32(file.data()));
  const uint32_t count = LoadBE32(file.data());
  for (uint32_t k = 0; k < count; ++k) ASSERT_EQ(LoadLE32(&machine[4 + 4 * k]), LoadBE32(&file[4 + 4 * k]));
  std::vector<uint8_t> back = machine;
  SwapResourceByTemplateType(0, FourCC("SYNT"), reinterpret_cast<Ptr>(back.data()), int32_t(back.size()));
  EXPECT_EQ(back, file);

  // The interpreter parses a call through the converted graph: command 12
  // takes a text and two numbers.
  CreateResourceFile(P("C:\\syntax.rsr"));
  ASSERT_GE(OpenResourceFile(P("C:\\syntax.rsr")), 0);
  Handle h = AllocHandle(int32_t(machine.size()));
  std::memcpy(*h, machine.data(), machine.size());
  AddResourceEntry(h, FourCC("SYNT"), 0, P(""));
  ASSERT_EQ(LastResourceError(), 0);
  InstallBuiltInCommandDispatcher(RecordCall);
  TokenStream call = StreamOf({Cmd(12), Plain(kTokenOpenParen), Text("abcdef"), Plain(kTokenSeparator),
                               Long(2), Plain(kTokenSeparator), Long(3), Plain(kTokenCloseParen)});
  TaggedValue result{};
  EXPECT_EQ(CallBuiltInCommand(call, 0, -1, &result), 0);
  EXPECT_EQ(gCalledNumber, 12);
  EXPECT_EQ(gCalledCount, 3);
  InstallBuiltInCommandDispatcher(nullptr);
  ClearValue(&result);
  DisposeTokenStream(call);
}

namespace toolbox_wrappers_test {

std::vector<uint32_t> Pixels(WindowPtr w) {
  gfx::Surface* s = PortSurface(&w->port);
  std::vector<uint32_t> out;
  for (int32_t v = 0; s && v < s->Height(); ++v) out.insert(out.end(), s->Row(v), s->Row(v) + s->Width());
  return out;
}

}  // namespace toolbox_wrappers_test

class ToolboxWindows : public SandboxTest {
 protected:
  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    program_ = OpenProgramResources();
    const Rect bounds{100, 100, 200, 300};
    window_ = NewWindowRecord(nullptr, &bounds, P("W"), true, 0, reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    DisposeWindowRecord(window_);
    while (CurrentResourceFile() != -1) CloseResourceFile(CurrentResourceFile());
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  WindowPtr window_ = nullptr;
  int16_t program_ = -1;
};

TEST_F(ToolboxWindows, APlacedControlIsMovedAndSizedWithoutDrawingOnTheWay) {
  const Rect first{10, 10, 30, 90};
  ControlHandle c = NewControlRecord(window_, &first, P("OK"), true, 0, 0, 1, 0, 0);
  ASSERT_NE(c, nullptr);
  const std::vector<uint32_t> before = Pixels(window_);
  const Rect placed{40, 20, 64, 120};
  PlaceControl(c, &placed);
  EXPECT_EQ(c->rect.top, 40);
  EXPECT_EQ(c->rect.left, 20);
  EXPECT_EQ(c->rect.bottom, 64);
  EXPECT_EQ(c->rect.right, 120);
  EXPECT_EQ(c->visible, 1);
  EXPECT_EQ(Pixels(window_), before);
  DisposeControlRecord(c);
}

TEST_F(ToolboxWindows, OnlyAMinimisedWindowGetsItsIconInTheCorner) {
  SetCurrentPort(&window_->port);
  const std::vector<uint32_t> shown = Pixels(window_);
  EXPECT_FALSE(DrawMinimizedWindowIcon(window_, 9100));
  EXPECT_EQ(Pixels(window_), shown);
  // Minimised outside the toolbox: the update draws on the window's pixels
  // as they are now, the 32 by 32 corner only.
  win::ShowWindow(NativeWindowHandle(window_), win::SW_MINIMIZE);
  RGBColor red{0xFFFF, 0, 0};
  SetForeRGB(&red);
  BeginWindowUpdate(window_);  // the port follows the native window
  EndWindowUpdate(window_);
  const std::vector<uint32_t> before = Pixels(window_);
  const Rect whole = window_->port.portRect;
  InvalRect(&whole);  // as the update it serves
  EXPECT_TRUE(DrawMinimizedWindowIcon(window_, 9100));
  const std::vector<uint32_t> after = Pixels(window_);
  gfx::Surface* s = PortSurface(&window_->port);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(after.size(), before.size());
  bool inSquare = false, outside = false;
  for (int32_t v = 0; v < s->Height(); ++v)
    for (int32_t h = 0; h < s->Width(); ++h) {
      const size_t i = size_t(v) * size_t(s->Width()) + size_t(h);
      if (after[i] != before[i]) (h < 32 && v < 32 ? inSquare : outside) = true;
    }
  EXPECT_EQ(inSquare, s->Width() > 0 && s->Height() > 0);
  EXPECT_FALSE(outside);
  RGBColor fore{};
  GetForeRGB(&fore);
  EXPECT_EQ(fore.red, 0xFFFF);  // the port's colours are kept
  EXPECT_EQ(fore.green, 0);
  EXPECT_TRUE(DrawMinimizedWindowIcon(window_, 1));  // no such icon: nothing drawn
}

TEST_F(ToolboxWindows, ErasingInTheLookTakesTheLooksColoursOnlyWithTheSystemLook) {
  SetCurrentPort(&window_->port);
  const RGBColor blue{0, 0, 0xFFFF}, black{0, 0, 0};
  const Rect area{0, 0, 10, 10};
  struct Case {
    uint8_t look;
    uint16_t foreRedAfter;  // the look's text colour, or the port's own
  } cases[] = {{0, 0}, {1, uint16_t((LookTextColor & 0xFF) * 257)}};
  const uint8_t savedLook = LookFlag;
  for (const Case& c : cases) {
    LookFlag = c.look;
    SetForeRGB(&black);
    SetBackRGB(&blue);
    EraseRectInLook(&area);
    RGBColor fore{}, back{};
    GetForeRGB(&fore);
    GetBackRGB(&back);
    EXPECT_EQ(fore.red, c.foreRedAfter) << int(c.look);
    if (c.look == 0) EXPECT_EQ(back.blue, 0xFFFF);  // unchanged
    else EXPECT_EQ(back.red, uint16_t((LookFaceColor & 0xFF) * 257));
  }
  LookFlag = savedLook;
}
