// A printer's settings as Windows hands them to programs: DEVMODEA (the
// public part, 156 bytes) and DEVNAMES. The DEVMODE's stored form is exact:
// StoreDevMode and LoadDevMode write and read the published byte layout
// (little-endian, fields at their Windows offsets); the struct itself is only
// the layer's in-memory form and never leaves the process as it is.
#pragma once

#include <cstdint>

namespace win {

constexpr int32_t kDevModeBytes = 156;

struct DEVMODEA {
  char dmDeviceName[32];
  uint16_t dmSpecVersion;
  uint16_t dmDriverVersion;
  uint16_t dmSize;
  uint16_t dmDriverExtra;
  uint32_t dmFields;
  int16_t dmOrientation;
  int16_t dmPaperSize;
  int16_t dmPaperLength;  // tenths of a millimetre
  int16_t dmPaperWidth;   // tenths of a millimetre
  int16_t dmScale;        // percent
  int16_t dmCopies;
  int16_t dmDefaultSource;
  int16_t dmPrintQuality;
  int16_t dmColor;
  int16_t dmDuplex;
  int16_t dmYResolution;
  int16_t dmTTOption;
  int16_t dmCollate;
  char dmFormName[32];
  uint16_t dmLogPixels;
  uint32_t dmBitsPerPel;
  uint32_t dmPelsWidth;
  uint32_t dmPelsHeight;
  uint32_t dmDisplayFlags;
  uint32_t dmDisplayFrequency;
  uint32_t dmICMMethod;
  uint32_t dmICMIntent;
  uint32_t dmMediaType;
  uint32_t dmDitherType;
  uint32_t dmReserved1;
  uint32_t dmReserved2;
  uint32_t dmPanningWidth;
  uint32_t dmPanningHeight;
};

// dmFields bits.
constexpr uint32_t DM_ORIENTATION = 0x1, DM_PAPERSIZE = 0x2, DM_PAPERLENGTH = 0x4, DM_PAPERWIDTH = 0x8,
                   DM_SCALE = 0x10, DM_COPIES = 0x100, DM_DEFAULTSOURCE = 0x200, DM_PRINTQUALITY = 0x400,
                   DM_COLOR = 0x800, DM_DUPLEX = 0x1000, DM_YRESOLUTION = 0x2000, DM_TTOPTION = 0x4000,
                   DM_COLLATE = 0x8000, DM_FORMNAME = 0x10000, DM_ICMMETHOD = 0x800000,
                   DM_ICMINTENT = 0x1000000, DM_MEDIATYPE = 0x2000000, DM_DITHERTYPE = 0x4000000;
constexpr int16_t DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;

// The names of a printer: driver, device and port (output).
struct DEVNAMES {
  char driver[256];
  char device[256];
  char output[256];
};

// The 156 public bytes of a DEVMODE, and back. Loading checks nothing but
// the size (the caller's count); the names come back zero-terminated.
void StoreDevMode(const DEVMODEA& mode, uint8_t out[kDevModeBytes]);
bool LoadDevMode(const uint8_t* bytes, int32_t count, DEVMODEA* mode);

}  // namespace win
