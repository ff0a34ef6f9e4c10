/*
 * Turns stored forms into chains of elements, one chain per page, and writes such chains back as a
 * chunk form. The IFF reader calls back for forms and chunks, and one DocumentReadState carries
 * the page, the last element, the open groups and the drawing and font settings from chunk to
 * chunk, so the order of the chunks decides what an object receives and where it is linked. A
 * refused chunk form has its stored method resources removed, while a damaged version 13 form
 * loses its elements too.
 */
#include "forms/elements/element_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "forms/format/form_reader.h"
#include "forms/loading/form_loading.h"
#include "foundation/text/message_strings.h"

#include "foundation/memory/handle_list_disposal.h"
#include "foundation/resources/iff_context.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/resource_byte_order.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

// Lives for one ReadFormElements call and reaches the callbacks through the handlers' user
// pointer. The element pointers are borrowed: the page chains and groups own the elements.
struct DocumentReadState {
  FormReadState read;
  FormElementPages* form = nullptr;
  bool defaultNames = false;
  int32_t page = -1;  // -1 until PAG#
  FormElement* last = nullptr;
  std::vector<FormElement*> groups;  // groups whose members are being read
};

// The innermost open group takes the object before the page does. The cast holds because only
// GroupElement pointers are pushed on the group stack. Without a group the caller must have
// checked the page index, as ReadObject does.
FormElement** ChainFor(DocumentReadState* s) {
  if (!s->groups.empty()) return &static_cast<GroupElement*>(s->groups.back())->firstMember;
  return &s->form->pages[size_t(s->page)];
}

OSErr ReadObject(DocumentReadState* s, FourCharCode id, ByteCursor& in) {
  // The page is -1 before PAG# and equals the number of slots after the last PAGE; an object in
  // either place has no chain to join.
  if (s->page < 0 || s->page >= int32_t(s->form->pages.size())) return kFormDamaged;
  FormElement* element = NewElementForChunk(id, nullptr);
  if (element == nullptr) return kFormObjectFailed;
  OSErr err = element->ReadChunk(s->read, in);
  if (err != 0) {
    delete element;
    return err;
  }
  element->AdjustToVersion(s->read.version, s->read.options.forProgram);
  if (s->defaultNames) GiveDefaultName(element, s->form->nameCounters);
  AppendElement(ChainFor(s), element, s->groups.empty() ? nullptr : s->groups.back());
  s->last = element;
  return 0;
}

// Siblings are followed in the inner loop, and the members of groups wait on an explicit stack, so
// deep nesting uses no call stack. An empty page or group pushes null, which the loop passes over.
void MapChainFonts(FormElement* chain, const FontNameTable& fonts) {
  std::vector<FormElement*> work{chain};
  while (!work.empty()) {
    FormElement* e = work.back();
    work.pop_back();
    for (; e != nullptr; e = e->next) {
      if (auto* t = dynamic_cast<TextElement*>(e)) t->fontNumber = MapFontNumber(fonts, t->fontNumber);
      if (auto* a = dynamic_cast<ActiveElement*>(e)) a->fontNumber = MapFontNumber(fonts, a->fontNumber);
      if (auto* g = dynamic_cast<GroupElement*>(e)) work.push_back(g->firstMember);
    }
  }
}

int32_t ReadDocumentForm(IffContext* context);

// A method carried in the form: checked whole, then stored under a new id in
// the current resource file as the method of the active element before it.
// A chunk that follows no active element has nothing to belong to and is
// passed over.
OSErr ReadCarriedMethod(DocumentReadState* s, const std::vector<uint8_t>& data) {
  auto* owner = dynamic_cast<ActiveElement*>(s->last);
  if (owner == nullptr) return 0;
  Handle code = AllocHandle(int32_t(data.size()));
  if (code == nullptr) return -108;
  if (!data.empty()) std::memcpy(*code, data.data(), data.size());
  if (s->read.bigEndian && SwapResourceToMachine(kMethodCodeType, *code, int32_t(data.size())) == 0) {
    FreeHandle(code);
    return kFormDamaged;
  }
  int16_t count = 0;
  uint8_t head[kMethodCodeHeadSize] = {};
  Handle table = SplitFormCCQZ(code, &count, head);
  FreeHandle(code);
  if (table == nullptr) return LastOSError == -108 ? OSErr(-108) : kFormDamaged;
  int16_t id = 0;
  const OSErr err = SaveFormCCQZ(RFCurrentFile(), &id, table, count, head);
  MemDisposeHandleList(&table, &count);
  if (err != 0) return err;
  owner->methodId = id;
  // Listed so that ReadFormElements can remove the resource if a later chunk fails.
  s->form->methodIds.push_back(id);
  return 0;
}

