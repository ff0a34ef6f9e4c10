// A chart options form answered by a scripted host: the host's dialog
// calls (new record, its context, open, get and set, enable, hit, modal,
// close) kept in one table of named values. Each turn of the modal loop is
// the user's change to an object (or none), then the hit it reports and
// whether the form ends and how; a script that runs out cancels.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "framework/core/host/entry_codes.h"
#include "tests/chart/fake_host.h"

namespace scripted_chart_form {

struct Turn {
  Turn(std::string toggle_ = "", std::string hit_ = "", bool ended_ = false, bool cancelled_ = false,
       std::string set_ = "", int32_t value_ = 0)
      : toggle(std::move(toggle_)), hit(std::move(hit_)), ended(ended_), cancelled(cancelled_), set(std::move(set_)),
        value(value_) {}
  std::string toggle;  // a box or radio button the user clicks
  std::string hit;
  bool ended;
  bool cancelled;
  std::string set;  // an entry the user types into (with value)
  int32_t value;
};

struct Form {
  std::string openedName, title;
  int opened = 0, closed = 0, records = 0;
  intptr_t openedRecord = 0;
  std::map<std::string, int32_t> values;
  std::map<std::string, int32_t> beforeOpen;  // set in the record's own context
  std::map<std::string, int> enabled;
  std::deque<Turn> turns;
  bool inContext = false;
  // When set, the form's filter hears each turn's change as the host
  // reports it (a typed entry: form event 20; a click: 4), and `atTurn`
  // runs before each turn.
  bool reportsToFilter = false;
  std::function<void()> atTurn;
};

inline Form*& Current() {
  static Form* form = nullptr;
  return form;
}

inline std::string Name(const EntryParamBlock* b) { return reinterpret_cast<const char*>(b->text2); }

inline void NewRecord(EntryParamBlock* b) {
  ++Current()->records;
  b->long1 = 900 + Current()->records;
}
inline void Enter(EntryParamBlock*) { Current()->inContext = true; }
inline void Leave(EntryParamBlock*) { Current()->inContext = false; }
inline void Open(EntryParamBlock* b) {
  Form* f = Current();
  ++f->opened;
  f->openedName = reinterpret_cast<const char*>(b->text);
  f->title = ToText(b->text2);
  for (const auto& [name, value] : f->beforeOpen) f->values[name] = value;
  b->long1 = 77;
}
inline void SetLong(EntryParamBlock* b) {
  Form* f = Current();
  (f->inContext ? f->beforeOpen : f->values)[Name(b)] = int32_t(b->objectValue);
}
inline void GetLong(EntryParamBlock* b) { b->objectValue = Current()->values[Name(b)]; }
inline void Enable(EntryParamBlock* b) { Current()->enabled[Name(b)] = b->flag; }
// "@" in the object's name matches any run of characters.
inline bool Matches(const std::string& hit, const std::string& pattern) {
  const size_t at = pattern.find('@');
  if (at == std::string::npos) return hit == pattern;
  const std::string head = pattern.substr(0, at), tail = pattern.substr(at + 1);
  return hit.size() >= head.size() + tail.size() && hit.compare(0, head.size(), head) == 0 &&
         hit.compare(hit.size() - tail.size(), tail.size(), tail) == 0;
}
inline void HitIs(EntryParamBlock* b) { b->flag = Matches(ToText(b->text), Name(b)) ? 1 : 0; }
inline void Close(EntryParamBlock*) { ++Current()->closed; }
inline void Modal(EntryParamBlock* b) {
  Form* f = Current();
  if (f->atTurn) f->atTurn();
  Turn t;
  if (!f->turns.empty()) {
    t = f->turns.front();
    f->turns.pop_front();
  } else {
    t.ended = t.cancelled = true;
  }
  if (!t.toggle.empty()) {
    // A radio button goes on and turns the others of its group (the first
    // letter of the name) off; a check box flips.
    if (t.toggle.rfind("vRb", 0) == 0) {
      for (auto& [name, value] : f->values)
        if (name.rfind("vRb", 0) == 0) value = 0;
      f->values[t.toggle] = 1;
    } else {
      f->values[t.toggle] = f->values[t.toggle] ? 0 : 1;
    }
  }
  if (!t.set.empty()) f->values[t.set] = t.value;
  if (f->reportsToFilter && b->long2 != 0) {
    using Filter = void (*)(intptr_t, EventRecord*, const char*, int16_t);
    const auto filter = reinterpret_cast<Filter>(b->long2);
    if (!t.toggle.empty()) filter(b->long1, nullptr, t.toggle.c_str(), 4);
    if (!t.set.empty()) filter(b->long1, nullptr, t.set.c_str(), 20);
  }
  PString(t.hit, b->text2);
  b->flag = t.cancelled ? 1 : 0;
  b->flag2 = t.ended ? 1 : 0;
}

// Installs the answers in the host.
inline void Install(FakeHost& host, Form* form) {
  Current() = form;
  host.answers[EX_DIALOG_NEW] = NewRecord;
  host.answers[EX_DIALOG_CONTEXT_ENTER] = Enter;
  host.answers[EX_DIALOG_CONTEXT_LEAVE] = Leave;
  host.answers[EX_DIALOG_OPEN] = Open;
  host.answers[EX_DIALOG_LONG_SET] = SetLong;
  host.answers[EX_DIALOG_LONG_GET] = GetLong;
  host.answers[EX_DIALOG_OBJECT_ENABLE] = Enable;
  host.answers[EX_DIALOG_HIT_IS] = HitIs;
  host.answers[EX_DIALOG_MODAL] = Modal;
  host.answers[EX_DIALOG_CLOSE] = Close;
}

}  // namespace scripted_chart_form
