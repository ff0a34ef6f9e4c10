// Print settings by numbered option, over the "winspool" virtual printers:
// what the server's print settings commands read and change, and the lists
// of papers, paper sources and printers they offer.
//
// A PrintOptionRecord is the chosen printer (empty: the default printer of
// WIN.INI [windows] device) with its DEVMODE and the options the DEVMODE has
// no field for. Options (value 1, value 2):
//   1 paper: (code, 0) a paper of the printer's list -2, or (width, height)
//     in tenths of a millimetre for a sheet of its own (both above 0);
//   2 orientation 1 portrait or 2 landscape; 3 scale, percent 1-1000;
//   4 copies 1-9999; 5 paper source, an identifier of the list -6;
//   6, 7, 8 numbers kept as given; 9 destination 1 printer or 2 file, with
//   the file's path as the text; 11 pages 1 all, 2 odd, 3 even;
//   100 the printer, by name as the text (a listed printer only).
// Setting answers 1 when the option took the values, 0 otherwise (the
// record then keeps what it had); reading answers 0 for any other option.
//
// Lists (GetPrinterInfoList): 1 paper names (texts), -2 paper codes
// (16-bit), -3 paper sizes (two 32-bit numbers, width then height, tenths
// of a millimetre), 5 paper source names, -6 source identifiers (16-bit),
// 100 printer names, 101 their drivers, 102 their ports. Texts are
// zero-padded native strings of *elementSize bytes (0 or less asks for the
// list's own: 64 for papers, 24 for sources, 256 for printers); numbers
// give their own size back. The block is the caller's, released with
// FreeBlock (null when the list is empty). Status 0, -50 for an unknown
// list or a null argument, -108 when memory is short.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/base/types.h"
#include "platform/print/devmode.h"

struct PrintOptionRecord {
  std::string printer;  // chosen by option 100; empty until then
  win::DEVMODEA mode{};
  bool loaded = false;  // mode holds the printer's settings
  int32_t destination = 1;
  std::string destinationPath;
  int32_t pages = 1;
  std::map<int32_t, std::pair<int32_t, int32_t>> kept;  // options 6, 7, 8
};

uint8_t SetPrintOption(PrintOptionRecord* record, int32_t option, int32_t value1, int32_t value2,
                       const char* text = nullptr);
uint8_t GetPrintOption(PrintOptionRecord* record, int32_t option, int32_t* value1, int32_t* value2,
                       std::string* text = nullptr);
OSErr GetPrinterInfoList(PrintOptionRecord* record, int32_t list, int32_t* count, Ptr* block,
                           int32_t* elementSize);

// The papers and sources every virtual printer offers.
constexpr int16_t kSourceAutomatic = 15;
