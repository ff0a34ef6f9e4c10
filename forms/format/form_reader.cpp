/*
 * Reads a stored chunk form into a form header whose page entries hold chains of object records.
 * ReadChunkForm starts the chunk layer, which calls ReadGroupForm for groups; ReadChunkGroup then
 * hands the bytes of plain chunks to ReadOneChunk. One FormReadState carries the attributes, the
 * open page's chain and the header between these calls. Order matters: Vers before FLAG, FLAG
 * before PAG#, PAG# before any object, and PAGE after the objects it closes. The state owns the
 * records until the read succeeds, and DisposeReadState frees them when it fails.
 */
#include "forms/format/form_reader.h"

#include <cstring>
#include <vector>

#include "forms/elements/form_element.h"
#include "forms/model/form_object.h"
#include "foundation/resources/iff_context.h"
#include "foundation/resources/os_error.h"
#include "platform/mem/handles.h"

namespace {

// Smallest bytes a page takes in a chunk form: its PAGE chunk.
constexpr int32_t kPageChunkBytes = 10;
// Nested groups beyond this are refused: no real form nests this deep.
constexpr int32_t kMaxGroupDepth = 64;

// Folds the chunk layer's codes into OSErr values. A code such as -108 passes unchanged, so an
// error a chunk handler returned keeps its meaning.
OSErr FromIff(int32_t code) {
  if (code == kIffOk) return 0;
  if (code == kIffStreamError) return -39;
  if (code < 0 && code >= -9) return kFormDamaged;
  return OSErr(code);
}

// Links the record at the end of the open page. lastObject outlives ClosePage while pageLast does
// not, which lets ReadGroupForm tell whether the last object is still on the open page.
void AppendToPage(FormReadState* s, Handle record) {
  if (s->pageLast != nullptr) {
    ObjectHead(s->pageLast)->next = BitsFromHandle(record);
  } else {
    s->pageFirst = record;
  }
  s->pageLast = record;
  s->lastObject = record;
}

OSErr MakeHeader(FormReadState* s, int16_t pageCount, int32_t bytesLeft) {
  // A second PAG# is refused, since a new header would displace the one that already owns closed
  // pages.
  if (s->header != nullptr || pageCount < 0) return kFormDamaged;
  // There is one entry more than the count, for page 0: a count of 2 needs at least 3 * 10 = 30
  // bytes still to come. This keeps a damaged count from causing a large allocation.
  if ((int32_t(pageCount) + 1) * kPageChunkBytes > bytesLeft) return kFormDamaged;
  Handle h = NewFormHeader(pageCount);
  if (h == nullptr) return LastOSError != 0 ? LastOSError : OSErr(-108);
  auto* f = ObjectAs<FormHeader>(h);
  const FormProperties& p = s->properties;
  // Copied now, so FLAG must have been read; the size limits and names are filled in later by
  // ReadChunkForm.
  f->eventMask = p.eventMask;
  f->limitsOn = p.limitsOn;
  f->fixedWidth = p.fixedWidth;
  f->fixedHeight = p.fixedHeight;
  s->header = h;
  s->page = 0;
  return 0;
}

// Moves the open chain into the next page slot; slots fill in order of arrival.
OSErr ClosePage(FormReadState* s, int16_t pageNumber) {
  if (s->header == nullptr) return kFormDamaged;
  auto* f = ObjectAs<FormHeader>(s->header);
  // With a count of 2, slots 0, 1 and 2 exist and a fourth PAGE is refused.
  if (s->page > f->pageCount) return kFormDamaged;
  f->pages[s->page] = FormPageEntry{BitsFromHandle(s->pageFirst), BitsFromHandle(s->pageLast)};
  // The header owns these objects from here on. Clearing the chain keeps DisposeReadState from
  // freeing them twice.
  s->pageFirst = s->pageLast = nullptr;
  ++s->page;
  return 0;
}

// Runs after the whole read because FON# follows the objects that use its numbers. Without a table
// the stored numbers stay.
void MapFonts(FormReadState* s) {
  if (s->header == nullptr || s->fonts.empty()) return;
  const auto* f = ObjectAs<FormHeader>(s->header);
  for (int32_t page = 0; page <= f->pageCount; ++page) {
    for (Handle h = HandleFromBits(f->pages[page].first); h != nullptr; h = HandleFromBits(ObjectHead(h)->next)) {
      switch (ObjectHead(h)->kind) {
        case kObjField:
          ObjectAs<FieldObject>(h)->fontNumber = MapFontNumber(s->fonts, ObjectAs<FieldObject>(h)->fontNumber);
          break;
        case kObjVariable:
          ObjectAs<VariableObject>(h)->fontNumber =
              MapFontNumber(s->fonts, ObjectAs<VariableObject>(h)->fontNumber);
          break;
        case kObjText:
        case kObjGroupBox:
          ObjectAs<TextObject>(h)->fontNumber = MapFontNumber(s->fonts, ObjectAs<TextObject>(h)->fontNumber);
          break;
        default:
          break;
      }
    }
  }
}


OSErr ReadChunkData(IffContext* child, std::vector<uint8_t>* data) {
  // The chunk layer has checked the size against its group's bound.
  data->resize(size_t(child->chunkSize));
  if (child->chunkSize == 0) return 0;
  return FromIff(IffReadBytes(child, data->data(), child->chunkSize));
}

int32_t ReadGroupForm(IffContext* context);

// DfSt: a string list for the variable read last, after its "STR#" tag in
// the writer's order; a reversed tag means the list's count is swapped too.
OSErr AttachDefaultStyle(FormReadState* s, const std::vector<uint8_t>& data) {
  // Four tag bytes and the list's two-byte count are the least that can be used.
  if (data.size() < 6) return kFormDamaged;
  const bool same = std::memcmp(data.data(), "#RTS", 4) == 0;
  if (!same && std::memcmp(data.data(), "STR#", 4) != 0) return kFormDamaged;
  // A style with no variable before it is ignored and does not fail the form.
  if (s->lastObject == nullptr || ObjectHead(s->lastObject)->kind != kObjVariable) return 0;
  Handle list = AllocHandle(int32_t(data.size()) - 4);
  if (list == nullptr) return -108;
  std::memcpy(*list, data.data() + 4, data.size() - 4);
  if (!same) std::swap((*list)[0], (*list)[1]);
  auto* v = ObjectAs<VariableObject>(s->lastObject);
  // A second DfSt for the same variable replaces the first list, which the record owned.
  if (v->defaultStyle != 0) FreeHandle(HandleFromBits(v->defaultStyle));
  v->defaultStyle = BitsFromHandle(list);
  return 0;
}

// The kind is tested first, because displayType may be read only from a variable's record.
bool IsScrollableArea(Handle h) {
  return ObjectHead(h)->kind == kObjVariable && ObjectAs<VariableObject>(h)->displayType == 6;
}

// The scrollable areas of a group scroll together: they are linked, only the
// rightmost keeps a scroll bar, and it moves to the end of the chain.
void GroupScrollableAreas(FormReadState* s, Handle groupRecord) {
  // Walks from the group's record to the end of the page chain, so it must run before any object
  // after the group is appended. Areas of inner groups lie in that stretch too and are linked
  // again with the outer ones.
  Handle first = groupRecord != nullptr ? HandleFromBits(ObjectHead(groupRecord)->next) : s->pageFirst;
  Handle rightmost = nullptr;
  Handle beforeRightmost = groupRecord;
  Handle previous = groupRecord;
  for (Handle h = first; h != nullptr; previous = h, h = HandleFromBits(ObjectHead(h)->next)) {
    if (!IsScrollableArea(h)) continue;
    ObjectAs<VariableObject>(h)->hasScrollBar = 0;
    // The comparison is strict, so the first of several areas with the same right edge wins.
    if (rightmost == nullptr || ObjectHead(h)->rect.right > ObjectHead(rightmost)->rect.right) {
      rightmost = h;
      beforeRightmost = previous;
    }
  }
  if (rightmost == nullptr) return;
  // With areas A, B and C whose right edges are 100, 250 and 180, B is unlinked and appended,
  // giving A, C, B.
  if (rightmost != s->pageLast) {
    const Handle after = HandleFromBits(ObjectHead(rightmost)->next);
    if (beforeRightmost != nullptr) {
      ObjectHead(beforeRightmost)->next = BitsFromHandle(after);
    } else {
      s->pageFirst = after;
    }
    ObjectHead(s->pageLast)->next = BitsFromHandle(rightmost);
    ObjectHead(rightmost)->next = 0;
    s->pageLast = rightmost;
  }
  Handle link = nullptr;
  // Fetched again, since the move may have changed the first member.
  first = groupRecord != nullptr ? HandleFromBits(ObjectHead(groupRecord)->next) : s->pageFirst;
  for (Handle h = first; h != nullptr; h = HandleFromBits(ObjectHead(h)->next)) {
    if (!IsScrollableArea(h)) continue;
    // Each area points back to the one before it: in the example A has no link, C links to A and B
    // to C, so the chain can be followed from the area with the scroll bar.
    ObjectAs<VariableObject>(h)->groupLink = BitsFromHandle(link);
    link = h;
  }
  ObjectAs<VariableObject>(rightmost)->hasScrollBar = 1;
  s->lastObject = rightmost;
}

// Decodes one chunk into the state, or appends the object it describes to the open page. DRAW and
// FONT values stay in force until the next such chunk replaces them.
OSErr ReadOneChunk(FormReadState* s, IffContext* child, FourCharCode id, const std::vector<uint8_t>& data) {
  OSErr err = 0;
  ByteCursor in(data.data(), int32_t(data.size()), s->bigEndian);
  switch (id) {
    case kChunkVersion:
      s->version = in.I16();
      return in.Failed() ? kFormDamaged : OSErr(0);
    case kChunkDraw:
      return DecodeDraw(in, &s->draw);
    case kChunkFont:
      return DecodeFont(in, &s->font);
    case kChunkFlag: {
      err = DecodeFlag(in, s->version, FormReaderKind::kRunTime, &s->properties, &s->titleDropped);
      if (err != 0) return err;
      if (s->titleDropped) s->properties.title[0] = 0;
      if (s->options.forProgram) s->properties.lookNumber = 3;
      return 0;
    }
    case kChunkOptions: {
      Handle options = nullptr;
      err = LoadObjectOptions(data.data(), int32_t(data.size()), s->bigEndian, &options);
      if (err != 0) return err;
      // Only the latest options are held; those not yet taken are freed here.
      if (s->pendingOptions != nullptr) FreeHandle(s->pendingOptions);
      s->pendingOptions = options;
      return 0;
    }
    case kChunkPageCount: {
      const int16_t count = in.I16();
      if (in.Failed()) return kFormDamaged;
      return MakeHeader(s, count, child->bound - child->position);
    }
    case kChunkPage: {
      const int16_t number = in.I16();
      if (in.Failed()) return kFormDamaged;
      return ClosePage(s, number);
    }
    case kChunkFontTable:
      return DecodeFontTable(in, &s->fonts);
    case kChunkDefaultStyle:
      // Gets the raw bytes instead of the cursor, because the list's own tag tells its byte order.
      return AttachDefaultStyle(s, data);
    default:
      break;
  }
  if (ObjectChunkKind(id) != 0) {
    if (s->header == nullptr) return kFormDamaged;  // objects before the page table
    Handle record = nullptr;
    err = ReadObjectChunk(s, id, in, &record);
    if (err != 0) return err;
    if (record == nullptr) return kFormObjectFailed;
    AppendToPage(s, record);
  }
  return 0;  // other chunks are skipped
}

int32_t ReadFormBody(IffContext* context) {
  return ReadChunkGroup(context, [](void* user, IffContext* child, FourCharCode id, const std::vector<uint8_t>& data) {
    return ReadOneChunk(static_cast<FormReadState*>(user), child, id, data);
  });
}

int32_t ReadGroupForm(IffContext* context) {
  // Called by the chunk layer for the outermost form and again for nested ones, all sharing the
  // state passed as user data.
  auto* s = static_cast<FormReadState*>(context->client->user);
  if (context->parent == nullptr) {
    // The outermost group: a form layout.
    s->bigEndian = context->reversed != 0;
    if (context->subtype != kFormLayout) return kFormDamaged;
    return ReadFormBody(context);
  }
  if (context->subtype != kFormGroup) return kIffOk;  // not ours: skipped
  // The depth limit bounds the recursion: 64 nested groups are read and a 65th is refused.
  if (s->header == nullptr || s->depth >= kMaxGroupDepth) return kFormDamaged;
  // The members follow the group's record in the page chain.
  Handle groupRecord = s->lastObject;
  // The group's record must be the last object of the open page, or the objects read next would
  // not be its members. It is kept in a local because reading members moves lastObject.
  if (groupRecord == nullptr || ObjectHead(groupRecord)->kind != kObjGroup || groupRecord != s->pageLast) {
    return kFormDamaged;
  }
  ++s->depth;
  const int32_t code = ReadFormBody(context);
  --s->depth;
  // Skipped after an error, when the whole read is given up anyway.
  if (code == kIffOk) GroupScrollableAreas(s, groupRecord);
  return code;
}

// Frees what a failed read has built. Open and closed pages are separate chains, so each object is
// freed once.
void DisposeReadState(FormReadState* s) {
  if (s->pendingOptions != nullptr) FreeHandle(s->pendingOptions);
  s->pendingOptions = nullptr;
  // Objects of a page not closed yet are in no page entry.
  // freeing the objects of a read that is given up
  if (s->pageFirst != nullptr) (void)DisposeObjectChain(s->pageFirst, false);
  s->pageFirst = s->pageLast = nullptr;
  if (s->header != nullptr) (void)DisposeObjectList(s->header);
  s->header = nullptr;
}

}  // namespace

