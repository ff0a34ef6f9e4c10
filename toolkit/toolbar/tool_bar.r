# The tool bar's buttons, drawn for this program. 'Micn' gives a menu's
# buttons (big-endian: a count, then per entry the item, 0 for a gap, and
# the colour icon); 'MENU' gives the texts of the tips (id, width, height,
# definition, filler, enable flags, title, then per item its text and its
# icon, key, mark and style bytes, up to an empty text).

resource 'Micn' 128 "File buttons" purgeable
  be16 4
  be16 1 1400   # New
  be16 2 1401   # Open
  be16 0 0      # gap
  be16 4 1402   # Save
end

resource 'Micn' 129 "Edit buttons" purgeable
  be16 3
  be16 3 1403   # Cut
  be16 4 1404   # Copy
  be16 5 1405   # Paste
end

resource 'MENU' 128 "File"
  be16 128 0 0 0 0
  be32 0xFFFFFFFF
  pstring "File"
  pstring "New"
  byte 0 78 0 0   # N
  pstring "Open..."
  byte 0 79 0 0   # O
  pstring "Close"
  byte 0 87 0 0   # W
  pstring "Save"
  byte 0 83 0 0   # S
  pstring "-"
  byte 0 0 0 0
  pstring "Quit"
  byte 0 81 0 0   # Q
  byte 0
end

resource 'MENU' 129 "Edit"
  be16 129 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Edit"
  pstring "Undo"
  byte 0 90 0 0   # Z
  pstring "-"
  byte 0 0 0 0
  pstring "Cut"
  byte 0 88 0 0   # X
  pstring "Copy"
  byte 0 67 0 0   # C
  pstring "Paste"
  byte 0 86 0 0   # V
  pstring "Clear"
  byte 0 0 0 0
  byte 0
end

# A new page.
resource 'cicn' 1400 "Tool New" purgeable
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
  hex 1FE0
  hex 1FF0
  hex 1FF8
  hex 1FFC
  hex 1FFC
  hex 1FFC
  hex 1FFC
  hex 1FFC
  hex 1FFC
  hex 1FFC
  hex 1FFC
  hex 1FFC
  hex 1FFC
  hex 1FFC
  hex 0000
  # one-bit image
  hex 0000
  hex 1FE0
  hex 1030
  hex 1028
  hex 103C
  hex 1004
  hex 1004
  hex 1004
  hex 1004
  hex 1004
  hex 1004
  hex 1004
  hex 1004
  hex 1004
  hex 1FFC
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0001111111100000
  hex 0001000000110000
  hex 0001000000101000
  hex 0001000000111100
  hex 0001000000000100
  hex 0001000000000100
  hex 0001000000000100
  hex 0001000000000100
  hex 0001000000000100
  hex 0001000000000100
  hex 0001000000000100
  hex 0001000000000100
  hex 0001000000000100
  hex 0001111111111100
  hex 0000000000000000
end

# An open folder.
resource 'cicn' 1401 "Tool Open" purgeable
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
  hex 0000
  hex 0000
  hex 3C00
  hex 7E00
  hex 7FFC
  hex 7FFC
  hex 7FFF
  hex 7BFE
  hex 7FFC
  hex 7FFC
  hex 7FF8
  hex 7FF8
  hex 0000
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 3C00
  hex 4200
  hex 41FC
  hex 4004
  hex 4FFF
  hex 5002
  hex 5004
  hex 6004
  hex 6008
  hex 7FF8
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  be16 2 0xFFFF 0xE0E0 0x6060
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000000000000
  hex 0011110000000000
  hex 0122221000000000
  hex 0122222111111100
  hex 0122222222222100
  hex 0122111111111111
  hex 0121202222222210
  hex 0121222222222100
  hex 0112222222222100
  hex 0112222222221000
  hex 0111111111111000
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000000000000
end

