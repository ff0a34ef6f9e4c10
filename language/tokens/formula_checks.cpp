// What a formula may hold: the simple-formula test and the bracket check.
#include <algorithm>
#include <iterator>

#include "foundation/foundation.h"
#include "language/tokens/token.h"
#include "platform/base/endian.h"

namespace {

// Built-in commands a simple formula may call, ascending ranges.
struct CommandRange {
  // Both ends belong to the range, so a lone command is written with its number twice, as in {76,
  // 76}.
  int16_t first, last;
};
// Keep the ranges ascending and apart: SimpleCommand searches them by halves on `last`, and a
// range out of order could hide commands from it.
constexpr CommandRange kSimpleCommands[] = {
    {7, 25}, {29, 37}, {76, 76}, {82, 83}, {90, 91}, {94, 95}, {98, 102}, {112, 114},
    {147, 147}, {152, 152}, {178, 180}, {182, 182}, {187, 188}, {191, 191}, {195, 195},
    {198, 199}, {214, 215}, {230, 230}, {243, 244}, {246, 246}, {252, 257}, {259, 259},
    {273, 276}, {278, 278}, {294, 295}, {304, 304}, {308, 308}, {314, 315}, {322, 322},
    {327, 328}, {330, 330}, {335, 335}, {338, 338}, {342, 343}, {346, 347}, {356, 356},
    {360, 360}, {362, 363}, {369, 369}, {372, 372}, {379, 380}, {388, 388}, {390, 390},
    {393, 393}, {397, 398}, {400, 400}, {404, 405}, {422, 422}, {424, 424}, {426, 426},
    {428, 428}, {430, 430}, {437, 437}, {440, 441}, {445, 447}, {449, 450}, {458, 459},
    {461, 464}, {470, 470}, {476, 476}, {479, 479}, {481, 481}, {483, 486}, {488, 495},
    {538, 539}, {543, 547}, {562, 563}, {605, 605}, {608, 608}, {616, 616}, {621, 621},
    {627, 627}, {629, 629}, {633, 633}};

// Finds the first range whose end is not below the number, then checks its start. For 26 that is
// {29, 37}, and 29 > 26 refuses it; 30 lands in the same range and passes.
bool SimpleCommand(int16_t number) {
  auto it = std::lower_bound(std::begin(kSimpleCommands), std::end(kSimpleCommands), number,
                             [](const CommandRange& r, int16_t n) { return r.last < n; });
  return it != std::end(kSimpleCommands) && it->first <= number;
}

// An opening/closing pair: a close before its opening spoils the count for
// good, so the pair fails even when the totals agree.
struct PairCount {
  int32_t open = 0;
  bool closedEarly = false;
  void Open() { ++open; }
  void Close() {
    // With ")(" the count goes to -1 and back to 0, so only this flag still tells that the pair is
    // wrong.
    if (--open < 0) closedEarly = true;
  }
};

}  // namespace

bool IsSimpleFormula(TokenStream tokens) {
  int32_t at = 0;
  for (const uint8_t* t = NextToken(tokens, &at); t[0] != kTokenEnd; t = NextToken(tokens, &at)) {
    uint8_t kind = t[0];
    if (kind == kTokenCommand && !SimpleCommand(int16_t(LoadLE16(t + 2)))) return false;
    // The range tests rely on the numeric order of the token kinds: a new kind numbered inside one
    // of them is refused too.
    if (kind == kTokenAssign || kind == kTokenUnknown || kind == kTokenMethod ||
        (kind >= kTokenWhile && kind <= kTokenPluginCommand) ||
        (kind >= kTokenRepeat && kind <= kTokenEndFor) || kind >= kTokenFirstInvalid)
      return false;
  }
  return true;
}

// Answers the item number of the message, 0 when nothing is found. The stream is read to its end
// before an item is chosen, so the order of the faults in the formula does not matter.
int16_t CheckFormulaBrackets(TokenStream tokens, bool refuseAssign, Str255 message) {
  PairCount parens, braces, doubles;
  bool string = false, assign = false, keyword = false, comment = false;
  int32_t at = 0;
  for (const uint8_t* t = NextToken(tokens, &at); t[0] != kTokenEnd; t = NextToken(tokens, &at)) {
    switch (t[0]) {
      case kTokenOpenParen: parens.Open(); break;
      case kTokenCloseParen: parens.Close(); break;
      case kTokenOpenBrace: braces.Open(); break;
      case kTokenCloseBrace: braces.Close(); break;
      case kTokenOpenDouble: doubles.Open(); break;
      case kTokenCloseDouble: doubles.Close(); break;
      case kTokenString: string = true; break;
      case kTokenAssign: assign = true; break;
      case kTokenComment: comment = true; break;
      default: keyword = keyword || TokenIsKeyword(t[0]); break;
    }
  }
  int16_t item = 0;
  // The first test that holds wins: a formula with both a string token and an unclosed parenthesis
  // answers 8, not 4. A comment is reported when nothing else is.
  if (string) item = 8;
  else if (assign && refuseAssign) item = 9;
  else if (keyword) item = 10;
  else if (parens.closedEarly) item = 3;
  else if (parens.open > 0) item = 4;
  else if (braces.closedEarly) item = 1;
  else if (braces.open > 0) item = 2;
  else if (doubles.closedEarly) item = 5;
  else if (doubles.open > 0) item = 6;
  else if (comment) item = 7;
  if (message) {
    // Emptied first, so a formula that passes leaves an empty text and not the caller's old one.
    message[0] = 0;
    if (item) GetIndexedString(message, kFormulaMessageList, item);
  }
  return item;
}
