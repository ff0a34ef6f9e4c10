# The debugger's texts. Trace reasons: item reason + 1 (0 a new process,
# 1 the TRACE command, 2 a request from outside, 3 a breakpoint, 4 a catch,
# the last two followed by what caught); then the label separator of form
# and object methods and the word after an array's element count.
resource 'STR#' 870 "Debugger trace reasons" purgeable
  strings
    "New process"
    "TRACE command"
    "Trace requested"
    "Breakpoint"
    "Catch: "
    ": "
    " elements"
  end
end

# Item 1: the start of a debugger window's title (the process name follows).
resource 'STR#' 77 "Debugger titles" purgeable
  strings
    "Debugger: "
  end
end

# The database methods by number + 1.
resource 'STR#' 405 "Database methods" purgeable
  strings
    ""
    "On Startup"
    "On Exit"
    "On Server Open Connection"
    "On Server Close Connection"
    "On Web Connection"
    "On Web Authentication"
    ""
    ""
  end
end

# Item 1: what a method hidden by the module map is called.
resource 'STR#' 444 "Hidden methods" purgeable
  strings
    "(hidden method)"
  end
end

# Value type names by item (the items the debugger names; the others are
# kept empty so that the numbers stay): 19 alpha and fixed strings (the
# declared length follows), 20 real, 21 date, 22 text, 23 picture, 24
# subtable, 33 integer, 34 long integer, 37 time, 38 boolean, 40 8-byte
# number, 41 BLOB.
resource 'STR#' 22 "Value types" purgeable
  strings
    "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "String"
    "Real"
    "Date"
    "Text"
    "Picture"
    "Subtable"
    "" "" "" "" "" "" "" ""
    "Integer"
    "Long integer"
    "" ""
    "Time"
    "Boolean"
    ""
    "8-byte number"
    "BLOB"
  end
end

# The explorer's category labels (codes 1 to 13).
resource 'STR#' 851 "Explorer categories" purgeable
  strings
    "Current line"
    "Variables"
    "Interprocess variables"
    "Process variables"
    "Local variables"
    "Parameters"
    "Tables"
    "Semaphores"
    "Sets"
    "Processes"
    "Named selections"
    "Statistics"
    "Constants"
  end
end

# The explorer's words: 1 a new expression's text, 2 before an error's
# number, 6 after a selection's record count, 7 before a semaphore's owner,
# 8 between a count and its table, 10 before a type or a number, 17 the
# watch menu's second item, 19 and 20 the column titles, 23 the call
# chain's column title.
resource 'STR#' 858 "Explorer texts" purgeable
  strings
    "expression"
    "Error "
    ""
    ""
    ""
    " records"
    "owned by "
    " records of "
    ""
    " : "
    ""
    ""
    ""
    ""
    ""
    ""
    "Commands"
    ""
    "Expression"
    "Value"
    ""
    ""
    "Call chain"
  end
end

# The memory figures' labels: 1 memory, 2 and 15-22 the cache hit rates'
# groups, 3 flagged blocks, 4-13 the totals, 14 transaction work, 16-33 a
# table's, an index's or a list's row (followed by its name or number), 28
# and 29 after a block count, 55 a table's locked records.
resource 'STR#' 541 "Explorer memory" purgeable
  strings
    "Memory"  # 1
    "Cache hits"  # 2
    "Flagged blocks"  # 3
    "Table buffers"  # 4
    "Record cache maps"  # 5
    "Index caches"  # 6
    "Transactions"  # 7
    "Address caches"  # 8
    "Index pages"  # 9
    "Block lists"  # 10
    "Selections"  # 11
    "Transaction leaves"  # 12
    "Transaction levels"  # 13
    "Transaction work"  # 14
    "Record hits"  # 15
    "Record map of "  # 16
    "Index hits"  # 17
    ""  # 18
    "Address hits"  # 19
    "Address cache of "  # 20
    "Directory hits"  # 21
    "Other hits"  # 22
    "Block list "  # 23
    "Selections of "  # 24
    "Buffer of "  # 25
    "Leaves of "  # 26
    "Levels of "  # 27
    "blocks"  # 28
    "flagged"  # 29
    "Index cache of "  # 30
    "Index cache "  # 31
    "Pages of "  # 32
    "Index pages "  # 33
    "" "" "" "" "" "" "" "" "" "" ""  # 34-44
    "" "" "" "" "" "" "" "" "" "" ""  # 45-54
    "Locked records of "  # 55
  end
end

