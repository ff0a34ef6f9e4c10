/*
 * Loads comment and help texts from resources, lets them be edited in a plug-in area, and writes
 * them back. LoadDesignHelpText fills a plain text-edit record, while CommentTextArea wraps a rich
 * text view; both accept the same help layouts and share CopyResource and ReadStreamForm.
 * PropertiesCommentArea creates an area, passes it the dialog's events and deletes it on closing.
 * Within an area, LoadText saves the old text if asked, detaches from its resource, loads the new
 * one and attaches to it. SaveText depends on that attachment's read-only state and on the view's
 * modified flag.
 */
#include "shell/ui/comment_text.h"
#include "platform/base/install_slots.h"

#include <cstring>
#include <vector>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"

namespace {

constexpr ResType kTextResType = FourCC("TEXT");
constexpr ResType kStylResType = FourCC("styl");
constexpr int16_t kDateFormatLong = 3;
constexpr int16_t kTimeFormatClock = 0;

// Holds a copy of the installed table. While nothing is installed its callbacks are null, so
// SaveText tests before calling.
CommentTextServices commentServices = {};
// Made by the first area and deleted with the last, so it is null while no area exists.
VChainListOf<intptr_t>* liveAreas = nullptr;

constexpr ResType kHelpTypes[] = {FourCC("QZHE"), FourCC("BAHE"), FourCC("CCHE"), FourCC("FIHE"),
                                  FourCC("FOHE"), FourCC("GRHE"), FourCC("MEHE"), FourCC("IHHE")};

// The resource's bytes, copied; empty when it is missing.
bool CopyResource(VResFileBase* provider, ResType type, int16_t id, std::vector<uint8_t>* bytes) {
  // Emptied first, so a failure never leaves bytes of an earlier resource. A resource of size 0
  // can still succeed with no bytes.
  bytes->clear();
  uint8_t flag = 0;
  Handle resource = provider->GetResource(type, id, &flag);
  if (!resource) return false;
  const auto* data = static_cast<const uint8_t*>(provider->LockResourceData(resource));
  const int32_t size = provider->GetResourceSize(resource);
  if (data && size > 0) bytes->assign(data, data + size);
  provider->UnlockResourceData(resource);
  provider->ReleaseResourceHandle(resource);
  return data != nullptr;
}

// Styles the range from 0 to the text's length, so the text must be set before. An empty scrap or
// lack of memory leaves the styles as they are.
void ApplyScrap(TextEditRecord* te, const std::vector<uint8_t>& scrap) {
  if (scrap.empty()) return;
  Handle h = AllocHandle(int32_t(scrap.size()));
  if (!h) return;
  std::memcpy(*h, scrap.data(), scrap.size());
  TextEditApplyStyleScrap(0, te->teLength, h, false, te);
  FreeHandle(h);
}

// The 'HECO' form, read by the one codec over a framework handle.
bool ReadStreamForm(const std::vector<uint8_t>& bytes, HelpCommentContent* content) {
  if (!gMemoryMgr) return false;
  Handle block = gMemoryMgr->NewHandleFromBytes(bytes.data(), int32_t(bytes.size()));
  if (!block) return false;
  int16_t err = 0;
  {
    // The stream works on the address of the handle, so the inner scope ends it before the handle
    // is disposed of.
    VHandleStream stream(&block);
    err = stream.OpenForRead();
    if (err == 0) {
      err = ReadHelpComment(&stream, false, content);
      stream.CloseRead();
    }
  }
  gMemoryMgr->DisposeHandle(block);
  return err == 0;
}

bool LoadStreamForm(TextEditRecord* te, const std::vector<uint8_t>& bytes) {
  HelpCommentContent content;
  if (!ReadStreamForm(bytes, &content)) return false;
  // Text first, then styles, then selection: the last two are positions within the text.
  TextEditSetText(content.text.data(), int32_t(content.text.size()), te);
  ApplyScrap(te, content.styles);
  TextEditSelect(content.selectionStart, content.selectionEnd, te);
  return true;
}

// Bytes 2 and 3 hold the kind, low byte first: 0 is empty, 1 is plain text with a 32-bit length at
// 4 and characters at 8, and any other value sends the whole block to the stream reader. A plain
// "Hello" takes 13 bytes.
bool LoadHelpForm(TextEditRecord* te, const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 4) return false;
  const uint16_t kind = LoadLE16(bytes.data() + 2);
  if (kind == 0) return true;  // empty
  if (kind == 1) {
    if (bytes.size() < 8) return false;
    const uint32_t length = LoadLE32(bytes.data() + 4);
    // The size was checked to be at least 8, so the unsigned subtraction cannot wrap. For 13 bytes
    // the largest length accepted is 5.
    if (length > bytes.size() - 8) return false;
    TextEditSetText(bytes.data() + 8, int32_t(length), te);
    return true;
  }
  return LoadStreamForm(te, bytes);
}

}  // namespace

