// The foundation's interface: what the layers above it may use of the
// system's basics (values and memory, resources and the data file, texts,
// numbers, dates, messages and colours). Code above the foundation includes
// this header or a unit it lists, never another of its headers
// (tools/check_layers.py holds it to that; the tests and the program's
// composition reach further). The layers below it (the framework root and
// platform/) include none of it.
//
// Each unit below is named with what it offers; the contract of each call
// is at the top of the unit's header. A unit not listed here is the
// foundation's own and may change without notice to the layers above.
#pragma once

// --- Values and memory -------------------------------------------------------------------------------
// An array value's elements: ArrayElementSize, ElementAddress.
#include "foundation/memory/array_elements.h"
// Bit arrays and record bitmap scans: BitCount, BitFindNextSet.
#include "foundation/memory/bits.h"
// The engine's 16-bit last error.
#include "foundation/memory/engine_error.h"
// Sorting fixed-width keys that compare as plain bytes (memcmp order).
#include "foundation/memory/fixed_key_sort.h"
// HandleArray: fixed-size items back to back in one handle.
#include "foundation/memory/handle_array.h"
// MemDisposeHandleList: an array of handles held in a handle, freed.
#include "foundation/memory/handle_list_disposal.h"
// HandleLock: pins a handle for the time of a block.
#include "foundation/memory/handle_lock.h"
// ItemHandleStream: an ItemStream over bytes in memory (a ByteArray).
#include "foundation/memory/item_handle_stream.h"
// ItemStream: the interface toolkit's byte stream, as the foundation uses it.
#include "foundation/memory/item_stream.h"
// The low-memory call-back: what runs when an allocation of the layer cannot be met (and, through
// its fallback to the layer, one of the private heap).
#include "foundation/memory/low_memory.h"
// The byte form of hierarchical lists: EncodeListFileHeader, EncodeListItemRecord.
#include "foundation/memory/list_records.h"
// Runs of raw memory: moves, copies, fills, byte- and word-wise logic, scans and comparisons, the
// 16-bit XOR stamp and the nibble text codes.
#include "foundation/memory/mem_runs.h"
// MemStream, a growable byte buffer: MemStreamOpen, MemStreamLength.
#include "foundation/memory/mem_stream.h"
// The server's handles: MemDisposeHandle, HandleToPStr, KeepResourceResident.
#include "foundation/memory/mem_wrappers.h"
// ObjectArray: a handle array of object pointers (StreamItem), which it may own, and which it
// streams with a version mark.
#include "foundation/memory/object_array.h"
// OwningList: a handle array of objects that it owns.
#include "foundation/memory/owning_list.h"
// The private heap of relocatable blocks: HeapDisposeHandle, HeapFreeBytes.
#include "foundation/memory/private_heap.h"
// TaggedValue, the language's value record: ClearValue, SetTextElement, Load, Store.
#include "foundation/memory/tagged_value.h"
// Values and variable references serialised: MemStreamWriteValue, MemStreamReadValue.
#include "foundation/memory/value_stream.h"
// VariableRef: a language variable as commands receive it.
#include "foundation/memory/variable_ref.h"

