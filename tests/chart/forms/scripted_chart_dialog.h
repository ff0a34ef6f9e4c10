// The host's form dialogs as a chart form sees them, answered from one
// table of named objects: numbers, reals, texts, dates and string arrays,
// whether each is enabled, enterable and shown, its entry minimum and the
// menu it was filled from. Each turn of the modal loop applies the user's
// changes (a click on a box or a radio button, a value typed, a line or an
// item chosen), then reports the hit and whether the form ends and how; a
// script that runs out cancels, as a form with nothing queued does.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/chart_globals.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_layouts.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/text/date_rec.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"
#include "framework/core/host/entry_codes.h"
#include "tests/chart/fake_host.h"

namespace scripted_chart_dialog {

struct Object {
  int32_t number = 0;
  double real = 0;
  std::string text;
  DateRec date{};
  std::vector<std::string> lines;  // a string array
  int enabled = -1, enterable = -1, shown = -1;  // -1: never set
  bool limited = false;
  double minimum = 0;
  int16_t menu = 0;
  int32_t pictureBytes = 0;  // the picture handed over, 0 for none
};

// One turn: what the user does, then the hit.
struct Turn {
  std::function<void(std::map<std::string, Object>&)> act;
  std::string hit;
  bool ended = false, cancelled = false;
};

// The dialog's OK button, which ends it accepted.
inline Turn Confirm() { return Turn{nullptr, "bOK", true, false}; }

struct Dialog {
  std::string form, title;
  int opened = 0, closed = 0;
  int32_t windowKind = 0;
  std::map<std::string, Object> objects;
  std::deque<Turn> turns;
  // Run once the form is open, before the first turn (what it showed).
  std::function<void(Dialog&)> onFirstTurn;
  bool firstTurnSeen = false;
};

inline Dialog*& Current() {
  static Dialog* dialog = nullptr;
  return dialog;
}
inline Object& Named(const EntryParamBlock* b) {
  return Current()->objects[reinterpret_cast<const char*>(b->text2)];
}
inline std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A click on a check box flips it; one on a radio button "typeN" turns the
// others of its family off.
inline void Click(std::map<std::string, Object>& objects, const std::string& name) {
  if (name.rfind("type", 0) == 0) {
    for (auto& [other, o] : objects)
      if (other.rfind("type", 0) == 0) o.number = 0;
    objects[name].number = 1;
    return;
  }
  objects[name].number = objects[name].number != 0 ? 0 : 1;
}

inline void Modal(EntryParamBlock* b) {
  Dialog* d = Current();
  if (!d->firstTurnSeen) {
    d->firstTurnSeen = true;
    if (d->onFirstTurn) d->onFirstTurn(*d);
  }
  Turn t;
  if (d->turns.empty()) {
    t.ended = t.cancelled = true;
  } else {
    t = d->turns.front();
    d->turns.pop_front();
  }
  if (t.act) t.act(d->objects);
  PString(t.hit, b->text2);
  b->flag = t.cancelled ? 1 : 0;
  b->flag2 = t.ended ? 1 : 0;
}

inline void Install(FakeHost& host, Dialog* dialog) {
  Current() = dialog;
  host.answers[EX_DIALOG_NEW] = [](EntryParamBlock* b) { b->long1 = 901; };
  host.answers[EX_DIALOG_CONTEXT_ENTER] = [](EntryParamBlock*) {};
  host.answers[EX_DIALOG_CONTEXT_LEAVE] = [](EntryParamBlock*) {};
  host.answers[EX_DIALOG_OPEN] = [](EntryParamBlock* b) {
    Dialog* d = Current();
    ++d->opened;
    d->form = reinterpret_cast<const char*>(b->text);
    d->title = Text(b->text2);
    d->windowKind = int32_t(b->long3);
    b->long1 = 77;
  };
  host.answers[EX_DIALOG_CLOSE] = [](EntryParamBlock*) { ++Current()->closed; };
  host.answers[EX_DIALOG_MODAL] = Modal;
  host.answers[EX_DIALOG_UPDATE_BEGIN] = [](EntryParamBlock*) {};
  host.answers[EX_DIALOG_UPDATE_END] = [](EntryParamBlock*) {};
  host.answers[EX_DIALOG_HIT_IS] = [](EntryParamBlock* b) {
    const std::string hit = Text(b->text), pattern = reinterpret_cast<const char*>(b->text2);
    const size_t at = pattern.find('@');
    b->flag = at == std::string::npos ? hit == pattern : hit.compare(0, at, pattern, 0, at) == 0;
  };
  host.answers[EX_DIALOG_LONG_SET] = [](EntryParamBlock* b) { Named(b).number = int32_t(b->objectValue); };
  host.answers[EX_DIALOG_LONG_GET] = [](EntryParamBlock* b) { b->objectValue = Named(b).number; };
  host.answers[EX_DIALOG_REAL_SET] = [](EntryParamBlock* b) { Named(b).real = b->value.real; };
  host.answers[EX_DIALOG_REAL_GET] = [](EntryParamBlock* b) { b->value.real = Named(b).real; };
  host.answers[EX_DIALOG_TEXT_SET] = [](EntryParamBlock* b) { Named(b).text = Text(b->text); };
  host.answers[EX_DIALOG_TEXT_GET] = [](EntryParamBlock* b) { PString(Named(b).text, b->text); };
  host.answers[EX_DIALOG_DATE_SET] = [](EntryParamBlock* b) { std::memcpy(&Named(b).date, b->date, 6); };
  host.answers[EX_DIALOG_DATE_GET] = [](EntryParamBlock* b) { std::memcpy(b->date, &Named(b).date, 6); };
  host.answers[EX_DIALOG_OBJECT_ENABLE] = [](EntryParamBlock* b) { Named(b).enabled = b->flag; };
  host.answers[EX_DIALOG_OBJECT_FLAG] = [](EntryParamBlock* b) { Named(b).enterable = b->flag; };
  host.answers[EX_DIALOG_OBJECTS_SHOW] = [](EntryParamBlock* b) { Named(b).shown = b->long2 != 0 ? 1 : 0; };
  host.answers[EX_DIALOG_ENTRY_MIN_SET] = [](EntryParamBlock* b) {
    Object& o = Named(b);
    o.limited = b->long2 == 1;
    if (o.limited) std::memcpy(&o.minimum, &b->value.longs[0], sizeof o.minimum);
  };
  host.answers[EX_DIALOG_VALUE_HANDLE_SET] = [](EntryParamBlock* b) {
    Named(b).pictureBytes = b->handle != nullptr ? int32_t(HandleByteSize(static_cast<Handle>(b->handle))) : 0;
  };
  host.answers[EX_DIALOG_ARRAY_FROM_RESOURCE] = [](EntryParamBlock* b) { Named(b).menu = int16_t(b->long3); };
  host.answers[EX_DIALOG_STRING_ARRAY_NEW] = [](EntryParamBlock* b) { Named(b).lines.clear(); };
  host.answers[EX_DIALOG_ARRAY_TEXT_SET] = [](EntryParamBlock* b) {
    Object& o = Named(b);
    const int32_t element = int32_t(b->long2);
    if (element < 1 || element > int32_t(o.lines.size())) o.lines.push_back(Text(b->text));
    else o.lines[size_t(element - 1)] = Text(b->text);
  };
  host.answers[EX_DIALOG_ARRAY_TEXT_GET] = [](EntryParamBlock* b) {
    const Object& o = Named(b);
    const int32_t element = int32_t(b->long2);
    PString(element >= 1 && element <= int32_t(o.lines.size()) ? o.lines[size_t(element - 1)] : "", b->text);
  };
}

// The package on a fake host whose dialogs are the script's, with charts
// made on its hidden document by command 27.
class ChartFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Install(host_, &dialog_);
    gChart = package_.globals();
    d_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(d_, nullptr);
  }
  void TearDown() override { Current() = nullptr; }

  // A chart of the type over two categories (1 and 2) and two series (7, 8
  // and 9, 10).
  Handle AddChart(int16_t type) {
    TaggedValue categories{}, names{}, values{};
    // An XY chart's categories are its X values.
    NewArrayValue(&categories, type == 8 ? kTagRealArray : kTagTextArray, 0);
    NewArrayValue(&names, kTagTextArray, 0);
    NewArrayValue(&values, kTagRealArray, 0);
    for (const char* t : {"1", "2"}) {
      Str255 s;
      PString(t, s);
      if (type == 8) ValueArrayAppendNumber(&categories, t[0] - '0');
      else ValueArrayAppendText(&categories, s);
    }
    for (const char* t : {"s", "t"}) {
      Str255 s;
      PString(t, s);
      ValueArrayAppendText(&names, s);
    }
    for (double v : {7.0, 8.0, 9.0, 10.0}) ValueArrayAppendNumber(&values, v);
    int32_t area = -1;
    int16_t orientation = 2;
    const intptr_t id = package_.Command(27, {&area, &type, &orientation, &categories, &names, &values});
    ClearValue(&categories);
    ClearValue(&names);
    ClearValue(&values);
    gChart = package_.globals();
    return FindObjectById(false, int32_t(id), d_->objects);
  }
  static Handle RecordOf(Handle object) { return SlotHandle(SlotIn(object, kChartRecordSlot)); }
  static uint8_t* R(Handle object) { return Bytes(RecordOf(object)); }

  FakeHost host_;
  ChartPackage package_{&host_};
  ChartDocument* d_ = nullptr;
  Dialog dialog_;
};

}  // namespace scripted_chart_dialog
