#include "web/formpages/form_pages.h"

void WriteDocumentType(MemStream*, bool) {}
void WriteGeneratorLine(MemStream*) {}
int16_t WriteFormPage(uint8_t, Handle, MemStream*) { return kNoFormRecord; }
int16_t WriteFormPage32(uint8_t, Handle, MemStream*) { return kNoFormRecord; }
int16_t WriteFormPage40(uint8_t, Handle, MemStream*) { return kNoFormRecord; }
int16_t WriteListPage(uint8_t, Handle, Handle, MemStream*) { return kNoFormRecord; }
int16_t SendMenuBarPage(int16_t) { return 0; }
int16_t SendCloseWindowPage(Handle, int32_t) { return 0; }
int16_t WriteGridTable(MemStream*, GridCell*, int16_t, int16_t, int16_t) { return 0; }
