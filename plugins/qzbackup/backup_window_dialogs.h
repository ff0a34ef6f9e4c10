// The backup window's modal dialogs, made from the plug-in's 'DLOG' and
// 'DITL' resources and run through the host's wait (the rest of the server
// goes on meanwhile): the options of the project and a confirmation. The
// host's quit event, or a long wait without input where no display shows
// the dialog, cancels them.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

constexpr int16_t kOptionsDialog = 10812;
constexpr int16_t kOptionsDeleteItem = 3;   // delete the oldest set beyond those kept
constexpr int16_t kOptionsCountItem = 4;    // a structure-only copy counts as a set
constexpr int16_t kOptionsSegmentItem = 9;  // the segment size limit in MB
constexpr int16_t kConfirmDialog = 10803;
constexpr int16_t kConfirmOtherDialog = 10804;
constexpr int16_t kLargestSegmentMB = 2048;

// The full path of a file to open, asked in the system's file dialog with
// item `promptItem` of STR# 10802 as its title and `filter` (pairs of a name
// and a pattern, each ending in a zero) as its type menu. False when
// cancelled or when the path is longer than 255 characters.
bool AskForFileToOpen(int16_t promptItem, const char* filter, StringPtr path);

// The segment size field after an edit: `text` reduced to its digits. When
// the number is below 1 (but some digit was typed), above 2048, or
// characters were removed, the text becomes the number (2048 at most).
// `*value` is the number the field then holds (0 for an empty field).
// Answers whether the text was rewritten.
bool FilterSegmentText(StringPtr text, int32_t* value);

// The options dialog on the run's project: OK stores both switches and the
// segment size (an empty or 0 field as 1, above 2048 as 2048) and marks the
// project changed when anything was touched. Answers whether OK was chosen.
bool OptionsDialog(BackupRun* run);

// The project's further files in a list (DLOG 10807; 10817 on a client,
// which cannot change them): a click selects a row; Add asks for a file
// (prompt item 14 of STR# 10802): a file of the database is refused with an
// alert, one listed already is selected, another is appended and selected.
// Remove takes the selected file out (the following ones move up). OK
// keeps the changes in the project and marks it changed, Cancel leaves the
// project as it was. Answers whether OK was chosen.
constexpr int16_t kExtraFilesDialog = 10807;
constexpr int16_t kClientExtraFilesDialog = 10817;
constexpr int16_t kExtraFilesAddItem = 3;
constexpr int16_t kExtraFilesRemoveItem = 4;
constexpr int16_t kFurtherFilePromptItem = 14;
// STR# 10801: the alerts of a refused further file.
constexpr int16_t kDatabaseFileItem = 17;
constexpr int16_t kNotAFileItem = 18;
constexpr int16_t kExtraFilesListItem = 5;
constexpr int16_t kExtraFilesRowHeight = 16;
bool ExtraFilesDialog(BackupRun* run);

// The network components in a list (a window of the bounds of 'WIND'
// 10810, else 100, 100, 300, 300), the first selected: Choose (item 7 of
// STR# 10802), Return, Enter or a double click on a row take the selected
// one as the run's component (its kind into the project's record); Cancel
// (item 6), Escape, the host's quit or, without a display, a long wait
// without input leave everything. Answers whether one was chosen.
constexpr int16_t kComponentWindow = 10810;
constexpr int16_t kComponentCancelItem = 6;
constexpr int16_t kComponentChooseItem = 7;
constexpr int16_t kComponentTitleItem = 43;
constexpr int16_t kComponentHeadingItem = 44;
bool ChooseComponent(BackupRun* run);

// DLOG 10803 (10804 when `alternative`) until its item 1 (true) or 2.
bool Confirm(bool alternative);

}  // namespace qzbackup
