#include "web/formobjects/web_images.h"

int16_t SendPictureReply(Handle, uint8_t, OSType) { return -43; }
int16_t SendWebImage(Handle, int32_t) { return -43; }
int16_t SendImageFile(Handle, int32_t) { return -43; }
Handle LookupLibraryPicture(int16_t) { return nullptr; }
void InstallFormObjectActions() {}
