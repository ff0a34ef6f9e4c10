// For the rich text area tests: a small control registered as "RichEdit20A"
// that keeps a text with one format per character, answers the rich edit
// messages the area sends and logs every message it sees. Its RTF is its own
// trivial form, "{\rtf1 " + text + "}", streamed in small pieces so that the
// stream callbacks run more than once.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/native_windows.h"
#include "platform/ui/rich_edit.h"

struct RecordedCharFormat {
  bool bold = false;
  bool italic = false;
  // CFM_UNDERLINE stores 0 or 1 here, CFM_UNDERLINETYPE the type byte itself.
  uint8_t underline = 0;
  bool outline = false;
  bool shadow = false;
  std::string face = "Arial";
  // A point is 20 twips, so 180 is 9 points.
  int32_t height = 180;  // twips
  uint32_t color = 0;
  bool operator==(const RecordedCharFormat&) const = default;
};

// The parameters are kept raw. A pointer in lParam may be dead once the message has returned, so
// read the text member instead of following it.
struct RecordedMessage {
  win::UINT message;
  win::WPARAM wParam;
  win::LPARAM lParam;
  std::string text;  // what EM_REPLACESEL put in
};

// Two rules hold between messages: formats has exactly one entry per character of text, and 0 <=
// start <= end <= Length(). Change the text through SetText or Replace, which keep both.
struct RecordingRichEdit {
  std::string text;  // ANSI, '\r' ends a paragraph
  std::vector<RecordedCharFormat> formats;
  RecordedCharFormat typing;  // for characters put in where none stand before
  int32_t start = 0, end = 0;
  uint16_t alignment = 0;
  int32_t badSizes = 0;  // records whose cbSize was wrong
  std::vector<RecordedMessage> log;

  // Proc is a static function and finds its state by window handle. Looking up an unknown handle
  // makes an empty entry, so no set-up per control is needed.
  static inline std::map<win::HWND, RecordingRichEdit> controls;
  // With the text "abc" the RTF has 11 characters and goes out as pieces of 5, 5 and 1.
  static constexpr int32_t kStreamPiece = 5;

  static void Register() {
    // Drops the state of earlier controls, so that a handle value used again starts empty.
    // References obtained from Of before this call are dead afterwards.
    controls.clear();
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = win::kRichEditClassName;
    win::RegisterClassA(&wc);
  }
  static RecordingRichEdit& Of(win::HWND hwnd) { return controls[hwnd]; }

