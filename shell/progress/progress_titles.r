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

resource 'STR#' 171 "Progress titles: formulas" purgeable
  strings
    "Applying formula"
  end
end

resource 'STR#' 175 "Progress titles: transfers" purgeable
  strings
    ""
    "Transferring records"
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
