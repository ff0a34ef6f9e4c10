// The foundation's front door: the units the layers above use most, grouped
// by what a caller wants done. Each line names the header and what it
// offers; the contract of each call is in that header. A caller that needs
// one unit only may include that unit directly; the layers below the
// foundation (the framework root and platform/) include none of it.
#pragma once

// --- Values and memory -------------------------------------------------------
// TaggedValue, the language's value record: ClearValue, SetTextElement, Load, Store.
#include "foundation/memory/tagged_value.h"
// An array value's elements: ArrayElementSize, ElementAddress.
#include "foundation/memory/array_elements.h"
// VariableRef: a language variable as commands receive it.
#include "foundation/memory/variable_ref.h"
// The server's handles: MemDisposeHandle, HandleToPStr, KeepResourceResident.
#include "foundation/memory/mem_wrappers.h"
// MemDisposeHandleList: an array of handles held in a handle, freed.
#include "foundation/memory/handle_list_disposal.h"
// HandleArray: fixed-size items back to back in one handle.
#include "foundation/memory/handle_array.h"
// The private heap of relocatable blocks: HeapDisposeHandle, HeapFreeBytes.
#include "foundation/memory/private_heap.h"
// MemStream, a growable byte buffer: MemStreamOpen, MemStreamLength.
#include "foundation/memory/mem_stream.h"
// Values and variable references serialised: MemStreamWriteValue, MemStreamReadValue.
#include "foundation/memory/value_stream.h"
// Bit arrays and record bitmap scans: BitCount, BitFindNextSet.
#include "foundation/memory/bits.h"
// The engine's 16-bit last error.
#include "foundation/memory/engine_error.h"

// --- Resources and the data file ----------------------------------------------
// The resource-file manager: RFCreateFile, RFCloseFile, RFCurrentFile.
#include "foundation/resources/res_files.h"
// Single resources: RFAddResource, RFCountResources, RFDetachResource.
#include "foundation/resources/res_access.h"
// Settings kept as small resources, by type and id.
#include "foundation/resources/resource_values.h"
// Data-file addresses and segments: MakeDataAddress, DataAddressSegment.
#include "foundation/resources/data_segments.h"
// The last file wrapper call's result.
#include "foundation/resources/os_error.h"
// Chunk files: IffOpenGroup, IffNextChunk, IffCloseGroup.
#include "foundation/resources/iff_context.h"

// --- Texts, numbers, dates and messages -----------------------------------------
// The user's texts in numbered string lists: GetIndexedString.
#include "foundation/text/message_strings.h"
// Errors raised while methods run: RaiseError, RaiseErrorText.
#include "foundation/text/error_reporting.h"
// Alerts and confirmations: AlertDialog, AreYouSure, AskText.
#include "foundation/text/alerts.h"
// What alerts and dialogs ask of the shell: InstallShellDialogServices, MainScreenRect.
#include "foundation/text/dialog_services.h"
// Comparing texts (CompareText, two modes) and names (NameCompare).
#include "foundation/text/text_compare.h"
#include "foundation/text/name_compare.h"
// Numbers as text: PStrFromLong, PStrToLong, LongToHexPStr.
#include "foundation/text/real_text.h"
// The 80-bit extended real: DoubleToExtended80, Extended80ToDouble.
#include "foundation/text/extended80.h"
// Dates and times as text: DateToText, TextToDate, TimeToText, TextToTime.
#include "foundation/text/date_text.h"
#include "foundation/text/time_text.h"
// Display formats: ApplyDisplayFormat, ApplyAlphaFormat.
#include "foundation/text/display_formats.h"
// Colour codes and the program palette: ColorToRGB24, GetProgramPalette.
#include "foundation/text/colour_codes.h"
