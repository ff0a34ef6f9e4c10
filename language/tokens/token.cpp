#include "language/tokens/token.h"

#include <cstring>

#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

// Token record fields at token offsets (the record's body starts at +2).
template <typename T>
T Field(const Token& t, int32_t offset) {
  T v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&t) + offset, sizeof(T));
  return v;
}
template <typename T>
void SetField(Token* t, int32_t offset, T v) {
  std::memcpy(reinterpret_cast<uint8_t*>(t) + offset, &v, sizeof(T));
}
uint8_t* Bytes(Token* t) { return reinterpret_cast<uint8_t*>(t); }
const uint8_t* Bytes(const Token& t) { return reinterpret_cast<const uint8_t*>(&t); }

void SetPString(uint8_t* at, const uint8_t* text, int32_t maximum) {
  int32_t n = text ? text[0] : 0;
  if (n > maximum) n = maximum;
  at[0] = uint8_t(n);
  if (n > 0) std::memcpy(at + 1, text + 1, size_t(n));
}

// A length byte and its text padded to an even total, from token offset at.
int32_t PaddedPString(int32_t at, uint8_t length) { return at + ((1 + length + 1) & ~1); }

// Kinds whose body is a name from +2, and a text from +4.
bool NameKind(uint8_t k) {
  return k == kTokenVariable || k == kTokenMethod || k == kTokenLocal || k == kTokenInterprocess ||
         k == kTokenPluginCommand || k == kTokenNamedConstant;
}
bool TextKind(uint8_t k) { return k == kTokenComment || k == kTokenString; }

// Stored constant layout: tag at +2, a zero byte, the payload from +4.
constexpr int32_t kStoredPayload = 4;
constexpr int32_t kRealStoredSize = kStoredPayload + 10;

uint8_t* Data(TokenStream s) { return reinterpret_cast<uint8_t*>(*s); }

void WriteEnd(TokenStream s, int32_t used) {
  uint8_t* end = Data(s) + kTokenStreamHeadSize + used;
  end[0] = kTokenEnd;
  end[1] = 0;
}

void WriteUsed(TokenStream s, int32_t used) {
  uint16_t u = uint16_t(used);
  std::memcpy(Data(s) + 2, &u, 2);
  uint32_t capacity = uint32_t(HandleByteSize(s));
  std::memcpy(Data(s) + 4, &capacity, 4);
  WriteEnd(s, used);
}

// Copies a stored token into a record: the prefix they share, then the
// constant forms that differ.
void StoredToRecord(const uint8_t* stored, int32_t length, Token* token) {
  std::memset(token, 0, sizeof(Token));
  const uint8_t kind = stored[0];
  if (kind == kTokenConstant && stored[2] == kTagAlpha) {
    Bytes(token)[0] = kind;
    Bytes(token)[1] = stored[1];
    TaggedValue v{};
    v.tag = kTagAlpha;
    uint8_t n = stored[kStoredPayload];
    if (n > kTokenConstantTextMax) n = kTokenConstantTextMax;
    SetValueTextLength(&v, n);
    v.payload[2] = n;
    std::memcpy(v.payload + 3, stored + kStoredPayload + 1, n);
    // An alpha of at most the constant's length: always accepted.
    (void)SetTokenConstant(token, v);
    return;
  }
  if (kind == kTokenConstant && stored[2] == kTagReal) {
    Bytes(token)[0] = kind;
    Bytes(token)[1] = stored[1];
    Bytes(token)[2] = kTagReal;
    Extended80 e;
    std::memcpy(e.bytes, stored + kStoredPayload, 10);
    double d;
    Extended80ToDouble(&e, &d);
    SetField(token, 4, d);
    return;
  }
  int32_t n = length < kTokenSize ? length : kTokenSize;
  std::memcpy(token, stored, size_t(n));
  // Foreign streams may hold longer names, texts and paths than a record.
  uint8_t* b = Bytes(token);
  if (NameKind(kind) && b[2] > kTokenNameMax) b[2] = kTokenNameMax;
  if (TextKind(kind) && b[4] > kTokenTextMax) b[4] = kTokenTextMax;
  if (kind == kTokenField && TokenPathLength(*token) > kTokenPathMax)
    SetField(token, 6, int16_t(kTokenPathMax));
  if (kind == kTokenVariable || kind == kTokenLocal || kind == kTokenInterprocess) {
    // The stream holds the name only; the element comes from the tokens that
    // follow, and the scope is the kind's.
    SetTokenElementIndex(token, -1);
    SetTokenScope(token, kind == kTokenLocal       ? kScopeLocal
                         : kind == kTokenVariable ? kScopeProcess
                                                  : kScopeInterprocess);
  }
}

