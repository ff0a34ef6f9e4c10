// Print settings: the host's print record through its entry codes, and the
// host's print-settings record in and out of a BLOB with an 8-byte head
// ('PSQZ', version 0x00010000, both in the writing machine's byte order).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/qzpack/pack_host.h"

namespace qzpack {

constexpr uint32_t kPrintBlobMark = 0x5053515Au;  // 'PSQZ'
constexpr uint32_t kPrintBlobVersion = 0x00010000u;

// Commands 13 to 16. This host gives no print record through entry codes
// 120 and 130, so they answer -1 here after the closing call.
int32_t GetPrintSettings(PackText* text);
int32_t SetPrintSettings(const PackText& text);
int32_t PageSetupDialog();
int32_t DefaultPrintSettings();

// Commands 42 and 43.
int32_t PrintSettingsToBlob(Handle* blob);
int32_t BlobToPrintSettings(Handle blob, int32_t option);

}  // namespace qzpack
