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
    "Full backup"
    "Restore"
    "Project"
    "Log server"
    "Target"
    "Segment size"
    "Options"
    "Note"
    "Further files"
    "Schedule"
    "log.temp"
    "Backup scheduler"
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
    ""
    "Error "
    ""
    "Structure only"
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
