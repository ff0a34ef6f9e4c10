// The report writer's commands on an area and on the plug-in's settings,
// called as the entry calls them (one pointer per parameter): switches,
// document settings, package texts, the host's tool tips, tools, methods,
// menu items and choosers, guides, scripts, sections and objects.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/menus.h"
#include "platform/testkit/menu_responder.h"
#include "plugins/vtpro/commands/vt_area_commands.h"
#include "plugins/vtpro/editor/vt_area_events.h"
#include "plugins/vtpro/editor/vt_menus.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/editor/vt_toolbar.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"

namespace {

// What the fake host remembers and answers. The entry procedure is a plain function with no
// context argument, so this state has to be global; SetUp assigns a fresh value so that no test
// sees calls left by another.
struct CommandsHost {
  bool tips = true;
  std::vector<std::string> methodCalls;  // object method call texts
  std::vector<std::string> found;        // names looked up as methods
  // Answered to each method lookup, whatever the name. A nonzero number means the method was
  // found; 0 makes the command store the name with no method number.
  intptr_t methodNumber = 0;
};
CommandsHost gCommandsHost;

// Host side of the plug-in's calls. Answers go back through the fields of the same block. A code
// with no case here leaves the block as the plug-in filled it, so a command under test then sees a
// host that gave nothing.
void CommandsHostEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_HOST_INFO: block->long2 = 0x0706; break;
    case EX_HOST_SWITCH_GET: block->long1 = gCommandsHost.tips ? 1 : 0; break;
    // Just the low byte counts: long1 of 1 turns the tips on, while 0x100 would turn them off.
    case EX_HOST_SWITCH_SET: gCommandsHost.tips = uint8_t(block->long1) != 0; break;
    case EX_METHOD_FIND:
      // The text is length-prefixed: byte 0 holds the length and the characters start at byte 1,
      // without a terminating zero.
      gCommandsHost.found.emplace_back(reinterpret_cast<const char*>(block->text + 1), block->text[0]);
      block->long1 = gCommandsHost.methodNumber;
      break;
    case EX_FORMULA_EVALUATE_TEXT: {
      Handle text = static_cast<Handle>(block->handle);
      // The call text fills the whole handle, so its byte size is the text length.
      gCommandsHost.methodCalls.emplace_back(*text, size_t(HandleByteSize(text)));
      const int32_t zero = 0;
      // The method's result, a 32-bit zero, goes two bytes into the value that long1 points to.
      // That offset is not a multiple of four, hence memcpy rather than a store through an int32_t
      // pointer. VTCallObjectMethod then answers 0, which the method test tells apart from the 1
      // of a call that never reached the host.
      std::memcpy(reinterpret_cast<uint8_t*>(block->long1) + 2, &zero, 4);
      break;
    }
    default: break;
  }
}

std::string CmdText(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
// Writes a length byte and the characters, with no terminator. The text may have at most 255
// characters, since the length is a single byte and a Str255 has room for no more.
void CmdSet(StringPtr s, const std::string& text) {
  s[0] = uint8_t(text.size());
  std::memcpy(s + 1, text.data(), text.size());
}

// A language array value of 16- or 32-bit numbers (element 0 first).
struct CmdArray {
  // Starts zeroed, so the value's other fields are defined before the elements and count are set.
  TaggedValue value{};
  // Lays the numbers out as the language does, with a spare element 0 in front. {30, 60} as an
  // integer array becomes three 16-bit slots 0, 30, 60, and the count is set to 2. Tags other than
  // the integer array get four-byte slots; the real arrays in these tests are made empty, so their
  // element size never matters.
  CmdArray(uint8_t tag, const std::vector<int32_t>& elements) {
    value.tag = tag;
    const int32_t width = tag == kTagIntegerArray ? 2 : 4;
    Handle h = AllocHandle(int32_t(elements.size() + 1) * width);
    // Element 0 is not written by the loop below, so it has to be cleared here to read as 0.
    std::memset(*h, 0, size_t(HandleByteSize(h)));
    for (size_t i = 0; i < elements.size(); ++i) {
      if (width == 2) {
        const int16_t v = int16_t(elements[i]);
        std::memcpy(*h + 2 * (i + 1), &v, 2);
      } else {
        std::memcpy(*h + 4 * (i + 1), &elements[i], 4);
      }
    }
    // From here the handle belongs to the value. A command may resize or replace it, so nothing in
    // this struct keeps a second pointer to it.
    SetValueArrayElements(&value, h);
    SetValueArrayCount(&value, int32_t(elements.size()));
  }
  ~CmdArray() { ClearValue(&value); }
  // Not copyable: two copies would hold the same element handle and both would clear it.
  CmdArray(const CmdArray&) = delete;
  CmdArray& operator=(const CmdArray&) = delete;
  // Reads the count from the value each time, so it shows what a command has just stored. It
  // begins at 1 and leaves out element 0.
  std::vector<int32_t> Elements() const {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= ValueArrayCount(&value); ++i) out.push_back(VTNumberElement(&value, i));
    return out;
  }
};

// A text parameter as the commands take it, a 16-bit length beside a handle. The text must
// therefore stay within 32767 characters.
struct CmdText16 {
  VTTextParam param{0, nullptr};
  explicit CmdText16(const std::string& text = "") {
    // An empty text is a null handle with length 0, not a handle of zero bytes. Scripts and texts
    // left out are passed in this form.
    if (text.empty()) return;
    param.text = AllocHandle(int32_t(text.size()));
    std::memcpy(*param.text, text.data(), text.size());
    param.length = int16_t(text.size());
  }
  ~CmdText16() {
    // Frees whatever handle the parameter holds at the end, which may be one that a command put
    // there. A command that frees the text must also null it, or it would be freed twice here.
    if (param.text) FreeHandle(param.text);
  }
  CmdText16(const CmdText16&) = delete;
  CmdText16& operator=(const CmdText16&) = delete;
  // Uses the size of the handle rather than the length field, so a test that cares about the
  // length checks it separately.
  std::string Text() const { return param.text ? std::string(*param.text, size_t(HandleByteSize(param.text))) : ""; }
};

