// QZWriteDocInfos: what the document information dialog shows: title,
// subject, author, company, notes, a locked flag and the creation and
// modification stamps. Stored as the chunk 'wINF' id 0 in the writer's
// byte order: tag, version '0100', the two dates (year, month, day), the
// two times, the flag, then the five texts in the framework's stored form.
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/root/vobject.h"

class QZWriteChunkStore;
class VStream;

class QZWriteDocInfos : public VObject {
 public:
  QZWriteDocInfos();
  ~QZWriteDocInfos() override;

  // Empty texts, unlocked, made and changed now.
  void Reset();
  // Stamps the change now, then stores the chunk.
  bool Write(QZWriteChunkStore* collection);
  // False for a missing chunk, another tag or version (the fields as they
  // were), or a chunk that ends early.
  bool Read(QZWriteChunkStore* collection);
  // The chunk's bytes into a stream, in its byte order, as they stand.
  void WriteTo(VStream* stream);

  VDate created, modified;
  VHour createdTime{0}, modifiedTime{0};
  VUniString title, subject, author, company;
  uint8_t locked = 0;
  VUniString notes;
};
