# Default titles of progress displays, by kind (progress_indicator.cpp).
# Only the items named there are read; the others are left empty.
resource 'STR#' 58 "Progress titles: indexes" purgeable
  strings
    "Indexing"
  end
end

resource 'STR#' 25 "Progress titles: records" purgeable
  strings
    "" "" "" ""
    "Searching"
    "Sorting"
    "" "" "" "" "" "" "" "" "" "" "" "" ""
    "Loading records"
    "Saving records"
  end
end

resource 'STR#' 39 "Progress titles: import" purgeable
  strings
    "" "" "" "" "" ""
    "Importing"
  end
end

resource 'STR#' 101 "Progress titles: export" purgeable
  strings
    "" "" "" "" "" "" "" ""
    "Exporting"
  end
end

resource 'STR#' 138 "Progress titles: relations" purgeable
  strings
    "" "" "" ""
    "Relating records"
    ""
    "Following relations"
  end
end

# Items 4 and 6 to 14 are the database log's alerts and prompts
# (plugins/host/backup/log_file.cpp).
resource 'STR#' 171 "Progress titles: formulas; log file" purgeable
  strings
    "Applying formula"
    "" ""
    "Name of the new log file:"
    ""
    "The log file holds changes that the data file does not have."
    "Its changes are newer than the data: choose the log file that goes with this data file."
    "The log file stops before the last changes of the data file."
    "Some changes of the data are not in it: choose another log file or start a new one."
    ""
    "This log file belongs to another data file."
    "This log file is not the current log of the data file."
    "A new log file can only be started right after a backup of the data."
    "The log file of the database cannot be used: choose another log file."
  end
end

# Item 3: the structure requires a log file (plugins/host/backup/log_file.cpp).
resource 'STR#' 175 "Progress titles: transfers; log file" purgeable
  strings
    ""
    "Transferring records"
    "This database requires a log file: the server cannot run without one."
  end
end

resource 'STR#' 178 "Progress titles: deletions" purgeable
  strings
    ""
    "Deleting records"
  end
end

resource 'STR#' 2000 "Progress titles: other" purgeable
  strings
    "" "" "" ""
    "Working"
  end
end