// Feeds the group's plain chunks to read until the group ends or an error occurs. The data buffer
// is reused, so read must copy what it wants to keep.
int32_t ReadChunkGroup(IffContext* context, ChunkReader read) {
  IffContext child;
  int32_t code = IffOpenGroup(context, &child);
  if (code != kIffOk) return code;
  int32_t id;
  OSErr err = 0;
  std::vector<uint8_t> data;
  while ((id = IffNextChunkDispatch(&child)) > 0) {
    if (FourCharCode(id) == kIffForm) continue;  // a nested group: read by its handler
    err = ReadChunkData(&child, &data);
    if (err == 0) err = read(context->client->user, &child, FourCharCode(id), data);
    if (err != 0) break;
  }
  // Reached on both ways out of the loop, so an opened group is closed after an error too.
  IffCloseGroup(&child);
  if (err != 0) return err;
  // Only the end-of-group code counts as success; another code that ended the loop goes to the
  // caller.
  return id == kIffEndOfGroup ? kIffOk : id;
}

// Accepts the tag in either byte order. The size test comes first so that no short block is read
// past its end.
bool IsChunkForm(const uint8_t* bytes, int32_t size) {
  return size >= 4 && (std::memcmp(bytes, "FORM", 4) == 0 || std::memcmp(bytes, "MROF", 4) == 0);
}