// Runs the commands against a real package and area: the built resource file, an offscreen port to
// draw in, and an area opened through its own event. The host is the one replaced part. GoogleTest
// skips the test body when an assertion in SetUp fails but still calls TearDown.
class VTCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCommandsHost = CommandsHost{};
    std::ifstream in(std::string(QZ_BUILT_PLUGINS) + "/VTPro.RSR", std::ios::binary);
    image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_FALSE(image_.empty());
    // Noted before the plug-in's file is opened and selected, so that TearDown can return to the
    // file that was current earlier.
    savedFile_ = CurrentResourceFile();
    // The file is opened over the bytes in image_. That is a member, so the bytes outlive the open
    // file, which is closed in TearDown.
    ownFile_ = OpenResourceImage(image_.data(), uint32_t(image_.size()), "VTPro.RSR");
    ASSERT_GT(ownFile_, 0);
    SelectResourceFile(ownFile_);
    keptHost_ = gVTHostCallBack;
    // Installed before the package is initialised, so host calls made from there on reach the
    // fake.
    gVTHostCallBack = CommandsHostEntry;
    ASSERT_EQ(VTInitPackage(&package_), 0);
    const Rect bounds{0, 0, 400, 500};
    ASSERT_EQ(NewOffscreenWorld(&screen_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentPort(screen_);
    EventRecord e{};
    e.kind = 16;
    e.modifiers = 1;
    // Event kind 16 opens the area and leaves its identification in data_, through which the
    // handle is then looked up. The name is length-prefixed, \x06 being the six letters of Report.
    VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data_, package_, false);
    area_ = VTFindAreaContext(package_, uint32_t(data_));
    ASSERT_NE(area_, nullptr);
  }
  void TearDown() override {
    EventRecord e{};
    e.kind = 17;
    // The closing event goes first, while the package, the port and the fake host are all still in
    // place. data_ is still 0 when SetUp stopped before an area was opened, and then there is
    // nothing to close.
    if (data_ != 0) VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data_, package_, false);
    VTDisposePackage(package_);
    DisposeOffscreenWorld(screen_);
    // Put back after the package is disposed of, so that host calls made during disposal still go
    // to the fake.
    gVTHostCallBack = keptHost_;
    // The earlier file is selected before the plug-in's is closed, so the current file is not the
    // one that goes away.
    SelectResourceFile(savedFile_);
    CloseResourceFile(ownFile_);
  }

  // The command with its parameters after the area's (parameter 1).
  int32_t Run(int32_t (*command)(const VTCommandCall&), std::vector<void*> rest, bool withArea = true) {
    // Builds the pointer list as the entry does, with the area's reference number in front.
    // withArea false nulls the area in the call but still passes the reference, so positions do
    // not shift and the command sees a number with no area behind it. An open area is needed
    // either way, because the reference is read from it.
    std::vector<void*> params;
    reference_ = int32_t(VTContext(area_)->reference);
    params.push_back(&reference_);
    for (void* p : rest) params.push_back(p);
    VTCommandCall call{params.data(), package_, withArea ? area_ : nullptr, &result_};
    return command(call);
  }
  // A command without an area parameter.
  int32_t RunPlain(int32_t (*command)(const VTCommandCall&), std::vector<void*> params) {
    // No reference goes in front, so the first pointer given is the command's first parameter. The
    // area is null.
    VTCommandCall call{params.data(), package_, nullptr, &result_};
    return command(call);
  }

  // These accessors go through the handles on each use, so a test sees the current block after a
  // command has resized or replaced one. A copy taken by value is needed wherever a test compares
  // before and after.
  VTAreaContext& C() { return *VTContext(area_); }
  VTReportDocument& D() { return *VTDoc(C().document); }
  VTSectionTable& S() { return *VTSections(D().sectionTable); }
  Handle List() { return D().objectList; }
  VTObjectRecord& At(int32_t index) { return *VTObjectAt(List(), index); }

  // A new object through command 63; its number.
  int32_t NewObject(int32_t kind, VTRect r, const std::string& name = "", int16_t table = 0, int16_t field = 0) {
    // Everything not given is zero, and the values are locals because the command takes their
    // addresses. A refusal comes back through the same return value as the object's number, so a
    // result should be checked for 0 or more before it is used with At.
    Str255 n;
    CmdSet(n, name);
    int16_t top = r.top, left = r.left, bottom = r.bottom, right = r.right, selected = 0, mode = 0;
    int16_t varType = 0, rows = 0, columns = 0, h = 0, v = 0;
    int32_t k = kind, flags = 0, element = 0;
    Str255 variable{0};
    return Run(VTNewObjectCommand, {n, &top, &left, &bottom, &right, &k, &flags, &selected, &table, &field, &varType,
                                    &element, &mode, variable, &rows, &columns, &h, &v});
  }
  // The list front to back by object number.
  std::vector<int32_t> Order() {
    std::vector<int32_t> out;
    // Follows the next links from the front object until a negative index ends the chain. An
    // object's number is its index in the list, so a deleted object drops out of the chain while
    // the numbers of the others stay the same.
    for (int32_t i = VTObjects(List())->firstObject; i >= 0; i = At(i).next) out.push_back(i);
    return out;
  }

  std::vector<uint8_t> image_;
  int16_t savedFile_ = 0, ownFile_ = 0;
  HostEntryProc keptHost_ = nullptr;
  Handle package_ = nullptr;
  GrafPtr screen_ = nullptr;
  Rect rect_{0, 0, 300, 400};
  int32_t data_ = 0, reference_ = 0;
  // Each call carries the address of this field. For a command that delivers a string through the
  // result, the test first stores the address of its buffer here.
  intptr_t result_ = 0;
  Handle area_ = nullptr;
};

// A positive selector sets a text and its negative reads the same one back. Kind 1 gives up to
// four characters, while kind 2 gives three for selectors 2 and 4: HTMX comes back as HTM.
// Selector 1 of kind 2 keeps all four.
TEST_F(VTCommandsTest, DocumentSettingsReadAndSetTheirCharactersInMemoryOrder) {
  struct Case {
    int16_t kind, which;
    const char* set;  // null: a read
    const char* expected;
    int32_t result;
  };
  // The rows share one package, so order matters: the defaults at -2 and -4 are read before later
  // rows set 2 and 4.
  const Case cases[] = {
      {1, -1, nullptr, "TvTG", 0},  {1, -4, nullptr, "2TVg", 0}, {2, -4, nullptr, "VTP", 0},
      {1, -2, nullptr, "TXET", 0},  {2, -2, nullptr, "TXT", 0},  {2, 1, "ABCD", "ABCD", 0},
      {2, 2, "HTMX", "HTM", 0},     {1, 4, "xy", "xy", 0},       {3, -1, nullptr, "", kVTOutOfRange},
      {1, 3, nullptr, "", kVTOutOfRange},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.kind) + "/" + std::to_string(k.which));
    Str255 s{0};
    int16_t kind = k.kind, which = k.which;
    if (k.set) CmdSet(s, k.set);
    ASSERT_EQ(RunPlain(VTDocumentSettingCommand, {&kind, &which, s}), k.result);
    // A refused row ends here, since it has no text to compare.
    if (k.result != 0) continue;
    if (k.set) {
      // Read back by the matching negative selector.
      which = int16_t(-which);
      s[0] = 0;
      ASSERT_EQ(RunPlain(VTDocumentSettingCommand, {&kind, &which, s}), 0);
      // A short code is padded with zero bytes.
      std::string read = CmdText(s);
      // For xy followed by two zero bytes the last other character is at 1, so the cut starts at
      // 2. If there were nothing but zeros, find_last_not_of would give npos, and npos + 1 wraps
      // to 0 and clears the whole string.
      read.erase(read.find_last_not_of('\0') + 1);
      EXPECT_EQ(read, k.expected);
    } else {
      EXPECT_EQ(CmdText(s), k.expected);
    }
  }
  // Kind 2 with which 1 set the four-character creator.
  EXPECT_EQ(std::memcmp(&VTPackage(package_)->fileCreator, "ABCD", 4), 0);
}

TEST_F(VTCommandsTest, AreaSwitchesReadWithMinusOneAndSetWithTheOptionWord) {
  int16_t fourth = -1, scriptEdit = -1;
  int32_t word = -1;
  // A copy, not a reference: C() returns the live record, and comparing that with itself would
  // prove nothing.
  const VTAreaContext before = C();
  ASSERT_EQ(Run(VTAreaSwitchesCommand, {&fourth, &scriptEdit, &word}), 0);
  EXPECT_EQ(fourth, 1);
  EXPECT_EQ(scriptEdit, 1);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(std::memcmp(&before, &C(), sizeof before), 0) << "reading changed the area";

  // Hide strip, palette and both bars; keep bit 4 as a further option.
  fourth = 0;
  scriptEdit = 0;
  // The word is 0x1F4. The four hide bits are stored inverted, a set bit giving a show switch of
  // 0; 0x10 goes to option10, and only 0x4 is left for areaOptions. The settings command further
  // down has to put the same 0x1F4 together again from these separate fields.
  word = 0x20 | 0x40 | 0x80 | 0x100 | 0x10 | 0x4;
  ASSERT_EQ(Run(VTAreaSwitchesCommand, {&fourth, &scriptEdit, &word}), 0);
  EXPECT_EQ(C().showMenuStrip + C().showPalette + C().showHScroll + C().showVScroll, 0);
  EXPECT_EQ(C().areaOptions, 0x4);
  EXPECT_EQ(C().option10, 1);
  EXPECT_EQ(C().showFourthMenu, 0);
  EXPECT_EQ(C().optionScriptEdit, 0);
  bool found = false;
  Str255 text;
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int16_t enabled = 0, mark = -1;
  VTGetCommandState(area_, kVTReportMenu, 7, &found, text, &enabled, &mark);
  EXPECT_TRUE(found);
  EXPECT_EQ(mark, 0) << "the script-edit item's mark follows the option";

  int16_t f = 0, e = 0;
  int32_t w = 0;
  Str255 title{0};
  ASSERT_EQ(Run(VTGetAreaSettingsCommand, {&f, &e, &w, title}), 0);
  EXPECT_EQ(w, 0x20 | 0x40 | 0x80 | 0x100 | 0x10 | 0x4);

  // Command 40: -1 leaves each setting; a title is cut to 31 characters.
  f = -1;
  e = 1;
  w = -1;
  CmdSet(title, std::string(40, 'T'));
  ASSERT_EQ(Run(VTSetAreaSettingsCommand, {&f, &e, &w, title}), 0);
  EXPECT_EQ(C().showFourthMenu, 0);
  EXPECT_EQ(C().optionScriptEdit, 1);
  EXPECT_EQ(C().showPalette, 0);
  EXPECT_EQ(CmdText(C().windowTitle), std::string(31, 'T'));
}

