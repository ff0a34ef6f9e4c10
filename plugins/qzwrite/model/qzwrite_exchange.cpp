// Styled text moving in and out of an engine as a whole: style sheets
// applied to the selection, the styled fragment that the clipboard carries
// between documents, and the paragraph-format fragment.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"

namespace qzwrite_exchange {

// A fragment under the first tag carries a block of style sheets before its text; one under the
// old tag does not, and pasting leaves its style numbers unmapped.
constexpr uint32_t kFragmentTag = QZWriteTag("qWr7");
constexpr uint32_t kOldFragmentTag = QZWriteTag("qWri");
constexpr int16_t kUnknownFragment = 1074;

// Codes below kFirstParagraph belong to characters. The rest, the tab change among them, are
// handled as paragraph format.
bool CharacterRecord(uint16_t code) { return code < qzattr::kFirstParagraph; }

bool ParagraphEnd(const QZWriteEngine::Item& item) {
  return item.kind == QZWriteEngine::Item::kCharacter && item.unit == 13;
}

// The place may be unaligned, hence the copy. The caller makes sure that four bytes exist at it.
void Put32At(std::vector<uint8_t>* bytes, size_t at, int32_t value) { std::memcpy(bytes->data() + at, &value, 4); }

// Bytes written by `write` into a new handle; null when it fails.
template <typename Write>
Handle WriteToHandle(Write write) {
  // The handle returned belongs to the caller. A failed write gives null and leaves nothing to
  // dispose of.
  if (gMemoryMgr == nullptr) return nullptr;
  Handle handle = nullptr;
  bool written = false;
  {
    // The stream works on the address of the local handle, so its scope ends before the handle is
    // tested or disposed of.
    VHandleStream stream(&handle);
    if (stream.OpenForWrite() == 0) {
      written = write(&stream) && stream.GetError() == 0;
      // The stream is closed even when the write failed, and an error on closing counts as a
      // failed write.
      if (stream.CloseWrite(true) != 0) written = false;
    }
  }
  if (!written && handle != nullptr) {
    gMemoryMgr->DisposeHandle(handle);
    handle = nullptr;
  }
  return handle;
}

// A 32-bit size and that many bytes, the size bounded by what the stream
// still holds; false when it runs past the data.
bool ReadSizedBytes(VStream* stream, std::vector<uint8_t>* bytes) {
  const int32_t size = stream->ReadLong();
  if (stream->GetError() != 0 || size < 0) return false;
  // The size is checked against the rest of the stream before the vector grows, so a damaged size
  // cannot cause a huge allocation.
  const int32_t left = stream->GetSize() - stream->GetPosition();
  if (size > left) return false;
  bytes->resize(size_t(size));
  return size == 0 || (stream->ReadBytes(bytes->data(), size) == 0 && stream->GetError() == 0);
}

// The counterpart of ReadSizedBytes. An empty block is its zero size alone, and bytes may then be
// null.
bool WriteSizedBytes(VStream* stream, const uint8_t* bytes, int32_t size) {
  stream->PutLong(size);
  if (size > 0) stream->PutBytes(bytes, size);
  return stream->GetError() == 0;
}

}  // namespace qzwrite_exchange

// ---- Style sheets

int16_t QZWriteEngine::ApplyStyleSheet(int32_t number, const QZWriteStyleSheet& sheet) {
  // The tabs, the style number and the attributes are set within one Logged call, through the
  // Plain forms of the setters. The first error ends the work and is returned.
  return Logged(1, 0, [&]() -> int16_t {
    const bool paragraphs = sheet.AppliesToParagraphs();
    if (paragraphs && sheet.SetsTabs())
      if (int16_t error = PlainSetTabs(sheet.Tabs())) return error;
    // The number goes in before the attributes, and the loop skips kStyleSheet, so a sheet's own
    // attributes cannot replace the number just set.
    PlainSetProperty(qzattr::kStyleSheet, number);
    // A character sheet stops at code 13 and so never touches paragraph format, even if its states
    // hold paragraph codes.
    const int16_t last = paragraphs ? 63 : 13;
    for (int16_t code = 0; code <= last; ++code) {
      // A state of 1 means that the sheet sets the attribute. For other states the text keeps the
      // value it has.
      if (code == qzattr::kReference || code == qzattr::kStyleSheet || sheet.States().Get(code) != 1) continue;
      if (int16_t error = PlainSetProperty(code, sheet.Attributes().Get(code))) return error;
    }
    return 0;
  });
}

