// Cells read into a language array (command 128).
#include <memory>

#include "framework/framework.h"
#include "framework/core/host/host_arrays.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"

namespace cx_array_commands_impl {

// Raised when the argument is no array or its tag is one that CXCellArrayTag refuses.
constexpr int16_t kArrayKindRefused = 12;

// The value into element k by the array's kind.
void PutCellElement(TaggedValue* array, int32_t k, const VValue* value) {
  // The cases must keep step with CXCellArrayTag. Text and fixed string arrays share the default
  // branch, so a tag admitted there without a case here would be filled with text.
  switch (array->tag) {
    case kTagRealArray: ArraySetReal(array, k, value->GetReal()); break;
    case kTagIntegerArray: ArraySetWord(array, k, value->GetWord()); break;
    case kTagLongintArray: ArraySetLong(array, k, value->GetLong()); break;
    case kTagDateArray: {
      // Starts as zeros, so the element gets a defined date even if the value does not supply one.
      VDateRecord date{0, 0, 0};
      value->GetDate(&date);
      ArraySetDate(array, k, date);
      break;
    }
    case kTagBooleanArray: ArraySetBoolean(array, k, value->GetBoolean()); break;
    default: {
      VUniString text;
      value->GetString(&text, nullptr);
      ArraySetText(array, k, &text);
      break;
    }
  }
}

}  // namespace cx_array_commands_impl

using namespace cx_array_commands_impl;

bool CXCellArrayTag(uint8_t tag) {
  switch (tag) {
    case kTagRealArray: case kTagIntegerArray: case kTagLongintArray: case kTagDateArray:
    case kTagTextArray: case kTagFixedStringArray: case kTagBooleanArray: return true;
    default: return false;
  }
}

int32_t CXCellsToArray(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const bool vertical = args.Word(1) != 0;
  const int32_t column = args.Long(2), row = args.Long(3);
  auto* array = static_cast<TaggedValue*>(args.slots[4]);
  const int32_t count = args.Long(5);
  document->CheckCell(column, row);
  if (!array || !CXCellArrayTag(array->tag)) document->RaiseError(kArrayKindRefused);
  if (count < 1) document->RaiseError(kCXErrorBadNumber);
  // The cells run to the sheet's edge at most.
  const int64_t room = vertical ? int64_t(document->GetRowCount()) - row + 1 : int64_t(document->GetColumnCount()) - column + 1;
  // The room is worked out in 64 bits and includes the starting cell. From row 8 of 10 there is
  // room for 3 cells, so a count of 4 is refused and not shortened.
  if (count > room) document->RaiseError(kCXErrorBadNumber);
  // Going through length 0 drops the old elements, so that cells passed over below do not leave
  // earlier contents in the array.
  if (!ArrayResize(array, 0) || !ArrayResize(array, count)) document->RaiseError(kCXErrorHostFailed);
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t c = vertical ? column : column + i - 1;
    const int32_t r = vertical ? row + i - 1 : row;
    // The value returned is owned here and freed at the end of each turn.
    std::unique_ptr<VValue> value(document->GetCellValue(c, r));
    // An empty cell writes nothing; its element stays as the resize made it.
    if (value && value->GetValueKind() != 0) PutCellElement(array, i, value.get());
  }
  return 0;
}