// 0 means the chunk holds no object, and ReadOneChunk then skips it. The space in "VAR " is part
// of the four-character code.
uint8_t ObjectChunkKind(FourCharCode id) {
  switch (id) {
    case FourCC("FILD"): return kObjField;
    case FourCC("RECT"): return kObjRect;
    case FourCC("RRCT"): return kObjRoundRect;
    case FourCC("OVAL"): return kObjOval;
    case FourCC("TEXT"): return kObjText;
    case FourCC("LINE"): return kObjLine;
    case FourCC("VAR "): return kObjVariable;
    case FourCC("PICT"): return kObjPicture;
    case FourCC("MULT"): return kObjSubform;
    case FourCC("GRUP"): return kObjGroup;
    case FourCC("GRID"): return kObjGrid;
    case FourCC("GRPB"): return kObjGroupBox;
    case FourCC("SPIC"): return kObjLibraryPicture;
    default: return 0;
  }
}

// On success the caller takes over the header and its objects; on failure result stays at its
// defaults and nothing read is kept.
OSErr ReadChunkForm(Handle resource, const FormReadOptions& options, FormReadResult* result) {
  *result = FormReadResult{};
  if (resource == nullptr || !IsChunkForm(reinterpret_cast<const uint8_t*>(*resource), HandleByteSize(resource))) {
    return kFormDamaged;
  }
  FormReadState state;
  state.options = options;
  IffHandlers handlers{ReadGroupForm, nullptr, nullptr, nullptr, &state};
  // The saved flags are put back on each way out after this, so a handle the caller had locked
  // stays locked.
  const uint8_t lockState = GetHandleFlags(resource);
  LockHandle(resource);
  IffStream* stream = IffStreamFromHandle(resource, 0);
  if (stream == nullptr) {
    SetHandleFlags(resource, lockState);
    return -108;
  }
  int32_t code = IffReadFile(stream, &handlers);
  // Reading never grows the resource; closing trims it to what it held.
  IffStreamClose(stream);
  SetHandleFlags(resource, lockState);
  OSErr err = FromIff(code);
  if (err == 0 && state.header == nullptr) err = kFormDamaged;  // no page table
  if (err != 0) {
    DisposeReadState(&state);
    return err;
  }
  if (state.pageFirst != nullptr) {
    // Objects after the last PAGE belong to no page.
    DisposeReadState(&state);
    return kFormDamaged;
  }
  MapFonts(&state);
  auto* f = ObjectAs<FormHeader>(state.header);
  const FormProperties& p = state.properties;
  // The header's own chain starts with page 1; page 0's objects are reached through its entry.
  if (f->pageCount >= 1) f->head.next = f->pages[1].first;
  f->minWidth = p.minWidth;
  f->maxWidth = p.maxWidth;
  f->minHeight = p.minHeight;
  f->maxHeight = p.maxHeight;
  f->width = p.width;
  f->height = p.height;
  // The form's own look draws its background; 0 leaves it to the current look.
  f->lookProc = ResolveLook(p.lookNumber, 0);
  f->inheritedTable = p.inheritedTable;
  // Clipped to 29 bytes, and the title below to 31: a 40-byte title keeps its first 31 in the
  // header, while result->properties still holds it whole.
  const uint8_t inheritedLength = p.inheritedFormName[0] > 29 ? 29 : p.inheritedFormName[0];
  f->inheritedFormName[0] = inheritedLength;
  std::memcpy(f->inheritedFormName + 1, p.inheritedFormName + 1, inheritedLength);
  const uint8_t titleLength = p.title[0] > 31 ? 31 : p.title[0];
  f->head.name[0] = titleLength;
  std::memcpy(f->head.name + 1, p.title + 1, titleLength);
  // Options that no object took would otherwise leak.
  if (state.pendingOptions != nullptr) FreeHandle(state.pendingOptions);
  result->header = state.header;
  result->properties = p;
  result->version = state.version;
  return 0;
}