OSErr ReadDocumentChunk(DocumentReadState* s, IffContext* child, FourCharCode id, const std::vector<uint8_t>& data) {
  ByteCursor in(data.data(), int32_t(data.size()), s->read.bigEndian);
  switch (id) {
    case kChunkVersion:
      s->read.version = s->form->version = in.I16();
      return in.Failed() ? kFormDamaged : OSErr(0);
    case kChunkNames:
      return DecodeNameCounters(in, s->form->nameCounters);
    case kChunkDraw:
      return DecodeDraw(in, &s->read.draw);
    case kChunkFont:
      return DecodeFont(in, &s->read.font);
    case kChunkFlag: {
      bool truncated = false;
      return DecodeFlag(in, s->read.version, FormReaderKind::kDocument, &s->form->properties, &truncated);
    }
    case kChunkOptions: {
      Handle options = nullptr;
      OSErr err = LoadObjectOptions(data.data(), int32_t(data.size()), s->read.bigEndian, &options);
      if (err != 0) return err;
      // One block can wait at a time. A second one that comes before an active element took the
      // first replaces it.
      if (s->read.pendingOptions != nullptr) FreeHandle(s->read.pendingOptions);
      s->read.pendingOptions = options;
      return 0;
    }
    case kChunkPageCount: {
      const int16_t count = in.I16();
      // A page index of 0 or more means a count was already read; accepting another would drop the
      // chains built so far.
      if (in.Failed() || count < 0 || s->page >= 0) return kFormDamaged;
      // Each page ends with a PAGE chunk: the count must fit the bytes left.
      if ((int32_t(count) + 1) * 10 > child->bound - child->position) return kFormDamaged;
      // Page 0 comes on top of the count: a count of 3 makes slots 0 to 3 and, by the test above,
      // needs at least 40 bytes left.
      s->form->pages.assign(size_t(count) + 1, nullptr);
      s->page = 0;
      return 0;
    }
    case kChunkPage:
      // With a count of 2 there are three slots, so the third PAGE moves the index to 3 and a
      // fourth is refused. A page cannot end while a group is open.
      if (s->page < 0 || s->page >= int32_t(s->form->pages.size()) || !s->groups.empty()) return kFormDamaged;
      ++s->page;
      return 0;
    case kChunkMethod:
      return ReadCarriedMethod(s, data);
    case kChunkFontTable: {
      OSErr err = DecodeFontTable(in, &s->form->fonts);
      if (err != 0) return err;
      // Works on the elements read so far; objects after the table keep the numbers they are read
      // with.
      MapElementFonts(*s->form, s->form->fonts);
      return 0;
    }
    case kChunkDefaultStyle: {
      auto* v = dynamic_cast<VariableElement*>(s->last);
      if (data.size() < 6) return kFormDamaged;
      // The tag shows the byte order of the list. Found as #RTS, the list is kept as it is; found
      // as STR#, the two bytes of the string count are exchanged. The strings themselves are bytes
      // and need no change.
      const bool same = std::memcmp(data.data(), "#RTS", 4) == 0;
      if (!same && std::memcmp(data.data(), "STR#", 4) != 0) return kFormDamaged;
      if (v == nullptr) return 0;
      Handle list = AllocHandle(int32_t(data.size()) - 4);
      if (list == nullptr) return -108;
      std::memcpy(*list, data.data() + 4, data.size() - 4);
      if (!same) std::swap((*list)[0], (*list)[1]);
      if (v->defaultStyle != nullptr) FreeHandle(v->defaultStyle);
      v->defaultStyle = list;
      return 0;
    }
    default:
      break;
  }
  if (ObjectChunkKind(id) != 0) return ReadObject(s, id, in);
  return 0;
}

