/*
 * Carries out the commands that speak to the user: modal alert, confirmation and request dialogs,
 * text in the process's message window, and closing windows. The dialogs share one path:
 * OpenMessageDialog fills a record and opens the form, RunModal loops until an answer, and the
 * caller closes the dialog and restores the port. Message text goes through MessagePainter, which
 * moves a pen kept outside the command, so a later message continues where the last one stopped.
 * The font set by SetMessageFont is shared by drawing and by pen positioning.
 */
#include "commands/messages/message_commands.h"

#include <cmath>
#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/shell_services.h"
#include "commands/windows/window_references.h"
#include "forms/forms.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/gfx/raster_ops.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"

namespace {

constexpr int16_t kCmdAlert = 41;
constexpr int16_t kCmdMessage = 88;
constexpr int16_t kCmdCloseWindow = 154;
constexpr int16_t kCmdMessageGoto = 161;
constexpr int16_t kCmdConfirm = 162;
constexpr int16_t kCmdRequest = 163;
constexpr int16_t kErrUnknownWindow = 69;

constexpr const char* kAlertForm = "runAlert";
constexpr const char* kConfirmForm = "doconfirm";
constexpr const char* kRequestForm = "Ask2";
constexpr const char* kMessageObject = "mess0";
constexpr const char* kAnswerObject = "Ent0";
constexpr uint8_t kAlphaLimit = 80;
// The message window must be more than this wide and high to be drawn in.
constexpr int16_t kSmallestWidth = 10;
constexpr int16_t kSmallestHeight = 12;
constexpr uint8_t kCarriageReturn = 13;

// Shared by CMD_MESSAGE and MessageMetrics, so that text is drawn in the same font that the line
// height and column width were measured in.
int16_t gMessageFont = 0;
int16_t gMessageSize = 12;

// Lowers just the length byte; the characters past the limit stay in the buffer but no longer
// count.
void CutTo(StringPtr text, uint8_t limit) {
  if (text[0] > limit) text[0] = limit;
}

// An optional alpha parameter of at most 80 characters; false when absent.
bool OptionalAlpha(CommandFrame* f, int16_t n, Str255 out) {
  // Emptied first, so an absent parameter still leaves a valid string: CMD_REQUEST ignores the
  // answer and passes the empty text on.
  out[0] = 0;
  if (!CommandParamTextIfGiven(f, n, out)) return false;
  CutTo(out, kAlphaLimit);
  return true;
}

// Presents the dialogs in front of the process's windows: variant 5 over
// a process whose front window is of a kind below 4, else variant 1.
int16_t DialogVariant() {
  const DialogShellHooks& shell = DialogShell();
  // Without the hook the kind counts as 0, which gives variant 5.
  const int16_t kind = shell.frontProcessWindowKind ? shell.frontProcessWindowKind() : 0;
  return kind < 4 ? 5 : 1;
}

void FlushPendingWindow() {
  if (DialogServices().FlushPendingWindow) DialogServices().FlushPendingWindow();
}

// The titles given replace those of the two buttons (null: left as designed).
void SetButtonTitles(DialogRecord* d, ConstStringPtr accept, ConstStringPtr cancel) {
  // Null and empty differ here: an empty title is set and blanks the button, null leaves the label
  // alone. Callers choose which one an empty parameter means.
  if (accept) DlgSetObjectLabel(d, "bOK", false, accept);
  if (cancel) DlgSetObjectLabel(d, "bCancel", false, cancel);
}

// The dialog of the form with the message (and the answer) in its objects;
// null when the form is missing (the record is freed then).
DialogRecord* OpenMessageDialog(const char* form, ConstStringPtr message, ConstStringPtr answer) {
  // The texts go into the record before DlgOpen, so the form opens with them in place. On success
  // the caller must end the dialog with DlgClose; on failure nothing is left to release.
  DialogRecord* record = DlgNew();
  if (!record) return nullptr;
  DlgSetText(record, kMessageObject, message);
  if (answer) {
    DlgSetText(record, kAnswerObject, answer);
    record->entryAllowed = 1;  // the answer is typed into its object
  }
  DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, DialogVariant(), 0, record, 0);
  if (!d) DlgFreeRecord(record);
  return d;
}

