// Chart forms answered by a scripted dialog host that keeps objects of
// every kind the chart forms use: numbers, texts, text and number arrays
// (with their selected line), enabling, the page shown, lists filled from
// string lists, the structure or a text table, the form's filter with
// double clicks and drops, and the formula editor. Every other code goes on
// to the host given (the real dispatcher in these tests). Each step of the
// modal loop is the user's doing (or nothing), then the object hit; a
// script that runs out cancels.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "chart/chart_host.h"
#include "foundation/text/message_strings.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/mem/handles.h"
#include "tests/chart/fake_host.h"
#include "tests/chart/types/scripted_chart_form.h"

namespace scripted_dialogs {

// Answers a form's dialog calls from objects kept by name, so a test can run a real chart form
// without a screen. A test points Current at its Dialogs, queues steps and sets next; Entry then
// offers each host call to Serve and forwards whatever Serve declines. Setters and getters work on
// the same objects, which makes what the form wrote readable by the test and what the user did
// readable by the form. The script moves on only at the modal call, where one step is taken, its
// action run and its hit reported. Objects, steps and counts outlive a close, so one instance can
// serve several dialogs in turn.
struct Object {
  // As a selected line it counts from 1, and 0 means no line is selected.
  int32_t value = 0;  // a number, or an array's selected line
  std::string text;
  std::vector<std::string> texts;
  std::vector<int32_t> numbers;
  // Three states let a test tell an object the form disabled (0) from one it never touched (-1).
  int enabled = -1;  // -1 never set
  int shown = -1;
};

// Steps are written as brace lists, so the order of the fields matters: action, hit, ended,
// cancelled.
struct Step {
  std::function<void()> user;  // what the user does before the hit
  std::string hit;
  bool ended = false, cancelled = false;
};

// The form's filter as the host calls it.
using Filter = void (*)(intptr_t dialog, EventRecord* event, const char* object, int16_t type);

struct Dialogs {
  std::string openedName, title;
  int opened = 0, closed = 0, beeps = 0;
  std::map<std::string, Object> objects;
  std::deque<Step> steps;
  int16_t page = 1;
  // Set afresh by every modal call and null before the first, so a double click or a drop reaches
  // the form only when made from within a step.
  Filter filter = nullptr;
  std::string dropSource, dropTarget;
  // The formula editor's answer: accepted with this text, or refused when empty.
  std::string formula;
  void (*next)(int16_t, EntryParamBlock*) = nullptr;

  // A reference to a local static lets tests assign the pointer while the header needs no separate
  // definition. Entry is static and finds its instance only through here.
  static Dialogs*& Current() {
    static Dialogs* d = nullptr;
    return d;
  }
  static constexpr intptr_t kDialog = 77;

  // Object names arrive as C strings, unlike the Pascal strings used for texts. Looking up an
  // unknown name creates an object with default values, so a get before any set answers 0 or an
  // empty text.
  Object& Of(const EntryParamBlock* b) { return objects[reinterpret_cast<const char*>(b->text2)]; }

  // The user's gestures, for steps.
  void Select(const std::string& name, int32_t line) { objects[name].value = line; }
  void Toggle(const std::string& name) { objects[name].value = objects[name].value ? 0 : 1; }
  // The line is selected before the filter runs, because a filter that asks for the object's value
  // must find the line just clicked. The event passed is null.
  void DoubleClick(const std::string& name, int32_t line) {
    objects[name].value = line;
    if (filter) filter(kDialog, nullptr, name.c_str(), 13);
  }
  // Selection and both names are stored before the filter is called, so that it can ask for the
  // dragged pair while handling the drop. The filter gets the target's name, not the source's.
  void Drop(const std::string& source, int32_t line, const std::string& target) {
    objects[source].value = line;
    dropSource = source, dropTarget = target;
    if (filter) filter(kDialog, nullptr, target.c_str(), 16);
  }
  std::vector<std::string> Texts(const std::string& name) { return objects[name].texts; }

  // New contents void the old selection, which would otherwise point at an unrelated line. The
  // numbers are left as they were.
  static void Fill(Object* o, const std::vector<std::string>& lines) {
    o->texts = lines;
    o->value = 0;
  }

