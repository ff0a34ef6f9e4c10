// Form element classes: one class per object chunk of a stored form. An
// element reads its chunk, writes it, adjusts itself to older versions and
// builds the FormObject record of its kind. Elements live in a document's
// chains, or on the stack of the run-time reader for the time one record
// takes to build.
#pragma once

#include <cstdint>

#include "forms/format/form_reader.h"
#include "forms/format/form_writer.h"
#include "forms/model/form_object.h"
#include "framework/root/vobject.h"
#include "platform/base/types.h"

class FormDocument;

// Turns a look number into the look routine a record holds; installed by
// the toolkit that draws looks. Without one records hold no look routine.
using LookResolver = uint64_t (*)(int16_t lookNumber);
void SetLookResolver(LookResolver resolver);
uint64_t ResolveLook(int16_t lookNumber, int16_t borderStyle);

class FormElement : public VObject {
 public:
  explicit FormElement(FormDocument* document);
  ~FormElement() override;

  virtual int16_t ClassNumber() const = 0;
  // The body of an older record (after its kind and spare byte): the bytes
  // it used, or -1 when it is damaged or refused. Kinds the older format
  // does not hold refuse.
  virtual int32_t ReadOldRecord(const uint8_t* bytes, int32_t left) { return -1; }
  virtual OSErr ReadChunk(FormReadState& state, ByteCursor& in) = 0;
  // A new record of the element's kind, or null with LastOSError set.
  virtual Handle MakeFormObject() = 0;
  virtual void GetFrameRect(Rect* out) const;
  virtual void AdjustToVersion(int16_t version, bool forProgram) {}
  virtual OSErr WriteChunk(FormWriter& out) = 0;
  virtual uint8_t GetKind() const = 0;
  virtual FourCharCode ChunkId() const = 0;
  virtual bool IsGroup() const { return false; }
  virtual bool IsGrid() const { return false; }
  virtual bool IsActive() const { return false; }
  virtual bool IsField() const { return false; }
  virtual bool IsVariable() const { return false; }
  virtual bool IsSubform() const { return false; }
  virtual bool IsOtherKind() const { return false; }
  virtual void SetColors(int32_t fore, int32_t back) {
    foreColor = fore;
    backColor = back;
  }
  virtual void Scale(int16_t percent, bool whole);

  FormElement* next = nullptr;
  FormElement* previous = nullptr;
  FormElement* parent = nullptr;
  Rect rect = {0, 0, 0, 0};
  int32_t foreColor = 0;
  int32_t backColor = 0x00FFFFFF;
  uint64_t lookProc = 0;
  int16_t lookNumber = 0;
  int16_t borderStyle = 0;
  uint8_t selected = 0;
  uint8_t objectFlag = 0;
  Str31 name = {0};
  FormDocument* document = nullptr;

 protected:
  // The head every record shares: kind, name, rectangle, object flag.
  void FillHead(Handle record) const;
  OSErr ReadRect(ByteCursor& in);
  void WriteRect(ByteSink& out) const;
};

class ShapeElement : public FormElement {
 public:
  int32_t ReadOldRecord(const uint8_t* bytes, int32_t left) override;
  using FormElement::FormElement;
  OSErr ReadChunk(FormReadState& state, ByteCursor& in) override;
  Handle MakeFormObject() override;
  OSErr WriteChunk(FormWriter& out) override;

  uint8_t fillPattern[8] = {};
  uint8_t framePattern[8] = {};
  int16_t penWidth = 0;
  int16_t penHeight = 0;
  uint8_t hasFrame = 0;
  uint8_t filled = 0;
  uint8_t penHidden = 0;

 protected:
  void TakeDraw(const FormDraw& draw);
  FormDraw Draw() const;
  void FillShape(ShapeObject* shape) const;
};

class RectElement : public ShapeElement {
 public:
  using ShapeElement::ShapeElement;
  int16_t ClassNumber() const override { return 1; }
  uint8_t GetKind() const override { return kObjRect; }
  FourCharCode ChunkId() const override { return FourCC("RECT"); }
};

class RoundRectElement : public ShapeElement {
 public:
  using ShapeElement::ShapeElement;
  int16_t ClassNumber() const override { return 2; }
  uint8_t GetKind() const override { return kObjRoundRect; }
  FourCharCode ChunkId() const override { return FourCC("RRCT"); }
};

class OvalElement : public ShapeElement {
 public:
  using ShapeElement::ShapeElement;
  int16_t ClassNumber() const override { return 3; }
  uint8_t GetKind() const override { return kObjOval; }
  FourCharCode ChunkId() const override { return FourCC("OVAL"); }
};

class LineElement : public ShapeElement {
 public:
  using ShapeElement::ShapeElement;
  int16_t ClassNumber() const override { return 4; }
  uint8_t GetKind() const override { return kObjLine; }
  FourCharCode ChunkId() const override { return FourCC("LINE"); }
};

