/*
 * Exercises a reference-counted UTF-16 string whose copies share one buffer until one of them
 * writes. Many checks compare Chars() pointers and RefCount() as well as text, because sharing and
 * detaching do not show in the characters. A negative count marks a buffer outside the counting:
 * the static empty one, which is shared, or one handed out by GetBuffer, which is not. The later
 * tests build on this for conversion, editing, searching, formatting and markup.
 */
#include "foundation/strings/wide_string.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mem/handles.h"

namespace {

// Builds the copy from Length() rather than from the terminator, so embedded 0 units take part in
// the comparison.
std::u16string WideText(const WideString& s) { return std::u16string(s.Chars(), size_t(s.Length())); }

WideString Make(const std::u16string& text) {
  WideString s;
  s.SetChars(text.data(), int32_t(text.size()));
  return s;
}

}  // namespace

TEST(WideString, CapacityOfNewBuffers) {
  // A capacity includes the terminator: 63 units fit in 64, but 64 units need 128. The rows below
  // 512 double from 64; above that the spare room is about a fifth, so 512 gives 613.
  struct Case {
    int32_t length, capacity;
  } cases[] = {{1, 64}, {63, 64}, {64, 128}, {127, 128}, {128, 256}, {511, 512}, {512, 613}, {600, 719}};
  for (const Case& c : cases) {
    WideString s = Make(std::u16string(size_t(c.length), u'a'));
    EXPECT_EQ(s.Capacity(), c.capacity) << c.length;
    EXPECT_EQ(s.Chars()[c.length], 0) << c.length;
  }
  // A negative length has no capacity, and the largest int32_t leaves no room to count the
  // terminator, so both answer -1.
  EXPECT_EQ(WideStringCapacityFor(-1), -1);
  EXPECT_EQ(WideStringCapacityFor(0x7FFFFFFF), -1);
}

TEST(WideString, EmptyStringsShareOneStaticBuffer) {
  WideString a, b(static_cast<const char16_t*>(nullptr)), c(u"");
  EXPECT_EQ(a.Chars(), b.Chars());
  EXPECT_EQ(a.Chars(), c.Chars());
  // The negative count keeps the static buffer out of counting and freeing, yet copies may still
  // point at it.
  EXPECT_LT(a.RefCount(), 0);
  WideString copy(a);
  EXPECT_EQ(copy.Chars(), a.Chars());
  WideString filled(u"xyz");
  filled.Empty();
  EXPECT_EQ(filled.Chars(), a.Chars());
  filled.Release();  // releasing the static buffer leaves it alone
  EXPECT_EQ(filled.Chars(), a.Chars());
  EXPECT_EQ(a.Length(), 0);
}

TEST(WideString, CopiesShareUntilOneWrites) {
  WideString first(u"abc");
  WideString copy(first);
  EXPECT_EQ(copy.Chars(), first.Chars());
  EXPECT_EQ(first.RefCount(), 2);
  // The write must detach the copy first, or "abcd" would show up in the original too. Detaching
  // gives back one reference, so both counts end at 1.
  ASSERT_TRUE(copy.Append(u'd'));
  EXPECT_NE(copy.Chars(), first.Chars());
  EXPECT_EQ(WideText(first), u"abc");
  EXPECT_EQ(WideText(copy), u"abcd");
  EXPECT_EQ(first.RefCount(), 1);
  EXPECT_EQ(copy.RefCount(), 1);

  WideString third;
  third = first;  // assignment shares as well
  EXPECT_EQ(third.Chars(), first.Chars());
  EXPECT_EQ(first.RefCount(), 2);
  // Assigning a string to itself must leave the count at 2; an unbalanced add or release would
  // leak the buffer or free it early.
  third = third;
  EXPECT_EQ(first.RefCount(), 2);
}

