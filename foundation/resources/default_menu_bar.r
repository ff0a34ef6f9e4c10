# The default menu bar of a new structure: its name (list 71, entry 1, to
# which the bar number is appended) and the three menus copied into every new
# structure. A 'MEN4' starts with its item count and its title; the items
# themselves are added by the menu editor.

resource 'STR#' 71 "Menu bars"
  strings
    "Menu Bar #"
  end
end

resource 'MEN4' 128 "File"
  be16 0
  pstring "File"
end

resource 'MEN4' 129 "Edit"
  be16 0
  pstring "Edit"
end

resource 'MEN4' 130 "Mode"
  be16 0
  pstring "Mode"
end
