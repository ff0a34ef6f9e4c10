// The word processor's language commands: what every command shares.
//
// The host calls the package with a command number, a block of pointers
// (one per declared parameter, P1 first) and the address of its result
// word. QZWriteMain::DoCommand owns 100 to 172 and hands the numbers below
// 95 to QZWriteMain::DoBasicCommand (2 to 91); both offer the number to
// each group of commands in turn (QZWriteTextCommand, then
// QZWriteAttributeCommand, then the package's own), each answering false
// for a number that is not its own.
//
// Parameter storage by kind: long 32-bit; integer 16-bit; boolean one byte;
// real an 8-byte double; string a PString (length byte, at most 255
// characters); text a {16-bit length, handle} record; picture and BLOB a
// handle. A long, integer, boolean, picture or BLOB result goes in the
// word itself; a real, string or text result in the storage whose address
// the word holds. Strings and texts travel in the host's (Mac) character
// set. A missing parameter reads as 0 or empty and is never written.
//
// A command that takes an area: read its area-independent inputs (preset
// its outputs), then OpenArea; on false stop (1022 is already recorded);
// do the work, write the outputs, then CloseArea(error), 0 on success.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/strings/vuni_string.h"
#include "platform/base/types.h"

class QZWriteDocument;
class QZWriteEngine;
class QZWriteMain;

// An output or printing area of the package: the document it owns, which
// the commands work on when P1 names that area.
class QZWriteDocumentOwner {
 public:
  virtual ~QZWriteDocumentOwner() = default;
  virtual QZWriteDocument* OwnedDocument() const = 0;
};

// The text record of the parameter block and of a text result.
struct QZWriteTextRecord {
  int16_t length;
  Handle text;
};

// Room of a text written back: twice the characters plus one, at most this.
constexpr int32_t kQZWriteTextLimit = 32000;

struct QZWriteCommandCall {
  int32_t command;
  void** params;
  intptr_t* result;
  QZWriteMain* package;

  // Parameter n (1-based): its storage, null when the block has none.
  void* At(int n) const { return params != nullptr && n >= 1 ? params[n - 1] : nullptr; }
  bool Has(int n) const { return At(n) != nullptr; }

  int32_t Long(int n) const;
  int16_t Integer(int n) const;
  bool Flag(int n) const { return Integer(n) != 0; }  // an integer tested as not zero
  bool Boolean(int n) const;
  double Real(int n) const;
  // The PString, as a framework string.
  void String(int n, VString* out) const;
  // The first `length` characters of the text (no more than its handle
  // holds); empty for no handle or length 0.
  std::u16string Text(int n) const;
  Handle HandleParam(int n) const;

  void SetLong(int n, int32_t value) const;
  void SetInteger(int n, int16_t value) const;
  void SetBoolean(int n, bool value) const;
  void SetReal(int n, double value) const;
  // At most 255 characters.
  void SetString(int n, const VString* value) const;
  void SetString(int n, const std::u16string& value) const;
  // Into the record's handle (reused, else a new one); false when no
  // handle could be had (the length is then 0).
  bool SetText(int n, const std::u16string& value) const;

  // The result word.
  void ResultLong(int32_t value) const {
    if (result) *result = value;
  }
  void ResultReal(double value) const;
  void ResultString(const VString* value) const;
  void ResultString(const std::u16string& value) const;
  bool ResultText(const std::u16string& value) const;
  // A new handle the host then owns.
  void ResultHandle(Handle value) const {
    if (result) *result = reinterpret_cast<intptr_t>(value);
  }

  // The area context of P1 (QZWriteMain::OpenAreaContext); engine may be
  // null.
  bool OpenArea(QZWriteDocument** document, QZWriteEngine** engine = nullptr) const;
  void CloseArea(int16_t error) const;
};

// The characters of a text in the host's character set, written into the
// record as a text result or output is: its handle reused (resized) or a
// new one made; false, length 0, when no handle can be had.
bool QZWritePutText(QZWriteTextRecord* record, const std::u16string& value);
std::u16string QZWriteGetText(const QZWriteTextRecord& record);

// The screen's pixels per inch the document lays out at (72 when it has
// none), for the commands that speak in points.
int32_t QZWriteResolution(const QZWriteDocument* document);

// The groups of commands; each answers false for a number not its own.
bool QZWriteTextCommand(QZWriteCommandCall& call);
bool QZWriteAttributeCommand(QZWriteCommandCall& call);
bool QZWriteStyleCommand(QZWriteCommandCall& call);
bool QZWriteSettingCommand(QZWriteCommandCall& call);
bool QZWriteStorageCommand(QZWriteCommandCall& call);
bool QZWriteObjectCommand(QZWriteCommandCall& call);
bool QZWriteControlCommand(QZWriteCommandCall& call);
