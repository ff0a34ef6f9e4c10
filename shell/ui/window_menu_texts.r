# The administration window's variable menu texts: the show/hide command
# names what it would do; while the runtime explorer's process runs, its
# item (7) says that choosing it brings the open explorer forward.
resource 'STR#' 213 "Server window menu texts" purgeable
  strings
    ""
    "Hide Window"
    "Show Window"
    ""
    ""
    ""
    "Show Runtime Explorer"
  end
end
