# QZBackup's resources: the package (10760), its commands in list 10760 by
# number (a command's number is its place in the list; the names of 19 and
# 20 are also the titles of the two progress areas), and its texts.
resource 'QBNX' 10760 "QZBackup"
  be16 0 0 0 0
  be16 10760
end

resource 'STR#' 10760 "Commands"
  strings
    "BackupStartArea"
    "LogBackupStartArea"
    "StartFullBackup:L"
    "StartLogBackup:L"
    "BackupRequest5:L" "BackupRequest6:L" "BackupRequest7:L" "BackupRequest8:L"
    "BackupRequest9:L" "BackupRequest10:L" "BackupRequest11:L" "BackupRequest12:L"
    "BackupRequest13:L" "BackupRequest14:L"
    "LaunchFullBackup:L"
    "LaunchLogBackup:L"
    "StopBackup"
    "BackupState:L"
    "BackupProgressArea"
    "LogBackupProgressArea"
    "BackupRequest21:L"
    "BackupProgress:L"
    "LogBackupAndWait:L"
    "BackupRequest24:L" "BackupRequest25:L" "BackupRequest26:L" "BackupRequest27:L"
    "BackupRequest28:L" "BackupRequest29:L" "BackupRequest30:L" "BackupRequest31:L"
    "BackupRequest32:L" "BackupRequest33:L" "BackupRequest34:L" "BackupRequest35:L"
    "BackupRequest36:L" "BackupRequest37:L"
    "BackupLastError:L"
    "BackupMessageText(&I):S"
    "BackupRequest40:L"
    "FullBackupAndWait:L"
  end
end

# Size units of the backup window (items 3 and 4).
resource 'STR#' 10782 "Units" purgeable
  strings
    "Backup.txt"
    "Backup"
    " KB"
    " MB"
  end
end

# The texts of the result codes, by the item command 39 picks.
resource 'STR#' 10804 "Messages" purgeable
  strings
    "The backup project has an old version."
    "The backup project cannot be opened or is not a backup project."
    "The backup settings cannot be read."
    "The backup settings cannot be written."
    "The backup window cannot be made."
    "A backup is already running."
    "No backup is running."
    "There is no archive segment to write."
    "The archive segment cannot be written."
    "There is no log file to back up."
    "The volume number is out of range."
    "The backup stamp cannot be read."
    "Unknown error."
    "No error."
    "The calling process is inside a transaction."
    "The backup cannot be started."
    "The log server cannot be reached."
    "The backup project cannot be saved."
    "The server refused to start the backup."
    "The log file could not be renamed."
    "The new log file could not be created."
    "The log server refused the log."
    "The backup cannot go on: it has no target folder or no new log file."
  end
end

# The run's texts: titles, names and prompts by item.
resource 'STR#' 10802 "Run texts" purgeable
  strings
    "Backup"
    "Log backup"
    "Open a backup project:"
    "Restore"
    "Project"
    "Cancel"
    "Choose"
    "Segment size"
    "Options"
    "Note"
    "Further files"
    "Schedule"
    "log.temp"
    "Choose a file to copy with the database:"
    "Log backup"
    "Backup"
    "Save the backup project as:"
    "Backup Project"
    "Open a backup project:"
    "Choose the log server:"
    "Mirror Project"
    " - "
    "Untitled"
    "Log server: "
    "Set: "
    "Project: "
    "No project"
    " (removable disk)"
    "Further files:"
    "----------------------------------------"
    "  "
    "No further files"
    ""
    " (not copied)"
    "Server: "
    "Server name: "
    ""
    "Stop waiting for the backup and end it?"
    "All"
    "Error "
    ""
    "Structure only"
    "Network component"
    "Reach the log server through:"
  end
end

# The backup scheduler's window: its title, the two status lines' texts
# (a next start, a start going on), the two schedules' labels and the
# texts of a failed scheduled run.
resource 'STR#' 10778 "Scheduler" purgeable
  strings
    "Backup Scheduler"
    "Next: "
    "Next: "
    "Starting the full backup..."
    "Starting the log backup..."
    "Full"
    "Log"
    "The scheduled full backup failed:"
    "The scheduled log backup failed:"
  end
end

# The scheduler window's text: font number and size, one 32-bit unit that
# the backup byte order turns whole (font in its low half).
resource 'FoSi' 10779 "Scheduler font"
  be32 0x000C0000
end

# The scheduler window's picture: its frame is the window's size; a rule
# between the two schedules, the frames of the two next-time buttons and
# the up and down arrows of the two counts.
resource 'PICT' 10779 "Scheduler window"
  be16 148
  be16 0 0 78 236
  byte 0x11 0x01
  byte 0x20
  be16 38 4 38 232
  byte 0x30
  be16 19 11 32 24
  byte 0x30
  be16 56 11 69 24
  byte 0x71
  be16 26 4 95 9 105
  be16 9 95 4 100 9 105 9 95
  byte 0x71
  be16 26 12 95 17 105
  be16 12 95 17 100 12 105 12 95
  byte 0x71
  be16 26 41 95 46 105
  be16 46 95 41 100 46 105 46 95
  byte 0x71
  be16 26 49 95 54 105
  be16 49 95 54 100 49 105 49 95
  byte 0xFF
end

# The interval units of a schedule, by the value kept.
resource 'MENU' 10779 "Units"
  be16 10779 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Units"
  pstring "minutes"
  byte 0 0 0 0
  pstring "hours"
  byte 0 0 0 0
  pstring "days"
  byte 0 0 0 0
  pstring "weeks"
  byte 0 0 0 0
  byte 0
end

# The state the scheduler and the run share: seven 32-bit words.
resource 'boto' 10779 "Schedule state"
  hex 00000000 00000000 00000000 00000000 00000000 00000000 00000000
end

# The schedule dialog: a schedule's next start as a date and a time, and
# its two switches (10: report a failed run, 12: only when the data
# changed).
# The alert of a failed scheduled backup: which schedule, the result's text
# and when (^0, ^1, ^2).
resource 'ALRT' 10778 purgeable
  be16 0 0 110 460     # 110 tall, 460 wide
  be16 10778
  be16 0x5555
end

resource 'DITL' 10778 purgeable
  be16 3               # four items
  be32 0               # 1: OK
  be16 80 378 100 448
  byte 4
  pstring "OK"
  align 2
  be32 0               # 2: the schedule
  be16 10 12 26 448
  byte 136
  pstring "^0"
  align 2
  be32 0               # 3: the result
  be16 32 12 48 448
  byte 136
  pstring "^1"
  align 2
  be32 0               # 4: the time
  be16 54 12 70 448
  byte 136
  pstring "^2"
  align 2
