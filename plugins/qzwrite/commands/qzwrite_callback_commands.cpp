// The language's user methods: their registration commands, the last
// error, and the calls the areas and documents make.
#include "plugins/qzwrite/area/qzwrite_main.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "plugins/qzwrite/editing/qzwrite_editing_site.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"

namespace qzwrite_callback_commands {

constexpr int32_t kLastErrorCommand = 28;
constexpr int32_t kErrorMethodCommand = 52;
constexpr int32_t kMenuMethodCommand = 57;
constexpr int32_t kEventMethodCommand = 58;
constexpr int32_t kCommandMethodCommand = 116;
constexpr int32_t kEventMethodNameCommand = 170;
constexpr int32_t kCommandMethodNameCommand = 171;
constexpr int32_t kErrorMethodNameCommand = 172;
// Reported through CloseArea when a command that names an area gives an event number outside the
// range below.
constexpr int16_t kBadEventNumber = 1044;

// Slots are indexed by event + 1, so event -1 uses slot 0 and event 10 uses slot 11. Each use of
// slots[event + 1] in CallbackCommand stands behind this test.
bool IsEventNumber(int16_t event) { return event >= -1 && event <= 10; }

}  // namespace qzwrite_callback_commands

using namespace qzwrite_callback_commands;

// P1 of 0 addresses the package-wide slots and opens no area. Any other P1 opens the area: its
// menu and command slots live in the document, its event slots in the plug-in object. False means
// only that the number belongs to another group; errors go out through CloseArea.
bool QZWriteMain::CallbackCommand(QZWriteCommandCall& call) {
  QZWriteDocument* document = nullptr;
  VStr<255> name;
  switch (call.command) {
    case kLastErrorCommand: {
      // The error stays recorded: the command closes with it.
      if (!call.OpenArea(&document)) {
        call.ResultLong(kQZWriteNotAnArea);
        return true;
      }
      const int32_t error = document->GetLastError();
      call.ResultLong(error);
      call.CloseArea(int16_t(error));
      return true;
    }
    case kErrorMethodCommand:
      call.String(1, &name);
      callbacks_.ErrorMethod().Register(&name);
      return true;
    case kErrorMethodNameCommand:
      call.ResultString(&callbacks_.ErrorMethod().name);
      return true;
    case kMenuMethodCommand:
    case kCommandMethodCommand: {
      // Commands 57 and 116 differ only in the slot they fill, so this flag picks the slot at both
      // levels.
      const bool menu = call.command == kMenuMethodCommand;
      call.String(2, &name);
      if (call.Long(1) == 0) {
        (menu ? callbacks_.MenuMethod() : callbacks_.CommandMethod()).Register(&name);
        return true;
      }
      if (!call.OpenArea(&document)) return true;
      QZWriteLanguageMethods& methods = document->LanguageMethods();
      (menu ? methods.menu : methods.command).Register(&name);
      call.CloseArea(0);
      return true;
    }
    case kCommandMethodNameCommand:
      // Emptied before OpenArea, so that a failed opening leaves an empty string in the result
      // storage.
      call.ResultString(u"");
      if (call.Long(1) == 0) {
        call.ResultString(&callbacks_.CommandMethod().name);
        return true;
      }
      if (!call.OpenArea(&document)) return true;
      call.ResultString(&document->LanguageMethods().command.name);
      call.CloseArea(0);
      return true;
    case kEventMethodCommand: {
      const int16_t event = call.Integer(2);
      call.String(3, &name);
      if (call.Long(1) == 0) {
        // With P1 of 0 a number outside the range is passed over, as no area context is open to
        // carry 1044.
        if (IsEventNumber(event)) callbacks_.EventMethods().slots[event + 1].Register(&name);
        return true;
      }
      if (!call.OpenArea(&document)) return true;
      int16_t error = 0;
      if (!IsEventNumber(event)) {
        // Event 11 with a name closes with 1044; event 11 with an empty name closes with 0.
        error = name.GetLength() > 0 ? kBadEventNumber : 0;
      } else if (auto* area = dynamic_cast<QZWritePlugIn*>(AreaOfDocument(document))) {
        area->EventMethods().slots[event + 1].Register(&name);
      }
      call.CloseArea(error);
      return true;
    }
    case kEventMethodNameCommand: {
      const int16_t event = call.Integer(2);
      call.ResultString(u"");
      if (call.Long(1) == 0) {
        if (IsEventNumber(event)) call.ResultString(&callbacks_.EventMethods().slots[event + 1].name);
        return true;
      }
      if (!call.OpenArea(&document)) return true;
      int16_t error = 0;
      // Unlike registering, asking for the name of an event outside the range gives 1044 in each
      // case.
      if (!IsEventNumber(event))
        error = kBadEventNumber;
      else if (auto* area = dynamic_cast<QZWritePlugIn*>(AreaOfDocument(document)))
        call.ResultString(&area->EventMethods().slots[event + 1].name);
      call.CloseArea(error);
      return true;
    }
    default:
      return false;
  }
}

