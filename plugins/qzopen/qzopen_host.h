// QZOpen's way into the server and its small helpers: the one gate through
// which every host call goes (the call-back kept at initialisation), the
// host queries built on it, language variables by name, and the PString
// texts and numbers the commands pass around.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "framework/core/host/entry_param_block.h"
#include "platform/base/types.h"

namespace qzopen {

// Answered to the version command (07D30001).
constexpr int32_t kPlugInVersion = 0x07D30001;

void KeepHost(HostEntryProc host);
bool HasHost();

// Calls the host with the entry code and the block; answers the block's
// error (kHostCodeNotServed without a call-back). The block's error is
// cleared first. The answer cannot be dropped: a caller passes it on, falls
// back to a defined default, or says why a refusal changes nothing.
OSErr CallHost(int16_t code, EntryParamBlock* block);

// The idle routine of the sessions of the session table: one scheduling
// call, so that other processes run while a request waits.
void IdleSchedule(int32_t value);

// Flag bit 4 of the host's information flags (bits counted from the high
// bit of the first byte): the host passes variable references in their
// compact form.
bool HostReferencesCompact();
// True when the host's reals are 8-byte doubles (or it does not say).
bool HostRealsAreDoubles();

// A variable by name, through the host: a name marked as interprocess (its
// first byte 0xD7, or "<>") goes without its mark and through the tokenized
// entry codes, as does any name when `force` is set.
OSErr VariableGet(ConstStringPtr name, void* value, bool force);
OSErr VariableSet(ConstStringPtr name, void* value, bool force);

// A variable or field reference as the host passes it to a command: the
// 38-byte pointer target in place, in either of the host's forms (a
// variable byte, the scope byte (0 local, 2 interprocess), the 32-byte
// name or field and table, the 32-bit element, 2 bytes). 10144 without a
// parameter, 10145 for one that designates nothing (nil); `*local` for a
// local variable.
constexpr int32_t kVariableReferenceSize = 38;
constexpr int16_t kErrNoReference = 10144;
constexpr int16_t kErrNotAReference = 10145;
int16_t ReadVariableReference(const void* parameter, uint8_t reference[kVariableReferenceSize], bool* local);

// Milliseconds since the layer started, divided by 16.
uint32_t CoarseTicks();

// Texts. `PTextToLong` and `PTextToReal` read the text as a decimal number
// (the buffer is the caller's, of 256 bytes: a zero is written after the
// text); a real not above 0 gives 0.
int32_t PTextToLong(StringPtr text);
double PTextToReal(StringPtr text);
// At most `maximum` characters of `text` into `out`.
void PTextCopyMax(ConstStringPtr text, StringPtr out, int32_t maximum);
// 1-based position of `pattern` in `text`; 0 when absent. An empty pattern
// is found at 1.
int32_t PTextFind(ConstStringPtr pattern, ConstStringPtr text);
// The texts joined into `out` (which may be one of them), cut at 255.
void PTextConcat(StringPtr out, std::initializer_list<ConstStringPtr> parts);

// A new handle holding the text's characters (-108 when memory fails).
OSErr PTextToHandle(ConstStringPtr text, Handle* out, int32_t* size);
// The handle's first bytes as a text, at most `maximum`.
void HandleToPText(Handle handle, StringPtr out, int32_t maximum);
// Relocatable blocks: locks the block unless it is locked already and
// answers its data, `*lockedHere` telling whether this call locked it (the
// caller unlocks only then); unlocks a locked block; a zero-filled block,
// null when memory is short; a new size with the block's lock state kept,
// false unless the block reached it.
uint8_t* LockBlockData(Handle h, bool* lockedHere);
void UnlockBlock(Handle h);
Handle NewZeroedBlock(int32_t size);
bool ResizeBlock(Handle h, int32_t size);
// A copy of the block and its size (-109 for no block, -108 out of memory).
OSErr HandleClone(Handle handle, int32_t* size, Handle* copy);

// Day, month and year of a date text in the order and with the separator of
// the layer's international settings ('/', '-', '.' and a space are taken as
// well; two-digit years fall in 1930 to 2029); all 0 unless the whole text
// reads as a date of the calendar.
void PTextToDate(ConstStringPtr text, int16_t date[3]);
// Hours x 3600 + minutes x 60 + seconds of a time text (hours and minutes,
// seconds optional, the settings' separator or ':', a morning or evening
// suffix for a 12-hour clock); 0 unless the whole text reads as a time.
int32_t PTextToTime(ConstStringPtr text);

}  // namespace qzopen