end

resource 'DLOG' 10779 purgeable
  be16 0 0 170 300     # 170 tall, 300 wide
  be16 1
  byte 1 0 0 0
  be32 0
  be16 10779
  pstring "Schedule"
end

resource 'DITL' 10779 purgeable
  be16 11              # twelve items
  be32 0               # 1: OK
  be16 138 212 158 282
  byte 4
  pstring "OK"
  align 2
  be32 0               # 2: Cancel
  be16 138 124 158 194
  byte 4
  pstring "Cancel"
  align 2
  be32 0               # 3
  be16 8 12 24 288
  byte 136
  pstring "Next start of this schedule:"
  align 2
  be32 0               # 4
  be16 34 12 50 60
  byte 136
  pstring "Date:"
  align 2
  be32 0               # 5
  be16 60 12 76 60
  byte 136
  pstring "Time:"
  align 2
  be32 0               # 6: the date
  be16 34 68 50 160
  byte 16
  pstring ""
  align 2
  be32 0               # 7: the time
  be16 60 68 76 160
  byte 16
  pstring ""
  align 2
  be32 0               # 8
  be16 34 170 50 288
  byte 136
  pstring "year-month-day"
  align 2
  be32 0               # 9
  be16 60 170 76 288
  byte 136
  pstring "hours:minutes"
  align 2
  be32 0               # 10: report a failed run
  be16 86 12 102 288
  byte 5
  pstring "Report a failed backup"
  align 2
  be32 0               # 11
  be16 108 12 124 70
  byte 136
  pstring "Back up:"
  align 2
  be32 0               # 12: only when the data changed
  be16 108 76 124 288
  byte 5
  pstring "only when the data changed"
end

# The volume icons of the backup window's strip and of the volume requests:
# 10811 a diskette, 10812 a fixed disk, 10813 a network volume, 10814 another
# kind, 10815 a removable volume; 100 more for the chosen target. 32 by 32
# colour icons of two colours: a mask, a one-bit image, the colour table
# and the pixels.

resource 'cicn' 10811 "Diskette" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 00000000
  hex 00000000
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 1FFFFFF8
  hex 00000000
  hex 00000000
  hex 00000000
  # one-bit image
  hex 00000000
  hex 00000000
  hex 00000000
  hex 1FFFFFF8
  hex 10407A08
  hex 10407A08
  hex 10407A08
  hex 10407A08
  hex 10407A08
  hex 10407A08
  hex 10400208
  hex 107FFE08
  hex 10000008
  hex 10000008
  hex 10000008
  hex 10000008
  hex 11FFFF88
  hex 11000088
  hex 11000088
  hex 117FFE88
  hex 11000088
  hex 11000088
  hex 117FFE88
  hex 11000088
  hex 11000088
  hex 117FFE88
  hex 11000088
  hex 11000088
  hex 1FFFFFF8
  hex 00000000
  hex 00000000
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x3333 0x3333 0x3333
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00011111111111111111111111111000
  hex 00010000010000000111101000001000
  hex 00010000010000000111101000001000
  hex 00010000010000000111101000001000
  hex 00010000010000000111101000001000
  hex 00010000010000000111101000001000
  hex 00010000010000000111101000001000
  hex 00010000010000000000001000001000
  hex 00010000011111111111111000001000
  hex 00010000000000000000000000001000
  hex 00010000000000000000000000001000
  hex 00010000000000000000000000001000
  hex 00010000000000000000000000001000
  hex 00010001111111111111111110001000
  hex 00010001000000000000000010001000
  hex 00010001000000000000000010001000
  hex 00010001011111111111111010001000
  hex 00010001000000000000000010001000
  hex 00010001000000000000000010001000
  hex 00010001011111111111111010001000
  hex 00010001000000000000000010001000
  hex 00010001000000000000000010001000
  hex 00010001011111111111111010001000
  hex 00010001000000000000000010001000
  hex 00010001000000000000000010001000
  hex 00011111111111111111111111111000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
end

resource 'cicn' 10911 "Diskette chosen" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 00000000
  # one-bit image
  hex 00000000
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 60000006
  hex 6FBF85F6
  hex 6FBF85F6
  hex 6FBF85F6
  hex 6FBF85F6
  hex 6FBF85F6
  hex 6FBF85F6
  hex 6FBFFDF6
  hex 6F8001F6
  hex 6FFFFFF6
  hex 6FFFFFF6
  hex 6FFFFFF6
  hex 6FFFFFF6
  hex 6E000076
  hex 6EFFFF76
  hex 6EFFFF76
  hex 6E800176
  hex 6EFFFF76
  hex 6EFFFF76
  hex 6E800176
  hex 6EFFFF76
  hex 6EFFFF76
  hex 6E800176
  hex 6EFFFF76
  hex 6EFFFF76
  hex 60000006
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x3333 0x9999
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01100000000000000000000000000110
  hex 01101111101111111000010111110110
  hex 01101111101111111000010111110110
  hex 01101111101111111000010111110110
  hex 01101111101111111000010111110110
  hex 01101111101111111000010111110110
  hex 01101111101111111000010111110110
  hex 01101111101111111111110111110110
  hex 01101111100000000000000111110110
  hex 01101111111111111111111111110110
  hex 01101111111111111111111111110110
  hex 01101111111111111111111111110110
  hex 01101111111111111111111111110110
  hex 01101110000000000000000001110110
  hex 01101110111111111111111101110110
  hex 01101110111111111111111101110110
  hex 01101110100000000000000101110110
  hex 01101110111111111111111101110110
  hex 01101110111111111111111101110110
  hex 01101110100000000000000101110110
  hex 01101110111111111111111101110110
  hex 01101110111111111111111101110110
  hex 01101110100000000000000101110110
  hex 01101110111111111111111101110110
  hex 01101110111111111111111101110110
  hex 01100000000000000000000000000110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 00000000000000000000000000000000
end

resource 'cicn' 10812 "Fixed disk" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  # one-bit image
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 20000004
  hex 20000004
  hex 24924004
  hex 24924004
  hex 249240E4
  hex 249240E4
  hex 24924004
  hex 20000004
  hex 20000004
  hex 3FFFFFFC
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x3333 0x3333 0x3333
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00111111111111111111111111111100
  hex 00111111111111111111111111111100
  hex 00111111111111111111111111111100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00100100100100100100000000000100
  hex 00100100100100100100000000000100
  hex 00100100100100100100000011100100
  hex 00100100100100100100000011100100
  hex 00100100100100100100000000000100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00111111111111111111111111111100
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
end

