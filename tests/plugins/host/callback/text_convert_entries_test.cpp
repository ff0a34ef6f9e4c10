// Entry code 424 through the call-back, checked against the C library's
// iconv (MACINTOSH, CP1252, UTF-16LE) over a table of texts: every mode and
// form, the bounds of each output (guard bytes after the sizes the plug-in
// header states), the handle's state, and memory shortage.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/pack_init_block.h"

namespace {

// The oracle: iconv between two sets; nothing when it cannot convert.
std::optional<std::string> TcIconv(const char* from, const char* to, const std::string& in) {
  // iconv_open takes the target set first, the reverse of this helper's own parameter order.
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return std::nullopt;
  // Four bytes of room for each input byte, plus 8 so that an empty text still has a buffer. The
  // widest results here are two bytes from one, as from MACINTOSH to UTF-16LE, so the room does
  // not run out.
  std::string out(in.size() * 4 + 8, '\0');
  // The cast is there for iconv's signature, which takes a char** for its input although it does
  // not write to the text.
  char* source = const_cast<char*>(in.data());
  size_t left = in.size();
  char* target = out.data();
  size_t room = out.size();
  const size_t done = iconv(cd, &source, &left, &target, &room);
  iconv_close(cd);
  // A character the target set lacks, a malformed sequence and a full output all come back as -1.
  // The output is then partial, so it is dropped rather than returned as an answer.
  if (done == size_t(-1)) return std::nullopt;
  // iconv has lowered room by what it wrote, so the difference is the length of the result: 3
  // ASCII letters to UTF-16LE start with 20 bytes of room, leave 14 and give 6.
  out.resize(out.size() - room);
  return out;
}

// value() throws when iconv gives no answer, so a text outside the set fails the test instead of
// being compared as an empty string. Texts added to TcTexts() must therefore exist in both
// single-byte sets.
std::string TcMac(const std::string& utf8) { return TcIconv("UTF-8", "MACINTOSH", utf8).value(); }
std::string TcWindows(const std::string& utf8) { return TcIconv("UTF-8", "CP1252", utf8).value(); }
std::string TcUtf16(const std::string& utf8) { return TcIconv("UTF-8", "UTF-16LE", utf8).value(); }

// Texts that both single-byte sets hold, so that every conversion has an
// oracle answer.
const std::vector<std::string>& TcTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t = {
        "",
        "Plain ASCII, digits 0123456789 and {braces}~",
        "Crème brûlée à l'œuf, Ærøskøbing, Ñandú, Ça va?",
        "“Quotes” ‘single’ – dash — ellipsis… • bullet † ‡",
        "€ 12,50 ‰ ™ © ® ° ± µ ¶ § ¢ £ ¥ ¿ ¡ « » ƒ ß Ÿ ÿ Œ œ",
        "ÀÁÂÃÄÅ ÈÉÊË ÌÍÎÏ ÒÓÔÕÖ ÙÚÛÜ àáâãäå èéêë ìíîï òóôõö ùúûü ¨ ´ ¸ ¯ ˆ ˜",
    };
    std::string longest;
    while (TcMac(longest).size() < 300) longest += "é-ü ";
    // Each "é-ü " is 4 Mac bytes but 6 in UTF-8, so the loop ends after 75 rounds at exactly 300
    // Mac bytes. That is why it measures the Mac form.
    t.push_back(longest);  // past 255 characters and 127 code units
    return t;
  }();
  return texts;
}

// Length byte and text are cut at the same 255, so they agree for a longer text: the 300-byte one
// gives the length 255 and its first 255 bytes, 256 bytes in all.
std::string TcPString(const std::string& s) {
  std::string p(1, char(std::min<size_t>(s.size(), 255)));
  return p + s.substr(0, 255);
}

constexpr uint8_t kTcGuard = 0xA5;
constexpr int32_t kTcGuardBytes = 32;

