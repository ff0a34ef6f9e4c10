// Pictures (PICT versions 1 and 2) drawn through a device context, and
// turned into enhanced metafiles.
//
// The picture is read by the layer's picture player, whose every shape,
// line, text run and bit copy comes here and is drawn with GDI calls on the
// context: so a metafile context records the picture as drawing records, and
// a bitmap context gets the pixels the toolbox port would have drawn (shapes
// by the same scan conversion, patterns and transfer modes by the same
// rules). Clip opcodes clip within the context's own clip, which is put back
// afterwards together with its colours, mix, text alignment and objects.
//
// A damaged picture (not a picture, data short of its lengths, counts that
// disagree with the data, no end opcode) answers kParam; what was drawn
// before the fault stays on a drawing context, and the conversion gives no
// metafile.
#pragma once

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/qd/qd_types.h"

namespace gdi {

// The picture's frame mapped onto rect (device coordinates of dc).
OSErr DrawPictureOnDC(win::HDC dc, PicHandle picture, const win::RECT* rect);

// A new metafile (the caller deletes it) of the picture at its frame's size
// in pixels; *metafile is null on an error.
OSErr PictureToMetafile(PicHandle picture, win::HENHMETAFILE* metafile);

}  // namespace gdi
