// What a form does when a button with an automatic action or a method is
// released: the button's event, a close request checked against the
// mandatory fields, the reset of the button's variable, the subform row
// actions; the page actions (next, previous, first, last, go to page); and
// the custom titles of a dialog's OK and Cancel buttons.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct FormWindow;
struct FormEventContext;

// The small record a click hands to the type's handler and to the button
// action: the methods' result code, whether the object was really pressed
// (or its value chosen), whether the click changed the object's value (the
// action then runs event 20 rather than 4), and the event context.
struct PressRecord {
  int16_t resultCode;
  uint8_t pressed;
  uint8_t valueChanged;
  FormEventContext* context;
};

// The related table whose subform row holds the focus; 0 when the focus is
// on the main form or in a subtable's row.
int16_t FocusRelatedTable(const FormWindow* form);

// The page an object with action 15 asks for: a field's value, its
// variable's number, an array's current element or a tab control's current
// tab. A value above 0 becomes the form's requestedPageNumber. Answers the
// value (0 for an object that carries no page action).
int32_t GetPageActionValue(Handle object, FormEventContext* context);
// Actions 8 to 11: unless the process serves the web the focus is taken
// away first (a refusal ends the action); then the page after the current
// one when there is one, the one before it from page 2, page 1, or the last
// page is shown. Other actions do nothing.
void RunPageAction(int16_t action, FormEventContext* context);
// The release of the context's hit object, a button with an automatic
// action or a method. Nothing in list editing or when it was not pressed.
void RunButtonAction(PressRecord* press, FormEventContext* context);

// In a dialog context: "bOK" and "bCancel" take okTitle and cancelTitle
// (at most 80 characters); a button narrower than its title's width + 20
// is widened to the left to exactly that width, and when "bOK" widens
// "bCancel" moves left by as much.
void ApplyCustomButtonTitles(FormWindow* form);
