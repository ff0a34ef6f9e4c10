// The layer's styled text-edit record as the text-edit view holds it.
#pragma once

struct TextEditRecord;
using TextEditHandle = TextEditRecord*;
