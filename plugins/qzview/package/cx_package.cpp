/*
 * Keeps what the sheets of the plug-in share: host texts, default settings, the lists of areas and
 * documents, and the methods set for events, actions and errors. Areas are named to callers by
 * tokens: AreaToken or SlotTokenSet gives an area its token, AreaOfToken leads back from the token
 * to the area, and ForgetArea ends the link. An area must be on one of the package's lists before
 * its token resolves. The constructor loads the texts and the formula names, and the destructor
 * frees them together with the areas still listed.
 */
#include "plugins/qzview/package/cx_package.h"

#include "plugins/qzview/formula/cx_formula.h"

#include <algorithm>
#include <cstdio>

#include "framework/framework.h"
#include "platform/tbx/layer_start.h"
#include "plugins/qzview/area/cx_design_area.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/exchange/cx_printing_area.h"

CXPackage* gCXPackage = nullptr;

namespace {

// The host texts the formula language, the cell display and the links use.
constexpr int32_t kHostTextNumbers[6] = {39, 15, 2, 3, 9, 10};

}  // namespace

CXPackage::CXPackage(uint32_t hostVersion, int32_t* versionAnswer, VResFile* resFile)
    : VPackage(hostVersion, versionAnswer, resFile) {
  // hostTexts_ runs parallel to kHostTextNumbers: the text at index i is the one with the number
  // at index i, and HostText relies on that.
  for (int32_t i = 0; i < 6; ++i) HostString(&hostTexts_[i], kHostTextNumbers[i]);
  if (hostTexts_[0].GetLength() == 0) hostTexts_[0].SetCString("<>", 1);
  // The formula language's character pairs and function names.
  LoadFormulaNameLists(
      [](void* context, int16_t list, int16_t index) {
        VStr<255> item;
        static_cast<CXPackage*>(context)->PluginString(list, index, &item);
        return U16(&item);
      },
      this);
}

// The search starts at index 1, so asking for 39 gives null although that text is loaded at index
// 0. Asking for 2 matches at index 2 and returns a pointer into the package, which keeps the text.
const VString* CXPackage::HostText(int32_t number) const {
  for (int32_t i = 1; i < 6; ++i)
    if (kHostTextNumbers[i] == number) return &hostTexts_[i];
  return nullptr;
}

CXPackage::~CXPackage() {
  FreeFormulaNameLists();
  if (actionMethods_) {
    for (int32_t i = 0; i < kCXActionCount; ++i) delete actionMethods_[i];
    delete[] actionMethods_;
  }
  for (VHostMethod*& method : eventMethods_) {
    delete method;
    method = nullptr;
  }
  delete errorMethod_;
  // The areas the plug-in made go with it, and so do the forms' areas the
  // host still holds: once the package is gone their tokens name nothing,
  // and their sheets may not outlive the services they are made of.
  while (!areas_[kAreaListOffscreen].empty()) {
    // Each round takes the front afresh; the loop ends because DeleteOffscreenArea takes the area
    // off this list before deleting it.
    auto* area = static_cast<CXPlugIn*>(areas_[kAreaListOffscreen].front());
    DeleteOffscreenArea(area);
  }
  while (!areas_[kAreaListPrinting].empty()) {
    VFrame* printing = areas_[kAreaListPrinting].front();
    RemoveArea(printing);
    delete printing;
  }
  while (!areas_[kAreaListLive].empty()) {
    VFrame* area = areas_[kAreaListLive].front();
    area->Close();
    RemoveArea(area);
    delete area;
  }
}

VPlugIn* CXPackage::CreateArea(int32_t selector, AreaEventBlock* block) {
  return selector == 1 ? new CXPlugIn(this, block) : nullptr;
}

VFrame* CXPackage::CreatePrintingArea(int32_t selector, AreaEventBlock* block) {
  return selector == 1 ? new CXPrintingPlugIn(this, block) : nullptr;
}

VDesignPlugIn* CXPackage::CreateDesignArea(int32_t selector, AreaEventBlock* block) {
  return selector == 1 ? new CXDesignArea(block, kCXSheetAreaKind) : nullptr;
}

