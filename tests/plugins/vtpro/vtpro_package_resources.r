# A package's resources as the report writer finds them through its bundle:
# three menus (one of them the font menu, one hierarchical), a picture, a
# cursor, a pixel pattern, a colour icon, a menu definition and a pattern
# list of 12 patterns and the list of run variable names, all under
# numbers of their own.
resource 'QBNX' 30000 "Vantor Pro"
  be16 9
  be32 'MENU'
  be16 18000 30010
  be32 'MENU'
  be16 18016 30016
  be32 'MENU'
  be16 18100 30100
  be32 'PICT'
  be16 1 30201
  be32 'CURS'
  be16 18007 30300
  be32 'ppat'
  be16 1 30401
  be32 'cicn'
  be16 1 30501
  be32 'MDEF'
  be16 256 30601
  be32 'PAT#'
  be16 256 30701
  be32 'STR#'
  be16 3 30801
end

resource 'STR#' 30801 "Run variables"
  strings
    "vDate" "vTime" "vPage" "vRecord" "vArea" "vObject" "vHead" "vFoot"
  end
end

resource 'MENU' 30010 "Edit"
  be16 30010 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Edit"
  pstring "Cut"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 30016 "Fonts"
  be16 30016 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Font"
  pstring "Other..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 30100 "Sections"
  be16 30100 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Sections"
  pstring "Header"
  byte 0 0 0 0
  byte 0
end

resource 'PICT' 30201
  be16 10 0 0 1 1
end

resource 'CURS' 30300
  hex 7F
end

resource 'ppat' 30401
  hex 00 01 02 03
end

resource 'cicn' 30501
  hex 00 01 02 03 04 05
end

resource 'MDEF' 30601
  hex 4E 75
end

resource 'PAT#' 30701
  be16 12
end

# Time format names of a host whose third and fifth formats are the
# twelve-hour one: on top of the chain it hides the program's own list.
resource 'STR#' 148 "Time formats"
  strings
    "HH:MM:SS"
    "HH:MM"
    "12:24 pm"
    "Hour Min"
    "12:24 pm"
  end
end
