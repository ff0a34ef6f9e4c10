# The toolkit windows' icon (cicn 212): a small window with a blue title
# bar. Laid out as the look pictures are (framework/views/looks/look_pictures.r).

resource 'cicn' 212 "ToolkitWindow" purgeable
  be32 0
  be16 0x8008 0 0 16 16 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 16 16
  be32 0
  be16 2 0 0 16 16
  be32 0
  # mask
  hex 0000
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 0000
  # one-bit image
  hex 0000
  hex 7FFE
  hex 4002
  hex 4002
  hex 4002
  hex 4002
  hex 4002
  hex 4002
  hex 4002
  hex 4002
  hex 4002
  hex 4002
  hex 4002
  hex 4002
  hex 7FFE
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  be16 2 0x0000 0x0000 0xC000
  be16 3 0xC000 0xC000 0xC000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0111111111111110
  hex 0122222222222210
  hex 0122222222222210
  hex 0122222222222210
  hex 0133333333333310
  hex 0133333333333310
  hex 0133333333333310
  hex 0133333333333310
  hex 0133333333333310
  hex 0133333333333310
  hex 0133333333333310
  hex 0133333333333310
  hex 0133333333333310
  hex 0111111111111110
  hex 0000000000000000
end

# The cursor over a horizontal separator: it moves up and down.
resource 'CURS' 352 purgeable
  be16 0x0000 0x0100 0x0380 0x07C0 0x0100 0x0100 0x7FFC 0x0000
  be16 0x7FFC 0x0100 0x0100 0x07C0 0x0380 0x0100 0x0000 0x0000
  be16 0x0100 0x0380 0x07C0 0x0FE0 0x07C0 0xFFFE 0xFFFE 0xFFFE  # mask
  be16 0xFFFE 0xFFFE 0x07C0 0x0FE0 0x07C0 0x0380 0x0100 0x0000
  be16 7 7  # hot spot
end

# The pop-up menu builder's sub-menu names (an item whose text is one of
# them opens that sub-menu, shown without the first character) and its
# titles (32: the display formats menu).
resource 'STR#' 658 "Sub-menu names" purgeable
  strings
    "*Fonts"
    "*Sizes"
    "*Styles"
    "*Colours"
    "*Values"
    "*Formats"
  end
end

# Items 1-6 and 32 title the pop-up menus; 10-15, 50 and 52 are the
# debugger's (a value's type prefix, the pointer type, byte sizes up to
# 10239 and in kilobytes, a breakpoint's line, a formula's and a trigger's
# label); 38-45 the quick reports' headers and footers dialog (the bands,
# the units of their heights, the codes of their texts).
resource 'STR#' 852 "Pop-up menu titles" purgeable
  strings
    "Fonts"
    "Sizes"
    "Styles"
    "Colours"
    "Values"
    "Formats"
    ""
    ""
    ""
    "Type "
    "Pointer"
    "###,###,##0 bytes"
    "###,###,##0 KB"
    ""
    " line "
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    "Formats"
    ""
    ""
    ""
    ""
    ""
    "Header"
    "Footer"
    "Points"
    "Centimetres"
    "Inches"
    "Page number"
    "Time"
    "Date"
    ""
    ""
    ""
    ""
    "Formula"
    ""
    "Trigger of "
  end
end
