// The graphic objects over the sheet by number (their place in the
// document's picture list, from 1): placing one at the current cell,
// removing it, its picture in the host's form, and its properties; and
// the host's form of a picture.
#include <cstring>
#include <memory>

#include "framework/framework.h"
#include "framework/core/host/host_language.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/pictures/picture_kinds.h"
#include "platform/mem/handles.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_pictures.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

// A host picture: the data, then six bytes that are not picture data.
constexpr int32_t kGraphicPictureTrailer = 6;
constexpr int16_t kGraphicNoPicture = 13;
constexpr int16_t kGraphicBadMode = 45;
constexpr int16_t kGraphicNoObject = 53;
// Raised when the picture list declines a removal.
constexpr int16_t kGraphicNotRemovable = 5;

// The host's type of a picture field.
constexpr int16_t kGraphicPictureField = 3;

// What the host gives once for a field or a variable, when it is a
// picture (the value is taken).
std::unique_ptr<VPicture> EvaluatedPicture(VValue* given) {
  // Ownership is taken before any test, so a value of another kind is deleted on the early return.
  std::unique_ptr<VValue> value(given);
  if (!value || value->GetValueKind() != kValueKindPicture) return nullptr;
  // The kind test above is what makes this downcast valid; release() hands the same object on, so
  // it is neither copied nor deleted twice.
  return std::unique_ptr<VPicture>(static_cast<VPicture*>(value.release()));
}

// Looks up an object by its number and raises error 53 when the list has none. Callers use the
// result without a null test, so they depend on the raise leaving the command.
CXPictureObject* GraphicObject(CXDocument* document, int32_t number) {
  CXPictureObject* picture = document->Pictures().GetAt(number);
  if (!picture) document->RaiseError(kGraphicNoObject);
  return picture;
}

}  // namespace

// Builds a new handle holding the picture's bytes followed by six zero bytes: 100 bytes of data
// give a handle of 106. A null picture, or one without data, still gives a handle, of the six
// bytes alone, so callers that want an error or no result must test first.
Handle CXHostPicture(CXDocument* document, const VPicture* picture) {
  Handle data = picture ? picture->GetData() : nullptr;
  const int32_t size = data ? gMemoryMgr->GetHandleSize(data) : 0;
  Handle host = AllocZeroedHandle(size + kGraphicPictureTrailer);
  if (!host) document->RaiseError(kCXErrorHostFailed);
  // With no data there may be no handle to lock, so the copy is skipped.
  if (size > 0) {
    std::memcpy(*host, gMemoryMgr->LockHandle(data), size_t(size));
    gMemoryMgr->UnlockHandle(data);
  }
  return host;
}

// Takes the picture from the first source given: a field, then a variable, then the picture in
// slot 1. Whichever is chosen, failing to get a picture from it ends in error 13, with no fall
// back to the next source. The answer is the new object's number.
int32_t CXPlaceGraphicObject(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  VStr<255> expression;
  args.Text(2, &expression);
  const int16_t table = args.Word(3), field = args.Word(4);
  std::unique_ptr<VPicture> picture;
  // One nonzero number is enough to choose the field, so table 0 with field 3 is looked up as a
  // field and the expression is ignored.
  if (table != 0 || field != 0) {
    const int16_t type = VHostBridge::GetFieldProperties(table, field);
    // An unknown field is tested first; otherwise its -1 would be reported as a wrong field type.
    if (type == -1) document->RaiseError(kCXErrorNoSuchField);
    if (type != kGraphicPictureField) document->RaiseError(kCXErrorBadFieldType);
    picture = EvaluatedPicture(GetHostFieldValue(table, field, false));
  } else if (expression.GetLength() > 0) {
    // A variable's name, with its scope prefix.
    const int32_t kind = VariableNameKind(&expression, kVariablePrefixed);
    picture = EvaluatedPicture(GetHostVariableValue(&expression, kind));
  } else if (Handle host = args.Picture(1)) {
    // Six bytes or fewer carry no picture data.
    const int32_t size = HandleByteSize(host);
    auto data = std::make_unique<VPICTPicture>();
    // The trailer is left out of the length: a handle of 106 bytes passes on 100. If the bytes are
    // refused, picture stays null and the test below raises.
    if (size > kGraphicPictureTrailer && data->SetFromBytes(*host, size - kGraphicPictureTrailer))
      picture = std::move(data);
  }
  // The field or variable is read once: the object keeps the picture it
  // gave.
  if (!picture) document->RaiseError(kGraphicNoPicture);
  // The document takes the picture over here; until this point an error would have freed it.
  const int32_t number = document->AddPicture(picture.release());
  document->SetChanged();
  return number;
}

int32_t CXRemoveGraphicObject(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  // A refused removal raises before the document is marked as modified or changed.
  if (!document->Pictures().Remove(args.Long(1))) document->RaiseError(kGraphicNotRemovable);
  document->SetModified();
  document->SetChanged();
  return 0;
}

int32_t CXGetGraphicPicture(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  // The result is emptied before the lookups, so an error below leaves no picture in it.
  args.ResultPicture(nullptr);
  const VPicture* picture = GraphicObject(document, args.Long(1))->GetPicture();
  // Without this test CXHostPicture would answer a handle holding only the trailer instead of an
  // error.
  if (!picture || !picture->GetData()) document->RaiseError(kGraphicNoPicture);
  args.ResultPicture(CXHostPicture(document, picture));
  return 0;
}

// Sets one property of an object. The property number is checked before the object is looked up,
// so when both are wrong the property's error is the one raised.
int32_t CXSetGraphicProperty(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t property = args.Long(2), value = args.Long(3);
  // Properties 4 and 5, the natural size, can be read through CXGetGraphicProperty but not set.
  // With them refused here, the switch's default case can only be 11.
  if (property < 0 || property > 11 || property == 4 || property == 5) document->RaiseError(kCXErrorBadSetting);
  CXPictureObject* picture = GraphicObject(document, args.Long(1));
  switch (property) {
    case 0:
      // The check comes before the assignment, so a column that is refused leaves the object where
      // it was.
      document->CheckColumn(value);
      picture->column = value;
      break;
    case 1:
      document->CheckRow(value);
      picture->row = value;
      break;
    case 2: picture->offsetX = int16_t(value); break;
    case 3: picture->offsetY = int16_t(value); break;
    case 6: picture->width = int16_t(value); break;
    case 7: picture->height = int16_t(value); break;
    case 8: picture->background = value != 0; break;
    case 9:
      // Modes run from 1 to 6; 0 or 7 raises error 45 and the old mode stays.
      if (value < 1 || value > 6) document->RaiseError(kGraphicBadMode);
      picture->displayMode = value;
      break;
    case 10: picture->keepSize = value != 0; break;
    default: picture->locked = value != 0; break;
  }
  document->SetChanged();
  return 0;
}

int32_t CXGetGraphicProperty(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t property = args.Long(2);
  // All twelve numbers can be read, including 4 and 5. The range test leaves only 11 for the
  // default case below.
  if (property < 0 || property > 11) document->RaiseError(kCXErrorBadSetting);
  const CXPictureObject* picture = GraphicObject(document, args.Long(1));
  switch (property) {
    case 0: return picture->column;
    case 1: return picture->row;
    case 2: return picture->offsetX;
    case 3: return picture->offsetY;
    case 4: return picture->naturalWidth;
    case 5: return picture->naturalHeight;
    case 6: return picture->width;
    case 7: return picture->height;
    case 8: return picture->background;
    case 9: return picture->displayMode;
    case 10: return picture->keepSize;
    default: return picture->locked;
  }
}
