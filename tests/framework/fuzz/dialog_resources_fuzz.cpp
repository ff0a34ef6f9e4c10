// Fuzz target: the layer's dialogs of any 'DLOG' and 'DITL'. The input is
// cut into parts (FrameworkFuzzParts): 'DLOG' 128, then the 'DITL' the
// dialog names (its item list id when the 'DLOG' holds one, else 128). The
// item list is read alone, then the dialog is loaded, its items read and
// written, and disposed. A list read whole has as many entries as its count
// says, each text at most 255 bytes; the dialog has those items. The
// dialog's bounds are kept to a screen's size (each coordinate modulo 1024):
// the native window fills a surface of whatever size it is given, which
// costs memory, not a fault of the reader.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework_fuzz_world.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/dialog_resources.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 16) return 0;
  FrameworkFuzzUseWindow();
  FrameworkFuzzBegin(bytes, size);
  const std::vector<std::string> parts = FrameworkFuzzParts(bytes, size, 2);
  std::string dlog = parts.size() > 0 ? parts[0] : std::string();
  for (size_t at = 0; at + 1 < dlog.size() && at < 8; at += 2) dlog[at] = char(dlog[at] & 0x03);
  const std::string ditl = parts.size() > 1 ? parts[1] : std::string();
  size_t listed = 0;
  {
    Handle list = AllocHandle(int32_t(ditl.size()));
    FrameworkFuzzMust(list != nullptr, "no handle");
    if (!ditl.empty()) std::memcpy(*list, ditl.data(), ditl.size());
    std::vector<DialogItemEntry> entries;
    const bool whole = ReadDialogItemList(list, &entries);
    FrameworkFuzzMust(whole || entries.empty(), "a damaged list gave entries");
    if (whole) {
      const int32_t count = ditl.size() >= 2 ? int16_t(LoadBE16(ditl.data())) + 1 : 0;
      FrameworkFuzzMust(int32_t(entries.size()) == (count > 0 ? count : 0), "entries for another count");
    }
    for (const DialogItemEntry& e : entries) FrameworkFuzzMust(e.text.size() <= 255, "an item text past 255 bytes");
    listed = entries.size();
    FreeHandle(list);
  }
  const int16_t itemsId = dlog.size() >= 20 ? int16_t(LoadBE16(dlog.data() + 18)) : 128;
  const int16_t file = FrameworkFuzzOpenResources({{"DLOG", 128, dlog}, {"DITL", itemsId, ditl}});
  FrameworkFuzzMust(file > 0, "the resource image did not open");
  WindowPtr dialog = LoadDialogResource(128, nullptr, reinterpret_cast<WindowPtr>(intptr_t(-1)));
  if (dialog) {
    FrameworkFuzzMust(IsDialogRecord(dialog), "a dialog that is not one");
    const int16_t count = CountDialogItems(dialog);
    FrameworkFuzzMust(size_t(count) == listed, "the dialog has other items than its list");
    for (int16_t item = 0; item <= count + 1; ++item) {
      int16_t type = 0;
      Rect box{};
      const bool known = GetDialogItem(dialog, item, &type, &box);
      FrameworkFuzzMust(known == (item >= 1 && item <= count), "an item found outside the list");
      Str255 text;
      GetDialogItemText(dialog, item, text);
      SetDialogItemText(dialog, item, reinterpret_cast<ConstStringPtr>("\x02" "^0"));
    }
    DisposeDialogRecord(dialog);
  }
  CloseResourceFile(file);
  FrameworkFuzzEnd();
  return 0;
}