// --- settings -------------------------------------------------------------------

bool CXPackage::SetSetting(int32_t number, int32_t value) {
  switch (number) {
    case 0: setting0_ = value != 0; return true;
    case 1: setting1_ = value != 0; return true;
    case 2: defaultColumns_ = value; return true;
    case 3: defaultRows_ = value; return true;
    case 4: minWidth_ = int16_t(value); return true;
    case 5: minHeight_ = int16_t(value); return true;
    case 6: showConversionWarning_ = value != 0; return true;
    default: return false;
  }
}

bool CXPackage::GetSetting(int32_t number, int32_t* value) const {
  switch (number) {
    case 0: *value = setting0_; return true;
    case 1: *value = setting1_; return true;
    // A stored -1 means that no default was set, and the built-in number is reported in its place.
    case 2: *value = defaultColumns_ == -1 ? kCXDefaultColumns : defaultColumns_; return true;
    case 3: *value = defaultRows_ == -1 ? kCXDefaultRows : defaultRows_; return true;
    case 4: *value = minWidth_; return true;
    case 5: *value = minHeight_; return true;
    case 6: *value = showConversionWarning_; return true;
    default: return false;
  }
}

void CXPackage::NewDocumentSize(int32_t* columns, int32_t* rows) const {
  // The two defaults count only as a pair. With 20 columns set and the rows still at -1, a new
  // document gets both built-in numbers, though GetSetting reports 20 columns.
  if (defaultColumns_ != -1 && defaultRows_ != -1) {
    *columns = defaultColumns_;
    *rows = defaultRows_;
  } else {
    *columns = kCXDefaultColumns;
    *rows = kCXDefaultRows;
  }
}

void CXPackage::NextUntitledName(VString* name) {
  ++untitledCounter_;
  char text[24];
  // The longest result is 6 characters of prefix, 11 for a negative int and the closing zero, 18
  // in all, so 24 are enough.
  std::snprintf(text, sizeof text, "Sheet %d", int(untitledCounter_));
  name->SetCString(text, 1);
}

// --- areas ----------------------------------------------------------------------

uint32_t CXPackage::AreaToken(CXPlugIn* area) {
  if (!area) return 0;
  // The token is made on first request and kept in the area. It is registered as a VFrame pointer
  // because AreaOfToken casts the looked-up value back to exactly that type.
  if (area->Token() == 0) area->SetToken(slotTokens_.Register(static_cast<VFrame*>(area)));
  return area->Token();
}

CXPlugIn* CXPackage::AreaOfToken(uint32_t token) {
  auto* frame = static_cast<VFrame*>(slotTokens_.Lookup(token));
  if (!frame) return nullptr;
  const int16_t list = AreaListOf(frame);
  // A printing object's token leads to the sheet being printed, not to the printing object itself.
  if (list == kAreaListPrinting) {
    auto* printing = dynamic_cast<CXPrintingPlugIn*>(frame);
    return printing ? printing->Area() : nullptr;
  }
  if (list != kAreaListLive && list != kAreaListOffscreen) return nullptr;
  return dynamic_cast<CXPlugIn*>(frame);
}

void CXPackage::SlotTokenSet(intptr_t slot, uint32_t token) {
  auto* frame = reinterpret_cast<VFrame*>(slot);
  if (token != 0 && AreaListOf(frame) == kAreaListPrinting) {
    // The printed area answers to the printing object's token.
    if (auto* printing = dynamic_cast<CXPrintingPlugIn*>(frame); printing && printing->Area())
      printing->Area()->SetToken(token);
    return;
  }
  // From here on only live areas are served; an offscreen area keeps the token that AreaToken gave
  // it.
  if (token == 0 || AreaListOf(frame) != kAreaListLive) return;
  auto* area = dynamic_cast<CXPlugIn*>(frame);
  if (!area) return;
  if (area->Token() != token) {
    // A token the package handed out first gives way to the host's.
    if (area->Token() != 0) slotTokens_.Release(area->Token());
    area->SetToken(token);
  }
  // This runs even when the token is unchanged, so the variable is written again on each such
  // call.
  area->PutTokenInVariable();
}

