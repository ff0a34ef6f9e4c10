// Text and handle helpers of QZODBC: length-prefixed texts (PStrings of at
// most 255 characters), zero-terminated texts and growable handles. Every
// PString writer keeps the length byte at most 255: an addition that does
// not fit leaves the destination as it was. In double-byte mode the searches
// and replacements step over the bytes of double-byte characters.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzodbc {

// The plug-in's double-byte mode, set at initialisation from the layer.
void SetDoubleByteMode(bool on);
bool DoubleByteMode();

// PString texts.
void BracketName(StringPtr name);                 // "[" name "]"; cut at 255
void QuoteLiteral(StringPtr text, uint8_t quote);  // doubled quotes, outer quotes; cut at 255
void QuoteSqlString(StringPtr text);
void ReplaceChar(StringPtr text, uint8_t a, uint8_t b);
void CommaToPoint(StringPtr text);
void RemoveChar(StringPtr text, uint8_t c);
void RemoveSpaces(StringPtr text);
int16_t FindChar(ConstStringPtr text, uint8_t c);              // 0-based, -1 when none
int16_t FindCharNth(ConstStringPtr text, uint8_t c, int16_t n);  // the (n + 1)-th
void AppendPString(StringPtr destination, ConstStringPtr source);
void AppendChar(StringPtr destination, uint8_t c);
void AppendEmbedded(StringPtr destination, ConstStringPtr source);
void CopyPString(ConstStringPtr source, StringPtr destination);
bool EqualPStrings(ConstStringPtr a, ConstStringPtr b);
void PStringToCString(ConstStringPtr source, char* destination);  // room: length + 1
void BytesToPString(const void* bytes, uint8_t count, StringPtr destination);
void CStringToPString(const char* source, StringPtr destination);  // cut at 255
// The PString of a C text literal.
void SetPString(StringPtr destination, const char* text);

// Zero-terminated texts and byte runs.
void AppendCString(char* destination, const char* source);
void AppendPStringToCString(char* destination, ConstStringPtr source);
void UpperCString(const char* source, char* destination);
bool EqualCStrings(const char* a, const char* b);
bool EqualBytes(const void* a, int32_t aLength, const void* b, int32_t bLength);
// 0-based index of the first c; 0 also when there is none.
int32_t FindCharC(const char* text, char c);
void ReplaceCharInBytes(void* bytes, int32_t n, uint8_t a, uint8_t b);
void CopyBytes(const void* source, void* destination, int32_t n);

// Growable handles: each growth tests the layer's memory error and copies
// nothing when it is set. Answer the memory error (0 when done).
OSErr AppendLong(Handle h, int32_t value);
OSErr AppendShort(Handle h, int16_t value);
OSErr AppendByte(Handle h, uint8_t value);
OSErr AppendPStringChars(Handle h, ConstStringPtr text);
OSErr AppendHandle(Handle h, Handle other);

// Decimal text of a number into a PString.
void NumberToPString(int64_t n, StringPtr text);
// The leading decimal number of a PString (an optional sign, then digits).
int32_t PStringToNumber(ConstStringPtr text);

}  // namespace qzodbc
