/*
 * Maps a result code to a message item by a linear search of a fixed table, so its rows may stand
 * in any order.
 */
#include "plugins/qzbackup/backup_messages.h"

namespace qzbackup {

int16_t BackupMessageItem(int16_t code) {
  struct CodeItem {
    int16_t code, item;
  };
  // Codes may share a text: 1306 and 1408 both give item 23.
  static constexpr CodeItem kItems[] = {
      {0, 14},     {1101, 1},   {1102, 2},   {1103, 18},  {1201, 3},   {1202, 4},   {1203, 5},
      {1204, 12},  {1301, 6},   {1302, 7},   {1303, 11},  {1304, 16},  {1305, 19},  {1306, 23},
      {1401, 8},   {1402, 9},   {1403, 10},  {1404, 15},  {1405, 17},  {1406, 20},  {1407, 21},
      {1408, 23}};
  for (const CodeItem& c : kItems)
    if (c.code == code) return c.item;
  return 13;
}

}  // namespace qzbackup
