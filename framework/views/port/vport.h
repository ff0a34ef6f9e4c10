// VPort: the framework's drawing surface over one GDI device context. It
// carries a look, an origin offset in device pixels, a user scale (through
// the scale stack) and a device scale (printers), pen, fill, back, text and
// copy colours, patterns, a font by face, size and style bits, a text
// position, and stacks for saved objects, flags, origins, clips, text
// positions and scales.
//
// Coordinates given to the port are port units relative to the origin
// offset. Form 1: device = trunc(origin + value x factor); form 2:
// trunc(value x factor) + origin; the factor of an axis is its device scale
// times its user scale, and with neither flag set the origin is added as an
// integer. Everything truncates toward zero.
//
// GDI objects are built lazily: setters only mark, the next drawing of that
// kind builds and selects once. The port deletes only objects it made; the
// objects a context had before the port selected its own are put back when
// it detaches. A port never deletes a context it was given.
//
// In palette mode (decided once per process by the first context attached:
// a device that reports a palette) every stored colour gets the
// palette-relative flag 0x2000000; getters answer the low 24 bits, except
// GetPenColor, which keeps the flag.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/object/vptr_stack.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/geometry/vregion.h"
#include "platform/gdi/gdi.h"
#include "platform/qd/qd_types.h"

class VFrame;
class VIcon;
class VLine;
class VLook;
class VOval;
class VPictureShape;
class VPolygon;
class VPort;
class VRoundRect;
class VString;

// Bits that VPort::RotateBitmap made, with where their corner lies relative
// to the unrotated corner.
struct RotatedBits {
  std::vector<uint8_t> bits;
  int32_t width = 0, height = 0, rowBytes = 0;
  int32_t offsetH = 0, offsetV = 0;
};

// A font of a port: the shared font record it was made from, its height and
// style, metrics (-1 until read) and pages of cached character widths.
class VPortFont : public VObject {
 public:
  VPortFont(int32_t portNumber, win::LOGFONTA* record, int16_t height, uint8_t style);
  ~VPortFont() override;
  win::LOGFONTA* GetRecord() const { return record_; }
  int16_t GetHeight() const { return height_; }
  uint8_t GetStyle() const { return style_; }
  int16_t GetAscent() const { return ascent_; }
  int16_t GetDescent() const { return descent_; }
  int16_t GetLeading() const { return leading_; }
  int16_t GetLineHeight() const { return int16_t(ascent_ + descent_ + leading_); }
  void SetMetrics(int16_t ascent, int16_t descent, int16_t leading);
  int32_t GetPortNumber() const { return portNumber_; }
  uint32_t GetLastUse() const { return lastUse_; }
  void Touch(uint32_t ticks) { lastUse_ = ticks; }
  // The 256 widths of a page (the high byte of the character), -1 where not
  // yet measured; made on first use when create is set; null without memory.
  int16_t* WidthPage(uint8_t page, bool create);
  // The same for widths measured on a reference device, in port units with
  // their fraction (negative where not yet measured).
  float* ReferenceWidthPage(uint8_t page, bool create);

 private:
  uint32_t lastUse_ = 0;
  win::LOGFONTA* record_;
  int16_t height_;
  uint8_t style_;
  int16_t ascent_ = -1, descent_ = -1, leading_ = -1;
  int32_t portNumber_;
  int16_t* pages_[256] = {};
  float* referencePages_[256] = {};
};

class VPort : public VObject {
 public:
  VPort(win::HDC dc, bool managesState);
  VPort();
  ~VPort() override;
  VPort(const VPort&) = delete;
  VPort& operator=(const VPort&) = delete;

  virtual void BeginBuffering(VObject* frame) { (void)frame; }
  virtual void EndBufferingInRegion(VRegion* region, bool keep) { (void)region, (void)keep; }
  virtual void EndBufferingInRect(const VRect* rect, bool keep) { (void)rect, (void)keep; }
  virtual void EndBuffering(bool keep) { (void)keep; }
  virtual void Close();
  virtual void CancelBuffering() {}
  virtual bool IsMetafile() { return false; }
  virtual bool IsPrinting() { return false; }
  virtual int32_t GetWidth() { return 0; }
  virtual int32_t GetHeight() { return 0; }
  // Window position of the frame being buffered; (0, 0) when not buffering.
  virtual void GetBufferOffset(int32_t* x, int32_t* y) { *x = *y = 0; }

