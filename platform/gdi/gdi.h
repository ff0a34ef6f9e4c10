// The GDI front end of the layer: device contexts over the raster core's
// surfaces and the graphics objects drawn with them (pens, brushes, fonts,
// bitmaps, regions, palettes), under the Windows names and argument orders
// their callers use.
//
// Handles are opaque pointers to objects of this module; every call checks a
// handle against the live objects first, so a stale or foreign handle fails
// (0, null or ERROR) and never touches memory. Stock objects live for the
// whole process: selecting them works, deleting them does nothing.
//
// Ownership as in Windows: the creator deletes what it creates
// (DeleteObject, DeleteDC); an object selected into a context is not deleted
// (DeleteObject answers FALSE) until it is selected out. Coordinates are
// device pixels in 32 bits; regions keep the raster core's 16-bit plane and
// clamp to it.
//
// Colours are COLORREF (0x00BBGGRR); the palette-relative flag 0x02000000 is
// accepted and resolves to the colour itself on the 32-bit surfaces.
//
// Screen: 96 pixels per inch, 32 bits a pixel. A test can make screen-
// compatible contexts report an 8-bit palette device (SetPaletteScreen),
// with an emulation palette of 256 entries that GetEmulationPalette answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/fonts.h"
#include "platform/gfx/surface.h"
#include "platform/ui/native_types.h"
#include "platform/ui/system_settings.h"

