// Help and comment texts of design objects: a resource of the structure file
// whose type names the object kind and whose id is the object's number, read
// into a text-edit record, and the editing area for comment texts.
//
// A help resource is either the old plain form (+0 16 bits not read, +2 the
// 16-bit kind: 0 empty, 1 plain text; for kind 1 +4 the 32-bit length L and
// +8 L bytes of text, Mac set; what may follow is not read) or the 'HECO'
// stream (help_comment_stream.h). Both are in machine order (little-endian).
//
// CommentTextArea is a plug-in area over the framework's native rich text
// view (its style table, read-only state, edit and style commands and drag
// kinds are the view's): it shows one
// resource of a provider (attached: taken for the current process), opens
// read-only while another process holds it, saves in the 'HECO' form, and
// inserts the user name, the date and the time as values or as the
// placeholders "#N", "#D" and "#H". Every live area is in
// CommentTextAreaList. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/controls/richtext/native_rich_text_view.h"
#include "framework/views/plugin/vplugin.h"
#include "platform/base/types.h"

class VDialQZ;
class VResFile;
class VResFileBase;
struct TextEditRecord;

constexpr ResType kCommentDragKind = FourCC("IHHE");
constexpr int16_t kAutomaticCommentId = -2;

// The area commands.
constexpr int32_t kCommentEditState = 100;
constexpr int32_t kCommentFontCommand = 541;
constexpr int32_t kCommentSizeCommand = 542;
constexpr int32_t kCommentInsertUserName = 551;
constexpr int32_t kCommentInsertDate = 552;
constexpr int32_t kCommentInsertTime = 553;
// The look's entries the area's colours come from (back, text).
constexpr int16_t kCommentBackLookEntry = 540;
constexpr int16_t kCommentTextLookEntry = 550;

// 'QZHE', 'BAHE', 'CCHE', 'FIHE', 'FOHE', 'GRHE', 'MEHE', 'IHHE' and every type
// whose first two characters are "HE".
bool IsHelpResourceType(ResType type);

// Empties the record, gives it the default style (font 1, face 1, size 9) and
// loads the help resource (old plain or 'HECO' form: text, styles, selection)
// or, for 'TEXT' and 'styl', the 'TEXT' of that id with its 'styl' when there
// is one. Any other type, a missing or damaged resource loads nothing.
// Answers whether a text was loaded.
bool LoadDesignHelpText(TextEditRecord* te, VResFileBase* provider, ResType type, int16_t id, int16_t flag);

// Whether a key passes to the inner view: an event whose first flag bit is
// set and the key codes 140 to 145 always; any other key only while editable.
bool CommentKeyPasses(uint16_t keyCode, uint8_t flags, bool readOnly);

// The services a comment area needs from above the shell.
struct CommentTextServices {
  // The web services' entry of a published method after its comment changed.
  void (*refreshPublishedMethod)(int32_t method, int32_t flag);
};
void InstallCommentTextServices(const CommentTextServices* services);  // null: none

class CommentTextArea : public VPlugIn {
 public:
  CommentTextArea(VDialQZ* owner, const VString* name, AreaEventBlock* block);
  ~CommentTextArea() override;

  virtual bool LoadText(VResFile* provider, ResType type, int16_t id, bool saveFirst);
  virtual bool SaveText(VResFile* provider, ResType type, int16_t id);
  virtual bool DropHelpText(AreaDragBlock* drag);
  virtual bool SaveAttached(bool detach);
  virtual void Detach();
  virtual void Reload();
  virtual void SetSelection(int32_t start, int32_t end);
  virtual bool IsSource(VResFile* provider, ResType type, int16_t id);
  virtual void InsertUserName(bool asValue);
  virtual void InsertDate(bool asValue);
  virtual void InsertTime(bool asValue);
  virtual void SetValuesFlag(bool flag);
  virtual bool GetValuesFlag();
  virtual void SetModified(bool flag);
  virtual bool IsModified();
  virtual void SetReadOnly(bool flag);
  virtual bool IsReadOnly();
  // True when another process already holds the resource.
  virtual bool Attach(VResFile* provider, ResType type, int16_t id);

  int32_t HandleKey(VKeyEvent& event) override;
  bool DoCommand(VFrame* sender, int32_t command, intptr_t value) override;
  void OnBeforeDrop(AreaDragBlock* dragBlock) override;

  NativeRichTextView* GetInnerText() const { return inner_; }
  bool IsAttached() const { return attached_ != 0; }
  ResType GetSourceType() const { return type_; }
  int16_t GetSourceId() const { return id_; }

 private:
  void InsertText(ConstStringPtr text);
  bool LoadInner(VResFile* provider, ResType type, int16_t id);

  NativeRichTextView* inner_ = nullptr;
  VResFile* source_ = nullptr;
  ResType type_ = 0;
  int16_t id_ = 0;
  uint8_t attached_ = 0;
  uint8_t values_ = 1;
};

// The live areas, made on first use (null before).
VChainListOf<intptr_t>* CommentTextAreaList();

// The area call-back of the database properties' "vAutoComment": makes the
// area on events 16 and 602, passes every event to it, deletes it on 17.
intptr_t PropertiesCommentArea(int32_t event, const uint8_t* areaName, intptr_t* privateData,
                               AreaEventBlock* block);