# A disk.
resource 'cicn' 1402 "Tool Save" purgeable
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
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 7FFE
  hex 781E
  hex 781E
  hex 781E
  hex 781E
  hex 7FFE
  hex 7FFE
  hex 7FFE
  hex 789E
  hex 789E
  hex 789E
  hex 789E
  hex 7FFE
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  be16 2 0x0000 0x4040 0xC0C0
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0111111111111110
  hex 0122100000012210
  hex 0122100000012210
  hex 0122100000012210
  hex 0122100000012210
  hex 0122211111122210
  hex 0122222222222210
  hex 0122111111112210
  hex 0122133313312210
  hex 0122133313312210
  hex 0122133313312210
  hex 0122133313312210
  hex 0111111111111110
  hex 0000000000000000
  hex 0000000000000000
end

# Scissors.
resource 'cicn' 1403 "Tool Cut" purgeable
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
  hex 0820
  hex 0820
  hex 0820
  hex 0C60
  hex 0440
  hex 06C0
  hex 0380
  hex 0100
  hex 0380
  hex 0EE0
  hex 1290
  hex 1290
  hex 1290
  hex 0C60
  hex 0000
  # one-bit image
  hex 0000
  hex 0820
  hex 0820
  hex 0820
  hex 0C60
  hex 0440
  hex 06C0
  hex 0380
  hex 0100
  hex 0380
  hex 0EE0
  hex 1290
  hex 1290
  hex 1290
  hex 0C60
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  be16 2 0xC0C0 0x2020 0x2020
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000100000100000
  hex 0000100000100000
  hex 0000100000100000
  hex 0000110001100000
  hex 0000010001000000
  hex 0000011011000000
  hex 0000001110000000
  hex 0000000100000000
  hex 0000001110000000
  hex 0000221012200000
  hex 0002002020020000
  hex 0002002020020000
  hex 0002002020020000
  hex 0000220002200000
  hex 0000000000000000
end

# Two pages.
resource 'cicn' 1404 "Tool Copy" purgeable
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
  hex 7F00
  hex 7F80
  hex 7FC0
  hex 7FF8
  hex 7FFC
  hex 7FFE
  hex 7FFF
  hex 7FFF
  hex 7FFF
  hex 03FF
  hex 03FF
  hex 03FF
  hex 03FF
  hex 03FF
  hex 0000
  # one-bit image
  hex 0000
  hex 7F00
  hex 4180
  hex 5D40
  hex 41F8
  hex 5E0C
  hex 42EA
  hex 5E0F
  hex 42F9
  hex 7E01
  hex 02FD
  hex 0201
  hex 02FD
  hex 0201
  hex 03FF
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0111111100000000
  hex 0100000110000000
  hex 0101110101000000
  hex 0100000111111000
  hex 0101111000001100
  hex 0100001011101010
  hex 0101111000001111
  hex 0100001011111001
  hex 0111111000000001
  hex 0000001011111101
  hex 0000001000000001
  hex 0000001011111101
  hex 0000001000000001
  hex 0000001111111111
  hex 0000000000000000
end

# A clipboard with a page.
resource 'cicn' 1405 "Tool Paste" purgeable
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
  hex 07E0
  hex 3FFC
  hex 7FFE
  hex 7FFE
  hex 7FFF
  hex 7FFF
  hex 7FFF
  hex 7FFF
  hex 7FFF
  hex 7FFF
  hex 7FFF
  hex 7FFF
  hex 7FFF
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 07E0
  hex 3C3C
  hex 4FF2
  hex 4002
  hex 43FF
  hex 4201
  hex 42FD
  hex 4201
  hex 42FD
  hex 4201
  hex 42FD
  hex 4201
  hex 7FFF
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  be16 2 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000011111100000
  hex 0011110000111100
  hex 0122111111112210
  hex 0122222222222210
  hex 0122221111111111
  hex 0122221000000001
  hex 0122221011111101
  hex 0122221000000001
  hex 0122221011111101
  hex 0122221000000001
  hex 0122221011111101
  hex 0122221000000001
  hex 0111111111111111
  hex 0000000000000000
  hex 0000000000000000
end
