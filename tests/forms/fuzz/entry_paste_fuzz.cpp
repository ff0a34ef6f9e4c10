// Fuzz target: pasting clipboards of any bytes into the focused object. The
// input is cut into parts (FormsFuzzParts):
//   0  the head: what has the focus (a text field, a text variable, the
//      record's picture field, a picture variable), the selection's start
//      and end (LE 16), the entry filter's kind (none, characters, pattern)
//   1  the clipboard's text ('TEXT'; none when the part is missing)
//   2  the clipboard's picture ('PICT'; none when the part is missing)
//   3  the filter's text
//   4  the entry editor's text
// A paste never leaves the editor longer than it may hold, a picture pasted
// carries its 6-byte trailer, and every handle is back where it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "forms_fuzz_world.h"
#include "language/variables/variable_table.h"
#include "platform/mem/handles.h"
#include "tests/forms/editing/editing_fixture.h"

namespace {

constexpr int32_t kEditorMost = 32767;

// The edit commands' world, set up once and kept for the whole process.
class PasteFuzzWorld : public EditingTest {
 public:
  PasteFuzzWorld() {
    SetUpTestSuite();
    SetUp();
    // The method is compiled once: each compiling adds one to the table.
    method_ = Step(1);
    FormsFuzzMust(!::testing::Test::HasFailure(), "the world could not be set up");
    ResetPicture();
  }
  void TestBody() override {}

  static PasteFuzzWorld& World();
  static void WriteSeeds() {
    static bool written = false;
    if (written) return;
    written = true;
    auto head = [](uint8_t focus, int16_t start, int16_t end, uint8_t filter) {
      return std::string{char(focus), char(start & 0xFF), char(start >> 8), char(end & 0xFF), char(end >> 8),
                         char(filter)};
    };
    const std::vector<uint8_t> picture = EditingTest::PictureBytes(0x66, 12);
    const std::string pict(picture.begin(), picture.end());
    const std::vector<std::pair<const char*, std::vector<std::string>>> seeds = {
        {"digits", {head(0, 1, 2, 1), "a1b22c3!", "", "9", "xyz"}},
        {"pattern", {head(1, 0, 0, 2), "9999", "", "##-##", "12-34"}},
        {"field-picture", {head(2, 0, 0, 0), "", pict}},
        {"variable-picture-short", {head(3, 0, 0, 0), "text too", pict.substr(0, 5)}},
        {"variable-picture", {head(3, 0, 0, 0), "", pict}},
    };
    for (const auto& [name, parts] : seeds) {
      FormsFuzzWriteSeed("entry_paste", name, FormsFuzzJoin(parts));
      // Each kind of paste once: what stays loaded (fonts, the compressor's
      // settings) is loaded before anything is counted.
      World().Run(parts);
    }
  }

  // The record's picture back to one fresh handle of fixed bytes (the one
  // it held freed, as a paste frees it), so that each input starts and ends
  // with the same memory in use.
  void ResetPicture() {
    Handle previous = StoredPicture();
    StorePicture(PictureBytes(0, 2), {0, 0, 0, 0, 0, 1});
    if (previous && previous != StoredPicture()) FreeHandle(previous);
  }

  void Run(const std::vector<std::string>& parts) {
    auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    const std::string head = part(0);
    auto u8 = [&](size_t i) { return i < head.size() ? uint8_t(head[i]) : uint8_t(0); };
    const uint8_t focus = u8(0) % 4;
    const int16_t start = int16_t(u8(1) | (u8(2) << 8));
    const int16_t end = int16_t(u8(3) | (u8(4) << 8));
    const uint8_t filterKind = u8(5) % 3;

    ClearClipboard();
    if (parts.size() > 1) FormsFuzzMust(WriteClipboard(int32_t(parts[1].size()), kText, parts[1].data()) == 0,
                                        "the text was not put on the clipboard");
    if (parts.size() > 2) FormsFuzzMust(WriteClipboard(int32_t(parts[2].size()), kPict, parts[2].data()) == 0,
                                        "the picture was not put on the clipboard");
    std::string filter = part(3).substr(0, 80);
    if (filterKind == 0) filter.clear();
    else if (filterKind == 1) filter = "&" + filter;  // a character set
    if (!filter.empty() && filter.find('\0') != std::string::npos) filter.resize(filter.find('\0'));

    TextEditRecord* te = nullptr;
    // The focused object counts its data change events in vLog.
    Handle object = focus == 0   ? Field(1, method_, kDataChangeMask, 20, 60)
                    : focus == 1 ? Variable("vText", method_, kDataChangeMask)
                    : focus == 2 ? Field(picture_, method_, kDataChangeMask, 20, 60)
                                 : Variable("vPicture", method_, kDataChangeMask);
    objects_.push_back(object);
    form_.entryObject = object;
    if (focus < 2) {
      const std::string text = part(4).substr(0, size_t(kEditorMost));
      te = Editor(text, start, end, filter.c_str());
    }
    EditPaste(&context_);
    if (te != nullptr && form_.entryEditor != nullptr) {
      FormsFuzzMust(te->teLength >= 0 && te->teLength <= kEditorMost, "the editor holds more than it may");
    }
    if (focus == 3) {
      TaggedValue value;
      GetProcessVariable(reinterpret_cast<ConstStringPtr>("\x08" "vPicture"), &value);
      FormsFuzzMust(value.tag != kTagPicture || ValueDataSize(&value) >= uint32_t(kPictureTrailerSize),
                    "a pasted picture without its trailer");
    }
    if (focus == 2) {
      Handle stored = StoredPicture();
      FormsFuzzMust(!stored || HandleByteSize(stored) >= kPictureTrailerSize, "a pasted picture without its trailer");
    }

    DisposeEntryEditor(&form_);
    form_.entryObject = nullptr;
    for (Handle object : objects_) ReleaseObject(object);
    objects_.clear();
    ClearVariableTable(ProcessVariableTable());
    ClearClipboard();
    ResetPicture();
  }

 private:
  int16_t method_ = 0;
};

PasteFuzzWorld& PasteFuzzWorld::World() {
  static PasteFuzzWorld* world = new PasteFuzzWorld();  // kept to the process's end
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 17) return 0;
  PasteFuzzWorld& world = PasteFuzzWorld::World();
  PasteFuzzWorld::WriteSeeds();
  FormsFuzzNoteInput(bytes, size);
  const int64_t memory = HandleMemoryInUse();
  const int32_t handles = LiveHandleCount();
  world.Run(FormsFuzzParts(bytes, size, 5));
  FormsFuzzMust(HandleMemoryInUse() == memory, "handle memory left in use");
  FormsFuzzMust(LiveHandleCount() == handles, "handles left behind");
  return 0;
}