// The button is hidden only for an area in its own window without a linked editor; the other two
// combinations show it.
TEST_F(VTCommandsTest, ThePreviewButtonOfAnOwnWindowEditorStaysHidden) {
  struct Case {
    int16_t ownWindow;
    bool preview;
    int16_t expected;
  };
  for (const Case& k : {Case{1, false, 0}, Case{0, false, 1}, Case{1, true, 1}}) {
    // Reset for each row, so that an expected 1 comes from this run of the command and not from
    // the row before.
    C().showPreviewButton = 0;
    C().ownWindow = k.ownWindow;
    // The area's own handle serves as the linked editor, which avoids opening a second area.
    C().linkedEditor = k.preview ? area_ : nullptr;
    int16_t fourth = -1, edit = -1;
    int32_t word = 0;
    ASSERT_EQ(Run(VTAreaSwitchesCommand, {&fourth, &edit, &word}), 0);
    EXPECT_EQ(C().showPreviewButton, k.expected) << k.ownWindow << " " << k.preview;
  }
  // Undone before TearDown, so that the closing event does not meet an area linked to itself.
  C().linkedEditor = nullptr;
  C().ownWindow = 0;
}

TEST_F(VTCommandsTest, PackageTextsSwitchesToolsAndTips) {
  // Texts: outside 1 to 8 refused; an empty text reads; a set one renames
  // the run's variable it names.
  Str255 s;
  for (int16_t bad : {0, 9}) {
    CmdSet(s, "X");
    EXPECT_EQ(RunPlain(VTPackageTextCommand, {&bad, s}), kVTBadIndex);
    EXPECT_EQ(CmdText(s), "X");
  }
  int16_t three = 3;
  s[0] = 0;
  ASSERT_EQ(RunPlain(VTPackageTextCommand, {&three, s}), 0);
  EXPECT_EQ(CmdText(s), "VTP_Page");
  // 45 characters go in and 31 come out: vPage and 26 of the 40 x. The shortened text is also
  // written back into the parameter, which is why s itself is compared with the package's copy.
  CmdSet(s, "vPage" + std::string(40, 'x'));
  ASSERT_EQ(RunPlain(VTPackageTextCommand, {&three, s}), 0);
  EXPECT_EQ(s[0], 31);
  EXPECT_EQ(CmdText(VTPackage(package_)->runVariableNames[kVTRunPage]), CmdText(s));

  // Command 75: an item of the plug-in's own string list into the result.
  Str255 item{0};
  // This command has no parameter for its text. It writes the string to the address found in the
  // result, so the buffer must be set up before the call.
  result_ = reinterpret_cast<intptr_t>(item);
  int16_t list = 3, number = 1;
  RunPlain(VTPluginStringCommand, {&list, &number});
  EXPECT_EQ(CmdText(item), "VTP_Date");

  // Record-loading switches: -1 reads, others set 0 or 1.
  int16_t a = 5, b = 0;
  ASSERT_EQ(RunPlain(VTReloadSwitchesCommand, {&a, &b}), 0);
  a = b = -1;
  ASSERT_EQ(RunPlain(VTReloadSwitchesCommand, {&a, &b}), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);

  // Tools 0 to 6; another leaves the tool.
  int32_t tool = 4;
  ASSERT_EQ(Run(VTSetToolCommand, {&tool}), 0);
  tool = 7;
  EXPECT_EQ(Run(VTSetToolCommand, {&tool}), kVTNoObject);
  // Leaves -1 in the variable, so the 4 read back next can only come from the area: the two
  // refused tools did not replace it.
  tool = -1;
  EXPECT_EQ(Run(VTSetToolCommand, {&tool}), kVTNoObject);
  ASSERT_EQ(Run(VTGetToolCommand, {&tool}), 0);
  EXPECT_EQ(tool, 4);

  // The host's tool tips: toggled twice they are as before; 3 does nothing.
  const int32_t first = RunPlain(VTGetToolTipsCommand, {});
  EXPECT_EQ(first, 1);
  // 2 reverses the host's switch, so two of them go from 1 to 0 and back to 1. The loop variable
  // is a copy for each round, which gives the command an address to read from.
  for (int16_t v : {int16_t(2), int16_t(2), int16_t(3)}) RunPlain(VTSetToolTipsCommand, {&v});
  EXPECT_EQ(RunPlain(VTGetToolTipsCommand, {}), first);
  int16_t off = 0;
  RunPlain(VTSetToolTipsCommand, {&off});
  EXPECT_FALSE(gCommandsHost.tips);
}

TEST_F(VTCommandsTest, MethodsOfTheAreaAreStoredAndLookedUp) {
  // An empty object method disables it: the editor's calls answer 1.
  Str255 name;
  CmdSet(name, "ObjectEvents");
  ASSERT_EQ(Run(VTObjectMethodCommand, {name}), 0);
  EXPECT_EQ(C().objectMethodMark, 12345);
  // This 0 is the result written by the fake host, and the recorded call text proves that the host
  // was asked. Once the name is empty the answer is 1 and the number of recorded calls stays at 1.
  EXPECT_EQ(VTCallObjectMethod(area_, 5, 1, nullptr), 0);
  ASSERT_EQ(gCommandsHost.methodCalls.size(), 1u);
  EXPECT_EQ(gCommandsHost.methodCalls[0], "ObjectEvents(" + std::to_string(C().reference) + ";5;1;0)");
  name[0] = 0;
  ASSERT_EQ(Run(VTObjectMethodCommand, {name}), 0);
  EXPECT_EQ(C().objectMethodMark, 0);
  EXPECT_EQ(VTCallObjectMethod(area_, 5, 1, nullptr), 1);
  EXPECT_EQ(gCommandsHost.methodCalls.size(), 1u);

  // Script method: looked up for an area; without one it is the default.
  gCommandsHost.methodNumber = 12;
  CmdSet(name, "RunScripts");
  ASSERT_EQ(Run(VTScriptMethodCommand, {name}), 0);
  EXPECT_EQ(C().scriptMethod, 12);
  EXPECT_EQ(CmdText(C().scriptMethodName), "RunScripts");
  // A name the host does not know is not an error: the command succeeds, keeps the name and stores
  // method number 0.
  gCommandsHost.methodNumber = 0;
  CmdSet(name, "Unknown");
  ASSERT_EQ(Run(VTScriptMethodCommand, {name}), 0);
  EXPECT_EQ(C().scriptMethod, 0);
  EXPECT_EQ(CmdText(C().scriptMethodName), "Unknown");
  CmdSet(name, "Default");
  // Without an area the name goes to the package as the default and is not looked up, so the list
  // of lookups below holds the first two names only.
  ASSERT_EQ(Run(VTScriptMethodCommand, {name}, false), 0);
  EXPECT_EQ(CmdText(VTPackage(package_)->defaultScriptMethod), "Default");
  EXPECT_EQ(gCommandsHost.found, (std::vector<std::string>{"RunScripts", "Unknown"}));

  // The event method keeps its name (cut to 31) and option.
  CmdSet(name, std::string(35, 'e'));
  int16_t unused = 0, option = 3;
  ASSERT_EQ(Run(VTEventMethodCommand, {&unused, name, &option}), 0);
  EXPECT_EQ(CmdText(C().eventMethodName), std::string(31, 'e'));
  EXPECT_EQ(C().eventMethodOption, 3);
}

TEST_F(VTCommandsTest, ChangingTheOriginKeepsTheContentOnThePaper) {
  // A page 18 points in from the paper's left and 24 from its top.
  Handle record = D().printRecord;
  // The two rectangles are written straight into the record at bytes 8 and 16, so the record has
  // to be full size first.
  ASSERT_GE(HandleByteSize(record), kVTPrintRecordBytes);
  const VTRect page{24, 18, 700, 500}, paper{0, 0, 792, 612};
  std::memcpy(*record + 8, &page, sizeof page);
  std::memcpy(*record + 16, &paper, sizeof paper);
  int32_t printable = 2, flags = 0;
  // Puts the area at a known origin first. With flags 0 the change moves nothing.
  ASSERT_EQ(Run(VTSetOriginCommand, {&printable, &flags}), 0);
  const int32_t box = NewObject(kVTRectangle, {10, 10, 30, 40});
  CmdArray across(kTagIntegerArray, {50}), down(kTagIntegerArray, {60});
  ASSERT_EQ(Run(VTSetGuidesCommand, {&across.value, &down.value}), 0);
  // Noted before any move, as both later marker checks are measured from it.
  const int16_t marker = S().records[kVTDetailSection].markerRect.top;

  // To the paper edge moving objects and guides, not the markers.
  int32_t paperEdge = 1;
  // The origin moves 24 up and 18 to the left, so the content must gain the same to stay where it
  // was on the paper. The box goes from 10, 10 to 34, 28, the guide across from 50 to 74 and the
  // guide down from 60 to 78.
  flags = 1 | 4;
  ASSERT_EQ(Run(VTSetOriginCommand, {&paperEdge, &flags}), 0);
  int32_t origin = 0;
  ASSERT_EQ(Run(VTGetOriginCommand, {&origin}), 0);
  EXPECT_EQ(origin, 1);
  EXPECT_EQ(At(box).bounds.top, 34);
  EXPECT_EQ(At(box).bounds.left, 28);
  EXPECT_EQ(S().records[kVTDetailSection].markerRect.top, marker);
  CmdArray h(kTagIntegerArray, {}), v(kTagIntegerArray, {});
  ASSERT_EQ(Run(VTGetGuidesCommand, {&h.value, &v.value}), 0);
  EXPECT_EQ(h.Elements(), (std::vector<int32_t>{74}));
  EXPECT_EQ(v.Elements(), (std::vector<int32_t>{78}));
  // And back, the markers too.
  flags = 1 | 2;
  ASSERT_EQ(Run(VTSetOriginCommand, {&printable, &flags}), 0);
  EXPECT_EQ(At(box).bounds.top, 10);
  // The markers were left alone on the way out but moved on the way back, so they end 24 above
  // where they began, while the box is back at 10.
  EXPECT_EQ(S().records[kVTDetailSection].markerRect.top, marker - 24);
}

