// The attribute dialogs the style sheet editor and the find and replace
// dialogs open on attributes they hold themselves (not on the selection):
// the font, paragraph and border dialogs and the tab stops dialog, put into
// QZWriteAttributeDialogs::Shared() while an area of the plug-in is there.
// Each works on what it is handed and writes it back only when accepted.
#pragma once

#include <cstdint>

#include "plugins/qzwrite/editing/qzwrite_paragraph_dialogs.h"

class QZWriteDocument;
class VResFileBase;

// The bullet character chosen with the special character dialog, in the
// fixed font "Wingdings", from the current character: true when accepted.
// The document's host flag takes the answer.
bool QZWriteChooseBulletCharacter(QZWriteDocument* document, char16_t current, char16_t* chosen);

// The paragraph dialog whose "any other character" bullet runs the special
// character dialog.
class QZWriteBulletParagraphDialog : public QZWriteParagraphDialog {
 public:
  QZWriteBulletParagraphDialog(VPlugIn* area, QZWriteDocument* document, const QZWriteProperties& properties,
                               const QZWritePropertiesStates& states);

 protected:
  bool ChooseBullet(uint8_t first, uint16_t* chosen) override;

 private:
  QZWriteDocument* bulletDocument_;
};

// An area puts the dialogs in with its resource file and string list base
// (owner: the area) and takes them out as it goes; while other areas are
// left, the latest one still there gives the resources.
void QZWriteInstallAttributeDialogs(const void* owner, VResFileBase* resources, int16_t stringListBase);
void QZWriteRemoveAttributeDialogs(const void* owner);