int32_t ReadDocumentBody(IffContext* context) {
  return ReadChunkGroup(context, [](void* user, IffContext* child, FourCharCode id, const std::vector<uint8_t>& data) {
    return ReadDocumentChunk(static_cast<DocumentReadState*>(user), child, id, data);
  });
}

// Serves the outermost form and the ones nested in it, told apart by the parent. The outermost
// fixes the byte order for the chunks that follow; a nested group form is read through
// ReadDocumentBody with its group on the stack.
int32_t ReadDocumentForm(IffContext* context) {
  auto* s = static_cast<DocumentReadState*>(context->client->user);
  if (context->parent == nullptr) {
    s->read.bigEndian = context->reversed != 0;
    if (context->subtype != kFormLayout && context->subtype != kFormObjects) return kFormDamaged;
    return ReadDocumentBody(context);
  }
  if (context->subtype != kFormGroup) return kIffOk;
  auto* group = dynamic_cast<GroupElement*>(s->last);
  // A group form must follow its group element, and a group gets its members once. The limit of 64
  // open groups also bounds the recursion.
  if (group == nullptr || group->firstMember != nullptr || s->groups.size() >= 64) return kFormDamaged;
  s->groups.push_back(group);
  const int32_t code = ReadDocumentBody(context);
  s->groups.pop_back();
  // Back to the group, so that a chunk after the group form does not attach to its last member.
  s->last = group;
  return code;
}

void DeleteChain(FormElement* e) {
  while (e != nullptr) {
    FormElement* following = e->next;
    delete e;
    e = following;
  }
}

}  // namespace

FormElementPages::~FormElementPages() { Clear(); }

void MapElementFonts(FormElementPages& form, const FontNameTable& fonts) {
  for (FormElement* page : form.pages) MapChainFonts(page, fonts);
}

OSErr ReadOldFormElements(Handle resource, FormElementPages* out, bool defaultNames) {
  out->Clear();
  const int32_t size = resource != nullptr && *resource != nullptr ? HandleByteSize(resource) : 0;
  ByteCursor in(size > 0 ? reinterpret_cast<const uint8_t*>(*resource) : nullptr, size, false);
  const int16_t version = in.I16();
  const int16_t pageCount = in.I16();
  if (in.Failed() || version != 13) return kFormUnknownFormat;
  // Every page ends with at least a 2-byte end record.
  if (pageCount < 0 || int32_t(pageCount) * 2 > in.Left()) return kFormDamaged;
  out->pages.assign(size_t(pageCount < 1 ? 1 : pageCount) + 1, nullptr);
  const uint8_t* bytes = in.Here();
  int32_t left = in.Left();
  bool stop = false;
  // Each chain reports the bytes it used, which is where the next page starts. When stop is set,
  // the pages left over stay empty.
  for (int16_t page = 1; page <= pageCount && !stop; ++page) {
    const int32_t used = ReadOldRecordChain(bytes, left, &out->pages[size_t(page)], nullptr, &stop);
    if (used < 0) {
      // Nothing is kept of a form whose records cannot all be read.
      out->Clear();
      out->pages.assign(2, nullptr);
      return kFormDamaged;
    }
    bytes += used;
    left -= used;
  }
  if (defaultNames) {
    // In reading order: each element, then its group's members.
    std::vector<FormElement*> work;
    // The last entry pushed comes off first, so the pages go in backwards. Below, the sibling goes
    // in before the members, which are therefore named first.
    for (size_t page = out->pages.size(); page-- > 0;) work.push_back(out->pages[page]);
    while (!work.empty()) {
      FormElement* e = work.back();
      work.pop_back();
      if (e == nullptr) continue;
      GiveDefaultName(e, out->nameCounters);
      work.push_back(e->next);
      if (auto* g = dynamic_cast<GroupElement*>(e)) work.push_back(g->firstMember);
    }
  }
  return 0;
}

void FormElementPages::Clear() {
  // Empties the page table alone; counters, fonts and method ids keep their values.
  for (FormElement* page : pages) DeleteChain(page);
  pages.clear();
}

