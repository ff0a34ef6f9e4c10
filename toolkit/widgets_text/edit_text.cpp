/*
 * Wraps a text-edit record that Create makes and the destructor disposes of; until Create
 * succeeds, textEdit is null and the methods that use it do nothing. Keys, clicks, drops and
 * clipboard commands all end as calls on that record, which keeps the text and the selection.
 * Having the focus and being the window's active edit field are separate states: a click makes the
 * field active through the owner, which calls back into SetEditActive, and FocusChanged then
 * switches the record on and off only while editActive is set.
 */
#include "toolkit/widgets_text/edit_text.h"

#include <cstring>

#include "foundation/text/port_saver.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/cursors.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/windows/toolkit_window.h"
#include "toolkit/widgets_text/widget_drawing.h"

namespace {

constexpr int16_t kEditTextCursor = 1;
constexpr int16_t kEditWindowTextColour = 8;  // the system's window-text colour
constexpr int32_t kEditSelectEverything = 32000;

// Without an owner window the field works in the current port. The cast relies on a window record
// beginning with its port.
GrafPtr EditOwnerPort(EditText* field) {
  WindowPtr window = field->WidgetGetOwnerData();
  return window ? reinterpret_cast<GrafPtr>(window) : CurrentPort();
}

}  // namespace

EditText::EditText() {
  kind = kKindEditText;
  acceptsFocus = 1;
  frameStyle = kFrameLook;
}

EditText::~EditText() {
  if (textEdit) TextEditDispose(textEdit);
}

bool EditText::Create(const void*, const ItemStyle* style) {
  face = 0;  // edit fields always use the plain face
  // Example: with a line height of 16, a field from 10 to 30 gives -20 % 16 = -4, so its bottom
  // becomes 34; a height of 32 stays as it is.
  const int16_t lineHeight = WidgetLineHeight(*this, true);
  // The height grows by the remainder of height / line height (C++'s
  // remainder keeps the dividend's sign: top - bottom is negative or 0).
  if (lineHeight > 0) bounds.bottom = int16_t(bounds.bottom - (bounds.top - bounds.bottom) % lineHeight);
  {
    // The port is switched before the scope opens, so the scope saves and restores the text
    // settings of the owner's port and not those of the port that was current before.
    PortSaver port(EditOwnerPort(this));
    WidgetDrawingScope scope;
    UseWidgetFont(*this);
    textEdit = TextEditNewStyled(&bounds, &bounds);
  }
  if (textEdit) {
    textEdit->breakOnlyAtReturns = true;
    TextEditStyle settings{};
    settings.font = font;
    settings.face = 0;
    settings.size = size;
    settings.color = StdBlackRGB;
    // A style applies to the selected range, so everything is selected first and the selection is
    // put back to the start afterwards. The mask asks for font, face and size only, not for the
    // colour.
    TextEditSelect(0, kEditSelectEverything, textEdit);
    TextEditSetStyle(kTextEditFont | kTextEditFace | kTextEditSize, &settings, false, textEdit);
    TextEditSelect(0, 0, textEdit);
    TextEditSetAlignment(justification == 0 ? kTextEditAlignLeft : justification, textEdit);
    TextEditRelayout(textEdit);
  }
  maxLength = style ? style->maxLength : int16_t(-1);
  styleForeColor = style ? style->foreColor : 0;
  styleBackColor = style ? style->backColor : 0;
  return textEdit != nullptr;
}

void EditText::DrawContent() {
  if (!textEdit) return;
  RGBColor savedBack, back;
  GetBackRGB(&savedBack);
  GetLookBackColor(&back);
  SetBackRGB(&back);
  SetForeColorRef(SystemColorAt(kEditWindowTextColour));
  EraseRectArea(&bounds);
  // The record draws in its own port, so that port is swapped for the current one during the
  // update and put back for later typing and clicks.
  GrafPtr recordPort = textEdit->inPort;
  GrafPtr current = CurrentPort();
  if (recordPort != current) textEdit->inPort = current;  // drawing off screen
  TextEditUpdate(&bounds, textEdit);
  textEdit->inPort = recordPort;
  SetBackRGB(&savedBack);
}

void EditText::AdjustCursor(Point, int16_t) { SetCursorShape(LoadCursorResource(kEditTextCursor)); }

// The right and bottom edges lie outside. A field that is disabled, inactive or not editable is no
// hit, so FindItemAt goes on to the items before it in the list.
bool EditText::HitTest(Point where) {
  return enabled && active && editable && where.v >= bounds.top && where.v < bounds.bottom &&
         where.h >= bounds.left && where.h < bounds.right;
}

bool EditText::Idle() {
  if (editActive && textEdit) TextEditIdle(textEdit);
  return true;
}

void EditText::Click(Point where, int16_t modifiers, bool mouseUp) {
  // The release needs no work here, since TextEditClick has already set the selection at the
  // press.
  if (mouseUp || !textEdit || !owner) return;
  // With tracking set, ClickItem does not call Hit after this press, and ReleaseItem sends the
  // release back here.
  owner->tracking = 1;
  // This comes before TextEditClick: making the field active selects all its text, which would
  // otherwise wipe out the caret the click sets. When the field is already active nothing is
  // reselected, so a shift-click extends the existing selection.
  owner->SetActiveEditField(this);
  TextEditActivate(textEdit);
  TextEditClick(where, (modifiers & kShiftKey) != 0, textEdit);
}