bool IsHelpResourceType(ResType type) {
  for (ResType help : kHelpTypes)
    if (type == help) return true;
  // Compares the first two characters only, so 'HECO' passes. The listed types have "HE" at their
  // end and need the table.
  return (type >> 16) == 0x4845;  // "HE.."
}

bool LoadDesignHelpText(TextEditRecord* te, VResFileBase* provider, ResType type, int16_t id, int16_t) {
  if (!te) return false;
  // Text and style are reset before anything can fail, so a missing provider or resource leaves an
  // empty record and not the previous text.
  TextEditSetText(nullptr, 0, te);
  const TextEditStyle plain{1, 1, 0, 9, RGBColor{0, 0, 0}};
  TextEditSelect(0, 0, te);
  TextEditSetStyle(kTextEditAll, &plain, false, te);
  if (!provider) return false;
  std::vector<uint8_t> bytes;
  if (IsHelpResourceType(type)) {
    return CopyResource(provider, type, id, &bytes) && LoadHelpForm(te, bytes);
  }
  // Either type names the same pair: the text comes from 'TEXT' and the runs from 'styl' under one
  // id. Only the text is required.
  if (type != kTextResType && type != kStylResType) return false;
  if (!CopyResource(provider, kTextResType, id, &bytes)) return false;
  std::vector<uint8_t> scrap;
  const bool styled = CopyResource(provider, kStylResType, id, &scrap);
  std::vector<StyleScrapEntry> runs;
  TextEditSetText(bytes.data(), int32_t(bytes.size()), te);
  // A damaged 'styl' leaves the text in the default style.
  if (styled && DecodeStyleScrap(scrap.data(), int32_t(scrap.size()), &runs)) ApplyScrap(te, scrap);
  return true;
}

// Tells whether a key may reach the view. A read-only area lets through codes 140 to 145 and keys
// with flag bit 0 set; an editable one lets everything through.
bool CommentKeyPasses(uint16_t keyCode, uint8_t flags, bool readOnly) {
  if (flags & 1) return true;
  if (keyCode >= 140 && keyCode <= 145) return true;
  return !readOnly;
}

static InstallSlot commentTextServicesSlot("InstallCommentTextServices", SlotNeed::kRequired);
// The table is copied, so the caller need not keep it. Null puts back the empty table.
void InstallCommentTextServices(const CommentTextServices* services) {
  commentTextServicesSlot.Fill(services != nullptr);
  commentServices = services ? *services : CommentTextServices{};
}

VChainListOf<intptr_t>* CommentTextAreaList() { return liveAreas; }

CommentTextArea::CommentTextArea(VDialQZ* owner, const VString* name, AreaEventBlock* block)
    : VPlugIn(owner, name, block) {
  inner_ = new NativeRichTextView(this, true, kRichViewVerticalBar);
  SetInnerView(inner_);
  // Comments dragged from the design objects' lists.
  VStr<4> dragKind;
  // A Pascal string whose first byte is its length, 4. The escape ends at 'I' because that is no
  // hex digit; a type starting with A to F would need the literal split.
  dragKind.SetMacPString(reinterpret_cast<ConstStringPtr>("\x04IHHE"));
  inner_->TakeDragKind(&dragKind);
  const int32_t back = GetStandardColor(kCommentBackLookEntry);
  const int32_t text = GetStandardColor(kCommentTextLookEntry);
  // A result of -1 leaves the view's own colour in place.
  if (back != -1) inner_->SetBackground(back);
  if (text != -1) inner_->SetColor(text);
  // Setting up the view must not count as an edit, or an untouched area could be saved.
  inner_->SetModified(false);
  if (!liveAreas) liveAreas = new VChainListOf<intptr_t>();
  liveAreas->Append(reinterpret_cast<intptr_t>(this));
}