// A caller's buffer of the size the header states, guard bytes after it.
struct TcBuffer {
  // The whole vector starts as guard bytes, the usable part too. A terminator or length byte that
  // a conversion fails to write therefore shows as 0xA5 and does not pass for a zero.
  std::vector<uint8_t> bytes;
  explicit TcBuffer(int32_t size = kTextConvertBufferSize) : bytes(size_t(size + kTcGuardBytes), kTcGuard) {
    size_ = size;
  }
  uint8_t* data() { return bytes.data(); }
  // No bounds check: the caller keeps the text within the buffer. The longest texts put here are
  // 256 bytes, a length byte or a terminator with 255 characters.
  void Put(const std::string& s) { std::memcpy(bytes.data(), s.data(), s.size()); }
  std::string PString() const { return std::string(bytes.begin() + 1, bytes.begin() + 1 + bytes[0]); }
  std::string CString() const { return std::string(reinterpret_cast<const char*>(bytes.data())); }
  bool GuardIntact() const {
    for (size_t i = size_t(size_); i < bytes.size(); ++i)
      if (bytes[i] != kTcGuard) return false;
    return true;
  }
  int32_t size_;
};

// Runs one call of the entry and returns the block by value, so that a test can read the answers
// from error, handle and long4. The last two parameters are named for the places of long3 and
// long4 in the block; their meaning changes with the mode.
EntryParamBlock TcCall(intptr_t mode, intptr_t form, void* handle, intptr_t at280, intptr_t at284) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  // A value that no test expects, so an error of 0 or -1 must have been written by the call.
  block.error = 77;
  block.long1 = mode;
  block.long2 = form;
  block.handle = handle;
  block.long3 = at280;
  block.long4 = at284;
  // The entry code goes to the dispatcher negated.
  HostEntryDispatch(-EX_TEXT_CONVERT, &block);
  return block;
}

// The buffer forms take their texts from the two addresses and need no handle. The handle calls
// below go through TcCall with form 0 instead.
EntryParamBlock TcBuffers(intptr_t mode, intptr_t form, TcBuffer& source, TcBuffer& destination) {
  return TcCall(mode, form, nullptr, intptr_t(source.data()), intptr_t(destination.data()));
}

// The caller owns the handle and must free it, or the count in TearDown fails. An empty text gives
// a handle of size 0, with nothing copied.
Handle TcHandleOf(const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// Reads by the handle's size and not up to a zero, since UTF-16 text holds zero bytes.
std::string TcHandleBytes(Handle h) {
  return std::string(reinterpret_cast<const char*>(*h), size_t(HandleByteSize(h)));
}

// Counts the live handles around each test, so a handle leaked by the entry or by the test itself
// is a failure, even when the texts compare equal.
class TextConvertEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override { handles_ = LiveHandleCount(); }
  void TearDown() override {
    // Also runs after a test that stopped early, so a small budget set there does not starve the
    // tests that follow.
    SetMemoryBudget(-1);
    EXPECT_EQ(LiveHandleCount(), handles_);
  }
  int32_t handles_ = 0;
};

TEST_F(TextConvertEntriesTest, SingleByteBufferFormsMatchTheOracle) {
  struct Direction {
    intptr_t mode;
    std::string (*from)(const std::string&);
    std::string (*to)(const std::string&);
  };
  // The copy mode has the Mac set on both sides: the bytes must come out as they went in, whatever
  // set they belong to.
  const Direction directions[] = {{kTextMacToWindows, TcMac, TcWindows},
                                  {kTextWindowsToMac, TcWindows, TcMac},
                                  {kTextCopy, TcMac, TcMac}};
  for (const Direction& d : directions) {
    for (const std::string& text : TcTexts()) {
      // Walks the forms as consecutive numbers, so the four constants must stay adjacent and in
      // this order.
      for (intptr_t form = kTextPStringToPString; form <= kTextCStringToCString; ++form) {
        SCOPED_TRACE(testing::Message() << "mode " << d.mode << " form " << form << " " << text);
        // Cutting before the conversion is the same as cutting after it, because both sets use one
        // byte a character: byte 254 of the input matches byte 254 of the expected text.
        const std::string in = d.from(text).substr(0, 255);
        const std::string want = d.to(text).substr(0, 255);
        const bool fromP = form == kTextPStringToPString || form == kTextPStringToCString;
        const bool toP = form == kTextPStringToPString || form == kTextCStringToPString;
        TcBuffer source, destination;
        // Adding '\0' puts a real terminator into the string, so 255 characters become 256 bytes
        // and just fill the buffer.
        source.Put(fromP ? TcPString(in) : in + '\0');
        // Taken with the guard bytes, so the later comparison catches a write anywhere in the
        // source. Mode 0 differs: it rewrites its source, as the UTF-16 test checks.
        const std::vector<uint8_t> before = source.bytes;
        EXPECT_EQ(TcBuffers(d.mode, form, source, destination).error, 0);
        EXPECT_EQ(toP ? destination.PString() : destination.CString(), want);
        EXPECT_EQ(source.bytes, before);
        EXPECT_TRUE(destination.GuardIntact());
      }
    }
  }
}

