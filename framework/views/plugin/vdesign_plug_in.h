// VDesignPlugIn: a plug-in area as the host's form editor shows it. The
// package makes one for a single design event, lets it handle the event,
// closes and deletes it. It draws a placeholder (the area's icon and a text
// saying whether its document can be stored), hands the document the host
// gives to the package, and runs the area's properties.
//
// The name is the host object's name without a leading "<>" (a shared area)
// or character 0xD7. The document manager is made on first need
// (CreateDocMgr, then Bind on the area's table, name and shared flag) and
// deleted with the area.
//
// Design events (the record's kind) and answers:
//   26, 607  draw the placeholder into the host's port or given context: message 102
//   600, 609 properties: modifiers 1536 when the record then holds a document, else 0
//   601, 610 release a document block handed out by properties
//   603, 608 message 603 (when documents apply)
//   605      take the document of the record at `when` (an AreaDesignRecord)
//   606      OnDesignClose, then Close
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/plugin/vplug_in_doc_access.h"
#include "framework/views/plugin/vplugin.h"

struct AreaEventBlock;
class VPlugInDocMgr;
class VResFileBase;

// The string list of the placeholder texts, items 1 to 7 by status.
constexpr int16_t kDesignTextsList = 11000;

// Design event kinds.
enum : int16_t {
  kDesignDraw = 26,
  kDesignProperties = 600,
  kDesignRelease = 601,
  kDesignQuery = 603,
  kDesignTakeDocument = 605,
  kDesignClose = 606,
  kDesignDrawInto = 607,
  kDesignQueryAgain = 608,
  kDesignPropertiesAgain = 609,
  kDesignReleaseAgain = 610,
};

// The host's structure at `when` of the design events: the area's document
// record, the creation fields the design area is made from (table, shared
// flag), one structure seen both ways, and the host's window record of the
// window in which the form is designed (null when it has none).
struct AreaDesignRecord {
  PlugInDocumentRecord document{};
  AreaCreationInfo creation;
  WindowPtr window = nullptr;
};

// The host's drawing structure of event 607: the port it draws for (which
// may be recording a picture) and the device context to draw into.
struct AreaDrawContext {
  GrafPtr port = nullptr;
  win::HDC deviceContext = nullptr;
};
// The message of event 607.
struct AreaDrawRequest {
  int32_t hostField = 0;  // the host's own
  AreaDrawContext* context = nullptr;
};

class VDesignPlugIn : public VFrame {
 public:
  explicit VDesignPlugIn(const AreaEventBlock* block);
  ~VDesignPlugIn() override;

  int32_t SetPosition(int32_t newX, int32_t newY, int16_t mode) override;
  void Draw(VPort* port) override;
  VFrame* GetWindowFrame() override { return windowFrame_; }

  // "<>" when shared, the name, and for a status above 0 ": ", the title and
  // the status's text, every "$" of which names the storage field.
  virtual void GetDescription(VString* text, VResFileBase* resFile, int16_t status);
  virtual void TakeDocument(const void* data, int32_t size);
  virtual void OnDesignClose() {}
  virtual void ShowProperties(PlugInDocumentRecord* record);
  virtual void LoadDocument(const void* data, int32_t size) {
    (void)data;
    (void)size;
  }
  virtual VPlugInDocMgr* CreateDocMgr();

  void HandleDesignEvent(AreaEventBlock* block);

  // The document manager, made and bound on first need (null without memory).
  VPlugInDocMgr* GetDocMgr();
  // The manager's status (0 without a manager).
  int16_t GetStatus();
  const VString* GetAreaName() const { return &name_; }
  bool IsShared() const { return shared_ != 0; }
  int16_t GetTable() const { return table_; }

 protected:
  // Draws the placeholder through a port on the context, into the host's
  // picture when the current port records one.
  void DrawIntoContext(win::HDC dc, bool recording);
  bool DocumentsApply();

  VPlugInDocMgr* docMgr_ = nullptr;
  VStr<40> title_;
  VStr<40> name_;
  uint8_t shared_ = 0;
  int16_t table_ = 0;
  VFrame* windowFrame_ = nullptr;
};