  void SetText(const std::string& t, const RecordedCharFormat& format = {}) {
    text = t;
    formats.assign(t.size(), format);
    start = end = 0;
  }
  int32_t Length() const { return int32_t(text.size()); }
  int32_t Count(win::UINT message) const {
    return int32_t(std::count_if(log.begin(), log.end(), [&](const RecordedMessage& m) { return m.message == message; }));
  }
  // A negative end means the end of the text, and the two ends may come in either order. In
  // "hello", (4, 1) selects 1 to 4 and (2, -1) selects 2 to 5; positions past the end are clamped.
  void Select(int32_t a, int32_t b) {
    if (a == 0 && b == -1) {
      start = 0, end = Length();
      return;
    }
    if (b < 0) b = Length();
    a = std::clamp(a, 0, Length());
    b = std::clamp(b, 0, Length());
    start = std::min(a, b), end = std::max(a, b);
  }
  void Replace(const std::string& with) {
    // Copied before the erase below, which may remove the very entry it comes from. New characters
    // take the format before the selection, at position 0 that of the first character, and typing
    // only if the text is empty. Replacing 1 to 3 of "abcd" by "X" gives "aXd", with X formatted
    // like a and the caret at 2.
    const RecordedCharFormat format = start > 0 ? formats[size_t(start - 1)] : (formats.empty() ? typing : formats[0]);
    text.replace(size_t(start), size_t(end - start), with);
    formats.erase(formats.begin() + start, formats.begin() + end);
    formats.insert(formats.begin() + start, with.size(), format);
    start = end = start + int32_t(with.size());
  }
  void Apply(const win::CHARFORMAT2A& cf, RecordedCharFormat* f) const {
    if (cf.dwMask & win::CFM_BOLD) f->bold = cf.dwEffects & win::CFE_BOLD;
    if (cf.dwMask & win::CFM_ITALIC) f->italic = cf.dwEffects & win::CFE_ITALIC;
    if (cf.dwMask & win::CFM_UNDERLINE) f->underline = (cf.dwEffects & win::CFE_UNDERLINE) ? 1 : 0;
    // Comes after CFM_UNDERLINE so that the exact type wins when both bits are set.
    if (cf.dwMask & win::CFM_UNDERLINETYPE) f->underline = cf.bUnderlineType;
    if (cf.dwMask & win::CFM_OUTLINE) f->outline = cf.dwEffects & win::CFE_OUTLINE;
    if (cf.dwMask & win::CFM_SHADOW) f->shadow = cf.dwEffects & win::CFE_SHADOW;
    // The length is bounded because a name that fills the whole array has no terminating zero.
    if (cf.dwMask & win::CFM_FACE) f->face = std::string(cf.szFaceName, strnlen(cf.szFaceName, win::LF_FACESIZE));
    if (cf.dwMask & win::CFM_SIZE) f->height = cf.yHeight;
    if (cf.dwMask & win::CFM_COLOR) f->color = cf.crTextColor;
  }
  // The selection's format: the mask tells what holds throughout.
  void Report(win::CHARFORMAT2A* cf) const {
    const RecordedCharFormat none = typing;
    // A bare caret reports the character before it, at position 0 the first one, and in an empty
    // text the typing format.
    const int32_t first = start < end ? start : std::max(0, start - 1);
    const RecordedCharFormat& f = first < Length() ? formats[size_t(first)] : none;
    win::DWORD mask = win::CFM_BOLD | win::CFM_ITALIC | win::CFM_UNDERLINE | win::CFM_UNDERLINETYPE |
                      win::CFM_OUTLINE | win::CFM_SHADOW | win::CFM_FACE | win::CFM_SIZE | win::CFM_COLOR;
    // Later characters only clear mask bits; the values stay those of the first. With "ab" and
    // only a bold, CFM_BOLD is cleared while CFE_BOLD remains set, so a reader must check the mask
    // first.
    for (int32_t i = first + 1; i < end; ++i) {
      const RecordedCharFormat& g = formats[size_t(i)];
      if (g.bold != f.bold) mask &= ~win::CFM_BOLD;
      if (g.italic != f.italic) mask &= ~win::CFM_ITALIC;
      if (g.underline != f.underline) mask &= ~(win::CFM_UNDERLINE | win::CFM_UNDERLINETYPE);
      if (g.face != f.face) mask &= ~win::CFM_FACE;
    }
    cf->dwMask = mask;
    cf->dwEffects = (f.bold ? win::CFE_BOLD : 0) | (f.italic ? win::CFE_ITALIC : 0) |
                    (f.underline ? win::CFE_UNDERLINE : 0) | (f.outline ? win::CFE_OUTLINE : 0) |
                    (f.shadow ? win::CFE_SHADOW : 0);
    cf->bUnderlineType = f.underline;
    std::snprintf(cf->szFaceName, win::LF_FACESIZE, "%s", f.face.c_str());
    cf->yHeight = f.height;
    cf->crTextColor = f.color;
    cf->crBackColor = 0xFFFFFF;
  }