CommentTextArea::~CommentTextArea() {
  // Releases the resource without saving, so changes to be kept must be saved before the area is
  // deleted.
  Detach();
  if (liveAreas) {
    liveAreas->RemoveItem(reinterpret_cast<intptr_t>(this), false);
    if (liveAreas->GetCount() == 0) {
      delete liveAreas;
      liveAreas = nullptr;
    }
  }
  // The inner view is the dock's child and goes with it.
}

// The result says whether the resource is held elsewhere, not whether attaching worked. When it is
// not, the hold taken by GetResource is kept until Detach. A null provider also counts as
// attached.
bool CommentTextArea::Attach(VResFile* provider, ResType type, int16_t id) {
  source_ = provider;
  type_ = type;
  id_ = id;
  uint8_t heldElsewhere = 0;
  bool held = false;
  if (provider) {
    Handle resource = provider->GetResource(type, id, &heldElsewhere);
    held = heldElsewhere != 0;
    if (resource && held) provider->ReleaseResourceHandle(resource);
  }
  attached_ = 1;
  return held;
}

void CommentTextArea::Detach() {
  if (!attached_) return;
  if (source_) source_->ReleaseResource(type_, id_);
  // Source, type and id keep their values; only this flag says whether they still apply.
  attached_ = 0;
}

bool CommentTextArea::IsSource(VResFile* provider, ResType type, int16_t id) {
  if (!attached_) return false;
  // A null provider matches any source, leaving type and id to decide.
  return (provider == nullptr || provider == source_) && type == type_ && id == id_;
}

// Returns true only when text was read in this call. Asking again for the attached, unmodified
// source reads nothing and returns false.
bool CommentTextArea::LoadText(VResFile* provider, ResType type, int16_t id, bool saveFirst) {
  bool loaded = false;
  const bool sameSource = attached_ && provider == source_ && type == type_ && id == id_;
  if (!sameSource || IsModified()) {
    // Must come before Detach and Attach, since it saves to the source, type and id of the old
    // text.
    if (saveFirst) SaveAttached(false);
    Detach();
    loaded = provider && LoadInner(provider, type, id);
    inner_->SetModified(false);
  }
  // Runs even when loading failed, so an area whose resource does not exist yet can be edited and
  // SaveText can add it.
  if (!attached_) {
    const bool held = Attach(provider, type, id);
    // A resource held elsewhere is shown but not edited; the edit commands and the focus follow
    // from this.
    SetReadOnly(held);
    UpdateEditCommands(IsReadOnly() ? 0 : 1);
    SetCommandLong(kCommentEditState, IsReadOnly() ? 0 : 1);
    if (!IsReadOnly()) inner_->TakeFocus();
  }
  return loaded;
}

// Encodes the comment completely in memory before touching the resource, so an encoding error
// leaves the stored one alone. The stream form is written whatever was read, so a plain kind 1
// help text changes form on its first save. False also means there was nothing to save.
bool CommentTextArea::SaveText(VResFile* provider, ResType type, int16_t id) {
  if (IsReadOnly() || !IsModified() || !provider || !gMemoryMgr) return false;
  HelpCommentContent content;
  inner_->GetSelection(&content.selectionStart, &content.selectionEnd);
  // The view's style table and text, each a block of its own.
  auto copyBlock = [](VRichTextBlock* block, std::vector<uint8_t>* out) {
    const int32_t n = block ? block->GetSize() : 0;
    if (n > 0) {
      const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(block->GetData()));
      if (bytes) out->assign(bytes, bytes + n);
      gMemoryMgr->UnlockHandle(block->GetData());
    }
    delete block;
  };
  copyBlock(inner_->NewStyleObject(), &content.styles);
  copyBlock(inner_->NewTextObject(), &content.text);
  Handle block = nullptr;
  int16_t err = 0;
  std::vector<uint8_t> written;
  {
    VHandleStream stream(&block);
    err = stream.OpenForWrite();
    if (err == 0) err = WriteHelpComment(&stream, content);
    const int16_t closed = stream.CloseWrite(true);
    // The first error is kept, so a good close does not hide a failed write.
    if (err == 0) err = closed;
  }
  if (err == 0 && block) {
    const int32_t n = gMemoryMgr->GetHandleSize(block);
    const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(block));
    if (bytes) written.assign(bytes, bytes + n);
    gMemoryMgr->UnlockHandle(block);
  }
  if (block) gMemoryMgr->DisposeHandle(block);
  if (err != 0 || written.empty()) return false;

  uint8_t flag = 0;
  bool stored = false;
  if (Handle existing = provider->GetResource(type, id, &flag)) {
    // Resized before locking, because the data may move when its size changes.
    if (provider->SetResourceSize(existing, int32_t(written.size()))) {
      if (void* data = provider->LockResourceData(existing)) {
        std::memcpy(data, written.data(), written.size());
        provider->UnlockResourceData(existing);
        stored = true;
      }
    }
    provider->ReleaseResourceHandle(existing);
  } else {
    stored = provider->AddResource(type, id, nullptr, written.data(), int32_t(written.size())) != -1;
  }
  if (!stored) return false;
  // Reached only after the bytes are stored. On failure the modified flag stays set, so a later
  // save tries again.
  if (commentServices.refreshPublishedMethod) commentServices.refreshPublishedMethod(id, 0);
  inner_->SetModified(false);
  return true;
}

