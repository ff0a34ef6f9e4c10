// The rich text area's content on framework streams: RTF through the
// control's stream callbacks, and the run format (vrich_text_area.h).
//
// Reading the run format trusts nothing it reads: it stops at the recorded
// end position, at the end of the data and at the stream's first error, and
// every pass of its loop takes at least two bytes, so a stream that ends
// early or lies about its end position cannot keep it going.
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/core/object/vstream.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vstring_array.h"
#include "framework/views/text/vrich_text_area.h"

namespace {

// The attributes the run format carries, as one character has them.
struct RunStyle {
  int32_t bold = 0;       // 0 or 1
  int32_t italic = 0;     // 0 or 2
  int32_t underline = 0;  // 0 or 1
  int32_t size = 0;
  int32_t color = 0;
  std::string face;       // matches no font before the first character
  bool hasFace = false;
};

win::DWORD StreamOutCallback(uintptr_t cookie, uint8_t* buffer, int32_t cb, int32_t* pcb) {
  auto* stream = reinterpret_cast<VStream*>(cookie);
  if (pcb) *pcb = 0;
  if (!stream || cb < 0) return 1;
  if (stream->PutBytes(buffer, cb) != 0) return win::DWORD(stream->GetError());
  if (pcb) *pcb = cb;
  return 0;
}

win::DWORD StreamInCallback(uintptr_t cookie, uint8_t* buffer, int32_t cb, int32_t* pcb) {
  auto* stream = reinterpret_cast<VStream*>(cookie);
  if (pcb) *pcb = 0;
  if (!stream || cb <= 0) return 0;
  // A short piece has already met the end: a stream in that state answers
  // its error again without telling a count, so nothing more is read.
  if (stream->GetError() == verr::kEndOfData) return 0;
  int32_t count = cb;
  const int16_t error = stream->Read(buffer, &count);
  if (error != 0 && error != verr::kEndOfData) return win::DWORD(error);
  // Fewer bytes than asked at the end of the data; 0 ends the transfer.
  if (pcb) *pcb = count > 0 && count <= cb ? count : 0;
  return 0;
}

void PutStyleChange(VStream* stream, uint8_t code, int32_t value) {
  stream->PutWord(0);
  stream->PutByte(code);
  stream->PutLong(value);
}

// Back to a position the reader had reached; false when the stream cannot.
bool SetBack(VStream* stream, int32_t position) { return stream->SetPosition(position) == 0; }

}  // namespace

// ---- writing

void VRichTextArea::WriteToStream(VStream* stream, int32_t, bool rtf) {
  if (!stream) return;
  if (rtf) {
    win::EDITSTREAM editStream{reinterpret_cast<uintptr_t>(stream), 0, &StreamOutCallback};
    Send(win::EM_STREAMOUT, win::SF_RTF, reinterpret_cast<win::LPARAM>(&editStream));
  } else {
    // Each character is selected in turn: the control stays hidden meanwhile.
    SetShown(false);
    WriteRuns(stream);
    SetShown(true);
  }
  stream->CloseWrite(true);
}

void VRichTextArea::WriteRuns(VStream* stream) {
  const int32_t n = CollectFonts(fontTable_);
  if (n <= 0) return;
  stream->PutByte(0);
  stream->PutWord(int16_t(kRunFormatTag));
  const int32_t endAt = stream->GetPosition();
  stream->PutLong(0);
  const int32_t fontSizeAt = stream->GetPosition();
  stream->PutLong(0);
  const int32_t fontPartAt = stream->GetPosition();
  stream->PutWord(int16_t(kRunFormatFontTag));
  if (stream->GetError() == 0) fontTable_->WriteToStream(stream, 0);
  const int32_t fontPartSize = stream->GetPosition() - fontPartAt;

  RunStyle previous;
  for (int32_t i = 0; i < n && stream->GetError() == 0; ++i) {
    Send(win::EM_SETSEL, win::WPARAM(i), i + 1);
    win::CHARFORMAT2A format;
    GetCharFormat(&format);
    char character[4] = {0, 0, 0, 0};
    Send(win::EM_GETSELTEXT, 0, reinterpret_cast<win::LPARAM>(character));
    RunStyle style;
    style.bold = (format.dwEffects & win::CFE_BOLD) ? 1 : 0;
    style.italic = (format.dwEffects & win::CFE_ITALIC) ? 2 : 0;
    style.underline = (format.dwEffects & win::CFE_UNDERLINE) ? 1 : 0;
    style.size = TwipsToSize(format.yHeight);
    style.color = int32_t(format.crTextColor);
    style.face = format.szFaceName;
    style.hasFace = true;
    if (style.bold != previous.bold) PutStyleChange(stream, kRunStyleBold, style.bold);
    if (style.italic != previous.italic) PutStyleChange(stream, kRunStyleItalic, style.italic);
    if (style.underline != previous.underline) PutStyleChange(stream, kRunStyleUnderline, style.underline);
    if (!previous.hasFace || style.face != previous.face) {
      VStr<31> face;
      face.SetCString(style.face.c_str(), kCharSetAnsi);
      PutStyleChange(stream, kRunStyleFont, FontIndex(&face));
    }
    if (style.size != previous.size) PutStyleChange(stream, kRunStyleSize, style.size);
    if (style.color != previous.color) PutStyleChange(stream, kRunStyleColor, style.color);
    previous = style;
    // A zero byte would read as a style change: such a character has no place
    // in the format.
    if (character[0] == 0) continue;
    stream->PutByte(0);
    stream->PutByte(uint8_t(character[0]));
  }

  const int32_t end = stream->GetPosition();
  if (stream->GetError() != 0) return;
  stream->SetPosition(endAt);
  stream->PutLong(end);
  stream->SetPosition(fontSizeAt);
  stream->PutLong(fontPartSize);
  stream->SetPosition(end);
}

