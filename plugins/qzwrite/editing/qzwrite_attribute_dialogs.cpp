// The attribute dialogs on attributes, states and tab stops handed to them,
// as the style sheet editor and find and replace open them.
#include "plugins/qzwrite/editing/qzwrite_attribute_dialogs.h"

#include <algorithm>
#include <vector>

#include "plugins/qzwrite/editing/qzwrite_border_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_font_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_select_char_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_style_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_tabulations_dialog.h"
#include "plugins/qzwrite/model/qzwrite_document.h"

namespace qzwrite_attribute_dialogs {

// The areas that put the dialogs in, the latest last.
struct Installer {
  // Compared only by address when an entry is removed; nothing here reads through it.
  const void* owner;
  // Kept as a plain pointer and handed to the tab stops dialog, so it has to stay valid until its
  // owner is removed.
  VResFileBase* resources;
  int16_t stringListBase;
};

// The list is a function-local static, built at the first call, so an install made during static
// initialisation still finds it ready.
std::vector<Installer>& Installers() {
  static std::vector<Installer> installers;
  return installers;
}

// The dialog run on copies; accepted, its result replaces what was handed.
template <typename Dialog, typename Read>
bool RunOnCopies(Dialog& dialog, QZWriteProperties* properties, QZWritePropertiesStates* states, Read read) {
  // A cancelled dialog returns before read runs, which leaves the caller's properties and states
  // as they were.
  if (!dialog.DoModal(0)) return false;
  read(dialog, properties, states);
  return true;
}

// False covers a cancelled dialog, a null argument, an unknown kind and an empty installer list
// alike; in each case the caller's records are unchanged.
bool RunAttributeDialog(QZWriteDocument* document, int16_t kind, QZWriteProperties* properties,
                        QZWritePropertiesStates* states) {
  if (Installers().empty() || properties == nullptr || states == nullptr) return false;
  // This refers into the vector, which an install or removal can shift or reallocate, so it is
  // read only while the dialog is constructed and not after DoModal.
  const Installer& from = Installers().back();
  switch (kind) {
    case QZWriteAttributeDialogs::kCharacters: {
      QZWriteFontDialog dialog(nullptr, document, *properties, *states, from.stringListBase);
      return RunOnCopies(dialog, properties, states, [](QZWriteFontDialog& d, auto* p, auto* s) {
        p->Assign(d.GetAttributes());
        s->Assign(d.GetStates());
      });
    }
    case QZWriteAttributeDialogs::kParagraphs: {
      QZWriteBulletParagraphDialog dialog(nullptr, document, *properties, *states);
      return RunOnCopies(dialog, properties, states, [](QZWriteBulletParagraphDialog& d, auto* p, auto* s) {
        p->Assign(d.Properties());
        s->Assign(d.States());
      });
    }
    case QZWriteAttributeDialogs::kBorders: {
      QZWriteBorderDialog dialog(nullptr, document, *properties, *states);
      return RunOnCopies(dialog, properties, states, [](QZWriteBorderDialog& d, auto* p, auto* s) {
        p->Assign(d.Attributes());
        s->Assign(d.States());
      });
    }
    default: return false;
  }
}

bool RunTabStopsDialog(QZWriteDocument* document, QZWriteTabs* tabs) {
  if (Installers().empty() || tabs == nullptr) return false;
  const Installer& from = Installers().back();
  QZWriteTabulationsDialog dialog(nullptr, -1, *tabs, document, from.resources, from.stringListBase);
  if (!dialog.DoModal(0)) return false;
  tabs->CopyFrom(dialog.GetTabs());
  return true;
}

}  // namespace qzwrite_attribute_dialogs

// Writes chosen only on acceptance, so a caller may preset it. The document is optional; when
// given, its host flag takes the outcome of a cancelled choice too.
bool QZWriteChooseBulletCharacter(QZWriteDocument* document, char16_t current, char16_t* chosen) {
  QZWriteSelectCharDialog dialog(nullptr, u"Wingdings", current, true, QZWriteFontDialog::SystemFonts());
  const bool accepted = dialog.DoModal(0);
  if (document) document->SetHostFlag(accepted);
  if (accepted) *chosen = dialog.GetCharacter();
  return accepted;
}

QZWriteBulletParagraphDialog::QZWriteBulletParagraphDialog(VPlugIn* area, QZWriteDocument* document,
                                                           const QZWriteProperties& properties,
                                                           const QZWritePropertiesStates& states)
    : QZWriteParagraphDialog(area, document, properties, states), bulletDocument_(document) {}

// The 8-bit code is widened to open the picker, but the answer may be any 16-bit code: first 0xB7
// opens at 0x00B7.
bool QZWriteBulletParagraphDialog::ChooseBullet(uint8_t first, uint16_t* chosen) {
  char16_t character = first;
  if (!QZWriteChooseBulletCharacter(bulletDocument_, char16_t(first), &character)) return false;
  *chosen = character;
  return true;
}

void QZWriteInstallAttributeDialogs(const void* owner, VResFileBase* resources, int16_t stringListBase) {
  using namespace qzwrite_attribute_dialogs;
  // Removing first keeps one entry per owner and moves a repeated install to the end: A, B, then A
  // again gives B, A. It must come before the hooks are set, since removing the sole owner clears
  // them.
  QZWriteRemoveAttributeDialogs(owner);
  Installers().push_back({owner, resources, stringListBase});
  QZWriteAttributeDialogs& dialogs = QZWriteAttributeDialogs::Shared();
  dialogs.attributes = RunAttributeDialog;
  dialogs.tabs = RunTabStopsDialog;
}

void QZWriteRemoveAttributeDialogs(const void* owner) {
  using namespace qzwrite_attribute_dialogs;
  std::vector<Installer>& installers = Installers();
  // remove_if keeps the order of the rest, so with A, B, C installed, removing C makes B the
  // source of the resources. An unknown owner removes nothing.
  installers.erase(std::remove_if(installers.begin(), installers.end(),
                                  [owner](const Installer& i) { return i.owner == owner; }),
                   installers.end());
  // The hooks can stay while an owner remains, because both functions look up the last installer
  // at every call.
  if (!installers.empty()) return;
  QZWriteAttributeDialogs& dialogs = QZWriteAttributeDialogs::Shared();
  dialogs.attributes = nullptr;
  dialogs.tabs = nullptr;
}
