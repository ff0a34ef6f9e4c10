// The chart engine's guarded handle operations: every block the package
// allocates, locks or frees goes through them.
//
// The package knows its handles by a table of its own, not by reading them:
// a handle is valid when the table holds it (made by NewChartHandle or taken
// in with GuardChartHandle). A null, stale (already disposed) or foreign value
// is ignored and never dereferenced. Each entry keeps the generation at which
// it joined, so a caller that kept (handle, generation) can tell a recycled
// master pointer from the block it knew. Resource handles taken in are
// released as resource data, never freed.
//
// Errors: allocation failures are read from LastMemoryError (-108);
// ResizeChartHandle answers its own; CloneChartHandle answers -109 for an invalid handle.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kChartInvalidHandle = -109;

// A zero-filled block, locked; null on failure (LastMemoryError says why).
Handle NewChartHandle(int32_t byteCount);
// Guards a handle made elsewhere (a resource, a handle a host call handed
// over): from now on the package owns it. Null is ignored.
void GuardChartHandle(Handle h);
// Unlocks and frees (or releases, for a resource) a valid handle and forgets
// it; anything else is ignored.
void DisposeChartHandle(Handle h);
void LockChartHandle(Handle h);
void UnlockChartHandle(Handle h);
// Resizes a valid handle and leaves it locked, whatever its state before.
// Answers the resize's error (the lock after it would hide LastMemoryError);
// an invalid handle answers 0 and is left alone.
OSErr ResizeChartHandle(Handle h, int32_t byteCount);
// *h becomes a guarded copy of its block; -109 (and *h untouched) when *h is
// not valid, else the layer's error.
OSErr CloneChartHandle(Handle* h);
// Copies when both ends are non-null and count > 0 (ranges may overlap).
void CopyChartBytes(const void* source, void* destination, int32_t count);
bool ChartHandleIsLocked(Handle h);
bool ChartHandleIsResource(Handle h);
bool IsChartHandle(Handle h);
// The generation at which a valid handle joined the table; 0 for any other.
uint32_t ChartHandleGeneration(Handle h);
// Handles the table holds (what a run leaves behind).
int32_t GuardedChartHandleCount();

int32_t AbsInt(int32_t value);
double AbsReal(double value);
// Appends source's characters to destination; the caller keeps the sum
// within 255.
void AppendPString(ConstStringPtr source, StringPtr destination);
// From 'Stlx' 430 (font named at 176, size at 242, style at 243); without
// it font 22, size 12, plain.
void DefaultTextStyle(int16_t* font, int16_t* size, int16_t* style);
int32_t ReturnZero(intptr_t);
