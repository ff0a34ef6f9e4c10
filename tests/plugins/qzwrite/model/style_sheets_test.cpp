// Named styles of a document and styled text moving between documents: the
// 'wSTL' record, numbering, fonts kept by name, applying a style to the
// selection, and copy and paste through the framework's clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vclipboard.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/framework.h"
#include "framework/views/looks/vlooks.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/clipboard_store.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/stream_support.h"

namespace qzwrite_style_sheets_test {

// Builds small documents in memory, gives them styles, fonts and tabs, moves text between them,
// and compares what the engine then holds. Documents come from Make and stay owned by the fixture;
// Type fills a body, Set and At write and read one attribute through the selection, and Text turns
// a body back into a string. Because Set, At and Type move the selection, a test that depends on
// the caret or on a selected range places it again just before the call under test. The global
// system object and the clipboard are shared state, which SetUp prepares and TearDown puts back.
// Damaged or foreign bytes are made by changing a good record, so the one change accounts for the
// refusal.
constexpr OSType kFragment = 0x71577237, kRuler = 0x7152756C, kText = 0x54455854, kPict = 0x50494354;

class QZWriteStyleSheetsTest : public ::testing::Test {
 protected:
  // The system object and graphics exist before a test calls Make, and the clipboard starts empty,
  // so the checks that a type is absent don't depend on what ran earlier.
  void SetUp() override {
    StartGraphics();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    setup_.resolution = 96;
    ClipboardClear();
  }
  void TearDown() override {
    ClipboardClear();
    // Clearing here destroys the documents while the test's system object and the graphics still
    // exist. Left to the fixture's destructor, they would outlive both.
    documents_.clear();
    delete gSystem;
    gSystem = savedSystem_;
    EndGraphics();
  }
  // The pointer stays valid when later calls grow the vector, since that moves the owning pointers
  // and not the documents. The default font is written into the shared setup on every call, so a
  // plain Make() is back to Arial even after a call that named another font.
  QZWriteDocument* Make(const std::u16string& defaultFont = u"Arial") {
    setup_.defaultFont = defaultFont;
    documents_.push_back(std::make_unique<QZWriteDocument>(setup_));
    documents_.back()->LoadParts();
    return documents_.back().get();
  }
  // Typed at the end of the body; '|' ends a paragraph.
  static void Type(QZWriteDocument* document, const std::u16string& text) {
    QZWriteEngine* engine = document->GetBody();
    for (char16_t c : text) {
      // The caret is placed at the end before every character, so the text is appended whatever
      // the selection was before.
      engine->SetSelection(engine->GetLength(), engine->GetLength());
      // A fatal failure leaves just this helper; the calling test goes on with the text typed so
      // far.
      ASSERT_EQ(c == u'|' ? engine->InsertParagraphEnd() : engine->InsertChar(c), 0);
    }
  }
  // Walks the items from offset 0, moving on by the size of each. A character or an object adds
  // one unit to the string and other items add none, so an index into the result is also a
  // position in the engine. The tests rely on this when they go from a letter to its attributes.
  static std::u16string Text(QZWriteEngine* engine) {
    std::u16string out;
    for (int32_t offset = 0;;) {
      const QZWriteEngine::Item item = engine->ItemAt(offset);
      // Damaged content ends the walk as the end of the text does, so it shows up as a string that
      // is too short and not as an endless loop.
      if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
      if (item.kind == QZWriteEngine::Item::kCharacter) out += item.unit == 13 ? u'|' : char16_t(item.unit);
      if (item.kind == QZWriteEngine::Item::kObject) out += u'*';
      offset += item.size;
    }
    return out;
  }
  // A code's value at a position: the character there, or its paragraph.
  static int32_t At(QZWriteEngine* engine, int32_t position, int16_t code) {
    // A paragraph code can be read at a caret, even one at the very end of the text. A character
    // code needs the one character after the position selected, so position must be below the
    // length.
    if (code >= qzattr::kFirstParagraph)
      engine->SetSelection(position, position);
    else
      engine->SetSelection(position, position + 1);
    return engine->GetProperty(code);
  }
  // With start equal to end this sets a paragraph attribute at a caret, as in Set(from, 0, 0,
  // qzattr::kAlignment, 2), which aligns the first paragraph.
  static void Set(QZWriteEngine* engine, int32_t start, int32_t end, int16_t code, int32_t value) {
    engine->SetSelection(start, end);
    ASSERT_EQ(engine->SetProperty(code, value), 0);
  }
  // Copies the contents while the handle is locked. The handle stays with the caller, who still
  // has to dispose of it.
  static std::vector<uint8_t> Bytes(Handle handle) {
    const auto* data = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
    std::vector<uint8_t> bytes(data, data + gMemoryMgr->GetHandleSize(handle));
    gMemoryMgr->UnlockHandle(handle);
    return bytes;
  }
  static std::vector<uint8_t> Clipboard(OSType type) {
    Handle handle = ClipboardGetData(type);
    // A type that is absent gives an empty vector. The handle of a type that is present belongs to
    // this helper, which disposes of it once the bytes are copied.
    if (handle == nullptr) return {};
    std::vector<uint8_t> bytes = Bytes(handle);
    gMemoryMgr->DisposeHandle(handle);
    return bytes;
  }
  // Pastes bytes as a fragment into the body's selection.
  static int16_t PasteBytes(QZWriteDocument* document, const std::vector<uint8_t>& bytes) {
    Handle handle = gMemoryMgr->NewHandleFromBytes(bytes.data(), int32_t(bytes.size()));
    const int16_t error = document->InsertFragment(handle);
    // The handle is disposed of here whether the fragment went in or was refused, so
    // InsertFragment must not keep it.
    gMemoryMgr->DisposeHandle(handle);
    return error;
  }

