/*
 * Runs the Edit commands on a focused field, variable or plug-in area and checks the text,
 * picture, clipboard and data-change events they leave behind. A test first gives an object the
 * focus, and for text also opens an editor with a chosen selection and filter, because the
 * commands find their target through the form. The clipboard outlives a single command, so tests
 * fill or clear it beforehand to know where its contents came from. The menu tests put their own
 * hooks in place of the form shell's to decide which window is in front and to record what is
 * passed on. The suite names are aliases of one fixture, so they share its form, record and
 * counters.
 */
#include "forms/editing/edit_commands.h"

#include <gtest/gtest.h>

#include "platform/gfx/surface.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/menus.h"
#include "tests/forms/editing/editing_fixture.h"

namespace {

using EditText = EditingTest;

TEST_F(EditText, ClearEmptiesTheSelectionOrTheWholeText) {
  // Start and end are positions between characters: 1 to 3 in "abcdef" covers "bc", which leaves
  // "adef". With an empty selection the whole text goes, and under a pattern filter Clear changes
  // nothing.
  struct Case {
    const char* name;
    int16_t start, end;
    const char* filter;
    std::string after;
  } cases[] = {
      {"no selection", 3, 3, "", ""},
      {"a selection", 1, 3, "", "adef"},
      {"under a pattern filter", 1, 3, "###-###", "abcdef"},
  };
  for (const Case& c : cases) {
    FocusField(1);
    TextEditRecord* te = Editor("abcdef", c.start, c.end, c.filter);
    EditClear(&context_);
    EXPECT_EQ(EditorText(te), c.after) << c.name;
    DisposeEntryEditor(&form_);
  }
}

TEST_F(EditText, UndoTwiceRestoresWhatTheFirstUndoReplaced) {
  FocusField(1);
  TextEditRecord* te = Editor("abcdef", 0, 0);
  EditClear(&context_);
  ASSERT_EQ(EditorText(te), "");
  // Undo exchanges the editor's text with the saved copy instead of using the copy up. After Clear
  // the copy is "abcdef"; the first undo brings it back and saves the empty text, so the second
  // one acts as a redo and the third as an undo again.
  UndoEntryText(&context_);
  EXPECT_EQ(EditorText(te), "abcdef");
  UndoEntryText(&context_);
  EXPECT_EQ(EditorText(te), "");
  UndoEntryText(&context_);
  EXPECT_EQ(EditorText(te), "abcdef");
}

// Pasted characters pass the filter one by one, as if typed: "&9" lets only the digits of
// "a1b22c3!" through, giving "1223", and "~A" turns "ab-c1" into "ABC". A pattern filter refuses
// the whole paste.
TEST_F(EditText, PasteKeepsTheFilterAndTheLimit) {
  struct Case {
    const char* name;
    std::string text;
    int16_t start, end;
    const char* filter;
    std::string clipboard;
    std::string after;
  } cases[] = {
      {"digits only, in order", "", 0, 0, "&9", "a1b22c3!", "1223"},
      {"in place of the selection", "xyz", 1, 2, "&9", "q7", "x7z"},
      {"upper-cased as typed", "", 0, 0, "~A", "ab-c1", "ABC"},
      {"pattern filter: nothing", "12-34", 0, 0, "##-##", "9999", "12-34"},
      {"no filter", "ab", 1, 1, "", "XY", "aXYb"},
  };
  for (const Case& c : cases) {
    FocusField(1);
    TextEditRecord* te = Editor(c.text, c.start, c.end, c.filter);
    PutClipboard(kText, c.clipboard.data(), int32_t(c.clipboard.size()));
    EditPaste(&context_);
    EXPECT_EQ(EditorText(te), c.after) << c.name;
    DisposeEntryEditor(&form_);
  }
  // Beyond 32700 bytes the beginning that fits is pasted: what the editor
  // keeps (its text less the selection) counts.
  struct Limit {
    // Here kept is the length of the whole text before the paste, and selected is the part of it
    // that will be replaced. The room is 32700 - (kept - selected): 100 bytes with nothing
    // selected leave 32600, and the same 100 fully selected leave 32700.
    int32_t kept, selected, pasted, inserted;
  } limits[] = {{0, 0, 40000, 32700}, {100, 0, 32700, 32600}, {100, 100, 32700, 32700}, {10, 0, 20, 20}};
  for (const Limit& l : limits) {
    FocusField(1);
    TextEditRecord* te = Editor(std::string(size_t(l.kept), 'k'), 0, int16_t(l.selected));
    std::string big(size_t(l.pasted), 'p');
    // A single capital marks the head of the clipboard text. The selection starts at 0, so finding
    // it at position 0 shows that the end was cut off and not the beginning.
    big[0] = 'P';
    PutClipboard(kText, big.data(), int32_t(big.size()));
    EditPaste(&context_);
    const std::string after = EditorText(te);
    EXPECT_EQ(int32_t(after.size()), l.kept - l.selected + l.inserted) << l.kept << " " << l.pasted;
    EXPECT_EQ(after.find('P'), 0u);  // the beginning of the clipboard text
    DisposeEntryEditor(&form_);
  }
}

TEST_F(EditText, CutAndCopyPutTheSelectionOnTheClipboard) {
  struct Case {
    const char* name;
    bool cut;
    const char* filter;
    std::string after, clipboard;
  } cases[] = {
      {"copy", false, "", "abcdef", "bcd"},
      {"cut", true, "", "aef", "bcd"},
      {"cut under a pattern filter copies", true, "######", "abcdef", "bcd"},
  };
  for (const Case& c : cases) {
    FocusField(1);
    // An older picture is put there first: if the command only added its text, the clipboard would
    // still offer this picture beside it.
    PutClipboard(kPict, "old", 3);
    TextEditRecord* te = Editor("abcdef", 1, 4, c.filter);
    EditCopyCut(c.cut, &context_);
    EXPECT_EQ(EditorText(te), c.after) << c.name;
    const std::vector<uint8_t> text = ClipboardBytes(kText);
    EXPECT_EQ(std::string(text.begin(), text.end()), c.clipboard) << c.name;
    EXPECT_FALSE(ClipboardHasType(kPict)) << c.name;  // the clipboard was emptied first
    DisposeEntryEditor(&form_);
  }
}

using EditPicture = EditingTest;

TEST_F(EditPicture, CutPutsThePictureWithoutTrailerAndEmptiesTheField) {
  const std::vector<uint8_t> bytes = PictureBytes(0x5A, 20);
  // A stored picture is followed by six trailer bytes, and the last two hold its mode index, here
  // 2. They belong to the field, not to the picture, so the clipboard must receive the picture
  // bytes alone.
  StorePicture(bytes, {0, 3, 0, 4, 0, 2});
  FocusField(picture_);
  EditCopyCut(true, &context_);
  EXPECT_EQ(ClipboardBytes(kPict), bytes);
  EXPECT_EQ(StoredPicture(), nullptr);
  EXPECT_EQ(DataChangeEvents(), 1);
  EXPECT_EQ(ObjectAs<FieldObject>(form_.entryObject)->modified, 1);
  EXPECT_EQ(form_.dataChanged, 1);
  EXPECT_TRUE(FieldChanged(record_, picture_));
}

TEST_F(EditPicture, CopyLeavesTheFieldAndRunsNoEvent) {
  const std::vector<uint8_t> bytes = PictureBytes(0x11, 8);
  StorePicture(bytes, {0, 0, 0, 0, 0, 1});
  FocusField(picture_);
  EditCopyCut(false, &context_);
  EXPECT_EQ(ClipboardBytes(kPict), bytes);
  // The field keeps its picture together with the six trailer bytes, although the clipboard copy
  // has none.
  EXPECT_EQ(Bytes(StoredPicture()).size(), bytes.size() + 6);
  EXPECT_EQ(DataChangeEvents(), 0);
}

TEST_F(EditPicture, PasteAddsTheTrailerOfAPastedPicture) {
  const std::vector<uint8_t> bytes = PictureBytes(0x33, 30);
  // The old picture has a trailer unlike the default, so a paste that kept the previous offsets or
  // mode would not pass.
  StorePicture(PictureBytes(0x44, 4), {0, 9, 0, 9, 0, 5});
  FocusField(picture_);
  PutClipboard(kPict, bytes.data(), int32_t(bytes.size()));
  EditPaste(&context_);
  std::vector<uint8_t> expected = bytes;
  expected.insert(expected.end(), {0, 0, 0, 0, 0, 1});
  EXPECT_EQ(Bytes(StoredPicture()), expected);
  PictureTrailer trailer;
  ASSERT_TRUE(ReadPictureTrailer(StoredPicture(), &trailer));
  EXPECT_EQ(trailer.offsetV, 0);
  EXPECT_EQ(trailer.offsetH, 0);
  EXPECT_EQ(trailer.modeIndex, 1);
  EXPECT_EQ(DataChangeEvents(), 1);
}

TEST_F(EditPicture, ClearEmptiesAPictureAndSetsABooleanFalse) {
  StorePicture(PictureBytes(0x21, 4), {0, 0, 0, 0, 0, 1});
  FocusField(picture_);
  EditClear(&context_);
  EXPECT_EQ(StoredPicture(), nullptr);
  EXPECT_EQ(DataChangeEvents(), 1);

  TaggedValue yes;
  MakeUndefinedValue(&yes);
  yes.tag = kTagBoolean;
  SetValueBoolean(&yes, 1);
  ASSERT_EQ(SetFieldValue(People(), record_, boolean_, &yes), 0);
  FocusField(boolean_);
  EditClear(&context_);
  TaggedValue now;
  MakeUndefinedValue(&now);
  ASSERT_EQ(GetFieldValue(People(), record_, boolean_, &now), 0);
  EXPECT_EQ(ValueBoolean(&now), 0);
  // The counter runs through the whole test: one event came from clearing the picture and the
  // second from the Boolean.
  EXPECT_EQ(DataChangeEvents(), 2);
}

TEST_F(EditPicture, AVariablePictureIsCutAndPasted) {
  FocusVariable("vPicture");
  const std::vector<uint8_t> bytes = PictureBytes(0x66, 12);
  PutClipboard(kPict, bytes.data(), int32_t(bytes.size()));
  EditPaste(&context_);  // an undefined variable becomes a picture
  TaggedValue value;
  uint8_t name[16];
  SetP(name, "vPicture");
  GetProcessVariable(name, &value);
  ASSERT_EQ(value.tag, kTagPicture);
  EXPECT_EQ(ValueDataSize(&value), bytes.size() + 6);
  EXPECT_EQ(DataChangeEvents(), 1);
  // The paste left the same bytes on the clipboard. Without emptying it, the next check would pass
  // even if the cut had put nothing there.
  ClearClipboard();
  EditCopyCut(true, &context_);
  EXPECT_EQ(ClipboardBytes(kPict), bytes);
  GetProcessVariable(name, &value);
  // Cutting takes the variable back to undefined, the state it had before the paste, and not to a
  // picture of no length.
  EXPECT_EQ(value.tag, kTagUndefined);
  EXPECT_EQ(DataChangeEvents(), 2);
}

// A drawn picture: red over the top-left quarter of a 48 x 32 frame.
std::vector<uint8_t> RedQuarterPicture() {
  const Rect frame{0, 0, 32, 48};
  GrafPtr world = nullptr;
  EXPECT_EQ(NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0), 0);
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  // The current world is remembered here and set again before the offscreen one is disposed;
  // otherwise later drawing would go to a world that no longer exists.
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(world, nullptr);
  PicHandle pic = OpenPictureRecording(&frame);
  const RGBColor red{0xFFFF, 0, 0};
  SetForeRGB(&red);
  const Rect quarter{0, 0, 16, 24};
  PaintRectArea(&quarter);
  // Drawing done between opening and closing the recording goes into the picture. Its size and
  // bytes are read only after this call has completed it.
  ClosePictureRecording();
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
  std::vector<uint8_t> bytes(size_t(HandleByteSize(pic)));
  std::memcpy(bytes.data(), *pic, bytes.size());
  FreeHandle(pic);
  return bytes;
}

