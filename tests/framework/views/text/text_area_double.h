// A text area over a plain byte string, for the tests of what the abstract
// text area builds from its operations: it keeps the text, the selection and
// the last style scrap applied, answers a fixed style for the selection and
// logs the style calls in order.
#pragma once

#include <string>
#include <vector>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/views/text/vtext_area.h"

class StringTextArea : public VTextArea {
 public:
  explicit StringTextArea(VView* parent) : VTextArea(parent, false, false) {}
  // Closing here, while the object is still a StringTextArea, lets any virtual call made on the
  // way reach the overrides below; in the base destructor they would already be gone.
  ~StringTextArea() override { Close(); }

  bool SetTextBytes(const void* bytes, int32_t length, bool all) override {
    // A refusal comes before anything is touched, so the text and the selection stay as they were.
    if (refuseText) return false;
    // Null bytes count as empty text whatever the length says, which is what Clear relies on. The
    // explicit length keeps zero bytes within the text.
    const std::string bytesIn(static_cast<const char*>(bytes ? bytes : ""), size_t(bytes ? length : 0));
    if (all) {
      text = bytesIn;
    } else {
      // The selection is half open and is not moved afterwards: with "abcdef" and 1 to 3 selected,
      // "X" gives "aXdef" and leaves 1 to 3 selected. The start must not lie past the end of the
      // text, or replace throws.
      text.replace(size_t(start), size_t(end - start), bytesIn);
    }
    return true;
  }
  Handle GetTextBlock(bool all) override {
    const std::string part = all ? text : text.substr(size_t(start), size_t(end - start));
    return gMemoryMgr->NewHandleFromBytes(part.data(), int32_t(part.size()));
  }
  bool ApplyStyleScrap(const void* scrap, int32_t size, bool) override {
    const auto* bytes = static_cast<const uint8_t*>(scrap);
    lastScrap.assign(bytes, bytes + size);
    return true;
  }
  // Going through SetTextBytes means that refuseText stops a clear as well, and the refusal is not
  // reported.
  void Clear(bool all) override { SetTextBytes(nullptr, 0, all); }
  int32_t GetLength(bool all) override { return all ? int32_t(text.size()) : end - start; }
  void SetAlignment(int16_t) override {}
  void SetFont(int16_t fontNumber) override { Log("font " + std::to_string(fontNumber)); }
  void SetSize(int16_t pointSize) override { Log("size " + std::to_string(pointSize)); }
  void SetBold(bool on) override { Log(on ? "bold" : "not bold"); }
  void SetItalic(bool on) override { Log(on ? "italic" : "not italic"); }
  void SetUnderline(bool) override {}
  void SetOutline(bool) override {}
  void SetShadow(bool) override {}
  void SetCondensed(bool) override {}
  void SetExtended(bool) override {}
  void SetPlain() override { Log("plain"); }
  void SetBackground(int32_t color) override { background = color; }
  void SetColor(int32_t color) override { Log("color " + std::to_string(color)); }
  bool GetFontName(VString* name) override {
    name->SetCString(fontName.c_str(), 1);
    return true;
  }
  bool GetFace(uint8_t* out) override { return *out = face, true; }
  bool GetSize(int16_t* out) override { return *out = size, true; }
  bool GetColor(int32_t* out) override { return *out = color, true; }
  void SetSelection(int32_t s, int32_t e) override {
    selections.push_back({s, e});
    const int32_t length = int32_t(text.size());
    // Both ends are limited to the length: with four bytes of text, (2, 100) becomes 2 to 4, and
    // (9, 9) becomes the empty selection at 4.
    start = s < length ? s : length;
    end = e < length ? e : length;
  }
  void GetSelection(int32_t* s, int32_t* e) override { *s = start, *e = end; }
  void ShowSelection() override {}
  int32_t Find(int32_t, const VString*, bool) override { return -1; }
  bool ReplaceRange(int32_t, int32_t, const VString*) override { return false; }
  void EnableUndo() override {}
  void DisableUndo() override {}
  bool IsUndoEnabled() override { return false; }
  void ClearUndo() override {}
  void Redo() override {}
  void Undo() override {}

  void Log(const std::string& call) { calls.push_back(call); }

  std::string text;
  int32_t start = 0, end = 0;
  std::vector<std::pair<int32_t, int32_t>> selections;  // as asked, before clamping
  std::vector<uint8_t> lastScrap;
  std::vector<std::string> calls;
  bool refuseText = false;
  // The style answered for the selection.
  std::string fontName = "Geneva";
  // The style setters only log and never write these fields, so the getters keep answering what a
  // test put here.
  uint8_t face = 0;
  int16_t size = 10;
  int32_t color = 0;
  // Kept here instead of being logged in calls; -1 stands until SetBackground is first called.
  int32_t background = -1;
};
