#include "web/formpages/object_layout.h"

int32_t WebObjectId(Handle, Handle) { return 0; }
Handle WebObjectById(int32_t, Handle) { return nullptr; }
uint8_t FormWebOptions(const FormWindow*) { return 0; }
bool IsBackgroundPicture(Handle) { return false; }
Handle FindBackgroundPicture(Handle) { return nullptr; }
bool IsWebVisibleObject(Handle) { return false; }
bool ObjectHasValue(FormPageContext*, Handle) { return true; }
Handle FindButtonOverRect(Handle, Handle) { return nullptr; }
void ObjectDisplayFormat(FormPageContext*, Handle, StringPtr format) { format[0] = 0; }
bool AllObjectsPlain(FormPageContext*, Handle) { return true; }
void ObjectListBounds(Handle, Rect* bounds, int16_t* count, int16_t* w, int16_t* h) {
  *bounds = Rect{0, 0, 0, 0};
  *count = 0;
  *w = *h = 0;
}
void ObjectRectForHtml(Handle, Rect* rect) { *rect = Rect{0, 0, 0, 0}; }
int16_t WriteAlignAttribute(MemStream*, const Rect&, Handle) { return 0; }
bool WriteHorizontalRule(MemStream*, Handle) { return true; }
void RemoveEntriesBelow(int16_t, RowSpan**) {}
void DisposeRowSpans(RowSpan**) {}
void SortObjectsByPosition(Handle*) {}
Handle DuplicateFormObject(Handle) { return nullptr; }
bool WebFormBandsOf(int16_t, int16_t, WebFormBands*) { return false; }
Handle SplitFormForWeb(Handle, const WebFormBands&, Handle* header) {
  *header = nullptr;
  return nullptr;
}
int16_t WebLayoutCount(Handle) { return 0; }
Handle WebLayoutEntry(Handle, int16_t) { return nullptr; }
void DisposeWebLayout(Handle) {}
