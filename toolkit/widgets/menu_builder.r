# The pop-up menu builder's menus. 'MENU' layout: menu id, width, height,
# definition, filler (2 bytes each), enable flags (4), the title, then per
# item its text and its icon, key, mark and style bytes, up to an empty text.
# The sub-menus carry the ids the builder's choices are told by: colours 6,
# styles 2, sizes 3, fonts 4 (its items are the font names, added at run
# time). 992 is the pop-up itself, filled from a string list.

resource 'MENU' 852 "Colours" purgeable
  be16 6 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Colours"
  pstring "Black"
  byte 0 0 0 0
  pstring "White"
  byte 0 0 0 0
  pstring "Red"
  byte 0 0 0 0
  pstring "Green"
  byte 0 0 0 0
  pstring "Blue"
  byte 0 0 0 0
  pstring "Yellow"
  byte 0 0 0 0
  pstring "Cyan"
  byte 0 0 0 0
  pstring "Magenta"
  byte 0 0 0 0
  pstring "Grey"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 853 "Styles" purgeable
  be16 2 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Styles"
  pstring "Plain"
  byte 0 0 0 0
  pstring "Bold"
  byte 0 0 0 1
  pstring "Italic"
  byte 0 0 0 2
  pstring "Underline"
  byte 0 0 0 4
  pstring "Outline"
  byte 0 0 0 8
  pstring "Shadow"
  byte 0 0 0 16
  pstring "Condensed"
  byte 0 0 0 32
  pstring "Extended"
  byte 0 0 0 64
  byte 0
end

resource 'MENU' 854 "Sizes" purgeable
  be16 3 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Sizes"
  pstring "9"
  byte 0 0 0 0
  pstring "10"
  byte 0 0 0 0
  pstring "12"
  byte 0 0 0 0
  pstring "14"
  byte 0 0 0 0
  pstring "18"
  byte 0 0 0 0
  pstring "24"
  byte 0 0 0 0
  pstring "36"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Other..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 855 "Fonts" purgeable
  be16 4 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Fonts"
  byte 0
end

resource 'MENU' 992 "Pop-up" purgeable
  be16 992 0 0 0 0
  be32 0xFFFFFFFF
  pstring ""
  byte 0
end