resource 'cicn' 10912 "Fixed disk chosen" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 00000000
  # one-bit image
  hex 00000000
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 40000002
  hex 40000002
  hex 40000002
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 5B6DBFFA
  hex 5B6DBFFA
  hex 5B6DBF1A
  hex 5B6DBF1A
  hex 5B6DBFFA
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 40000002
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x3333 0x9999
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01000000000000000000000000000010
  hex 01000000000000000000000000000010
  hex 01000000000000000000000000000010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01011011011011011011111111111010
  hex 01011011011011011011111111111010
  hex 01011011011011011011111100011010
  hex 01011011011011011011111100011010
  hex 01011011011011011011111111111010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01000000000000000000000000000010
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 00000000000000000000000000000000
end

resource 'cicn' 10813 "Network volume" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 00018000
  hex 00018000
  hex 00018000
  hex 00018000
  hex 03FFFFC0
  hex 03FFFFC0
  hex 00000000
  hex 00000000
  hex 00000000
  # one-bit image
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 20000004
  hex 20000004
  hex 24924004
  hex 24924004
  hex 249240E4
  hex 249240E4
  hex 24924004
  hex 20000004
  hex 20000004
  hex 3FFFFFFC
  hex 00018000
  hex 00018000
  hex 00018000
  hex 00018000
  hex 03FFFFC0
  hex 03FFFFC0
  hex 00000000
  hex 00000000
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x3333 0x3333 0x3333
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00111111111111111111111111111100
  hex 00111111111111111111111111111100
  hex 00111111111111111111111111111100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00100100100100100100000000000100
  hex 00100100100100100100000000000100
  hex 00100100100100100100000011100100
  hex 00100100100100100100000011100100
  hex 00100100100100100100000000000100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00111111111111111111111111111100
  hex 00000000000000011000000000000000
  hex 00000000000000011000000000000000
  hex 00000000000000011000000000000000
  hex 00000000000000011000000000000000
  hex 00000011111111111111111111000000
  hex 00000011111111111111111111000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
end

resource 'cicn' 10913 "Network volume chosen" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 00000000
  # one-bit image
  hex 00000000
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 40000002
  hex 40000002
  hex 40000002
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 5B6DBFFA
  hex 5B6DBFFA
  hex 5B6DBF1A
  hex 5B6DBF1A
  hex 5B6DBFFA
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 40000002
  hex 7FFE7FFE
  hex 7FFE7FFE
  hex 7FFE7FFE
  hex 7FFE7FFE
  hex 7C00003E
  hex 7C00003E
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x3333 0x9999
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01000000000000000000000000000010
  hex 01000000000000000000000000000010
  hex 01000000000000000000000000000010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01011011011011011011111111111010
  hex 01011011011011011011111111111010
  hex 01011011011011011011111100011010
  hex 01011011011011011011111100011010
  hex 01011011011011011011111111111010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01000000000000000000000000000010
  hex 01111111111111100111111111111110
  hex 01111111111111100111111111111110
  hex 01111111111111100111111111111110
  hex 01111111111111100111111111111110
  hex 01111100000000000000000000111110
  hex 01111100000000000000000000111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 00000000000000000000000000000000
end

resource 'cicn' 10814 "Other volume" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  # one-bit image
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 03FFFFC0
  hex 02000040
  hex 02000040
  hex 02000040
  hex 023FFC40
  hex 02200440
  hex 02200440
  hex 02200440
  hex 0223C440
  hex 0223C440
  hex 0223C440
  hex 0223C440
  hex 02200440
  hex 02200440
  hex 02200440
  hex 023FFC40
  hex 02000040
  hex 02000040
  hex 02000040
  hex 03FFFFC0
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x3333 0x3333 0x3333
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000011111111111111111111000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010001111111111110001000000
  hex 00000010001000000000010001000000
  hex 00000010001000000000010001000000
  hex 00000010001000000000010001000000
  hex 00000010001000111100010001000000
  hex 00000010001000111100010001000000
  hex 00000010001000111100010001000000
  hex 00000010001000111100010001000000
  hex 00000010001000000000010001000000
  hex 00000010001000000000010001000000
  hex 00000010001000000000010001000000
  hex 00000010001111111111110001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000011111111111111111111000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
end

resource 'cicn' 10914 "Other volume chosen" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 00000000
  # one-bit image
  hex 00000000
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7C00003E
  hex 7DFFFFBE
  hex 7DFFFFBE
  hex 7DFFFFBE
  hex 7DC003BE
  hex 7DDFFBBE
  hex 7DDFFBBE
  hex 7DDFFBBE
  hex 7DDC3BBE
  hex 7DDC3BBE
  hex 7DDC3BBE
  hex 7DDC3BBE
  hex 7DDFFBBE
  hex 7DDFFBBE
  hex 7DDFFBBE
  hex 7DC003BE
  hex 7DFFFFBE
  hex 7DFFFFBE
  hex 7DFFFFBE
  hex 7C00003E
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x3333 0x9999
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111100000000000000000000111110
  hex 01111101111111111111111110111110
  hex 01111101111111111111111110111110
  hex 01111101111111111111111110111110
  hex 01111101110000000000001110111110
  hex 01111101110111111111101110111110
  hex 01111101110111111111101110111110
  hex 01111101110111111111101110111110
  hex 01111101110111000011101110111110
  hex 01111101110111000011101110111110
  hex 01111101110111000011101110111110
  hex 01111101110111000011101110111110
  hex 01111101110111111111101110111110
  hex 01111101110111111111101110111110
  hex 01111101110111111111101110111110
  hex 01111101110000000000001110111110
  hex 01111101111111111111111110111110
  hex 01111101111111111111111110111110
  hex 01111101111111111111111110111110
  hex 01111100000000000000000000111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 00000000000000000000000000000000
end

resource 'cicn' 10815 "Removable volume" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  # one-bit image
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 3FFFFFFC
  hex 20000004
  hex 20000004
  hex 20000004
  hex 20000004
  hex 20000004
  hex 23FFFFC4
  hex 23FFFFC4
  hex 23FFFFC4
  hex 20000004
  hex 20000004
  hex 20000004
  hex 200000E4
  hex 200000E4
  hex 20000004
  hex 20000004
  hex 3FFFFFFC
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x3333 0x3333 0x3333
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00111111111111111111111111111100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00100011111111111111111111000100
  hex 00100011111111111111111111000100
  hex 00100011111111111111111111000100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000011100100
  hex 00100000000000000000000011100100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00111111111111111111111111111100
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
end