  Sandbox sandbox_;
  ConverterFixture converter_;
  // The global system object found at the start, put back in TearDown.
  VSystem* savedSystem_ = nullptr;
  QZWriteDocument::Setup setup_;
  std::vector<std::unique_ptr<QZWriteDocument>> documents_;
};

TEST_F(QZWriteStyleSheetsTest, NumbersFollowTheHighestAndTheStandardOneIsStored) {
  QZWriteDocument* doc = Make();
  QZWriteChunkCollection* chunks = doc->GetChunks();
  QZWriteStyleSheet standard;
  // A fresh document has style sheet 1 before the test stores any, and its font is the default
  // font given to Make.
  ASSERT_TRUE(standard.Load(doc, chunks, 1));
  EXPECT_TRUE(standard.IsStandard());
  EXPECT_TRUE(standard.AppliesToParagraphs());
  EXPECT_EQ(standard.States().Get(qzattr::kAlignment), 1);
  EXPECT_EQ(standard.GetFontName(), u"Arial");

  QZWriteStyleSheet sheet;
  int16_t number = 0;
  ASSERT_TRUE(sheet.Store(doc, chunks, u"Two", &number, 2));
  ASSERT_TRUE(sheet.Store(doc, chunks, u"Five", &number, 5));
  // A number of -1 asks for a new one. With 1, 2 and 5 taken the answer is 5 + 1 = 6; the gap at 3
  // is not filled.
  ASSERT_TRUE(sheet.Store(doc, chunks, u"Next", &number, -1));
  EXPECT_EQ(number, 6);
  EXPECT_EQ(doc->GetStyleNumbers(), (std::vector<int16_t>{1, 2, 5, 6}));
  EXPECT_EQ(QZWriteStyleSheet::GetName(chunks, 6), u"Next");
  // Found by name, else stored under a new number.
  EXPECT_EQ(sheet.FindOrAdd(doc, chunks, u"Five"), 5);
  EXPECT_EQ(sheet.FindOrAdd(doc, chunks, u"Seven"), 7);

  sheet.SetShortcut(u'h');
  // Updating writes under the existing number and changes the name too: 7 was stored as "Seven"
  // and is found as "Heading" below, with its shortcut.
  EXPECT_TRUE(sheet.Update(doc, chunks, 7, u"Heading"));
  EXPECT_FALSE(sheet.Update(doc, chunks, 40, u"")) << "no such style sheet";
  QZWriteStyleSheet back;
  ASSERT_TRUE(back.LoadByName(doc, chunks, u"Heading"));
  EXPECT_EQ(back.GetShortcut(), u'h');
  EXPECT_FALSE(back.Load(doc, chunks, 40));
}

TEST_F(QZWriteStyleSheetsTest, TheFontTravelsByName) {
  QZWriteDocument* source = Make(u"Arial");
  QZWriteFontTable* fonts = source->GetFontTable();
  fonts->GetFontIndex(u"Courier New");
  // Arial is font 1 of the source and Courier New became 2, so Times New Roman gets 3. The style
  // sheet is stored with this 3, which means nothing in the target documents.
  ASSERT_EQ(fonts->GetFontIndex(u"Times New Roman"), 3);
  QZWriteStyleSheet sheet;
  sheet.Attributes().Set(qzattr::kFont, 3);
  // An attribute's value counts only when its state is marked; both are set so that the style
  // sheet really sets a font.
  sheet.States().SetState(qzattr::kFont, 1);
  int16_t number = 0;
  ASSERT_TRUE(sheet.Store(source, source->GetChunks(), u"Body", &number, -1));
  Handle stored = source->GetChunks()->GetChunk(kQZWriteStyleSheetChunk, number);
  ASSERT_NE(stored, nullptr);
  const std::vector<uint8_t> bytes = Bytes(stored);
  gMemoryMgr->DisposeHandle(stored);

  struct Case {
    const char* name;
    std::u16string defaultFont;
    int32_t expected;
  };
  // Expected indexes in the target: 1 when Times New Roman is its default font, 2 when Courier New
  // holds place 1 and the name has to be added behind it.
  for (const Case& c : {Case{"the target has it as its first font", u"Times New Roman", 1},
                        Case{"the target lacks it: added", u"Courier New", 2}}) {
    SCOPED_TRACE(c.name);
    QZWriteDocument* target = Make(c.defaultFont);
    // The source's bytes go in as they are, under a free number, so the index 3 in them is
    // translated by Load and not by an earlier Store.
    ASSERT_TRUE(target->GetChunks()->PutChunk(kQZWriteStyleSheetChunk, 9, bytes.data(), int32_t(bytes.size())));
    QZWriteStyleSheet read;
    ASSERT_TRUE(read.Load(target, target->GetChunks(), 9));
    EXPECT_EQ(read.Attributes().Get(qzattr::kFont), c.expected);
    std::u16string name;
    bool installed = false;
    // Looks the index up in the target's own table, which shows that it leads to the right name
    // there and is not merely a plausible number.
    ASSERT_TRUE(target->GetFontTable()->GetFontName(c.expected, &name, &installed));
    EXPECT_EQ(name, u"Times New Roman");
  }
}

TEST_F(QZWriteStyleSheetsTest, ReadingTakesEitherOrderAndRefusesWhatItCannotTrust) {
  QZWriteStyleSheet sheet;
  sheet.SetShortcut(u'k');
  sheet.SetAppliesToParagraphs(false);
  sheet.Attributes().Set(qzattr::kSize, 18);
  sheet.States().SetState(qzattr::kSize, 1);
  sheet.Tabs().SetTab(MakeTab(40, 2));
  // The tab stops have a state of their own; SetsTabs below answers for this mark, while the stop
  // itself is counted separately.
  sheet.States().SetState(qzattr::kTabChange, 1);
  // Order 0 leaves the stream as it was opened, which gives the bytes the later damage starts
  // from.
  auto write = [&](int16_t order) {
    Handle handle = nullptr;
    {
      VHandleStream stream(&handle);
      EXPECT_EQ(stream.OpenForWrite(), 0);
      if (order != 0) stream.SetByteOrder(order, kKeepOrder);
      EXPECT_TRUE(sheet.Write(&stream));
      // The stream is closed and gone before the handle's bytes are taken and the handle is
      // disposed of.
      stream.CloseWrite(true);
    }
    std::vector<uint8_t> bytes = Bytes(handle);
    gMemoryMgr->DisposeHandle(handle);
    return bytes;
  };
  // The reader is not told which order the bytes are in, so Read has to find that out from the
  // record itself.
  auto read = [](std::vector<uint8_t> bytes, QZWriteStyleSheet* into) {
    Handle handle = gMemoryMgr->NewHandleFromBytes(bytes.data(), int32_t(bytes.size()));
    bool ok = false;
    {
      VHandleStream stream(&handle);
      EXPECT_EQ(stream.OpenForRead(), 0);
      ok = into->Read(&stream);
      stream.CloseRead();
    }
    gMemoryMgr->DisposeHandle(handle);
    return ok;
  };
  const std::vector<uint8_t> own = write(0);
  for (int16_t order : {int16_t(0), kOrderBig, kOrderLittle}) {
    SCOPED_TRACE(order);
    QZWriteStyleSheet back;
    ASSERT_TRUE(read(write(order), &back));
    EXPECT_EQ(back.GetShortcut(), u'k');
    EXPECT_FALSE(back.AppliesToParagraphs());
    EXPECT_EQ(back.Attributes().Get(qzattr::kSize), 18);
    EXPECT_TRUE(back.SetsTabs());
    ASSERT_EQ(back.Tabs().GetCount(), 1);
  }

  struct Damage {
    const char* name;
    size_t at;       // byte changed, or the length kept when cut
    bool cut;
  };
  // The first two flip bits of one byte, which surely changes it because 0x5A is not zero. The
  // other two cut the record, once at byte 20 and once 3 bytes before its end, where nearly
  // everything has already been read.
  for (const Damage& d : {Damage{"another tag", 0, false}, Damage{"another version", 5, false},
                          Damage{"cut in the attributes", 20, true}, Damage{"cut in the font name", own.size() - 3, true}}) {
    SCOPED_TRACE(d.name);
    std::vector<uint8_t> bytes = own;
    if (d.cut)
      bytes.resize(d.at);
    else
      bytes[d.at] ^= 0x5A;
    QZWriteStyleSheet untouched;
    // The record holds shortcut 'k' and applies to characters, while this object has 'z' and the
    // default of applying to paragraphs. A Read that filled in fields before it had checked the
    // whole record would show in one of the two.
    untouched.SetShortcut(u'z');
    EXPECT_FALSE(read(bytes, &untouched));
    EXPECT_EQ(untouched.GetShortcut(), u'z') << "left as it was";
    EXPECT_TRUE(untouched.AppliesToParagraphs());
  }
}

TEST_F(QZWriteStyleSheetsTest, ApplyingSetsWhatTheStyleSheetSetsAndNothingElse) {
  // Every state set, paragraph attributes and tab stops included; the
  // character-only form must still leave them, and codes 14 and 16, alone.
  QZWriteStyleSheet all;
  all.States().SetAll();
  all.Attributes().Set(qzattr::kBold, 1);
  all.Attributes().Set(qzattr::kReference, 2);
  all.Attributes().Set(qzattr::kReserved, 77);
  all.Attributes().Set(qzattr::kAlignment, 2);
  all.Attributes().Set(qzattr::kLeftIndent, 30);
  all.Tabs().SetTab(MakeTab(50, 1));
  QZWriteStyleSheet boldOnly;
  boldOnly.States().SetState(qzattr::kBold, 1);
  boldOnly.Attributes().Set(qzattr::kBold, 1);
  boldOnly.Attributes().Set(qzattr::kItalic, 1);  // not marked: not applied

  struct Case {
    const char* name;
    const QZWriteStyleSheet* sheet;
    bool paragraphs;
    int32_t alignment, left, tabs, reserved;
  };
  // The same style sheet runs in both forms. As a character style it leaves alignment, indent,
  // tabs and the reserved code at 0; as a paragraph style it sets 2, 30, one stop and 77. The
  // reference code stays 0 in both.
  for (const Case& c : {Case{"characters only", &all, false, 0, 0, 0, 0},
                        Case{"with paragraphs", &all, true, 2, 30, 1, 77},
                        Case{"bold alone", &boldOnly, true, 0, 0, 0, 0}}) {
    SCOPED_TRACE(c.name);
    QZWriteDocument* doc = Make();
    Type(doc, u"one two|three");
    QZWriteStyleSheet sheet;
    // The cases share the style sheets through const pointers, so a copy takes the changed
    // paragraph flag.
    sheet.Assign(*c.sheet);
    sheet.SetAppliesToParagraphs(c.paragraphs);
    QZWriteEngine* engine = doc->GetBody();
    // Positions 0 to 6 are "one two", 7 is the paragraph end and "three" starts at 8, so position
    // 9 below lies in the paragraph that was not selected.
    engine->SetSelection(0, 7);
    // The engine takes the number as given and marks the text with it; no style sheet 4 has been
    // stored in this document.
    ASSERT_EQ(engine->ApplyStyleSheet(4, sheet), 0);
    EXPECT_EQ(At(engine, 2, qzattr::kBold), 1);
    EXPECT_EQ(At(engine, 2, qzattr::kItalic), 0);
    EXPECT_EQ(At(engine, 2, qzattr::kStyleSheet), 4);
    EXPECT_EQ(At(engine, 2, qzattr::kReference), 0) << "code 14 never";
    EXPECT_EQ(At(engine, 2, qzattr::kReserved), c.reserved);
    EXPECT_EQ(At(engine, 2, qzattr::kAlignment), c.alignment);
    EXPECT_EQ(At(engine, 2, qzattr::kLeftIndent), c.left);
    engine->SetSelection(2, 2);
    EXPECT_EQ(engine->SelectionTabs().GetCount(), c.tabs);
    EXPECT_EQ(At(engine, 9, qzattr::kBold), 0) << "the next paragraph";
    EXPECT_EQ(At(engine, 9, qzattr::kAlignment), 0);
  }
}

TEST_F(QZWriteStyleSheetsTest, TheDocumentAppliesAParagraphStyleToWholeParagraphs) {
  QZWriteDocument* doc = Make();
  Type(doc, u"one two|three|four");
  QZWriteStyleSheet sheet;
  sheet.States().SetState(qzattr::kAlignment, 1);
  sheet.Attributes().Set(qzattr::kAlignment, 3);
  sheet.States().SetState(qzattr::kItalic, 1);
  sheet.Attributes().Set(qzattr::kItalic, 1);
  int16_t number = 0;
  ASSERT_TRUE(sheet.Store(doc, doc->GetChunks(), u"Right", &number, -1));
  QZWriteEngine* engine = doc->GetBody();
  // "one two" is 0 to 6, its end 7, "three" 8 to 12, its end 13 and "four" 14 to 17. The selection
  // cuts into the first two paragraphs, so positions 0 and 12 lie outside it and turn italic only
  // if the document widens it to whole paragraphs.
  engine->SetSelection(2, 10);  // from "one" into "three"
  ASSERT_EQ(doc->ApplyStyleSheet(number), 0);
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(2, 10)) << "the selection is put back";
  EXPECT_EQ(At(engine, 0, qzattr::kItalic), 1) << "the whole first paragraph";
  EXPECT_EQ(At(engine, 12, qzattr::kItalic), 1) << "the whole second one";
  EXPECT_EQ(At(engine, 12, qzattr::kAlignment), 3);
  EXPECT_EQ(At(engine, 15, qzattr::kAlignment), 0);
  EXPECT_EQ(At(engine, 15, qzattr::kItalic), 0);
  EXPECT_FALSE(doc->CanDeleteStyleSheet(number)) << "the text uses it";
  EXPECT_FALSE(doc->CanDeleteStyleSheet(1));
  // Number 30 was not stored, and applying it answers an error code instead of marking the text
  // with it.
  EXPECT_EQ(doc->ApplyStyleSheet(30), 1075);
}