// Writes the record's stored form (size bytes) at out.
void RecordToStored(const Token& t, int32_t size, uint8_t* out) {
  std::memset(out, 0, size_t(size));
  out[0] = t.kind;
  out[1] = t.second;
  if (t.kind == kTokenConstant && Bytes(t)[2] == kTagAlpha) {
    out[2] = kTagAlpha;
    uint8_t n = Bytes(t)[6];
    out[kStoredPayload] = n;
    std::memcpy(out + kStoredPayload + 1, Bytes(t) + 7, n);
    return;
  }
  if (t.kind == kTokenConstant && Bytes(t)[2] == kTagReal) {
    out[2] = kTagReal;
    double d = Field<double>(t, 4);
    Extended80 e;
    DoubleToExtended80(&d, &e);
    std::memcpy(out + kStoredPayload, e.bytes, 10);
    return;
  }
  std::memcpy(out + 2, Bytes(t) + 2, size_t(size - 2));
  if (t.kind == kTokenConstant) out[3] = 0;
}

const uint8_t kEndToken[kTokenSize] = {kTokenEnd};

}  // namespace

// --- Record accessors --------------------------------------------------------

uint8_t TokenCode(const Token& t) { return Bytes(t)[2]; }
void SetTokenCode(Token* t, uint8_t code) { Bytes(t)[2] = code; }
int16_t TokenNumber(const Token& t) { return Field<int16_t>(t, 2); }
void SetTokenNumber(Token* t, int16_t number) { SetField(t, 2, number); }
const uint8_t* TokenName(const Token& t) { return Bytes(t) + 2; }
void SetTokenName(Token* t, const uint8_t* name) { SetPString(Bytes(t) + 2, name, kTokenNameMax); }
int32_t TokenElementIndex(const Token& t) { return Field<int32_t>(t, 34); }
void SetTokenElementIndex(Token* t, int32_t index) { SetField(t, 34, index); }
uint8_t TokenScope(const Token& t) { return Bytes(t)[38]; }
void SetTokenScope(Token* t, uint8_t scope) { Bytes(t)[38] = scope; }
uint16_t TokenField(const Token& t) { return Field<uint16_t>(t, 2); }
uint16_t TokenTable(const Token& t) { return Field<uint16_t>(t, 4); }
int16_t TokenPathLength(const Token& t) { return Field<int16_t>(t, 6); }

uint16_t TokenPathValue(const Token& t, int32_t level) {
  int32_t n = TokenPathLength(t);
  if (level < 0 || level >= n || level >= kTokenPathMax) return 0;
  return Field<uint16_t>(t, 8 + 2 * level);
}

void SetTokenFieldRef(Token* t, uint16_t field, uint16_t table, int16_t pathLength,
                      const uint16_t* path) {
  if (pathLength < 0 || !path) pathLength = 0;
  if (pathLength > kTokenPathMax) pathLength = int16_t(kTokenPathMax);
  SetField(t, 2, field);
  SetField(t, 4, table);
  SetField(t, 6, pathLength);
  for (int32_t i = 0; i < pathLength; ++i) SetField(t, 8 + 2 * i, path[i]);
}

