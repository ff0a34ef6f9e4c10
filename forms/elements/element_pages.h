// A form as element chains, one per page: what the document reader makes of
// a stored form ("LAYO" or "OBJS") and what the form writer writes back.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/elements/form_element.h"
#include "forms/format/form_chunks.h"

struct FormElementPages {
  FormElementPages() = default;
  FormElementPages(const FormElementPages&) = delete;
  FormElementPages& operator=(const FormElementPages&) = delete;
  ~FormElementPages();
  // Destroys every element of every page and empties the page table.
  void Clear();

  int16_t version = kFormWriteVersion;
  int32_t nameCounters[21] = {};
  FormProperties properties;
  std::vector<FormElement*> pages;  // first element of each page, owned
  FontNameTable fonts;
  // 'CCQZ' resources a read added for the object methods the form carried.
  std::vector<int16_t> methodIds;
};

// Appends an element at the end of a chain (sets its links).
void AppendElement(FormElement** first, FormElement* element, FormElement* parent);

// Reads a stored form into element chains. An error ends the reading; what
// was read stays in *out. With defaultNames every element read without a
// name gets one numbered from out->nameCounters (GiveDefaultName).
// A method the form carries ("CCQZ") becomes a 'CCQZ' resource of a new id
// in the current resource file and the method of the active element read
// before it; out->methodIds lists them. A read that fails removes them.
OSErr ReadFormElements(Handle resource, FormElementPages* out, bool defaultNames = false);

// Reads an older single-record form (version 13) into element chains:
// pages 1 to its count, page 0 empty. kFormUnknownFormat when the version is
// not 13; a record that is damaged or runs past the resource leaves nothing
// but page 0 and one empty page, with kFormDamaged.
OSErr ReadOldFormElements(Handle resource, FormElementPages* out, bool defaultNames = false);
// Replaces the font numbers of the texts, fields and variables of every
// page (groups entered) through a stored font table.
void MapElementFonts(FormElementPages& form, const FontNameTable& fonts);

// An element without a name gets the base name of its kind followed by the
// next number of that kind's counter, cut to 31 characters.
void GiveDefaultName(FormElement* element, int32_t nameCounters[21]);
// Writes the pages as a chunk form; the caller owns *out. With
// carryMethods a group member that has a method is followed by a "CCQZ"
// chunk with the bytes of that method's 'CCQZ' resource.
OSErr WriteFormElements(const FormElementPages& form, Handle* out, bool carryMethods = false);