bool CommentTextArea::SaveAttached(bool detach) {
  if (!attached_) return false;
  const bool saved = SaveText(source_, type_, id_);
  // Detaches whether or not the save succeeded.
  if (detach) Detach();
  return saved;
}

// Drops unsaved edits and reads the source again. Without the Detach, LoadText would see the same
// unmodified source and do nothing.
void CommentTextArea::Reload() {
  inner_->SetModified(false);
  VResFile* provider = source_;
  const ResType type = type_;
  const int16_t id = id_;
  Detach();
  LoadText(provider, type, id, false);
}

void CommentTextArea::SetSelection(int32_t start, int32_t end) { inner_->SetSelection(start, end); }

// Help texts are read here (old plain form or 'HECO'), their runs applied as
// the view's style table; 'TEXT' and 'styl' go to the view.
bool CommentTextArea::LoadInner(VResFile* provider, ResType type, int16_t id) {
  if (!IsHelpResourceType(type)) return inner_->LoadFromResource(provider, type, id, true);
  // Cleared first, so a missing or damaged help text shows as empty.
  inner_->SetTextBytes(nullptr, 0, true);
  std::vector<uint8_t> bytes;
  if (!CopyResource(provider, type, id, &bytes) || bytes.size() < 4) return false;
  const uint16_t kind = LoadLE16(bytes.data() + 2);
  if (kind == 0) return true;
  if (kind == 1) {
    // The length is compared only once 8 bytes are known to be there, which keeps the subtraction
    // from wrapping.
    if (bytes.size() < 8 || LoadLE32(bytes.data() + 4) > bytes.size() - 8) return false;
    return inner_->SetTextBytes(bytes.data() + 8, int32_t(LoadLE32(bytes.data() + 4)), true);
  }
  HelpCommentContent content;
  if (!ReadStreamForm(bytes, &content)) return false;
  if (!inner_->SetTextBytes(content.text.data(), int32_t(content.text.size()), true)) return false;
  if (!content.styles.empty()) inner_->ApplyStyleScrap(content.styles.data(), int32_t(content.styles.size()), true);
  inner_->SetSelection(content.selectionStart, content.selectionEnd);
  return true;
}
// Chooses what the insert commands put in: the actual name, date or time when set, otherwise the
// two-character mark such as #D.
void CommentTextArea::SetValuesFlag(bool flag) { values_ = flag ? 1 : 0; }
bool CommentTextArea::GetValuesFlag() { return values_ != 0; }
void CommentTextArea::SetModified(bool flag) { inner_->SetModified(flag); }
bool CommentTextArea::IsModified() { return inner_->IsModified(); }
void CommentTextArea::SetReadOnly(bool flag) { inner_->SetReadOnly(flag); }
bool CommentTextArea::IsReadOnly() { return inner_->IsReadOnly(); }

void CommentTextArea::InsertText(ConstStringPtr text) {
  VStr<255> value;
  value.SetMacPString(text);
  int32_t start = 0, end = 0;
  inner_->GetSelection(&start, &end);
  // Byte 0 of the text is its length. With 10 to 14 selected, inserting "#D" replaces four
  // characters and leaves the caret at 12.
  if (inner_->ReplaceRange(start, end - start, &value)) inner_->SetSelection(start + text[0], start + text[0]);
  inner_->SetModified(true);
}

void CommentTextArea::InsertUserName(bool asValue) {
  // A Pascal string of length 2, inserted as it stands unless the real name overwrites it.
  Str255 text = {2, '#', 'N'};
  if (asValue) GetCurrentUserName(text);
  InsertText(text);
}