# The statistics rows' labels (1-18), the query destinations (19-22: the
# selection, a set, a named selection, a count) and the web rows' patterns
# (23-25, each "^" a number in turn).
resource 'STR#' 856 "Explorer statistics" purgeable
  strings
    "Frame status"  # 1
    "Free stack"  # 2
    "Free memory"  # 3
    "In transaction"  # 4
    "Frame pointer"  # 5
    "Default table"  # 6
    "Web process"  # 7
    "Logged in"  # 8
    "Query destination"  # 9
    "Process serial"  # 10
    "Station"  # 11
    "Bytes sent"  # 12
    "Lowest free stack"  # 13
    "Memory shortages"  # 14
    "Web cache"  # 15
    "Web server running"  # 16
    "Web requests"  # 17
    "Web connections"  # 18
    "Current selection"  # 19
    "Set "  # 20
    "Named selection "  # 21
    "Count only"  # 22
    "^ pages, ^% in use"  # 23
    "^ requests, ^ /s"  # 24
    "^ now, ^ at most"  # 25
  end
end

# Memory shortages in the last minute: 0-1, 2-5, 6-20, more.
resource 'STR#' 871 "Memory shortages" purgeable
  strings
    "Rare"
    "Some"
    "Frequent"
    "Constant"
  end
end

# Item 3: the name of a free process slot.
resource 'STR#' 169 "Process names" purgeable
  strings
    ""
    ""
    "(free)"
  end
end

# The process states by state + 1; item 8 names the runtime explorer's
# own process.
resource 'STR#' 205 "Process states" purgeable
  strings
    "ready"
    "delayed"
    "waiting for an event"
    "waiting on a count"
    "waiting on a flag"
    "paused"
    "hidden"
    "Runtime Explorer"
  end
end

# The watch trees' context menus: 859 the expressions' (watch mode), 860 the
# objects'. In 859, item 2 opens the sub-menu 5 of the language's command
# names (filled when the menu opens; its title is the explorer's word 17).
# Marks: 859 items 11, 10, 9, 12, 13 and 860 items 6, 5, 4, 7, 8 for the
# icons, numbers, types, sorted order and hexadecimal display.
resource 'MENU' 859 "Watch list" purgeable
  be16 859 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Watch"
  pstring "New Expression"
  byte 0 0 0 0
  pstring "Commands"
  byte 0 27 5 0
  pstring "-"
  byte 0 0 0 0
  pstring "Remove All"
  byte 0 0 0 0
  pstring "Add the Default Categories"
  byte 0 0 0 0
  pstring "Collapse All"
  byte 0 0 0 0
  pstring "Expand All"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Show Types"
  byte 0 0 0 0
  pstring "Show Numbers"
  byte 0 0 0 0
  pstring "Show Icons"
  byte 0 0 0 0
  pstring "Sorted Order"
  byte 0 0 0 0
  pstring "Hexadecimal"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 860 "Objects list" purgeable
  be16 860 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Objects"
  pstring "Collapse All"
  byte 0 0 0 0
  pstring "Expand All"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Show Types"
  byte 0 0 0 0
  pstring "Show Numbers"
  byte 0 0 0 0
  pstring "Show Icons"
  byte 0 0 0 0
  pstring "Sorted Order"
  byte 0 0 0 0
  pstring "Hexadecimal"
  byte 0 0 0 0
  byte 0
end

# The runtime explorer's breakpoint and catch lists: 16 the first item of
# the catches' context menu, 21 the breakpoints' column title, 22 the
# conditions' and 24 the catches'.
resource 'STR#' 853 "Explorer entry lists" purgeable
  strings
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "New Catch of ALERT"
    "" "" "" ""
    "Breakpoint"
    "Condition"
    ""
    "Catch"
  end
end

# The breakpoints' context menu: remove all, enable or disable (857 is the
# debugger window's own).
resource 'MENU' 861 "Breakpoint list" purgeable
  be16 861 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Breakpoints"
  pstring "Remove All"
  byte 0 0 0 0
  pstring "Enable or Disable"
  byte 0 0 0 0
  byte 0
end

# The catches' context menu: a new catch, remove all, enable or disable, and
# item 4 the sub-menu 5 of the language's command names (a catch of the
# chosen command).
resource 'MENU' 862 "Catch list" purgeable
  be16 862 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Catches"
  pstring "New Catch"
  byte 0 0 0 0
  pstring "Remove All"
  byte 0 0 0 0
  pstring "Enable or Disable"
  byte 0 0 0 0
  pstring "Catch a Command"
  byte 0 27 5 0
  byte 0
end

# The runtime explorer's pages: the watched expressions and categories, the
# processes, the breakpoints, the catches (the first two only while the
# database runs compiled code).
resource 'STR#' 1107 "Explorer pages" purgeable
  strings
    "Watch"
    "Processes"
    "Breakpoints"
    "Catches"
  end
end

# Item 1: the alert of a process chosen in the explorer that has ended.
resource 'STR#' 540 "Explorer alerts" purgeable
  strings
    "This process has ended."
  end
end