const uint8_t* TokenText(const Token& t) { return Bytes(t) + 4; }
void SetTokenText(Token* t, const uint8_t* text) { SetPString(Bytes(t) + 4, text, kTokenTextMax); }

bool TokenIsCompactRef(const Token& t, uint16_t* package, uint16_t* command) {
  const uint8_t* name = TokenName(t);
  if ((name[0] != 5 && name[0] != 7) || name[1] != 2) return false;
  if (package) *package = Field<uint16_t>(t, 4);
  if (command) *command = Field<uint16_t>(t, 6);
  return true;
}

void SetTokenCompactRef(Token* t, uint16_t package, uint16_t command) {
  Bytes(t)[2] = 5;
  Bytes(t)[3] = 2;
  SetField(t, 4, package);
  SetField(t, 6, command);
  Bytes(t)[8] = 0;
}

void TokenConstant(const Token& t, TaggedValue* value) {
  std::memset(value, 0, sizeof(TaggedValue));
  value->tag = kTagUndefined;
  if (t.kind != kTokenConstant) return;
  std::memcpy(value, Bytes(t) + 2, kTokenSize - 2);
}

OSErr SetTokenConstant(Token* t, const TaggedValue& value) {
  uint8_t* v = Bytes(t) + 2;
  switch (value.tag) {
    case kTagAlpha:
    case kTagFixedString: {
      uint8_t n = value.payload[2];
      if (n > kTokenConstantTextMax) return kTokenParamError;
      std::memset(v, 0, kTokenSize - 2);
      v[0] = kTagAlpha;
      SetField(t, 4, uint16_t(n));
      v[4] = n;
      std::memcpy(v + 5, value.payload + 3, n);
      return 0;
    }
    case kTagText: {
      Handle h = ValueTextHandle(&value);
      uint16_t n = ValueTextLength(&value);
      if (n > kTokenConstantTextMax || (n > 0 && !h)) return kTokenParamError;
      std::memset(v, 0, kTokenSize - 2);
      v[0] = kTagAlpha;
      SetField(t, 4, n);
      v[4] = uint8_t(n);
      if (n > 0) std::memcpy(v + 5, *h, n);
      return 0;
    }
    case kTagReal:
    case kTagRealAlt:
      std::memset(v, 0, kTokenSize - 2);
      v[0] = kTagReal;
      SetField(t, 4, ValueReal(&value));
      return 0;
    case kTagDate:
    case kTagLongint:
    case kTagTime:
    case kTagEightByte:
      std::memset(v, 0, kTokenSize - 2);
      std::memcpy(v, &value, 10);
      v[1] = 0;
      return 0;
    default:
      return kTokenParamError;
  }
}

void InitToken(Token* t, uint8_t kind) {
  std::memset(t, 0, sizeof(Token));
  t->kind = kind;
  if (kind == kTokenVariable || kind == kTokenLocal || kind == kTokenInterprocess)
    SetTokenElementIndex(t, -1);
}

// --- Stored sizes ---------------------------------------------------------------

int32_t StoredTokenSize(const Token& t) {
  // The stored form's leading bytes decide its size: the record's, except a
  // text constant's length, which is stored at +4.
  uint8_t head[8];
  std::memcpy(head, &t, sizeof head);
  int32_t limit = 0;  // characters or path values the record may hold
  uint8_t count = 0;
  if (NameKind(t.kind)) {
    count = head[2], limit = kTokenNameMax;
  } else if (TextKind(t.kind)) {
    count = head[4], limit = kTokenTextMax;
  } else if (t.kind == kTokenConstant && head[2] == kTagAlpha) {
    head[4] = count = Bytes(t)[6], limit = kTokenConstantTextMax;
  } else if (t.kind == kTokenField) {
    int16_t n = TokenPathLength(t);
    if (n < 0 || n > kTokenPathMax) return 0;
  }
  if (limit && count > limit) return 0;
  return StoredTokenLength(head, 0x7FFF);
}