  static win::LRESULT Proc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    RecordingRichEdit& c = Of(hwnd);
    // Logged before it is handled, so refused and unknown messages are counted too, and
    // EM_REPLACESEL can add its text to the last entry.
    c.log.push_back({message, wParam, lParam, {}});
    switch (message) {
      case win::EM_SETSEL: c.Select(int32_t(wParam), int32_t(lParam)); return 0;
      case win::EM_EXSETSEL: {
        auto* r = reinterpret_cast<const win::CHARRANGE*>(lParam);
        c.Select(r->cpMin, r->cpMax);
        return c.end;
      }
      case win::EM_EXGETSEL: {
        auto* r = reinterpret_cast<win::CHARRANGE*>(lParam);
        r->cpMin = c.start, r->cpMax = c.end;
        return 0;
      }
      case win::EM_REPLACESEL: {
        const std::string with = reinterpret_cast<const char*>(lParam);
        c.log.back().text = with;
        c.Replace(with);
        return 0;
      }
      case win::EM_SETCHARFORMAT: {
        auto* cf = reinterpret_cast<const win::CHARFORMAT2A*>(lParam);
        // A wrong size is counted and the record ignored, so a test can check badSizes for 0.
        if (cf->cbSize != 84) return ++c.badSizes, 0;
        // With a bare caret only typing changes and the loop below does not run. wParam is not
        // consulted: the format goes to the selection.
        if (c.start == c.end) c.Apply(*cf, &c.typing);
        for (int32_t i = c.start; i < c.end; ++i) c.Apply(*cf, &c.formats[size_t(i)]);
        return 1;
      }
      case win::EM_GETCHARFORMAT: {
        auto* cf = reinterpret_cast<win::CHARFORMAT2A*>(lParam);
        if (cf->cbSize != 84) return ++c.badSizes, 0;
        c.Report(cf);
        return cf->dwMask;
      }
      case win::EM_SETPARAFORMAT: {
        auto* pf = reinterpret_cast<const win::PARAFORMAT2*>(lParam);
        if (pf->cbSize != 188) return ++c.badSizes, 0;
        // One alignment serves the whole control, whichever paragraphs are selected.
        if (pf->dwMask & win::PFM_ALIGNMENT) c.alignment = pf->wAlignment;
        return 1;
      }
      case win::EM_GETTEXTLENGTHEX: return c.Length();
      case win::EM_GETTEXTEX: {
        auto* request = reinterpret_cast<const win::GETTEXTEX*>(wParam);
        std::string out;
        // Only the fetched copy gets the line feeds: "a\rb" comes out with 4 characters while
        // selection positions still count 3.
        for (char ch : c.text) out += (ch == '\r' && (request->flags & win::GT_USECRLF)) ? std::string("\r\n") : std::string(1, ch);
        if (request->codepage == win::CP_UTF16) {
          auto* units = reinterpret_cast<char16_t*>(lParam);
          // cb counts bytes, so 10 leaves room for 4 units and the zero. It must be at least 2, or
          // the subtraction wraps round.
          const size_t n = std::min(out.size(), size_t(request->cb / 2 - 1));
          // Going through uint8_t keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
          // 0x00E9, not 0xFFE9.
          for (size_t i = 0; i < n; ++i) units[i] = char16_t(uint8_t(out[i]));
          units[n] = 0;
          return win::LRESULT(n);
        }
        const size_t n = std::min(out.size(), size_t(request->cb - 1));
        std::memcpy(reinterpret_cast<char*>(lParam), out.data(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return win::LRESULT(n);
      }
      case win::EM_GETSELTEXT: {
        const std::string part = c.text.substr(size_t(c.start), size_t(c.end - c.start));
        // The message carries no buffer size; the caller must provide the selection's length plus
        // one for the zero.
        std::memcpy(reinterpret_cast<char*>(lParam), part.c_str(), part.size() + 1);
        return win::LRESULT(part.size());
      }
      case win::EM_GETRECT: {
        auto* r = reinterpret_cast<win::RECT*>(lParam);
        win::GetClientRect(hwnd, r);
        r->left += 1, r->top += 1;
        return 0;
      }
      case win::EM_FINDTEXTEXW: {
        auto* find = reinterpret_cast<win::FINDTEXTEXW*>(lParam);
        std::string sought;
        for (const char16_t* p = find->lpstrText; *p; ++p) sought += char(*p);
        // Searches forward from cpMin with exact case, and cpMax sets no limit. In "abcabc", "abc"
        // sought from 1 is found at 3 and gives the range 3 to 6.
        const size_t at = c.text.find(sought, size_t(std::max(0, find->chrg.cpMin)));
        if (at == std::string::npos) return -1;
        find->chrgText = {int32_t(at), int32_t(at + sought.size())};
        return win::LRESULT(at);
      }
      case win::EM_STREAMOUT: {
        auto* es = reinterpret_cast<win::EDITSTREAM*>(lParam);
        const std::string rtf = "{\\rtf1 " + c.text + "}";
        // An error from the callback ends the loop and stays in dwError, where the caller must
        // look: the return value is the text's length either way.
        for (size_t at = 0; at < rtf.size() && es->dwError == 0; at += kStreamPiece) {
          std::string piece = rtf.substr(at, kStreamPiece);
          int32_t done = 0;
          es->dwError = es->pfnCallback(es->dwCookie, reinterpret_cast<uint8_t*>(piece.data()),
                                        int32_t(piece.size()), &done);
        }
        return win::LRESULT(c.text.size());
      }
      case win::EM_STREAMIN: {
        auto* es = reinterpret_cast<win::EDITSTREAM*>(lParam);
        std::string rtf;
        for (;;) {
          uint8_t buffer[kStreamPiece + 2];
          int32_t done = 0;
          // Asks for 7 bytes at a time until the callback delivers none or fails.
          es->dwError = es->pfnCallback(es->dwCookie, buffer, kStreamPiece + 2, &done);
          if (es->dwError != 0 || done <= 0) break;
          rtf.append(reinterpret_cast<char*>(buffer), size_t(done));
        }
        const std::string head = "{\\rtf1 ";
        // Anything without the exact head and closing brace leaves the old text in place. The head
        // ends in a space, so what passes has at least 8 characters and the length below cannot go
        // negative.
        if (rtf.compare(0, head.size(), head) != 0 || rtf.empty() || rtf.back() != '}') return 0;
        // Replaces the whole text, gives it the default format and puts the caret at 0.
        c.SetText(rtf.substr(head.size(), rtf.size() - head.size() - 1));
        return win::LRESULT(c.text.size());
      }
      case win::EM_CANUNDO: return 1;
      default: return win::DefWindowProcA(hwnd, message, wParam, lParam);
    }
  }
};
