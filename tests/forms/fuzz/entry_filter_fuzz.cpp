// Fuzz target: entry filters of any options record and filter text, and
// keys typed through them. The first byte chooses the form of the first
// part (FormsFuzzParts): even, the filter text of a fresh options record;
// odd, the bytes of the whole options record. The second part is a value
// the area is filled with, the third the keys typed (a byte a key: arrows,
// backspace and delete among them). The filter's runs lie inside its mask
// in text order; after every key the text is the mask's length, its
// literals are the mask's, every placeholder position holds the run's
// placeholder or a character the run allows, and the caret is in the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "forms/drawing/form_object_drawing.h"
#include "forms/entry/entry_area.h"
#include "forms/entry/entry_filter.h"
#include "forms/model/object_options.h"
#include "forms_fuzz_world.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/text_edit.h"

namespace {

// The layer and an off-screen port current for the rest of the process.
void UsePort() {
  static bool started = false;
  if (started) return;
  started = true;
  FormsFuzzMust(StartToolboxEmulation(512000) == 0, "the toolbox did not start");
  static GrafPtr world = nullptr;  // kept to the process's end
  Rect bounds{0, 0, 200, 300};
  FormsFuzzMust(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0) == 0, "no off-screen world");
  SetCurrentWorld(world, nullptr);
  SetTextFont(21);
  SetTextSize(12);
  SetFormDrawOffset(0, 0);
}

Handle Options(uint8_t form, const std::string& part) {
  Handle h = nullptr;
  if (form % 2 == 0) {
    h = NewObjectOptions();
    FormsFuzzMust(h != nullptr, "no options record");
    const std::string text = part.substr(0, 255);
    const int32_t at = int32_t(offsetof(ObjectOptions, longText));
    ResizeHandle(h, at + 1 + int32_t(text.size()));
    FormsFuzzMust(HandleByteSize(h) == at + 1 + int32_t(text.size()), "the options record did not grow");
    uint8_t* p = reinterpret_cast<uint8_t*>(*h) + at;
    p[0] = uint8_t(text.size());
    std::memcpy(p + 1, text.data(), text.size());
  } else {
    h = AllocHandle(int32_t(part.size()));
    FormsFuzzMust(h != nullptr, "no handle");
    if (!part.empty()) std::memcpy(*h, part.data(), part.size());
  }
  return h;
}

const EntryFilterRun* RunAt(Handle filter, int32_t position) {
  for (int16_t i = 0; i < EntryFilterRunCount(filter); ++i) {
    const EntryFilterRun* run = EntryFilterRunAt(filter, i);
    if (position >= run->first && position <= run->last) return run;
  }
  return nullptr;
}

void CheckRuns(Handle filter, const char* mask) {
  const int32_t length = int32_t(std::strlen(mask));
  const int16_t count = EntryFilterRunCount(filter);
  FormsFuzzMust(count >= 0, "a negative run count");
  if (!EntryFilterHasMask(filter)) {
    FormsFuzzMust(length == 0, "a mask without runs in it");
    FormsFuzzMust(PlaceholderCount(filter) <= 0, "placeholders without a mask");
    return;
  }
  int32_t placeholders = 0, end = -1;
  for (int16_t i = 0; i < count; ++i) {
    const EntryFilterRun* run = EntryFilterRunAt(filter, i);
    FormsFuzzMust(run != nullptr, "a run counted but not there");
    FormsFuzzMust(run->first > end && run->first <= run->last && run->last < length,
                  "a run outside the mask or out of order");
    end = run->last;
    if (!run->literal) {
      placeholders += run->last - run->first + 1;
      for (int32_t at = run->first; at <= run->last; ++at)
        FormsFuzzMust(uint8_t(mask[at]) == run->placeholder, "a placeholder position not shown as the placeholder");
    }
  }
  FormsFuzzMust(PlaceholderCount(filter) == (placeholders ? placeholders : -1), "the placeholder count is another");
}

