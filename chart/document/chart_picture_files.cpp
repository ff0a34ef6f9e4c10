/*
 * Runs the open and save dialogs for charts and pictures, reads the picture out of a picture file,
 * and records chart objects as a picture that can be written to one. An export goes from
 * ExportPictureFile through ExportPictureFileAs, which points the document's output at the new
 * file, to WritePictureFile, which has RecordObjectsPicture draw the objects and then writes the
 * bytes. The document carries the state between these steps: the stream and output name the file
 * in use, the view holds the pixel origin and the recording flag. The view and, during an export,
 * the output are changed for one call and put back before it returns.
 */
#include "chart/document/chart_picture_files.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_writer.h"
#include "commands/commands.h"
#include "foundation/text/message_strings.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

// The export types; only the first is written with content.
constexpr OSType kExportTypes[] = {kPictureFileType};
constexpr int16_t kExportTypeCount = int16_t(sizeof(kExportTypes) / sizeof(kExportTypes[0]));

constexpr int16_t kDocumentPrompt = 5;
constexpr int16_t kPicturePrompt = 6;
constexpr int16_t kSelectionPrompt = 7;

struct DialogKind {
  OSType type;
  const char* filter;  // pairs of texts ending in an empty one
};
constexpr DialogKind kDocumentDialog{kChartDocumentFileType, "Chart documents (*.QZCT)\0*.QZCT\0\0"};
constexpr DialogKind kPictureDialog{kPictureFileType, "Pictures (*.PICT)\0*.PICT;*.PCT\0\0"};

// The layer's dialog, centred (it has no screen to place it on); the
// chosen file as a volume reaching its folder and its name.
bool AskFile(bool save, const DialogKind& kind, int16_t prompt, OSType* type, int16_t* volume, StringPtr name) {
  char path[1024] = {0};
  // A save starts with the caller's name in the box. A Pascal string holds at most 255 bytes, so
  // it fits the 1024 of path; an empty name leaves the box empty.
  if (save && name != nullptr) {
    std::memcpy(path, name + 1, name[0]);
    path[name[0]] = 0;
  }
  Str255 title = {0};
  if (prompt > 0) GetIndexedString(title, kChartFileTexts, prompt);
  std::string titleText(reinterpret_cast<const char*>(title + 1), title[0]);
  win::OPENFILENAMEA dialog = {};
  dialog.structSize = sizeof dialog;
  dialog.filter = kind.filter;
  dialog.filterIndex = 1;
  dialog.file = path;
  dialog.maxFile = sizeof path;
  dialog.title = titleText.empty() ? nullptr : titleText.c_str();
  dialog.flags = win::OFN_HIDEREADONLY | win::OFN_PATHMUSTEXIST | (save ? 0 : win::OFN_FILEMUSTEXIST);
  if (!(save ? win::GetSaveFileNameA(&dialog) : win::GetOpenFileNameA(&dialog))) return false;
  FileSpec spec{};
  const OSErr err = SpecFromNativePath(path, &spec);
  // A save goes on after -43 as well as after 0 and uses the spec all the same; for an open, any
  // error ends the call with false.
  if (err != 0 && !(save && err == -43)) return false;
  int16_t folder = 0;
  // The three results are written only after this has succeeded, so a false answer leaves the
  // caller's variables as they were.
  if (OpenWorkingDirectory(spec.volume, spec.folderId, &folder) != 0) return false;
  *type = kind.type;
  *volume = folder;
  std::memcpy(name, spec.name, size_t(spec.name[0]) + 1);
  return true;
}

}  // namespace

bool AskChartDocumentToOpen(OSType* type, int16_t* volume, StringPtr name) {
  return AskFile(false, kDocumentDialog, 0, type, volume, name);
}

bool AskPictureFileToOpen(OSType* type, int16_t* volume, StringPtr name) {
  return AskFile(false, kPictureDialog, 0, type, volume, name);
}

bool AskChartDocumentName(OSType* type, int16_t* volume, StringPtr name) {
  return AskFile(true, kDocumentDialog, kDocumentPrompt, type, volume, name);
}

bool AskPictureFileName(bool selection, OSType* type, int16_t* volume, StringPtr name) {
  return AskFile(true, kPictureDialog, selection ? kSelectionPrompt : kPicturePrompt, type, volume, name);
}

OSErr ReadPictureData(ChartDocument* document, int32_t count, Handle* picture) {
  return ReadPictureFileData(document->stream.fileRef, count, picture);
}

OSErr ReadPictureFile(ChartDocument* document, ConstStringPtr name, int16_t volume, Handle* picture) {
  *picture = nullptr;
  int16_t file = 0;
  OSErr err = OpenFileByName(name, volume, 1, &file);
  if (err) return err;
  // ReadPictureData takes its file from the stream, so the reference has to be set before that
  // call. It is cleared again once the file is closed, so that nothing reads through a closed
  // reference.
  document->stream.fileRef = file;
  int32_t length = 0;
  err = GetEOF(file, &length);
  if (!err && length > kPictureFileHeaderBytes) err = SetFPos(file, 1, kPictureFileHeaderBytes);
  if (!err) err = ReadPictureData(document, length - kPictureFileHeaderBytes, picture);
  (void)FSClose(file);
  document->stream.fileRef = 0;
  if (err && *picture != nullptr) {
    FreeHandle(*picture);
    *picture = nullptr;
  }
  return err;
}