// Runs the loop until the dialog ends, or (stoppable) until the process is
// asked to stop after a round that did not end it. True when accepted.
bool RunModal(DialogRecord* d, bool stoppable) {
  Str255 hit;
  // Starts as cancelled, so a loop that ends without writing it counts as not accepted.
  uint8_t cancelled = 1;
  for (;;) {
    // The dialog's own end is tested before the process's: an answer given in the same round as a
    // stop request still counts.
    if (DlgModalDialog(d, hit, &cancelled, nullptr)) return cancelled == 0;
    if (stoppable && FormProcessEnding()) return false;
  }
}

// ALERT and CONFIRM: every title given is set, empty ones included.
bool AlertOrConfirm(CommandFrame* f, const char* form) {
  FlushPendingWindow();
  Str255 message;
  CommandParamText(f, 1, message);
  if (LastRuntimeError) return false;
  Str255 accept, cancel;
  const bool hasAccept = OptionalAlpha(f, 2, accept);
  const bool hasCancel = OptionalAlpha(f, 3, cancel);
  if (LastRuntimeError) return false;
  // The port is put back on both paths, whether or not the form opened.
  GrafPtr port = CurrentPort();
  bool accepted = false;
  if (DialogRecord* d = OpenMessageDialog(form, message, nullptr)) {
    SetButtonTitles(d, hasAccept ? accept : nullptr, hasCancel ? cancel : nullptr);
    accepted = RunModal(d, true);
    DlgClose(d);
  }
  SetCurrentPort(port);
  return accepted;
}

void CMD_ALERT(CommandFrame* f) { AlertOrConfirm(f, kAlertForm); }

void CMD_CONFIRM(CommandFrame* f) {
  // Cleared before anything can fail: AlertOrConfirm answers false for a bad parameter, a missing
  // form and a cancel alike, and OK then stays 0.
  SetOKValue(0);
  if (AlertOrConfirm(f, kConfirmForm)) SetOKValue(1);
  SetOK();
}

void CMD_REQUEST(CommandFrame* f) {
  SetOKValue(0);
  Str255 message, answer, accept, cancel;
  CommandParamText(f, 1, message);
  OptionalAlpha(f, 2, answer);
  OptionalAlpha(f, 3, accept);
  OptionalAlpha(f, 4, cancel);
  // One test after all four parameters is enough, since nothing has been shown or changed yet
  // apart from OK.
  if (LastRuntimeError) return SetOK();
  FlushPendingWindow();
  Str255 empty = {0};
  // A stop asked of a progress display before the request waits for after
  // it: long operations that run meanwhile do not see it.
  const uint8_t stop = CommandShell().swapProgressStop(0);
  const bool accepted = RequestDialog(message, answer, accept, cancel);
  // Put back before the result is looked at, so accepted and cancelled requests both restore the
  // pending stop.
  CommandShell().swapProgressStop(stop);
  if (accepted) {
    SetOKValue(1);
    SetResultPString(f, answer);
  } else {
    SetResultPString(f, empty);
  }
  SetOK();
}

// --- The message window ------------------------------------------------

struct MessagePainter {
  WindowPtr window;
  // Points at the stored pen, not a copy: what the painter changes is where the next message
  // starts. The values are the left and top of the next text, in pixels.
  int16_t* pen;
  int16_t lineHeight;
  int16_t ascent;

  void NewLine() {
    const Rect& r = window->port.portRect;
    pen[0] = 0;
    // With a bottom of 100, a line height of 15 and the pen at 75, the pen goes to 90; since 90 +
    // 15 passes 100, the contents scroll up by 15 and the pen returns to 75.
    pen[1] = int16_t(pen[1] + lineHeight);
    if (pen[1] + lineHeight > r.bottom) {
      Rect all = r;
      ScrollRectArea(&all, 0, int16_t(-lineHeight), nullptr);
      pen[1] = int16_t(pen[1] - lineHeight);
    }
  }

  void Draw(const uint8_t* text, int16_t count) {
    // The stored pen marks the top of the line while text is drawn on its baseline, hence the
    // ascent. Copy mode paints the background along with the characters, so older text under them
    // is replaced.
    MovePenTo(pen[0], int16_t(pen[1] + ascent));
    SetTextMode(gfx::kSrcCopy);
    DrawTextRun(text, 0, count);
    SetTextMode(gfx::kSrcOr);
    pen[0] = int16_t(pen[0] + MeasureTextRun(text, 0, count));
  }