  // True means the call is answered here; false, from the default case, makes Entry pass it on.
  bool Serve(int16_t code, EntryParamBlock* b) {
    switch (code) {
      case EX_DIALOG_NEW: b->long1 = kDialog + 1; return true;
      case EX_DIALOG_CONTEXT_ENTER: case EX_DIALOG_CONTEXT_LEAVE: case EX_DIALOG_UPDATE_BEGIN:
      case EX_DIALOG_UPDATE_END: case EX_DIALOG_VALUE_HANDLE_SET: case EX_DIALOG_OBJECT_REDRAW: return true;
      case EX_DIALOG_OPEN:
        ++opened;
        openedName = reinterpret_cast<const char*>(b->text);
        title = ToText(b->text2);
        // Each form starts on page 1 even if the one before it was closed on another page.
        page = 1;
        b->long1 = kDialog;
        return true;
      case EX_DIALOG_CLOSE: ++closed; return true;
      case EX_DIALOG_LONG_SET: Of(b).value = int32_t(b->objectValue); return true;
      case EX_DIALOG_LONG_GET: b->objectValue = Of(b).value; return true;
      case EX_DIALOG_TEXT_SET: Of(b).text = ToText(b->text); return true;
      case EX_DIALOG_TEXT_GET: PString(Of(b).text, b->text); return true;
      case EX_DIALOG_OBJECT_ENABLE: Of(b).enabled = b->flag; return true;
      case EX_DIALOG_OBJECTS_SHOW: Of(b).shown = b->long2 != 0; return true;
      case EX_DIALOG_HIT_IS: b->flag = scripted_chart_form::Matches(ToText(b->text), reinterpret_cast<char*>(b->text2)); return true;
      case EX_DIALOG_ACTIVE_INDEX_SET: page = int16_t(b->long2); return true;
      case EX_DIALOG_ACTIVE_INDEX_GET: b->long2 = page; return true;
      case EX_DIALOG_STRING_ARRAY_NEW: Fill(&Of(b), {}); return true;
      case EX_DIALOG_LONG_ARRAY_NEW: Of(b).numbers.clear(), Of(b).value = 0; return true;
      case EX_DIALOG_ARRAY_SIZE: {
        const Object& o = Of(b);
        // An array object usually fills just one of the two lists, so the longer one gives its
        // size, and an object never filled has size 0.
        b->long2 = int32_t(std::max(o.texts.size(), o.numbers.size()));
        return true;
      }
      case EX_DIALOG_ARRAY_TEXT_GET: {
        const Object& o = Of(b);
        // A negative element turns into a huge unsigned number and fails the upper test, so both
        // it and 0 answer an empty text.
        const size_t n = size_t(b->long2);
        PString(n >= 1 && n <= o.texts.size() ? o.texts[n - 1] : "", b->text);
        return true;
      }
      case EX_DIALOG_ARRAY_NUMBER_GET: {
        const Object& o = Of(b);
        const size_t n = size_t(b->long2);
        b->long3 = n >= 1 && n <= o.numbers.size() ? o.numbers[n - 1] : 0;
        return true;
      }
      case EX_DIALOG_ARRAY_TEXT_SET: Put(&Of(b).texts, b->long2, ToText(b->text)); return true;
      case EX_DIALOG_ARRAY_NUMBER_SET: Put(&Of(b).numbers, b->long2, int32_t(b->long3)); return true;
      case 243: {  // deletes elements
        Object& o = Of(b);
        const size_t first = size_t(b->long2), count = size_t(b->long3);
        if (first >= 1 && first <= o.texts.size()) o.texts.erase(o.texts.begin() + long(first - 1), o.texts.begin() + long(std::min(o.texts.size(), first - 1 + count)));
        if (first >= 1 && first <= o.numbers.size()) o.numbers.erase(o.numbers.begin() + long(first - 1), o.numbers.begin() + long(std::min(o.numbers.size(), first - 1 + count)));
        if (size_t(o.value) > std::max(o.texts.size(), o.numbers.size())) o.value = 0;
        return true;
      }
      case EX_DIALOG_ARRAY_FROM_RESOURCE: {
        std::vector<std::string> lines;
        for (int16_t i = 1;; ++i) {
          Str255 s;
          GetIndexedString(s, int16_t(b->long3), i);
          // Up to entry 40 an empty string may be a gap between items and is kept as a blank line;
          // after that the first empty one ends the list. Blank lines at the end are trimmed
          // below.
          if (s[0] == 0 && i > 40) break;
          lines.push_back(ToText(s));
        }
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        Fill(&Of(b), lines);
        return true;
      }
      case EX_DIALOG_ARRAY_FROM_TEXT: {  // mode 3: the first line's fields
        Handle h = static_cast<Handle>(b->handle);
        std::vector<std::string> lines(1);
        // Tabs (9) part the fields and a return (13) ends the line, so "A tab B return C" gives A
        // and B. A null handle gives one empty line.
        for (int32_t i = 0; h != nullptr && i < HandleByteSize(h) && (*h)[i] != 13; ++i) {
          if ((*h)[i] == 9) lines.emplace_back();
          else lines.back() += (*h)[i];
        }
        Fill(&Of(b), lines);
        return true;
      }
      case EX_DIALOG_LIST_TABLES: {
        std::vector<std::string> lines;
        int16_t count = 0;
        (void)ChartTableCount(&count);
        for (int16_t t = 1; t <= count; ++t) {
          uint8_t visible = 0;
          Str255 name{};
          // Hidden tables are left out, so a line number in this list need not equal the table's
          // number.
          if (ChartTableInfo(t, &visible, name) == 0 && visible) lines.push_back(ToText(name));
        }
        Fill(&Of(b), lines);
        return true;
      }
      case EX_DIALOG_LIST_FIELDS: {
        std::vector<std::string> lines;
        // The types shown, as the host takes them (none: every type).
        const char* shown = reinterpret_cast<const char*>(b->long2);
        int16_t count = 0;
        (void)ChartFieldCount(b->first, &count);
        for (int16_t f = 1; f <= count; ++f) {
          int16_t type = 0, flags = 0;
          Str255 name{};
          if (ChartFieldInfo(b->first, f, &type, &flags, name, true) != 0) continue;
          if ((flags & 0x100) != 0 || (shown && *shown && !std::strchr(shown, char(type)))) continue;
          lines.push_back(ToText(name));
        }
        Fill(&Of(b), lines);
        return true;
      }
      case EX_DIALOG_OBJECT_PAIR:
        PString(dropSource, b->text2);
        PString(dropTarget, b->text);
        b->long4 = kDialog;
        return true;
      case 248: {  // the formula editor
        b->long1 = formula.empty() ? 0 : 1;
        if (!formula.empty()) {
          Handle h = static_cast<Handle>(b->handle);
          // Resized in place, so the form keeps its own handle and gets exactly the formula's
          // bytes with no length or terminator. The block may move, hence *h is read only
          // afterwards.
          ResizeHandle(h, int32_t(formula.size()));
          std::memcpy(*h, formula.data(), formula.size());
        }
        return true;
      }
      case EX_DIALOG_MODAL: {
        // Done before the step's action, which may call the filter. Without the mark in long3 the
        // filter is cleared, so a later form never reaches an earlier one's.
        filter = b->long3 == 0x4D414348 ? reinterpret_cast<Filter>(b->long2) : nullptr;
        Step s;
        if (!steps.empty()) {
          // Copied and removed before it runs, so an action may queue further steps.
          s = steps.front();
          steps.pop_front();
        } else {
          s.ended = s.cancelled = true;
        }
        if (s.user) s.user();
        PString(s.hit, b->text2);
        b->flag = s.cancelled ? 1 : 0;
        b->flag2 = s.ended ? 1 : 0;
        return true;
      }
      default: return false;
    }
  }

  template <typename T>
  static void Put(std::vector<T>* list, intptr_t element, T value) {
    if (element >= 1 && size_t(element) <= list->size()) (*list)[size_t(element - 1)] = value;
    else list->push_back(value);
  }

  // A code and its negative are served alike, but next receives the code with its original sign.
  // With nobody to answer, the block's error is set to -1.
  static void Entry(int16_t code, EntryParamBlock* b) {
    const int16_t served = code < 0 ? int16_t(-code) : code;
    Dialogs* d = Current();
    if (d != nullptr && d->Serve(served, b)) return;
    if (d != nullptr && d->next != nullptr) d->next(code, b);
    else b->error = -1;
  }
};

}  // namespace scripted_dialogs
