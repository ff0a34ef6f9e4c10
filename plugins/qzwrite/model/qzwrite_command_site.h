// QZWriteCommandSite: what the document's command handler asks of the area
// that shows it: the check marks of its command items, the values of its
// format-bar controls, its redrawing, the error reporting of the package,
// and the commands the area carries out itself (its dialogs, files, bars,
// palettes, find and replace, printing). The area gives it to the document
// (QZWriteDocument::SetCommandSite); a document without one has no area.
//
// QZWriteCommandMethod: a user method run before a command with its number
// (a filter or a handler), guarded against running inside itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/strings/vuni_string.h"

class QZWriteCommandSite {
 public:
  virtual ~QZWriteCommandSite() = default;
  virtual bool GetCommandCheck(int32_t command) const = 0;
  virtual void SetCommandCheck(int32_t command, bool checked) = 0;
  // Format-bar controls: 1000 the style pop-up (a style sheet number), 1001
  // the size (a number), 1002 the font name (a text).
  virtual int32_t GetControlValue(int32_t control) const = 0;
  virtual void SetControlValue(int32_t control, int32_t value) = 0;
  virtual std::u16string GetControlText(int32_t control) const = 0;
  virtual bool IsBusy() const = 0;
  virtual void RedrawArea() = 0;
  // The package's error reporting (0: no error).
  virtual void ReportCommandError(int16_t code) = 0;
  // A command of the area itself; nothing happens for one it does not
  // carry out.
  virtual void RunAreaCommand(int32_t command) = 0;
  // The area's bars by property selector: 9 the second tool bar, 10 the
  // formatting tool bar, 11 to 14 palettes 0 to 3. A bar the area does not
  // have reads as hidden.
  virtual bool IsBarShown(int16_t selector) const { return false; }
  virtual void ShowBar(int16_t selector, bool shown) {}
  // The area's not-enterable state, and its read-only menus taking the
  // document's locked state after a document came in.
  virtual bool IsNotEnterable() const { return false; }
  virtual void SetReadOnlyMenus(uint8_t readOnly) {}
  // The caret moved: the status texts are stale.
  virtual void MarkStatusStale() {}
  // The format bar shows the selection's attributes again, now or on the
  // area's next idle turn.
  virtual bool UpdateFormatBar(bool now) { return false; }
  // A mail merge loaded a record of the table and computed its references.
  virtual void MergeRecordLoaded(int16_t table) {}
};

struct QZWriteCommandMethod {
  // Answers true to stop the command (a filter) or is the command (a
  // handler); empty: no method.
  std::function<bool(int32_t)> method;
  bool running = false;
  bool IsSet() const { return static_cast<bool>(method); }
};

// A document's or the package's filter and handler.
struct QZWriteCommandMethods {
  QZWriteCommandMethod filter, handler;
};

// A user method of the language registered by name (at most 31
// characters), its set flag and the guard that keeps it from being called
// inside itself.
struct QZWriteMethodSlot {
  VStr<31> name;
  uint8_t set = 0;
  uint8_t guard = 0;
  bool Ready() const { return set != 0 && guard == 0; }
  // An empty name removes the method.
  void Register(const VString* method) {
    if (method == nullptr || method->GetLength() == 0) {
      name.Empty(false);
      set = 0;
    } else {
      name.SetString(method);
      set = 1;
    }
  }
};

// A document's command and menu methods.
struct QZWriteLanguageMethods {
  QZWriteMethodSlot command, menu;
};
