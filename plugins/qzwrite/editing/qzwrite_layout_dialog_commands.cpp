// The area's commands that run the paragraph, interline, border and
// columns dialogs.
#include "plugins/qzwrite/editing/qzwrite_attribute_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_border_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_paragraph_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"

// Each case runs its dialog modally, passes the outcome to the host flag, and changes the document
// only on acceptance. Without a document or a current text nothing opens.
void QZWritePlugIn::RunLayoutDialogCommand(int32_t command) {
  QZWriteDocument* document = document_;
  QZWriteEngine* engine = document ? document->GetCurrent() : nullptr;
  if (!engine) return;
  bool accepted = false;
  int16_t error = 0;
  switch (command) {
    case 724: {
      // This dialog gets only the one value, not the selection and states the paragraph and border
      // dialogs take, and its result is set as a single attribute. The case returns directly
      // because it has no error to report.
      QZWriteInterlineDialog dialog(this, engine->GetProperty(qzattr::kInterline));
      accepted = dialog.DoModal(0);
      document->SetHostFlag(accepted);
      if (accepted) document->SetParaAttribute(qzattr::kInterline, dialog.GetValue());
      return;
    }
    case 752: {
      QZWriteBulletParagraphDialog dialog(this, document, engine->Selection(), engine->States());
      accepted = dialog.DoModal(0);
      // Set on cancel too, so the flag reflects this command and not an earlier one.
      document->SetHostFlag(accepted);
      if (accepted) error = QZWriteParagraphDialog::ApplyToSelection(document, dialog);
      break;
    }
    case 754: {
      QZWriteBorderDialog dialog(this, document, engine->Selection(), engine->States());
      accepted = dialog.DoModal(0);
      document->SetHostFlag(accepted);
      if (accepted) error = QZWriteBorderDialog::ApplyToSelection(document, dialog);
      break;
    }
    case 756: {
      QZWriteColumnsDialog dialog(this, document);
      accepted = dialog.DoModal(0);
      document->SetHostFlag(accepted);
      if (accepted) dialog.ApplyToDocument();
      break;
    }
    default: return;
  }
  // Only the paragraph and border cases can set an error; after a cancel it is still 0.
  if (error != 0) ReportCommandError(error);
}