namespace win {

struct DeviceContext;
using HDC = DeviceContext*;
using HGDIOBJ = void*;
using HPEN = void*;
using HFONT = void*;
using HBITMAP = void*;
using HRGN = void*;
using HPALETTE = void*;

struct SIZE {
  int32_t cx;
  int32_t cy;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  uintptr_t lbHatch;  // hatch style, or the bitmap of BS_PATTERN
};

struct PALETTEENTRY {
  uint8_t peRed;
  uint8_t peGreen;
  uint8_t peBlue;
  uint8_t peFlags;
};

struct LOGPALETTE {
  uint16_t palVersion;
  uint16_t palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

struct TEXTMETRICA {
  int32_t tmHeight;
  int32_t tmAscent;
  int32_t tmDescent;
  int32_t tmInternalLeading;
  int32_t tmExternalLeading;
  int32_t tmAveCharWidth;
  int32_t tmMaxCharWidth;
  int32_t tmWeight;
  int32_t tmOverhang;
  int32_t tmDigitizedAspectX;
  int32_t tmDigitizedAspectY;
  uint8_t tmFirstChar;
  uint8_t tmLastChar;
  uint8_t tmDefaultChar;
  uint8_t tmBreakChar;
  uint8_t tmItalic;
  uint8_t tmUnderlined;
  uint8_t tmStruckOut;
  uint8_t tmPitchAndFamily;
  uint8_t tmCharSet;
};

// Region data: a 32-byte header, then nCount rectangles of four int32.
struct RGNDATAHEADER {
  uint32_t dwSize;   // 32
  uint32_t iType;    // RDH_RECTANGLES
  uint32_t nCount;
  uint32_t nRgnSize;
  RECT rcBound;
};
constexpr uint32_t RDH_RECTANGLES = 1;

// Stock objects.
constexpr int32_t WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3,
                  BLACK_BRUSH = 4, NULL_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
                  SYSTEM_FONT = 13, DEFAULT_PALETTE = 15, DEFAULT_GUI_FONT = 17;

// Pen styles for ExtCreatePen.
constexpr uint32_t PS_SOLID = 0, PS_NULL = 5, PS_ENDCAP_ROUND = 0x000, PS_ENDCAP_SQUARE = 0x100,
                   PS_ENDCAP_FLAT = 0x200, PS_JOIN_ROUND = 0x0000, PS_JOIN_BEVEL = 0x1000,
                   PS_JOIN_MITER = 0x2000, PS_COSMETIC = 0, PS_GEOMETRIC = 0x10000,
                   PS_STYLE_MASK = 0xF, PS_ENDCAP_MASK = 0xF00, PS_JOIN_MASK = 0xF000,
                   PS_TYPE_MASK = 0xF0000;
// Brush styles and hatches.
constexpr UINT BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3;
constexpr int32_t HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3,
                  HS_CROSS = 4, HS_DIAGCROSS = 5;
// Mixing of pens and brushes with the destination.
constexpr int32_t R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
                  R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9,
                  R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13,
                  R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;
constexpr int32_t TRANSPARENT = 1, OPAQUE = 2;
constexpr UINT TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_TOP = 0, TA_BASELINE = 24,
               TA_BOTTOM = 8;
// Region combinations and results.
constexpr int32_t RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr int32_t RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;
constexpr int32_t ALTERNATE = 1, WINDING = 2;
// GetDeviceCaps indexes and the raster capability bit of palette devices.
constexpr int32_t HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24,
                  RASTERCAPS = 38, LOGPIXELSX = 88, LOGPIXELSY = 90, SIZEPALETTE = 104, PHYSICALWIDTH = 110,
                  PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113;
constexpr int32_t RC_PALETTE = 0x0100;
constexpr int32_t FW_NORMAL = 400, FW_BOLD = 700;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr COLORREF kPaletteRelative = 0x02000000;

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
  return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}

// Objects.
HGDIOBJ GetStockObject(int32_t index);
BOOL DeleteObject(HGDIOBJ object);
// Selects a pen, brush, font or bitmap and answers the object it replaces;
// a region becomes the clip region (answering its kind, as an integer in the
// pointer). Null on failure (a bitmap into a context that is not a memory
// context, or a bitmap already selected elsewhere).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// For a palette: the number of entries into an int16 (size 2). For a
// bitmap: width, height and bits per pixel into three int32 (size 12); a
// DIB section also fills a DIBSECTION (its size), a bitmap a BITMAP.
// For a font: its LOGFONTA (its size).
int32_t GetObjectA(HGDIOBJ object, int32_t size, void* out);

HPEN CreatePen(int32_t style, int32_t width, COLORREF color);
// Geometric pens of any width with end caps and joins; the brush gives the
// colour, or nothing (BS_NULL), or an 8x8 one-bit pattern (BS_PATTERN).
HPEN ExtCreatePen(uint32_t style, uint32_t width, const LOGBRUSH* brush, uint32_t styleCount,
                  const uint32_t* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int32_t hatch, COLORREF color);
// The top-left 8x8 pixels of a bitmap; for a one-bit bitmap, clear bits draw
// in the text colour and set bits in the background colour.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HFONT CreateFontIndirectA(const LOGFONTA* font);
// The font families a context can use: the faces the layer ships, each
// given once to the procedure (a family name, or null for every family),
// as TrueType with the stroke output precision. Enumeration stops when the
// procedure answers 0; the answer is the procedure's last one (1 when none
// was called).
using FONTENUMPROCA = int32_t (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, uint32_t type,
                                  intptr_t param);
constexpr uint32_t TRUETYPE_FONTTYPE = 4;
constexpr uint8_t OUT_STROKE_PRECIS = 3;
int32_t EnumFontFamiliesA(HDC dc, const char* family, FONTENUMPROCA proc, intptr_t param);
// bits: rows of (width + 15) / 16 * 2 bytes, the top bit leftmost; one plane
// of 1 or 32 bits a pixel. Null bits give a cleared bitmap.
HBITMAP CreateBitmap(int32_t width, int32_t height, UINT planes, UINT bitsPerPixel,
                     const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height);
HPALETTE CreatePalette(const LOGPALETTE* palette);

// Device-independent bitmaps. The header is 40 bytes; a negative height
// means rows run top-down. Colour tables hold blue, green, red, 0.
struct BITMAPINFOHEADER {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
struct RGBQUAD {
  uint8_t rgbBlue;
  uint8_t rgbGreen;
  uint8_t rgbRed;
  uint8_t rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
struct BITMAP {
  int32_t bmType;
  int32_t bmWidth;
  int32_t bmHeight;
  int32_t bmWidthBytes;
  uint16_t bmPlanes;
  uint16_t bmBitsPixel;
  void* bmBits;
};
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  uint32_t dsBitfields[3];
  void* dshSection;
  uint32_t dsOffset;
};
constexpr uint32_t BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
// Depths 1, 2, 4, 8, 16 (5-5-5), 24 and 32 with BI_RGB. Drawing goes into a
// 32-bit surface; the bits (rows 4-byte aligned, zero at the start) show what
// was drawn after GdiFlush, colours of indexed depths taken to the nearest
// table entry. Null for another depth or size, or without memory.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         uint32_t offset);
// A bitmap compatible with the context, its pixels taken from the DIB when
// init is CBM_INIT: depths 1, 4, 8 (through the colour table), 24 and 32
// with BI_RGB; a positive height means the rows run bottom-up. Null for
// another form or without memory.
constexpr uint32_t CBM_INIT = 4;
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, uint32_t init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Packed DIB rows drawn straight into a context: depths 1, 2, 4, 8, 16
// (5-5-5), 24 and 32 with BI_RGB, and 16 and 32 with BI_BITFIELDS (three
// masks, red, green, blue, in place of the colour table). The bits must hold
// every row the header gives (rows 4-byte aligned). Source coordinates of a
// bottom-up DIB count from its bottom row, as Windows does. SetDIBitsToDevice
// draws all rows at once (start scan 0, lines at least the height; other
// bands draw nothing). Both answer the rows drawn, 0 on failure.
constexpr uint32_t BI_BITFIELDS = 3;
int32_t SetDIBitsToDevice(HDC dc, int32_t x, int32_t y, uint32_t width, uint32_t height, int32_t srcX,
                          int32_t srcY, UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                          UINT usage);
int32_t StretchDIBits(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY,
                      int32_t srcWidth, int32_t srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                      uint32_t rop);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Maps the selected palette into the device's; answers its entry count (0
// without a selected palette).
UINT RealizePalette(HDC dc);

// Contexts. A null dc for CreateCompatibleDC means the screen; a memory
// context starts with a 1x1 one-bit bitmap. GetDC (null: the desktop) draws
// into the window's client area, clipped to its visible part.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HDC GetDC(HWND hwnd);
int32_t ReleaseDC(HWND hwnd, HDC dc);
// The window a context from GetDC draws into; null for any other context.
HWND WindowFromDC(HDC dc);
int32_t GetDeviceCaps(HDC dc, int32_t index);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
int32_t SetROP2(HDC dc, int32_t mode);
int32_t GetROP2(HDC dc);
int32_t SetBkMode(HDC dc, int32_t mode);
int32_t GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// Brings the bits of every DIB section up to date with its drawing.
BOOL GdiFlush();
// The pixels a context draws into (for tests and for copying out); null for
// a context without a surface.
gfx::Surface* DeviceSurface(HDC dc);

// Clipping, in device coordinates. GetClipRgn copies the clip region into
// an existing region and answers 1, or 0 when the context has none.
int32_t SelectClipRgn(HDC dc, HRGN region);
int32_t ExtSelectClipRgn(HDC dc, HRGN region, int32_t mode);
int32_t GetClipRgn(HDC dc, HRGN region);
int32_t IntersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t ExcludeClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
BOOL RectVisible(HDC dc, const RECT* rect);
int32_t GetClipBox(HDC dc, RECT* rect);
// Moves the pixels of the scroll rectangle (null: all) by (dx, dy) within
// the clip rectangle (null: no limit) and what the context may draw into.
// The update region (when given) becomes what the move uncovered, in device
// coordinates; the update rectangle (when given) its bounds.
BOOL ScrollDC(HDC dc, int32_t dx, int32_t dy, const RECT* scroll, const RECT* clip, HRGN update,
              RECT* updateRect);

// Regions.
HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
HRGN CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t ellipseWidth, int32_t ellipseHeight);
HRGN CreatePolygonRgn(const POINT* points, int32_t count, int32_t fillMode);
BOOL SetRectRgn(HRGN region, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t CombineRgn(HRGN destination, HRGN source1, HRGN source2, int32_t mode);
int32_t OffsetRgn(HRGN region, int32_t dx, int32_t dy);
int32_t GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int32_t x, int32_t y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
// With a null buffer (or one too small) answers the size needed; else
// fills the buffer and answers the size written; 0 for a bad region.
uint32_t GetRegionData(HRGN region, uint32_t size, void* data);
// The window's update region grows by (or loses) the region, in client
// coordinates; an area added without erasing keeps its pixels until drawn.
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRgn(HWND hwnd, HRGN region);
// Checks the header, the count against the size and every rectangle;
// null for data that does not hold together.
HRGN ExtCreateRegion(const void* transform, uint32_t size, const void* data);
// The shape of a window (window coordinates). The system owns the region
// from the call on (the one it replaces is deleted); null takes the shape
// away. Nothing is drawn differently here: the shape is kept for what asks
// for it. Answers 0 for a window that does not exist (the region is then
// the caller's still).
int32_t SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the shape into the region: its kind, or RGN_ERROR when the window
// has none.
int32_t GetWindowRgn(HWND hwnd, HRGN region);

// Drawing with the selected pen and brush under the context's mixing mode.
BOOL MoveToEx(HDC dc, int32_t x, int32_t y, POINT* previous);
BOOL LineTo(HDC dc, int32_t x, int32_t y);
BOOL Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
BOOL Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN region);
// Text in the selected font and text colour; the background of the text
// cell in the background colour when the mode is OPAQUE. With TA_UPDATECP
// the current position is used and advanced.
BOOL TextOutW(HDC dc, int32_t x, int32_t y, const char16_t* text, int32_t count);
BOOL TextOutA(HDC dc, int32_t x, int32_t y, const char* text, int32_t count);
BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int32_t count, SIZE* size);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int32_t count, SIZE* size);
// Also the number of characters whose extent fits in maxExtent and the
// extent of every prefix (either may be null).
BOOL GetTextExtentExPointW(HDC dc, const char16_t* text, int32_t count, int32_t maxExtent, int32_t* fit,
                           int32_t* extents, SIZE* size);