resource 'cicn' 10915 "Removable volume chosen" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 00000000
  # one-bit image
  hex 00000000
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 40000002
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 5C00003A
  hex 5C00003A
  hex 5C00003A
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 5FFFFF1A
  hex 5FFFFF1A
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 40000002
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x3333 0x9999
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01000000000000000000000000000010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01011100000000000000000000111010
  hex 01011100000000000000000000111010
  hex 01011100000000000000000000111010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111100011010
  hex 01011111111111111111111100011010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01000000000000000000000000000010
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 00000000000000000000000000000000
end


# The backup window's layout: per item its box (below the window's menu
# strip) and its label; buttons and check boxes become the window's
# controls. Boxes of 0 are items this window does not show.
resource 'DITL' 10800 purgeable
  be16 46              # 47 items
  be32 0               # 1
  be16 292 8 312 88
  byte 4
  pstring "Start"
  align 2
  be32 0               # 2
  be16 292 96 312 176
  byte 4
  pstring "Stop"
  align 2
  be32 0               # 3
  be16 292 184 312 264
  byte 4
  pstring "Eject"
  align 2
  be32 0               # 4
  be16 6 8 20 78
  byte 8
  pstring "Structure:"
  align 2
  be32 0               # 5
  be16 22 8 36 78
  byte 8
  pstring "Data file:"
  align 2
  be32 0               # 6
  be16 292 432 312 512
  byte 4
  pstring "Quit"
  align 2
  be32 0               # 7: the whole-disks warning
  be16 109 268 125 284
  byte 0
  pstring ""
  align 2
  be32 0               # 8
  be16 196 8 266 512
  byte 0
  pstring ""
  align 2
  be32 0               # 9
  be16 90 8 144 292
  byte 0
  pstring ""
  align 2
  be32 0               # 10
  be16 0 0 0 0
  byte 0
  pstring ""
  align 2
  be32 0               # 11
  be16 180 8 194 292
  byte 8
  pstring "Choose the volume for the set:"
  align 2
  be32 0               # 12
  be16 6 300 20 512
  byte 8
  pstring "Last backup"
  align 2
  be32 0               # 13
  be16 74 8 88 292
  byte 8
  pstring "Options"
  align 2
  be32 0               # 14
  be16 146 8 178 40
  byte 0
  pstring ""
  align 2
  be32 0               # 15
  be16 38 8 52 78
  byte 8
  pstring "Log file:"
  align 2
  be32 0               # 16
  be16 22 300 36 370
  byte 8
  pstring "Date:"
  align 2
  be32 0               # 17
  be16 38 300 52 370
  byte 8
  pstring "Next set:"
  align 2
  be32 0               # 18
  be16 70 300 84 370
  byte 8
  pstring "Sets kept:"
  align 2
  be32 0               # 19
  be16 68 420 86 432
  byte 0
  pstring ""
  align 2
  be32 0               # 20
  be16 54 300 68 370
  byte 8
  pstring "To copy:"
  align 2
  be32 0               # 21
  be16 92 300 106 370
  byte 8
  pstring "Volume:"
  align 2
  be32 0               # 22
  be16 108 300 122 370
  byte 8
  pstring "Free:"
  align 2
  be32 0               # 23
  be16 124 300 138 370
  byte 8
  pstring "Size:"
  align 2
  be32 0               # 24
  be16 156 296 170 300
  byte 0
  pstring ""
  align 2
  be32 0               # 25
  be16 140 300 154 370
  byte 8
  pstring "Disks:"
  align 2
  be32 0               # 26
  be16 146 48 178 120
  byte 0
  pstring ""
  align 2
  be32 0               # 27
  be16 0 0 0 0
  byte 0
  pstring ""
  align 2
  be32 0               # 28
  be16 0 0 0 0
  byte 0
  pstring ""
  align 2
  be32 0               # 29
  be16 146 128 178 160
  byte 0
  pstring ""
  align 2
  be32 0               # 30
  be16 214 16 228 120
  byte 8
  pstring "Copied:"
  align 2
  be32 0               # 31
  be16 238 16 252 120
  byte 8
  pstring "Volume filled:"
  align 2
  be32 0               # 32
  be16 216 124 226 500
  byte 0
  pstring ""
  align 2
  be32 0               # 33
  be16 240 124 250 500
  byte 0
  pstring ""
  align 2
  be32 0               # 34
  be16 94 16 108 140
  byte 5
  pstring "Data file"
  align 2
  be32 0               # 35
  be16 110 16 124 140
  byte 5
  pstring "Structure"
  align 2
  be32 0               # 36
  be16 126 16 140 140
  byte 5
  pstring "Log"
  align 2
  be32 0               # 37
  be16 92 300 106 370
  byte 8
  pstring "Server:"
  align 2
  be32 0               # 38
  be16 108 300 122 370
  byte 8
  pstring "Name:"
  align 2
  be32 0               # 39
  be16 94 150 108 286
  byte 5
  pstring "Verify writes"
  align 2
  be32 0               # 40
  be16 124 300 138 370
  byte 8
  pstring "Info date:"
  align 2
  be32 0               # 41
  be16 0 0 0 0
  byte 0
  pstring ""
  align 2
  be32 0               # 42
  be16 110 150 124 262
  byte 5
  pstring "Whole disks"
  align 2
  be32 0               # 43
  be16 54 8 68 78
  byte 8
  pstring "Further:"
  align 2
  be32 0               # 44
  be16 54 78 68 292
  byte 0
  pstring ""
  align 2
  be32 0               # 45
  be16 54 120 68 200
  byte 8
  pstring "files"
  align 2
  be32 0               # 46
  be16 272 440 288 472
  byte 0
  pstring ""
  align 2
  be32 0               # 47
  be16 272 480 288 512
  byte 0
  pstring ""
  align 2
end

# Texts of the backup window: volume states and errors (1 to 7), the
# progress labels (8, 9), the set number's prefix and suffix (10, 11), the
# titles of the window's menus (13 to 15), a refused start's alert (16),
# the alerts of a refused further file (17, 18) and of a project that does
# not open (19).
resource 'STR#' 10801 "Window texts" purgeable
  strings
    "Not available"
    "No disk"
    "Not ready"
    ""
    "Sending the log"
    "Holds files of this set"
    "Removable disk"
    "Copied:"
    "Volume filled:"
    "No. "
    ""
    ""
    "Project"
    "Log server"
    "Help"
    "The backup cannot start:"
    "A file of the database is copied with it anyway:"
    "This is no file the backup can copy:"
    "This backup project cannot be opened:"
  end
end

