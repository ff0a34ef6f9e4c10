#include "web/browser/web_forms.h"

WebFormState* WebFormStateOf(FormWindow*) { return nullptr; }
void WaitForWebForm() {}
int16_t WaitForPageRequest() { return 0; }
int16_t ShowWebPage(Handle) { return 0; }
void RunSessionMethod(int16_t) {}
int16_t AskSessionForPage(MemStream*, int16_t) { return 0; }
int16_t OpenWebFormContext(Rect*, FormWindow*, uint8_t) { return 0; }
void CloseWebFormContext(FormWindow*, uint8_t) {}
void ApplyPostedForm(FormWindow*, MemStream*) {}
void ApplyWebFormRequest(FormWindow*, Handle) {}
void ResetFormButtons(FormWindow*) {}
void AssignPostedValue(ConstStringPtr, Handle) {}
void ApplyPostedVariable(FormWindow*, ConstStringPtr, int16_t, Handle) {}
void ApplyPostedField(FormWindow*, ConstStringPtr, Handle) {}
bool ApplyPostedClickPoint(FormWindow*, ConstStringPtr, Handle) { return false; }
void ApplyImageClick(FormWindow*) {}
void ApplyObjectClick(FormWindow*) {}
void FillWebFormShellHooks(FormShellHooks*) {}
void ClickSessionArea(int32_t, ConstStringPtr, uint8_t, Point) {}
