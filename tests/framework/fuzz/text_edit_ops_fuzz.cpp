// Fuzz target: a styled text-edit record in an off-screen world under any
// sequence of operations. The input is read as operations, each a byte
// choosing what is done and the bytes it takes (missing bytes read as 0):
// inserts, deletes, selections of any 16-bit values, keys, styles in each
// mode, style scraps, the clipboard, layout, hit tests, line heights,
// selection fields set directly as the framework does, and replacing the
// text. After every step the record holds together and draws.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework_fuzz_world.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/text_edit.h"
#include "platform/ui/clipboard_store.h"

namespace {

enum TextEditOp : uint8_t {
  kOpInsert,
  kOpDelete,
  kOpSelect,
  kOpKey,
  kOpStyle,
  kOpScrap,
  kOpCut,
  kOpCopy,
  kOpPaste,
  kOpStylePaste,
  kOpRelayout,
  kOpOffsetAt,
  kOpLineHeight,
  kOpSelectionFields,
  kOpSetText,
  kOpFill,
  kOpAlign,
  kOpActivate,
  kOpCount
};

// The input, read from the front; past its end every byte is 0.
struct OpReader {
  const uint8_t* bytes;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? bytes[at++] : 0; }
  int16_t Short() {
    const uint8_t high = Byte();
    return int16_t(uint16_t(high << 8 | Byte()));
  }
  std::string Bytes(size_t count) {
    const size_t n = std::min(count, size - std::min(at, size));
    std::string out(reinterpret_cast<const char*>(bytes + at), n);
    at += n;
    return out;
  }
};

int16_t KeyOf(uint8_t b) {
  static constexpr int16_t kKeys[] = {kTextEditBackspace, kTextEditTab,  kTextEditReturn, kTextEditLeft,
                                      kTextEditRight,     kTextEditUp,   kTextEditDown};
  return b < 7 * 8 ? kKeys[b % 7] : int16_t(b);
}

int16_t ModeOf(uint8_t b) {
  static constexpr int16_t kModes[] = {kTextEditFont, kTextEditFace, kTextEditSize, kTextEditColor,
                                       kTextEditAll,  int16_t(kTextEditToggleFace | kTextEditFace)};
  return kModes[b % 6];
}

Handle HandleOf(const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  FrameworkFuzzMust(h != nullptr, "no memory for a handle");
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

void Step(OpReader& in, TextEditRecord* te) {
  switch (in.Byte() % kOpCount) {
    case kOpInsert: {
      const std::string text = in.Bytes(in.Byte() % 32);
      TextEditInsert(text.data(), int32_t(text.size()), te);
      break;
    }
    case kOpDelete: TextEditDelete(te); break;
    case kOpSelect: {
      const int16_t a = in.Short();
      TextEditSelect(a, in.Short(), te);
      break;
    }
    case kOpKey: TextEditKey(KeyOf(in.Byte()), te); break;
    case kOpStyle: {
      const int16_t mode = ModeOf(in.Byte());
      TextEditStyle style{};
      style.font = in.Short();
      style.face = in.Byte();
      // Sizes of a signed byte: 0, negative and large ones, without glyphs
      // of thousands of points making every step slow.
      style.size = int8_t(in.Byte());
      style.color = {uint16_t(in.Short()), uint16_t(in.Short()), uint16_t(in.Short())};
      TextEditSetStyle(mode, &style, in.Byte() & 1, te);
      break;
    }
    case kOpScrap: {
      const int16_t start = in.Short(), end = in.Short();
      const uint8_t count = in.Byte() % 4;
      // A count byte and whole entries, or raw bytes of any length.
      std::string scrap = in.Byte() & 1 ? in.Bytes(in.Byte())
                                        : std::string{char(0), char(count)} + in.Bytes(size_t(count) * kStyleScrapEntryBytes);
      Handle h = HandleOf(scrap);
      TextEditApplyStyleScrap(start, end, h, true, te);
      FreeHandle(h);
      break;
    }
    // The input decides the answers; only a crash, a leak or a hang counts.
    case kOpCut: (void)TextEditCut(te); break;
    case kOpCopy: (void)TextEditCopy(te); break;
    case kOpPaste: (void)TextEditPaste(te); break;
    case kOpStylePaste: (void)TextEditStylePaste(te); break;
    case kOpRelayout: {
      // Widths from nothing to wider than the world, as a view resizes.
      const int16_t width = int16_t(in.Byte() * 2);
      te->destRect.right = int16_t(te->destRect.left + width);
      TextEditRelayout(te);
      break;
    }
    case kOpOffsetAt: {
      const int16_t v = in.Short();
      const int16_t offset = TextEditOffsetAt(Point{v, in.Short()}, te);
      FrameworkFuzzMust(offset >= 0 && offset <= te->teLength, "an offset outside the text");
      break;
    }
    case kOpLineHeight: {
      const int16_t first = in.Short();
      FrameworkFuzzMust(TextEditLineHeight(first, in.Short(), te) >= 0, "a negative height");
      break;
    }
    case kOpSelectionFields: {
      // The framework sets the fields to offsets of the text, in order.
      const int32_t a = uint16_t(in.Short()) % (te->teLength + 1), b = uint16_t(in.Short()) % (te->teLength + 1);
      te->selStart = int16_t(std::min(a, b)), te->selEnd = int16_t(std::max(a, b));
      break;
    }
    case kOpSetText: {
      const std::string text = in.Bytes(uint8_t(in.Byte()));
      TextEditSetText(text.data(), int32_t(text.size()), te);
      break;
    }
    case kOpFill: {
      // Long texts without many input bytes: up to the most a record holds.
      const std::string text(size_t(in.Byte()) * 160, char(0x21 + in.Byte() % 0x5E));
      TextEditInsert(text.data(), int32_t(text.size()), te);
      break;
    }
    case kOpAlign: {
      static constexpr int16_t kAligns[] = {kTextEditAlignLeft, kTextEditAlignCentre, kTextEditAlignRight, 0};
      TextEditSetAlignment(kAligns[in.Byte() % 4], te);
      break;
    }
    case kOpActivate:
      if (in.Byte() & 1) TextEditActivate(te);
      else TextEditDeactivate(te);
      TextEditIdle(te);
      TextEditSelView(te);
      break;
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 14) return 0;
  FrameworkFuzzUseWindow();  // the toolbox and fonts
  FrameworkFuzzBegin(bytes, size);
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 120, 200};
  FrameworkFuzzMust(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0) == 0, "no off-screen world");
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(world, nullptr);
  SetTextFont(21);
  SetTextSize(12);
  const Rect place{10, 10, 110, 190};
  TextEditRecord* te = TextEditNewStyled(&place, &place);
  FrameworkFuzzMust(te != nullptr, "no record");
  OpReader in{bytes, size};
  while (in.More()) {
    Step(in, te);
    FrameworkFuzzCheckTextRecord(te);
    TextEditUpdate(&te->viewRect, te);
  }
  TextEditDispose(te);
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
  ClearClipboard();
  FrameworkFuzzEnd();
  return 0;
}
