#include "commands/dispatch/array_parameters.h"
int32_t GetTextArrayParam(CommandFrame*, int16_t) { return {}; }
void GetTextArrayElement(int32_t, StringPtr) {  }
void SizeTextArrayParam(CommandFrame*, int16_t, int32_t) {  }
void AppendTextArrayElement(ConstStringPtr) {  }
void SetTextArrayElement(int32_t, ConstStringPtr) {  }
void StoreTextArrayParam(CommandFrame*, int16_t) {  }
int32_t GetNumericArrayParam(CommandFrame*, int16_t, TaggedValue*) { return {}; }
int16_t SizeNumericArrayParam(CommandFrame*, int16_t, int32_t, TaggedValue*) { return {}; }
int32_t GetNumericArrayElement(const TaggedValue*, int32_t) { return {}; }
void SetNumericArrayElement(TaggedValue*, int32_t, int32_t) {  }
void StoreNumericArrayParam(CommandFrame*, int16_t, TaggedValue*) {  }