TEST_F(TextConvertEntriesTest, ZeroTerminatedTextsStopAt255Characters) {
  // A source with no terminator inside its 256 bytes, nor in the guard.
  TcBuffer source, destination;
  // The size of the vector includes the guard, so no zero stands anywhere in the source and the
  // stop can come from the 255-character limit alone.
  std::memset(source.data(), 'x', source.bytes.size());
  EXPECT_EQ(TcBuffers(kTextCopy, kTextCStringToCString, source, destination).error, 0);
  // 255 characters and the terminator make 256 bytes, so the guard check that follows would catch
  // a terminator placed one byte too far.
  EXPECT_EQ(destination.CString(), std::string(255, 'x'));
  EXPECT_TRUE(destination.GuardIntact());
  EXPECT_EQ(TcBuffers(kTextMacToWindows, kTextCStringToPString, source, destination).error, 0);
  EXPECT_EQ(destination.PString(), std::string(255, 'x'));
  EXPECT_TRUE(destination.GuardIntact());
  // A source block of exactly the stated size: a read past it is a fault
  // the address checker reports.
  std::vector<uint8_t> exact(kTextConvertBufferSize, 'y');
  for (intptr_t form : {intptr_t(kTextCStringToPString), intptr_t(kTextCStringToCString)}) {
    EXPECT_EQ(TcCall(kTextWindowsToMac, form, nullptr, intptr_t(exact.data()), intptr_t(destination.data())).error, 0);
    EXPECT_TRUE(destination.GuardIntact());
  }
}

TEST_F(TextConvertEntriesTest, Utf16BufferModesMatchTheOracleWithin127Units) {
  for (const std::string& text : TcTexts()) {
    SCOPED_TRACE(text);
    const std::string mac = TcMac(text);
    const std::string units = TcUtf16(text);
    // Mode 1: a Mac PString to at most 127 units after their byte count.
    TcBuffer source, destination;
    source.Put(TcPString(mac));
    EXPECT_EQ(TcBuffers(kTextMacToUtf16, kTextPStringToPString, source, destination).error, 0);
    // 127 units are 254 bytes, the most whole units that a length byte can count. The
    // 300-character text is cut to 255 by TcPString and then to 127 here, while a 20-character
    // text keeps all 20 units and has a length byte of 40.
    const size_t kept = std::min<size_t>(mac.size(), kTextConvertMaxUnits);
    EXPECT_EQ(destination.bytes[0], 2 * kept);
    EXPECT_EQ(destination.PString(), units.substr(0, 2 * kept));
    EXPECT_TRUE(destination.GuardIntact());
    // Mode 0: a length byte of bytes and the units; the source is rewritten
    // as a 16-bit unit count and the units.
    TcBuffer wide, narrow;
    // The longest text has 600 bytes of units. Cut to 255 it holds 127 whole units and one odd
    // byte, so this case also covers a unit split by the length limit.
    const std::string cut = units.substr(0, std::min<size_t>(units.size(), 255));
    wide.Put(std::string(1, char(cut.size())) + cut);
    EXPECT_EQ(TcBuffers(kTextUtf16ToMac, kTextPStringToPString, wide, narrow).error, 0);
    // The division drops an odd last byte. The rewritten source is then at most 2 + 2 * 127 = 256
    // bytes, which still fits the buffer.
    const size_t count = cut.size() / 2;
    uint16_t written;
    std::memcpy(&written, wide.data(), 2);
    EXPECT_EQ(written, count);
    EXPECT_EQ(std::string(wide.bytes.begin() + 2, wide.bytes.begin() + 2 + long(2 * count)),
              units.substr(0, 2 * count));
    // One count serves both strings because each character in the table is one Mac byte and one
    // UTF-16 unit.
    EXPECT_EQ(narrow.PString(), mac.substr(0, count));
    EXPECT_TRUE(wide.GuardIntact());
    EXPECT_TRUE(narrow.GuardIntact());
  }
}