# Texts of the run's alerts by number: writes (1), a run that cannot go on
# (3, 8), files (5, 19), the host (6, 13, 17, 27, 30, 33), the options and
# volumes (7, 11, 20, 25), the log (16, 18) and the log server (23 to 34).
resource 'STR#' 10803 "Alerts" purgeable
  strings
    "A write to the backup volume failed or did not read back the same."
    ""
    "The backup cannot go on."
    ""
    "A file of this name is there already:"
    "The plug-in's resource file is not open."
    "The log goes to a log server: it is copied with this set as well."
    "The backup was stopped: the set is not complete."
    ""
    ""
    "This volume cannot take the backup."
    ""
    "This version of the server cannot run the backup."
    ""
    ""
    "The database's log cannot be read."
    "The backup could not be started. Error"
    "The database's log could not be closed."
    "A further file cannot be opened:"
    "This volume cannot be used so:"
    ""
    ""
    "The log server holds another database or is behind its log."
    "The log server has not enough space."
    "The volume has room but cannot take the backup now."
    "The log server's data differs from this database's."
    "The database has no log file: a log backup cannot start."
    ""
    ""
    "The backup process could not be started."
    "The log server cannot be reached."
    "The log server has not enough space."
    "This plug-in does not fit this server's version:"
    "No network component is there to reach a log server."
  end
end

# The window's pictures. Their frames sit 100 or 120 pixels down, so that
# read in the other byte order they make no frame (a bottom above the top).
# A full backup: three stacked archive bars.
resource 'PICT' 10801 "Full backup"
  be16 49
  be16 100 0 132 72
  byte 0x11 0x01
  byte 0x30
  be16 100 0 132 72
  byte 0x31
  be16 105 8 110 64
  byte 0x30
  be16 113 8 119 64
  byte 0x31
  be16 122 8 127 64
  byte 0xFF
end
# The volume strip's arrows: back and forward.
resource 'PICT' 10802 "Back arrow"
  be16 40
  be16 120 0 136 32
  byte 0x11 0x01
  byte 0x71
  be16 26 122 8 134 24
  be16 128 8 122 24 134 24 128 8
  byte 0xFF
end

resource 'PICT' 10803 "Forward arrow"
  be16 40
  be16 120 0 136 32
  byte 0x11 0x01
  byte 0x71
  be16 26 122 8 134 24
  be16 122 8 128 24 134 8 122 8
  byte 0xFF
end
# The phase of a full backup: a disk with its label.
resource 'PICT' 10804 "Full phase"
  be16 40
  be16 100 0 132 32
  byte 0x11 0x01
  byte 0x30
  be16 103 3 129 29
  byte 0x31
  be16 106 9 113 23
  byte 0x30
  be16 118 7 126 25
  byte 0xFF
end
# The phase of a log backup: a page of lines.
resource 'PICT' 10805 "Log phase"
  be16 58
  be16 100 0 132 32
  byte 0x11 0x01
  byte 0x30
  be16 102 6 130 26
  byte 0x20
  be16 108 10 108 22
  byte 0x20
  be16 113 10 113 22
  byte 0x20
  be16 118 10 118 22
  byte 0x20
  be16 123 10 123 18
  byte 0xFF
end
# The arrows of the sets kept: up and down.
resource 'PICT' 10806 "Sets arrows"
  be16 67
  be16 120 0 138 12
  byte 0x11 0x01
  byte 0x71
  be16 26 121 1 128 11
  be16 128 1 121 6 128 11 128 1
  byte 0x71
  be16 26 130 1 137 11
  be16 130 1 137 6 130 11 130 1
  byte 0xFF
end

# The options of a backup project: the two switches (3, 4) and the segment
# size limit (9).
resource 'DLOG' 10812 purgeable
  be16 0 0 150 340     # 150 tall, 340 wide
  be16 1
  byte 1 0 0 0
  be32 0
  be16 10812
  pstring "Backup options"
end

resource 'DITL' 10812 purgeable
  be16 9               # ten items
  be32 0               # 1: OK
  be16 118 258 138 328
  byte 4
  pstring "OK"
  align 2
  be32 0               # 2: Cancel
  be16 118 176 138 246
  byte 4
  pstring "Cancel"
  align 2
  be32 0               # 3
  be16 10 12 26 328
  byte 5
  pstring "Delete the oldest set beyond those kept"
  align 2
  be32 0               # 4
  be16 32 12 48 328
  byte 5
  pstring "Count a structure-only copy as a set"
  align 2
  be32 0               # 5
  be16 0 0 0 0
  byte 136
  pstring ""
  align 2
  be32 0               # 6
  be16 0 0 0 0
  byte 136
  pstring ""
  align 2
  be32 0               # 7
  be16 0 0 0 0
  byte 136
  pstring ""
  align 2
  be32 0               # 8
  be16 66 12 82 180
  byte 136
  pstring "Segments of at most"
  align 2
  be32 0               # 9: the limit in MB
  be16 66 186 82 236
  byte 16
  pstring "2048"
  align 2
  be32 0               # 10
  be16 66 244 82 280
  byte 136
  pstring "MB"
  align 2
end

# Confirmations: item 1 goes on, item 2 does not.
resource 'DLOG' 10803 purgeable
  be16 0 0 100 320
  be16 1
  byte 1 0 0 0
  be32 0
  be16 10803
  pstring "Backup"
end

resource 'DITL' 10803 purgeable
  be16 2
  be32 0
  be16 68 238 88 308
  byte 4
  pstring "OK"
  align 2
  be32 0
  be16 68 156 88 226
  byte 4
  pstring "Cancel"
  align 2
  be32 0
  be16 12 12 56 308
  byte 136
  pstring "The backup project has changed. Keep the changes?"
  align 2
end

resource 'DLOG' 10804 purgeable
  be16 0 0 100 320
  be16 1
  byte 1 0 0 0
  be32 0
  be16 10804
  pstring "Backup"
end

resource 'DITL' 10804 purgeable
  be16 2
  be32 0
  be16 68 238 88 308
  byte 4
  pstring "Stop"
  align 2
  be32 0
  be16 68 156 88 226
  byte 4
  pstring "Go on"
  align 2
  be32 0
  be16 12 12 56 308
  byte 136
  pstring "Stop the backup now? The set is deleted."
  align 2
end

# The backup window's own menus: the project, the log server and help.
resource 'MENU' 10801 "Project"
  be16 10801 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Project"
  pstring "New"
  byte 0 78 0 0
  pstring "Open..."
  byte 0 79 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Close"
  byte 0 87 0 0
  pstring "Save"
  byte 0 83 0 0
  pstring "Save as..."
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Settings..."
  byte 0 75 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Quit"
  byte 0 81 0 0
  byte 0
