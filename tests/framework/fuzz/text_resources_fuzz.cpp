// Fuzz target: text resources of any bytes loaded into a text-edit area,
// and style scraps of any bytes applied to a record with text. The first
// input byte chooses what is read (and whether the whole text is replaced
// or the selection); the rest is cut into parts (FrameworkFuzzParts):
//   kind 0: 'TEXT' 128 (and 'styl' 128 when a second part is there), loaded
//           as 'TEXT'; kind 1: the same loaded as 'styl';
//   kind 2: a help text 'HELP' 128 of either form (its own bytes choose);
//   kind 3: a style scrap, applied to the area's record from the first to
//           the second 16-bit number of the second part.
// After each: the answer is one the area documents, the record holds
// together, and the window with the area draws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "framework/core/io/vres_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/views/view_layer.h"
#include "framework/views/text/vtext_edit_area.h"
#include "framework/views/text/vtext_edit_view.h"
#include "framework_fuzz_world.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/text_edit.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

namespace {

enum TextResourceKind : uint8_t { kTextOnly, kStyled, kHelp, kScrap, kTextResourceKinds };

constexpr ResType kTextResType = 0x54455854;  // 'TEXT'
constexpr ResType kStylResType = 0x7374796C;  // 'styl'
constexpr ResType kHelpResType = 0x48454C50;  // 'HELP'

const char kSampleText[] = "Two lines\rof sample text, long enough to wrap once or twice in the area";

void DrawWindow(VView* root) {
  if (VPort* port = root->AcquirePort()) {
    root->DrawIfVisible(port);
    root->ReleasePort();
  }
}

std::string TextOf(const TextEditRecord* te) {
  return std::string(static_cast<const char*>(*te->hText), size_t(te->teLength));
}

VTextEditArea* NewArea(VView* root) {
  VTextEditArea* area = VTextEditArea::Make(root, true, false);
  FrameworkFuzzMust(area != nullptr, "no area");
  area->SetPosition(10, 10, kInvalNone);
  area->SetSize(160, 90, kInvalNone);
  return area;
}

void LoadResources(VTextEditArea* area, uint8_t kind, bool all, const std::vector<std::string>& parts) {
  std::vector<Res> list;
  if (kind == kHelp) {
    if (!parts.empty()) list.push_back({"HELP", 128, parts[0]});
  } else {
    if (!parts.empty()) list.push_back({"TEXT", 128, parts[0]});
    if (parts.size() > 1) list.push_back({"styl", 128, parts[1]});
  }
  if (list.empty()) list.push_back({"STR ", 1, std::string()});  // an image needs a resource
  const int16_t number = FrameworkFuzzOpenResources(list);
  FrameworkFuzzMust(number > 0, "the resource image did not open");
  const ResType type = kind == kTextOnly ? kTextResType : kind == kStyled ? kStylResType : kHelpResType;
  TextEditRecord* te = area->GetView()->GetRecord();
  const std::string before = TextOf(te);
  const int32_t selectionStart = te->selStart, selectionEnd = te->selEnd;
  bool loaded = false;
  {
    VResFile file(number);
    loaded = area->LoadFromResource(&file, type, 128, all);
  }
  CloseResourceFile(number);
  FrameworkFuzzCheckTextRecord(te);
  FrameworkFuzzMust(te->teLength <= kTextAreaMaxLength, "a text past the area's most");
  if (!loaded && all) FrameworkFuzzMust(te->teLength == 0, "a refused load left text");
  if (!loaded && !all) {
    // Only the selection is emptied.
    const std::string kept = before.substr(0, size_t(selectionStart)) + before.substr(size_t(selectionEnd));
    FrameworkFuzzMust(TextOf(te) == kept, "a refused load changed more than the selection");
  }
  if (loaded && kind == kTextOnly && all)
    FrameworkFuzzMust(TextOf(te) == parts[0], "loaded text differs from the resource");
}

// A scrap the decoder takes is exactly what encoding its entries gives (a
// prefix of the bytes); one it refuses changes nothing when applied.
void ApplyScrap(VTextEditArea* area, const std::vector<std::string>& parts) {
  const std::string scrap = parts.empty() ? std::string() : parts[0];
  int32_t start = 0, end = 0x7FFF;
  if (parts.size() > 1 && parts[1].size() >= 4) {
    const auto* at = reinterpret_cast<const uint8_t*>(parts[1].data());
    start = int16_t(LoadBE16(at)), end = int16_t(LoadBE16(at + 2));
  }
  std::vector<StyleScrapEntry> entries;
  const bool sound = DecodeStyleScrap(scrap.data(), int32_t(scrap.size()), &entries);
  if (sound) {
    const std::vector<uint8_t> again = EncodeStyleScrap(entries);
    FrameworkFuzzMust(again.size() <= scrap.size() && std::equal(again.begin(), again.end(), scrap.begin(),
                                                                 [](uint8_t a, char b) { return a == uint8_t(b); }),
                      "a decoded scrap encodes to other bytes");
  } else {
    FrameworkFuzzMust(entries.empty(), "a refused scrap left entries");
  }
  TextEditRecord* te = area->GetView()->GetRecord();
  const std::vector<TextEditRun> runs = te->runs;
  const std::string text = TextOf(te);
  Handle h = AllocHandle(int32_t(scrap.size()));
  FrameworkFuzzMust(h != nullptr, "no memory for the scrap");
  if (!scrap.empty()) std::memcpy(*h, scrap.data(), scrap.size());
  TextEditApplyStyleScrap(start, end, h, true, te);
  FreeHandle(h);
  FrameworkFuzzCheckTextRecord(te);
  FrameworkFuzzMust(TextOf(te) == text, "applying styles changed the text");
  if (!sound) {
    bool same = runs.size() == te->runs.size();
    for (size_t i = 0; same && i < runs.size(); ++i)
      same = runs[i].start == te->runs[i].start && runs[i].styleIndex == te->runs[i].styleIndex;
    FrameworkFuzzMust(same, "a damaged scrap changed the runs");
  }
  // Through the area: answered false exactly when the scrap is damaged.
  FrameworkFuzzMust(area->ApplyStyleScrap(scrap.data(), int32_t(scrap.size()), true) == sound,
                    "the area's answer differs from the decoder's");
  FrameworkFuzzCheckTextRecord(te);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Part(const std::string& bytes) {
  std::string out(1, char(bytes.size() & 0xFF));
  out += char(bytes.size() >> 8);
  return out + bytes;
}

// Resources and scraps written by the code itself (QZ_FRAMEWORK_FUZZ_SEEDS_OUT
// names the folder; the seeds go to its text_resources folder).
void WriteTextSeeds(VView* root) {
  const char* folder = std::getenv("QZ_FRAMEWORK_FUZZ_SEEDS_OUT");
  if (!folder) return;
  const std::string to = std::string(folder) + "/text_resources/";
  VTextEditArea* area = NewArea(root);
  area->SetTextBytes(kSampleText, int32_t(sizeof kSampleText - 1), true);
  TextEditRecord* te = area->GetView()->GetRecord();
  TextEditStyle bold{21, 1, 0, 14, {0xFFFF, 0, 0}};
  TextEditSelect(4, 9, te);
  TextEditSetStyle(kTextEditAll, &bold, false, te);
  TextEditSelect(0, 0x7FFF, te);
  Handle scrap = area->GetStyleScrap();
  FrameworkFuzzMust(scrap != nullptr, "no style scrap");
  const std::string styl(static_cast<const char*>(gMemoryMgr->LockHandle(scrap)), size_t(gMemoryMgr->GetHandleSize(scrap)));
  gMemoryMgr->UnlockHandle(scrap);
  gMemoryMgr->DisposeHandle(scrap);
  const std::string text(kSampleText);
  WriteFile(to + "text-with-styl", std::string(1, char(kStyled)) + Part(text) + Part(styl));
  WriteFile(to + "text-alone", std::string(1, char(kTextOnly)) + Part(text));
  WriteFile(to + "text-into-selection", std::string(1, char(kStyled | 4)) + Part(text) + Part(styl));
  WriteFile(to + "scrap", std::string(1, char(kScrap)) + Part(styl) + Part(std::string("\x00\x02\x00\x30", 4)));
  area->Close();
  delete area;
}

// The looks keep the pictures of the bar's arrows, and the fonts their
// measures, from their first use on: drawn once before any input, they are
// not counted.
void WarmTextArea(VView* root) {
  VTextEditArea* area = NewArea(root);
  area->SetTextBytes(kSampleText, int32_t(sizeof kSampleText - 1), true);
  DrawWindow(root);
  area->Close();
  delete area;
  DisposeSharedOffscreen();
}

// Once per process, before any input: the warm-up, then the seeds.
void PrepareTextArea() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  VView* root = FrameworkFuzzUseWindow();
  WarmTextArea(root);
  WriteTextSeeds(root);
  DisposeSharedOffscreen();
}

}  // namespace

// libFuzzer calls this before the first input: the font library's caches
// filled then are not taken for leaks of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepareTextArea();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  PrepareTextArea();
  VView* root = FrameworkFuzzUseWindow();
  if (size < 1 || size > 1 << 17) return 0;
  FrameworkFuzzBegin(bytes, size);
  const uint8_t kind = uint8_t(bytes[0] % kTextResourceKinds);
  const bool all = (bytes[0] & 4) == 0;
  const std::vector<std::string> parts = FrameworkFuzzParts(bytes + 1, size - 1, 2);
  VTextEditArea* area = NewArea(root);
  area->SetTextBytes(kSampleText, int32_t(sizeof kSampleText - 1), true);
  area->SetSelection(4, 12);
  if (kind == kScrap) ApplyScrap(area, parts);
  else LoadResources(area, kind, all, parts);
  DrawWindow(root);
  area->Close();
  delete area;
  DisposeSharedOffscreen();
  FrameworkFuzzEnd();
  return 0;
}
