// The lighter areas of a plug-in: VOutputPlugIn draws an area's contents in
// display-only forms, VPrintingPlugIn when a form is printed, slice by slice.
// Both are frames the package makes for creation events (kind 16 or 602)
// and deletes after kind 17; they never take keys or the activation.
//
// Events (the record answers through its message and modifiers):
//   16  the manager is bound, the option comes from the host (164),
//       AfterCreate runs with no data, the private-data slot names the
//       area, and the document is loaded when the manager is bound
//   602 the same, AfterCreate with the host context's stored data when it
//       is the manager's document; modifiers 1536
//   17  BeforeClose, then the close operation (the package deletes it)
//   20  message 256: the area takes no keystrokes
//   70  the document is saved when the manager is bound
//   6   update: the place from the rectangle, then Draw on the device
//       context of the host's current port (into a metafile embedded in the
//       picture when the port is recording one)
//   others: modifiers 112 (not handled)
// A printing area also answers 27 (restart set; message 104 when it can
// grow, else 0), 28 (message = the remaining height in points: pixels
// x 3 / 4 rounded up; the restart flag is handed to RemainingHeight and
// cleared) and 29 (PrintSlice of the update rectangle, given in points: on
// the context of the host's current port, scaled by the context's
// resolution against the screen's 96 pixels to the inch).
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/frames/vframe.h"

class VPlugInDocMgr;
struct AreaEventBlock;

class VOutputPlugIn : public VFrame {
 public:
  // The area's kind name is given by the package (its command-name list).
  VOutputPlugIn(const VString* kindName, AreaEventBlock* block);
  ~VOutputPlugIn() override;

  void HandleAreaEvent(AreaEventBlock* block) override;
  // The placeholder: a grid of numbers, every 40 pixels across and 10 down.
  void Draw(VPort* port) override;
  virtual void AfterCreate(const void* data, int32_t size) {
    (void)data;
    (void)size;
  }
  virtual void BeforeClose() {}
  virtual VPlugInDocMgr* CreateDocMgr();

  // Made and bound on first use; null without memory.
  VPlugInDocMgr* GetDocMgr();
  bool IsBound();
  int16_t GetTable() const { return table_; }
  int32_t GetOption() const { return option_; }
  bool IsClosed() const { return closed_ != 0; }
  const VString* GetObjectName() const { return &objectName_; }

 protected:
  // Events both lighter kinds answer the same way; false for others.
  bool HandleCommonEvent(AreaEventBlock* block);
  void UpdateTurn(AreaEventBlock* block);

  VStr<40> kindName_;
  VStr<40> objectName_;
  int16_t table_ = 0;
  uint8_t binding_ = 0;
  uint8_t closed_ = 0;
  int16_t process_ = 0;
  int32_t option_ = -2;
  VPlugInDocMgr* docMgr_ = nullptr;
};

class VPrintingPlugIn : public VOutputPlugIn {
 public:
  VPrintingPlugIn(const VString* kindName, AreaEventBlock* block);

  void HandleAreaEvent(AreaEventBlock* block) override;
  virtual bool CanGrow() = 0;
  // Pixels still to print; restart: the first slice of a new print.
  virtual int32_t RemainingHeight(bool restart) = 0;
  // Draws the next `height` pixels (in the port's units) of the contents.
  virtual void PrintSlice(VPort* port, int32_t height) = 0;
  bool IsRestarting() const { return restart_ != 0; }

 protected:
  void PrintTurn(AreaEventBlock* block);

  uint8_t restart_ = 1;
};
