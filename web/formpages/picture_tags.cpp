#include "web/formpages/picture_tags.h"

int32_t NextPictureNumber() { return 1; }
void ResetPictureNumber() {}
int32_t ChartPictureNumber(const TaggedValue*) { return 0; }
Handle PictureVariableImgTag(const TaggedValue*, ConstStringPtr, uint8_t) { return nullptr; }
Handle FieldPictureImgTag(const TaggedValue*, int16_t, int16_t, int32_t) { return nullptr; }
Handle PictureFieldImgTag(const TaggedValue*, int16_t, int16_t, int32_t) { return nullptr; }
