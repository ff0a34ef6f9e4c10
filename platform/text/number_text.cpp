#include "platform/text/number_text.h"

void StringToNumber(ConstStringPtr text, int32_t* value) {
  int32_t length = text[0];
  int32_t i = 1;
  bool negative = false;
  if (i <= length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint32_t n = 0;
  for (; i <= length && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + uint32_t(text[i] - '0');
  *value = int32_t(negative ? 0u - n : n);
}