TEST_F(EditPicture, APictureCompressedIntoAVariableDrawsBack) {
  const std::vector<uint8_t> bytes = RedQuarterPicture();
  FocusVariable("vPicture");
  PutClipboard(kPict, bytes.data(), int32_t(bytes.size()));
  EditPaste(&context_);
  TaggedValue value;
  uint8_t name[16];
  SetP(name, "vPicture");
  GetProcessVariable(name, &value);
  ASSERT_EQ(value.tag, kTagPicture);
  const std::vector<uint8_t> stored = Bytes(ValueDataHandle(&value));
  ASSERT_GT(stored.size(), 6u);
  EXPECT_EQ(ValueDataSize(&value), stored.size());
  EXPECT_EQ(std::vector<uint8_t>(stored.end() - 6, stored.end()), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1}));
  // The stored picture holds the JPEG image, and draws the red quarter back.
  bool jpeg = false;
  // The picture's size word and frame take the first 10 bytes, so the search starts behind them
  // and goes on by two, since the drawing codes lie on even offsets. FF D8 FF E0 is how a JPEG
  // file with an APP0 segment begins. The bound keeps all four reads inside the data.
  for (size_t at = 10; at + 4 <= stored.size() && !jpeg; at += 2)
    jpeg = stored[at] == 0xFF && stored[at + 1] == 0xD8 && stored[at + 2] == 0xFF && stored[at + 3] == 0xE0;
  EXPECT_TRUE(jpeg);
  gfx::Surface drawn;
  ASSERT_EQ(drawn.Create(48, 32, gfx::kWhite), 0);
  GrafPort port;
  OpenColorPortRecord(&port);
  AttachPortSurface(&port, &drawn, Point{0, 0});
  // The trailer is left off, because it is not part of the picture data that the player reads.
  Handle picture = AllocHandle(int32_t(stored.size() - 6));
  std::memcpy(*picture, stored.data(), stored.size() - 6);
  const Rect frame{0, 0, 32, 48};
  EXPECT_EQ(DrawPictureInRect(picture, &frame), 0);
  FreeHandle(picture);
  ClosePortRecord(&port);
  // The port used for drawing is a local variable, so the window's port is made current again
  // before it goes out of scope.
  SetCurrentPort(&window_->port);
  // The red part covers x 0 to 23 and y 0 to 15, so (8, 8) lies well inside it and (40, 24) well
  // outside.
  const gfx::Color red = drawn.PixelAt(8, 8), white = drawn.PixelAt(40, 24);
  // JPEG does not keep colours exactly, so the channels are compared with limits. The lowest byte
  // is blue: nearly absent in the red part, nearly full in the white one.
  EXPECT_GT((red >> 16) & 0xFF, 0xE0u);
  EXPECT_LT(red & 0xFF, 0x20u);
  EXPECT_GT(white & 0xFF, 0xE0u);
  EXPECT_EQ(DataChangeEvents(), 1);
}