FourCharCode EditText::DropAction(Point, FourCharCode, RgnHandle, DragTracker*) { return kDragFlavourText; }

int32_t EditText::ReceiveDrop(ToolkitWindow*, Point, const void* data, int32_t length, FourCharCode flavour) {
  if (flavour != kDragFlavourText || length <= 0 || !data || !textEdit) return 0;
  // The dropped text replaces the selection, or goes in at the caret when nothing is selected; the
  // drop point plays no part.
  TextEditDelete(textEdit);
  TextEditInsert(data, length, textEdit);
  return 0;
}

bool EditText::HandleKey(int16_t character, int16_t) {
  if (!textEdit) return false;
  const int16_t start = textEdit->selStart, end = textEdit->selEnd;
  switch (character) {
    // False makes KeyDown pass the key on to the window's KeyNotHandled.
    case 3: case 9: case 13: case 27:
      return false;
    case 28:  // left
      // A caret at 5 moves to 4, while a selection from 3 to 8 only collapses to 3. At the start
      // the key beeps but still counts as handled.
      if (start == end) {
        if (start == 0) {
          SysBeep(1);
          return true;
        }
        TextEditSelect(start - 1, start - 1, textEdit);
      } else {
        TextEditSelect(start, start, textEdit);
      }
      return true;
    case 29:  // right
      // The mirror case: a selection from 3 to 8 collapses to 8, and a caret at the end of the
      // text beeps.
      if (start == end) {
        if (end >= textEdit->teLength) {
          SysBeep(1);
          return true;
        }
        TextEditSelect(end + 1, end + 1, textEdit);
      } else {
        TextEditSelect(end, end, textEdit);
      }
      return true;
    // With a single line there is nothing above or below, so this key goes to the start of the
    // text and the next one to its end.
    case 30:
      TextEditSelect(0, 0, textEdit);
      return true;
    case 31:
      TextEditSelect(textEdit->teLength, textEdit->teLength, textEdit);
      return true;
    default: {
      // Typing draws at once, so it is clipped to the field; the port's own clip is copied first
      // because ClipToRect replaces it.
      RgnHandle saved = NewRegion();
      if (saved) GetClipRegion(saved);
      ClipToRect(&bounds);
      TextEditKey(character, textEdit);
      if (saved) {
        SetClipRegion(saved);
        FreeRegion(saved);
      }
      return true;
    }
  }
}

bool EditText::DoCommand(intptr_t code, int32_t, int32_t) {
  switch (code) {
    case kCommandCut: return Cut();
    case kCommandCopy: return Copy();
    case kCommandPaste: return Paste();
    case kCommandSelectAll: return SelectAll();
    case kCommandClear: return Clear();
    default: return false;
  }
}

bool EditText::CanFocus() { return true; }

// A clipboard that refuses the text, or a paste past the text's room, leaves
// the text as it was, which the user sees (here and below).
bool EditText::Cut() {
  if (textEdit) (void)TextEditCut(textEdit);
  return true;
}

bool EditText::Copy() {
  if (textEdit) (void)TextEditCopy(textEdit);
  return true;
}

bool EditText::Paste() {
  if (textEdit) (void)TextEditPaste(textEdit);
  return true;
}

bool EditText::Clear() {
  if (textEdit) TextEditDelete(textEdit);
  return true;
}

bool EditText::SelectAll() {
  if (textEdit) TextEditSelect(0, kEditSelectEverything, textEdit);
  return true;
}

void EditText::SetEnabled(bool flag, bool redraw) {
  if (owner && owner->activeEditField == this && !flag) owner->FocusNext();
  enabled = flag ? 1 : 0;
  if (redraw) Invalidate();
}

void EditText::SetBounds(const Rect* rect, bool redraw) {
  if (!rect) return;
  if (rect->top == bounds.top && rect->left == bounds.left && rect->bottom == bounds.bottom &&
      rect->right == bounds.right)
    return;
  // Both of the record's rectangles follow the bounds, and the lines are laid out again before the
  // base class is told to redraw.
  if (textEdit) {
    textEdit->destRect = *rect;
    textEdit->viewRect = *rect;
    TextEditRelayout(textEdit);
  }
  Widget::SetBounds(rect, redraw);
}

void EditText::SetText(ConstStringPtr text) {
  // A null text empties the field.
  if (!textEdit) return;
  const char* chars = reinterpret_cast<const char*>(text);
  // Bounded: a text without its zero stops at the record's limit.
  TextEditSetText(chars, chars ? int32_t(strnlen(chars, kTextEditMaxLength)) : 0, textEdit);
  Invalidate();
}

void EditText::GetText(StringPtr, int16_t) {}

void EditText::FocusChanged(bool hasFocus) {
  if (!editActive || !textEdit) return;
  if (hasFocus) TextEditActivate(textEdit);
  else TextEditDeactivate(textEdit);
}

void EditText::SetEditActive(bool flag) {
  // The flag is kept even when there is no record.
  editActive = flag ? 1 : 0;
  if (!textEdit) return;
  if (!flag) {
    TextEditDeactivate(textEdit);
    return;
  }
  TextEditActivate(textEdit);
  TextEditSelect(0, kEditSelectEverything, textEdit);
}
