# The Help menu's texts: item 9 the application help's file name (without
# extension), 11 its menu text, 12 the database help's menu text (the
# structure's name follows it).
resource 'STR#' 13 "Help menu texts" purgeable
  strings
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    "QZServer"
    ""
    "QZ Server Help"
    "Help for "
  end
end