end

resource 'MENU' 10803 "Log server"
  be16 10803 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Log server"
  pstring "Choose the log server..."
  byte 0 76 0 0
  byte 0
end

resource 'MENU' 10881 "Help"
  be16 10881 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Help"
  pstring "Contents"
  byte 0 0 0 0
  pstring "Backup window"
  byte 0 0 0 0
  pstring "Index"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "About QZBackup"
  byte 0 0 0 0
  byte 0
end

# The further files of the project (10817 on a client: no changes).

resource 'DLOG' 10807 purgeable
  be16 0 0 220 320
  be16 1
  byte 1 0 0 0
  be32 0
  be16 10807
  pstring "Further files"
end

resource 'DITL' 10807 purgeable
  be16 5               # six items
  be32 0               # 1: OK
  be16 188 238 208 308
  byte 4
  pstring "OK"
  align 2
  be32 0               # 2: Cancel
  be16 188 156 208 226
  byte 4
  pstring "Cancel"
  align 2
  be32 0               # 3: Add
  be16 188 12 208 72
  byte 4
  pstring "Add..."
  align 2
  be32 0               # 4: Remove
  be16 188 80 208 148
  byte 4
  pstring "Remove"
  align 2
  be32 0               # 5: the list, 16 pixels a row
  be16 32 12 176 308
  byte 0
  pstring ""
  align 2
  be32 0               # 6
  be16 8 12 24 308
  byte 136
  pstring "Files copied with the database:"
  align 2
end

resource 'DLOG' 10817 purgeable
  be16 0 0 220 320
  be16 1
  byte 1 0 0 0
  be32 0
  be16 10817
  pstring "Further files"
end

resource 'DITL' 10817 purgeable
  be16 5               # six items
  be32 0               # 1: OK
  be16 188 238 208 308
  byte 4
  pstring "OK"
  align 2
  be32 0               # 2: Cancel
  be16 188 156 208 226
  byte 4
  pstring "Cancel"
  align 2
  be32 0               # 3: not offered here
  be16 0 0 0 0
  byte 132
  pstring "Add..."
  align 2
  be32 0               # 4: Remove
  be16 0 0 0 0
  byte 132
  pstring "Remove"
  align 2
  be32 0               # 5: the list, 16 pixels a row
  be16 32 12 176 308
  byte 0
  pstring ""
  align 2
  be32 0               # 6
  be16 8 12 24 308
  byte 136
  pstring "Files copied with the database:"
  align 2
end

# The phase icons of the window, by the phase's text list: copying the
# database (10805, 10806) and its log (10807, 10808).
resource 'cicn' 10805 "Copying" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  # one-bit image
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 0FFFFFF0
  hex 08000010
  hex 08000010
  hex 087FFE10
  hex 087FFE10
  hex 087FFE10
  hex 087FFE10
  hex 087FFE10
  hex 087FFE10
  hex 087FFE10
  hex 08000010
  hex 08000010
  hex 08000010
  hex 08000010
  hex 083FC010
  hex 083FF010
  hex 083FFC10
  hex 083FFC10
  hex 083FF010
  hex 083FC010
  hex 08000010
  hex 08000010
  hex 08000010
  hex 0FFFFFF0
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x3333 0x3333 0x3333
  be16 2 0xCCCC 0x0000 0x0000
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00001111111111111111111111110000
  hex 00001000000000000000000000010000
  hex 00001000000000000000000000010000
  hex 00001000011111111111111000010000
  hex 00001000011111111111111000010000
  hex 00001000011111111111111000010000
  hex 00001000011111111111111000010000
  hex 00001000011111111111111000010000
  hex 00001000011111111111111000010000
  hex 00001000011111111111111000010000
  hex 00001000000000000000000000010000
  hex 00001000000000000000000000010000
  hex 00001000000000000000000000010000
  hex 00001000000000000000000000010000
  hex 00001000002222222200000000010000
  hex 00001000002222222222000000010000
  hex 00001000002222222222220000010000
  hex 00001000002222222222220000010000
  hex 00001000002222222222000000010000
  hex 00001000002222222200000000010000
  hex 00001000000000000000000000010000
  hex 00001000000000000000000000010000
  hex 00001000000000000000000000010000
  hex 00001111111111111111111111110000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
end
resource 'cicn' 10806 "Copying on" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 0FFFFFF0
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  # one-bit image
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 0FFFFFF0
  hex 08000010
  hex 08000010
  hex 087FFE10
  hex 087FFE10
  hex 087FFE10
  hex 087FFE10
  hex 087FFE10
  hex 087FFE10
  hex 087FFE10
  hex 08000010
  hex 08000010
  hex 08000010
  hex 08000010
  hex 083FC010
  hex 083FF010
  hex 083FFC10
  hex 083FFC10
  hex 083FF010
  hex 083FC010
  hex 08000010
  hex 08000010
  hex 08000010
  hex 0FFFFFF0
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x3333 0x3333 0x3333
  be16 2 0xCCCC 0x0000 0x0000
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00001111111111111111111111110000
  hex 00001000000000000000000000010000
  hex 00001000000000000000000000010000
  hex 00001000011111111111111000010000
  hex 00001000011111111111111000010000
  hex 00001000011111111111111000010000
  hex 00001000011111111111111000010000
  hex 00001000011111111111111000010000
  hex 00001000011111111111111000010000
  hex 00001000011111111111111000010000
  hex 00001000000000000000000000010000
  hex 00001000000000000000000000010000
  hex 00001000000000000000000000010000
  hex 00001000000000000000000000010000
  hex 00001000002222222200000000010000
  hex 00001000002222222222000000010000
  hex 00001000002222222222220000010000
  hex 00001000002222222222220000010000
  hex 00001000002222222222000000010000
  hex 00001000002222222200000000010000
  hex 00001000000000000000000000010000
  hex 00001000000000000000000000010000
  hex 00001000000000000000000000010000
  hex 00001111111111111111111111110000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