  // One line of the text (no carriage return in it), wrapped.
  void Line(const uint8_t* text, int16_t length) {
    const int16_t right = window->port.portRect.right;
    while (length > 0) {
      // Measured again on each pass, because a wrap or an earlier piece has moved the pen.
      const int16_t room = int16_t(right - pen[0]);
      if (MeasureTextRun(text, 0, length) <= room) {
        Draw(text, length);
        return;
      }
      int16_t fits = 0;
      while (fits < length && MeasureTextRun(text, 0, int16_t(fits + 1)) <= room) ++fits;
      // Three cases follow. Some characters fit: they are drawn and the line wraps. None fits but
      // the pen is not at the left edge: nothing is used up, and the same text is tried on a new
      // line. None fits even at the left edge: one character is skipped without a new line. With a
      // right edge of 100, the pen at 95 and a character 10 wide, the second case applies. Each
      // pass thus uses text or returns the pen to the left, so the loop ends.
      if (fits == 0 && pen[0] == 0) fits = -1;  // fits nowhere: dropped
      if (fits > 0) Draw(text, fits);
      const int16_t used = fits < 0 ? 1 : fits;
      text += used;
      length = int16_t(length - used);
      if (fits >= 0) NewLine();
    }
  }
};

void CMD_MESSAGE(CommandFrame* f) {
  Str255 text;
  CommandParamText(f, 1, text);
  if (LastRuntimeError) return;
  MessageWindowState cell = MessageWindowOfProcess();
  WindowPtr window = *cell.window;
  // No message window is no error: the text is silently dropped.
  if (!window || !IsLiveWindow(window)) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  SetForeRGB(&black);
  SetBackRGB(&white);
  SetTextFont(gMessageFont);
  SetTextSize(gMessageSize);
  SetTextStyle(0);
  const Rect& r = window->port.portRect;
  // A window must be at least 11 wide and 13 high; in a smaller one the pen does not move either.
  if (r.right - r.left > kSmallestWidth && r.bottom - r.top > kSmallestHeight && text[0] > 0) {
    int16_t width = 0;
    MessagePainter painter{window, cell.pen, 0, 0};
    // Measures in the current port, so the window's port has to be set before this call.
    MessageMetrics(&width, &painter.lineHeight, &painter.ascent);
    SetCurrentPort(&window->port);
    const uint8_t* at = text + 1;
    int16_t left = text[0];
    while (left > 0) {
      // Splits at carriage returns: for "ab", a return and "cd", the first pass draws "ab", moves
      // to a new line and uses 3 bytes, the second draws "cd". No new line follows the last piece,
      // so the next message continues after "cd". Two returns in a row give an empty line.
      int16_t n = 0;
      while (n < left && at[n] != kCarriageReturn) ++n;
      const bool ended = n < left;
      painter.Line(at, n);
      if (ended) painter.NewLine();
      at += n + (ended ? 1 : 0);
      left = int16_t(left - n - (ended ? 1 : 0));
    }
  }
  SetCurrentPort(saved);
}

int16_t RoundedShort(CommandFrame* f, int16_t n) {
  const double x = std::nearbyint(CommandParamReal(f, n));
  // Written as a negated comparison so that a value that is not a number also lands here.
  // Out-of-range values stop at the ends: 40000 gives 32767.
  if (!(x > -32768.0)) return -32768;
  if (x > 32767.0) return 32767;
  return int16_t(x);
}

void CMD_MESSAGE_GOTO(CommandFrame* f) {
  const int16_t column = RoundedShort(f, 1);
  const int16_t line = RoundedShort(f, 2);
  if (LastRuntimeError) return;
  MessageWindowState cell = MessageWindowOfProcess();
  WindowPtr window = *cell.window;
  if (!window || !IsLiveWindow(window)) return;
  int16_t width = 1, height = 1, ascent = 0;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  MessageMetrics(&width, &height, &ascent);
  SetCurrentPort(saved);
  // Both are divisors below, so a font that measures 0 must not get through.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  const Rect& r = window->port.portRect;
  int32_t h = column < 0 ? 0 : int32_t(column) * width;
  int32_t v = line < 0 ? 0 : int32_t(line) * height;
  // Beyond the window: the last whole column and line.
  const int32_t lastColumn = int32_t(width) * ((r.right - width) / width);
  const int32_t lastLine = int32_t(height) * ((r.bottom - height) / height);
  if (h > lastColumn) h = lastColumn < 0 ? 0 : lastColumn;
  if (v > lastLine) v = lastLine < 0 ? 0 : lastLine;
  cell.pen[0] = int16_t(h);
  cell.pen[1] = int16_t(v);
}