class GridElement : public ShapeElement {
 public:
  int32_t ReadOldRecord(const uint8_t* bytes, int32_t left) override;
  using ShapeElement::ShapeElement;
  int16_t ClassNumber() const override { return 9; }
  uint8_t GetKind() const override { return kObjGrid; }
  FourCharCode ChunkId() const override { return FourCC("GRID"); }
  bool IsGrid() const override { return true; }
  OSErr ReadChunk(FormReadState& state, ByteCursor& in) override;
  Handle MakeFormObject() override;
  OSErr WriteChunk(FormWriter& out) override;

  int16_t stepH = 2;
  int16_t stepV = 2;
};

class PictureElement : public FormElement {
 public:
  int32_t ReadOldRecord(const uint8_t* bytes, int32_t left) override;
  using FormElement::FormElement;
  ~PictureElement() override;
  int16_t ClassNumber() const override { return 5; }
  uint8_t GetKind() const override { return kObjPicture; }
  FourCharCode ChunkId() const override { return FourCC("PICT"); }
  OSErr ReadChunk(FormReadState& state, ByteCursor& in) override;
  Handle MakeFormObject() override;
  OSErr WriteChunk(FormWriter& out) override;
  void Scale(int16_t percent, bool whole) override;

  Handle picture = nullptr;  // owned
  Handle second = nullptr;   // owned
  uint8_t transparent = 0;
  uint8_t pictureDisplay = 0;
};

class LibraryPictureElement : public PictureElement {
 public:
  using PictureElement::PictureElement;
  int16_t ClassNumber() const override { return 6; }
  FourCharCode ChunkId() const override { return FourCC("SPIC"); }
  OSErr ReadChunk(FormReadState& state, ByteCursor& in) override;
  Handle MakeFormObject() override;
  OSErr WriteChunk(FormWriter& out) override;

  Str31 pictureName = {0};
  int16_t pictureNumber = 0;
  int16_t loadCount = 0;
};

class TextElement : public FormElement {
 public:
  int32_t ReadOldRecord(const uint8_t* bytes, int32_t left) override;
  using FormElement::FormElement;
  ~TextElement() override;
  int16_t ClassNumber() const override { return 7; }
  uint8_t GetKind() const override { return kObjText; }
  FourCharCode ChunkId() const override { return FourCC("TEXT"); }
  OSErr ReadChunk(FormReadState& state, ByteCursor& in) override;
  Handle MakeFormObject() override;
  OSErr WriteChunk(FormWriter& out) override;
  void Scale(int16_t percent, bool whole) override;

  uint8_t fillPattern[8] = {};
  int16_t fontNumber = 0;
  int16_t fontSize = 0;
  int16_t justification = 0;
  int16_t styleBits = 0;
  int16_t styleSheet = -1;
  int16_t styleLineHeight = 0;
  Handle text = nullptr;  // owned, no length byte
  uint8_t filled = 0;

 protected:
  FormFont Font() const;
};

class GroupBoxElement : public TextElement {
 public:
  using TextElement::TextElement;
  int16_t ClassNumber() const override { return 8; }
  uint8_t GetKind() const override { return kObjGroupBox; }
  FourCharCode ChunkId() const override { return FourCC("GRPB"); }

  int16_t boxWord = 0;
};

class GroupElement : public FormElement {
 public:
  int32_t ReadOldRecord(const uint8_t* bytes, int32_t left) override;
  using FormElement::FormElement;
  ~GroupElement() override;
  int16_t ClassNumber() const override { return 10; }
  uint8_t GetKind() const override { return kObjGroup; }
  FourCharCode ChunkId() const override { return FourCC("GRUP"); }
  bool IsGroup() const override { return true; }
  OSErr ReadChunk(FormReadState& state, ByteCursor& in) override;
  Handle MakeFormObject() override;
  // The GRUP chunk, then the members in a nested FORM "OBJG".
  OSErr WriteChunk(FormWriter& out) override;
  void Scale(int16_t percent, bool whole) override;

  FormElement* firstMember = nullptr;  // owned chain
  int32_t value = 0;
};

class SubformElement : public FormElement {
 public:
  int32_t ReadOldRecord(const uint8_t* bytes, int32_t left) override;
  using FormElement::FormElement;
  ~SubformElement() override;
  int16_t ClassNumber() const override { return 11; }
  uint8_t GetKind() const override { return kObjSubform; }
  FourCharCode ChunkId() const override { return FourCC("MULT"); }
  bool IsSubform() const override { return true; }
  OSErr ReadChunk(FormReadState& state, ByteCursor& in) override;
  Handle MakeFormObject() override;
  OSErr WriteChunk(FormWriter& out) override;
  void GetFrameRect(Rect* out) const override;