TEST_F(VTCommandsTest, MenuPositionsAndItems) {
  // Command 11: by menu index (0 outside 0 to 4), and by number.
  struct Case {
    int16_t menu, item;
    int32_t expected;
  };
  for (const Case& k : {Case{1, 1, 101}, Case{3, 4, 303}, Case{5, 1, 0}, Case{-1, 1, 0}}) {
    // -1 asks for the number at a menu position. Any other number asks the reverse and has its
    // menu and item filled in.
    int32_t number = -1;
    int16_t menu = k.menu, item = k.item;
    ASSERT_EQ(Run(VTMenuPositionCommand, {&number, &menu, &item}), 0);
    EXPECT_EQ(number, k.expected) << k.menu << "/" << k.item;
  }
  int32_t number = 110;
  int16_t menu = 0, item = 0;
  ASSERT_EQ(Run(VTMenuPositionCommand, {&number, &menu, &item}), 0);
  EXPECT_EQ(menu, kVTFileMenu);
  EXPECT_EQ(item, 14);
  number = 99999;
  // Both start at 7 so that an unknown number can be seen to leave them alone.
  menu = item = 7;
  ASSERT_EQ(Run(VTMenuPositionCommand, {&number, &menu, &item}), 0);
  EXPECT_EQ(menu, 7);
  EXPECT_EQ(item, 7);

  // Command 2 runs the item of a number (303: the rulers); an unknown
  // number runs nothing.
  for (int32_t n : {303, 99999}) {
    const int16_t rulers = C().showRulers;
    int32_t run = n;
    int16_t direct = 0;
    ASSERT_EQ(Run(VTRunMenuCommand, {&run, &direct}), 0);
    // Compares two truths: the rulers must have changed for 303 and must not have changed for the
    // unknown number.
    EXPECT_EQ(C().showRulers != rulers, n == 303) << n;
  }

  // Command 12: flags 0 reads and changes nothing; 2 on 405 moves the
  // area's script-edit option with the check; unknown numbers -8006.
  Str255 text{0}, second{0};
  int16_t check = -5, mark = -5;
  int32_t flags = 0, command = 405;
  // The stamp rises when a menu item is changed, so an equal stamp after the reading call shows
  // that nothing was written.
  const int32_t stamp = VTPackage(package_)->currentMenuStamp;
  ASSERT_EQ(Run(VTMenuItemCommand, {&flags, &command, text, &check, &mark, second}), 0);
  EXPECT_GT(text[0], 0);
  EXPECT_NE(check, -5);
  EXPECT_EQ(VTPackage(package_)->currentMenuStamp, stamp);
  const std::string itemText = CmdText(text);
  // Each flag lets one value through: 1 the text, 2 the check, 4 the mark and 8 the second text.
  // Here only the check is taken, so the item text must stay the same.
  flags = 2;
  check = 0;
  ASSERT_EQ(Run(VTMenuItemCommand, {&flags, &command, text, &check, &mark, second}), 0);
  EXPECT_EQ(C().optionScriptEdit, 0);
  EXPECT_EQ(CmdText(text), itemText);
  EXPECT_GT(VTPackage(package_)->currentMenuStamp, stamp);
  flags = 1 | 8;
  CmdSet(text, std::string(40, 'n'));
  CmdSet(second, "Beep");
  ASSERT_EQ(Run(VTMenuItemCommand, {&flags, &command, text, &check, &mark, second}), 0);
  EXPECT_EQ(CmdText(text), std::string(31, 'n'));
  EXPECT_EQ(CmdText(second), "Beep");
  command = 99999;
  EXPECT_EQ(Run(VTMenuItemCommand, {&flags, &command, text, &check, &mark, second}), kVTUnknownKind);
  // Marks of the view items run their switches: 303 the rulers.
  command = 303;
  flags = 4;
  mark = 0;
  // Switched on first, so that mark 0 has something to turn off.
  C().showRulers = 1;
  ASSERT_EQ(Run(VTMenuItemCommand, {&flags, &command, text, &check, &mark, second}), 0);
  EXPECT_EQ(C().showRulers, 0);
}

TEST_F(VTCommandsTest, ChoosersNeedAnAreaOnlyForTheLists) {
  // Kind 13 is the line widths. The value is both the item shown checked and, after a choice, the
  // item chosen.
  int32_t kind = 13, value = 3;
  int16_t top = 40, left = 50;
  Str255 text{0}, second{0};
  {
    // The line widths without an area: the shown item is checked.
    MenuResponder menus;
    menus.ChoosePopUpItem(5);
    ASSERT_EQ(Run(VTChooserCommand, {&kind, &top, &left, &value, text, second}, false), 0);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(CmdText(text), "4 pt");
    ASSERT_EQ(menus.Questions().size(), 1u);
    EXPECT_EQ(menus.Questions()[0].question.where.v, 40);
    // The marks count from 0 and the items from 1, so marks[2] belongs to item 3, the value passed
    // in.
    const std::vector<uint8_t>& marks = menus.Questions()[0].marks;
    ASSERT_GE(marks.size(), 3u);
    EXPECT_NE(marks[2], 0);
    EXPECT_EQ(marks[0], 0);
  }
  {
    MenuResponder menus;
    menus.ChoosePopUpItem(0);
    value = 2;
    EXPECT_EQ(Run(VTChooserCommand, {&kind, &top, &left, &value, text, second}, false), kVTCancelled);
    EXPECT_EQ(value, 2) << "nothing chosen leaves the value";
  }
  struct Case {
    int32_t kind;
    bool area;
    int32_t result;
  };
  // Kinds 0 and 1 are refused without an area, and kind 1 with one reports a cancelled choice.
  // Kinds 4 and 20 are no choosers at all, whether an area is given or not.
  for (const Case& k : {Case{1, false, kVTNotAnArea}, Case{0, false, kVTNotAnArea}, Case{1, true, kVTCancelled},
                        Case{4, true, kVTUnknownKind}, Case{20, false, kVTUnknownKind}}) {
    kind = k.kind;
    EXPECT_EQ(Run(VTChooserCommand, {&kind, &top, &left, &value, text, second}, k.area), k.result) << k.kind;
  }
}