  void AttachDC(win::HDC dc);
  void DetachDC();
  void ResetDrawingState();
  bool IsBuffering() const { return currentDC_ != attachedDC_; }
  win::HDC GetDC() const { return currentDC_; }
  win::HDC GetAttachedDC() const { return attachedDC_; }
  int32_t GetPortNumber() const { return portNumber_; }

  // Look and colours.
  int16_t SetLook(int16_t index);
  int16_t GetLookIndex() const { return lookIndex_; }
  VLook* GetLook() const { return look_; }
  void SetPenColor(int16_t index);
  void SetFillColor(int16_t index);
  void SetBackColor(int16_t index);
  void SetTextColor(int16_t index);
  void SetCopyForeColor(int16_t index);
  void SetCopyBackColor(int16_t index);
  void SetPenRGB(uint32_t rgb);
  void SetFillRGB(uint32_t rgb);
  void SetBackRGB(uint32_t rgb);
  void SetTextRGB(uint32_t rgb);
  void SetCopyForeRGB(uint32_t rgb);
  void SetCopyBackRGB(uint32_t rgb);
  void SetPenRGB(uint8_t r, uint8_t g, uint8_t b) { SetPenRGB(Pack(r, g, b)); }
  void SetFillRGB(uint8_t r, uint8_t g, uint8_t b) { SetFillRGB(Pack(r, g, b)); }
  void SetBackRGB(uint8_t r, uint8_t g, uint8_t b) { SetBackRGB(Pack(r, g, b)); }
  void SetTextRGB(uint8_t r, uint8_t g, uint8_t b) { SetTextRGB(Pack(r, g, b)); }
  void SetCopyForeRGB(uint8_t r, uint8_t g, uint8_t b) { SetCopyForeRGB(Pack(r, g, b)); }
  void SetCopyBackRGB(uint8_t r, uint8_t g, uint8_t b) { SetCopyBackRGB(Pack(r, g, b)); }
  uint32_t GetPenColor() const { return penColor_ & 0x2FFFFFF; }
  uint32_t GetFillRGB() const { return fillColor_ & 0xFFFFFF; }
  uint32_t GetBackRGB() const { return backColor_ & 0xFFFFFF; }
  uint32_t GetCopyForeRGB() const { return copyFore_ & 0xFFFFFF; }
  uint32_t GetCopyBackRGB() const { return copyBack_ & 0xFFFFFF; }
  void GetPenRGBComponents(uint8_t* r, uint8_t* g, uint8_t* b) const;
  void GetFillRGBComponents(uint8_t* r, uint8_t* g, uint8_t* b) const;
  void GetBackRGBComponents(uint8_t* r, uint8_t* g, uint8_t* b) const;
  void GetTextRGBComponents(uint8_t* r, uint8_t* g, uint8_t* b) const;

  // Pen, fill and modes.
  void SetPenWidth(double width);
  double GetPenWidth() const { return penWidth_; }
  void SetPenPattern(int16_t index);
  void SetPenPatternBytes(const uint8_t rows[8]);
  void GetPenPattern(uint8_t rows[8]) const;
  void SetPenStyle(uint8_t style);
  uint8_t GetPenStyle() const { return penStyle_; }
  void SetFillPattern(int16_t index);
  void SetFillPatternBytes(const uint8_t rows[8]);
  void GetFillPattern(uint8_t rows[8]) const;
  int16_t SetPenMode(int16_t mode);
  int16_t GetPenMode() const { return penMode_; }
  int16_t SetTextMode(int16_t mode);
  int16_t GetTextMode() const { return textMode_; }
  void SetDrawMode(int16_t mode);
  int16_t GetDrawMode() const { return drawMode_; }
  bool IsPenDrawnByPixels() const { return pixelPen_ != 0; }