// --- Resources and the data file ---------------------------------------------------------------------
// File wrappers of the database engine over the layer's file calls: reads and writes that retry
// once on an input/output error, integers written in a ...
#include "foundation/resources/data_file.h"
// Data-file addresses and segments: MakeDataAddress, DataAddressSegment.
#include "foundation/resources/data_segments.h"
// The default menu bar of a new structure: bar 1 ('BAQZ') in the structure's resource file, holding
// the application's default menus 128 to 130 ...
#include "foundation/resources/default_menu_bar.h"
// File specifications and path texts.
#include "foundation/resources/file_location_paths.h"
// The cache flush's write primitives: counted writes (flushedBytes, dataWritten), the write-back
// of the segment table and of the data header, and the orderings of the flush list.
#include "foundation/resources/flush_writes.h"
// The text font preferences: 'fnum' (font number, 32-bit), 'fsiz' (size in points, 32-bit) and
// 'fnam' (a length-prefixed name, empty for none), id 128 ...
#include "foundation/resources/font_prefs.h"
// IffChunkStream: chunk files read and written through a framework stream.
#include "foundation/resources/iff_chunk_stream.h"
// Chunk files: IffOpenGroup, IffNextChunk, IffCloseGroup.
#include "foundation/resources/iff_context.h"
// The byte layout of the database's log file (journal, file type 'QLOG'): its 36-byte header and
// the 24-byte head of each record, both big-endian, with ...
#include "foundation/resources/log_format.h"
// The debugger's view of a traced method: its lines as text with block indentation, a column of
// breakpoint marks, and an arrow at the line about to run.
#include "foundation/resources/method_lines_view.h"
// The 212-byte information record a log server answers a backup with before any log is sent, and
// its one codec: big-endian, fields at fixed offsets;
#include "foundation/resources/mirror_record.h"
// Binding a form object's variable to compiled code: while a compiled database's code is loaded,
// the object's variable name is replaced by a direct ...
#include "foundation/resources/object_variable.h"
// The last file wrapper call's result.
#include "foundation/resources/os_error.h"
// The server's preferences file: a resource file of the layer, named by entry 1 of string list 2
// with the extension "RSR", in the preferences folder.
#include "foundation/resources/preferences_file.h"
// Print records exchanged with plug-ins.
#include "foundation/resources/print_job_record.h"
// The program's own names that every layer may write into what it makes: the creator of the files
// it makes and its settings file, kept here so that ...
#include "foundation/resources/program_identity.h"
// Single resources: RFAddResource, RFCountResources, RFDetachResource.
#include "foundation/resources/res_access.h"
// The change log: how often each resource (type, id) was changed since the log was last emptied.
#include "foundation/resources/res_change_log.h"
// The resource-file manager: RFCreateFile, RFCloseFile, RFCurrentFile.
#include "foundation/resources/res_files.h"
// Resource names, kept in each file's name list 'NAM#' 128: a 32-bit type count, then per type its
// type, a 32-bit name count and 34-byte entries ...
#include "foundation/resources/res_names.h"
// What the resource-file manager reads of the subsystems above it, as registration points they fill
// at start-up: the running process's number ...
#include "foundation/resources/res_neighbours.h"
// Space inside a resource file: bitmap pages of one bit per 64-byte unit, loaded on first use and
// kept until the file closes.
#include "foundation/resources/res_space.h"
// Byte order of resource data by type.
#include "foundation/resources/resource_byte_order.h"
// Settings kept as small resources, by type and id.
#include "foundation/resources/resource_values.h"
// What a resource file holds, judged by its resources: 0 not a structure (or an interpreted one
// whose compiled code is missing), 1 an interpreted ...
#include "foundation/resources/structure_kind.h"
// SwapLayout: the field walker of the by-type conversions; reverses 16- and 32-bit fields of one
// block in place and never touches a byte outside it (a field past the end sets SwapOverflow).
#include "foundation/resources/swap_layout.h"
// Swap templates: numbered, declarative descriptions of structures ...
#include "foundation/resources/swap_templates.h"
// Byte order of the language's token streams: a run of tokens, each starting with a kind byte,
// whose numbers are converted in place by kind.
#include "foundation/resources/token_stream_swap.h"

// --- Strings -----------------------------------------------------------------------------------------
// Single characters and texts through the layer's conversions: case, base form, and the platform's
// character set.
#include "foundation/strings/char_forms.h"
// Length-prefixed strings: byte 0 is the length n (0..255), bytes 1..n the characters, nothing
// after them is defined.
#include "foundation/strings/pstring.h"
// Comparing and searching length-prefixed strings, byte by byte as unsigned values, with no case
// folding.
#include "foundation/strings/pstring_compare.h"
// Building length-prefixed strings by joining, inserting and deleting.
#include "foundation/strings/pstring_edit.h"
// Names built from parts: temporary selection files and interprocess names.
#include "foundation/strings/pstring_names.h"
// Finding text inside text, and trimming and cutting length-prefixed texts.
#include "foundation/strings/text_search.h"
// A reference-counted UTF-16 string with copy on write.
#include "foundation/strings/wide_string.h"