// ---- reading

bool VRichTextArea::ReadFromStream(VStream* stream, int32_t, bool rtf) {
  if (!stream) return false;
  if (rtf) {
    win::EDITSTREAM editStream{reinterpret_cast<uintptr_t>(stream), 0, &StreamInCallback};
    Send(win::EM_STREAMIN, win::SF_RTF, reinterpret_cast<win::LPARAM>(&editStream));
  } else {
    ReadRuns(stream);
  }
  stream->CloseRead();
  return false;
}

void VRichTextArea::PlaceRun(const char* text, int32_t h, int32_t n, const win::CHARFORMAT2A& pending) {
  win::CHARRANGE range{h, h + n};
  Send(win::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&range));
  ReplaceSelection(text, false);
  Send(win::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&range));
  // One attribute per message, in the format's order.
  static constexpr win::DWORD kMasks[] = {win::CFM_BOLD, win::CFM_ITALIC, win::CFM_UNDERLINETYPE,
                                          win::CFM_FACE, win::CFM_SIZE,   win::CFM_COLOR};
  for (win::DWORD mask : kMasks) {
    win::CHARFORMAT2A format = pending;
    format.dwMask = mask;
    if (mask == win::CFM_UNDERLINETYPE) format.dwEffects = win::CFE_UNDERLINE;
    if (mask == win::CFM_COLOR) format.dwEffects = 0;
    Send(win::EM_SETCHARFORMAT, win::SCF_SELECTION, reinterpret_cast<win::LPARAM>(&format));
  }
}

void VRichTextArea::ReadRuns(VStream* stream) {
  if (stream->ReadByte() != 0 || stream->GetError() != 0) return;
  stream->ReadShortValue();  // the tag, not compared
  const int32_t end = stream->ReadLong();
  const int32_t fontPartSize = stream->ReadLong();
  const int32_t fontPartAt = stream->GetPosition();
  stream->ReadShortValue();  // the font tag, not compared
  if (stream->GetError() != 0) return;
  if (fontTable_->ReadFromStream(stream, 0) != 0 || stream->GetError() != 0) return;
  // The entries follow the font part as its size tells, never before the
  // table's own end; a size past any stream ends the read.
  const int64_t entriesAt = int64_t(fontPartAt) + fontPartSize;
  if (fontPartSize > 0 && entriesAt > stream->GetPosition() &&
      (entriesAt > INT32_MAX || !SetBack(stream, int32_t(entriesAt))))
    return;

  win::CHARFORMAT2A pending;
  std::memset(&pending, 0, sizeof pending);
  pending.cbSize = sizeof pending;
  int32_t taken = 0;  // characters placed from this stream
  std::string run;
  while (stream->GetError() == 0 && stream->GetPosition() >= 0 && stream->GetPosition() < end) {
    stream->ReadByte();
    const uint8_t second = stream->ReadByte();
    if (stream->GetError() != 0) break;
    if (second != 0) {
      run.assign(1, char(second));
      while (stream->GetPosition() < end) {
        const int32_t before = stream->GetPosition();
        const uint8_t a = stream->ReadByte();
        const uint8_t b = stream->ReadByte();
        if (stream->GetError() == 0 && a == 0 && b != 0) {
          run.push_back(char(b));
          continue;
        }
        // The pair belongs to what follows (or is not there at all).
        if (!SetBack(stream, before)) return;
        break;
      }
      PlaceRun(run.c_str(), taken, int32_t(run.size()), pending);
      taken += int32_t(run.size());
      continue;
    }
    // Style changes: code and value, again while the next pair is (0, 0).
    for (;;) {
      const uint8_t code = stream->ReadByte();
      const int32_t value = stream->ReadLong();
      if (stream->GetError() != 0) return;
      switch (code) {
        case kRunStyleBold: pending.dwEffects = (pending.dwEffects & ~win::CFE_BOLD) | (value ? win::CFE_BOLD : 0); break;
        case kRunStyleItalic:
          pending.dwEffects = (pending.dwEffects & ~win::CFE_ITALIC) | (value ? win::CFE_ITALIC : 0);
          break;
        case kRunStyleUnderline: pending.bUnderlineType = uint8_t(value); break;
        case kRunStyleFont:
          if (value < 1 || value > fontTable_->GetCount()) break;
          if (const VString* face = dynamic_cast<const VString*>(fontTable_->GetElement(value)))
            face->GetCString(pending.szFaceName, win::LF_FACESIZE, kCharSetAnsi);
          break;
        case kRunStyleSize: pending.yHeight = SizeToTwips(value); break;
        case kRunStyleColor: pending.crTextColor = uint32_t(value); break;
        default: break;
      }
      if (stream->GetPosition() >= end) break;
      const int32_t before = stream->GetPosition();
      const uint8_t a = stream->ReadByte();
      const uint8_t b = stream->ReadByte();
      if (stream->GetError() == 0 && a == 0 && b == 0) continue;
      if (!SetBack(stream, before)) return;
      break;
    }
  }
}
