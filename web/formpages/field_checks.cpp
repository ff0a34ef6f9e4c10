#include "web/formpages/field_checks.h"

void InputSizeForType(uint8_t, int16_t*, int16_t*, int16_t) {}
int16_t WriteFieldCheckScript(MemStream*) { return 0; }
int16_t WriteFieldCheckAttributes(MemStream*, Handle, FormPageContext*) { return 0; }
