#include "framework/views/text/vtext_area.h"

#include <cstring>
#include <vector>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/system/standard_colors.h"
#include "framework/views/text/help_comment_stream.h"
#include "framework/core/views/view_layer.h"
#include "platform/base/endian.h"
#include "platform/gdi/gdi.h"
#include "platform/tbx/text_edit.h"

// The numbers of a help text are in machine order (little-endian), as the
// framework's streams read them; a style scrap is in the layer's form
// (big-endian), wherever it is stored.
namespace {

constexpr ResType kStylType = 0x7374796C;  // 'styl'
constexpr ResType kTextType = 0x54455854;  // 'TEXT'
constexpr uint16_t kHelpMark = 0x4845;     // "HE"

// The inline help text's style record and style entries.
constexpr int32_t kRunTableOffset = 20;
constexpr int32_t kRunSize = 4;
constexpr int32_t kStyleEntrySize = 18;

// True when the count of the scrap's entries fits its bytes.
bool IsWholeStyleScrap(const void* scrap, int32_t size) {
  std::vector<StyleScrapEntry> entries;
  return DecodeStyleScrap(scrap, size, &entries);
}

// Where the reader stands in a help text: every take is checked against
// what is left, so a damaged count stops the read instead of passing the end.
struct HelpReader {
  const uint8_t* data;
  int32_t size;
  int32_t at;

  bool Has(int32_t count) const { return count >= 0 && count <= size - at; }
  bool TakeLong(int32_t* value) {
    if (!Has(4)) return false;
    *value = int32_t(LoadLE32(data + at));
    at += 4;
    return true;
  }
  // A block followed by a pad byte when its length is odd; the pad byte may
  // be missing at the very end.
  bool TakePadded(int32_t count, const uint8_t** block) {
    if (!Has(count)) return false;
    *block = data + at;
    at += count;
    if ((count & 1) && Has(1)) at += 1;
    return true;
  }
};

void DisposeLockedBlock(Handle block) {
  if (!block) return;
  gMemoryMgr->UnlockHandle(block);
  gMemoryMgr->DisposeHandle(block);
}

}  // namespace

VTextArea::VTextArea(VView* parent, bool verticalBar, bool horizontalBar, const VRect* bounds)
    : VScroller(parent, verticalBar, horizontalBar, bounds) {}

// The stacks are members and go before the base's destructor runs. A call
// still running on the area (its parent deleted it while hearing of a
// change) learns it through its watch.
VTextArea::~VTextArea() {
  VCallWatch::MarkAllStale(&watch_);
}

bool VTextArea::IsModified() { return modified_ != 0; }

void VTextArea::SetModified(bool flag) {
  modified_ = flag ? 1 : 0;
  if (flag && notification_ != 0 && parent_) parent_->HandleMessage(this, notification_, 0);
}

bool VTextArea::MarkModified() {
  DeletionWatch watch(this);
  SetModified(true);
  return !watch.Gone();
}

bool VTextArea::GetOptionFlag1() { return optionFlag1_ != 0; }
void VTextArea::SetOptionFlag1(bool flag) { optionFlag1_ = flag ? 1 : 0; }
bool VTextArea::GetOptionFlag2() { return optionFlag2_ != 0; }
void VTextArea::SetOptionFlag2(bool flag) { optionFlag2_ = flag ? 1 : 0; }

bool VTextArea::SetTextBytes(const void*, int32_t, bool) { return false; }
bool VTextArea::ReservedQuery1(intptr_t, intptr_t) { return false; }
bool VTextArea::SetTextAlias(const VString* text, bool all) { return SetText(text, all); }
Handle VTextArea::GetTextBlock(bool) { return nullptr; }
void VTextArea::ReservedHook(intptr_t, intptr_t) {}
bool VTextArea::ReservedQuery2(intptr_t, intptr_t, intptr_t) { return false; }
Handle VTextArea::GetTextBlockAlias(bool) { return nullptr; }
bool VTextArea::SetTextBytesAlias(const void*, int32_t, bool) { return false; }
void VTextArea::SetNotification(int32_t message) { notification_ = message; }
bool VTextArea::ApplyStyleScrap(const void*, int32_t, bool) { return false; }
Handle VTextArea::GetStyleScrap() { return nullptr; }
bool VTextArea::CanPasteType(uint32_t type) { return type == kTextPasteType; }

// ---- text from and to a string

bool VTextArea::SetText(const VString* text, bool all) {
  if (!text) return SetTextBytes(nullptr, 0, all);
  if (!text->IsUnicode() && text->GetCharSet() == kCharSetMac) {
    VString* own = const_cast<VString*>(text);
    const void* bytes = own->LockText();
    const bool done = SetTextBytes(bytes, own->GetLength(), all);
    own->UnlockText();
    return done;
  }
  VMacString mac(text);
  const void* bytes = mac.LockText();
  const bool done = SetTextBytes(bytes, mac.GetLength(), all);
  mac.UnlockText();
  return done;
}