// Tells whether the text needs a value, for instance a font number. A default value counts as used
// even when no record names it, because text without a record has it.
bool QZWriteEngine::UsesValue(int16_t code, int32_t value) const {
  const QZWriteProperties defaults;
  if (defaults.Get(code) == value) return true;
  for (int32_t offset = 0;;) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) return false;
    if (item.kind == Item::kRecord && item.unit == uint16_t(code) && item.value == value) return true;
    offset += item.size;
  }
}

// ---- The paragraph-format fragment

Handle QZWriteEngine::CopyParagraphFormat() const {
  // The whole attribute set is written, character attributes included; PasteParagraphFormat
  // applies just the paragraph part of it.
  return qzwrite_exchange::WriteToHandle([this](VStream* stream) {
    selection_.Write(stream);
    selectionTabs_.WriteChunk(stream);
    return true;
  });
}

// A null or unreadable block is not an error: the method returns 0 and changes nothing. The block
// stays the caller's.
int16_t QZWriteEngine::PasteParagraphFormat(Handle block) {
  if (block == nullptr) return 0;
  QZWriteProperties attributes;
  QZWriteTabs tabs;
  bool read = false;
  {
    VHandleStream stream(&block);
    if (stream.OpenForRead() == 0) {
      // Attributes and tabs come in the order CopyParagraphFormat writes them, and both must read
      // before the text is touched.
      read = attributes.Read(&stream) && tabs.ReadChunk(&stream) && stream.GetError() == 0;
      stream.CloseRead();
    }
  }
  if (!read) return 0;
  return Logged(1, 0, [&]() -> int16_t {
    for (int16_t code = qzattr::kFirstParagraph; code <= 63; ++code)
      if (int16_t error = PlainSetProperty(code, attributes.Get(code))) return error;
    return PlainSetTabs(tabs);
  });
}

// ---- The styled fragment