  // Origin, scale and clipping.
  void PushOriginOffset(int32_t dh, int32_t dv);
  void PopOriginOffset();
  void GetOrigin(int32_t* h, int32_t* v) const { *h = originH_, *v = originV_; }
  void PushScale(double sh, double sv);
  void PopScale();
  void SetDeviceScale(double sh, double sv);
  void GetDeviceScale(double* sh, double* sv) const { *sh = deviceScaleH_, *sv = deviceScaleV_; }
  void GetScale(double* sh, double* sv) const { *sh = userScaleH_, *sv = userScaleV_; }
  void GetDeviceOrigin(int32_t* x, int32_t* y) const;
  void SaveClip(bool exclude);
  void RestoreClip();
  bool ClipIntersects(const VRegion& region);
  void SetClipRegionDirect(VRegion& region);
  void GetClipRegion(VRegion* region);
  void SetClipRegion(VRegion& region, bool intersect);
  void ClipToRect(const VRect& rect, bool intersect);
  void ClipToRegion(const VRegion& region, bool intersect);
  void ClipToDeviceRect(const VRect& rect, bool intersect);
  bool IsRectVisible(const VRect& rect);
  bool IsDeviceRectVisible(const VRect& rect);
  // Clips to the frame (or to a rectangle in its coordinates) from its
  // window origin; the port's origin offset plays no part.
  void ClipToFrame(VFrame* frame, const VRect* rect, bool intersect);
  // Whether any of the frame's rectangle (user scale only) can be drawn.
  bool IsFrameVisible(VFrame* frame);
  // Form 1 of the conversions, for the drawing operations.
  int32_t ToDeviceH(double x) const;
  int32_t ToDeviceV(double y) const;
  double FactorH() const;
  double FactorV() const;

  // Text state.
  void SetFontName(const VString* name);
  void GetFontName(VString* name) const;
  void SetTextSize(double size, uint8_t sizeIsPixels);
  double GetTextSize() const { return textSize_; }
  void SetTextFace(uint8_t style);
  void GetTextFace(uint8_t* style) const { *style = textStyle_; }
  void ClearTextFace();
  uint8_t SetBold(bool on) { return SetStyleBit(0, on); }
  uint8_t SetItalic(bool on) { return SetStyleBit(1, on); }
  uint8_t SetUnderline(bool on) { return SetStyleBit(2, on); }
  uint8_t SetOutline(bool on) { return SetStyleBit(3, on); }
  uint8_t SetShadow(bool on) { return SetStyleBit(4, on); }
  uint8_t SetCondense(bool on) { return SetStyleBit(5, on); }
  uint8_t SetExtend(bool on) { return SetStyleBit(6, on); }
  bool IsBold() const { return textStyle_ & 1; }
  bool IsItalic() const { return textStyle_ & 2; }
  bool IsUnderline() const { return textStyle_ & 4; }
  bool IsOutline() const { return textStyle_ & 8; }
  bool IsShadow() const { return textStyle_ & 16; }
  bool IsCondense() const { return textStyle_ & 32; }
  bool IsExtend() const { return textStyle_ & 64; }
  void SetTextAngle(float degrees);
  float GetTextAngle() const { return textAngle_; }
  void UseSystemFont(int16_t kind);
  void MoveTextTo(double x, double y, bool resetFraction);
  void MoveTextBy(int32_t dh, int32_t dv);
  void AdvanceText(float dx);
  void GetTextPosition(double* x, double* y) const;
  void PushTextPosition();
  void PopTextPosition();
  void SetCallerFlag(uint8_t flag);
  void PopCallerFlag();
  uint8_t GetCallerFlag() const { return callerFlag_; }
  // Bit 0 font object, 1 GDI font, 2 metrics (2 implies 1, 1 implies 0).
  VPortFont* UpdateFont(int16_t needs);
  int16_t GetFontRebuildBits() const { return fontBits_; }
  void SaveFont() {}
  void RestoreFont() {}
  void ScrollRect(const VRect&, int32_t, int32_t) {}

  // Drawing set-up.
  void BeginPen(bool withNullBrush);
  void EndPen(bool popped);
  void BeginFill(bool withNullPen);
  void EndFill(bool popped);
  void BeginErase();
  void EndErase();
  // A pen or brush from the port's pattern and colour, as the drawing set-up
  // makes them; the caller deletes them (stock brushes ignore deletion).
  win::HPEN CreatePen();
  win::HBRUSH CreatePatternBrush(const uint8_t pattern[8], uint32_t color);
  // The brush that frames regions (pen pattern and colour), cached.
  win::HBRUSH GetRegionFrameBrush();