// Each pop-up chooser over the plug-in's own menus, without an area: the
// choice the menu gives, the value and text it answers, and -8003 with the
// value left for nothing chosen and for a pattern past the pattern list.
TEST_F(VTCommandsTest, EveryPopUpChooserAnswersFromThePluginsMenus) {
  struct Case {
    int32_t kind;
    int32_t answer;  // menu id << 16 | item, 0 nothing chosen
    int32_t result, value;
    const char* text;
    int16_t shownItems;
  };
  // Kinds 5 and 6 answer the item itself, and kinds 7 and 12 the item less one. Kind 11 answers a
  // colour, with the item less one as its text: item 36 gives 0xFF0000 and 35. Item 33 of kind 12
  // is on the menu, which shows 36 items, but lies past the patterns and counts as nothing chosen.
  const Case cases[] = {
      {5, (18012 << 16) | 4, 0, 4, "10", 12},
      {6, (18013 << 16) | 2, 0, 2, "Bold", 6},
      {7, (18014 << 16) | 1, 0, 0, "", 7},
      {7, (224 << 16) | 3, 0, 2, "Long", 7},
      {7, (223 << 16) | 1, 0, 0, "###,##0.00", 7},
      {7, (226 << 16) | 4, 0, 3, "Scaled proportionally", 7},
      {7, (226 << 16) | 5, 0, 4, "Scaled proportionally, centred", 7},
      {7, (227 << 16) | 2, 0, 1, "Yes;No", 7},
      {11, (18018 << 16) | 1, 0, 0xFFFFFF, "0", 256},
      {11, (18018 << 16) | 36, 0, 0xFF0000, "35", 256},
      {11, (18018 << 16) | 256, 0, 0x000000, "255", 256},
      {12, (18019 << 16) | 3, 0, 2, "", 36},
      {12, (18019 << 16) | 32, 0, 31, "", 36},
      {12, (18019 << 16) | 33, kVTCancelled, -7, "", 36},
      {5, 0, kVTCancelled, -7, "", 12},
      {7, 0, kVTCancelled, -7, "", 7},
      {11, 0, kVTCancelled, -7, "", 256},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.kind << " " << (k.answer >> 16) << "/" << (k.answer & 0xFFFF));
    MenuResponder menus;
    menus.AnswerPopUp(k.answer);
    // Kind 5 starts at 6, which must reappear as the item under the point. The others start at -7,
    // a value no row expects from a choice, so a value left alone is recognisable; it matches no
    // item, and the pop-up then opens with 0.
    int32_t kind = k.kind, value = k.kind == 5 ? 6 : -7;
    int16_t top = 30, left = 20;
    Str255 text{0}, second{0};
    CmdSet(text, "");
    EXPECT_EQ(Run(VTChooserCommand, {&kind, &top, &left, &value, text, second}, false), k.result);
    ASSERT_EQ(menus.Questions().size(), 1u);
    const MenuResponder::Asked& asked = menus.Questions()[0];
    EXPECT_EQ(asked.itemCount, k.shownItems);
    EXPECT_EQ(asked.question.item, k.kind == 5 ? 6 : 0) << "the item under the point";
    EXPECT_EQ(asked.question.where.h, 20);
    if (k.result != 0) {
      EXPECT_EQ(value, k.kind == 5 ? 6 : -7) << "nothing chosen leaves the value";
      continue;
    }
    EXPECT_EQ(value, k.value);
    EXPECT_EQ(CmdText(text), k.text);
  }
}

TEST_F(VTCommandsTest, GuidesGoOutAndComeBackAsTwoArrays) {
  CmdArray across(kTagIntegerArray, {30, 60}), down(kTagIntegerArray, {100});
  ASSERT_EQ(Run(VTSetGuidesCommand, {&across.value, &down.value}), 0);
  EXPECT_EQ(C().modified, 1);
  // One array starts too long and the other empty, so the command has to shrink the first to two
  // elements and grow the second to one.
  CmdArray h(kTagIntegerArray, {1, 2, 3, 4}), v(kTagIntegerArray, {});
  // Element 4 is current while only two guides come back, so the position would point past the end
  // if it were kept.
  SetValueArrayCurrent(&h.value, 4);
  ASSERT_EQ(Run(VTGetGuidesCommand, {&h.value, &v.value}), 0);
  EXPECT_EQ(h.Elements(), (std::vector<int32_t>{30, 60}));
  EXPECT_EQ(v.Elements(), (std::vector<int32_t>{100}));
  EXPECT_EQ(VTNumberElement(&h.value, 0), 0);
  EXPECT_EQ(ValueArrayCurrent(&h.value), 0) << "a current element past the count is reset";

  // The wrong kind is tried once as the first array and once as the second, so both parameters are
  // seen to be checked.
  CmdArray longs(kTagLongintArray, {1}), none0(kTagIntegerArray, {});
  EXPECT_EQ(Run(VTGetGuidesCommand, {&longs.value, &v.value}), kVTWrongKind);
  EXPECT_EQ(Run(VTSetGuidesCommand, {&h.value, &longs.value}), kVTWrongKind);
  // A count past the elements held takes only those there are.
  CmdArray claims(kTagIntegerArray, {70});
  // The handle holds element 0 and one number, far short of the count claimed. The command must
  // limit itself by the size of the handle, or it would read past its end.
  SetValueArrayCount(&claims.value, 1000000);
  ASSERT_EQ(Run(VTSetGuidesCommand, {&claims.value, &none0.value}), 0);
  ASSERT_EQ(Run(VTGetGuidesCommand, {&h.value, &v.value}), 0);
  EXPECT_EQ(h.Elements(), (std::vector<int32_t>{70}));
  EXPECT_TRUE(v.Elements().empty());
  // Two empty arrays remove every guide.
  CmdArray none1(kTagIntegerArray, {}), none2(kTagIntegerArray, {});
  ASSERT_EQ(Run(VTSetGuidesCommand, {&none1.value, &none2.value}), 0);
  // The list begins with a 32-bit count followed by the guides, so an empty one is just these four
  // bytes.
  ASSERT_EQ(HandleByteSize(D().guideList), 4);
  int32_t count = -1;
  std::memcpy(&count, *D().guideList, 4);
  EXPECT_EQ(count, 0);
}

TEST_F(VTCommandsTest, ScriptsAndSectionTextsRoundTripAndMarkTheScriptMenu) {
  CmdText16 start("vCount:=0"), step(""), end("ALERT(\"done\")");
  ASSERT_EQ(Run(VTSetScriptsCommand, {&start.param, &step.param, &end.param}), 0);
  bool found = false;
  Str255 text;
  int16_t enabled = 0, marks[3] = {0, 0, 0};
  for (int16_t i = 1; i <= 3; ++i) VTGetCommandState(area_, kVTScriptsMenu, i, &found, text, &enabled, &marks[i - 1]);
  EXPECT_EQ(marks[0], kVTCheckMark);
  EXPECT_EQ(marks[1], 0);
  EXPECT_EQ(marks[2], kVTCheckMark);
  // Two parameters arrive with old texts and one with a null handle, so the command has to
  // replace, free and allocate in one call.
  CmdText16 a("old"), b("old"), c;
  ASSERT_EQ(Run(VTGetScriptsCommand, {&a.param, &b.param, &c.param}), 0);
  EXPECT_EQ(a.Text(), "vCount:=0");
  EXPECT_EQ(b.param.text, nullptr) << "an empty script frees the text";
  EXPECT_EQ(b.param.length, 0);
  EXPECT_EQ(c.Text(), "ALERT(\"done\")");

  // Section 16 is past the table and is no object, while section 1 exists but has not been
  // switched on. The two are refused with different codes.
  int32_t detail = kVTDetailSection, header = 1, outside = 16;
  CmdText16 t1("one"), t2("two"), t3("three");
  ASSERT_EQ(Run(VTSetSectionTextsCommand, {&detail, &t1.param, &t2.param, &t3.param}), 0);
  CmdText16 r1, r2, r3;
  ASSERT_EQ(Run(VTGetSectionTextsCommand, {&detail, &r1.param, &r2.param, &r3.param}), 0);
  EXPECT_EQ(r1.Text() + "," + r2.Text() + "," + r3.Text(), "one,two,three");
  EXPECT_EQ(Run(VTGetSectionTextsCommand, {&header, &r1.param, &r2.param, &r3.param}), kVTSectionUnused);
  EXPECT_EQ(Run(VTSetSectionTextsCommand, {&outside, &t1.param, &t2.param, &t3.param}), kVTNoObject);
}

TEST_F(VTCommandsTest, SectionMasksKeepTheFourFixedSectionsActive) {
  int32_t active = 0, print = 0x80;
  ASSERT_EQ(Run(VTSetSectionMasksCommand, {&active, &print}), 0);
  int32_t a = 0, p = 0;
  ASSERT_EQ(Run(VTGetSectionMasksCommand, {&a, &p}), 0);
  // 0xC081 is bits 0, 7, 14 and 15, which stay set although the mask asked for none. The print
  // mask is not forced in this way: it comes back as the plain 0x80.
  EXPECT_EQ(a, 0xC081);
  EXPECT_EQ(p, 0x80);
  // A break header and its footer; -1 leaves the print mask.
  active = (1 << 1) | (1 << 13);
  print = -1;
  ASSERT_EQ(Run(VTSetSectionMasksCommand, {&active, &print}), 0);
  ASSERT_EQ(Run(VTGetSectionMasksCommand, {&a, &p}), 0);
  // 0x2002 was asked for and 0xE083 comes back, the fixed four being added again.
  EXPECT_EQ(a, 0xC081 | 0x2 | 0x2000);
  EXPECT_EQ(p, 0x80);
  EXPECT_EQ(C().modified, 1);
}