Handle QZWriteEngine::CopyFragment(QZWriteDocument* document) {
  using qzwrite_exchange::ParagraphEnd;
  if (!HasSelection() || document == nullptr) return nullptr;
  // The bounds are kept in locals because collapsing the selection below overwrites selStart_ and
  // selEnd_.
  const int32_t start = selStart_, end = selEnd_;
  // A: the attributes at the first item with its paragraph's format (a
  // caret there has both).
  SetSelection(start, start);
  QZWriteProperties a, b;
  QZWriteTabs aTabs, bTabs;
  a.Assign(selection_);
  aTabs.CopyFrom(selectionTabs_);
  // Taken while the selection is a caret, this is the byte offset where the walks below begin. The
  // next call puts the user's selection back.
  const int32_t from = startOffset_;
  SetSelection(start, end);

  // The selected items with the records among them, without the records
  // after the last item.
  int32_t to = from;
  int32_t positions = 0;
  int32_t lastParagraphEnd = -1;
  // Only characters and objects move `to`, which therefore ends right after the last selected
  // item. For a character, a record and a character it ends at from + 12, and a record after them
  // stays out.
  for (int32_t offset = from; positions < end - start;) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    offset += item.size;
    if (item.kind == Item::kRecord) continue;
    ++positions;
    to = offset;
    if (ParagraphEnd(item)) lastParagraphEnd = offset;
  }
  std::vector<uint8_t> copy;
  std::vector<int32_t> styles;
  auto noteStyle = [&styles](int32_t style) {
    // Style 1 is left out because pasting maps 1 to 1 without looking for a sheet.
    if (style != 1 && std::find(styles.begin(), styles.end(), style) == styles.end()) styles.push_back(style);
  };
  noteStyle(a.Get(qzattr::kStyleSheet));
  int32_t paragraphEnds = 0, firstParagraphEnd = 0, lastParagraphStart = 0;
  bool itemSeen = false;
  // B starts as a copy of A and follows the records met below, so it ends as the attributes at the
  // fragment's end.
  b.Assign(a);
  bTabs.CopyFrom(aTabs);
  const uint8_t* text = LockText();
  for (int32_t offset = from; offset < to;) {
    const Item item = ItemAt(offset);
    const uint8_t* bytes = text + offset;
    // The offset moves on before the item is handled, so further down the item's own start is
    // offset - item.size.
    offset += item.size;
    if (item.kind == Item::kRecord) {
      const bool tab = item.unit == qzattr::kTabChange;
      if (!itemSeen) {
        // Records before the first item go into A.
        if (tab) {
          aTabs.SetTab(uint32_t(item.value));
          bTabs.SetTab(uint32_t(item.value));
        } else {
          a.Set(int16_t(item.unit), item.value);
          b.Set(int16_t(item.unit), item.value);
        }
        if (item.unit == uint16_t(qzattr::kStyleSheet)) noteStyle(item.value);
        continue;
      }
      // Paragraph records of the last paragraph belong to the paragraph the
      // fragment will join.
      if (!qzwrite_exchange::CharacterRecord(item.unit) &&
          (lastParagraphEnd < 0 || offset - item.size >= lastParagraphEnd)) {
        // The last paragraph's own format goes with B alone: pasted within
        // a paragraph, that paragraph keeps its own.
        if (tab)
          bTabs.SetTab(uint32_t(item.value));
        else
          b.Set(int16_t(item.unit), item.value);
        continue;
      }
      if (tab)
        bTabs.SetTab(uint32_t(item.value));
      else
        b.Set(int16_t(item.unit), item.value);
      if (item.unit == uint16_t(qzattr::kStyleSheet)) noteStyle(item.value);
      copy.insert(copy.end(), bytes, bytes + item.size);
      continue;
    }
    itemSeen = true;
    // The item's place in the copy is noted first, since the picture's cache field must be cleared
    // there and not in the engine's text.
    const size_t at = copy.size();
    copy.insert(copy.end(), bytes, bytes + item.size);
    // A picture's decoded cache is this engine's alone.
    if (item.kind == Item::kObject && item.unit == qzobj::kPicture && item.value >= kPictureRecord)
      qzwrite_exchange::Put32At(&copy, at + 12 + kPictureCache, 0);
    if (ParagraphEnd(item)) {
      ++paragraphEnds;
      // These offsets count bytes of the copy, not of the engine's text. For "ab", a return and
      // "cd" without records, the first paragraph end and the last paragraph start are both 6,
      // with one paragraph end and five positions. Zero can stand for "not set yet" because the
      // copy holds at least the return by now.
      if (firstParagraphEnd == 0) firstParagraphEnd = int32_t(copy.size());
      lastParagraphStart = int32_t(copy.size());
    }
  }
  UnlockText();

  // The style sheets the fragment names, each under its own number and name.
  QZWriteChunkCollection sheets;
  QZWriteChunkCollection* own = document->GetChunks();
  for (int32_t style : styles) {
    // Sheets are loaded from the document and stored in a separate collection under their old
    // numbers, so the style records in the copy still point to the right sheet. A style that does
    // not load is left out, and pasting then maps it to 1.
    QZWriteStyleSheet sheet;
    int16_t stored = 0;
    if (sheet.Load(document, own, int16_t(style)))
      sheet.Store(document, &sheets, QZWriteStyleSheet::GetName(own, int16_t(style)), &stored, int16_t(style));
  }
  // The block must be written before it is fetched; if that fails there is no fragment.
  if (!sheets.WriteBlock()) return nullptr;
  const Handle sheetsBlock = sheets.GetBlock();

  return qzwrite_exchange::WriteToHandle([&](VStream* stream) {
    // PasteFragment reads these parts in the same order: tag, four counts and offsets, font names,
    // A, B, both tab sets, the sheets and last the text. A change here needs the same change
    // there.
    stream->PutLong(int32_t(qzwrite_exchange::kFragmentTag));
    stream->PutLong(positions);
    stream->PutLong(paragraphEnds);
    stream->PutLong(firstParagraphEnd);
    stream->PutLong(lastParagraphStart);
    document->GetFontTable()->WriteTo(stream);
    a.Write(stream);
    b.Write(stream);
    aTabs.WriteChunk(stream);
    bTabs.WriteChunk(stream);
    const auto* block = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(sheetsBlock));
    const bool put = qzwrite_exchange::WriteSizedBytes(stream, block, gMemoryMgr->GetHandleSize(sheetsBlock));
    gMemoryMgr->UnlockHandle(sheetsBlock);
    return put && qzwrite_exchange::WriteSizedBytes(stream, copy.data(), int32_t(copy.size()));
  });
}

