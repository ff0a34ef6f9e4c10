// Pictures placed by shapes: layout by draw mode, then drawing through
// enhanced metafiles (tiled, transparent or played straight).
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/root/verrors.h"
#include "framework/views/geometry/vpicture_shape.h"
#include "framework/views/port/vmetafile_port.h"
#include "framework/views/port/vport.h"
#include "platform/gdi/gdi_pictures.h"

namespace {

// The layer's own drawing of PICT data into an enhanced metafile, for when
// the host has no conversion to give; a damaged picture records the layer's
// error on the picture and gives none.
VEMFPicture* PictToMetafilePicture(VPICTPicture* pict) {
  win::HENHMETAFILE metafile = nullptr;
  const OSErr err = gdi::PictureToMetafile(pict->GetData(), &metafile);
  if (err != 0 || !metafile) {
    // Success without a metafile is recorded as a lack of memory, so the picture carries an error
    // either way.
    pict->SetError(err != 0 ? err : OSErr(verr::kNoMemory));
    return nullptr;
  }
  return TakeMetafileAsPicture(metafile);
}

// The metafile a picture is drawn through (the caller deletes it), or null.
win::HENHMETAFILE PlayableMetafile(VPicture* picture) {
  if (!picture || !picture->HasData()) return nullptr;
  VPicture* emf = nullptr;
  if (picture->GetKind() == kPictureKindEMF) {
    emf = picture;
  } else if (picture->GetKind() == kPictureKindPICT) {
    auto* pict = static_cast<VPICTPicture*>(picture);
    // A PICT is converted once and the result kept on the picture for later drawings. ConvertFrom
    // is tried first; only if it fails or leaves no data does the layer's own drawing step in.
    if (!pict->GetDrawingCache()) {
      auto* converted = new VEMFPicture;
      if (converted->ConvertFrom(*pict) == 0 && converted->HasData()) {
        pict->SetDrawingCache(converted);
      } else {
        delete converted;
        converted = PictToMetafilePicture(pict);
        if (converted) pict->SetDrawingCache(converted);
      }
    }
    emf = pict->GetDrawingCache();
  }
  Handle data = emf ? emf->GetData() : nullptr;
  if (!data || !*data || !gMemoryMgr) return nullptr;
  // GDI copies the bits into a new metafile, so the caller can delete it without touching the
  // picture's or the cache's data.
  return win::SetEnhMetaFileBits(uint32_t(gMemoryMgr->GetHandleSize(data)), reinterpret_cast<uint8_t*>(*data));
}

// The metafile rendered on white into a new memory context of the size;
// false when the context or bitmap cannot be made.
bool RenderTile(win::HDC port, win::HENHMETAFILE metafile, int32_t w, int32_t h, win::HDC* memory,
                win::HGDIOBJ* kept) {
  *memory = win::CreateCompatibleDC(port);
  if (!*memory) return false;
  // A size of zero or less counts as failure, and the context is dropped again, so on false the
  // caller has nothing to release.
  win::HBITMAP bitmap = w > 0 && h > 0 ? win::CreateCompatibleBitmap(port, w, h) : nullptr;
  if (!bitmap) {
    win::DeleteDC(*memory);
    return false;
  }
  *kept = win::SelectObject(*memory, bitmap);
  win::SetStretchBltMode(port, win::COLORONCOLOR);
  win::SetStretchBltMode(*memory, win::COLORONCOLOR);
  const win::RECT all{0, 0, w, h};
  win::FillRect(*memory, &all, static_cast<win::HBRUSH>(win::GetStockObject(win::WHITE_BRUSH)));
  win::PlayEnhMetaFile(*memory, metafile, &all);
  // GDI batches its calls; the flush finishes the drawing before the tile is copied from.
  win::GdiFlush();
  return true;
}

void DropTile(win::HDC memory, win::HGDIOBJ kept) {
  // Putting the former bitmap back frees the tile's bitmap from the context and returns its
  // handle, so both can be deleted.
  win::HGDIOBJ bitmap = win::SelectObject(memory, kept);
  win::DeleteDC(memory);
  win::DeleteObject(bitmap);
}

}  // namespace

// Gives two rectangles in device pixels: where the picture goes at its laid-out size, and the
// shape's own box, which DrawPicture clips to. Both are empty without a picture.
void VPort::LayoutPicture(const VPictureShape& placement, win::RECT* picture, win::RECT* frame) const {
  *picture = *frame = win::RECT{0, 0, 0, 0};
  VPicture* p = placement.GetPicture();
  if (!p) return;
  const int32_t X = placement.x, Y = placement.y, W = placement.width, H = placement.height;
  int32_t pw = 0, ph = 0;
  p->GetSize(&pw, &ph);
  // Modes without a case below keep the natural size at the top left corner.
  int32_t px = X, py = Y, sw = pw, sh = ph;
  switch (placement.GetDrawMode()) {
    case 2:
      // The shift rounds down, also for a picture larger than the box: width 100 and picture 131
      // give -31 >> 1 = -16.
      px = X + ((W - pw) >> 1), py = Y + ((H - ph) >> 1);
      break;
    case 4:
    case 6: {
      // The smaller ratio fits the whole picture in the box with its proportions kept. A box of
      // 200 by 100 and a picture of 100 by 100 give ratios 2 and 1, so the size stays 100 by 100,
      // and mode 6 centres it with 50 pixels on each side. A zero picture size gives ratio 0 in
      // place of a division by zero.
      const float rw = pw ? float(W) / float(pw) : 0.0f, rh = ph ? float(H) / float(ph) : 0.0f;
      const bool byWidth = rw < rh;
      const float r = byWidth ? rw : rh;
      sw = int32_t(float(pw) * r), sh = int32_t(float(ph) * r);
      if (placement.GetDrawMode() == 6) {
        if (byWidth) py = Y + ((H - sh) >> 1);
        else px = X + ((W - sw) >> 1);
      }
      break;
    }
    case 5:
      sw = W, sh = H;
      break;
    default: break;
  }
  const bool scaled = deviceFlag_ || scaleFlag_;
  auto toDevice = [&](int32_t x, int32_t y, int32_t w, int32_t h, win::RECT* out) {
    if (scaled) {
      // Right and bottom are measured from the truncated left and top. With factor 1.5 and origin
      // 0, x = 3 and w = 5 give left 4 and right 7.5 + 4, cut to 11.
      out->left = int32_t(x * FactorH() + originH_), out->top = int32_t(y * FactorV() + originV_);
      out->right = int32_t(w * FactorH() + out->left), out->bottom = int32_t(h * FactorV() + out->top);
    } else {
      out->left = originH_ + x, out->top = originV_ + y;
      out->right = out->left + w, out->bottom = out->top + h;
    }
  };
  toDevice(px, py, sw, sh, picture);
  toDevice(X, Y, W, H, frame);
}

