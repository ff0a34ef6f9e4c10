/*
 * Builds the HTML image tags for pictures held in variables and fields, and hands each back as a
 * text handle. Two of the tag makers share one builder, which adds a marker taken from the current
 * web process; the third writes a URL from table, field and record alone. All of them put in a
 * picture number from a single counter, shared by every session. A value not tagged as a picture
 * is tried as a chart reference, and its number is 0 when no chart picture comes back.
 */
#include "web/formpages/picture_tags.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/memory/mem_wrappers.h"
#include "language/language.h"
#include "platform/base/random_number.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "web/formpages/chart_lookup.h"
#include "web/http/web_text.h"
#include "web/pages/web_values.h"
#include "web/server/web_connection.h"

namespace {

// 0 until the first number is drawn.
int32_t formPagesPictureCounter = 0;

struct FormPagesMarker {
  bool cookies;
  int32_t session;
  int32_t page;
};

FormPagesMarker FormPagesCurrentMarker() {
  const WebConnectionFields* f = CurrentWebFields();
  if (!f) return FormPagesMarker{false, 0, 0};
  return FormPagesMarker{f->UseCookies != 0, f->request.SessionNumber, f->request.PageNumber};
}

// The text is length-prefixed: text[0] holds the count and the characters start at text + 1. The
// encoded handle is freed here once its bytes are copied.
void FormPagesAppendEscaped(std::string* out, ConstStringPtr text) {
  Handle h = HtmlEncodeText(text + 1, text[0]);
  if (!h) return;
  out->append(*h, size_t(HandleByteSize(h)));
  MemDisposeHandle(h);
}

// The handle holds exactly the text's bytes with no terminating zero, so its size is the length.
Handle FormPagesTextHandle(const std::string& text) {
  Handle h = MemNewHandleQuiet(int32_t(text.size()));
  if (h && !text.empty()) std::memcpy(*h, text.data(), text.size());
  return h;
}

int32_t FormPagesPictureNumberOf(const TaggedValue* value) {
  return value && value->tag == kTagPicture ? NextPictureNumber() : ChartPictureNumber(value);
}

// "<IMG Src="" + prefix + name + marker + number + page + "">".
Handle FormPagesImgTag(const TaggedValue* value, ConstStringPtr name, const char* suffix) {
  const FormPagesMarker m = FormPagesCurrentMarker();
  std::string tag = "<IMG Src=\"";
  tag += m.cookies ? "QZimg/" : "/QZimg/";
  FormPagesAppendEscaped(&tag, name);
  tag += suffix;
  if (m.cookies) {
    tag += "/";
  } else {
    // %23 is the URL form of #. Session 5, picture number 41 and page 3 give /%23%235.413: number
    // and page follow each other without a separator.
    tag += "/%23%23" + std::to_string(m.session) + ".";
  }
  tag += std::to_string(FormPagesPictureNumberOf(value));
  tag += std::to_string(m.page);
  tag += "\">";
  return FormPagesTextHandle(tag);
}

}  // namespace

int32_t NextPictureNumber() {
  int64_t n;
  if (formPagesPictureCounter == 0) {
    // Adding in 64 bits cannot overflow, and the absolute value exists even for the lowest 32-bit
    // random number.
    n = std::llabs(int64_t(RandomNumber()) + int64_t(CurrentTicks() & 0x7FFFFFFF));
  } else {
    n = int64_t(formPagesPictureCounter) + 1;
  }
  // Kept within 31 bits so that the absolute value always exists.
  n &= 0x7FFFFFFF;
  // After 2147483647 the sum is 2147483648, which the mask turns into 0. It becomes 1, because 0
  // means that no number has been drawn yet.
  if (n == 0) n = 1;
  formPagesPictureCounter = int32_t(n);
  return formPagesPictureCounter;
}

void ResetPictureNumber() { formPagesPictureCounter = 0; }

int32_t ChartPictureNumber(const TaggedValue* value) {
  if (!value) return 0;
  const int32_t chart = ValueToLongint(value);
  if (chart == 0) return 0;
  // The chart engine is asked with the session's context current.
  Handle picture = ChartAreaEntry(kChartPictureSelector, chart);
  // The picture only proves that the chart has one, so it is freed at once; without it the counter
  // does not move.
  if (!picture) return 0;
  MemDisposeHandle(picture);
  return NextPictureNumber();
}

Handle PictureVariableImgTag(const TaggedValue* value, ConstStringPtr variable, uint8_t interprocess) {
  Str255 name;
  VariableInputName(variable, interprocess, name, 0);
  return FormPagesImgTag(value, name, "");
}

Handle FieldPictureImgTag(const TaggedValue* value, int16_t table, int16_t field, int32_t record) {
  Str255 name;
  FieldInputName(table, field, name);
  const std::string suffix = "*" + std::to_string(record);
  return FormPagesImgTag(value, name, suffix.c_str());
}

Handle PictureFieldImgTag(const TaggedValue* value, int16_t table, int16_t field, int32_t record) {
  std::string tag = "<IMG SRC=\"/QZImgField/";
  // Table 3, field 7, record 12 and number 41 give /QZImgField/3.7.12-41.
  tag += std::to_string(table) + "." + std::to_string(field) + "." + std::to_string(record) + "-";
  tag += std::to_string(FormPagesPictureNumberOf(value));
  tag += "\">";
  return FormPagesTextHandle(tag);
}
