# The backup's texts (backup_run.cpp): item 3 names the backup process.
resource 'STR#' 200 "Backup" purgeable
  strings
    "No backup plug-in is installed."
    "A backup is already running."
    "Backup"
    "The backup waits for the transactions in progress to end."
    "There is no log file to back up."
  end
end

# A log backup that could not switch log files: item (failure + 1).
resource 'STR#' 211 "Log file switch" purgeable
  strings
    "The previous log file could not be put back: the database has no log file."
    "The log file could not be renamed."
    "The new log file could not be created."
    "The new log file could not be opened."
  end
end