BOOL GetTextExtentExPointA(HDC dc, const char* text, int32_t count, int32_t maxExtent, int32_t* fit,
                           int32_t* extents, SIZE* size);
constexpr UINT ETO_OPAQUE = 2, ETO_CLIPPED = 4;
constexpr UINT TA_RIGHT = 2, TA_CENTER = 6;
// TextOut clipped to the rectangle with ETO_CLIPPED; advances (may be null)
// place each character.
BOOL ExtTextOutW(HDC dc, int32_t x, int32_t y, UINT options, const RECT* rect, const char16_t* text,
                 int32_t count, const int32_t* advances);
BOOL ExtTextOutA(HDC dc, int32_t x, int32_t y, UINT options, const RECT* rect, const char* text, int32_t count,
                 const int32_t* advances);
// Text in a rectangle, one line per carriage return or line feed (a pair
// counts once), each aligned left, centred or right, from the top; clipped
// to the rectangle. Unless DT_NOPREFIX, "&&" stands for "&" and a lone "&"
// is dropped (the character after it is not underlined). DT_CALCRECT draws
// nothing and sets right and bottom to the text's extent. Answers the
// text's height; 0 on failure. A count of -1 means up to the terminating 0.
// Lines are not wrapped (no DT_WORDBREAK) and DT_EDITCONTROL changes nothing.
constexpr UINT DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
               DT_EDITCONTROL = 0x2000;
