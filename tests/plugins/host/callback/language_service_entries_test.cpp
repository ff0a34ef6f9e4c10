// Formula objects of the other byte order (code 162) come back in this
// machine's order and run; damaged ones are refused and left as they were.
// The six conversion routines (code 401) fill pointer-wide slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/token_stream_swap.h"
#include "foundation/text/date_text.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/time_text.h"
#include "language/parser/formula_parse.h"
#include "language/values/value_ops.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "tests/commands/records/record_commands_fixture.h"
#include "tests/language/tokens/program_symbols.h"

namespace {

class FormulaConvertTest : public RecordCommandsTest {
 protected:
  static void SetUpTestSuite() { programSymbols_.Open(); }
  static void TearDownTestSuite() { programSymbols_.Close(); }
  static inline ProgramSymbols programSymbols_;

  // "6*7" as tokens of this machine.
  static std::vector<uint8_t> MachineTokens() {
    const std::string text = "6*7";
    TokenStream tokens = nullptr;
    EXPECT_EQ(ParseFormula(nullptr, &tokens, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), 0),
              0);
    std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(*tokens),
                               reinterpret_cast<uint8_t*>(*tokens) + HandleByteSize(tokens));
    DisposeTokenStream(tokens);
    return bytes;
  }
  // The same tokens as an older version wrote them: the classic order.
  static std::vector<uint8_t> ClassicTokens() {
    std::vector<uint8_t> b = MachineTokens();
    const int32_t used = LoadLE16(b.data() + 2);
    SwapTokenStream(0, used, reinterpret_cast<Ptr>(b.data() + kTokenStreamHeadSize));
    StoreLE16(b.data(), ByteSwap16(LoadLE16(b.data())));
    StoreLE16(b.data() + 2, ByteSwap16(LoadLE16(b.data() + 2)));
    StoreLE32(b.data() + 4, ByteSwap32(LoadLE32(b.data() + 4)));
    return b;
  }
  // A 32-byte head before the tokens: mark, version, 'XTRN', all in the
  // classic order when `classic`.
  static std::vector<uint8_t> Headed(std::vector<uint8_t> tokens, int32_t version, bool classic) {
    std::vector<uint8_t> head(32, 0);
    auto put = [&](int32_t at, uint32_t v) { StoreLE32(head.data() + at, classic ? ByteSwap32(v) : v); };
    put(0, FourCC("TOKN"));
    put(4, uint32_t(version));
    put(8, FourCC("XTRN"));
    tokens.insert(tokens.begin(), head.begin(), head.end());
    return tokens;
  }
  static Handle HandleOf(const std::vector<uint8_t>& bytes) {
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  }
  static std::vector<uint8_t> BytesOf(Handle h) {
    return std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + HandleByteSize(h));
  }
  static double Evaluate(Handle object) {
    TaggedValue result;
    MakeUndefinedValue(&result);
    EntryParamBlock run{};
    run.handle = object;
    run.long1 = reinterpret_cast<intptr_t>(&result);
    HostEntryDispatch(EX_FORMULA_EVALUATE_TOKENS, &run);
    EXPECT_EQ(run.error, 0);
    double v = ValueAsNumber(&result);
    ClearValue(&result);
    return v;
  }
};

TEST_F(FormulaConvertTest, OlderFormatsComeBackInThisMachinesOrder) {
  struct Case {
    const char* what;
    std::vector<uint8_t> in;
    size_t outSize;  // the head stays only for 1616 and later
  };
  const size_t plain = MachineTokens().size();
  const std::vector<Case> cases = {
      {"plain tokens of this machine", MachineTokens(), plain},
      {"plain tokens of the classic order", ClassicTokens(), plain},
      {"a classic head of a current version", Headed(ClassicTokens(), 1798, true), plain + 32},
      {"a classic head of version 1280", Headed(ClassicTokens(), 1280, true), plain},
      {"a head of this machine, version 1280", Headed(ClassicTokens(), 1280, false), plain},
      {"a current head of this machine", Headed(MachineTokens(), 1616, false), plain + 32},
  };
  for (const Case& c : cases) {
    Handle h = HandleOf(c.in);
    EntryParamBlock b{};
    b.handle = h;
    HostEntryDispatch(EX_FORMULA_CONVERT, &b);
    EXPECT_EQ(b.error, 0) << c.what;
    EXPECT_EQ(size_t(HandleByteSize(h)), c.outSize) << c.what;
    EXPECT_EQ(Evaluate(h), 42) << c.what;
    FreeHandle(h);
  }
}

TEST_F(FormulaConvertTest, DamagedObjectsAreRefusedUnchanged) {
  std::vector<uint8_t> lying = Headed(ClassicTokens(), 1798, true);
  StoreLE16(lying.data() + 32 + 2, ByteSwap16(4000));  // more token bytes than there are
  std::vector<uint8_t> unknown = Headed(ClassicTokens(), 1798, true);
  unknown[32 + kTokenStreamHeadSize] = 40;  // a kind that is never stored
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"a head and nothing after it", Headed({}, 1798, true)},
      {"a used count past the handle", lying},
      {"an unknown token kind", unknown},
      {"a few bytes", {1, 2, 3}},
  };
  for (const auto& [what, bytes] : cases) {
    Handle h = HandleOf(bytes);
    EntryParamBlock b{};
    b.handle = h;
    HostEntryDispatch(EX_FORMULA_CONVERT, &b);
    EXPECT_EQ(b.error, -50) << what;
    EXPECT_EQ(BytesOf(h), bytes) << what;
    FreeHandle(h);
  }
  EntryParamBlock none{};
  HostEntryDispatch(EX_FORMULA_CONVERT, &none);
  EXPECT_EQ(none.error, -50);
}

TEST_F(FormulaConvertTest, ConversionRoutinesFillPointerWideSlots) {
  void* slots[7] = {};
  slots[6] = &slots;  // the slot after the six stays the package's
  EntryParamBlock b{};
  b.long1 = reinterpret_cast<intptr_t>(slots);
  HostEntryDispatch(EX_CONVERSION_ROUTINES, &b);
  ASSERT_EQ(b.error, 0);
  EXPECT_EQ(slots[0], reinterpret_cast<void*>(&TextToDate));
  EXPECT_EQ(slots[1], reinterpret_cast<void*>(&DateToText));
  EXPECT_EQ(slots[2], reinterpret_cast<void*>(&TimeToText));
  EXPECT_EQ(slots[3], reinterpret_cast<void*>(&TextToTime));
  EXPECT_EQ(slots[4], reinterpret_cast<void*>(&ApplyDisplayFormat));
  using AlphaFormatProc = void (*)(StringPtr, ConstStringPtr);  // the Pascal-text one
  EXPECT_EQ(slots[5], reinterpret_cast<void*>(AlphaFormatProc(&ApplyAlphaFormat)));
  EXPECT_EQ(slots[6], &slots);
  b.long1 = 0;
  HostEntryDispatch(EX_CONVERSION_ROUTINES, &b);
  EXPECT_EQ(b.error, -50);
}

}  // namespace