end
resource 'cicn' 10807 "Log" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 00000000
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 00000000
  hex 00000000
  # one-bit image
  hex 00000000
  hex 00000000
  hex 03FFFFC0
  hex 02000040
  hex 02000040
  hex 02000040
  hex 02000040
  hex 02000040
  hex 027FFE40
  hex 02000040
  hex 02000040
  hex 02000040
  hex 027FFE40
  hex 02000040
  hex 02000040
  hex 02000040
  hex 027FFE40
  hex 02000040
  hex 02000040
  hex 02000040
  hex 027FFE40
  hex 02000040
  hex 02000040
  hex 02000040
  hex 027FFE40
  hex 02000040
  hex 02000040
  hex 02000040
  hex 02000040
  hex 03FFFFC0
  hex 00000000
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x3333 0x3333 0x3333
  be16 2 0xCCCC 0x0000 0x0000
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000011111111111111111111000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010022222222222222001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010022222222222222001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010022222222222222001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010022222222222222001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010022222222222222001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000011111111111111111111000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
end
resource 'cicn' 10808 "Log on" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 00000000
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 03FFFFC0
  hex 00000000
  hex 00000000
  # one-bit image
  hex 00000000
  hex 00000000
  hex 03FFFFC0
  hex 02000040
  hex 02000040
  hex 02000040
  hex 02000040
  hex 02000040
  hex 027FFE40
  hex 02000040
  hex 02000040
  hex 02000040
  hex 027FFE40
  hex 02000040
  hex 02000040
  hex 02000040
  hex 027FFE40
  hex 02000040
  hex 02000040
  hex 02000040
  hex 027FFE40
  hex 02000040
  hex 02000040
  hex 02000040
  hex 027FFE40
  hex 02000040
  hex 02000040
  hex 02000040
  hex 02000040
  hex 03FFFFC0
  hex 00000000
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x3333 0x3333 0x3333
  be16 2 0xCCCC 0x0000 0x0000
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000011111111111111111111000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010022222222222222001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010022222222222222001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010022222222222222001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010022222222222222001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010022222222222222001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000010000000000000000001000000
  hex 00000011111111111111111111000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
end

# The log servers of the window's strip: one, and the one chosen.
resource 'cicn' 10802 "Log server" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 00018000
  hex 00018000
  hex 00018000
  hex 00018000
  hex 03FFFFC0
  hex 03FFFFC0
  hex 00000000
  hex 00000000
  hex 00000000
  # one-bit image
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 00000000
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 3FFFFFFC
  hex 20000004
  hex 20000004
  hex 24924004
  hex 24924004
  hex 249240E4
  hex 249240E4
  hex 24924004
  hex 20000004
  hex 20000004
  hex 3FFFFFFC
  hex 00018000
  hex 00018000
  hex 00018000
  hex 00018000
  hex 03FFFFC0
  hex 03FFFFC0
  hex 00000000
  hex 00000000
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x3333 0x3333 0x3333
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00111111111111111111111111111100
  hex 00111111111111111111111111111100
  hex 00111111111111111111111111111100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00100100100100100100000000000100
  hex 00100100100100100100000000000100
  hex 00100100100100100100000011100100
  hex 00100100100100100100000011100100
  hex 00100100100100100100000000000100
  hex 00100000000000000000000000000100
  hex 00100000000000000000000000000100
  hex 00111111111111111111111111111100
  hex 00000000000000011000000000000000
  hex 00000000000000011000000000000000
  hex 00000000000000011000000000000000
  hex 00000000000000011000000000000000
  hex 00000011111111111111111111000000
  hex 00000011111111111111111111000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
  hex 00000000000000000000000000000000
end

resource 'cicn' 10902 "Log server chosen" purgeable
  be32 0
  be16 0x8010 0 0 32 32 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  # mask
  hex 00000000
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 00000000
  # one-bit image
  hex 00000000
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 40000002
  hex 40000002
  hex 40000002
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 5B6DBFFA
  hex 5B6DBFFA
  hex 5B6DBF1A
  hex 5B6DBF1A
  hex 5B6DBFFA
  hex 5FFFFFFA
  hex 5FFFFFFA
  hex 40000002
  hex 7FFE7FFE
  hex 7FFE7FFE
  hex 7FFE7FFE
  hex 7FFE7FFE
  hex 7C00003E
  hex 7C00003E
  hex 7FFFFFFE
  hex 7FFFFFFE
  hex 00000000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x3333 0x9999
  # pixels, one hex digit each
  hex 00000000000000000000000000000000
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 01000000000000000000000000000010
  hex 01000000000000000000000000000010
  hex 01000000000000000000000000000010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01011011011011011011111111111010
  hex 01011011011011011011111111111010
  hex 01011011011011011011111100011010
  hex 01011011011011011011111100011010
  hex 01011011011011011011111111111010
  hex 01011111111111111111111111111010
  hex 01011111111111111111111111111010
  hex 01000000000000000000000000000010
  hex 01111111111111100111111111111110
  hex 01111111111111100111111111111110
  hex 01111111111111100111111111111110
  hex 01111111111111100111111111111110
  hex 01111100000000000000000000111110
  hex 01111100000000000000000000111110
  hex 01111111111111111111111111111110
  hex 01111111111111111111111111111110
  hex 00000000000000000000000000000000
end

# The warning beside the whole-disks option: a yellow triangle.
resource 'cicn' 10809 "Warning" purgeable
  be32 0
  be16 0x8008 0 0 16 16 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 16 16
  be32 0
  be16 2 0 0 16 16
  be32 0
  # mask
  hex 0180
  hex 03C0
  hex 03C0
  hex 07E0
  hex 07E0
  hex 0FF0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 7FFE
  hex 7FFE
  hex FFFF
  hex FFFF
  hex 0000
  # one-bit image
  hex 0180
  hex 0240
  hex 0240
  hex 0420
  hex 05A0
  hex 0990
  hex 0990
  hex 1188
  hex 1188
  hex 2184
  hex 2004
  hex 4182
  hex 4182
  hex 8001
  hex FFFF
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  be16 2 0xFFFF 0xCCCC 0x0000
  # pixels, one hex digit each
  hex 0000000110000000
  hex 0000001221000000
  hex 0000001221000000
  hex 0000012222100000
  hex 0000012112100000
  hex 0000122112210000
  hex 0000122112210000
  hex 0001222112221000
  hex 0001222112221000
  hex 0012222112222100
  hex 0012222222222100
  hex 0122222112222210
  hex 0122222112222210
  hex 1222222222222221
  hex 1111111111111111
  hex 0000000000000000
end

# The about box: the plug-in's short version (^0).
resource 'vers' 10801
  byte 1 0 0x80 0
  be16 0
  pstring "1.0"
  pstring "QZBackup 1.0"
end

resource 'ALRT' 10780 purgeable
  be16 0 0 100 300     # 100 tall, 300 wide
  be16 10780
  be16 0x5555
end