TEST_F(QZWriteStyleSheetsTest, CopyAndPasteBetweenDocumentsKeepFormatting) {
  VClipboard* savedClipboard = gClipboard;
  // A clipboard object of the test's own, so that the counts of 4 and later 0 cover just the types
  // registered here.
  gClipboard = new VClipboard();
  QZWriteDocument* source = Make(u"Arial");
  QZWriteDocument* target = Make(u"Courier New");
  QZWriteDocument::RegisterClipboardTypes();
  EXPECT_EQ(gClipboard->CountTypes(), 4);

  // The source's font 2 is the target's font 1; its style sheet 4 is named
  // like none of the target's, whose own 4 is another.
  ASSERT_EQ(source->GetFontTable()->GetFontIndex(u"Courier New"), 2);
  QZWriteStyleSheet heading;
  heading.SetAppliesToParagraphs(false);
  int16_t headingNumber = 0;
  // Both documents now have a style sheet 4, "Heading" here and "Other" in the target. Pasting the
  // bare number would turn the title into "Other" without any error.
  ASSERT_TRUE(heading.Store(source, source->GetChunks(), u"Heading", &headingNumber, 4));
  QZWriteStyleSheet other;
  int16_t otherNumber = 0;
  ASSERT_TRUE(other.Store(target, target->GetChunks(), u"Other", &otherNumber, 4));
  Type(source, u"Title|body");
  QZWriteEngine* from = source->GetBody();
  Set(from, 0, 5, qzattr::kBold, 1);
  Set(from, 0, 5, qzattr::kFont, 2);
  // Marks the characters with the number alone; bold and font were set directly, so each of the
  // three has to come through the paste by itself.
  Set(from, 0, 5, qzattr::kStyleSheet, headingNumber);
  Set(from, 0, 0, qzattr::kAlignment, 2);
  Type(target, u"abc");

  // "Title" is 0 to 4, the paragraph end 5 and "bo" 6 and 7, which makes 8 positions.
  from->SetSelection(0, 8);  // "Title|bo"
  source->Copy();
  EXPECT_GT(ClipboardGetSize(kFragment), 0);
  EXPECT_GT(ClipboardGetSize(kRuler), 0);
  QZWriteEngine* to = target->GetBody();
  to->SetSelection(3, 3);
  ASSERT_EQ(target->Paste(), 0);
  // Pasted at 3, the title stands at 3 to 7, its paragraph end at 8 and "bo" at 9 and 10. Hence
  // the caret at 3 + 8 = 11 and the checks at 3 and 9.
  EXPECT_EQ(Text(to), u"abcTitle|bo");
  int32_t start = 0, end = 0;
  to->GetSelection(&start, &end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(11, 11)) << "the caret after the pasted text";
  EXPECT_EQ(At(to, 3, qzattr::kBold), 1);
  EXPECT_EQ(At(to, 3, qzattr::kFont), 1) << "Courier New is the target's font 1";
  const int32_t style = At(to, 3, qzattr::kStyleSheet);
  EXPECT_EQ(QZWriteStyleSheet::GetName(target->GetChunks(), int16_t(style)), u"Heading");
  EXPECT_EQ(style, 5) << "added one above the target's highest";
  EXPECT_EQ(At(to, 9, qzattr::kBold), 0);
  // The body text was not given a style sheet, so it arrives with the standard one, which is
  // number 1 in both documents.
  EXPECT_EQ(At(to, 9, qzattr::kStyleSheet), 1);
  EXPECT_EQ(At(to, 0, qzattr::kAlignment), 2) << "the first pasted paragraph takes the source format";
  EXPECT_EQ(At(to, 9, qzattr::kAlignment), 0) << "at the end of the text the last one keeps its own";

  // Pasted again, the style sheet is found by name, not added twice.
  ASSERT_EQ(target->Paste(), 0);
  EXPECT_EQ(target->GetStyleNumbers(), (std::vector<int16_t>{1, 4, 5}));

  // The types are taken off while the clipboard object they were registered with still exists;
  // after that it is deleted and the global one put back.
  QZWriteDocument::UnregisterClipboardTypes();
  EXPECT_EQ(gClipboard->CountTypes(), 0);
  delete gClipboard;
  gClipboard = savedClipboard;
}

