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