void CheckArea(TextEditRecord* te, Handle filter, const char* mask) {
  FormsFuzzMust(0 <= te->selStart && te->selStart <= te->selEnd && te->selEnd <= te->teLength,
                "the caret or selection outside the text");
  FormsFuzzMust(te->hText != nullptr && HandleByteSize(te->hText) >= te->teLength, "the text handle is short");
  if (!EntryFilterHasMask(filter)) return;
  const int32_t length = int32_t(std::strlen(mask));
  FormsFuzzMust(te->teLength == length, "the text is not the mask's length");
  const uint8_t* text = reinterpret_cast<const uint8_t*>(*te->hText);
  for (int32_t at = 0; at < length; ++at) {
    const EntryFilterRun* run = RunAt(filter, at);
    if (run == nullptr || run->literal) {
      FormsFuzzMust(text[at] == uint8_t(mask[at]), "a literal of the mask changed");
    } else {
      FormsFuzzMust(text[at] == run->placeholder || EntryRunAllows(*run, text[at]),
                    "a placeholder position holds a character its run refuses");
    }
  }
}

// Filter texts of each kind, typed into, and one as a whole record.
void WriteSeeds() {
  static bool written = false;
  if (written) return;
  written = true;
  struct Seed {
    const char* name;
    std::string text, value, keys;
  };
  const std::vector<Seed> seeds = {
      {"phone", "(###) ###-####", "4155551234", std::string("12\x08\x1c\x1d" "9\x7f" "x5", 9)},
      {"upper", "~A###-##", "abc", "de\x08" "f"},
      {"placeholder-char", "!_##/##/####", "31", "121999\x1c\x1c\x08"},
      {"explicit-set", "&\"a-c;x;-\"###", "ax", "b-zc"},
      {"set-only", "&9", "12a", "3b"},
      {"stored-format", "|Money", "", "1"},
  };
  for (const Seed& seed : seeds) {
    FormsFuzzWriteSeed("entry_filter", seed.name, std::string(1, '\0') + FormsFuzzJoin({seed.text, seed.value, seed.keys}));
  }
  Handle record = Options(0, "(###) ###-####");
  const std::string whole(*record, size_t(HandleByteSize(record)));
  FreeHandle(record);
  FormsFuzzWriteSeed("entry_filter", "whole-record", std::string(1, '\1') + FormsFuzzJoin({whole, "555", "12\x08"}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > 1 << 14) return 0;
  FormsFuzzBegin(bytes, size);  // sets the world up
  UsePort();
  WriteSeeds();
  FormsFuzzBegin(bytes, size);
  const std::vector<std::string> parts = FormsFuzzParts(bytes + 1, size - 1, 3);
  Handle options = Options(bytes[0], parts.size() > 0 ? parts[0] : std::string());
  char mask[kEntryMaskBytes + 16];
  std::memset(mask, 0x55, sizeof mask);
  Handle filter = BuildEntryFilter(options, mask);
  FormsFuzzMust(filter != nullptr, "no filter");
  FormsFuzzMust(std::memchr(mask, 0, kEntryMaskBytes) != nullptr, "a mask longer than its buffer");
  CheckRuns(filter, mask);
  const Rect r{10, 10, 30, 200};
  TextEditRecord* te = NewEntryArea(&r, 21, 12, 0, 0, 0, 0);
  FormsFuzzMust(te != nullptr, "no entry area");
  TextEditSetText(mask, int32_t(std::strlen(mask)), te);
  const std::string value = parts.size() > 1 ? parts[1] : std::string();
  FillEntryArea(reinterpret_cast<const uint8_t*>(value.data()), int32_t(value.size()), te, filter);
  CheckArea(te, filter, mask);
  const std::string keys = parts.size() > 2 ? parts[2].substr(0, 64) : std::string();
  for (char key : keys) {
    FilterEntryKey(int16_t(uint8_t(key)), te, 0, filter);
    CheckArea(te, filter, mask);
  }
  TextEditDispose(te);
  DisposeEntryFilter(&filter);
  FreeHandle(options);
  FormsFuzzEnd();
  return 0;
}
