// The query description document: 'FORM', the body's length, then the
// chunks 'DFTB' (table name), 'GLOB' (FOR UPDATE, NOWAIT, DISTINCT), one
// 'BIND' per column and the seven clauses ('FROM' ... 'ORDE'), every number
// and tag in the byte order of the machine that wrote it (so on this one a
// file begins "MROF"). A file of type 'Cont', creator 'QZOD', or a handle
// the language keeps in a BLOB. The reader checks every length, count and
// name against the body before it uses it: a cut or damaged document gives
// 1033 (file) or 1034 (blob) and no query description.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "plugins/qzodbc/odbc_query.h"

namespace qzodbc {

constexpr OSType kQueryFileType = 0x436F6E74;  // 'Cont'
constexpr OSType kQueryCreator = 0x515A4F44;  // 'QZOD'

// The document's bytes (this machine's order); false when memory is short.
bool EncodeQueryDocument(const QueryDescription* query, std::vector<uint8_t>* out);
// The query description of the bytes (not registered), or null: `swapped`
// when the document was written in the other byte order. A damaged body
// reports `errorCode`.
QueryDescription* DecodeQueryBody(const uint8_t* body, int32_t length, bool swapped, int16_t errorCode);

// where: 1 a file (an empty name asks with the save dialog), 2 a new handle,
// which is returned. Errors: 1031 writing the file failed.
Handle WriteQueryDocument(const QueryDescription* query, ConstStringPtr fileName, int16_t where);
// where: 1 a file (an empty name asks with the open dialog), 2 the blob's
// handle. Not registered: the caller registers it. Errors 1033 / 1034.
QueryDescription* ReadQueryDocument(ConstStringPtr fileName, Handle blob, int16_t where);

}  // namespace qzodbc