  // Lines: values converted by form 2 (truncate(value x factor) + origin).
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void DrawLineBy(int32_t x, int32_t y, int32_t dx, int32_t dy);
  void DrawLines(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
  void DrawLinesBy(int32_t x, int32_t y, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2);
  // Relative int32 steps after the start, ended by a step of (0, 0).
  void DrawPolyLine(int32_t x, int32_t y, ...);
  void DrawLineShape(const VLine& line);
  // Device pixels; wide pens (and systems 3 and 5) also cover the end point.
  void StrokeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  // Shapes. Paint and erase of rectangles cover exactly width x height.
  void FrameRect(const VRect& r);
  void FrameRectValues(int32_t x, int32_t y, int32_t w, int32_t h);
  void FrameRoundRect(const VRoundRect& r);
  void FrameOval(const VOval& o);
  void FrameOvalValues(int32_t x, int32_t y, int32_t w, int32_t h);
  void FramePolygon(const VPolygon& p);
  void FrameRegion(VRegion& region);  // nothing on a scaled port
  void PaintRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void PaintVRect(const VRect& r);
  void PaintRoundRect(const VRoundRect& r);
  void PaintOval(const VOval& o);
  void PaintOvalValues(int32_t x, int32_t y, int32_t w, int32_t h);
  void PaintPolygon(const VPolygon& p);
  void PaintRegion(VRegion& region);
  void EraseRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void EraseVRect(const VRect& r);
  void EraseRoundRect(const VRoundRect& r);
  void EraseOval(const VOval& o);
  void ErasePolygon(const VPolygon& p);
  void EraseRegion(VRegion& region);
  void FillFrameRect(const VRect& r);
  void FillFrameRectValues(int32_t x, int32_t y, int32_t w, int32_t h);
  void FillFrameRoundRect(const VRoundRect& r);
  void FillFrameOval(const VOval& o);
  void FillFramePolygon(const VPolygon& p);
  // Inversions add the origin and ignore the scales.
  void InvertRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void InvertVRect(const VRect& r);
  void InvertPolygon(const VPolygon& p);
  void InvertRegion(VRegion& region);
  void InvertArea(int32_t x, int32_t y, int32_t w, int32_t h) { InvertRect(x, y, w, h); }
  void XorFrameRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void XorFrameRegion(VRegion& region);

  // Pixels at the position plus the origin (no scaling).
  void SetPixel(int32_t x, int32_t y, win::COLORREF color);
  win::COLORREF GetPixel(int32_t x, int32_t y);
  // Fills the connected area of the colour under (x, y) with rgb.
  void FloodFill(int32_t x, int32_t y, uint32_t rgb, int32_t unused);
  void PaintCheckered(const VRect& rect);

  // Bit copies; modes are the transfer modes (RasterOperation).
  static uint32_t RasterOperation(int16_t mode);
  void CopyBitsToPort(const VRect& source, VPort* destination, const VRect& target, int16_t mode);
  void CopyBits(const VRect& source, VPort* destination, const VRect& target, int16_t mode) {
    CopyBitsToPort(source, destination, target, mode);
  }
  // White of the source is transparent.
  void TransparentCopy(win::HDC destination, int32_t x, int32_t y, int32_t w, int32_t h, win::HDC source,
                       int32_t sx, int32_t sy);
  // A new bitmap of the same size and format, or null.
  win::HBITMAP CopyBitmap(win::HBITMAP bitmap);

  // Icons. DrawIcon modes: 0 the colour image through its mask, 1 dimmed,
  // 2 shadowed, 3 the mask of the one-bit image only. The icon's bitmaps
  // are built for this port when any is missing, and given back afterwards
  // on systems that are short of GDI resources.
  void DrawIcon(VIcon& icon, int16_t mode);
  void DrawIconDimmed(VIcon& icon) { DrawIcon(icon, 1); }
  void DrawIconShadowed(VIcon& icon) { DrawIcon(icon, 2); }
  void DrawIconMask(VIcon& icon) { DrawIcon(icon, 3); }
  // The 16 x 16 size box of a window at (x, y).
  void DrawSizeBox(int32_t x, int32_t y);
  // A one-bit GDI bitmap of a toolbox bit map (a set toolbox bit is black,
  // a set GDI bit white); the caller vouches for the bit map's rows.
  win::HBITMAP MakeMonoBitmap(const BitMap& bits);
  // A bitmap for this port's context from an indexed (8 bits) or direct
  // (24 bits) pixel map; null for other pixel maps, rows that run past the
  // map's data, or without memory.
  win::HBITMAP MakeColorBitmap(const PixMap& pixels);

  // Pictures. LayoutPicture places the picture by the shape's draw mode and
  // answers the picture and the shape (frame) rectangles in device pixels;
  // zeros without a picture. DrawPicture draws enhanced metafiles, and PICT
  // pictures through their cached metafile conversion; other kinds not.
  void LayoutPicture(const VPictureShape& placement, win::RECT* picture, win::RECT* frame) const;
  void DrawPicture(VPictureShape& placement);

  // Text. Kinds: 0 Mac character set, 1 ANSI, 2 UTF-16.
  void PrepareText();
  void DrawChars(const void* chars, int32_t count, int32_t kind);
  void DrawString(VString& text);
  void DrawTextInRect(VString& text, int16_t hAlign, int16_t vAlign, int32_t x, int32_t y, int32_t width,
                      int32_t height, bool singleLine);
  void DrawTextInVRect(VString& text, int16_t hAlign, int16_t vAlign, const VRect& r, bool singleLine);
  // Lines broken at carriage returns, justified 0 left, 1 centred, 2 right,
  // placed 0 at the top, 1 in the middle, 2 at the bottom of the box inset
  // by a pixel, and clipped to it.
  void DrawTextBox(VString& text, int16_t justification, int16_t vAlign, const VRect& r);
  // The extent of such lines in port units; (0, 0) for an empty text.
  void MeasureWrappedText(VString& text, int32_t* width, int32_t* height);
  // The look draws the item when it can; else a filled, framed box with
  // the text left aligned, centred vertically and wrapped.
  void DrawBoxedText(int16_t kind, int16_t state, int32_t x, int32_t y, int32_t width, int32_t height,
                     VString* text, int32_t extra);
  // Widths in port units (the device scale divided out, the user scale kept).
  float MeasureText(const void* chars, int32_t count, int32_t kind);
  float GetTextWidth(VString& text);
  float MeasureChar(char16_t character, int32_t kind);
  int16_t GetCharWidth(char16_t character);
  // The width table's value with its fraction: on a reference device the
  // width there divided by the resolution ratio, else GetCharWidth.
  float GetCharWidthExact(char16_t character);
  // Text measured on another device (a printer's context, which stays the
  // caller's): widths and font metrics come from the same font made for
  // that device's resolution, divided by the ratio of its resolution to this
  // port's, so that a layout on screen breaks as it will print. Drawing is
  // not affected. Release selects the device's own font back.
  void SetReferenceDevice(win::HDC device);
  void ReleaseReferenceDevice();
  win::HDC GetReferenceDevice() const { return referenceDC_; }
  int16_t GetFontAscent();
  int16_t GetFontDescent();
  int16_t GetFontLeading();
  int16_t GetFontHeight();
  int16_t GetLineHeight();
  // Turns pixels of 1 to 32 bits counter-clockwise by the angle; 90, 180
  // and 270 (within 0.01) exactly. One-bit results start white and take
  // only the ink; deeper ones start with the fill byte. False without memory.
  static bool RotateBitmap(const uint8_t* source, int32_t rowBytes, int32_t width, int32_t height, int32_t depth,
                           double degrees, int32_t alignment, uint8_t fill, RotatedBits* out);

 protected:
  void SetDeviceScaleOnly(double sh, double sv) { SetDeviceScale(sh, sv); }
  // For the ports that draw into a context of their own for a while
  // (buffering): the drawing context changes, the attached one stays.
  void SetCurrentDC(win::HDC dc) { currentDC_ = dc; }
  VPtrStack& ObjectStack() { return objectStack_; }
  void PushSavedClip(void* region) { clipStack_.Push(region); }
  void* PopSavedClip() { return clipStack_.IsEmpty() ? nullptr : clipStack_.Pop(); }
  void ResetFraction() { fraction_ = 0; }
  // Pen, fill brush, back brush and font are made again on next use.
  void MarkDrawingObjects();
  // Selects the stock white brush, black pen and GUI font into the drawing
  // context and deletes the port's own objects they replace, so that each
  // object the port made is selected into one context at most.
  void DropOwnObjects();

 private:
  static uint32_t Pack(uint8_t r, uint8_t g, uint8_t b) { return r | uint32_t(g) << 8 | uint32_t(b) << 16; }
  uint32_t Stored(uint32_t rgb) const;
  int32_t LookColor(int16_t index) const;
  uint8_t SetStyleBit(int32_t bit, bool on);
  void SelectOwn(win::HGDIOBJ made, win::HGDIOBJ* own, win::HGDIOBJ* kept);
  void DecidePaletteMode(win::HDC dc);
  void BuildFontObject();
  int32_t LogPixelsY() const;
  void ReleaseClips();
  int32_t LineH(int32_t v) const;
  int32_t LineV(int32_t v) const;
  win::RECT ShapeCorners(int32_t x, int32_t y, int32_t w, int32_t h, int32_t extra) const;
  void DrawRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t extra);
  void DrawRoundRectangle(const VRoundRect& rect);
  void DrawEllipse(int32_t x, int32_t y, int32_t w, int32_t h);
  bool PolygonPoints(const VPolygon& polygon, std::vector<win::POINT>* points) const;
  void DrawPolygonShape(const VPolygon& polygon);
  void PaintRegionWith(VRegion& region, bool erase);
  void DrawRotatedChars(const void* chars, int32_t count, int32_t kind);
  void ReleaseIconContext();

