// The language commands' dispatch and area context.
#include <algorithm>

#include "plugins/qzwrite/area/qzwrite_main.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwrite_dispatch {

// Runs a language command by its number, offering it to the command groups in turn, and keeps the
// area context that a command works in. A reference resolves to an area, the list that area is in
// decides how its document is reached, and OpenAreaContext makes that document current until
// CloseAreaContext records and reports the error. areaReferences_ pairs areas with tokens, and an
// entry counts only while slotTokens_ still resolves its token to the same area.
constexpr int16_t kFirstPackageCommand = 100;
constexpr int16_t kLastCommand = 172;
constexpr int16_t kFirstBasicCommand = 2;
constexpr int16_t kLastBasicCommand = 91;

// Numbers of the basic range that do nothing at all: no area check, no
// error.
bool IsIdleBasicCommand(int32_t command) {
  switch (command) {
    case 6: case 7: case 8: case 23: case 33: case 55: case 56: case 64: case 66: case 67:
    case 81: case 82: case 83:
      return true;
    default:
      return false;
  }
}

}  // namespace qzwrite_dispatch

using namespace qzwrite_dispatch;

void QZWriteMain::DoCommand(int32_t selector, void* block, intptr_t* result) {
  if (selector < 95) {
    DoBasicCommand(selector, block, result);
    return;
  }
  // Numbers 95 to 99 lie between the two ranges and are dropped here without an error; 92 to 94 go
  // to DoBasicCommand and are dropped there.
  if (selector < kFirstPackageCommand || selector > kLastCommand) return;
  RunCommand(selector, block, result);
}

void QZWriteMain::DoBasicCommand(int32_t selector, void* block, intptr_t* result) {
  if (selector < kFirstBasicCommand || selector > kLastBasicCommand || IsIdleBasicCommand(selector)) return;
  RunCommand(selector, block, result);
}

void QZWriteMain::RunCommand(int32_t selector, void* block, intptr_t* result) {
  QZWriteCommandCall call{selector, static_cast<void**>(block), result, this};
  // The first group that returns true ends the command, so a group must return false for numbers
  // it does not own or the later groups never see them.
  if (QZWriteTextCommand(call)) return;
  if (QZWriteAttributeCommand(call)) return;
  if (QZWriteStyleCommand(call)) return;
  if (QZWriteSettingCommand(call)) return;
  if (QZWriteStorageCommand(call)) return;
  if (QZWriteObjectCommand(call)) return;
  if (QZWriteControlCommand(call)) return;
  if (CallbackCommand(call)) return;
  (void)PackageCommand(call);
}

// --- areas and their references ---------------------------------------------

VFrame* QZWriteMain::AreaOfReference(uint32_t reference) const {
  if (reference == 0) return nullptr;
  auto* frame = static_cast<VFrame*>(slotTokens_.Lookup(reference));
  if (frame == nullptr) return nullptr;
  // A token may still resolve to a frame that is in none of the area lists; such a frame is
  // answered as no area.
  const int16_t list = AreaListOf(frame);
  return list >= kAreaListLive && list <= kAreaListPrinting ? frame : nullptr;
}

uint32_t QZWriteMain::AreaReference(VFrame* area) {
  if (area == nullptr) return 0;
  // An area keeps its reference for as long as the token resolves to it, so asking twice gives the
  // same number.
  for (const auto& [frame, token] : areaReferences_)
    if (frame == area && slotTokens_.Lookup(token) == area) return token;
  std::erase_if(areaReferences_, [this](const auto& entry) { return slotTokens_.Lookup(entry.second) != entry.first; });
  const uint32_t token = slotTokens_.Register(area);
  areaReferences_.emplace_back(area, token);
  return token;
}

