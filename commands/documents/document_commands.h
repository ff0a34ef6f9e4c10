// Documents: open, append, create, close and delete them; save variables in
// a document of the server's own form ('VAR1') and load them back; load the
// channel's character maps; register file types; pick a folder.
//
// Names are texts of up to 255 characters; a name without a folder is taken
// in the database's folder. An empty name asks the user through the layer's
// file dialogs; a server without input cancels them (OK stays 0, no error).
// Every command but MAP FILE TYPE sets OK: 0 at the start, 1 on success.
// Errors are the run-time messages of the language with the file's error
// and the document's name; a refused call changes nothing.
//
// Variables document: for each value a tag byte, one byte readers ignore,
// then the data by tag, all numbers big-endian; the tag 5 ends it:
//   1 real: 10-byte extended; 2 text: u16 length, bytes; 4 date: u16 day,
//   month, year; 6 boolean: 2 bytes, the first the value; 9 longint and
//   11 time: 4 bytes; 10 picture and 30 BLOB: u32 size, bytes (a picture's
//   first 10 bytes five u16 values); 24 fixed-length string: u16 capacity c,
//   then the length byte and the c bytes of its buffer; any other tag has no
//   data. A save writes a new file beside the document and puts it in the
//   document's place only once complete: a failed save leaves the old one.
#pragma once

#include <cstdint>
#include <string>

#include "commands/dispatch/command_frame.h"
#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

// Type mismatch (54) is the language's kErrTypeMismatch (language.h).
constexpr int16_t kErrFileTypeLength = 65;
constexpr int16_t kErrExtension = 66;

void RegisterDocumentCommands();

// The document parameter n names, resolved in the database's folder; an
// empty name (or, with mustExist, a document that is not there) asks the
// user with the open dialog, or the save dialog forSave, showing the type's
// documents. Sets DOCUMENT to the chosen path. False when cancelled.
bool ChooseCommandDocument(CommandFrame* frame, int16_t n, OSType type, bool forSave, bool mustExist,
                           StringPtr name, FileSpec* spec);

// Assigns a value received from a document or a channel to what parameter
// n names: an element as it is; a whole variable that exists converted to
// its type (a real takes a real, longint or time; a longint or time a real,
// rounded, a longint or a time; a text or a fixed-length string either text
// form, cut to a fixed string's capacity; any other type only its own); a
// variable that does not exist takes the value as it is. Any other pairing
// raises 54 and changes nothing. The received value's handles pass to the
// variable (or are released). False after a raised error.
bool AssignReceivedValue(CommandFrame* frame, int16_t n, TaggedValue* received);

// The variables-document form of one value, appended to out.
void AppendVariableDocumentValue(const TaggedValue* value, std::string* out);
