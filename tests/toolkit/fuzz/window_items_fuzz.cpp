// Fuzz target: toolkit windows built from any 'DITL', 'DLOG' and "Item"
// style. The input is cut into parts (ToolkitFuzzParts): 'DITL' 300, 'DLOG'
// 300 and the "Item" style (the resource with the empty name), read as
// stored (big-endian). A window of id 300 is opened over a hidden toolbox
// window with the toolkit's own widgets, shown, its updates drawn, its items
// and their bounds read, a click made on each, and it is deleted. Opening
// answers 0 or the error of a missing or damaged list; the window holds no
// more items than the list has entries; memory is back where it was. The
// 'DLOG' size is kept to a screen's (each coordinate modulo 1024): the
// window takes it, and the native window fills a surface of whatever size
// it is given, which costs memory, not a fault of the reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/qd/port.h"
#include "tests/platform/rsrc/rsrc_fixture.h"
#include "toolkit/windows/toolkit_window.h"
#include "toolkit/windows/window_items.h"
#include "toolkit_fuzz_world.h"

namespace {

class ItemsWindow : public ToolkitWindow {
 public:
  int16_t GetResourceId() override { return 300; }
  bool DoCommand(intptr_t, int32_t, int32_t) override { return true; }
  bool HandleNotify(CommandTarget*, int32_t, int32_t, intptr_t) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 14) return 0;
  ToolkitFuzzBegin(bytes, size);
  const std::vector<std::string> parts = ToolkitFuzzParts(bytes, size, 3);
  std::vector<Res> list;
  if (parts.size() > 0) list.push_back({"DITL", 300, parts[0]});
  if (parts.size() > 1) {
    std::string dlog = parts[1];
    for (size_t at = 0; at + 1 < dlog.size() && at < 8; at += 2) dlog[at] = char(dlog[at] & 0x03);
    list.push_back({"DLOG", 300, dlog});
  }
  if (parts.size() > 2) list.push_back({"Item", 128, parts[2]});
  const std::vector<uint8_t> image = ImageOf(list);
  const int16_t file = OpenResourceImage(image.data(), uint32_t(image.size()), "fuzz");
  ToolkitFuzzMust(file > 0, "the resource image did not open");
  {
    std::vector<DialogItemEntry> entries;
    Handle ditl = parts.empty() ? nullptr : FetchResourceFromCurrent(FourCC("DITL"), 300);
    ReadDialogItemList(ditl, &entries);
    ItemsWindow* window = new ItemsWindow;
    const Rect bounds{100, 100, 150, 150};
    WindowPtr toolbox = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Test"), false, 4,
                                        reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
    ToolkitFuzzMust(toolbox != nullptr, "no toolbox window");
    const int16_t result = window->Open(toolbox);
    ToolkitFuzzMust(result == 0 || result == -192 || result == -199, "opening answered another error");
    if (result == 0) {
      ToolkitFuzzMust(toolkit_items::Count(*window) <= int32_t(entries.size()), "more items than the list has");
      ShowWindowRecord(toolbox);
      SelectWindowRecord(toolbox);
      SetCurrentPort(&toolbox->port);
      EventRecord e;
      for (int turn = 0; turn < 8 && WaitForEvent(kEveryEvent, &e, 0, nullptr); ++turn)
        window->handler->DispatchEvent(&e, window);
      for (int16_t item = 0; item <= int16_t(toolkit_items::Count(*window)) + 1; ++item) {
        Rect r{};
        window->GetItemBounds(item, &r);
        if (window->GetItem(item) == nullptr) continue;
        const Point inside{int16_t(r.top + (r.bottom - r.top) / 2), int16_t(r.left + (r.right - r.left) / 2)};
        window->ClickItem(inside, 0);
        window->ReleaseItem(inside, 0);
      }
    }
    delete window;
    DisposeWindowRecord(toolbox);
  }
  CloseResourceFile(file);
  ToolkitFuzzEnd();
  return 0;
}