void VTextArea::GetText(VString* text, bool all) {
  if (!text) return;
  Handle block = GetTextBlock(all);
  if (!block || !gMemoryMgr) {
    text->SetFromBytes("", 0, 0, kCharSetMac);
    if (block && gMemoryMgr) gMemoryMgr->DisposeHandle(block);
    return;
  }
  const void* bytes = gMemoryMgr->LockHandle(block);
  text->SetFromBytes(bytes, 0, gMemoryMgr->GetHandleSize(block), kCharSetMac);
  gMemoryMgr->UnlockHandle(block);
  gMemoryMgr->DisposeHandle(block);
}

// ---- colours, fonts and the style report

void VTextArea::SetBackgroundRGB(uint8_t red, uint8_t green, uint8_t blue) {
  SetBackground(int32_t(red | green << 8 | blue << 16));
}

void VTextArea::SetColorRGB(uint8_t red, uint8_t green, uint8_t blue) {
  SetColor(int32_t(red | green << 8 | blue << 16));
}

void VTextArea::SetFontByName(const VString* name) {
  SetFont(gSystem && name ? gSystem->GetFontNumber(name) : 0);
}

void VTextArea::SetBackgroundByIndex(int16_t index) { SetBackground(GetStandardColor(index)); }
void VTextArea::SetColorByIndex(int16_t index) { SetColor(GetStandardColor(index)); }

void VTextArea::UseLookFont(int16_t kind) {
  VStr<255> name;
  int16_t size = 8;
  uint8_t bold = 0, italic = 0;
  bool found = false;
  if (VLook* look = GetLook()) {
    VFrame* window = GetWindowFrame();
    win::HWND handle = window ? window->GetNativeHandle() : nullptr;
    win::HDC dc = handle ? win::GetDC(handle) : nullptr;
    found = look->GetSystemFont(dc, kind, &name, &size, &bold, &italic);
    if (dc) win::ReleaseDC(handle, dc);
  }
  if (!found) {
    name.SetCString("MS Sans Serif", 0);
    size = 8, bold = 0, italic = 0;
  }
  // Each step tells the parent of a change; it may delete the area.
  DeletionWatch watch(this);
  SetPlain();
  if (watch.Gone()) return;
  SetFontByName(&name);
  if (watch.Gone()) return;
  SetSize(size);
  if (watch.Gone()) return;
  SetBold(bold != 0);
  if (watch.Gone()) return;
  SetItalic(italic != 0);
}

void VTextArea::ReportStyle() {
  VStr<255> name;
  GetFontName(&name);
  SetCommandText(kStyleReportFontName, &name);
  uint8_t face = 0;
  GetFace(&face);
  SetCommandLong(kStyleReportItalic, (face & 2) ? 1 : 0);
  SetCommandLong(kStyleReportBold, (face & 1) ? 1 : 0);
  SetCommandLong(kStyleReportUnderline, (face & 4) ? 1 : 0);
  int16_t size = 0;
  GetSize(&size);
  SetCommandLong(kStyleReportSize, kStyleReportSizeBase + size);
  int32_t color = 0;
  GetColor(&color);
  SetCommandLong(kStyleReportColor, color);
}

int32_t VTextArea::ShowTextMenu(int32_t px, int32_t py) {
  ReportStyle();
  return PopUpMenu(gHostResFile, kTextAreaMenuId, px, py, 0, true);
}

// ---- selection

void VTextArea::SelectAll() { SetSelection(0, kTextEnd); }

void VTextArea::MoveCaret(bool toEnd) {
  const int32_t at = toEnd ? kTextEnd : 0;
  SetSelection(at, at);
}

void VTextArea::PushSelection() {
  int32_t start = 0, end = 0;
  GetSelection(&start, &end);
  selectionStarts_.PushLong(start);
  selectionEnds_.PushLong(end);
}

void VTextArea::PopSelection() {
  const int32_t start = selectionStarts_.PopLong();
  const int32_t end = selectionEnds_.PopLong();
  SetSelection(start, end);
}

// ---- loading from resources

bool VTextArea::LoadFromResource(VResFile* resFile, ResType type, int16_t id, bool all) {
  // Setting the text tells the parent of a change; it may delete the area.
  DeletionWatch watch(this);
  bool loaded = false;
  if (resFile) {
    if ((type >> 16) == kHelpMark || (type & 0xFFFF) == kHelpMark) {
      loaded = LoadHelpText(resFile, type, id, all);
    } else if (type == kStylType || type == kTextType) {
      loaded = LoadStyled(resFile, id, type == kStylType, all);
    }
  }
  if (watch.Gone()) return false;
  if (!loaded) SetTextBytes(nullptr, 0, all);
  return loaded;
}

