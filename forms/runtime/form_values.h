// Values shown by form objects and small helpers shared by the form run time,
// the commands and the dialogs.
//
// The process numbers these read come from the running process (the shell's
// ProcessFields) and from FormProcessHost, which the shell installs: the
// process whose variables are in use, the shell's special process that also
// sees invisible tables, and the dialogs' value setter. Without a host the
// variables are the running process's, there is no special process (0) and
// no dialog receives a value.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "foundation/text/dialog_services.h"
#include "platform/base/types.h"

struct FormProcessHost {
  int16_t (*variablesProcess)();  // the process whose variables are in use
  int16_t (*specialProcess)();    // sees invisible tables; 0 for none
  // Gives a dialog's object a language value (a copy: the caller keeps its own).
  void (*dlgSetValue)(FormDialog dialog, const char* object, const TaggedValue* value);
};
// Null uninstalls (tests). The table is copied.
// test seam; default: none: the running process's own variables.
void InstallFormProcessHost(const FormProcessHost* host);
int16_t FormVariablesProcess();
// Gives the dialog's object the value through the host; nothing without one.
void DialogSetValue(FormDialog dialog, const char* object, const TaggedValue* value);
int16_t FormSpecialProcess();

// The value shown by a variable object (kind 9, locked by the caller). The
// value starts undefined and receives a shallow copy of the variable's value
// (its handles stay the variable's). `state` is the sign bit of the
// variable's attribute word, `interprocess` the object's, `changed` whether
// the process has not yet seen the latest change (a process above 31, a
// missing variable or a set bit; `clear` clears the bit). Any output may be
// null. True when the value is defined.
bool GetFormObjectValue(const uint8_t* object, TaggedValue* value, bool* state, bool* interprocess,
                        bool* changed, bool clear);
// The same for a form object handle: kind 9 only (locked for the call, its
// lock state kept); other kinds leave the value undefined.
bool GetObjectValue(Handle object, TaggedValue* value, bool* state, bool* interprocess,
                    bool* changed, bool clear);

// Longint 32 bits, integer 16 bits, a real truncated towards zero (clamped
// to the 32-bit range; NaN gives 0), an array its selected element; 0 else.
int32_t ValueAsLong(const TaggedValue* value);

// Element 0 of a text (18) or fixed string (21) array receives the text and
// becomes the selected element. 0, 52 for no such array, or the memory error.
OSErr SetArrayFirstText(ConstStringPtr text, TaggedValue* array);

// Gives the dialog's object the text array of font sizes, element 0 showing
// the current size. 0 or the error met (a skipped dialog call is no error).
OSErr FillFontSizeMenu(FormDialog dialog, const char* object, int16_t currentSize);

// The digits of the object's text read as an unsigned 16-bit decimal number
// (wrapping as 16 bits do); other characters are dropped.
uint16_t DialogTextDigits(FormDialog dialog, const char* object);
// The same on a text in hand.
uint16_t TextDigits(ConstStringPtr text);

// The number formed by the digits ending a text and 10 to the power of their
// count; (0, 1) when the text does not end in a digit. Runs of more than nine
// digits keep their last nine (the number fits 32 bits).
void TrailingNumber(ConstStringPtr text, int32_t* value, int32_t* power);

// Writes `longValue` at size - 6 and `shortValue` at size - 2 (machine order).
// False, writing nothing, for a handle shorter than 6 bytes.
bool SetHandleTrailer(Handle h, int16_t shortValue, int32_t longValue);

// The application's "CUST" 0 padded with zeros to at least 92 bytes; null
// when the application has none. Owned here.
constexpr int32_t kCustomSettingsSize = 92;
extern Handle CustomSettings;
// Reads it again from the open resource files; frees the old handle when the
// resource is missing. 0, or the error met (the handle then freed).
OSErr LoadCustomSettings();
void ReleaseCustomSettings();
// A 16-bit word of the settings (machine order, indexed from 0); 0 without
// the record or outside it. Word 2 not 0 turns the busy cursor on.
constexpr int32_t kBusyCursorSettingWord = 2;
int16_t CustomSettingWord(int32_t index);

// The event mask given to field and variable objects stored without one.
constexpr uint32_t kDefaultEventMaskFlagged = 0x009801F0;
constexpr uint32_t kDefaultEventMask = 0x009801FA;
uint32_t DefaultEventMask(int16_t displayType, bool flag);

// A call-back that answers -1.
int32_t AlwaysMinusOne();

// The one writer of numbers the forms put into a variable's value (buttons,
// boxes, look buttons, grids, picture buttons): a longint holds
// the number, an eight-byte number holds it in its upper 32 bits with 0 in
// its lower 32 (the half every form object reads), a real holds it as a
// double; any other value is released and becomes a real (its flag byte
// kept).
void StoreFormNumber(TaggedValue* value, int32_t number);
// The number such a value holds, read as every form object reads it (a
// real truncated towards zero; 0 for other kinds).
int32_t FormNumberOf(const TaggedValue* value);
// An active object's value (a shallow copy: its handles stay the
// variable's; undefined when there is none) and whether its variable is
// disabled, for an object that writes a number back.
void ReadActiveValue(Handle object, TaggedValue* value, bool* disabled);
// The number stored into that value (StoreFormNumber) and the value given
// to the object's variable, which takes it.
void WriteActiveNumber(Handle object, TaggedValue* value, int32_t number);

// The record that describes a plug-in area to its plug-in, from the area
// object (kind 9) and the current port.
struct AreaContext;
void FillAreaContext(Handle area, AreaContext* record);
// What area event 16 carries after a value was given to an area.
struct AreaValueEvent {
  intptr_t value;
  intptr_t secondValue;
  int16_t index;
  int16_t scope;  // -1: every area of the current form after this one is told too
};
// Area events with the context (602, 607 when the plug-in answers 2304) to
// areas that take it, then, unless it answered 1536, event 16 with the
// value. With an index above 0 the area then draws into that form window's
// port.
void SendAreaValueEvent(Handle area, intptr_t value, intptr_t secondValue, int16_t index, int16_t scope);
// One event of those values (16 or 20) to the area, through the shell's
// sendAreaValues (else sendAreaEvent); the plug-in's reply, 0 without hooks.
intptr_t SendAreaValues(Handle area, int16_t kind, const AreaValueEvent& values);
// Draws the form's objects off screen within the object's rectangle moved by
// the form's origin, the object drawn in mode 7 meanwhile.
void DrawObjectOffset(Handle area, Handle object);