TEST(WideString, NeverSharedBuffersAreCopied) {
  WideString locked(u"hello");
  // The caller now holds a raw pointer into the buffer and may write through it at will. That is
  // why the count turns negative and a later copy gets characters of its own.
  char16_t* buffer = locked.GetBuffer(10);
  ASSERT_NE(buffer, nullptr);
  EXPECT_LT(locked.RefCount(), 0);
  WideString copy(locked);
  EXPECT_NE(copy.Chars(), locked.Chars());
  EXPECT_EQ(WideText(copy), u"hello");
  EXPECT_EQ(copy.RefCount(), 1);

  // Assigning into a never-shared buffer copies into it and keeps it.
  WideString other(u"bye");
  locked = other;
  EXPECT_EQ(locked.Chars(), buffer);
  EXPECT_EQ(WideText(locked), u"bye");
  // The count stays 1 because the assignment took the characters of this string and no reference
  // to its buffer.
  EXPECT_EQ(other.RefCount(), 1);

  // Emptying keeps the memory with length 0.
  locked.Empty();
  EXPECT_EQ(locked.Chars(), buffer);
  EXPECT_EQ(locked.Length(), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST(WideString, GetBufferOfTheEmptyStringIsWritable) {
  WideString s;
  char16_t* buffer = s.GetBuffer(0);
  ASSERT_NE(buffer, nullptr);
  // Even a request for 0 units must leave the static buffer, or the writes below would change
  // every empty string at once.
  EXPECT_NE(buffer, WideString().Chars());
  buffer[0] = u'q';
  buffer[1] = 0;
  // The source is the string's own buffer, so SetChars has to cope with overlap; here it serves to
  // set the length after direct writing.
  ASSERT_TRUE(s.SetChars(buffer, 1));
  EXPECT_EQ(WideText(s), u"q");
}

TEST(WideString, EightBitSources) {
  WideString s;
  // The first byte is the length, so no terminator is needed.
  const unsigned char pascal[] = {3, 'a', 0x8E, 'c'};  // 0x8E is e-acute in the Mac set
  ASSERT_TRUE(s.SetFromPString(pascal));
  EXPECT_EQ(WideText(s), u"a\u00E9c");
  // For three bytes the request is 2 * 3 + 40 = 46 units, which is rounded up to 64.
  EXPECT_EQ(s.Capacity(), 64);  // room for 2n + 40

  ASSERT_TRUE(s.SetFromCString("a\xE9"));  // ANSI e-acute
  EXPECT_EQ(WideText(s), u"a\u00E9");
  ASSERT_TRUE(s.SetFromCStringMac("\x8E"));
  EXPECT_EQ(WideText(s), u"\u00E9");

  // Two-byte units come low byte first, and the count of 3 is in units rather than bytes. A unit
  // width of 7 is refused and leaves the string empty.
  const unsigned char units[] = {'h', 0, 'i', 0, 0xE9, 0};
  ASSERT_TRUE(s.SetFromBytes(units, 3, 2));
  EXPECT_EQ(WideText(s), u"hi\u00E9");
  ASSERT_TRUE(s.SetFromBytes("\xE9", 1, 1));
  EXPECT_EQ(WideText(s), u"\u00E9");
  EXPECT_FALSE(s.SetFromBytes("x", 1, 7));
  EXPECT_EQ(s.Length(), 0);
}

TEST(WideString, AppendAndConcatenate) {
  WideString s(u"ab");
  ASSERT_TRUE(s.Append(u"cd"));
  ASSERT_TRUE(s.Append("e"));
  // The source is the buffer being grown, so its five units must stay readable until they are
  // copied. Next, offset 8 of the ten units points at "de", again inside the buffer.
  ASSERT_TRUE(s.Append(s));  // onto itself
  EXPECT_EQ(WideText(s), u"abcdeabcde");
  ASSERT_TRUE(s.Append(s.Chars() + 8));  // from inside its own buffer
  EXPECT_EQ(WideText(s), u"abcdeabcdede");
  WideString joined = WideString(u"x") + WideString(u"yz");
  EXPECT_EQ(WideText(joined), u"xyz");
}

TEST(WideString, PiecesAndDeletion) {
  WideString s(u"abcdef");
  EXPECT_EQ(WideText(s.Mid(2, 100)), u"cdef");
  EXPECT_EQ(WideText(s.Mid(10, 2)), u"");
  // A start below 0 moves to 0 without shortening the count, so (-3, 2) gives the first two units.
  // Counts past the end stop at the end.
  EXPECT_EQ(WideText(s.Mid(-3, 2)), u"ab");
  EXPECT_EQ(WideText(s.Left(-1)), u"");
  EXPECT_EQ(WideText(s.Left(2)), u"ab");
  EXPECT_EQ(WideText(s.Tail(2)), u"ef");
  EXPECT_EQ(WideText(s.From(10)), u"");
  EXPECT_EQ(WideText(s.From(4)), u"ef");
  WideString whole = s.Tail(50);
  // Asking for at least the whole text returns a string that shares the same buffer.
  EXPECT_EQ(whole.Chars(), s.Chars());

  struct Case {
    int32_t index, count;
    std::u16string expected;
  } cases[] = {{3, 100, u"abc"}, {-5, 2, u"cdef"}, {6, 1, u"abcdef"}, {2, 0, u"abcdef"}, {1, 1, u"acdef"}};
  for (const Case& c : cases) {
    // Each round deletes from a sharing copy, so the last check of the loop also proves that
    // Delete detaches. Delete returns the new length, and an index of -5 counts as 0.
    WideString t(s);
    EXPECT_EQ(t.Delete(c.index, c.count), int32_t(c.expected.size())) << c.index;
    EXPECT_EQ(WideText(t), c.expected) << c.index;
    EXPECT_EQ(WideText(s), u"abcdef");
  }
}

TEST(WideString, Searching) {
  WideString s(u"caf\u00E9 CAFE");
  EXPECT_EQ(s.FindChar(u'\u00E9'), 3);
  EXPECT_EQ(s.FindChar(u'z'), -1);
  EXPECT_EQ(s.FindFrom(u'a', 2), -1);
  EXPECT_EQ(s.FindFrom(u'C', 9), -1);
  EXPECT_EQ(s.FindFrom(u'C', 1), 5);
  EXPECT_EQ(s.ReverseFind(u'a'), 1);
  // The terminator is not part of the text, so looking for 0 in an empty string finds nothing.
  EXPECT_EQ(WideString().FindChar(0), -1);
  // Case is folded but accents are not: the accented word at 0 is passed over and the plain one at
  // 5 is found.
  EXPECT_EQ(s.FindNoCase(u"cafe", 1), 5);
  EXPECT_EQ(s.FindNoCase(u"CAF\u00C9", 0), 0);  // case folding beyond ASCII
  EXPECT_EQ(s.FindNoCase(u"", 3), 0);
  EXPECT_EQ(s.FindNoCase(u"c", 20), -1);
}

TEST(WideString, ReplaceAll) {
  WideString s(u"a-b-c");
  WideString shared(s);
  // Inserted text is not searched again; otherwise "--" would keep matching "-". The sharing copy
  // keeps the old text.
  EXPECT_EQ(s.ReplaceAll(u"-", u"--"), 2);
  EXPECT_EQ(WideText(s), u"a--b--c");
  EXPECT_EQ(WideText(shared), u"a-b-c");
  // A null replacement deletes the matches, while an empty or null pattern matches nothing and
  // returns 0.
  EXPECT_EQ(s.ReplaceAll(u"--", static_cast<const char16_t*>(nullptr)), 2);
  EXPECT_EQ(WideText(s), u"abc");
  EXPECT_EQ(s.ReplaceAll(u"", u"x"), 0);
  EXPECT_EQ(s.ReplaceAll(static_cast<const char16_t*>(nullptr), u"x"), 0);
  EXPECT_EQ(s.ReplaceAll("b", "\xE9"), 1);
  EXPECT_EQ(WideText(s), u"a\u00E9c");

  // Embedded 0 units do not stop the search.
  const char16_t withZero[] = {u'x', 0, u'x'};
  s.SetChars(withZero, 3);
  EXPECT_EQ(s.ReplaceAll(u"x", u"yy"), 2);
  EXPECT_EQ(s.Length(), 5);

  WideString mixed(u"Tag tag TAG");
  EXPECT_EQ(mixed.ReplaceAllNoCase(WideString(u"tAg"), WideString(u"x")), 3);
  EXPECT_EQ(WideText(mixed), u"x x x");
}

TEST(WideString, Format) {
  struct Case {
    std::u16string expected;
    WideString actual;
  };
  auto format = [](const char* f, auto... args) {
    WideString s;
    EXPECT_TRUE(s.Format(f, args...));
    return s;
  };
  // %s takes UTF-16 text and the format itself is read as ANSI. In "%*.2s" the 4 is the width and
  // the precision cuts "abcd" to "ab". %E consumes no argument and prints nothing.
  Case cases[] = {
      {u"12 items", format("%d items", 12)},
      {u"[  -7|42   |007|+3]", format("[%4d|%-5u|%03d|%+d]", -7, 42u, 7, 3)},
      {u"ff FF 0xff 17", format("%x %X %#x %o", 255, 255, 255, 15)},
      {u"name: caf\u00E9!", format("name: %s!", u"caf\u00E9")},
      {u"[  ab][(null)][x]", format("[%*.2s][%s][%c]", 4, u"abcd", static_cast<const char16_t*>(nullptr), 'x')},
      {u"1.50 2.5e+00 %", format("%.2f %.1e %%", 1.5, 2.5)},
      {u"ab", format("a%Eb")},
      {u"\u00E9 9", format("\xE9 %ld", 9)},
  };
  for (const Case& c : cases) EXPECT_EQ(WideText(c.actual), c.expected);
  EXPECT_EQ(cases[0].actual.Length(), 8);
  // A text longer than the estimate still fits: the buffer follows the text.
  std::u16string wide(300, u'w');
  WideString s;
  ASSERT_TRUE(s.Format("%.0s%s", u"", wide.c_str()));
  EXPECT_EQ(s.Length(), 300);
  ASSERT_TRUE(s.Format(""));
  EXPECT_EQ(s.Chars(), WideString().Chars());
}

TEST(WideString, MarkupSequences) {
  // Unit 1 covers itself and three more, unit 0 itself and two more. Indices 0 to 3 and 5 to 7
  // therefore drop out, leaving "xy". SkipMarkup returns an index on plain text unchanged.
  const char16_t units[] = {1, u'A', u'B', u'C', u'x', 0, u'q', u'r', u'y'};
  WideString s;
  s.SetChars(units, 9);
  EXPECT_EQ(WideText(s.StripMarkup()), u"xy");
  EXPECT_EQ(s.SkipMarkup(0), 4);
  EXPECT_EQ(s.SkipMarkup(5), 8);
  EXPECT_EQ(s.SkipMarkup(4), 4);
  EXPECT_EQ(s.SkipMarkup(-2), 4);
  // A sequence cut short by the end of the text ends the text.
  const char16_t cut[] = {u'z', 4, u'a'};  // 4 wants six more units
  s.SetChars(cut, 3);
  EXPECT_EQ(WideText(s.StripMarkup()), u"z");
  EXPECT_EQ(s.SkipMarkup(1), 3);
}

TEST(WideString, FindMarker) {
  // The name must match whole, ignoring case, with at most one ";number" before the bracket. Thus
  // "<Row1>" is passed over and "<row;12>" is found at 7 with length 8, brackets included.
  struct Case {
    const char16_t* text;
    bool closing, comment;
    int32_t index, length, number;
  } cases[] = {
      {u"<Row1> <row;12>", false, false, 7, 8, 12},
      {u"<ROW>", false, false, 0, 5, 0},
      {u"<row;1;2> <row>", false, false, 10, 5, 0},
      {u"<row x> <rowing>", false, false, -1, 0, 0},
      {u"a </Row;3> b", true, false, 2, 8, 3},
      {u"<!--Row--> <!--/row-->", true, true, 11, 11, 0},
      {u"<!--row;7-->", false, true, 0, 12, 7},
      {u"<row", false, false, -1, 0, 0},
  };
  for (const Case& c : cases) {
    WideString s(c.text);
    // Starting from -9 shows that a failed search also writes both outputs, as 0.
    int32_t length = -9, number = -9;
    EXPECT_EQ(s.FindMarker(0, u"Row", &length, c.closing, &number, c.comment), c.index) << (const void*)c.text;
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(number, c.number);
  }
  WideString s(u"<row> <row>");
  EXPECT_EQ(s.FindMarker(1, u"row", nullptr, false, nullptr, false), 6);
}

TEST(WideString, ExtractSection) {
  WideString page(u"head <row;2>cell</ROW> tail");
  WideString text(u"old");
  int32_t number = 0;
  // The result is the index just past the closing marker: 5 units of "head ", 7 of "<row;2>", 4 of
  // "cell" and 6 of "</ROW>" make 22. A missing opening marker gives -1, a missing closing one -2,
  // and both empty the output.
  EXPECT_EQ(page.ExtractSection(0, u"row", &number, &text, false), 22);
  EXPECT_EQ(WideText(text), u"cell");
  EXPECT_EQ(number, 2);
  EXPECT_EQ(page.ExtractSection(0, u"col", &number, &text, false), -1);
  EXPECT_EQ(text.Length(), 0);
  WideString open(u"<row>no end");
  text = WideString(u"old");
  EXPECT_EQ(open.ExtractSection(0, u"row", &number, &text, false), -2);
  EXPECT_EQ(text.Length(), 0);
}

TEST(WideString, OutToEightBit) {
  WideString s(u"caf\u00E9\u4E00");
  unsigned char pascal[4];
  // The size of 4 includes the length byte, so only three characters fit.
  s.ToMacPString(pascal, 4);
  EXPECT_EQ(pascal[0], 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pascal + 1), 3), "caf");
  char ansi[16];
  s.ToAnsiCString(ansi, 16);
  // A character without an ANSI equivalent becomes '?'. With a size of 1 there is room for the
  // terminator alone.
  EXPECT_STREQ(ansi, "caf\xE9?");
  s.ToAnsiCString(ansi, 1);
  EXPECT_STREQ(ansi, "");
  Handle h = s.ToMacTextHandle();
  ASSERT_NE(h, nullptr);
  // The handle holds five characters and no terminator, so its size is the text length. The caller
  // must free it.
  EXPECT_EQ(HandleByteSize(h), 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(*h), 5), "caf\x8E?");
  FreeHandle(h);
}