int32_t DrawTextExA(HDC dc, const char* text, int32_t count, RECT* rect, UINT format, void* params);
BOOL BitBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX,
            int32_t srcY, uint32_t rop);
// Ternary raster operations: the index byte (bits 16-23) says, for each
// combination of pattern (4), source (2) and destination (1) bits, the
// result bit. One-bit sources draw clear bits in the destination's text
// colour and set bits in its background colour; colour sources copied into
// one bit become white where they have their own background colour.
constexpr uint32_t SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                   SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
                   NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226,
                   PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
                   DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
BOOL StretchBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX,
                int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop);
constexpr int32_t BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
int32_t SetStretchBltMode(HDC dc, int32_t mode);
int32_t GetStretchBltMode(HDC dc);
BOOL RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ovalWidth,
               int32_t ovalHeight);
// Filled with alternate (even-odd) filling.
BOOL Polygon(HDC dc, const POINT* points, int32_t count);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL InvertRgn(HDC dc, HRGN region);
// The region's edge, width by height pixels thick inside it, in the brush.
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int32_t width, int32_t height);
// CLR_INVALID outside what the context may draw into.
COLORREF SetPixel(HDC dc, int32_t x, int32_t y, COLORREF color);
COLORREF GetPixel(HDC dc, int32_t x, int32_t y);
// Calls step for every point of the line, the end point left out.
BOOL LineDDA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void (*step)(int32_t, int32_t, void*),
             void* data);
constexpr UINT FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1;
// Fills with the selected brush the connected area of the colour
// (FLOODFILLSURFACE) or bounded by it (FLOODFILLBORDER).
BOOL ExtFloodFill(HDC dc, int32_t x, int32_t y, COLORREF color, UINT type);
// Paths of lines: between BeginPath and EndPath, MoveToEx and LineTo are
// recorded; StrokePath draws them with the selected pen and forgets them.
BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL StrokePath(HDC dc);
// Copies, scaled by nearest pixel, every source pixel that is not the
// transparent colour.
BOOL TransparentBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src,
                    int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                    UINT transparent);