// --- the calls -----------------------------------------------------------------

void QZWriteMain::KeepContext(bool before) {
  // The kept contexts form a stack: the call before a method pushes, the call after it pops, so
  // nested methods unwind in reverse order and the calls must come in pairs.
  if (before) {
    // The flag lives in the document, not in the context, so it has to be kept beside the copy.
    const bool inCommand = context_.document != nullptr && context_.document->IsInLanguageCommand();
    keptContexts_.push_back(KeptContext{context_, inCommand});
    return;
  }
  if (keptContexts_.empty()) return;
  const KeptContext kept = keptContexts_.back();
  keptContexts_.pop_back();
  // An area the method deleted has left no document here (AreaRemoving).
  context_ = kept.context;
  // Written back after the context, and only while that context still has a document.
  if (context_.document != nullptr) context_.document->SetInLanguageCommand(kept.inCommand);
}

void QZWriteMain::RefreshAfterMethod(QZWriteDocument* document) {
  // The method that just ran may have removed the area, so the area is looked up before the
  // document is used for anything else.
  if (AreaOfDocument(document) == nullptr) return;
  if (QZWriteEditingSite* site = document->GetEditingSite()) site->MarkFormatBar();
  if (QZWriteCommandSite* area = document->GetCommandSite()) area->MarkStatusStale();
}

bool QZWriteMain::CallEventMethod(VFrame* area, int16_t event, int32_t value) {
  // A frame that is not a QZWritePlugIn has no event slots of its own, and null is passed for
  // them.
  auto* plugIn = dynamic_cast<QZWritePlugIn*>(area);
  return callbacks_.CallEventMethod(plugIn ? &plugIn->EventMethods() : nullptr, AreaReference(area), event, value);
}

bool QZWriteMain::CallCommandMethod(QZWriteDocument* document, int32_t command) {
  if (document == nullptr) return false;
  const bool called =
      callbacks_.CallCommandMethod(&document->LanguageMethods().command, AreaReference(AreaOfDocument(document)),
                                   command);
  if (called) RefreshAfterMethod(document);
  return called;
}

bool QZWriteMain::CallMenuMethod(QZWriteDocument* document, int32_t command) {
  if (document == nullptr) return false;
  const bool called =
      callbacks_.CallMenuMethod(&document->LanguageMethods().menu, AreaReference(AreaOfDocument(document)), command);
  if (called) RefreshAfterMethod(document);
  return called;
}

// Both hooks look up gQZWriteMain at the time of the call instead of holding this object, so they
// answer false once it is null.
void QZWriteMain::AttachDocument(QZWriteDocument* document) {
  if (document == nullptr) return;
  // The menu method is tried first. The command method is called only if that answered false, so
  // one command does not run both.
  document->CommandMethods().filter.method = [document](int32_t command) {
    return gQZWriteMain != nullptr &&
           (gQZWriteMain->CallMenuMethod(document, command) || gQZWriteMain->CallCommandMethod(document, command));
  };
  document->SetAreaEventHook(
      [](void* context, int16_t event, int32_t argument) {
        // The context is the document given as the last argument of SetAreaEventHook; the two
        // types must stay the same for this cast to hold.
        auto* owner = static_cast<QZWriteDocument*>(context);
        return gQZWriteMain != nullptr &&
               gQZWriteMain->CallEventMethod(gQZWriteMain->AreaOfDocument(owner), event, argument);
      },
      document);
}