OSErr RecordObjectsPicture(ChartDocument* document, Handle objects, Handle* picture) {
  *picture = nullptr;
  Rect frame{0, 0, 0, 0};
  bool any = false;
  for (int16_t n = 1; n <= ListCount(objects); ++n) {
    Handle object = ListEntry(objects, n);
    if (object == nullptr || !IsObjectVisible(object)) continue;
    const Rect r = GetObjectPixelFrame(document, object);
    if (r.bottom <= r.top || r.right <= r.left) continue;
    if (!any) {
      frame = r;
    } else {
      frame.top = std::min(frame.top, r.top);
      frame.left = std::min(frame.left, r.left);
      frame.bottom = std::max(frame.bottom, r.bottom);
      frame.right = std::max(frame.right, r.right);
    }
    any = true;
  }
  if (!any) return kObjectNoObjects;
  // The picture is framed at (0, 0), as other programs expect a picture
  // file's frame: the view is moved meanwhile.
  const int16_t keptH = document->view.pixelOriginH, keptV = document->view.pixelOriginV;
  // With a union of top 40, left 30, bottom 100, right 110 and an origin of h 12, v 5, the origin
  // becomes h -18, v -35 and the frame 0, 0, 60, 80. Both ways out below must put the old origin
  // back, or the chart stays shifted on screen.
  SetPixelOrigin(document, int16_t(keptH - frame.left), int16_t(keptV - frame.top));
  frame = Rect{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)};
  const GrafPtr saved = CurrentPort();
  GrafPtr world = nullptr;
  if (OSErr e = NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0)) {
    SetPixelOrigin(document, keptH, keptV);
    return e;
  }
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&frame);
  PicHandle recorded = OpenPictureRecording(&frame);
  OSErr e = recorded == nullptr ? OSErr(-108) : OSErr(0);
  if (recorded != nullptr) {
    // The page's white first, over the whole frame.
    EraseRectArea(&frame);
    const uint8_t keptRecording = document->view.recordingPicture;
    document->view.recordingPicture = 1;
    // The top is the largest value and the bottom the smallest because document heights grow
    // upwards, so this rectangle takes in every object.
    const DocRect everything{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
    DrawObjectsInRect(document, &everything, objects);
    document->view.recordingPicture = keptRecording;
    ClosePictureRecording();
    *picture = reinterpret_cast<Handle>(recorded);
  }
  SetCurrentPort(saved);
  DisposeOffscreenWorld(world);
  SetPixelOrigin(document, keptH, keptV);
  return e;
}

OSErr WritePictureFile(ChartDocument* document, Handle objects) {
  Handle picture = nullptr;
  // A recording error is returned without being stored in output.error. An error already in the
  // output skips the write, yet the picture is still freed and that error returned.
  if (OSErr e = RecordObjectsPicture(document, objects, &picture)) return e;
  if (document->output.error == 0)
    document->output.error = int16_t(WritePictureFileData(
        document->output.fileRef, reinterpret_cast<const uint8_t*>(*picture), HandleByteSize(picture)));
  FreeHandle(picture);
  return document->output.error;
}

OSErr ExportPictureFile(ChartDocument* document, int16_t typeIndex, int16_t volume, ConstStringPtr name,
                        Handle objects) {
  if (typeIndex < 0 || typeIndex >= kExportTypeCount || name == nullptr || name[0] == 0) return -50;
  return ExportPictureFileAs(document, kExportTypes[typeIndex], volume, name, objects);
}

OSErr ExportPictureFileAs(ChartDocument* document, OSType type, int16_t volume, ConstStringPtr name, Handle objects) {
  if (name == nullptr || name[0] == 0) return -50;
  // WritePictureFile writes to the document's output, so that is lent to the new file with a fresh
  // error field and restored afterwards, whether the export worked or not.
  const ChartOutput kept = document->output;
  const OSErr e = WriteFileReplacing(
      name, volume, type, kChartFileCreator,
      [&](int16_t file) -> OSErr {
        document->output = ChartOutput{};
        document->output.fileRef = file;
        OSErr err = WritePictureFile(document, objects);
        int32_t mark = 0, length = 0;
        if (!err) err = GetFilePosition(file, &mark);
        if (!err) err = GetEOF(file, &length);
        // Whatever lies past the last byte written is cut off: with the mark at 4000 and the end
        // at 5000, the file is shortened to 4000.
        if (!err && mark < length) err = SetFileLength(file, mark);
        return err;
      },
      nullptr);
  document->output = kept;
  return e;
}