// Source "AAAA|BBBB" (its paragraphs aligned 2 and 3, the second with a tab
// stop at 40); target "xxxx|yyyy" (aligned 1 and 0); one copy pasted at one
// place, then the alignments of the target's paragraphs and the pasted
// characters' boldness.
TEST_F(QZWriteStyleSheetsTest, PastedParagraphsTakeTheirFormatOnlyWhereTheyStand) {
  struct Case {
    const char* name;
    int32_t copyStart, copyEnd;  // in the source
    int32_t at;                  // in the target
    std::u16string text;
    // One value per paragraph, in order, as gathered from the result further down.
    std::vector<int32_t> alignments;  // of each paragraph of the result
    bool caretFromEnd = false;        // the caret stood at the text's end first
  };
  // Both texts have their first paragraph at 0 to 3, its end at 4 and the second at 5 to 8. A
  // pasted paragraph brings its format when its end is pasted with it: in "the whole text" AAAA
  // takes 2, while BBBB runs into the target's "xx" and takes that paragraph's 1. Words without a
  // paragraph end change no alignment. At the end of the text there is nothing to run into, so
  // BBBB keeps its 3.
  const Case cases[] = {
      {"inside one paragraph", 1, 3, 2, u"xxAAxx|yyyy", {1, 0}},
      {"the whole text", 0, 9, 2, u"xxAAAA|BBBBxx|yyyy", {2, 1, 0}},
      {"the last words", 6, 9, 7, u"xxxx|yyBBByy", {1, 0}},
      {"a full paragraph", 0, 5, 2, u"xxAAAA|xx|yyyy", {2, 1, 0}},
      {"paragraphs at the end", 0, 9, 9, u"xxxx|yyyyAAAA|BBBB", {1, 2, 3}},
      {"at a caret moved from the end", 0, 5, 2, u"xxAAAA|xx|yyyy", {2, 1, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClipboardClear();
    QZWriteDocument* source = Make();
    Type(source, u"AAAA|BBBB");
    QZWriteEngine* from = source->GetBody();
    Set(from, 0, 9, qzattr::kBold, 1);
    Set(from, 0, 0, qzattr::kAlignment, 2);
    Set(from, 6, 6, qzattr::kAlignment, 3);
    QZWriteTabs tabs;
    tabs.SetTab(MakeTab(40, 1));
    from->SetSelection(6, 6);
    ASSERT_EQ(from->SetTabs(tabs), 0);
    from->SetSelection(c.copyStart, c.copyEnd);
    source->Copy();

    QZWriteDocument* target = Make();
    Type(target, u"xxxx|yyyy");
    QZWriteEngine* to = target->GetBody();
    Set(to, 0, 0, qzattr::kAlignment, 1);
    // Puts the caret at the end and then moves it. The result must equal "a full paragraph", so
    // pasting has to go by where the caret stands now.
    if (c.caretFromEnd) to->SetSelection(to->GetLength(), to->GetLength());
    to->SetSelection(c.at, c.at);
    ASSERT_EQ(target->Paste(), 0);
    EXPECT_EQ(Text(to), c.text);
    std::vector<int32_t> alignments;
    // A paragraph starts at 0 and after each '|'. In "xxAAAA|xx|yyyy" the ends are at 6 and 9, so
    // the values are read at 0, 7 and 10. The loop includes the length itself, which would catch
    // an empty last paragraph.
    for (int32_t p = 0, n = to->GetLength(); p <= n; ++p)
      if (p == 0 || Text(to)[size_t(p - 1)] == u'|') alignments.push_back(At(to, p, qzattr::kAlignment));
    EXPECT_EQ(alignments, c.alignments);
    // Bold on the pasted characters only.
    const std::u16string text = Text(to);
    for (int32_t p = 0; p < int32_t(text.size()); ++p) {
      if (text[size_t(p)] == u'|') continue;
      // Capital letters occur only in the source and small ones only in the target, so the letter
      // tells where a character came from.
      const bool pasted = text[size_t(p)] == u'A' || text[size_t(p)] == u'B';
      EXPECT_EQ(At(to, p, qzattr::kBold), pasted ? 1 : 0) << p;
    }
    // The pasted B paragraph keeps its stop only where it stays a paragraph
    // of its own.
    if (c.at == 9) {
      to->SetSelection(to->GetLength(), to->GetLength());
      EXPECT_EQ(to->SelectionTabs().GetCount(), 1);
    }
  }
}

TEST_F(QZWriteStyleSheetsTest, AFragmentThatCannotBeTrustedInsertsNothing) {
  QZWriteDocument* source = Make();
  Type(source, u"hello|world");
  source->GetBody()->SelectAll();
  // The copied fragment belongs to the test, which keeps its bytes and disposes of the handle.
  Handle copied = source->GetBody()->CopyFragment(source);
  ASSERT_NE(copied, nullptr);
  const std::vector<uint8_t> good = Bytes(copied);
  gMemoryMgr->DisposeHandle(copied);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int16_t error;
  };
  std::vector<uint8_t> otherTag = good, cut = good, hugeText = good, badLength = good;
  // The copies start out equal to the good fragment and get one change each: the tag in the first
  // 4 bytes, the end cut off, the text's size, or the length that follows the tag.
  std::memcpy(otherTag.data(), "PICT", 4);
  cut.resize(good.size() - 3);
  // Still a positive 32-bit number, but adding a read position of 16 or more to it overflows. A
  // reader that compares the sum with the size of the data could be fooled; comparing it with what
  // is left is not.
  const int32_t huge = 0x7FFFFFF0;
  // The text's size field lies before the last 22 text bytes ("hello|world").
  std::memcpy(hugeText.data() + good.size() - 22 - 4, &huge, 4);
  // The fragment holds 11 positions, so a length of 5 contradicts the text although every size in
  // it fits the data.
  const int32_t wrongLength = 5;
  std::memcpy(badLength.data() + 4, &wrongLength, 4);
  for (const Case& c : {Case{"another tag", otherTag, 1074}, Case{"cut short", cut, 1015},
                        Case{"a text size past the data", hugeText, 1015},
                        Case{"a length the text does not have", badLength, 1015}}) {
    SCOPED_TRACE(c.name);
    QZWriteDocument* target = Make();
    Type(target, u"abc");
    // The "b" is selected, so the unchanged "abc" also shows that a refused fragment does not
    // delete the selection first.
    target->GetBody()->SetSelection(1, 2);
    EXPECT_EQ(PasteBytes(target, c.bytes), c.error);
    EXPECT_EQ(Text(target->GetBody()), u"abc");
  }
  // The untouched bytes paste.
  QZWriteDocument* target = Make();
  target->GetBody()->SetSelection(0, 0);
  EXPECT_EQ(PasteBytes(target, good), 0);
  EXPECT_EQ(Text(target->GetBody()), u"hello|world");
}

TEST_F(QZWriteStyleSheetsTest, AFragmentFromABigEndianMachineReads) {
  // "Hi" with bold from the "i" on, in font 2 "Courier New" of the writer's
  // table; no style sheets.
  QZWriteDocument* writer = Make(u"Arial");
  ASSERT_EQ(writer->GetFontTable()->GetFontIndex(u"Courier New"), 2);
  QZWriteProperties start;
  start.Set(qzattr::kFont, 2);
  QZWriteProperties end;
  end.Assign(start);
  // The fragment carries the attributes at its start and at its end. The text ends in bold, so the
  // end has bold in addition to the font.
  end.Set(qzattr::kBold, 1);
  // The unit for 'H', then a record of 8 bytes (a zero unit, the kind 0 for bold, the 32-bit value
  // 1), then the unit for 'i': 12 bytes, but 2 positions, because a record holds none.
  const qzwrite_test::Bytes text = {0, 'H', 0, 0, 0, 0, 0, 0, 0, 1, 0, 'i'};
  const qzwrite_test::Bytes fragment = qzwrite_test::Written(true, [&](VStream* s) {
    s->PutLong(int32_t(QZWriteTag("qWr7")));
    // The 2 is the length in positions, matching "Hi".
    for (int32_t value : {2, 0, 0, 0}) s->PutLong(value);
    writer->GetFontTable()->WriteTo(s);
    start.Write(s);
    end.Write(s);
    QZWriteTabs none;
    none.WriteChunk(s);
    none.WriteChunk(s);
    s->PutLong(0);
    s->PutLong(int32_t(text.size()));
    // PutBytes writes the text as it stands, so the array above is already in big-endian order,
    // unlike the numbers, which the stream turns.
    s->PutBytes(text.data(), int32_t(text.size()));
  });
  ASSERT_EQ(fragment[0], 'q') << "the tag as a big-endian machine writes it";
  QZWriteDocument* target = Make(u"Courier New");
  Type(target, u"ab");
  target->GetBody()->SetSelection(1, 1);
  ASSERT_EQ(PasteBytes(target, fragment), 0);
  QZWriteEngine* to = target->GetBody();
  EXPECT_EQ(Text(to), u"aHib");
  EXPECT_EQ(At(to, 1, qzattr::kFont), 1);
  EXPECT_EQ(At(to, 1, qzattr::kBold), 0);
  // Bold begins in mid-fragment through the record in the text. The fragment is still bold where
  // it ends, so pasting has to switch it off again before the target's "b".
  EXPECT_EQ(At(to, 2, qzattr::kBold), 1);
  EXPECT_EQ(At(to, 3, qzattr::kBold), 0) << "the text after keeps its look";
  EXPECT_EQ(At(to, 3, qzattr::kFont), 1);
}

TEST_F(QZWriteStyleSheetsTest, TheParagraphFormatIsItsAttributesThenItsTabs) {
  QZWriteDocument* doc = Make();
  Type(doc, u"one|two");
  QZWriteEngine* engine = doc->GetBody();
  Set(engine, 0, 0, qzattr::kAlignment, 2);
  Set(engine, 0, 0, qzattr::kLeftIndent, 20);
  QZWriteTabs tabs;
  tabs.SetTab(MakeTab(60, 3, '.'));
  engine->SetSelection(1, 1);
  ASSERT_EQ(engine->SetTabs(tabs), 0);

  // The attributes and tabs copied are those at the caret, and the expected bytes below are
  // written from the same selection.
  engine->SetSelection(1, 1);
  doc->CopyRuler();
  const std::vector<uint8_t> ruler = Clipboard(kRuler);
  Handle expected = nullptr;
  {
    VHandleStream stream(&expected);
    ASSERT_EQ(stream.OpenForWrite(), 0);
    // The order matters: the attributes first and then the tabs, since the two records are
    // compared as one run of bytes.
    engine->Selection().Write(&stream);
    engine->SelectionTabs().WriteChunk(&stream);
    stream.CloseWrite(true);
  }
  EXPECT_EQ(ruler, Bytes(expected));
  gMemoryMgr->DisposeHandle(expected);
  EXPECT_EQ(std::string(ruler.begin(), ruler.begin() + 4) == "wPRP" ||
                std::string(ruler.begin(), ruler.begin() + 4) == "PRPw",
            true);

  // Position 5 is in "two", the paragraph that has had no format set so far.
  engine->SetSelection(5, 5);
  ASSERT_EQ(doc->PasteRuler(), 0);
  EXPECT_EQ(At(engine, 5, qzattr::kAlignment), 2);
  EXPECT_EQ(At(engine, 5, qzattr::kLeftIndent), 20);
  engine->SetSelection(5, 5);
  EXPECT_EQ(engine->SelectionTabs().GetCount(), 1);

  // Without a 'qRul' item nothing changes.
  ClipboardClear();
  // The engine's raw bytes would reveal a changed attribute or an added record that the text alone
  // would not.
  const std::vector<uint8_t> before = engine->GetBytes();
  EXPECT_EQ(doc->PasteRuler(), 0);
  EXPECT_EQ(engine->GetBytes(), before);
}

TEST_F(QZWriteStyleSheetsTest, PlainTextStopsAtItsFirstZeroAndCopyNeedsASelection) {
  QZWriteDocument* doc = Make();
  Type(doc, u"xy");
  const uint8_t text[10] = {'a', 'b', '\t', 'd', 0, 'f', 'g', 'h', 'i', 'j'};
  ClipboardClear();
  // The size is given as 10, so the zero at index 4 and the five letters after it really are on
  // the clipboard.
  ASSERT_TRUE(ClipboardPutData(kText, text, 10));
  doc->GetBody()->SetSelection(1, 1);
  ASSERT_EQ(doc->Paste(), 0);
  // "ab", the tab and "d" go in between "x" and "y": 2 + 4 = 6 positions, the tab counting as one.
  EXPECT_EQ(Text(doc->GetBody()), u"xab*dy") << "4 characters, the tab an object";
  EXPECT_EQ(doc->GetBody()->GetLength(), 6);

  // An empty selection leaves the clipboard as it was.
  doc->GetBody()->SetSelection(2, 2);
  doc->Copy();
  EXPECT_EQ(ClipboardGetSize(kText), 10);
  // An absent type may answer zero or a negative size; both count as not there.
  EXPECT_LE(ClipboardGetSize(kFragment), 0);
  // Nothing on the clipboard: nothing pasted.
  ClipboardClear();
  EXPECT_EQ(doc->Paste(), 0);
  EXPECT_EQ(Text(doc->GetBody()), u"xab*dy");
}

TEST_F(QZWriteStyleSheetsTest, ASelectedPictureTravelsAloneAndPastesIntoTheText) {
  // A 20 x 10 painted rectangle.
  GrafPtr saved = CurrentPort();
  GrafPort port{};
  OpenColorPortRecord(&port);
  // A Rect lists top, left, bottom, right, so this is 10 high and 20 wide, the width and height
  // expected after the paste.
  const Rect frame{0, 0, 10, 20};
  PicHandle recorded = OpenPictureRecording(&frame);
  PaintRectArea(&frame);
  ClosePictureRecording();
  ClosePortRecord(&port);
  // The recording is closed before its port, and the port that was current before is restored.
  SetCurrentPort(saved);
  VPICTPicture picture(reinterpret_cast<Handle>(recorded), true);

  QZWriteDocument* source = Make();
  Type(source, u"ab");
  Handle record = nullptr;
  ASSERT_TRUE(MakeInlinePictureRecord(&picture, &record, -1, -1, -1, -1));
  const std::vector<uint8_t> object = Bytes(record);
  gMemoryMgr->DisposeHandle(record);
  QZWriteEngine* from = source->GetBody();
  from->SetSelection(1, 1);
  // The record goes in as an object of one position, which is why selecting 1 to 2 selects the
  // picture and nothing else.
  ASSERT_EQ(from->InsertText(object.data(), int32_t(object.size()), 1), 0);
  from->SetSelection(1, 2);
  ASSERT_TRUE(from->IsPictureSelection());
  // Something old lies on the clipboard, so the check for no text below fails if Copy merely adds
  // the picture.
  ASSERT_TRUE(ClipboardPutData(kText, "old", 3));
  source->Copy();
  EXPECT_GT(ClipboardGetSize(kPict), 0);
  EXPECT_LE(ClipboardGetSize(kFragment), 0) << "the picture alone";
  EXPECT_LE(ClipboardGetSize(kText), 0) << "on an emptied clipboard";

  QZWriteDocument* target = Make();
  Type(target, u"xy");
  target->GetBody()->SetSelection(1, 1);
  ASSERT_EQ(target->Paste(), 0);
  EXPECT_EQ(Text(target->GetBody()), u"x*y");
  EXPECT_EQ(target->GetBody()->Statistics().pictures, 1);
  target->GetBody()->SetSelection(1, 2);
  int32_t width = 0, height = 0;
  int16_t mode = 0;
  // The picture is asked for by its offset in the stored text, not by its position, so it is
  // selected first and the offset taken from the selection's start.
  EXPECT_NE(target->GetBody()->GetInlinePicture(target->GetBody()->GetStartOffset(), &width, &height, &mode), nullptr);
  EXPECT_EQ(std::make_pair(width, height), std::make_pair(20, 10));
}

// The style sheets of another stored document come in beside the
// document's own: a name it has already gets a second style sheet under a
// new number, the standard one is left out, and a font travels by name.
// What is no stored document, or is damaged, adds nothing.
TEST_F(QZWriteStyleSheetsTest, AnotherDocumentsStyleSheetsComeInBesideTheOwn) {
  QZWriteDocument* source = Make(u"Arial");
  ASSERT_EQ(source->GetFontTable()->GetFontIndex(u"Courier New"), 2);
  QZWriteStyleSheet heading, quote;
  heading.Attributes().Set(qzattr::kBold, 1);
  heading.States().SetState(qzattr::kBold, 1);
  heading.Attributes().Set(qzattr::kFont, 2);
  heading.States().SetState(qzattr::kFont, 1);
  quote.SetAppliesToParagraphs(false);
  int16_t number = 0;
  // With only the standard style sheet present this one becomes 2, the number the target uses for
  // its own "Heading". Both name and number clash.
  ASSERT_TRUE(heading.Store(source, source->GetChunks(), u"Heading", &number, -1));
  // Number 6 leaves a gap, which shows later whether the target takes over foreign numbers or
  // gives its own.
  ASSERT_TRUE(quote.Store(source, source->GetChunks(), u"Quote", &number, 6));
  Type(source, u"Body text");
  const auto stored = [&](bool picture) {
    return qzwrite_test::Written(false, [&](VStream* s) { EXPECT_TRUE(source->WriteNative(s, picture, true)); });
  };
  const qzwrite_test::Bytes plain = stored(false);

  QZWriteDocument* target = Make(u"Times New Roman");
  QZWriteStyleSheet own;
  own.Attributes().Set(qzattr::kSize, 30);
  own.States().SetState(qzattr::kSize, 1);
  ASSERT_TRUE(own.Store(target, target->GetChunks(), u"Heading", &number, 2));
  Type(target, u"Mine");
  // Kept to prove that the source's body does not come along with its style sheets.
  const std::vector<uint8_t> ownBody = target->GetBody()->GetBytes();
  const auto read = [&](const qzwrite_test::Bytes& bytes) {
    // Starts at -1, so a reader that did not run cannot pass for success. The lambda holds target
    // by reference and reads into whichever document that points to at the time of the call.
    int16_t code = -1;
    qzwrite_test::ReadFrom(bytes, [&](VStream* s) { code = target->ReadStyleSheetsFrom(s); });
    return code;
  };

  // Refused: nothing changes.
  qzwrite_test::Bytes shortLength = plain;
  // The bytes are little-endian, so these four make the first length after the 4-byte marker 7.
  shortLength[4] = 7, shortLength[5] = shortLength[6] = shortLength[7] = 0;
  const struct {
    const char* what;
    qzwrite_test::Bytes bytes;
    int16_t result;
  } refused[] = {
      {"a preview picture in front", stored(true), 1032},
      {"no stored document", qzwrite_test::Bytes{'p', 'l', 'a', 'i', 'n', ' ', 't', 'e', 'x', 't'}, 1032},
      {"a length below 8", shortLength, 1015},
      {"cut inside the body's header", qzwrite_test::Bytes(plain.begin(), plain.begin() + 20), 1015},
      {"cut inside the chunk block", qzwrite_test::Bytes(plain.begin(), plain.begin() + ptrdiff_t(plain.size() / 2)),
       1015},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(c.bytes), c.result);
    // The same target serves all the refusals, so anything one of them left behind would also show
    // in the next.
    EXPECT_EQ(target->GetStyleNumbers(), (std::vector<int16_t>{1, 2}));
  }

  ASSERT_EQ(read(plain), 0);
  QZWriteChunkCollection* chunks = target->GetChunks();
  // Two come in, numbered above the target's highest: the source's 2 becomes 3 and its 6 becomes
  // 4.
  ASSERT_EQ(target->GetStyleNumbers(), (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(QZWriteStyleSheet::GetName(chunks, 1), u"Normal");
  EXPECT_EQ(QZWriteStyleSheet::GetName(chunks, 2), u"Heading");
  EXPECT_EQ(QZWriteStyleSheet::GetName(chunks, 3), u"Heading");
  EXPECT_EQ(QZWriteStyleSheet::GetName(chunks, 4), u"Quote");
  QZWriteStyleSheet back;
  ASSERT_TRUE(back.Load(target, chunks, 2));
  EXPECT_EQ(back.Attributes().Get(qzattr::kSize), 30) << "the document's own stays as it was";
  ASSERT_TRUE(back.Load(target, chunks, 3));
  EXPECT_EQ(back.Attributes().Get(qzattr::kBold), 1);
  std::u16string font;
  bool installed = false;
  // The name is compared and not the index, because the font's place in the target's table need
  // not be the 2 it has in the source.
  ASSERT_TRUE(target->GetFontTable()->GetFontName(back.Attributes().Get(qzattr::kFont), &font, &installed));
  EXPECT_EQ(font, u"Courier New");
  ASSERT_TRUE(back.Load(target, chunks, 4));
  EXPECT_FALSE(back.AppliesToParagraphs());
  EXPECT_EQ(target->GetBody()->GetBytes(), ownBody) << "only the style sheets come";
  // A document that took style sheets has changed.
  target = Make();
  ASSERT_FALSE(target->IsModified());
  ASSERT_EQ(read(plain), 0);
  EXPECT_TRUE(target->IsModified());
}

}  // namespace qzwrite_style_sheets_test
