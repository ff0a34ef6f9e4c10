// The writer of chunk forms: FORM "LAYO" in the machine's byte order (the
// group id lies as "MROF" on x86-64), chunks in the order readers expect.
// DRAW and FONT are written only when they differ from the last written;
// fonts used by objects are collected for the closing FON#.
#pragma once

#include <cstdint>

#include "forms/format/form_chunks.h"
#include "foundation/resources/iff_context.h"
#include "platform/base/types.h"

class FormWriter {
 public:
  FormWriter();
  ~FormWriter();
  FormWriter(const FormWriter&) = delete;
  FormWriter& operator=(const FormWriter&) = delete;

  // Opens FORM "LAYO" and writes Vers, Nam#, FLAG and PAG#.
  OSErr Begin(const int32_t nameCounters[21], const FormProperties& properties, int16_t pageCount);
  // Closes the current page with its PAGE chunk.
  OSErr EndPage(int16_t page);
  OSErr WriteDrawIfChanged(const FormDraw& draw);
  OSErr WriteFontIfChanged(const FormFont& font);
  // Records a font an object uses, with its name, for FON#.
  void UseFont(int16_t fontNumber);
  OSErr WriteOptions(Handle options);
  OSErr PutChunk(FourCharCode id, ByteSink& data);
  // A nested FORM "OBJG" for a group's members.
  OSErr BeginGroup();
  OSErr EndGroup();
  // Writes FON# when a font was used, closes the form and hands the bytes
  // over (the caller owns the handle). Null with the error in *error.
  Handle Finish(OSErr* error);

  // Group members with a method are followed by a "CCQZ" chunk of it.
  void SetCarryMethods(bool carry) { carryMethods_ = carry; }
  bool CarriesMethods() const { return carryMethods_; }
  // Writes the 'CCQZ' resource of method `id` as a "CCQZ" chunk; a method
  // that cannot be read fails the write with its error.
  OSErr WriteMethod(int16_t id);

  bool HasDraw() const { return hasDraw_; }
  const FormDraw& LastDraw() const { return draw_; }

 private:
  IffContext& Current() { return levels_[depth_]; }
  Handle bytes_ = nullptr;
  IffStream* stream_ = nullptr;
  static constexpr int kMaxDepth = 64;
  IffContext levels_[kMaxDepth + 2];
  int depth_ = 0;
  FormDraw draw_;
  FormFont font_;
  bool hasDraw_ = false;
  bool hasFont_ = false;
  FontNameTable fonts_;
  OSErr error_ = 0;
  bool carryMethods_ = false;
};