void AppendElement(FormElement** first, FormElement* element, FormElement* parent) {
  element->next = nullptr;
  element->parent = parent;
  if (*first == nullptr) {
    element->previous = nullptr;
    *first = element;
    return;
  }
  FormElement* last = *first;
  while (last->next != nullptr) last = last->next;
  last->next = element;
  element->previous = last;
}

void GiveDefaultName(FormElement* element, int32_t nameCounters[21]) {
  if (element->name[0] != 0 || element->IsVariable()) return;
  int16_t base = 0;
  switch (element->GetKind()) {
    case kObjField: base = 33; break;
    case kObjRect: base = 34; break;
    case kObjRoundRect: base = 42; break;
    case kObjOval: base = 41; break;
    case kObjText: base = 35; break;
    case kObjLine: base = 36; break;
    case kObjVariable: base = 37; break;
    case kObjPicture: base = 38; break;
    case kObjSubform: base = 39; break;
    case kObjGroup: base = 43; break;
    case kObjGrid: base = 40; break;
    case kObjGroupBox: base = 44; break;
    default: return;
  }
  Str255 text;
  GetIndexedString(text, 803, base);
  // Counted up only once a name is certain, so named elements and unlisted kinds take no number.
  const int32_t number = ++nameCounters[element->GetKind()];
  char digits[12];
  const int n = std::snprintf(digits, sizeof digits, "%d", int(number));
  const int take = std::min(n, 255 - text[0]);
  std::memcpy(text + 1 + text[0], digits, size_t(take));
  text[0] = uint8_t(text[0] + take);
  // A base name of 30 characters and the number 12 make 32, cut to 31: the 2 is lost.
  const uint8_t length = text[0] > 31 ? 31 : text[0];
  element->name[0] = length;
  std::memcpy(element->name + 1, text + 1, length);
}

OSErr ReadFormElements(Handle resource, FormElementPages* out, bool defaultNames) {
  if (resource == nullptr || !IsChunkForm(reinterpret_cast<const uint8_t*>(*resource), HandleByteSize(resource))) {
    return kFormDamaged;
  }
  DocumentReadState state;
  state.form = out;
  state.defaultNames = defaultNames;
  IffHandlers handlers{ReadDocumentForm, nullptr, nullptr, nullptr, &state};
  const uint8_t lockState = GetHandleFlags(resource);
  // The read allocates handles while the stream is using this one, so it must not move; its former
  // flags are put back afterwards.
  LockHandle(resource);
  IffStream* stream = IffStreamFromHandle(resource, 0);
  int32_t code = stream != nullptr ? IffReadFile(stream, &handlers) : -108;
  if (stream != nullptr) IffStreamClose(stream);
  SetHandleFlags(resource, lockState);
  if (state.read.pendingOptions != nullptr) FreeHandle(state.read.pendingOptions);
  if (code == kIffOk) return 0;
  // A form refused keeps nothing: the methods it brought in go again.
  // taking back the methods of a refused form: the read's error is the one answered
  for (int16_t id : out->methodIds) (void)RFRemoveResourceByID(kMethodCodeType, id, true);
  if (!out->methodIds.empty()) (void)RFUpdateFile(RFCurrentFile());
  out->methodIds.clear();
  if (code == -108) return -108;
  // Codes -1 to -9 all become kFormDamaged; others, such as -50, pass through.
  return code < 0 && code >= -9 ? kFormDamaged : OSErr(code);
}

OSErr WriteFormElements(const FormElementPages& form, Handle* out, bool carryMethods) {
  *out = nullptr;
  if (form.pages.empty()) return -50;
  FormWriter writer;
  writer.SetCarryMethods(carryMethods);
  OSErr err = writer.Begin(form.nameCounters, form.properties, int16_t(form.pages.size() - 1));
  for (size_t page = 0; err == 0 && page < form.pages.size(); ++page) {
    for (FormElement* e = form.pages[page]; err == 0 && e != nullptr; e = e->next) err = e->WriteChunk(writer);
    if (err == 0) err = writer.EndPage(int16_t(page));
  }
  if (err != 0) return err;
  *out = writer.Finish(&err);
  return err;
}