TEST_F(TextConvertEntriesTest, Utf16LengthBytesThatAreOddOrFillTheBufferStayWithinIt) {
  // The source filled to its last byte with "é" units (and an odd byte
  // after them when the length byte is odd); one buffer may be both.
  for (int length : {255, 254, 3, 1, 0}) {
    for (bool sameBuffer : {false, true}) {
      SCOPED_TRACE(testing::Message() << "length " << length << " same " << sameBuffer);
      TcBuffer wide, narrow;
      wide.bytes[0] = uint8_t(length);
      // Units begin at byte 1, after the length byte, so odd places hold the low byte 0xE9 and
      // even places the high byte 0x00: U+00E9 in little-endian order.
      for (int i = 1; i < kTextConvertBufferSize; ++i) wide.bytes[size_t(i)] = i % 2 ? 0xE9 : 0x00;
      TcBuffer& destination = sameBuffer ? wide : narrow;
      EXPECT_EQ(TcBuffers(kTextUtf16ToMac, kTextPStringToPString, wide, destination).error, 0);
      const int units = length / 2;
      // 0x8E is "é" in the Mac set. A length of 3 gives one such byte, and 1 or 0 gives an empty
      // string.
      EXPECT_EQ(destination.PString(), std::string(size_t(units), '\x8E'));
      // With one shared buffer the Mac text lies where the count and units would be, so the
      // rewritten source can be checked just when the buffers differ.
      if (!sameBuffer) {
        uint16_t written;
        std::memcpy(&written, wide.data(), 2);
        EXPECT_EQ(written, units);
        // The units move up by one byte, from byte 1 to byte 2, to make room for the 16-bit count.
        // A move that overwrote units before reading them would show here.
        for (int i = 0; i < units; ++i) EXPECT_EQ(wide.bytes[size_t(2 + 2 * i)], 0xE9) << i;
      }
      EXPECT_TRUE(wide.GuardIntact());
      EXPECT_TRUE(narrow.GuardIntact());
    }
  }
}

TEST_F(TextConvertEntriesTest, CharactersTheMacSetLacksBecomeOneQuestionMarkEach) {
  // A Chinese character, a pair of surrogates, a lone surrogate, then "A".
  const std::u16string units = {u'\u4E2D', char16_t(0xD834), char16_t(0xDD1E), char16_t(0xDC00), u'A'};
  TcBuffer wide, narrow;
  // The length byte counts bytes and not units: 5 units give 10.
  wide.bytes[0] = uint8_t(2 * units.size());
  std::memcpy(wide.data() + 1, units.data(), 2 * units.size());
  EXPECT_EQ(TcBuffers(kTextUtf16ToMac, kTextPStringToPString, wide, narrow).error, 0);
  // Five units give four characters, as the surrogate pair counts as one and so becomes a single
  // question mark.
  EXPECT_EQ(narrow.PString(), "???A");
  // The handle form has no length byte; the size of the handle gives the length, and it shrinks
  // from 10 bytes to 4.
  Handle h = TcHandleOf(std::string(reinterpret_cast<const char*>(units.data()), 2 * units.size()));
  EXPECT_EQ(TcCall(kTextUtf16ToMac, 0, h, 0, 0).error, 0);
  EXPECT_EQ(TcHandleBytes(h), "???A");
  FreeHandle(h);
}

TEST_F(TextConvertEntriesTest, BufferFormsRefuseMissingBuffersAndIgnoreOtherModesAndForms) {
  TcBuffer source, destination;
  source.Put(TcPString("abc"));
  EXPECT_EQ(TcCall(kTextMacToWindows, kTextPStringToPString, nullptr, 0, intptr_t(destination.data())).error, -1);
  EXPECT_EQ(TcCall(kTextUtf16ToMac, kTextPStringToPString, nullptr, intptr_t(source.data()), 0).error, -1);
  const std::vector<uint8_t> untouched = destination.bytes;
  // Error 0 alone does not show that a conversion took place: a mode or form that the buffer calls
  // do not handle answers 0 as well. The comparison with the untouched bytes is what proves that
  // nothing was written.
  EXPECT_EQ(TcBuffers(kTextNewHandle, kTextPStringToPString, source, destination).error, 0);
  EXPECT_EQ(TcBuffers(9, kTextPStringToPString, source, destination).error, 0);
  EXPECT_EQ(TcBuffers(kTextMacToWindows, 5, source, destination).error, 0);
  EXPECT_EQ(destination.bytes, untouched);
}