  int32_t portNumber_;
  win::HDC currentDC_ = nullptr;
  win::HDC attachedDC_ = nullptr;
  int16_t lookIndex_ = -3;
  VLook* look_ = nullptr;
  VPtrStack objectStack_{int32_t(sizeof(void*))};
  VByteStack flagStack_;
  VLongStack originStack_;
  VPtrStack clipStack_{int32_t(sizeof(void*))};
  VDoubleStack textStack_;
  uint8_t sizeMode_ = 0;
  VDoubleStack scaleStack_;
  uint8_t penStyle_ = 0;
  uint8_t managesState_ = 0;
  double penWidth_ = 1.0;
  uint32_t penColor_ = 0xFFFFFFFF;
  uint8_t penPattern_[8] = {};
  uint8_t pixelPen_ = 0;
  uint8_t fillPattern_[8] = {};
  uint32_t fillColor_ = 0xFFFFFFFF, backColor_ = 0xFFFFFFFF, textColor_ = 0xFFFFFFFF;
  uint32_t copyFore_ = 0, copyBack_ = 0xFFFFFF;
  int16_t penMode_ = 0;
  int16_t textMode_ = 0;
  VStr<80> faceName_;
  uint8_t textStyle_ = 0;
  double textSize_ = -1.0;
  double refRatioH_ = 1.0, refRatioV_ = 1.0;
  win::HDC referenceDC_ = nullptr;
  win::HGDIOBJ referenceFont_ = nullptr, referenceKept_ = nullptr;
  uint8_t referenceDirty_ = 0;
  VPortFont* font_ = nullptr;
  int16_t fontBits_ = 7;
  double textH_ = 0, textV_ = 0;
  float textAngle_ = 0;
  uint8_t callerFlag_ = 0;
  uint8_t scaleFlag_ = 0;
  double userScaleH_ = 1.0, userScaleV_ = 1.0;
  int32_t originH_ = 0, originV_ = 0;
  uint8_t deviceFlag_ = 0;
  double deviceScaleH_ = 1.0, deviceScaleV_ = 1.0;
  uint8_t penDirty_ = 1, fillDirty_ = 1, backDirty_ = 1;
  win::HDC iconDC_ = nullptr;  // made on the first icon drawn
  VIcon* sizeBoxIcon_ = nullptr;
  bool sizeBoxDecided_ = false;
  win::HPALETTE iconKeptPalette_ = nullptr;
  win::HBRUSH frameBrush_ = nullptr;
  uint8_t frameBrushPattern_[8];
  uint32_t frameBrushColor_ = 0xFFFFFFFF;
  win::HBRUSH backBrush_ = nullptr;
  int16_t drawMode_ = 0;
  uint32_t savedAlign_ = 0;
  float fraction_ = 0;
  // The objects the port made and has selected, and what they replaced.
  win::HGDIOBJ ownPen_ = nullptr, ownFill_ = nullptr, ownFont_ = nullptr;
  win::HGDIOBJ keptPen_ = nullptr, keptBrush_ = nullptr, keptFont_ = nullptr;
  win::COLORREF keptText_ = 0, keptBack_ = 0;
};

// A port on a printer context: it answers IsPrinting and may draw at the
// printer's resolution through a device scale (printer resolution over the
// screen's per axis), so that callers keep screen units. The context
// belongs to the printing code.
class VPrinterPort : public VPort {
 public:
  explicit VPrinterPort(win::HDC dc) : VPort(dc, true) {}
  VPrinterPort(win::HDC dc, double scaleH, double scaleV) : VPort(dc, true) {
    SetDeviceScale(scaleH, scaleV);
  }
  bool IsPrinting() override { return true; }
};

// Process-wide: the palette entry count (0 undecided, -1 no palette), the
// entries kept when at most 256, and forgetting them at graphics end.
int32_t PortPaletteCount();
const win::PALETTEENTRY* PortPaletteEntries();
void ForgetPortPalette();