void CMD_CLOSE_WINDOW(CommandFrame* f) {
  const CommandShellServices& shell = CommandShell();
  // Without a parameter the windows at the process's current level are closed, with no reference
  // looked up.
  if (f->count < 1) {
    shell.closeProcessWindows(shell.processWindowLevel());
    return;
  }
  const int32_t reference = CommandParamLong(f, 1);
  if (LastRuntimeError) return;
  WindowPtr window = WindowOfReference(reference);
  // The package test comes first, so a package window takes its own way of closing even when it is
  // the current window. Of the others just the current one may be closed; any other reference
  // raises error 69.
  if (window && IsPackageWindowReference(window)) {
    shell.closePackageWindow(window);
  } else if (window && window == shell.currentWindow()) {
    shell.closeProcessWindows(shell.processWindowLevel());
  } else {
    RaiseCommandError(kErrUnknownWindow, f);
  }
}

}  // namespace

// answer is both input and output: its text is offered as the default, and it is overwritten only
// when the request is accepted. Message and default are cut in local copies, so the caller's
// strings stay whole.
bool RequestDialog(ConstStringPtr message, StringPtr answer, ConstStringPtr acceptTitle,
                   ConstStringPtr cancelTitle) {
  Str255 shown;
  std::memcpy(shown, message, size_t(message[0]) + 1);
  CutTo(shown, kAlphaLimit);
  Str255 given;
  std::memcpy(given, answer, size_t(answer[0]) + 1);
  CutTo(given, kAlphaLimit);
  GrafPtr port = CurrentPort();
  bool accepted = false;
  if (DialogRecord* d = OpenMessageDialog(kRequestForm, shown, given)) {
    // Unlike alert and confirmation, an empty title counts as not given and keeps the form's
    // label.
    SetButtonTitles(d, acceptTitle && acceptTitle[0] ? acceptTitle : nullptr,
                    cancelTitle && cancelTitle[0] ? cancelTitle : nullptr);
    accepted = RunModal(d, false);
    if (accepted) {
      DlgGetText(d, kAnswerObject, answer);
      CutTo(answer, kAlphaLimit);
    }
    DlgClose(d);
  }
  SetCurrentPort(port);
  return accepted;
}

MessageWindowState MessageWindowOfProcess() {
  static WindowPtr loneWindow = nullptr;
  static int16_t lonePen[2] = {0, 0};
  MessageWindowState cell{&loneWindow, lonePen};
  // The fallback cell is built again when the shell answers false, in case the call changed the
  // pointers. Both statics outlive the call, so the pointers returned may be kept and written
  // through.
  if (!CommandShell().messageWindow(&cell.window, &cell.pen)) cell = MessageWindowState{&loneWindow, lonePen};
  return cell;
}

void SetMessageFont(int16_t font, int16_t size) {
  gMessageFont = font;
  // Zero and negative sizes become 12.
  gMessageSize = size > 0 ? size : 12;
}

void MessageMetrics(int16_t* characterWidth, int16_t* lineHeight, int16_t* ascent) {
  // Leaves font, size and style set in the current port: CMD_MESSAGE_GOTO makes the window's port
  // current for the call and restores the old one after it.
  SetTextFont(gMessageFont);
  SetTextSize(gMessageSize);
  SetTextStyle(0);
  FontInfo info{};
  GetFontMetrics(&info);
  static const uint8_t kZero[] = {'0'};
  *characterWidth = MeasureTextRun(kZero, 0, 1);
  *lineHeight = int16_t(info.ascent + info.descent + info.leading);
  *ascent = info.ascent;
}

void RegisterMessageCommands() {
  SetCommandImplementation(kCmdAlert, CMD_ALERT);
  SetCommandImplementation(kCmdMessage, CMD_MESSAGE);
  SetCommandImplementation(kCmdCloseWindow, CMD_CLOSE_WINDOW);
  SetCommandImplementation(kCmdMessageGoto, CMD_MESSAGE_GOTO);
  SetCommandImplementation(kCmdConfirm, CMD_CONFIRM);
  SetCommandImplementation(kCmdRequest, CMD_REQUEST);
}