  Handle owned = nullptr;
  int16_t subformWord = 0;
  int16_t subformTable = 0;
  Str31 detailFormName = {0};
  Str31 listFormName = {0};
  uint8_t subformByte = 0;
};

class ActiveElement : public FormElement {
 public:
  explicit ActiveElement(FormDocument* document);
  ~ActiveElement() override;
  bool IsActive() const override { return true; }
  void GetFrameRect(Rect* out) const override;
  void Scale(int16_t percent, bool whole) override;

  int16_t fontNumber = 0;
  int16_t styleBits = 0;
  int16_t fontSize = 0;
  int16_t justification = 0;
  int16_t styleSheet = -1;
  int16_t styleLineHeight = 0;
  uint8_t entryByte1 = 0;
  uint8_t enterable = 1;
  uint8_t modifiable = 1;
  uint8_t styleBit2 = 0;
  uint8_t styleBit3 = 0;
  uint8_t hasScrollBar = 0;
  uint8_t entryByte2 = 1;
  int16_t methodId = 0;
  int16_t wordC = 0;
  int16_t refNumber = 0;
  int16_t refWord1 = 0;
  int16_t refWord2 = 0;
  Handle options = nullptr;  // ObjectOptions, owned
  uint32_t eventMask = 0;
  Str255 displayFormat = {0};
  int32_t extraValue = 0;
  uint8_t transparent = 0;

 protected:
  // Options, font and colours from the read state, then the head.
  OSErr ReadHead(FormReadState& state, ByteCursor& in);
  void WriteHead(ByteSink& out) const;
  // Answers whether the event mask was present.
  bool ReadTail(FormReadState& state, ByteCursor& in);
  void WriteTail(ByteSink& out) const;
  // DRAW with the element's colours, FONT, SATT.
  OSErr WriteAttributes(FormWriter& out) const;
  FormFont Font() const;
  // Options the record takes: the element's, with option byte C set when the
  // element has a scroll bar (made when missing). Null with an error.
  OSErr RecordOptions(Handle* out) const;
};

class FieldElement : public ActiveElement {
 public:
  int32_t ReadOldRecord(const uint8_t* bytes, int32_t left) override;
  using ActiveElement::ActiveElement;
  int16_t ClassNumber() const override { return 12; }
  uint8_t GetKind() const override { return kObjField; }
  FourCharCode ChunkId() const override { return FourCC("FILD"); }
  bool IsField() const override { return true; }
  OSErr ReadChunk(FormReadState& state, ByteCursor& in) override;
  Handle MakeFormObject() override;
  OSErr WriteChunk(FormWriter& out) override;
  void AdjustToVersion(int16_t version, bool forProgram) override;

  int16_t fieldNumber = 0;
  int16_t tableNumber = 0;
  uint8_t fieldByte = 0;
  uint8_t eventMaskByte = 0;
};

class VariableElement : public ActiveElement {
 public:
  int32_t ReadOldRecord(const uint8_t* bytes, int32_t left) override;
  explicit VariableElement(FormDocument* document);
  ~VariableElement() override;
  int16_t ClassNumber() const override;
  uint8_t GetKind() const override { return kObjVariable; }
  FourCharCode ChunkId() const override { return FourCC("VAR "); }
  bool IsVariable() const override { return true; }
  OSErr ReadChunk(FormReadState& state, ByteCursor& in) override;
  Handle MakeFormObject() override;
  OSErr WriteChunk(FormWriter& out) override;
  void AdjustToVersion(int16_t version, bool forProgram) override;
  // The name with the interprocess prefix in front when set.
  void GetVariableName(StringPtr out) const;

  Str31 variableName = {0};
  int32_t displayType = 0;
  int32_t action = 0;
  uint8_t typeByte1 = 0;
  uint8_t typeByte2 = 0;
  int16_t typeWord = 0;
  uint8_t typeByteC = 0;
  uint8_t typeByteB = 0;
  uint8_t typeByteA = 0;
  uint8_t interprocess = 0;
  Handle defaultStyle = nullptr;  // string list, owned
  uint8_t variableByte = 0;
};

// The element class of an object chunk; null for other ids or without memory.
FormElement* NewElementForChunk(FourCharCode id, FormDocument* document);
// The element of an older record's kind, null for a kind that format does
// not hold.
FormElement* NewElementForOldKind(uint8_t kind, FormDocument* document);
// Reads older records (each a kind byte, a spare byte and its body) into a
// chain under `parent`, up to a record of kind 0 (taken) or of a kind the
// format does not hold (not taken; *stop is set). A field whose number is
// above its table's field count is dropped. The bytes used, or -1 when a
// record is damaged or refused or groups nest deeper than 64.
int32_t ReadOldRecordChain(const uint8_t* bytes, int32_t left, FormElement** chain, FormElement* parent,
                           bool* stop);
