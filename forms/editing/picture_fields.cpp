#include "forms/editing/picture_fields.h"

bool ReadPictureTrailer(Handle, PictureTrailer* out) { *out = {}; return false; }
bool WritePictureTrailer(Handle, const PictureTrailer&) { return false; }
int16_t PictureDisplayFormat(Handle) { return 0; }
void TrackPictureField(Point, Handle, Handle, FormEventContext*) {}
bool ChooseTransferMode(int16_t*, FormEventContext*) { return false; }
void StorePictureModeIndex(PictureMove*) {}
