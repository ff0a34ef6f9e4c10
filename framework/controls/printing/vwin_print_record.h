// VWinPrintRecord: the print record on the system's printers (winspool): the
// chosen printer's DEVMODE and DEVNAMES, the page-setup and print dialogs,
// and the running job on a printer context handed out as a VPrinterPort
// (one per document; each NextPage keeps it on the next sheet).
//
// `valid` says which way Sync goes: set (the settings came from the printer
// or a dialog), Sync reads them from the DEVMODE; clear (a setter changed
// them), Sync writes them into it. Every DEVMODE written goes through the
// printer (DocumentProperties) so that it stays one the printer accepts.
//
// The record owns its DEVMODE, DEVNAMES, printer context and the context
// the print dialog returned. Paper lengths in the DEVMODE are the sheet's
// in tenths of a millimetre; the record keeps them divided by the scale.
#pragma once

#include <cstdint>

#include "framework/controls/printing/vprint_record.h"
#include "platform/gdi/gdi.h"
#include "platform/print/devmode.h"

class VWinPrintRecord : public VPrintRecord {
 public:
  VWinPrintRecord();
  // The settings read from a stream afterwards (its answer in *code).
  VWinPrintRecord(VStream* stream, int32_t* code);
  ~VWinPrintRecord() override;

  bool PageSetupDialog() override;
  bool PrintDialog(VFrame* frame) override;
  VPrinterPort* StartDocument(const VString* name) override;
  void EndDocument() override;
  bool NextPage() override;
  void SetLandscape(uint8_t landscape) override;
  void SetScale(int16_t percent) override;
  int32_t ReadChunk(VStream* stream, FourCharCode tag, int32_t version, int32_t flags) override;
  int16_t WriteChunks(VStream* stream) override;
  void Sync() override;
  void Reset() override;
  void MarkValid() override;
  void Invalidate() override;

  // The default printer's device and driver names from WIN.INI [windows]
  // device ("device,driver,port"); empty when there is none.
  static void ReadDefaultPrinterName(char device[256], char driver[256]);
  // The printer's context, made from the DEVMODE when missing (null without
  // one); shared by the ports that measure text against the printer.
  win::HDC GetPrinterDC();
  // True when the value changed.
  bool SetReferenceUse(int32_t value);
  const win::DEVMODEA* DevMode() const { return devMode_; }
  const char* DeviceName() const { return deviceName_; }

 protected:
  bool SkipStoredBlock(FourCharCode tag) const override { return tag == kPrintWinChunk && devMode_; }

 private:
  void LoadDefaultPrinter();
  // DocumentProperties with the DEVMODE as input and output, while the
  // driver opens.
  void HandToDriver();
  void ReleasePrinterDC();
  void ReadFromPrinter();
  void WriteToDevMode();
  // The sheet of the DEVMODE in the record's terms (turned, divided by the
  // scale).
  void PaperFromDevMode(int32_t* width, int32_t* height) const;
  // Custom sheets: the record's size back in DEVMODE tenths.
  void WriteCustomPaper(int32_t width, int32_t height);
  bool BeginPrinterPage();

  int32_t referenceUse_ = 0;
  win::HDC printerDC_ = nullptr;
  win::DEVMODEA* devMode_ = nullptr;
  win::DEVNAMES* devNames_ = nullptr;
  win::HDC dialogDC_ = nullptr;
  char deviceName_[256] = {};
  char driverName_[256] = {};
  char portName_[256] = {};
  int16_t paperSource_ = 0;
};