void QZWriteMain::SlotTokenSet(intptr_t area, uint32_t token) {
  const auto* frame = reinterpret_cast<const VFrame*>(area);
  // The area's earlier entry goes together with the stale ones, so a new token replaces the old;
  // token 0 only removes.
  std::erase_if(areaReferences_, [this, frame](const auto& entry) {
    return entry.first == frame || slotTokens_.Lookup(entry.second) != entry.first;
  });
  if (frame != nullptr && token != 0) areaReferences_.emplace_back(frame, token);
  // A form's area is named by its object's variable.
  if (token != 0 && AreaListOf(frame) == kAreaListLive)
    if (auto* live = dynamic_cast<QZWritePlugIn*>(const_cast<VFrame*>(frame))) live->PutReferenceInVariable(token);
}

void QZWriteMain::AreaRemoving(VFrame* area) {
  // This has to run while the area is still in its list: DocumentOfArea goes by the list, and
  // without its answer the contexts would keep pointing at the document.
  if (QZWriteDocument* document = DocumentOfArea(area)) {
    if (context_.document == document) context_ = AreaContext{};
    for (KeptContext& kept : keptContexts_)
      if (kept.context.document == document) kept = KeptContext{AreaContext{}, false};
  }
  // Only an offscreen area's tokens are released here. Entries of other areas stay until a later
  // call finds them stale.
  if (AreaListOf(area) != kAreaListOffscreen) return;
  std::erase_if(areaReferences_, [this, area](const auto& entry) {
    if (entry.first != area) return false;
    slotTokens_.Release(entry.second);
    return true;
  });
}

QZWriteDocument* QZWriteMain::DocumentOfArea(VFrame* area) const {
  switch (area != nullptr ? AreaListOf(area) : int16_t(kAreaListNone)) {
    case kAreaListLive:
    case kAreaListOffscreen: {
      auto* plugIn = dynamic_cast<QZWritePlugIn*>(area);
      return plugIn != nullptr ? plugIn->GetDocument() : nullptr;
    }
    case kAreaListOutput:
    case kAreaListPrinting: {
      // Output and printing areas reach their document through the owner interface, not through
      // the plug-in class.
      auto* owner = dynamic_cast<QZWriteDocumentOwner*>(area);
      return owner != nullptr ? owner->OwnedDocument() : nullptr;
    }
    default:
      return nullptr;
  }
}

VFrame* QZWriteMain::AreaOfDocument(const QZWriteDocument* document) const {
  if (document == nullptr) return nullptr;
  for (int16_t list = kAreaListLive; list <= kAreaListPrinting; ++list)
    for (VFrame* area : areas_[list])
      if (DocumentOfArea(area) == document) return area;
  return nullptr;
}

// --- the area context ----------------------------------------------------------

bool QZWriteMain::OpenAreaContext(void** params, QZWriteDocument** document, QZWriteEngine** engine) {
  const uint32_t reference = params != nullptr && params[0] != nullptr ? *static_cast<uint32_t*>(params[0]) : 0;
  QZWriteDocument* found = DocumentOfArea(AreaOfReference(reference));
  if (document) *document = found;
  if (engine) *engine = found != nullptr ? found->GetCurrent() : nullptr;
  if (found == nullptr) {
    // The context is emptied first, so that the error is not recorded on the document of an
    // earlier command.
    context_ = AreaContext{};
    CloseAreaContext(kQZWriteNotAnArea);
    return false;
  }
  context_.document = found;
  context_.area = reference;
  // Typing done before the command is closed off as an undo step of its own, so the command's
  // changes do not join it.
  if (QZWriteUndo* undo = found->GetUndo()) undo->CloseTypingStep();
  found->SetInLanguageCommand(true);
  return true;
}

void QZWriteMain::CloseAreaContext(int16_t error) {
  if (context_.document != nullptr) context_.document->SetLastError(error);
  // The error method may run commands of its own: the context is this
  // command's again afterwards.
  callbacks_.ReportError(context_.area, error);
  // Tested again because the context may have been emptied by AreaRemoving while the error was
  // being reported.
  if (context_.document != nullptr) context_.document->SetInLanguageCommand(false);
}
