// A shell with a screen for the dialog tests: its form dialogs record the
// texts set and opened forms, and end at once with the answer the test
// chose; a hook may run inside the dialog.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text/dialog_services.h"

// Installs its services for as long as it lives. The service lambdas capture nothing and reach the
// object through Current(), so only one shell may exist at a time: a second would take over the
// calls, and its destructor would remove the services for both.
struct FakeShell {
  static FakeShell*& Current() {
    static FakeShell* current = nullptr;
    return current;
  }
  FakeShell() {
    Current() = this;
    ShellDialogServices s{};
    s.DlgNew = [] { return reinterpret_cast<DialogRecord*>(Current()); };
    // Texts carry their length in byte 0 and the characters from byte 1. A later text for the same
    // object replaces the earlier one.
    s.DlgSetText = [](DialogRecord*, const char* object, ConstStringPtr text) {
      Current()->texts[object] = std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    };
    s.DlgOpen = [](const char* form, const Rect*, int16_t, int16_t, int16_t, DialogRecord*,
                   int16_t) -> FormDialog {
      // Recorded before the failure check, so a form that does not open still counts in forms.
      Current()->forms.push_back(form);
      return Current()->openFails ? nullptr : Current();
    };
    s.DlgModalDialog = [](FormDialog, StringPtr hit, uint8_t* cancelled, void*) -> int16_t {
      FakeShell* shell = Current();
      if (shell->inside) {
        // The hook is copied out and cleared before it runs, so a dialog opened from within it
        // does not start it again.
        auto inside = shell->inside;
        shell->inside = nullptr;
        inside();
      }
      hit[0] = uint8_t(shell->hit.size());
      for (size_t i = 0; i < shell->hit.size(); ++i) hit[i + 1] = uint8_t(shell->hit[i]);
      *cancelled = shell->cancel ? 1 : 0;
      return shell->hit.empty() ? 1 : 0;
    };
    s.DlgGetText = [](FormDialog, const char* object, StringPtr text) {
      // An object with nothing typed reads as empty, and count keeps operator[] from adding an
      // entry. The conditional yields a temporary string, which the reference keeps alive to the
      // end of the lambda.
      const std::string& t = Current()->typed.count(object) ? Current()->typed[object] : "";
      text[0] = uint8_t(t.size());
      for (size_t i = 0; i < t.size(); ++i) text[i + 1] = uint8_t(t[i]);
    };
    s.DlgClose = [](FormDialog) { ++Current()->recordsFreed; };
    s.DlgFreeRecord = [](DialogRecord*) { ++Current()->recordsFreed; };
    s.DlgSetList = [](DialogRecord*, const char*, const ConstStringPtr* texts, const int32_t* references,
                      int32_t count) {
      // Rows are appended, so a second call adds to the first one's rows.
      for (int32_t i = 0; i < count; ++i)
        Current()->list.push_back({std::string(reinterpret_cast<const char*>(texts[i] + 1), texts[i][0]),
                                   references[i]});
      ++Current()->listsMade;
    };
    s.DlgGetListSelection = [](FormDialog, const char*, int32_t* reference) {
      const int32_t row = Current()->listRow;
      // Without a valid row the caller's reference is left unwritten.
      if (row < 1 || size_t(row) > Current()->list.size()) return false;
      *reference = Current()->list[size_t(row) - 1].second;
      return true;
    };
    s.DlgReleaseList = [](DialogRecord*, const char*) { --Current()->listsMade; };
    s.GetMainScreenRect = [](Rect* r, bool) { *r = Current()->screen; };
    s.CountProcessModal = [](int16_t, int16_t leaving) { Current()->modal += leaving ? -1 : 1; };
    s.GetProcessFields = [](ProcessFields* f) { *f = Current()->process; };
    s.SetProcessErrorCode = [](int16_t code) { Current()->processCode = code; };
    InstallShellDialogServices(&s);
  }
  ~FakeShell() {
    InstallShellDialogServices(nullptr);
    Current() = nullptr;
  }
  // texts is filled by the dialog code, typed by the test before the dialog reads it.
  std::map<std::string, std::string> texts, typed;
  std::vector<std::string> forms;
  std::string hit;  // hit once before the end ("bAdd")
  bool cancel = false;
  bool openFails = false;  // the form is missing
  int recordsFreed = 0;    // by DlgClose or DlgFreeRecord
  std::vector<std::pair<std::string, int32_t>> list;  // rows set by DlgSetList
  int32_t listRow = 0;     // the selected row (1-based), 0 none
  int listsMade = 0;       // less those released
  std::function<void()> inside;
  Rect screen{0, 0, 768, 1024};
  // Back at 0 once each entry to a modal state has been matched by a leave.
  int modal = 0;
  int16_t processCode = 0;
  // The default process allows dialogs; a test changes single fields to hold them back.
  ProcessFields process = [] {
    ProcessFields f;
    f.number = 3;
    f.noDialog = 0;
    f.recordsErrors = 1;
    return f;
  }();
};