TEST_F(TextConvertEntriesTest, HandleUtf16ModesMatchTheOracleAndKeepTheHandleState) {
  std::string utf8;
  for (const std::string& text : TcTexts()) utf8 += text;
  while (utf8.size() < 70000) utf8 += utf8;  // past 32 KiB and 64 KiB
  const std::string mac = TcMac(utf8);
  const std::string units = TcUtf16(utf8);
  for (uint8_t state : {uint8_t(0), kHandleLocked, kHandlePurgeable}) {
    SCOPED_TRACE(int(state));
    Handle h = TcHandleOf(mac);
    SetHandleFlags(h, state);
    EntryParamBlock b = TcCall(kTextMacToUtf16, 0, h, 0, 0);
    if (state == kHandleLocked) {
      // A locked block cannot grow: refused, the text as it was.
      EXPECT_EQ(b.error, -1);
      EXPECT_EQ(TcHandleBytes(h), mac);
      // Unlocked just for the growing conversion and locked again after it. The way back to Mac
      // text then runs on a locked handle, which works because the text shrinks.
      SetHandleFlags(h, 0);
      b = TcCall(kTextMacToUtf16, 0, h, 0, 0);
      SetHandleFlags(h, state);
    }
    EXPECT_EQ(b.error, 0);
    EXPECT_EQ(TcHandleBytes(h), units);
    EXPECT_EQ(TcCall(kTextUtf16ToMac, 0, h, 0, 0).error, 0);
    EXPECT_EQ(TcHandleBytes(h), mac);
    // Neither conversion may leave a lock behind or clear the purgeable flag.
    EXPECT_EQ(GetHandleFlags(h), state);
    FreeHandle(h);
  }
  // An empty handle stays empty; no handle is no conversion.
  Handle empty = AllocHandle(0);
  // Zero bytes count as a conversion that succeeded, unlike a null handle, which is refused with
  // -1.
  EXPECT_EQ(TcCall(kTextMacToUtf16, 0, empty, 0, 0).error, 0);
  EXPECT_EQ(TcCall(kTextUtf16ToMac, 0, empty, 0, 0).error, 0);
  EXPECT_EQ(HandleByteSize(empty), 0);
  FreeHandle(empty);
  EXPECT_EQ(TcCall(kTextMacToUtf16, 0, nullptr, 0, 0).error, -1);
}