int32_t StoredTokenLength(const uint8_t* s, int32_t left) {
  if (!s || left < 1) return 0;
  int32_t size = 0;
  if (NameKind(s[0])) {
    size = left > 2 ? PaddedPString(2, s[2]) : 0;
  } else if (TextKind(s[0])) {
    size = left > 4 ? PaddedPString(4, s[4]) : 0;
  } else if (s[0] == kTokenOperator || s[0] == kTokenCommand || s[0] == kTokenParameter) {
    size = 4;
  } else if (s[0] == kTokenConstant) {
    if (left < 3) return 0;
    switch (s[2]) {
      case kTagAlpha: size = left > 4 ? PaddedPString(4, s[4]) : 0; break;
      case kTagReal: size = kRealStoredSize; break;
      case kTagDate: size = 10; break;
      case kTagLongint:
      case kTagTime: size = 8; break;
      case kTagEightByte: size = 12; break;
      default: return 0;
    }
  } else if (s[0] == kTokenField) {
    if (left < 8) return 0;
    int16_t n;
    std::memcpy(&n, s + 6, 2);
    size = n < 0 ? 0 : 8 + 2 * n;
  } else {
    size = s[0] == kTokenUnknown || s[0] >= kTokenFirstInvalid ? 0 : 2;
  }
  return size > 0 && size <= left ? size : 0;
}

// --- Streams ---------------------------------------------------------------------

TokenStream NewTokenStream(int32_t bytes) {
  if (bytes < kTokenBlockOverhead) bytes = kTokenBlockOverhead;
  Handle h = AllocZeroedHandle(bytes);
  if (!h) {
    EngineError = -108;
    return nullptr;
  }
  WriteUsed(h, 0);
  return h;
}

void DisposeTokenStream(TokenStream stream) {
  if (stream) FreeHandle(stream);
}

int32_t TokenStreamUsed(TokenStream stream) {
  if (!stream || !*stream || HandleByteSize(stream) < kTokenStreamHeadSize) return 0;
  int32_t used = LoadLE16(Data(stream) + 2);
  int32_t room = HandleByteSize(stream) - kTokenStreamHeadSize;
  return used < room ? used : room;
}

int16_t TokenStreamMarker(TokenStream stream) {
  if (!stream || !*stream || HandleByteSize(stream) < 2) return 0;
  return int16_t(LoadLE16(Data(stream)));
}

void SetTokenStreamMarker(TokenStream stream, int16_t marker) {
  if (!stream || !*stream || HandleByteSize(stream) < 2) return;
  std::memcpy(Data(stream), &marker, 2);
}

bool SetTokenStreamUsed(TokenStream stream, int32_t used) {
  if (!stream || !*stream || used < 0 || used > 0xFFFF) return false;
  if (HandleByteSize(stream) < kTokenBlockOverhead + used) return false;
  WriteUsed(stream, used);
  return true;
}

namespace {
// Room for `size` more bytes with the end token and a little slack, as a
// block keeps; where they go, or null (-108 in EngineError).
uint8_t* Reserve(TokenStream stream, int32_t size) {
  int32_t used = TokenStreamUsed(stream);
  int32_t needed = used + size + 20;
  if (HandleByteSize(stream) < needed) {
    ResizeHandle(stream, needed);
    if (HandleByteSize(stream) < needed) {
      EngineError = -108;
      return nullptr;
    }
  }
  return Data(stream) + kTokenStreamHeadSize + used;
}

bool Appendable(TokenStream stream, int32_t size) {
  return stream && *stream && size > 0 && TokenStreamUsed(stream) + size <= 0xFFFF;
}
}  // namespace

OSErr AppendToken(TokenStream stream, const Token* token) {
  int32_t size = token ? StoredTokenSize(*token) : 0;
  if (!Appendable(stream, size)) return kTokenParamError;
  uint8_t* at = Reserve(stream, size);
  if (!at) return -108;
  RecordToStored(*token, size, at);
  WriteUsed(stream, TokenStreamUsed(stream) + size);
  return 0;
}