void CommentTextArea::InsertDate(bool asValue) {
  Str255 text = {2, '#', 'D'};
  if (asValue) {
    uint32_t seconds = 0;
    (void)ReadClockSeconds(&seconds);  // the clock cannot fail
    DateRecord now{};
    SecondsToDateRecord(seconds, &now);
    const DateRec today{now.day, now.month, now.year};
    DateToText(&today, text, kDateFormatLong);
  }
  InsertText(text);
}

void CommentTextArea::InsertTime(bool asValue) {
  Str255 text = {2, '#', 'H'};
  if (asValue) {
    uint32_t seconds = 0;
    (void)ReadClockSeconds(&seconds);  // the clock cannot fail
    DateRecord now{};
    SecondsToDateRecord(seconds, &now);
    // Passed as seconds since midnight: 14:05:09 becomes 50400 + 300 + 9 = 50709.
    TimeToText(now.hour * 3600 + now.minute * 60 + now.second, text, kTimeFormatClock);
  }
  InsertText(text);
}

int32_t CommentTextArea::HandleKey(VKeyEvent& event) {
  if (CommentKeyPasses(event.GetKeyCode(), event.GetModifiers(), IsReadOnly())) return inner_->HandleKey(event);
  return 0;  // handled: a read-only area swallows the key
}

bool CommentTextArea::DoCommand(VFrame* sender, int32_t command, intptr_t value) {
  // The inner view's operations are called directly: its messages go back up
  // to the area, which would hand them down again.
  switch (command) {
    case kEditUndo:
    case kEditRedo:
    case kEditCut:
    case kEditPaste:
    case kEditClear:
    case kStyleReportColor:
    case kStyleReportBold:
    case kStyleReportItalic:
    case kStyleReportUnderline:
      // Refused while read-only.
      return inner_->DoTextCommand(command, int32_t(value), nullptr);
    case kCommentFontCommand: inner_->SetFont(int16_t(value)); return true;
    case kCommentSizeCommand: {
      VStr<255> text;
      GetCommandText(kCommentSizeCommand, &text);
      int32_t size = 0;
      for (int32_t i = 1; i <= text.GetLength(); ++i) {
        const char16_t c = text.GetUniChar(i);
        // Characters other than digits are skipped, so "12 pt" gives 12. Without digits, or with
        // zero, the command's value is used instead.
        if (c >= u'0' && c <= u'9') size = size * 10 + (c - u'0');
      }
      if (size <= 0) size = int32_t(value);
      // Sizes outside 1 to 999 are ignored, yet the command still counts as handled.
      if (size > 0 && size < 1000) inner_->SetSize(int16_t(size));
      return true;
    }
    case kCommentInsertUserName: InsertUserName(values_ != 0); return true;
    case kCommentInsertDate: InsertDate(values_ != 0); return true;
    case kCommentInsertTime: InsertTime(values_ != 0); return true;
    default: return VPlugIn::DoCommand(sender, command, value);
  }
}

bool CommentTextArea::DropHelpText(AreaDragBlock* drag) {
  if (!drag || uint32_t(drag->dragKind) != kCommentDragKind || IsReadOnly()) return false;
  // What the inner view took (it is then modified) is saved at once.
  SaveAttached(false);
  return true;
}

void CommentTextArea::OnBeforeDrop(AreaDragBlock* dragBlock) {
  // Its result is not needed: the base class gets the drop in either case.
  DropHelpText(dragBlock);
  VPlugIn::OnBeforeDrop(dragBlock);
}

intptr_t PropertiesCommentArea(int32_t event, const uint8_t* areaName, intptr_t* privateData,
                               AreaEventBlock* block) {
  if (!privateData || !block) return 0;
  auto* area = reinterpret_cast<CommentTextArea*>(*privateData);
  // The area's pointer lives in the caller's private data between calls. Either creation event
  // makes it, once; other events without an area are ignored.
  if (!area && (event == kAreaCreated || event == kAreaCreatedAdvanced)) {
    VStr<40> name;
    if (areaName) name.SetMacPString(areaName);
    area = new CommentTextArea(nullptr, &name, block);
    *privateData = reinterpret_cast<intptr_t>(area);
  }
  if (!area) return 0;
  area->HandleAreaEvent(block);
  // The closing event has already reached the area, so it can be deleted. Zeroing the pointer
  // keeps later events away from it.
  if (event == kAreaClosing) {
    delete area;
    *privateData = 0;
  }
  return 0;
}