TEST_F(TextConvertEntriesTest, HandleModesTwoToFiveAnswerInTheBlockAndLeaveMinusOne) {
  std::string utf8;
  for (const std::string& text : TcTexts()) utf8 += text;
  const std::string mac = TcMac(utf8);
  Handle h = TcHandleOf(mac);
  SetHandleFlags(h, kHandlePurgeable);
  // Mode 2 into a buffer of the handle's size, and with no buffer only the length.
  TcBuffer windows(int32_t(mac.size()));
  // In these modes error is -1 even when the work is done, so a caller must judge by long4 and
  // handle. Here long4 goes in as 0 and comes back as the length.
  EntryParamBlock b = TcCall(kTextMacToWindows, 0, h, intptr_t(windows.data()), 0);
  EXPECT_EQ(b.error, -1);
  EXPECT_EQ(b.long4, intptr_t(mac.size()));
  EXPECT_EQ(std::string(windows.bytes.begin(), windows.bytes.begin() + long(mac.size())), TcWindows(utf8));
  EXPECT_TRUE(windows.GuardIntact());
  // With no buffer the call is a length query, which lets a caller size its buffer before the real
  // conversion.
  EXPECT_EQ(TcCall(kTextMacToWindows, 0, h, 0, 0).long4, intptr_t(mac.size()));
  // Mode 4 copies the bytes as they are.
  TcBuffer copy(int32_t(mac.size()));
  b = TcCall(kTextCopy, 0, h, intptr_t(copy.data()), 0);
  EXPECT_EQ(b.error, -1);
  EXPECT_EQ(b.long4, intptr_t(mac.size()));
  EXPECT_EQ(std::string(copy.bytes.begin(), copy.bytes.begin() + long(mac.size())), mac);
  EXPECT_TRUE(copy.GuardIntact());
  EXPECT_EQ(GetHandleFlags(h), kHandlePurgeable);
  EXPECT_EQ(TcHandleBytes(h), mac);
  FreeHandle(h);

  // Mode 3: a new handle of the Mac text, never more than 32000 bytes.
  std::string windowsText = TcWindows(utf8);
  while (windowsText.size() < 40000) windowsText += windowsText;
  // The last length is at least 40000 and is cut to 32000; the one before it is exactly at the
  // limit and is kept whole. Length 0 must still give a handle, an empty one.
  for (size_t length : {size_t(0), size_t(100), size_t(32000), windowsText.size()}) {
    SCOPED_TRACE(length);
    b = TcCall(kTextWindowsToMac, 0, nullptr, intptr_t(windowsText.data()), intptr_t(length));
    EXPECT_EQ(b.error, -1);
    const size_t kept = std::min<size_t>(length, kTextConvertMaxHandleText);
    ASSERT_NE(b.handle, nullptr);
    EXPECT_EQ(b.long4, intptr_t(kept));
    EXPECT_EQ(TcHandleBytes(Handle(b.handle)),
              TcIconv("CP1252", "MACINTOSH", windowsText.substr(0, kept)).value());
    // The new handle belongs to the caller.
    FreeHandle(Handle(b.handle));
  }
  // Mode 5: a new handle of +284 bytes, from +280 or zeroed; a negative size makes none.
  b = TcCall(kTextNewHandle, 0, nullptr, intptr_t(mac.data()), 12);
  ASSERT_NE(b.handle, nullptr);
  EXPECT_EQ(b.error, -1);
  EXPECT_EQ(TcHandleBytes(Handle(b.handle)), mac.substr(0, 12));
  FreeHandle(Handle(b.handle));
  b = TcCall(kTextNewHandle, 0, nullptr, 0, 5);
  ASSERT_NE(b.handle, nullptr);
  EXPECT_EQ(TcHandleBytes(Handle(b.handle)), std::string(5, '\0'));
  FreeHandle(Handle(b.handle));
  EXPECT_EQ(TcCall(kTextNewHandle, 0, nullptr, 0, -4).handle, nullptr);
  // Other modes do nothing.
  b = TcCall(6, 0, nullptr, 0, 33);
  EXPECT_EQ(b.error, -1);
  // long4 keeps the 33 it came in with, so an unknown mode does not even clear the answer fields.
  EXPECT_EQ(b.long4, 33);
}

TEST_F(TextConvertEntriesTest, MemoryShortageMakesNoHandleAndLeavesTextsAsTheyWere) {
  std::string mac;
  while (mac.size() < 20000) mac += TcMac(TcTexts()[2]);
  std::string big(20000, 'a');
  Handle h = TcHandleOf(mac);
  // The budget is set after the texts and the handle exist, and leaves 64 bytes, far below the
  // 20000 that each request needs.
  SetMemoryBudget(MemoryInUse() + 64);
  // A live handle is passed in on purpose: the null answer then shows that the call clears the
  // field and does not leave the old value there. The test still owns h and frees it at the end.
  EntryParamBlock b = TcCall(kTextWindowsToMac, 0, reinterpret_cast<void*>(h), intptr_t(big.data()),
                             intptr_t(big.size()));
  EXPECT_EQ(b.handle, nullptr);
  // long4 went in as 20000, so 0 here is an answer and not a leftover.
  EXPECT_EQ(b.long4, 0);
  EXPECT_EQ(TcCall(kTextNewHandle, 0, nullptr, 0, 20000).handle, nullptr);
  // Mode 1 needs twice the room: refused, the handle unchanged.
  EXPECT_EQ(TcCall(kTextMacToUtf16, 0, h, 0, 0).error, -1);
  // The room must be found before the text is touched, or a refused call would leave it half
  // converted.
  EXPECT_EQ(TcHandleBytes(h), mac);
  SetMemoryBudget(-1);
  FreeHandle(h);
}

}  // namespace
