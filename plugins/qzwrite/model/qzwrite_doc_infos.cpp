#include "plugins/qzwrite/model/qzwrite_doc_infos.h"

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"

namespace {
constexpr uint32_t kInfosTag = QZWriteTag("wINF");
constexpr uint32_t kInfosVersion = QZWriteTag("0100");
}  // namespace

QZWriteDocInfos::QZWriteDocInfos() { Reset(); }

QZWriteDocInfos::~QZWriteDocInfos() = default;

void QZWriteDocInfos::Reset() {
  title.Clear();
  subject.Clear();
  author.Clear();
  company.Clear();
  notes.Clear();
  locked = 0;
  created.SetToToday();
  createdTime.SetToNow();
  modified.SetFromValue(&created);
  modifiedTime.SetFromValue(&createdTime);
}

void QZWriteDocInfos::WriteTo(VStream* s) {
  s->PutLong(int32_t(kInfosTag));
  s->PutLong(int32_t(kInfosVersion));
  created.WriteToStream(s, 0);
  modified.WriteToStream(s, 0);
  createdTime.WriteToStream(s, 0);
  modifiedTime.WriteToStream(s, 0);
  s->PutByte(locked);
  for (VUniString* text : {&title, &subject, &author, &company, &notes}) text->WriteToStream(s, 0);
}

bool QZWriteDocInfos::Write(QZWriteChunkStore* collection) {
  if (collection == nullptr || gMemoryMgr == nullptr) return false;
  modified.SetToToday();
  modifiedTime.SetToNow();
  Handle handle = nullptr;
  bool written = false;
  {
    VHandleStream stream(&handle);
    if (stream.OpenForWrite() == 0) {
      WriteTo(&stream);
      written = stream.GetError() == 0;
      if (stream.CloseWrite(true) != 0) written = false;
    }
  }
  if (handle == nullptr) return false;
  if (written) {
    const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
    written = collection->PutChunk(kInfosTag, 0, bytes, gMemoryMgr->GetHandleSize(handle));
    gMemoryMgr->UnlockHandle(handle);
  }
  gMemoryMgr->DisposeHandle(handle);
  return written;
}

bool QZWriteDocInfos::Read(QZWriteChunkStore* collection) {
  if (collection == nullptr) return false;
  Handle handle = collection->GetChunk(kInfosTag, 0);
  if (handle == nullptr) return false;
  bool read = false;
  {
    VHandleStream stream(&handle);
    if (stream.OpenForRead() == 0) {
      if (ReadQZWriteTag(&stream, kInfosTag) && uint32_t(stream.ReadLong()) == kInfosVersion &&
          stream.GetError() == 0) {
        // Each text checks its length against the bytes left in the chunk.
        created.ReadFromStream(&stream, 0);
        modified.ReadFromStream(&stream, 0);
        createdTime.ReadFromStream(&stream, 0);
        modifiedTime.ReadFromStream(&stream, 0);
        locked = stream.ReadByte();
        read = true;
        for (VUniString* text : {&title, &subject, &author, &company, &notes}) {
          // A text longer than the bytes left reads as empty: damage.
          const int32_t at = stream.GetPosition();
          const int32_t length = stream.ReadLong();
          stream.SetPosition(at);
          text->ReadFromStream(&stream, 0);
          if (text->GetLength() != (length > 0 ? length : 0)) read = false;
        }
        read = read && stream.GetError() == 0;
      }
      stream.CloseRead();
    }
  }
  gMemoryMgr->DisposeHandle(handle);
  return read;
}
