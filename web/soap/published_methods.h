// Project methods offered to SOAP clients, with what each one takes and gives.
//
// A method is published when its method-list attribute has 0x02 (and is in
// the WSDL with 0x04 as well). Its parameters come from its own text: the
// type declarations of $0 (the result) and $1..$99 and the SOAP declaration
// command (782), which names a parameter, gives its direction and type, or
// binds it to a process variable. The description of each method is kept in
// the structure file as 'PrTo' (id = method id) so that the table can be
// rebuilt at open without reading every method's text:
//   per parameter four zero-terminated texts: "IN" or "OUT", the SOAP name,
//   the variable name, the value tag in decimal; then one more zero byte.
// One table per open database; entries are kept in 43 buckets by |id| mod 43.
#pragma once

#include <cstdint>
#include <string>

#include "framework/root/vobject.h"
#include "platform/base/types.h"
#include "web/web.h"

constexpr ResType kDeclarationsType = FourCC("PrTo");
constexpr ResType kMethodCommentType = FourCC("CCHE");
constexpr int32_t kPublishedBuckets = 43;
constexpr int32_t kArrayTagSlots = 100;
constexpr uint8_t kFreeArrayTagSlot = 5;
constexpr int32_t kSoapDirectionIn = 0;
constexpr int32_t kSoapDirectionOut = 1;

class SoapParameter : public VObject {
 public:
  ~SoapParameter() override = default;

  // "Quzen_arg" and the $ number when no SOAP name was set (empty when the
  // parameter is bound to no $ number).
  std::string GetSoapName() const;
  void SetSoapName(ConstStringPtr name);
  // "$" and the $ number when no variable name was set.
  std::string GetVariableName() const;
  // A name of the form "$<digit>..." also sets the $ number.
  void SetVariableName(ConstStringPtr name);
  bool IsInputBoundToDollar() const { return direction == kSoapDirectionIn && dollar >= 0; }
  void SetDirection(int32_t d) { direction = d; }
  void SetDollar(int16_t n) { dollar = n; }
  void SetTag(uint8_t t) { tag = t; }

  bool hasSoapName = false;
  std::string soapName;
  bool hasVariableName = false;
  std::string variableName;
  int16_t dollar = -1;
  int32_t direction = kSoapDirectionIn;
  uint8_t tag = 0;
};

class PublishedMethod : public VObject {
 public:
  ~PublishedMethod() override;

  // Appends a parameter with no names, no $ number, input, tag 0; null when
  // memory runs out.
  SoapParameter* NewParameter();
  bool AppendParameter(SoapParameter* parameter);
  void ClearParameters();
  void SetName(ConstStringPtr name);

  SoapParameter* FindByDollar(int16_t n) const;
  // Inputs only; names compare ignoring letter case.
  SoapParameter* FindInputBySoapName(const char* name) const;
  // Any direction; appended (with that SOAP name) when absent.
  SoapParameter* FindOrAddBySoapName(ConstStringPtr name);
  int16_t HighestInputNumber() const;
  SoapParameter* First();
  SoapParameter* Next();
  SoapParameter* At(int32_t i) const { return i >= 0 && i < count ? parameters[i] : nullptr; }

  // Reads a 'PrTo' body; `WriteDeclarations` stores the parameters as one.
  void ReadDeclarations(Handle body);
  // Reads the method's 'PrTo' when the structure has one.
  void LoadDeclarations();
  OSErr WriteDeclarations() const;
  // The body WriteDeclarations stores (a new handle; null when memory runs out).
  Handle BuildDeclarations() const;

  int16_t id = 0;
  std::string name;
  int32_t cursor = 0;
  int32_t count = 0;
  bool hasDocumentation = false;
  std::string documentation;
  SoapParameter** parameters = nullptr;
  PublishedMethod* next = nullptr;
};

class PublishedMethodTable : public VObject {
 public:
  PublishedMethodTable();
  ~PublishedMethodTable() override;

  PublishedMethod* Find(int16_t id, PublishedMethod** previous) const;
  int32_t Insert(PublishedMethod* method);
  void Remove(int16_t id);

  // Project method-list indexes (from 1), -1 when there is none (left).
  int32_t FirstPublished();
  int32_t NextPublished();
  int32_t FirstWsdlMethod();
  int32_t NextWsdlMethod();
  PublishedMethod* FindByName(const char* name) const;

  // Reads the declarations of the method's text; stores them as 'PrTo' when
  // `write` is set.
  void ReadMethodDeclarations(PublishedMethod* method, bool write);
  void LoadAll();
  void MethodChanged(int16_t id, bool write);
  void RefreshFromText(int32_t index, bool write);
  void Refresh(int16_t id);
  // Fills the array-tag set from the WSDL methods; true when a method was
  // left out (named in the error log).
  bool CollectWsdlTypes();
  uint8_t AddArrayTag(uint8_t tag);
  void ResetArrayTags();

  uint8_t arrayTags[kArrayTagSlots];
  std::string wsdlErrorLog;
  PublishedMethod* buckets[kPublishedBuckets] = {};
  int32_t wsdlCursor = -1;
  int32_t publishedCursor = -1;
  int32_t logging = 0;
  // Above 0 while the table stores a description itself.
  int32_t writing = 0;

 private:
  int32_t NextWithAttributes(int32_t from, uint8_t attributes, bool checkName);
  PublishedMethod* BuildFromText(int16_t id, ConstStringPtr name, bool write);
};

// A name an XML tag can carry: a letter, then letters, digits, "-", "." or "_".
bool IsXmlName(ConstStringPtr name);

// The open database's table (null when none).
extern PublishedMethodTable* gPublishedMethods;
// Made at database open and at structure creation: replaces any old table and
// loads every published method.
void CreatePublishedMethodTable();
void DisposePublishedMethodTable();
// After a method's comment changed: its published entry is read again (name
// and declarations; the description is read from the comment when asked).
// Nothing for a method that is not published, nor without a table; the flag
// is not used.
void RefreshPublishedMethod(int32_t method, int32_t flag);
// For the resource-change listeners: kind 3 is a removal.
void OnDeclarationsResourceChanged(ResType type, int16_t id, int16_t kind);
// The method's help comment as a new zero-terminated text (the caller frees it
// with delete[]); null when it is empty or missing.
char* ReadMethodComment(int16_t id);
