// NativeRichTextView: the framework's native rich-text view, the rich text
// area (VRichTextArea, over the rich edit control) with what the comment
// areas need beyond it: construction by owner, visibility and options; the
// text and the style table handed out as objects that write themselves to a
// stream; a read-only state; insertion at the caret; and one entry for the
// editing, font, size and style commands; and the drag kinds it takes.
//
// Read-only holds in the control itself (typing) and here: while it is set,
// insertions and every command that would change the text or its styles
// change nothing and answer false; copying and selecting all still work.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "framework/views/text/vrich_text_area.h"
#include "platform/base/types.h"

class VDropSite;
class VPoint;
class VStream;
class VString;

// A block of bytes (a handle of the framework's memory, owned by the
// object) that goes to and from a stream as a 32-bit length followed by the
// bytes. A block without a handle writes the length 0.
class VRichTextBlock : public VObject {
 public:
  explicit VRichTextBlock(Handle data = nullptr);
  ~VRichTextBlock() override;
  VRichTextBlock(const VRichTextBlock&) = delete;
  VRichTextBlock& operator=(const VRichTextBlock&) = delete;

  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;
  // Replaces the bytes; a length beyond the stream's data is refused (the
  // stream's error) and leaves the block empty.
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;

  Handle GetData() const { return data_; }
  int32_t GetSize() const;

 private:
  Handle data_ = nullptr;
};

// Construction options.
constexpr int32_t kRichViewVerticalBar = 1;
constexpr int32_t kRichViewHorizontalBar = 2;

// The commands of DoTextCommand beside the edit commands 1 to 7 (vtext_area.h):
// the style report numbers, each taking the command's value or text.
constexpr int32_t kRichCommandFont = 541;       // text: the font's name
constexpr int32_t kRichCommandSize = 542;       // text: the point size in digits
constexpr int32_t kRichCommandColor = 544;      // value: 0x00BBGGRR
constexpr int32_t kRichCommandBold = 545;       // value: on when not 0
constexpr int32_t kRichCommandItalic = 546;
constexpr int32_t kRichCommandUnderline = 547;

// The rich edit control's read-only message.
constexpr win::UINT kRichEditSetReadOnly = 0x00CF;

class NativeRichTextView : public VRichTextArea {
 public:
  NativeRichTextView(VView* owner, bool visible, int32_t options, const VRect* bounds = nullptr);
  ~NativeRichTextView() override;

  // New objects that the caller deletes: the whole text, and its style
  // table as a style scrap (vtext_area.h).
  VRichTextBlock* NewTextObject();
  VRichTextBlock* NewStyleObject();

  bool IsReadOnly() const { return readOnly_ != 0; }
  void SetReadOnly(bool flag);

  // Replaces the selection (at the caret: inserts) with the bytes (Mac
  // character set) and marks the text modified; false while read-only.
  bool InsertText(const void* bytes, int32_t length);

  // Edit commands 1 to 7 and the style commands above; false for another
  // command or one refused while read-only.
  bool DoTextCommand(int32_t command, int32_t value, const VString* text);

  // The style table as a style scrap, one run per stretch of characters of
  // one font, size, face and colour (line height and ascent 0); null for an
  // empty text or without memory. Applying one gives each run's characters
  // its style; a scrap whose count needs more bytes than it has is refused.
  Handle GetStyleScrap() override;
  bool ApplyStyleScrap(const void* scrap, int32_t size, bool all) override;

  // Takes drags whose source provides that kind (any action): the kind is
  // marked accepted in the view's drop site. False without memory.
  bool TakeDragKind(const VString* kind);
  // Null until a kind is taken.
  VDropSite* GetDropSite() override;
  // Refused while read-only; otherwise the frames' rule over the drop site.
  bool AcceptsDrop(void* data, int32_t kind, const VPoint& point) override;

 private:
  uint8_t readOnly_ = 0;
  VDropSite* dropSite_ = nullptr;
};