// --- Texts, numbers, dates and messages --------------------------------------------------------------
// Alerts and confirmations: AlertDialog, AreYouSure, AskText.
#include "foundation/text/alerts.h"
// One array value record as a two-dimensional array holds its rows: the array part of the
// language's value record, in machine order, with the element ...
#include "foundation/text/array_record.h"
// The collation in force for comparing texts (text_compare.h).
#include "foundation/text/collation_tables.h"
// Colour codes and the program palette: ColorToRGB24, GetProgramPalette.
#include "foundation/text/colour_codes.h"
// CommandTarget: the root of the interface toolkit's objects (widgets, windows, window handlers).
#include "foundation/text/command_target.h"
// The language's date value and what is done with it apart from text: tests, comparisons, patterns,
// day counts and the 16-bit date stamp.
#include "foundation/text/date_rec.h"
// Dates and times as text: DateToText, TextToDate, TimeToText, TextToTime.
#include "foundation/text/date_text.h"
// Walks over the open structure's table descriptors: from a subtable's descriptor up to its table,
// and over the tables a query reaches through subtable ...
#include "foundation/text/descriptor_walks.h"
// What alerts and dialogs ask of the shell: InstallShellDialogServices, MainScreenRect.
#include "foundation/text/dialog_services.h"
// Display formats: ApplyDisplayFormat, ApplyAlphaFormat.
#include "foundation/text/display_formats.h"
// Thin drawing wrappers over the layer that the server's views share.
#include "foundation/text/drawing_wrappers.h"
// The language's 8-byte number (value tag 25).
#include "foundation/text/eight_byte_number.h"
// Points that callers throughout the server call and that do nothing here;
#include "foundation/text/empty_hooks.h"
// Errors raised while methods run: RaiseError, RaiseErrorText.
#include "foundation/text/error_reporting.h"
// The 80-bit extended real: DoubleToExtended80, Extended80ToDouble.
#include "foundation/text/extended80.h"
// The length of an open file, measured the way the running system allows.
#include "foundation/text/file_length.h"
// A one-shot byte for the forms' run time: whoever calls an object's handler next passes it along
// and puts the default back.
#include "foundation/text/form_call_parameter.h"
// Token: one token of a method or formula as the language keeps it in memory: a kind byte, a second
// byte, then the kind's body from the third byte on;
#include "foundation/text/language_token.h"
// The user's texts in numbered string lists: GetIndexedString.
#include "foundation/text/message_strings.h"
// Texts built from message strings: a "^" template, and the true and false words of the language
// word list (message_strings.h).
#include "foundation/text/message_texts.h"
// Comparing names: a pattern comparison (text_compare.h, mode 1), except that two variable
// references ...
#include "foundation/text/name_compare.h"
// Holds the current drawing port for a block: construction makes the given port current
// (remembering the one before), destruction puts that one back.
#include "foundation/text/port_saver.h"
// What the command library, the plug-in host and the runtime explorer ask about users and
// processes, answered from the shell's process services ...
#include "foundation/text/process_queries.h"
// What the foundation uses of the shell's processes (scheduling, process contexts, user records,
// the password module), as one table of routines that ...
#include "foundation/text/process_service_table.h"
// Comparing reals with the comparison precision (RealPrecision, text_settings.h), and the small
// numeric helpers of the language: larger and smaller ...
#include "foundation/text/real_compare.h"
// The language's real arithmetic beyond + - * /: rounding to a 32-bit integer in a selectable
// direction, and the transcendental functions of the math ...
#include "foundation/text/real_math.h"
// Numbers as text: PStrFromLong, PStrToLong, LongToHexPStr.
#include "foundation/text/real_text.h"
// The record-write bracket: the engine's saves of new and changed records, its deletions and writes
// of a record's data, and the deletion of a damaged ...
#include "foundation/text/record_write.h"
// Named semaphores: a name of up to 31 characters is held by one process at a time;
#include "foundation/text/semaphores.h"
// Small icons: a 'SICN' resource is a row of 16 by 16 one-bit images of 32 bytes each (2 bytes per
// row).
#include "foundation/text/small_icon.h"
// Comparing texts (CompareText, two modes) and names (NameCompare).
#include "foundation/text/text_compare.h"
// The settings that the number, date, time and display-format routines read: values the shell sets
// at start-up, the language's commands change, and the ...
#include "foundation/text/text_settings.h"
// Times as text.
#include "foundation/text/time_text.h"
// Cursor, mouse, key and event tests shared by the server's windows and dialogs, over the layer's
// event manager.
#include "foundation/text/window_input.h"
// Creating the server's windows where they can be reached, the window placement rectangle of the
// database, and small window-state calls.
#include "foundation/text/window_placement.h"
