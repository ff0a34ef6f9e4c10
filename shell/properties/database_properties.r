# The database properties dialog's texts.
# The page list: a label, then ":n" its page or ":m" left out; a line with
# no page starts a heading whose entries follow. Page 4 is never listed.
resource 'STR#' 412 "Database properties pages" purgeable
  strings
    "General"
    "Interface:1"
    "Fonts:2"
    "Access:3"
    "Compatibility:4"
    "Database:5"
    "Memory:6"
    "Client-Server:7"
    "Web"
    "Server:8"
    "Options:9"
    "SOAP:10"
    "Advanced"
    "Scheduler:11"
    "Files and documentation:12"
    "Styles:13"
    "Debugging:m:14"
  end
end
# The looks of the interface: automatic, then looks 0 to 4.
resource 'STR#' 402 "Interface looks" purgeable
  strings
    "Automatic"
    "Classic"
    "Platinum"
    "Windows"
    "Aqua"
    "Flat"
  end
end
# Items 3 to 5: the start-up modes.
resource 'STR#' 1016 "Start-up modes" purgeable
  strings
    ""
    ""
    "Design"
    "User"
    "Custom menus"
  end
end
# Items 6 to 8: how forms are generated.
resource 'STR#' 1036 "Form generation" purgeable
  strings
    "" "" "" "" ""
    "Never"
    "When asked"
    "Always"
  end
end
# Item 10: asked when the text comparison differs from the indexes' one.
resource 'STR#' 1058 "Text comparison" purgeable
  strings
    "" "" "" "" "" "" "" "" ""
    "The indexes were built with another text comparison: they will be rebuilt. Change it?"
  end
end