TEST_F(EditPicture, AFieldKeepsThePictureAsItWasCopied) {
  // This is the same drawn picture that a variable stores as JPEG. In a field its bytes have to
  // stay as they were, with only the trailer added.
  const std::vector<uint8_t> bytes = RedQuarterPicture();
  FocusField(picture_);
  PutClipboard(kPict, bytes.data(), int32_t(bytes.size()));
  EditPaste(&context_);
  std::vector<uint8_t> expected = bytes;
  expected.insert(expected.end(), {0, 0, 0, 0, 0, 1});
  EXPECT_EQ(Bytes(StoredPicture()), expected);
}

TEST_F(EditPicture, AnUnreadableClipboardPictureChangesNothing) {
  const std::vector<uint8_t> bytes = PictureBytes(0x44, 4);
  StorePicture(bytes, {0, 0, 0, 0, 0, 1});
  FocusField(picture_);
  // The clipboard offers the picture type but holds no bytes for it, so finding the type is not
  // enough to replace the field.
  PutClipboard(kPict, "", 0);
  EditPaste(&context_);
  EXPECT_EQ(Bytes(StoredPicture()).size(), bytes.size() + 6);
  EXPECT_EQ(DataChangeEvents(), 0);
}

using EditMenu = EditingTest;

// Another window of the process in front: the commands become command keys
// for its process.
struct PostedKey {
  EventRecord event;
  int16_t process;
  int32_t count;
};
// The hook lambdas capture nothing, so what they answer and record is kept in variables outside
// the test.
PostedKey gPostedKey;
WindowPtr gEditFront = nullptr;