resource 'DITL' 10780 purgeable
  be16 2               # three items
  be32 0               # 1: OK
  be16 70 218 90 288
  byte 4
  pstring "OK"
  align 2
  be32 0               # 2: the name
  be16 12 12 28 288
  byte 136
  pstring "QZBackup"
  align 2
  be32 0               # 3: the version
  be16 36 12 52 288
  byte 136
  pstring "Version ^0"
  align 2
end

# A removable drive without its disk, named by ^0.
resource 'ALRT' 10813 purgeable
  be16 0 0 100 340     # 100 tall, 340 wide
  be16 10813
  be16 0x5555
end

resource 'DITL' 10813 purgeable
  be16 1               # two items
  be32 0               # 1: OK
  be16 70 258 90 328
  byte 4
  pstring "OK"
  align 2
  be32 0               # 2: the request
  be16 12 12 60 328
  byte 136
  pstring "Put a disk into drive ^0."
  align 2
end

# The window on a screen of 640 pixels and more: the same items, the right
# column and the strip (seven volumes) 112 pixels wider; its menus.
resource 'DITL' 10900 purgeable
  be16 46              # 47 items
  be32 0               # 1
  be16 292 8 312 88
  byte 4
  pstring "Start"
  align 2
  be32 0               # 2
  be16 292 96 312 176
  byte 4
  pstring "Stop"
  align 2
  be32 0               # 3
  be16 292 184 312 264
  byte 4
  pstring "Eject"
  align 2
  be32 0               # 4
  be16 6 8 20 78
  byte 8
  pstring "Structure:"
  align 2
  be32 0               # 5
  be16 22 8 36 78
  byte 8
  pstring "Data file:"
  align 2
  be32 0               # 6
  be16 292 544 312 624
  byte 4
  pstring "Quit"
  align 2
  be32 0               # 7: the whole-disks warning
  be16 109 268 125 284
  byte 0
  pstring ""
  align 2
  be32 0               # 8
  be16 196 8 266 624
  byte 0
  pstring ""
  align 2
  be32 0               # 9
  be16 90 8 144 292
  byte 0
  pstring ""
  align 2
  be32 0               # 10
  be16 0 0 0 0
  byte 0
  pstring ""
  align 2
  be32 0               # 11
  be16 180 8 194 292
  byte 8
  pstring "Choose the volume for the set:"
  align 2
  be32 0               # 12
  be16 6 412 20 624
  byte 8
  pstring "Last backup"
  align 2
  be32 0               # 13
  be16 74 8 88 292
  byte 8
  pstring "Options"
  align 2
  be32 0               # 14
  be16 146 8 178 40
  byte 0
  pstring ""
  align 2
  be32 0               # 15
  be16 38 8 52 78
  byte 8
  pstring "Log file:"
  align 2
  be32 0               # 16
  be16 22 412 36 482
  byte 8
  pstring "Date:"
  align 2
  be32 0               # 17
  be16 38 412 52 482
  byte 8
  pstring "Next set:"
  align 2
  be32 0               # 18
  be16 70 412 84 482
  byte 8
  pstring "Sets kept:"
  align 2
  be32 0               # 19
  be16 68 532 86 544
  byte 0
  pstring ""
  align 2
  be32 0               # 20
  be16 54 412 68 482
  byte 8
  pstring "To copy:"
  align 2
  be32 0               # 21
  be16 92 412 106 482
  byte 8
  pstring "Volume:"
  align 2
  be32 0               # 22
  be16 108 412 122 482
  byte 8
  pstring "Free:"
  align 2
  be32 0               # 23
  be16 124 412 138 482
  byte 8
  pstring "Size:"
  align 2
  be32 0               # 24
  be16 156 408 170 412
  byte 0
  pstring ""
  align 2
  be32 0               # 25
  be16 140 412 154 482
  byte 8
  pstring "Disks:"
  align 2
  be32 0               # 26
  be16 146 48 178 120
  byte 0
  pstring ""
  align 2
  be32 0               # 27
  be16 0 0 0 0
  byte 0
  pstring ""
  align 2
  be32 0               # 28
  be16 0 0 0 0
  byte 0
  pstring ""
  align 2
  be32 0               # 29
  be16 146 128 178 160
  byte 0
  pstring ""
  align 2
  be32 0               # 30
  be16 214 16 228 120
  byte 8
  pstring "Copied:"
  align 2
  be32 0               # 31
  be16 238 16 252 120
  byte 8
  pstring "Volume filled:"
  align 2
  be32 0               # 32
  be16 216 124 226 612
  byte 0
  pstring ""
  align 2
  be32 0               # 33
  be16 240 124 250 612
  byte 0
  pstring ""
  align 2
  be32 0               # 34
  be16 94 16 108 140
  byte 5
  pstring "Data file"
  align 2
  be32 0               # 35
  be16 110 16 124 140
  byte 5
  pstring "Structure"
  align 2
  be32 0               # 36
  be16 126 16 140 140
  byte 5
  pstring "Log"
  align 2
  be32 0               # 37
  be16 92 412 106 482
  byte 8
  pstring "Server:"
  align 2
  be32 0               # 38
  be16 108 412 122 482
  byte 8
  pstring "Name:"
  align 2
  be32 0               # 39
  be16 94 150 108 286
  byte 5
  pstring "Verify writes"
  align 2
  be32 0               # 40
  be16 124 412 138 482
  byte 8
  pstring "Info date:"
  align 2
  be32 0               # 41
  be16 0 0 0 0
  byte 0
  pstring ""
  align 2
  be32 0               # 42
  be16 110 150 124 262
  byte 5
  pstring "Whole disks"
  align 2
  be32 0               # 43
  be16 54 8 68 78
  byte 8
  pstring "Further:"
  align 2
  be32 0               # 44
  be16 54 78 68 292
  byte 0
  pstring ""
  align 2
  be32 0               # 45
  be16 54 120 68 200
  byte 8
  pstring "files"
  align 2
  be32 0               # 46
  be16 272 552 288 584
  byte 0
  pstring ""
  align 2
  be32 0               # 47
  be16 272 592 288 624
  byte 0
  pstring ""
  align 2
end

resource 'MENU' 10901 "Project"
  be16 10901 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Project"
  pstring "New"
  byte 0 78 0 0
  pstring "Open..."
  byte 0 79 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Close"
  byte 0 87 0 0
  pstring "Save"
  byte 0 83 0 0
  pstring "Save as..."
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Settings..."
  byte 0 75 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Quit"
  byte 0 81 0 0
  byte 0
end

resource 'MENU' 10903 "Log server"
  be16 10903 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Log server"
  pstring "Choose the log server..."
  byte 0 76 0 0
  byte 0
end