OSErr AppendStoredToken(TokenStream stream, const uint8_t* stored) {
  int32_t size = StoredTokenLength(stored, 0x7FFF);
  if (!Appendable(stream, size)) return kTokenParamError;
  // The source may lie in another handle that the resize could not move.
  uint8_t copy[0x200];
  if (size > int32_t(sizeof copy)) return kTokenParamError;
  std::memcpy(copy, stored, size_t(size));
  uint8_t* at = Reserve(stream, size);
  if (!at) return -108;
  std::memcpy(at, copy, size_t(size));
  WriteUsed(stream, TokenStreamUsed(stream) + size);
  return 0;
}

TokenStream CopyFormulaArgument(TokenStream stream, int32_t position) {
  TokenStream out = NewTokenStream(0);
  if (!out) return nullptr;
  int32_t depth = 0;
  for (const uint8_t* t = NextToken(stream, &position); t[0] != kTokenEnd;
       t = NextToken(stream, &position)) {
    const uint8_t kind = t[0];
    if (kind == kTokenOpenParen || kind == kTokenOpenBrace || kind == kTokenOpenDouble) ++depth;
    if (kind == kTokenCloseParen || kind == kTokenCloseBrace || kind == kTokenCloseDouble) {
      if (depth == 0) break;
      --depth;
    }
    if (kind == kTokenSeparator && depth == 0) break;
    if (AppendStoredToken(out, t) == -108) {
      DisposeTokenStream(out);
      return nullptr;
    }
  }
  return out;
}

const uint8_t* NextToken(TokenStream stream, int32_t* offset) {
  int32_t used = TokenStreamUsed(stream);
  int32_t at = offset ? *offset : 0;
  if (at < 0 || at >= used) {
    if (offset) *offset = used;
    return kEndToken;
  }
  const uint8_t* token = Data(stream) + kTokenStreamHeadSize + at;
  int32_t size = StoredTokenLength(token, used - at);
  if (size <= 0) {
    if (offset) *offset = used;
    return kEndToken;
  }
  if (offset) *offset = at + size;
  return token;
}

void ReadToken(TokenStream stream, Token* token, int32_t* offset) {
  int32_t at = offset ? *offset : 0;
  int32_t next = at;
  const uint8_t* stored = NextToken(stream, &next);
  if (offset) *offset = next;
  StoredToRecord(stored, stored == kEndToken ? kTokenEndSize : next - at, token);
}

// --- Statements and checks -------------------------------------------------------

void SetStatementMarker(Handle statements, int16_t marker, int16_t number) {
  if (!statements || !*statements || number < 1) return;
  int32_t count = HandleByteSize(statements) / int32_t(sizeof(Handle));
  if (number > count) return;
  Handle block;
  std::memcpy(&block, *statements + (number - 1) * int32_t(sizeof(Handle)), sizeof(Handle));
  SetTokenStreamMarker(block, marker);
}

bool TokensContainCommand(TokenStream tokens, int16_t command, bool* noCommandSeen) {
  int32_t at = 0;
  for (const uint8_t* t = NextToken(tokens, &at); t[0] != kTokenEnd; t = NextToken(tokens, &at)) {
    if (t[0] != kTokenCommand) continue;
    if (noCommandSeen) *noCommandSeen = false;
    if (int16_t(LoadLE16(t + 2)) == command) return true;
  }
  return false;
}

bool TokenOpensBlock(uint8_t kind) {
  return kind == kTokenWhile || kind == kTokenIf || kind == kTokenRepeat || kind == kTokenFor;
}
bool TokenClosesBlock(uint8_t kind) {
  return kind == kTokenEndWhile || kind == kTokenEndIf || kind == kTokenUntil ||
         kind == kTokenEndFor;
}
bool TokenIsKeyword(uint8_t kind) {
  return (kind >= kTokenWhile && kind <= kTokenEndCase) || (kind >= kTokenRepeat && kind <= kTokenEndFor);
}