TEST_F(EditMenu, WithAnotherWindowInFrontCommandsBecomeCommandKeys) {
  const Rect bounds{50, 50, 150, 150};
  gEditFront = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x05" "Other"), true, 0,
                               reinterpret_cast<WindowPtr>(-1), false, 0);
  ASSERT_NE(gEditFront, nullptr);
  FormShellHooks shell{};
  shell.processFrontWindow = [] { return gEditFront; };
  // The window in front belongs to process 7 and the form to process 1; this difference is what
  // turns a command into a posted key.
  shell.windowProcess = [](WindowPtr w) -> int16_t { return w == gEditFront ? 7 : 1; };
  shell.postEventToProcess = [](const EventRecord* e, int16_t process) {
    gPostedKey.event = *e;
    gPostedKey.process = process;
    ++gPostedKey.count;
  };
  InstallFormShellHooks(&shell);
  // Clear has no command key: it counts as handled but posts nothing. Item 2 is not a command and
  // is reported as not handled.
  struct Case {
    int16_t item;
    bool handled;
    char key;
  } cases[] = {{kEditItemUndo, true, 'z'}, {kEditItemCut, true, 'x'},   {kEditItemCopy, true, 'c'},
               {kEditItemPaste, true, 'v'}, {kEditItemSelectAll, true, 'a'}, {kEditItemClear, true, 0},
               {2, false, 0}};
  FocusField(1);
  TextEditRecord* te = Editor("abc", 0, 3);
  for (const Case& c : cases) {
    gPostedKey = PostedKey{};
    // A menu command carries the menu's number in the upper 16 bits and the item in the lower 16.
    EXPECT_EQ(HandleEditCommand((int32_t(kEditMenuId) << 16) | c.item, &context_), c.handled) << c.item;
    EXPECT_EQ(gPostedKey.count, c.key ? 1 : 0) << c.item;
    if (!c.key) continue;
    EXPECT_EQ(gPostedKey.event.kind, kKeyDown);
    EXPECT_EQ(gPostedKey.event.message, c.key);
    EXPECT_EQ(gPostedKey.event.modifiers, 256);
    EXPECT_EQ(gPostedKey.process, 7);
  }
  EXPECT_EQ(EditorText(te), "abc");  // nothing ran on the form
  DisposeWindowRecord(gEditFront);
  // The installed hook answers with this pointer, so it must not go on naming a disposed window.
  gEditFront = nullptr;
}