TEST_F(VTCommandsTest, ASectionChangesOnlyWhenEveryCheckPasses) {
  int32_t active = 1 << 1, print = -1;
  ASSERT_EQ(Run(VTSetSectionMasksCommand, {&active, &print}), 0);
  // The markers of the two active neighbours limit where section 1 may go. One point above the
  // upper or below the lower is refused.
  const int16_t low = S().records[0].markerRect.top, high = S().records[kVTDetailSection].markerRect.top;
  ASSERT_LT(low, high);
  struct Case {
    const char* name;
    int32_t section;
    int16_t printWhen, position, breakMode;
    int32_t result;
  };
  const Case cases[] = {
      {"break header on print time 3", 1, 3, -1, -1, kVTBadSetting},
      {"detail only prints always", kVTDetailSection, 2, -1, -1, kVTBadSetting},
      {"page header takes 4", 0, 4, -1, -1, 0},
      {"above the band", 1, 1, int16_t(low - 1), -1, kVTBadPosition},
      {"below the band", 1, 1, int16_t(high + 1), -1, kVTBadPosition},
      {"page header breaks only by 1", 0, -1, -1, 2, kVTBadSetting},
      {"outside the table", 16, -1, -1, -1, kVTNoObject},
      {"inactive section", 3, -1, -1, -1, kVTSectionUnused},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The whole table is copied, so a change to any section shows up in the comparison, not just
    // one to the section named.
    const VTSectionTable kept = S();
    int32_t section = k.section, options = -1;
    // Print switch 0 is passed in all rows, and -1 leaves the settings that a row does not test. A
    // command that stored values as it checked them would already have cleared the switch by the
    // time a later check failed.
    int16_t printWhen = k.printWhen, printIt = 0, position = k.position, breakMode = k.breakMode, space = -1;
    int16_t sourceKind = -1, table = -1, field = -1;
    Str255 name{0}, label{0};
    ASSERT_EQ(Run(VTSetSectionCommand, {&section, &printWhen, &printIt, &position, &options, &breakMode, &space,
                                        &sourceKind, &table, &field, name, label}),
              k.result);
    if (k.result != 0) {
      // Print switch 0 was given too: nothing changed.
      EXPECT_EQ(std::memcmp(&kept, &S(), sizeof kept), 0);
    }
  }
  EXPECT_EQ(S().records[0].printWhen, 4);

  // A valid change with a label; read back by command 50.
  int32_t section = 1, options = 7;
  int16_t printWhen = 2, printIt = 1, position = int16_t(low + 5), breakMode = 4, space = 20000;
  int16_t sourceKind = 2, table = -1, field = -1;
  Str255 name, label;
  CmdSet(name, "ByCity");
  CmdSet(label, "City header");
  ASSERT_EQ(Run(VTSetSectionCommand, {&section, &printWhen, &printIt, &position, &options, &breakMode, &space,
                                      &sourceKind, &table, &field, name, label}),
            0);
  int16_t out[9];
  Str255 outName, outLabel;
  ASSERT_EQ(Run(VTGetSectionCommand, {&section, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6],
                                      &out[7], &out[8], outName, outLabel}),
            0);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], low + 5);
  EXPECT_EQ(out[3], 3) << "options keep their two low bits";
  EXPECT_EQ(out[4], 4);
  EXPECT_EQ(out[5], 0) << "a space taller than the layout is 0";
  EXPECT_EQ(out[6], 2);
  EXPECT_EQ(CmdText(outName), "ByCity");
  EXPECT_EQ(CmdText(outLabel), "City header");
  // The marker's rectangle is as wide as the label needs, so a new label has to resize both.
  EXPECT_EQ(S().records[1].markerRect.right - S().records[1].markerRect.left, S().labels[1].width);
  EXPECT_GT(S().labels[1].width, 8);

  // An inactive section takes a label only.
  section = 5;
  printWhen = 1;
  CmdSet(label, "Later");
  ASSERT_EQ(Run(VTSetSectionCommand, {&section, &printWhen, &printIt, &position, &options, &breakMode, &space,
                                      &sourceKind, &table, &field, name, label}),
            0);
  EXPECT_EQ(CmdText(S().labels[5].text), "Later");
  EXPECT_EQ(S().records[5].sectionActive, 0);
}

TEST_F(VTCommandsTest, ObjectsOfABandFromTheSectionAbove) {
  const int16_t detail = S().records[kVTDetailSection].markerRect.top;
  const int16_t header = S().records[0].markerRect.top;
  // Ends two points above the header's marker, so it lies in the header's band alone.
  const int32_t inHeader = NewObject(kVTRectangle, {int16_t(header - 10), 5, int16_t(header - 2), 40});
  // Reaches from five points above the header's marker to five below it, so it belongs to the
  // bands on both sides and is listed twice.
  const int32_t across = NewObject(kVTRectangle, {int16_t(header - 5), 5, int16_t(header + 5), 40});
  const int32_t below = NewObject(kVTRectangle, {int16_t(detail + 30), 5, int16_t(detail + 50), 40});
  ASSERT_GE(inHeader, 0);
  struct Case {
    int32_t section;
    uint8_t tag;
    std::vector<int32_t> expected;
  };
  // Objects in list order: the newest first.
  const Case cases[] = {{0, kTagIntegerArray, {across, inHeader}},
                        {kVTDetailSection, kTagLongintArray, {across}},
                        {15, kTagIntegerArray, {below}}};
  for (const Case& k : cases) {
    // Begins with five elements of 9, so leftovers would show if the command did not cut the array
    // to the objects found.
    CmdArray out(k.tag, {9, 9, 9, 9, 9});
    int32_t section = k.section;
    ASSERT_EQ(Run(VTSectionObjectsCommand, {&section, &out.value}), 0);
    EXPECT_EQ(out.Elements(), k.expected) << k.section;
  }
  CmdArray out(kTagRealArray, {});
  int32_t section = 0;
  EXPECT_EQ(Run(VTSectionObjectsCommand, {&section, &out.value}), kVTWrongKind);
  section = 3;
  CmdArray ints(kTagIntegerArray, {});
  EXPECT_EQ(Run(VTSectionObjectsCommand, {&section, &ints.value}), kVTSectionUnused);
}

TEST_F(VTCommandsTest, NewObjectsAreCheckedAndALineTakesItsThickness) {
  C().defaultLineWidth = 4;
  // Top and bottom are equal, which is allowed for a line: the missing height is filled in from
  // the line width. The length to 200 is left as given.
  const int32_t line = NewObject(kVTLine, {10, 10, 10, 200});
  ASSERT_GE(line, 0);
  EXPECT_EQ(At(line).bounds.bottom - At(line).bounds.top, VTLineWidthPixels(4));
  EXPECT_EQ(At(line).bounds.right, 200);
  const int32_t upright = NewObject(kVTLine, {10, 30, 90, 30});
  EXPECT_EQ(At(upright).bounds.right - At(upright).bounds.left, VTLineWidthPixels(4));
  EXPECT_EQ(NewObject(7, {0, 0, 10, 10}), kVTOutOfRange);
  // A rectangle gets no such help and is refused for its height of 0.
  EXPECT_EQ(NewObject(kVTRectangle, {10, 10, 10, 40}), kVTOutOfRange);
  // A line needs extent in one direction at least; this one is a single point.
  EXPECT_EQ(NewObject(kVTLine, {10, 10, 10, 10}), kVTOutOfRange);
  const int32_t named = NewObject(kVTText, {0, 0, 20, 50}, std::string(40, 'q'));
  EXPECT_EQ(CmdText(At(named).objectName), std::string(31, 'q'));
}

