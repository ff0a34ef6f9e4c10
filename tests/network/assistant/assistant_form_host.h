// For tests of dialogs on host forms in the network: a host that keeps the
// form's objects by name (a value or the selected row, a text, the rows of
// an array, the enabled flag), the page, the focus and the timer, and runs
// the modal loop from a script. Each step may act first (periodic events,
// a double click, a changed selection) and then reports a hit; an empty
// script cancels, as a modal wait without input does.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "platform/tbx/events.h"

struct AssistantFormObject {
  int32_t value = 0;  // a long, or the selected row of an array
  std::string text;
  std::vector<std::string> rows;
  bool array = false;
  bool enabled = true;
};

struct AssistantScriptStep {
  std::function<void()> act;
  std::string hit;
  uint8_t finished = 0;
  uint8_t cancelled = 0;
};

class AssistantFormHost {
 public:
  static constexpr intptr_t kRecord = 0x7700;

  AssistantFormHost() {
    current_ = this;
    saved_ = gHostEntry;
    gHostEntry = &Entry;
    savedList_ = gOpenDialogs;
    gOpenDialogs = &openDialogs_;
  }
  ~AssistantFormHost() {
    gHostEntry = saved_;
    gOpenDialogs = savedList_;
    current_ = nullptr;
  }

  std::map<std::string, AssistantFormObject> objects;
  std::deque<AssistantScriptStep> script;
  int16_t page = 1;
  bool open = false;
  std::string focus;
  int32_t timerPeriod = 0;
  int32_t opened = 0;
  intptr_t dialogObject = 0;
  // An object whose emptying the host refuses (out of memory).
  std::string refusedClear;

  AssistantFormObject& Object(const std::string& name) { return objects[name]; }
  // Sends a form event to the dialog, as the forms run time does.
  void Event(int16_t type, const std::string& name = "") {
    EventRecord event = {};
    VDialQZ::FormEventCallback(kRecord, &event, name.c_str(), type);
  }
  // The user's click on a row or a tab item (the selection changes first).
  void Select(const std::string& name, int32_t row) { Object(name).value = row; }

 private:
  static std::string NameOf(const EntryParamBlock* b) { return reinterpret_cast<const char*>(b->text2); }
  static std::string PText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
  static void PutText(uint8_t* p, const std::string& text) {
    p[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(p + 1, text.data(), p[0]);
  }
  static void SetRow(AssistantFormObject* o, intptr_t element, const std::string& text) {
    if (element < 1 || element > intptr_t(o->rows.size())) {
      o->rows.push_back(text);
    } else {
      o->rows[size_t(element - 1)] = text;
    }
  }

  static void Entry(int16_t code, EntryParamBlock* b) {
    AssistantFormHost* h = current_;
    b->entered = 1;
    b->error = 0;
    switch (code < 0 ? -code : code) {
      case 200:
        b->long1 = kRecord;
        h->page = 1;
        break;
      case 201:
        h->open = true;
        ++h->opened;
        b->long1 = kRecord;
        break;
      case 258: h->dialogObject = b->long2; break;
      case 259: b->long2 = h->dialogObject; break;
      case 262: b->long2 = 0; break;
      case 363: h->open = false; break;
      case 233: h->page = int16_t(b->long2); break;
      case 234: b->long2 = h->page; break;
      case 207: b->objectValue = h->Object(NameOf(b)).value; break;
      case 208: h->Object(NameOf(b)).value = int32_t(b->objectValue); break;
      case 211: {
        AssistantFormObject& o = h->Object(NameOf(b));
        PutText(b->text, o.array ? (o.value >= 1 && o.value <= int32_t(o.rows.size()) ? o.rows[size_t(o.value - 1)] : "")
                                 : o.text);
        break;
      }
      case 212: h->Object(NameOf(b)).text = PText(b->text); break;
      case 228:
      case 239:
      case 331: {
        if (NameOf(b) == h->refusedClear) {
          b->error = -108;
          break;
        }
        AssistantFormObject& o = h->Object(NameOf(b));
        o.rows.clear();
        o.array = true;
        o.value = 0;
        break;
      }
      case 229: SetRow(&h->Object(NameOf(b)), b->long2, PText(b->text)); break;
      case 240: SetRow(&h->Object(NameOf(b)), b->long2, std::to_string(b->long3)); break;
      case 204: h->Object(NameOf(b)).enabled = b->flag != 0; break;
      case 409: h->timerPeriod = int32_t(b->long2); break;
      case 416: h->focus = NameOf(b); break;
      case 203: {
        AssistantScriptStep step = h->script.empty() ? AssistantScriptStep{nullptr, "", 1, 1} : h->script.front();
        if (!h->script.empty()) h->script.pop_front();
        if (step.act) step.act();
        PutText(b->text2, step.hit);
        b->flag2 = step.finished;
        b->flag = step.cancelled;
        break;
      }
      default: break;  // updates, closing, ending, kinds: nothing to keep
    }
  }

  static inline AssistantFormHost* current_ = nullptr;
  HostEntryProc saved_ = nullptr;
  VOpenDialogList openDialogs_;
  VOpenDialogList* savedList_ = nullptr;
};