TEST_F(EditMenu, TheLanguageMenuIsOnlyNoted) {
  FormRunHandlers run{};
  AddEditCommandHandlers(&run);
  ASSERT_NE(run.menuCommand, nullptr);
  FocusField(1);
  TextEditRecord* te = Editor("abc", 0, 3);
  // The item number is the one Clear has in the Edit menu. A handler that looked at the item
  // without the menu would empty the text here.
  run.menuCommand(&context_, (int32_t(kLanguageMenuId) << 16) | kEditItemClear);
  EXPECT_EQ(form_.menuCommand, (int32_t(kLanguageMenuId) << 16) | kEditItemClear);
  EXPECT_EQ(EditorText(te), "abc");
  // The form's window in front: Edit > Clear runs on it.
  FormShellHooks shell{};
  shell.processFrontWindow = [] { return gEditFront; };
  gEditFront = window_;
  InstallFormShellHooks(&shell);
  run.menuCommand(&context_, (int32_t(kEditMenuId) << 16) | kEditItemClear);
  EXPECT_EQ(EditorText(te), "");
  gEditFront = nullptr;
}

TEST_F(EditMenu, StatesFollowTheFocusAndTheClipboard) {
  enum Focus { kNoFocus, kTextFocus, kPictureFocus };
  struct Case {
    const char* name;
    Focus focus;
    int16_t start, end;
    OSType clipboard;
    uint8_t listMode;
    // Commands depend on different things: without a selection Cut and Copy are off but Clear
    // stays on, as it then empties the whole text. Paste needs the clipboard type that suits the
    // focus, so a picture does not enable it for text, nor text for a picture.
    uint8_t states[7];  // undo, cut, copy, paste, clear, select all, clipboard
  } cases[] = {
      {"no focus", kNoFocus, 0, 0, kText, 0, {0, 0, 0, 0, 0, 0, 1}},
      {"no focus in a list", kNoFocus, 0, 0, kText, 1, {0, 0, 0, 0, 0, 1, 1}},
      {"text with a selection", kTextFocus, 0, 2, kText, 0, {0, 1, 1, 1, 1, 1, 1}},
      {"text without", kTextFocus, 1, 1, kPict, 0, {0, 0, 0, 0, 1, 1, 1}},
      {"picture, PICT held", kPictureFocus, 0, 0, kPict, 0, {0, 1, 1, 1, 1, 1, 1}},
      {"picture, TEXT held", kPictureFocus, 0, 0, kText, 0, {0, 1, 1, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    form_.listMode = c.listMode;
    form_.entryObject = nullptr;
    if (c.focus == kTextFocus) {
      FocusField(1);
      Editor("abc", c.start, c.end);
    } else if (c.focus == kPictureFocus) {
      FocusField(picture_);
    }
    PutClipboard(c.clipboard, "x", 1);
    uint8_t states[kCommandStateCount];
    // 255 means "not set". The entries on both sides of 17 to 23 must still hold it afterwards,
    // which shows that only these seven were written.
    std::memset(states, 255, sizeof states);
    ComputeEditMenuStates(&form_, states);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(states[17 + i], c.states[i]) << c.name << " state " << 17 + i;
    EXPECT_EQ(states[16], 255) << c.name;
    EXPECT_EQ(states[24], 255) << c.name;
    DisposeEntryEditor(&form_);
  }
  // An undo copy makes undo available.
  FocusField(1);
  Editor("abc", 0, 0);
  EditClear(&context_);
  uint8_t states[kCommandStateCount];
  std::memset(states, 255, sizeof states);
  ComputeEditMenuStates(&form_, states);
  EXPECT_EQ(states[17], 1);
}

TEST_F(EditMenu, AppliedStatesEnableTheEditItems) {
  MenuHandle menu = NewMenuRecord(kEditMenuId, reinterpret_cast<ConstStringPtr>("\x04" "Edit"));
  // The first byte is the length of a Pascal string, here 0x2D = 45 characters, and has to change
  // with the text. The two hyphens become items 2 and 8, which is why the list of checked items
  // leaves those numbers out.
  AppendMenuItems(menu, reinterpret_cast<ConstStringPtr>("\x2D" "Undo;-;Cut;Copy;Paste;Clear;Select All;-;Show"));
  InsertMenuIntoBar(menu, 0);
  uint8_t states[kCommandStateCount];
  std::memset(states, 255, sizeof states);
  const uint8_t wanted[7] = {0, 1, 0, 1, 255, 0, 1};
  std::memcpy(states + 17, wanted, sizeof wanted);
  // New items start enabled, so Clear is dimmed beforehand; otherwise a 255 that wrongly enabled
  // it would go unnoticed.
  DimMenuItem(menu, kEditItemClear);
  ApplyEditMenuStates(states);
  const int16_t items[7] = {1, 3, 4, 5, 6, 7, 9};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(IsMenuItemEnabled(menu, items[i]), wanted[i] == 1) << items[i];  // 255 left it dimmed
  RemoveMenuFromBar(kEditMenuId);
  DisposeMenuRecord(menu);
}

TEST_F(EditMenu, TheJpegSettingsAreTheCompressorsAnswer) {
  PictureCompressionSettings settings;
  // The filling differs from every expected value, so the zeros found later must have been written
  // by the call.
  std::memset(&settings, 0x77, sizeof settings);
  ASSERT_EQ(JpegCompressorAvailable(&settings), 0);
  // The record is packed: its fields are read out before comparing.
  const uint32_t codec = settings.codecType;
  const int16_t depth = settings.depth;
  const int32_t spatial = settings.spatialQuality, temporal = settings.temporalQuality;
  EXPECT_EQ(codec, 0x6A706567u);  // 'jpeg'
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(spatial, 512);
  EXPECT_EQ(temporal, 0);
  const uint8_t cleared[sizeof settings.spare] = {};
  EXPECT_EQ(std::memcmp(settings.spare, cleared, sizeof cleared), 0) << "the record is cleared first";
}

TEST_F(EditMenu, TheFocusedFieldsPlaceIsItsTablesRecord) {
  FocusField(1);
  EntryObjectContext place;
  GetEntryFieldContext(&form_, &place);
  EXPECT_EQ(place.fieldNumber, 1);
  EXPECT_EQ(place.tableNumber, 0);
  EXPECT_EQ(place.subformIndex, 0);
  EXPECT_EQ(place.table, People());
  EXPECT_EQ(place.record, record_);
  // A field of another table: that table's current record.
  ObjectAs<FieldObject>(form_.entryObject)->tableNumber = 2;
  GetEntryFieldContext(&form_, &place);
  EXPECT_EQ(place.table, TableDescriptorOf(2));
  EXPECT_EQ(place.record, CurrentRecordForFields(TableDescriptorOf(2)));
  FocusVariable("vText");
  GetEntryVariableContext(&form_, &place);
  EXPECT_EQ(place.fieldNumber, 0);
  EXPECT_EQ(place.record, record_);
}

}  // namespace

namespace {

std::vector<int16_t> gEditingAreaEvents;

TEST_F(EditingTest, AFocusedPluginAreaReceivesTheCommandsAsAreaEvents) {
  FormRunTimeServices services{};
  services.sendAreaEventToObject = [](FormWindow*, Handle, int16_t mode, int16_t event, const void*) {
    // Only events sent with mode 1 are recorded; anything sent to the area in another mode would
    // upset the list compared below.
    if (mode == 1) gEditingAreaEvents.push_back(event);
  };
  InstallFormRunTimeServices(&services);
  Handle area = FocusVariable("vArea");
  ObjectAs<VariableObject>(area)->displayType = 10;
  PutClipboard(kText, "abc", 3);
  gEditingAreaEvents.clear();
  UndoEntryText(&context_);
  EditCopyCut(true, &context_);
  EditCopyCut(false, &context_);
  EditPaste(&context_);
  EditClear(&context_);
  SelectAllInEntry(&context_);
  // The numbers follow the order of the calls: 30 undo, 31 cut, 32 copy, 33 paste, 34 clear and 35
  // select all. Cut and Copy pass the request on and leave the clipboard as it was.
  EXPECT_EQ(gEditingAreaEvents, (std::vector<int16_t>{30, 31, 32, 33, 34, 35}));
  EXPECT_EQ(ClipboardBytes(kText).size(), 3u);  // the area's own business
  EXPECT_EQ(DataChangeEvents(), 0);
  InstallFormRunTimeServices(nullptr);
}

}  // namespace

namespace {

WindowPtr gBroughtForward = nullptr;
WindowPtr gMenuFront = nullptr;
int16_t gHilited = -1;

TEST_F(EditingTest, OtherMenusBringTheFormForwardFirst) {
  FormShellHooks shell{};
  shell.processFrontWindow = [] { return gMenuFront; };
  shell.bringWindowForward = [](WindowPtr w) { gBroughtForward = w; };
  shell.hiliteProcessMenu = [](int16_t menu) { gHilited = menu; };
  InstallFormShellHooks(&shell);
  const Rect bounds{50, 50, 150, 150};
  WindowPtr other = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x05" "Other"), true, 0,
                                    reinterpret_cast<WindowPtr>(-1), false, 0);
  // The Edit and File menus work without moving the form, while the form's own edit menu and other
  // menus such as 300 bring it forward, unless it is already in front.
  struct Case {
    int16_t menu;
    bool formInFront;
    bool broughtForward;
  } cases[] = {{300, false, true}, {300, true, false}, {kEditMenuId, false, false}, {kFileMenuId, false, false},
               {kFormEditMenuId, false, true}};
  for (const Case& c : cases) {
    gMenuFront = c.formInFront ? window_ : other;
    // The real window order is set to match the hook's answer, so both ways of asking for the
    // front window agree.
    if (c.formInFront) SelectWindowRecord(window_);
    else SelectWindowRecord(other);
    gBroughtForward = nullptr;
    // Starting from -1 shows that the 0 found later was really sent for this command and is not
    // left from the case before.
    gHilited = -1;
    HandleFormMenuCommand(&context_, (int32_t(c.menu) << 16) | 20);
    EXPECT_EQ(gBroughtForward == window_, c.broughtForward) << c.menu << " " << c.formInFront;
    EXPECT_EQ(gHilited, 0) << c.menu;  // the title is unhighlighted
  }
  DisposeWindowRecord(other);
  gMenuFront = nullptr;
}

}  // namespace