TEST_F(VTCommandsTest, PropertiesChangeOnlyWhenEveryFlaggedCheckPasses) {
  const int32_t text = NewObject(kVTText, {10, 10, 30, 80}, "Title");
  ASSERT_GE(text, 0);
  struct Case {
    const char* name;
    int32_t flags, kind;
    VTRect bounds;
    int16_t table, field, varType, mode, rows;
    int32_t result;
  };
  // The flags say which parameters count. The first two rows pair a bad value with a good one,
  // valid bounds and then a valid name, and the good one must not be stored either.
  const Case cases[] = {
      {"field numbers on a text object", 0x20 | 0x2, 1, {0, 0, 5, 5}, 3, 4, 0, 0, 0, kVTOutOfRange},
      {"inside-out bounds", 0x2 | 0x1, 1, {20, 0, 5, 5}, 0, 0, 0, 0, 0, kVTOutOfRange},
      {"unknown kind", 0x4, 7, {0, 0, 5, 5}, 0, 0, 0, 0, 0, kVTOutOfRange},
      {"variable type 4", 0x4 | 0x40, 3, {0, 0, 5, 5}, 0, 0, 4, 0, 0, kVTOutOfRange},
      {"record mode 5", 0x4 | 0x80, 2, {0, 0, 5, 5}, 0, 0, 0, 5, 0, kVTOutOfRange},
      {"rows on a text", 0x100, 1, {0, 0, 5, 5}, 0, 0, 0, 0, 1, kVTOutOfRange},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A copy of the record, compared byte by byte after the refusal, so a partial change in any
    // field would be caught.
    const VTObjectRecord kept = At(text);
    int32_t n = text, flags = k.flags, kind = k.kind, objectFlags = 0, unused = 0, element = 0;
    int16_t top = k.bounds.top, left = k.bounds.left, bottom = k.bounds.bottom, right = k.bounds.right;
    int16_t selected = 1, table = k.table, field = k.field, varType = k.varType, mode = k.mode, rows = k.rows;
    int16_t columns = 0, h = 0, v = 0;
    Str255 name, variable{0};
    CmdSet(name, "Changed");
    ASSERT_EQ(Run(VTSetObjectCommand, {&n, &flags, name, &top, &left, &bottom, &right, &kind, &objectFlags, &unused,
                                       &selected, &table, &field, &varType, &element, &mode, variable, &rows,
                                       &columns, &h, &v}),
              k.result);
    EXPECT_EQ(std::memcmp(&kept, &At(text), sizeof kept), 0);
  }
  // Kind 2 with its numbers: name from the host's reference text.
  int32_t n = text, flags = 0x4 | 0x20 | 0x2 | 0x10 | 0x200, kind = 2, objectFlags = 0, unused = 0, element = 0;
  int16_t top = 1, left = 2, bottom = 30, right = 40, selected = 1, table = 1, field = 2, varType = 0, mode = 0;
  int16_t rows = 0, columns = 0, h = 7, v = 8;
  Str255 name{0}, variable{0};
  ASSERT_EQ(Run(VTSetObjectCommand, {&n, &flags, name, &top, &left, &bottom, &right, &kind, &objectFlags, &unused,
                                     &selected, &table, &field, &varType, &element, &mode, variable, &rows, &columns,
                                     &h, &v}),
            0);
  Str255 outName, outVariable;
  int16_t b[4], sel, tbl, fld, vt, rm, rw, cl, ho, vo;
  int32_t outKind, outFlags, order, el;
  ASSERT_EQ(Run(VTGetObjectCommand, {&n, outName, &b[0], &b[1], &b[2], &b[3], &outKind, &outFlags, &order, &sel, &tbl,
                                     &fld, &vt, &el, &rm, outVariable, &rw, &cl, &ho, &vo}),
            0);
  EXPECT_EQ(outKind, 2);
  // Two values in one number: 1040 is a top of 1 and a right of 40. The lines below fold their
  // pairs in the same way, 12 being table 1 and field 2.
  EXPECT_EQ(b[0] * 1000 + b[3], 1 * 1000 + 40);
  EXPECT_EQ(sel, 1);
  EXPECT_EQ(tbl * 10 + fld, 12);
  EXPECT_EQ(ho * 10 + vo, 78);
  EXPECT_EQ(order, 1);
  int32_t missing = 99;
  // Two parameters are passed where the command normally takes twenty, so it has to refuse the
  // number before it touches the others.
  EXPECT_EQ(Run(VTGetObjectCommand, {&missing, outName}), kVTNoObject);
}

