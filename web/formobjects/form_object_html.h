// Form objects written as HTML: the writers the form page writer calls for
// each object of the page shown (fields, variables, buttons, boxes, lists,
// tab controls, static texts, pictures), the HTML head and body start of a
// form page, and colours.
//
// Contract:
// - Everything goes into the caller's stream in the internal character set
//   (the reply's conversion to the web one happens when it is sent); line
//   ends are CR LF. Every value, label and name taken from the database or
//   the visitor is HTML-escaped, so data never becomes markup; only a text
//   whose first byte is 1 is HTML by choice and goes out as a page.
// - Input names are the ones the posted form is read back by: fields
//   "QZField-table-field", variables "QZVar." or "QZVar-" and the name, radio
//   buttons "qzradio" and "." or "-" and the variable's first letter.
// - Objects are form object handles (forms/model/form_object.h); the
//   writers lock them while they read them and keep their lock state.
// - The writers answer the stream's error (0 when all went in), or whether
//   they wrote anything.
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"

struct FormWindow;
struct VariableObject;

// WriteTextAsHtml and WriteEncodedPString modes.
constexpr int16_t kHtmlTextUnchanged = 0;
constexpr int16_t kHtmlTextEscaped = 1;      // escaped, lines end with <BR>
constexpr int16_t kHtmlTextUrlEncoded = 2;   // WriteEncodedPString only
constexpr int16_t kHtmlTextEscapedWhole = 3; // WriteEncodedPString only
constexpr int16_t kHtmlTextValue = 4;        // escaped, lines end with CR LF
constexpr int16_t kHtmlTextCharset = 5;      // WriteEncodedPString only

// Colours: 24-bit RGB; 0, -1 and -2 write no font tag, -1 and -2 no colour.
constexpr int32_t kNoColor = -1;
constexpr int32_t kTransparentColor = -2;

int16_t WriteTextAsHtml(MemStream* stream, Handle text, int16_t mode);
int16_t WriteEncodedPString(MemStream* stream, ConstStringPtr text, int16_t mode);

// The colour's HTML name when it has one, else "#RRGGBB"; nothing for -1
// and -2.
void WriteHtmlColor(MemStream* stream, int32_t color);
// "<FONT color="#RRGGBB">" for a colour; answers 1 when written (the state
// CloseFontTag of web_text.h closes), else 0.
int16_t WriteFontColorTag(MemStream* stream, int32_t color);

// The form page's HEAD start (with the base element of relative URLs and
// the new-window script) and BODY start (with the refresh timer of the form
// shown). `background` is a URL handle, `color` a PString; either may be
// null.
void WriteFormPageHead(MemStream* stream);
void WriteFormPageBody(MemStream* stream, Handle background, ConstStringPtr color);
// What the page start reads of the form shown through the browser, from
// the run time that keeps it; null entries answer 0.
struct WebFormPageHooks {
  // The refresh delay (ticks, 0 none) of the form shown: the body's timer.
  // Unset: the form's own timer interval.
  int32_t (*refreshDelay)(FormWindow* shown);
  // The process number kept for the new browser window the session opens.
  int32_t (*newWindowProcess)();
};
extern WebFormPageHooks webFormPageHooks;

// A field object of the form (table 0: the form's table). False when
// nothing was written (the table may not be read, or a subtable field).
bool WriteFieldObject(FormWindow* window, MemStream* stream, Handle object, void* formRecord);
// An active object (kind 9) by its type; `object` is the locked record of
// `objectHandle`. False when nothing was written. `placed`: the object has a
// place of its own on the page (a grid cell or a positioned block), so a
// row of tabs is its links alone; in the flow of a page without a grid the
// row is set apart from what follows by a rule.
bool WriteActiveObject(const VariableObject* object, MemStream* stream, Handle objectHandle,
                       FormWindow* window, bool placed = false);
void WriteStaticText(MemStream* stream, Handle object, FormWindow* window);
// A label holding ";" gives two radio buttons "on" and "off", else one
// check box.
void WriteBooleanInputs(MemStream* stream, ConstStringPtr name, ConstStringPtr label, bool checked);
// A plug-in area's web form: an image (answer 2) or a clickable image map
// (3). An area's own HTML (1) is not reachable from here and shows nothing.
void WritePictureObject(MemStream* stream, Handle object, const VariableObject* record,
                        FormWindow* window);
// A picture of the page: an image input when an invisible or picture button
// lies over it, else an image. Pictures are named by their object id, the
// 1-based position in `pageObjects` (WebObjectId), which a post reads back.
void WriteButtonImage(FormWindow* window, MemStream* stream, Handle pictureObject, Handle pageObjects);
// The URL of the page's background picture (a new handle), or null.
Handle LayoutBackgroundUrl(Handle pageObjects);
