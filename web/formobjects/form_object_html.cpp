#include "web/formobjects/form_object_html.h"

int16_t WriteTextAsHtml(MemStream* stream, Handle, int16_t) { return stream ? stream->firstError : 0; }
int16_t WriteEncodedPString(MemStream* stream, ConstStringPtr, int16_t) { return stream ? stream->firstError : 0; }
void WriteHtmlColor(MemStream*, int32_t) {}
int16_t WriteFontColorTag(MemStream*, int32_t) { return 0; }
void WriteFormPageHead(MemStream*) {}
void WriteFormPageBody(MemStream*, Handle, ConstStringPtr) {}
void SetWebFormRefreshDelay(int32_t) {}
bool WriteFieldObject(FormWindow*, MemStream*, Handle, void*) { return false; }
bool WriteActiveObject(const VariableObject*, MemStream*, Handle, FormWindow*) { return false; }
void WriteStaticText(MemStream*, Handle, FormWindow*) {}
void WriteBooleanInputs(MemStream*, ConstStringPtr, ConstStringPtr, bool) {}
void WritePictureObject(MemStream*, Handle, const VariableObject*, FormWindow*) {}
void WriteButtonImage(FormWindow*, MemStream*, Handle, Handle) {}
Handle LayoutBackgroundUrl(Handle) { return nullptr; }