// Unlike the properties command, this one stores each good value and still reports the bad one. A
// refusal therefore does not mean that the object is unchanged.
TEST_F(VTCommandsTest, StyleBitsApplyOneByOne) {
  const int32_t text = NewObject(kVTText, {10, 10, 30, 80});
  ASSERT_GE(text, 0);
  struct Case {
    const char* name;
    int32_t flags;
    int16_t size, align, lineWidth;
    int32_t result;
    int16_t wantSize, wantAlign, wantLine;
  };
  const int16_t size0 = At(text).fontSize, align0 = At(text).textAlign, line0 = At(text).lineWidth;
  // The rows build on each other: the size 144 of the second row and the width 3 of the third must
  // still be there in the last.
  const Case cases[] = {
      {"size 145 refused", 0x8, 145, 0, 0, kVTOutOfRange, size0, align0, line0},
      {"size 144 taken", 0x8, 144, 0, 0, 0, 144, align0, line0},
      {"bad alignment, good width", 0x80 | 0x100, 12, 4, 3, kVTOutOfRange, 144, align0, 3},
      {"width 10 refused, alignment taken", 0x80 | 0x100, 12, 2, 10, kVTOutOfRange, 144, 2, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int32_t n = text, flags = k.flags | 0x1000, comp = 0, foreNumber = 0, backNumber = 0;
    int16_t size = k.size, style = 0, align = k.align, frame = 0, fill = 0, lineWidth = k.lineWidth;
    Str255 font{0}, filter{0};
    ASSERT_EQ(Run(VTSetObjectStyleCommand, {&n, &flags, font, &size, &style, &align, filter, &comp, &comp, &comp,
                                            &comp, &comp, &comp, &frame, &fill, &lineWidth, &foreNumber, &backNumber}),
              k.result);
    EXPECT_EQ(At(text).fontSize, k.wantSize);
    EXPECT_EQ(At(text).textAlign, k.wantAlign);
    EXPECT_EQ(At(text).lineWidth, k.wantLine);
  }
  // Colour numbers go out as 0x00RRGGBB and come back byte x 257; the
  // area's defaults take no display filter.
  int32_t n = -1, flags = 0x400 | 0x800, comp = 0, fore = 0x123456, back = 0xFF00FF;
  int16_t size = 0, style = 0, align = 0, frame = 0, fill = 0, lineWidth = 0;
  Str255 font{0}, filter{0};
  ASSERT_EQ(Run(VTSetObjectStyleCommand, {&n, &flags, font, &size, &style, &align, filter, &comp, &comp, &comp, &comp,
                                          &comp, &comp, &frame, &fill, &lineWidth, &fore, &back}),
            0);
  EXPECT_EQ(C().defaultForeColor.red, 0x12 * 257);
  // The display filter is the part of the style that the defaults refuse.
  flags = 0x200;
  EXPECT_EQ(Run(VTSetObjectStyleCommand, {&n, &flags, font, &size, &style, &align, filter, &comp, &comp, &comp,
                                          &comp, &comp, &comp, &frame, &fill, &lineWidth, &fore, &back}),
            kVTOutOfRange);
  Str255 outFont, outFilter;
  int16_t s, st, al, fr, fi, lw;
  int32_t rgb[6], foreOut = 0, backOut = 0;
  ASSERT_EQ(Run(VTGetObjectStyleCommand, {&n, outFont, &s, &st, &al, outFilter, &rgb[0], &rgb[1], &rgb[2], &rgb[3],
                                          &rgb[4], &rgb[5], &fr, &fi, &lw, &foreOut, &backOut}),
            0);
  EXPECT_EQ(foreOut, 0x123456);
  EXPECT_EQ(backOut, 0xFF00FF);
  EXPECT_EQ(rgb[0], 0x1212);
  EXPECT_EQ(outFilter[0], 0);
}

TEST_F(VTCommandsTest, DrawingOrderMovesOneAndManyObjects) {
  const int32_t a = NewObject(kVTRectangle, {0, 0, 10, 10});
  const int32_t b = NewObject(kVTRectangle, {0, 0, 10, 10});
  const int32_t c = NewObject(kVTRectangle, {0, 0, 10, 10});
  // A new object goes in at the front, so the last one made comes first.
  ASSERT_EQ(Order(), (std::vector<int32_t>{c, b, a}));
  struct Case {
    int32_t object, where;
    int32_t result;
    std::vector<int32_t> expected;
  };
  // -1 is the front and -2 the back, while -3 and -4 move one place forward and one place
  // backward. Each row starts from the order the previous one left: b, a, c becomes a, b, c when b
  // goes back one place.
  const Case cases[] = {
      {c, -1, 0, {c, b, a}},  // the first to the front: nothing
      {c, -2, 0, {b, a, c}},  {b, -4, 0, {a, b, c}}, {c, -3, 0, {a, c, b}},
      {a, -5, kVTOutOfRange, {a, c, b}}, {77, -1, kVTNoObject, {a, c, b}},
  };
  for (const Case& k : cases) {
    int32_t object = k.object, where = k.where;
    EXPECT_EQ(Run(VTMoveObjectCommand, {&object, &where}), k.result);
    EXPECT_EQ(Order(), k.expected) << k.object << " " << k.where;
  }
  // Many: one unknown number moves nothing.
  int32_t toFront = 1;
  // The first number is valid and the second is not. The order stays as it was, so the numbers are
  // all checked before the first move.
  CmdArray bad(kTagLongintArray, {b, 55});
  EXPECT_EQ(Run(VTMoveObjectsCommand, {&toFront, &bad.value}), kVTNoObject);
  EXPECT_EQ(Order(), (std::vector<int32_t>{a, c, b}));
  // The group keeps the order of the array wherever it goes: b before c at the front, and again at
  // the back.
  CmdArray two(kTagIntegerArray, {b, c});
  ASSERT_EQ(Run(VTMoveObjectsCommand, {&toFront, &two.value}), 0);
  EXPECT_EQ(Order(), (std::vector<int32_t>{b, c, a}));
  toFront = 0;
  ASSERT_EQ(Run(VTMoveObjectsCommand, {&toFront, &two.value}), 0);
  EXPECT_EQ(Order(), (std::vector<int32_t>{a, b, c}));
  // The stored order counts from 1 and has to be renumbered after each move to match the links.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(At(Order()[size_t(i)]).order, i + 1);

  // Counting, listing (selected only too) and deleting.
  At(b).selected = 1;
  int32_t selectedOnly = 0;
  // The count is the command's own return value, not a parameter.
  EXPECT_EQ(Run(VTCountObjectsCommand, {&selectedOnly}), 3);
  CmdArray listed(kTagLongintArray, {});
  ASSERT_EQ(Run(VTListObjectsCommand, {&selectedOnly, &listed.value}), 0);
  EXPECT_EQ(listed.Elements(), (std::vector<int32_t>{a, b, c}));
  selectedOnly = 1;
  EXPECT_EQ(Run(VTCountObjectsCommand, {&selectedOnly}), 1);
  ASSERT_EQ(Run(VTListObjectsCommand, {&selectedOnly, &listed.value}), 0);
  EXPECT_EQ(listed.Elements(), (std::vector<int32_t>{b}));
  int32_t gone = b;
  ASSERT_EQ(Run(VTDeleteObjectCommand, {&gone}), 0);
  EXPECT_EQ(Order(), (std::vector<int32_t>{a, c}));
  // The number is not handed to another object, so deleting it again finds nothing. The object
  // behind it keeps its number and moves up from place 3 to place 2.
  EXPECT_EQ(Run(VTDeleteObjectCommand, {&gone}), kVTNoObject);
  EXPECT_EQ(At(c).order, 2);
}

TEST_F(VTCommandsTest, TextsPicturesAndExtrasOfObjects) {
  const int32_t text = NewObject(kVTText, {0, 0, 20, 50});
  const int32_t picture = NewObject(kVTPicture, {0, 0, 20, 50});
  const int32_t field = NewObject(kVTField, {0, 0, 20, 50}, "", 1, 1);
  const int32_t oval = NewObject(kVTOval, {0, 0, 20, 50});
  ASSERT_GE(field, 0);

  // A null handle in place of a picture value, for the calls that deal with text alone.
  Handle none = nullptr;
  CmdText16 body("Hello");
  int32_t n = text;
  ASSERT_EQ(Run(VTSetObjectContentCommand, {&n, &none, &body.param}), 0);
  CmdText16 read;
  ASSERT_EQ(Run(VTGetObjectContentCommand, {&n, &none, &read.param}), 0);
  EXPECT_EQ(read.Text(), "Hello");

  // A picture value: the data and six bytes 0, 0, 1.
  const std::string data = "PICTDATA";
  Handle value = AllocHandle(int32_t(data.size()) + 6);
  std::memcpy(*value, data.data(), data.size());
  const int16_t tail[3] = {0, 0, 1};
  std::memcpy(*value + data.size(), tail, 6);
  CmdText16 html("<img>");
  n = picture;
  ASSERT_EQ(Run(VTSetObjectContentCommand, {&n, &value, &html.param}), 0);
  // The object keeps the eight data bytes without the six at the end; reading it back adds them
  // again and gives the full fourteen.
  EXPECT_EQ(std::string(*At(picture).contentHandle, size_t(HandleByteSize(At(picture).contentHandle))), data);
  Handle back = nullptr;
  CmdText16 backHtml;
  ASSERT_EQ(Run(VTGetObjectContentCommand, {&n, &back, &backHtml.param}), 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(*back, size_t(HandleByteSize(back))), std::string(*value, size_t(HandleByteSize(value))));
  EXPECT_EQ(backHtml.Text(), "<img>");
  // Six bytes or fewer remove the picture.
  ResizeHandle(value, 6);
  ASSERT_EQ(Run(VTSetObjectContentCommand, {&n, &value, &html.param}), 0);
  EXPECT_EQ(At(picture).contentHandle, nullptr);
  FreeHandle(value);
  FreeHandle(back);

  // Extras of field objects only.
  CmdText16 script("vX:=1"), before("<b>"), after("</b>");
  n = field;
  ASSERT_EQ(Run(VTSetObjectTextsCommand, {&n, &script.param, &before.param, &after.param}), 0);
  CmdText16 r1, r2, r3;
  ASSERT_EQ(Run(VTGetObjectTextsCommand, {&n, &r1.param, &r2.param, &r3.param}), 0);
  EXPECT_EQ(r1.Text() + r2.Text() + r3.Text(), "vX:=1<b></b>");
  n = oval;
  EXPECT_EQ(Run(VTGetObjectTextsCommand, {&n, &r1.param, &r2.param, &r3.param}), kVTWrongObjectKind);
  EXPECT_EQ(Run(VTSetObjectContentCommand, {&n, &none, &body.param}), kVTWrongObjectKind);

  // Changing a picture into a text frees its picture and its HTML part.
  n = picture;
  // The null picture leaves the object with nothing but its HTML part, so the check at the end is
  // about that part alone.
  ASSERT_EQ(Run(VTSetObjectContentCommand, {&n, &none, &html.param}), 0);  // HTML only
  int32_t flags = 0x4, kind = kVTText, zero = 0;
  // One zero serves all the 16-bit parameters, since the flags let only the kind through.
  int16_t z16 = 0;
  Str255 name{0}, variable{0};
  ASSERT_EQ(Run(VTSetObjectCommand, {&n, &flags, name, &z16, &z16, &z16, &z16, &kind, &zero, &zero, &z16, &z16, &z16,
                                     &z16, &zero, &z16, variable, &z16, &z16, &z16, &z16}),
            0);
  const char* bytes = nullptr;
  int32_t length = 0;
  EXPECT_FALSE(VTTextBlockPart(At(picture).extrasHandle, 4, &bytes, &length));
}

TEST_F(VTCommandsTest, StructureArraysAndMenusCheckTheirKinds) {
  TaggedValue names{};
  names.tag = kTagFixedStringArray;
  Handle h = AllocHandle(2 + 3 * 16);
  // Each string takes a length byte and 15 characters, 16 bytes in all, after the two bytes that
  // give the width.
  const int16_t width = 15;
  std::memcpy(*h, &width, 2);
  SetValueArrayElements(&names, h);
  SetValueArrayCount(&names, 3);
  CmdArray numbers(kTagLongintArray, {1, 2}), types(kTagIntegerArray, {}), attributes(kTagIntegerArray, {});
  int32_t options = 0;
  ASSERT_EQ(Run(VTTableArraysCommand, {&names, &numbers.value, &options}), 0);
  EXPECT_EQ(ValueArrayCount(&names), 0);
  // The fake host offers no tables, so the width and element 0 are all that remain, 18 bytes.
  EXPECT_EQ(HandleByteSize(ValueArrayElements(&names)), 2 + 16);
  EXPECT_EQ(ValueArrayCount(&numbers.value), 0);
  int16_t table = 1;
  CmdArray reals(kTagRealArray, {});
  // Four of the arrays' parameters may be right and one wrong kind is still enough to refuse the
  // call.
  EXPECT_EQ(Run(VTFieldArraysCommand, {&table, &names, &numbers.value, &types.value, &reals.value, &options}),
            kVTWrongKind);
  EXPECT_EQ(Run(VTTableArraysCommand, {&numbers.value, &numbers.value, &options}), kVTWrongKind);
  // This value was built by hand rather than as a CmdArray, so no destructor clears it.
  ClearValue(&names);
  // A name the host cannot give as a string array is refused; the options
  // are kept.
  Str255 arrayName;
  CmdSet(arrayName, "aTables");
  int32_t structure = 0x42;
  EXPECT_EQ(Run(VTStructureMenusCommand, {arrayName, &structure}), kVTWrongKind);
  // The options were stored although the call was refused, so a caller cannot take the error to
  // mean that the area is as before.
  EXPECT_EQ(C().structureOptions, 0x42);
  EXPECT_EQ(Run(VTVariablesMenusCommand, {arrayName}), kVTWrongKind);
}

}  // namespace
