// Web images: the replies to "/QZimg/" URLs (pictures of resources, of the
// form shown, of the picture library, of fields and variables) and to image
// files, and the picture reply itself.
//
// Contract:
// - A picture goes out as its kind says: GIF and JPEG bytes unchanged; a
//   picture ('PICT') is converted to JPEG through libjpeg-turbo, else to GIF.
//   A picture that cannot be converted or read gives a reply with a
//   Content-Length of 0. A converted copy is freed; the picture handed in
//   stays the caller's.
// - Results: 0 served, -43 nothing of that name, -108 memory, or the send
//   result; ReplySent is set once a reply went out.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr OSType kPictureKindGif = 0x47494620;   // 'GIF '
constexpr OSType kPictureKindJpeg = 0x4A504547;  // 'JPEG'
constexpr OSType kPictureKindPict = 0x50494354;  // 'PICT'

int16_t SendPictureReply(Handle picture, uint8_t expires, OSType kind);
// `url` is the URL after "/QZimg/" from `position` (the offset of its first
// element; 0 or less: the URL is searched for "/QZimg/").
int16_t SendWebImage(Handle url, int32_t position);
int16_t SendImageFile(Handle url, int32_t position);

// A picture of the database's picture library by id: a new handle (the
// caller's), or null.
Handle LookupLibraryPicture(int16_t id);

// Fills the session actions of images (web images and layout images) of
// the session dispatch; other actions go on to the hook installed before.
void InstallFormObjectActions();
