#include "shell/ui/toolbox_wrappers.h"

#include <cstring>
#include <map>

#include "foundation/foundation.h"
#include "foundation/resources/swap_layout.h"
#include "platform/mem/handles.h"
#include "platform/qd/color_icons.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/layer_start.h"
#include "shell/start/program_start.h"
#include "shell/ui/file_helpers.h"
#include "shell/ui/system_helpers.h"
#include "shell/ui/window_helpers.h"

namespace {

constexpr int32_t kRsrNameLimit = 63;
constexpr int16_t kIconSide = 32;
constexpr int32_t kSyntaxNodeSize = 12;

RGBColor FromColorRef(win::COLORREF c) {
  auto channel = [](uint32_t byte) { return uint16_t(byte * 257); };
  return RGBColor{channel(c & 0xFF), channel((c >> 8) & 0xFF), channel((c >> 16) & 0xFF)};
}

// Colour icons by number, read once; a number whose icon cannot be read is
// remembered as none.
std::map<int16_t, ColorIconRecord>& IconTable() {
  static std::map<int16_t, ColorIconRecord> table;
  return table;
}

const ColorIconRecord* ColorIconByNumber(int16_t n) {
  auto& table = IconTable();
  auto found = table.find(n);
  if (found == table.end()) {
    ColorIconRecord icon;
    Handle data = FetchResource(FourCC("cicn"), n);
    if (!data || !*data ||
        DecodeColorIcon(reinterpret_cast<const uint8_t*>(*data), int32_t(HandleByteSize(data)), &icon) !=
            qzerr::kNone)
      icon = ColorIconRecord{};
    if (data) ReleaseResourceData(data);  // the decoded copy is what is kept
    found = table.emplace(n, std::move(icon)).first;
  }
  return found->second.width > 0 ? &found->second : nullptr;
}

// The command syntax: a 32-bit entry count n, n 32-bit offsets, then per
// entry a 16-bit node count m, a 16-bit use counter and m 12-byte nodes whose
// 16-bit links at +2, +8 and +10 are converted (the other bytes are bytes).
// The offsets and the two header words are converted as the interpreter
// reads them: 32-bit offsets, two 16-bit header values.
void SwapSyntaxGraphs(SwapLayout& s) {
  const int32_t n = s.C32(0);
  if (n <= 0) return;
  if (int64_t(n) > (int64_t(s.Size()) - 4) / 4) {
    s.Overflow();
    return;
  }
  s.R32(4, 4 * n);
  int32_t at = 4 + 4 * n;
  for (int32_t entry = 0; entry < n && at < s.Size(); ++entry) {
    const int32_t m = s.C16(at);
    s.S16(at + 2);
    at += 4;
    for (int32_t i = 0; i < m; ++i, at += kSyntaxNodeSize) {
      if (!s.Fits(at, kSyntaxNodeSize)) {
        s.Overflow();
        return;
      }
      s.S16(at + 2), s.S16(at + 8), s.S16(at + 10);
    }
  }
}

void InstalledSwap(int16_t direction, ResType type, int32_t size, Ptr data) {
  SwapResourceByTemplateType(direction, type, data, size);
}

}  // namespace

int16_t OpenResourceFileRsr(ConstStringPtr fileName) {
  Str255 name{};
  const int32_t length = fileName[0] > kRsrNameLimit ? kRsrNameLimit : fileName[0];
  std::memcpy(name + 1, fileName + 1, size_t(length));
  name[0] = uint8_t(length);
  ReplaceFileExtension(name, "RSR");
  return OpenResourceFile(name);
}

void PlaceControl(ControlHandle control, const Rect* rect) {
  if (!control || !rect) return;
  const uint8_t visible = control->visible;
  control->visible = 0;
  MoveControlRecord(control, rect->left, rect->top);
  SizeControlRecord(control, int16_t(rect->right - rect->left), int16_t(rect->bottom - rect->top));
  control->visible = visible;
}

void SetLookColours() {
  const RGBColor fore = FromColorRef(LookTextColor);
  const RGBColor back = FromColorRef(LookFaceColor);
  SetForeRGB(&fore);
  SetBackRGB(&back);
}

void EraseRectInLook(const Rect* rect) {
  if (!LookFlag) {
    EraseRectArea(rect);
    return;
  }
  LoadLookColors();
  EraseRectArea(rect);
  SetLookColours();
}

void EnableWindowOption53() { EmulationOption(1, 53, 1); }

bool DrawMinimizedWindowIcon(WindowPtr window, int16_t iconNumber) {
  if (!window || !IsWindowMinimized(NativeWindowHandle(window))) return false;
  SetCurrentPort(&window->port);
  BeginWindowUpdate(window);
  if (!GetWindowsFlavour()) {
    RGBColor fore, back;
    GetForeRGB(&fore);
    GetBackRGB(&back);
    if (const ColorIconRecord* icon = ColorIconByNumber(iconNumber)) {
      const Rect& port = window->port.portRect;
      const Rect square{port.top, port.left, int16_t(port.top + kIconSide), int16_t(port.left + kIconSide)};
      PlotColorIcon(&square, icon);
    }
    SetForeRGB(&fore);
    SetBackRGB(&back);
  }
  EndWindowUpdate(window);
  return true;
}

int16_t WindowFindPart(Point point, WindowPtr* window) { return FindWindowPart(point, window); }

int16_t ResourceTypeTemplate(ResType type) {
  switch (type) {
    case FourCC("QBNX"): return 53;
    case FourCC("FOCU"): return 111;
    case FourCC("CLAC"): return 112;
    case FourCC("Item"): return 110;
    case FourCC("CUST"): return 51;
    case FourCC("MEN4"): return 35;
    case FourCC("ENQZ"): return 21;
    case FourCC("SCD#"): return 118;
    case FourCC("FGS#"): return 125;
    case FourCC("StyS"): return 116;
    case FourCC("FGa#"): return 137;
    case FourCC("TAB#"): return 120;
    case FourCC("FGb#"): return 134;
    case FourCC("FGpp"): return 127;
    case FourCC("FGdl"): return 129;
    case FourCC("FGps"): return 123;
    case FourCC("FGlp"): return 128;
    case FourCC("FGls"): return 126;
    default: return 0;
  }
}

void SwapResourceByTemplateType(int16_t direction, ResType type, Ptr data, int32_t size) {
  SwapOverflow = 0;
  if (!data || size <= 0) return;
  SwapLayout s(data, size, direction != 0);
  if (type == FourCC("SYNT")) {
    SwapSyntaxGraphs(s);
    return;
  }
  const int16_t k = ResourceTypeTemplate(type);
  if (k == 0) return;
  if (type == FourCC("CUST")) {  // one template routine serves both directions
    (void)SwapByTemplate(k, data, 0, nullptr, size);  // a short record raises SwapOverflow
    return;
  }
  s.T(k, 0, size);
}

void InstallResourceTypeTemplates() { InstallTypeTemplateSwap(InstalledSwap); }