void CXPackage::ForgetArea(CXPlugIn* area) {
  if (area->Token() != 0) slotTokens_.Release(area->Token());
  area->SetToken(0);
  // The lookup has to follow the release: if the last error belonged to this area, its token no
  // longer resolves and the record is cleared.
  if (lastErrorArea_ != 0 && !slotTokens_.Lookup(lastErrorArea_)) lastErrorArea_ = 0;
}

CXPlugIn* CXPackage::MakeOffscreenArea() {
  auto* area = new CXPlugIn(this);
  // Listing the area makes its token resolvable and puts it in the package's ownership, until
  // DeleteOffscreenArea or the destructor deletes it.
  AddArea(kAreaListOffscreen, area);
  area->NewDocument();
  AreaToken(area);
  return area;
}

bool CXPackage::DeleteOffscreenArea(CXPlugIn* area) {
  // Live and printing areas are refused here, so a caller holding a form's area cannot delete it
  // this way.
  if (!area || AreaListOf(area) != kAreaListOffscreen) return false;
  area->Close();
  RemoveArea(area);
  delete area;
  return true;
}

void CXPackage::AddDocument(CXDocument* document) {
  // A document is listed once however often it is added, so a single RemoveDocument is enough. The
  // destructor does not delete the documents listed here.
  if (std::find(documents_.begin(), documents_.end(), document) == documents_.end()) documents_.push_back(document);
}

void CXPackage::RemoveDocument(CXDocument* document) { std::erase(documents_, document); }

// --- texts and methods ----------------------------------------------------------

void CXPackage::PluginString(int16_t list, int16_t index, VString* text) const {
  // Emptied first, so a missing resource file or an index below 1 leaves an empty text rather than
  // the caller's old one.
  text->Empty(false);
  if (resFile_ && index > 0) resFile_->GetIndString(text, list, index);
}

Handle CXPackage::PluginColourTable(int16_t id) const {
  if (!resFile_) return nullptr;
  // LoadColorTable is given no file, so the plug-in's own resource file is put in use around the
  // call; the two calls must stay paired.
  resFile_->BeginUse();
  Handle table = LoadColorTable(id);
  resFile_->EndUse();
  return table;
}

void CXPackage::ErrorText(int32_t code, VString* text) const {
  text->Empty(false);
  // The upper bound guards the narrowing: 65537 would otherwise become 1 and fetch the text of
  // another error.
  if (code > 0 && code <= INT16_MAX) PluginString(kCXErrorList, int16_t(code), text);
}

void CXPackage::SetErrorMethod(const VString* name) {
  delete errorMethod_;
  // A null or empty name leaves no method set, which is how a caller removes one.
  errorMethod_ = name && name->GetLength() > 0 ? new VHostMethod(name) : nullptr;
}

VHostMethod* CXPackage::EventMethod(int32_t event) const {
  return event >= 0 && event < kCXEventCount ? eventMethods_[event] : nullptr;
}

void CXPackage::SetEventMethod(int32_t event, const VString* name) {
  if (event < 0 || event >= kCXEventCount) return;
  delete eventMethods_[event];
  eventMethods_[event] = name && name->GetLength() > 0 ? new VHostMethod(name) : nullptr;
}

VHostMethod* CXPackage::ActionMethod(int32_t action) const {
  return actionMethods_ && action >= 0 && action < kCXActionCount ? actionMethods_[action] : nullptr;
}

void CXPackage::SetActionMethod(int32_t action, const VString* name) {
  if (action < 0 || action >= kCXActionCount) return;
  // The table is made when the first action is set, with its entries zeroed, so deleting an entry
  // never set does nothing and ActionMethod returns null for it.
  if (!actionMethods_) actionMethods_ = new VHostMethod* [kCXActionCount] {};
  delete actionMethods_[action];
  actionMethods_[action] = name && name->GetLength() > 0 ? new VHostMethod(name) : nullptr;
}