// Tiles in mode 3, copies through a memory bitmap for transfer mode 8, and otherwise plays the
// metafile straight into the port. The clip and the metafile are both released at the end, so a
// new early return after this point must release them too.
void VPort::DrawPicture(VPictureShape& placement) {
  win::HDC dc = currentDC_;
  if (!dc) return;
  win::HENHMETAFILE metafile = PlayableMetafile(placement.GetPicture());
  if (!metafile) return;
  win::RECT pic, frame;
  LayoutPicture(placement, &pic, &frame);
  const int16_t mode = placement.GetDrawMode();
  const int32_t picW = pic.right - pic.left, picH = pic.bottom - pic.top;
  // Tiles can run past the box, and so can modes 1 and 2 when the picture is larger than it; modes
  // 4 to 6 size the picture to fit.
  const bool clip = mode == 3 || ((mode == 1 || mode == 2) && (picW > frame.right - frame.left ||
                                                               picH > frame.bottom - frame.top));
  win::HRGN kept = nullptr;
  if (clip) {
    kept = win::CreateRectRgn(0, 0, 0, 0);
    // A result of 1 means a clip was set: it is kept and narrowed to the box. Otherwise the box
    // becomes the clip and kept is null, which at the end removes clipping altogether.
    if (win::GetClipRgn(dc, kept) == 1) {
      win::IntersectClipRect(dc, frame.left, frame.top, frame.right, frame.bottom);
    } else {
      win::DeleteObject(kept);
      kept = nullptr;
      win::HRGN box = win::CreateRectRgn(frame.left, frame.top, frame.right, frame.bottom);
      win::SelectClipRgn(dc, box);
      win::DeleteObject(box);
    }
  }
  const bool transparent = placement.GetTransferMode() == 8;
  if (mode == 3 && picW > 0 && picH > 0) {
    const win::COLORREF back = win::SetBkColor(dc, 0xFFFFFF), text = win::SetTextColor(dc, 0);
    const int32_t columns = placement.width / picW + 1, rows = placement.height / picH + 1;
    win::HDC memory = nullptr;
    win::HGDIOBJ keptBitmap = nullptr;
    // The metafile is played once into a bitmap that is then copied for each tile. If that bitmap
    // can't be made, every visible tile plays the metafile itself.
    const bool rendered = RenderTile(dc, metafile, picW, picH, &memory, &keptBitmap);
    for (int32_t c = 0; c < columns; ++c)
      for (int32_t r = 0; r < rows; ++r) {
        const win::RECT tile{pic.left + c * picW, pic.top + r * picH, pic.left + (c + 1) * picW,
                             pic.top + (r + 1) * picH};
        // The clip already holds the box, so tiles wholly outside it are skipped here.
        if (!win::RectVisible(dc, &tile)) continue;
        if (!rendered) win::PlayEnhMetaFile(dc, metafile, &tile);
        else if (transparent) TransparentCopy(dc, tile.left, tile.top, picW, picH, memory, 0, 0);
        else win::BitBlt(dc, tile.left, tile.top, picW, picH, memory, 0, 0, win::SRCCOPY);
      }
    if (rendered) DropTile(memory, keptBitmap);
    win::SetBkColor(dc, back);
    win::SetTextColor(dc, text);
  } else if (transparent) {
    win::HDC memory = nullptr;
    win::HGDIOBJ keptBitmap = nullptr;
    if (RenderTile(dc, metafile, picW, picH, &memory, &keptBitmap)) {
      TransparentCopy(dc, pic.left, pic.top, picW, picH, memory, 0, 0);
      DropTile(memory, keptBitmap);
    } else {
      // Without a memory bitmap the picture is still drawn, but played directly and not through
      // TransparentCopy.
      win::PlayEnhMetaFile(dc, metafile, &pic);
    }
  } else if (win::RectVisible(dc, &pic)) {
    win::PlayEnhMetaFile(dc, metafile, &pic);
  }
  if (clip) {
    // SelectClipRgn works on a copy, so the kept region is still ours to delete.
    win::SelectClipRgn(dc, kept);
    if (kept) win::DeleteObject(kept);
  }
  win::DeleteEnhMetaFile(metafile);
}