// Icons: a mask (set bits keep the destination) and a colour image that is
// combined with it by exclusive or. Without a colour image the mask bitmap
// is twice as tall: the mask above, a one-bit image below. The icon keeps
// copies of the bitmaps it is made from.
using HICON = void*;
struct ICONINFO {
  BOOL fIcon;
  uint32_t xHotspot;
  uint32_t yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
constexpr UINT DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3;
HICON CreateIconIndirect(const ICONINFO* info);
BOOL DestroyIcon(HICON icon);
// Draws at (x, y), stretched to width x height (0 for the icon's own size);
// with a flicker-free brush the icon is first composed over that brush off
// screen and the result copied. The step is not used (icons have one image).
BOOL DrawIconEx(HDC dc, int32_t x, int32_t y, HICON icon, int32_t width, int32_t height, UINT step,
                HBRUSH flickerFreeBrush, UINT flags);

// Enhanced metafiles. A metafile context draws into a canvas the size of
// its frame (0.01 mm, at the screen's 96 pixels per inch) and records every
// drawing call as metafile records: lines and paths, rectangles, ellipses,
// rounded rectangles, polygons, region fills, frames and inversions, pixels,
// text (with each character's advance) and copies (the source's pixels as a
// bitmap record), each after the records of the objects, colours, modes,
// clip and window origin it uses that changed. A call without a record of
// its own (flood fill, transparent copy) turns the picture so far into one
// bitmap record of the canvas. Closing makes the metafile and deletes the
// context. Playing checks every record's fields against its size first,
// then draws the records mapped from the header's bounds onto the rectangle
// (pens, fonts and frames scaled) and skips other records by their size;
// the context's objects, colours, modes and clip are put back afterwards.
// Data that does not hold together is refused (null or FALSE).
using HENHMETAFILE = void*;
HDC CreateEnhMetaFileA(HDC reference, const char* fileName, const RECT* frame, const char* description);
HENHMETAFILE CloseEnhMetaFile(HDC dc);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE metafile, const char* fileName);
// With a null buffer answers the size; else copies up to size bytes.
uint32_t GetEnhMetaFileBits(HENHMETAFILE metafile, uint32_t size, uint8_t* buffer);
HENHMETAFILE SetEnhMetaFileBits(uint32_t size, const uint8_t* bytes);
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);
constexpr int32_t GM_COMPATIBLE = 1, GM_ADVANCED = 2, MM_TEXT = 1;
int32_t SetGraphicsMode(HDC dc, int32_t mode);
int32_t SetMapMode(HDC dc, int32_t mode);
// The window origin: logical (x, y) lands on device (0, 0).
BOOL SetWindowOrgEx(HDC dc, int32_t x, int32_t y, POINT* previous);
BOOL SetWindowExtEx(HDC dc, int32_t x, int32_t y, SIZE* previous);
// MM_TEXT has one offset: the viewport origin (logical (0, 0) lands on
// device (x, y)) is the window origin negated, and each call replaces both.
BOOL SetViewportOrgEx(HDC dc, int32_t x, int32_t y, POINT* previous);

}  // namespace win

namespace gdi {

// A test's view into the module.
// Every call on objects and contexts appends one line to the trace while
// one is set ("ExtCreatePen 0x12200 6 brush 0 000000", "SelectObject pen",
// "GetStockObject 0", ...). Null stops tracing.
void SetTrace(std::vector<std::string>* trace);
// Objects and contexts alive, stock objects not counted.
int32_t LiveObjectCount();
// Screen-compatible contexts report an 8-bit palette device while on.
void SetPaletteScreen(bool on);
bool PaletteScreen();
// The emulation layer's palette (256 entries, made on first use).
win::HPALETTE GetEmulationPalette();
// A memory context drawing into a caller's surface (which must outlive it);
// its bitmap cannot be changed. For tests and window stand-ins.
win::HDC CreateSurfaceDC(gfx::Surface* surface);
// Whether "msimg32.dll" exports TransparentBlt (on by default).
void SetTransparentBltPresent(bool on);

// The face, size (pixels per em) and style a logical font draws with; null
// only when no font file can be read.
const gfx::Font* FontForLogFont(const win::LOGFONTA& font);

// Printer contexts (for the print layer). A page is recorded as metafile
// records over a canvas of the printable area at the printer's resolution;
// device (0, 0) is the printable area's top-left, which lies at the physical
// offset on the sheet. All sizes are device pixels.
struct PrinterGeometry {
  int32_t dpiX = 300, dpiY = 300;
  int32_t pageWidth = 0, pageHeight = 0;            // the whole sheet
  int32_t offsetX = 0, offsetY = 0;                 // printable area on the sheet
  int32_t printableWidth = 0, printableHeight = 0;
};
// An information context (canvas false) answers the geometry and draws
// nothing. Null without memory or for an empty printable area.
win::HDC CreatePrinterDC(const PrinterGeometry& geometry, bool canvas);
// Null for any other context.
const PrinterGeometry* PrinterGeometryOf(win::HDC dc);
// The page drawn so far: its metafile bytes and a copy of its pixels; the
// context then starts a blank page. False for a context without a canvas.
bool TakePrinterPage(win::HDC dc, std::vector<uint8_t>* metafile, gfx::Surface* pixels);
// Called with a printer context just before DeleteDC frees it, so that a
// job left open on it is ended.
void SetPrinterDeleteHook(void (*hook)(win::HDC dc));

}  // namespace gdi