bool VTextArea::LoadStyled(VResFile* resFile, int16_t id, bool withStyles, bool all) {
  uint8_t flag = 0;
  Handle styles = withStyles ? resFile->GetResource(kStylType, id, &flag) : nullptr;
  Handle text = resFile->GetResource(kTextType, id, &flag);
  bool loaded = false;
  if (text) {
    const void* chars = resFile->LockResourceData(text);
    const int32_t length = resFile->GetResourceSize(text);
    const uint8_t* scrap = styles ? static_cast<const uint8_t*>(resFile->LockResourceData(styles)) : nullptr;
    const int32_t scrapSize = styles ? resFile->GetResourceSize(styles) : 0;
    // A damaged 'styl' loads nothing: the text is not set before it is known good.
    if (!styles || IsWholeStyleScrap(scrap, scrapSize)) {
      DeletionWatch watch(this);
      loaded = SetTextBytes(chars, length, all) && !watch.Gone();
      if (loaded && styles) loaded = ApplyStyleScrap(scrap, scrapSize, all);
    }
    if (styles) resFile->UnlockResourceData(styles);
    resFile->UnlockResourceData(text);
    resFile->ReleaseResourceHandle(text);
  }
  if (styles) resFile->ReleaseResourceHandle(styles);
  return loaded;
}

bool VTextArea::LoadHelpText(VResFile* resFile, ResType type, int16_t id, bool all) {
  uint8_t flag = 0;
  Handle resource = resFile->GetResource(type, id, &flag);
  if (!resource) return false;
  const uint8_t* data = static_cast<const uint8_t*>(resFile->LockResourceData(resource));
  const int32_t size = resFile->GetResourceSize(resource);
  bool loaded = false;
  if (data && size >= 4) {
    const uint16_t form = LoadLE16(data + 2);
    if (form == 1) {
      loaded = size > 4 && LoadInlineHelp(data, size, all);
    } else if (form != 0) {
      loaded = LoadStreamHelp(resource, all);
    }
  }
  resFile->UnlockResourceData(resource);
  resFile->ReleaseResourceHandle(resource);
  return loaded;
}

// Form 1: the characters, the style record with its runs, then the style
// entries the runs index. Everything is checked before the text is set.
bool VTextArea::LoadInlineHelp(const uint8_t* data, int32_t size, bool all) {
  HelpReader reader{data, size, 4};
  int32_t length = 0, recordSize = 0, skipped = 0;
  const uint8_t* chars = nullptr;
  const uint8_t* record = nullptr;
  if (!reader.TakeLong(&length) || !reader.TakePadded(length, &chars)) return false;
  if (!reader.TakeLong(&recordSize) || !reader.TakePadded(recordSize, &record)) return false;
  if (recordSize < kRunTableOffset) return false;
  const int32_t runs = LoadLE16(record);
  if (runs > (recordSize - kRunTableOffset) / kRunSize) return false;
  if (!reader.TakeLong(&skipped)) return false;
  const uint8_t* entries = data + reader.at;
  const int32_t entryCount = (size - reader.at) / kStyleEntrySize;
  for (int32_t i = 0; i < runs; ++i) {
    if (LoadLE16(record + kRunTableOffset + i * kRunSize + 2) >= entryCount) return false;
  }
  DeletionWatch watch(this);
  if (!SetTextBytes(chars, length, all) || watch.Gone()) return false;

  // One entry per run: its start and the fields of its style entry.
  std::vector<StyleScrapEntry> styles;
  for (int32_t i = 0; i < runs; ++i) {
    const uint8_t* run = record + kRunTableOffset + i * kRunSize;
    const uint8_t* entry = entries + LoadLE16(run + 2) * kStyleEntrySize;
    StyleScrapEntry style{};
    style.start = LoadLE16(run);
    style.lineHeight = int16_t(LoadLE16(entry + 2));
    style.ascent = int16_t(LoadLE16(entry + 4));
    style.style.font = int16_t(LoadLE16(entry + 6));
    style.style.face = entry[8];
    style.style.pad = entry[9];
    style.style.size = int16_t(LoadLE16(entry + 10));
    style.style.color = {LoadLE16(entry + 12), LoadLE16(entry + 14), LoadLE16(entry + 16)};
    styles.push_back(style);
  }
  const std::vector<uint8_t> bytes = EncodeStyleScrap(styles);
  const int32_t scrapSize = int32_t(bytes.size());
  Handle scrap = gMemoryMgr ? gMemoryMgr->NewHandleFromBytes(bytes.data(), scrapSize) : nullptr;
  if (!scrap) return true;  // the text stays without styles
  const bool styled = ApplyStyleScrap(gMemoryMgr->LockHandle(scrap), scrapSize, all);
  DisposeLockedBlock(scrap);
  return styled;
}

// Any other form: the help comment stream (help_comment_stream.h).
bool VTextArea::LoadStreamHelp(Handle resource, bool all) {
  VHandleStream stream(&resource);
  if (stream.OpenForRead() != 0) return false;
  HelpCommentContent content;
  const int16_t err = ReadHelpComment(&stream, true, &content);
  stream.CloseRead();
  // A help stream without a style scrap loads nothing.
  if (err != 0 || content.styles.empty()) return false;
  DeletionWatch watch(this);
  const bool loaded = SetTextBytes(content.text.data(), int32_t(content.text.size()), all) && !watch.Gone() &&
                      ApplyStyleScrap(content.styles.data(), int32_t(content.styles.size()), all) && !watch.Gone();
  if (loaded && content.hasSelection) SetSelection(content.selectionStart, content.selectionEnd);
  return loaded;
}