int16_t QZWriteEngine::PasteFragment(VStream* stream, QZWriteDocument* document) {
  using qzwrite_exchange::ParagraphEnd;
  if (stream == nullptr || document == nullptr) return 1001;
  // The byte orders are noted before the tag is read. If they differ afterwards, reading the tag
  // switched the stream, and the text bytes need swapping too.
  int16_t source = 0, target = 0;
  stream->GetByteOrders(&source, &target);
  const int32_t mark = stream->GetPosition();
  bool old = false;
  if (!ReadQZWriteTag(stream, qzwrite_exchange::kFragmentTag)) {
    // The failed attempt has consumed bytes, so the old tag is tried from the same starting point.
    stream->SetPosition(mark);
    if (!ReadQZWriteTag(stream, qzwrite_exchange::kOldFragmentTag)) return qzwrite_exchange::kUnknownFragment;
    old = true;
  }
  int16_t nowSource = 0, nowTarget = 0;
  stream->GetByteOrders(&nowSource, &nowTarget);
  const bool swapped = nowSource != source;

  // Everything is read and checked before the text changes.
  const int32_t length = stream->ReadLong();
  const int32_t paragraphEnds = stream->ReadLong();
  stream->ReadLong();  // first paragraph end: the walk below finds it
  const int32_t lastParagraphStart = stream->ReadLong();
  VStringArray fonts;
  QZWriteProperties a, b;
  QZWriteTabs aTabs, bTabs;
  if (stream->GetError() != 0 || length < 0 || paragraphEnds < 0) return kQZWriteBadRange;
  if (!QZWriteFontTable::ReadNames(stream, &fonts) || !a.Read(stream) || !b.Read(stream) || !aTabs.ReadChunk(stream) ||
      !bTabs.ReadChunk(stream))
    return kQZWriteBadRange;
  std::vector<uint8_t> sheetBytes, bytes;
  if (!old && !qzwrite_exchange::ReadSizedBytes(stream, &sheetBytes)) return kQZWriteBadRange;
  if (!qzwrite_exchange::ReadSizedBytes(stream, &bytes)) return kQZWriteBadRange;
  // The end itself is allowed: a fragment that closes with a paragraph end has an empty last
  // paragraph. "ab" and a return give 6 of 6 bytes.
  if (lastParagraphStart < 0 || lastParagraphStart > int32_t(bytes.size())) return kQZWriteBadRange;

  // The fragment's text in an engine of its own: walked, swapped and
  // renumbered there.
  QZWriteEngine fragment(0);
  // The scratch engine lets ItemAt and the other walks work on the fragment while the target text
  // is still untouched.
  if (fragment.InsertBytes(0, bytes.data(), int32_t(bytes.size())) != 0) return kQZWriteNoMemory;
  // The swap comes before any walk, since the walks read units, codes and sizes in the machine's
  // order.
  if (swapped) fragment.SwapByteOrder();
  // The stored length must match the real count, because it is added to length_ at the end and
  // sets the final selection.
  if (fragment.CountPositions() != length) return kQZWriteBadRange;
  for (int32_t offset = 0;;) {
    const Item item = fragment.ItemAt(offset);
    // Broken text is refused here, so the later walks over the fragment need to test for the end
    // alone.
    if (item.kind == Item::kBroken) return kQZWriteBadRange;
    if (item.kind == Item::kEnd) break;
    offset += item.size;
  }

  // Fonts by name; style sheets by name, added when the document lacks one.
  std::map<int32_t, int32_t> fontMap, styleMap;
  QZWriteFontTable* ownFonts = document->GetFontTable();
  // Each font number is looked up once and then taken from the map. A number outside the
  // fragment's list becomes font 1.
  auto mapFont = [&](int32_t number) {
    auto found = fontMap.find(number);
    if (found != fontMap.end()) return found->second;
    int32_t mapped = 1;
    VUniString name;
    if (number >= 1 && number <= fonts.GetCount()) {
      fonts.GetString(&name, nullptr, number);
      mapped = ownFonts->GetFontIndex(QZWriteStringText(name));
    }
    fontMap[number] = mapped;
    return mapped;
  };
  Handle sheetBlock = nullptr;
  if (!old && !sheetBytes.empty()) {
    sheetBlock = gMemoryMgr->NewHandleFromBytes(sheetBytes.data(), int32_t(sheetBytes.size()));
    if (sheetBlock == nullptr) return kQZWriteNoMemory;
  }
  QZWriteChunkCollection sheets(sheetBlock);
  // Looks a sheet up once per number. FindOrAdd matches it by name in the document; a sheet that
  // does not load becomes style 1.
  auto mapStyle = [&](int32_t number) {
    if (number == 1) return 1;
    auto found = styleMap.find(number);
    if (found != styleMap.end()) return found->second;
    int32_t mapped = 1;
    QZWriteStyleSheet sheet;
    if (sheet.Load(document, &sheets, int16_t(number)))
      mapped = sheet.FindOrAdd(document, document->GetChunks(), QZWriteStyleSheet::GetName(&sheets, int16_t(number)));
    styleMap[number] = mapped;
    return mapped;
  };
  a.Set(qzattr::kFont, mapFont(a.Get(qzattr::kFont)));
  b.Set(qzattr::kFont, mapFont(b.Get(qzattr::kFont)));
  if (!old) {
    a.Set(qzattr::kStyleSheet, mapStyle(a.Get(qzattr::kStyleSheet)));
    b.Set(qzattr::kStyleSheet, mapStyle(b.Get(qzattr::kStyleSheet)));
  }
  for (int32_t offset = 0;;) {
    const Item item = fragment.ItemAt(offset);
    if (item.kind == Item::kEnd) break;
    if (item.kind == Item::kRecord && (item.unit == uint16_t(qzattr::kFont) ||
                                       (!old && item.unit == uint16_t(qzattr::kStyleSheet)))) {
      const int32_t value = item.unit == uint16_t(qzattr::kFont) ? mapFont(item.value) : mapStyle(item.value);
      // The value lies 4 bytes into the record and is overwritten in place. No item changes size,
      // so lastParagraphStart and the other offsets stay valid.
      fragment.WriteLayoutBytes(offset + 4, &value, 4);
    }
    offset += item.size;
  }
  // The bytes are taken after the renumbering, so they carry the target document's font and style
  // numbers.
  const std::vector<uint8_t> text = fragment.GetBytes();
  // The paragraph format in force where the fragment's last paragraph
  // starts: A's, changed by the paragraph records before it.
  QZWriteProperties running;
  QZWriteTabs runningTabs;
  running.Assign(a);
  runningTabs.CopyFrom(aTabs);
  for (int32_t offset = 0; offset < lastParagraphStart;) {
    const Item item = fragment.ItemAt(offset);
    if (item.kind == Item::kEnd) break;
    if (item.kind == Item::kRecord && item.unit == qzattr::kTabChange)
      runningTabs.SetTab(uint32_t(item.value));
    else if (item.kind == Item::kRecord && !qzwrite_exchange::CharacterRecord(item.unit))
      running.Set(int16_t(item.unit), item.value);
    offset += item.size;
  }
  // This bounds the codes compared on both sides of the pasted text; for an old fragment the
  // comparison ends at kReference.
  const int16_t lastCode = old ? qzattr::kReference : qzattr::kLastCharacter;

  return Logged(5, 0, [&]() -> int16_t {
    // The selection goes first, so that the caret, the offsets and the attributes read below
    // describe the text as it will receive the fragment.
    if (HasSelection())
      if (int16_t error = PlainDeleteSelection()) return error;
    ForgetScanState();
    const int32_t start = selStart_;
    // Must be known before the insertion: at the end of the text there is nothing after the
    // fragment whose look or format needs keeping.
    const bool atEnd = start == length_;
    // The target paragraph's format, before anything changes.
    QZWriteProperties before, after, paragraph;
    QZWriteTabs beforeTabs, paragraphTabs;
    before.Assign(before_);
    beforeTabs.CopyFrom(beforeTabs_);
    after.Assign(after_);
    paragraph.Assign(selection_);
    paragraphTabs.CopyFrom(selectionTabs_);
    int32_t at = startOffset_;
    if (paragraphEnds > 0) {
      // The first pasted paragraph takes the target paragraph's start.
      int32_t leading = paraStartOffset_;
      for (;;) {
        const Item item = ItemAt(leading);
        if (item.kind != Item::kRecord) break;
        if (qzwrite_exchange::CharacterRecord(item.unit)) {
          leading += item.size;
          continue;
        }
        // The next item slides into the freed place, so `leading` stays put. The insertion offset
        // moves back when it lies behind the removed record.
        if (int16_t error = RemoveBytes(leading, item.size)) return error;
        if (at > leading) at -= item.size;
      }
      int32_t written = 0;
      // Writes the difference between the old format and A at the paragraph's start and reports
      // the bytes added, by which the insertion offset moves on.
      if (int16_t error = WriteParagraphChanges(paraStartOffset_, before, beforeTabs, a, aTabs, &written)) return error;
      at += written;
    }
    // Character records turning the attributes there into A.
    for (int16_t code = 0; code <= lastCode; ++code) {
      // An attribute that already has A's value needs no record. For two differing attributes, 16
      // bytes of records go in before the text.
      if (before.Get(code) == a.Get(code)) continue;
      if (int16_t error = InsertRecord(at, uint16_t(code), a.Get(code))) return error;
      at += 8;
    }
    // Kept so that lastParagraphStart, an offset within the fragment, can be turned into one
    // within this engine.
    const int32_t textStart = at;
    if (int16_t error = InsertBytes(at, text.data(), int32_t(text.size()))) return error;
    at += int32_t(text.size());
    if (!atEnd) {
      // The text after keeps its own look.
      for (int16_t code = 0; code <= lastCode; ++code) {
        // When the attribute changed at the caret, the record that did so now follows the pasted
        // text. It is removed, and a new one is written only if B differs. With 0 before, 1 after
        // and 1 in B, none is needed; with 0 in B, a record of 1 goes in.
        if (after.Get(code) != before.Get(code)) {
          for (int32_t look = at;;) {
            const Item item = ItemAt(look);
            if (item.kind != Item::kRecord) break;
            if (item.unit == uint16_t(code)) {
              if (int16_t error = RemoveBytes(look, 8)) return error;
              break;
            }
            look += item.size;
          }
        }
        if (after.Get(code) != b.Get(code))
          if (int16_t error = InsertRecord(at, uint16_t(code), after.Get(code))) return error;
      }
    }
    if (paragraphEnds > 0) {
      // The last pasted paragraph joins the rest of the target paragraph
      // and takes its format; at the end of the text it keeps its own.
      int32_t written = 0;
      // The change is written from the format in force at that paragraph, not from A, since
      // paragraph records inside the fragment may have altered it.
      if (int16_t error = WriteParagraphChanges(textStart + lastParagraphStart, running, runningTabs,
                                                atEnd ? b : paragraph, atEnd ? bTabs : paragraphTabs, &written))
        return error;
    }
    // The length counts positions, not bytes, and must be raised before the pasted range is
    // selected.
    length_ += length;
    SetSelection(start, start + length);
    return 0;
  });
}
