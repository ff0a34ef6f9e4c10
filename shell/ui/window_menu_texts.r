# The administration window's variable menu texts: the show/hide command
# names what it would do.
resource 'STR#' 213 "Server window menu texts" purgeable
  strings
    ""
    "Hide Window"
    "Show Window"
  end
end
