// Fuzz target: the rich text area's run format of any bytes, read (not as
// RTF) into an area over the recording "RichEdit20A" control that holds
// "keep". The reader answers false, closes the stream, sends only records
// of the right size and places runs from the start: the control keeps one
// format per character, and a stream that does not begin with 0 places
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "framework/core/io/vblock_stream.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/views/text/vrich_text_area.h"
#include "framework_fuzz_world.h"
#include "tests/framework/views/text/recording_rich_edit.h"

namespace {

VRichTextArea* NewRichArea(VView* root) {
  const VRect place(30, 20, 120, 80);
  return new VRichTextArea(root, false, false, &place);
}

void DeleteRichArea(VRichTextArea* area) {
  const win::HWND control = area->GetControl();
  area->Close();
  delete area;
  RecordingRichEdit::controls.erase(control);
}

// Streams written by the area itself (QZ_FRAMEWORK_FUZZ_SEEDS_OUT names the
// folder; the seeds go to its rich_runs folder).
void WriteRichSeeds(VView* root) {
  const char* folder = std::getenv("QZ_FRAMEWORK_FUZZ_SEEDS_OUT");
  if (!folder) return;
  RecordedCharFormat plain, marked;
  marked.bold = marked.italic = true;
  marked.underline = 1;
  marked.face = "Courier";
  marked.height = 20 * 15;
  marked.color = 0x123456;
  struct Seed {
    const char* name;
    std::string text;
    std::vector<RecordedCharFormat> formats;
  };
  const std::vector<Seed> seeds = {
      {"one-style", "ab", {plain, plain}},
      {"style-changes", "xyz\rq", {plain, marked, plain, marked, marked}},
  };
  for (const Seed& seed : seeds) {
    VRichTextArea* area = NewRichArea(root);
    RecordingRichEdit& control = RecordingRichEdit::Of(area->GetControl());
    control.SetText(seed.text);
    control.formats = seed.formats;
    Handle handle = nullptr;
    {
      VHandleStream out(&handle);
      out.SetByteOrder(kOrderLittle, kOrderBig);
      out.OpenForWrite();
      area->WriteToStream(&out, 0, false);
    }
    const std::string bytes(static_cast<const char*>(gMemoryMgr->LockHandle(handle)),
                            size_t(gMemoryMgr->GetHandleSize(handle)));
    gMemoryMgr->UnlockHandle(handle);
    gMemoryMgr->DisposeHandle(handle);
    std::ofstream(std::string(folder) + "/rich_runs/" + seed.name, std::ios::binary) << bytes;
    DeleteRichArea(area);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 16) return 0;
  VView* root = FrameworkFuzzUseWindow();
  static bool registered = (RecordingRichEdit::Register(), WriteRichSeeds(root), true);
  (void)registered;
  FrameworkFuzzBegin(bytes, size);
  VRichTextArea* area = NewRichArea(root);
  RecordingRichEdit& control = RecordingRichEdit::Of(area->GetControl());
  control.SetText("keep");
  control.log.clear();
  {
    // An exact-size copy: reading past it is caught. Never over null data
    // (an empty stream over null does not open).
    std::vector<uint8_t> data(bytes, bytes + size);
    data.reserve(1);
    VBlockStream in(data.data(), int32_t(data.size()));
    in.SetByteOrder(kOrderBig, kOrderLittle);
    in.OpenForRead();
    FrameworkFuzzMust(!area->ReadFromStream(&in, 0, false), "reading runs answered true");
    FrameworkFuzzMust(in.GetError() == verr::kNotOpen, "the stream was left open");
  }
  FrameworkFuzzMust(control.badSizes == 0, "a record of the wrong size was sent");
  FrameworkFuzzMust(control.formats.size() == control.text.size(), "characters without formats");
  int32_t placed = 0;
  for (const RecordedMessage& m : control.log)
    if (m.message == win::EM_REPLACESEL) placed += int32_t(m.text.size());
  // Each character placed is a pair of the stream's bytes.
  FrameworkFuzzMust(int64_t(placed) * 2 <= int64_t(size), "more characters placed than the stream holds");
  if (size == 0 || bytes[0] != 0) FrameworkFuzzMust(placed == 0, "a stream not starting with 0 placed text");
  DeleteRichArea(area);
  FrameworkFuzzEnd();
  return 0;
}
