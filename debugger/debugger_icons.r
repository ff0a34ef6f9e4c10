# The debugger window's button pictures: abort, trace, step over, no
# trace, return to caller, trace into a new process and save the layout.
# 16 by 16 colour icons: a mask, a one-bit image, a two-entry colour table
# and the pixels.

resource 'cicn' 853 "Debugger abort" purgeable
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
  hex 0FF0
  hex 1FF8
  hex 3FFC
  hex 399C
  hex 3C3C
  hex 3E7C
  hex 3E7C
  hex 3C3C
  hex 399C
  hex 3FFC
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0000
  # one-bit image
  hex 0000
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 3FFC
  hex 399C
  hex 3C3C
  hex 3E7C
  hex 3E7C
  hex 3C3C
  hex 399C
  hex 3FFC
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0xCCCC 0x0000 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000011111100000
  hex 0000111111110000
  hex 0001111111111000
  hex 0011111111111100
  hex 0011100110011100
  hex 0011110000111100
  hex 0011111001111100
  hex 0011111001111100
  hex 0011110000111100
  hex 0011100110011100
  hex 0011111111111100
  hex 0001111111111000
  hex 0000111111110000
  hex 0000011111100000
  hex 0000000000000000
end

resource 'cicn' 854 "Debugger trace" purgeable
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
  hex 3F00
  hex 0000
  hex 3F00
  hex 00C0
  hex 00C0
  hex 00C0
  hex 03F0
  hex 01E0
  hex 00C0
  hex 3F00
  hex 0000
  hex 3F00
  hex 0000
  hex 3F00
  hex 0000
  # one-bit image
  hex 0000
  hex 3F00
  hex 0000
  hex 3F00
  hex 00C0
  hex 00C0
  hex 00C0
  hex 03F0
  hex 01E0
  hex 00C0
  hex 3F00
  hex 0000
  hex 3F00
  hex 0000
  hex 3F00
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0011111100000000
  hex 0000000000000000
  hex 0011111100000000
  hex 0000000011000000
  hex 0000000011000000
  hex 0000000011000000
  hex 0000001111110000
  hex 0000000111100000
  hex 0000000011000000
  hex 0011111100000000
  hex 0000000000000000
  hex 0011111100000000
  hex 0000000000000000
  hex 0011111100000000
  hex 0000000000000000
end

resource 'cicn' 855 "Debugger step over" purgeable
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
  hex 3F00
  hex 0030
  hex 0018
  hex 000C
  hex 000C
  hex 000C
  hex 0018
  hex 0160
  hex 01C0
  hex 01E0
  hex 3F00
  hex 0000
  hex 3F00
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 3F00
  hex 0030
  hex 0018
  hex 000C
  hex 000C
  hex 000C
  hex 0018
  hex 0160
  hex 01C0
  hex 01E0
  hex 3F00
  hex 0000
  hex 3F00
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0011111100000000
  hex 0000000000110000
  hex 0000000000011000
  hex 0000000000001100
  hex 0000000000001100
  hex 0000000000001100
  hex 0000000000011000
  hex 0000000101100000
  hex 0000000111000000
  hex 0000000111100000
  hex 0011111100000000
  hex 0000000000000000
  hex 0011111100000000
  hex 0000000000000000
  hex 0000000000000000
end

resource 'cicn' 856 "Debugger no trace" purgeable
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
  hex 0C00
  hex 0F00
  hex 0FC0
  hex 0FF0
  hex 0FFC
  hex 0FFE
  hex 0FFF
  hex 0FFF
  hex 0FFE
  hex 0FFC
  hex 0FF0
  hex 0FC0
  hex 0F00
  hex 0C00
  hex 0000
  # one-bit image
  hex 0000
  hex 0C00
  hex 0F00
  hex 0FC0
  hex 0FF0
  hex 0FFC
  hex 0FFE
  hex 0FFF
  hex 0FFF
  hex 0FFE
  hex 0FFC
  hex 0FF0
  hex 0FC0
  hex 0F00
  hex 0C00
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x8888 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000110000000000
  hex 0000111100000000
  hex 0000111111000000
  hex 0000111111110000
  hex 0000111111111100
  hex 0000111111111110
  hex 0000111111111111
  hex 0000111111111111
  hex 0000111111111110
  hex 0000111111111100
  hex 0000111111110000
  hex 0000111111000000
  hex 0000111100000000
  hex 0000110000000000
  hex 0000000000000000
end

resource 'cicn' 863 "Debugger return to caller" purgeable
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
  hex 0180
  hex 03C0
  hex 07E0
  hex 0DB0
  hex 0180
  hex 0180
  hex 0180
  hex 0180
  hex 0000
  hex 3FFC
  hex 0000
  hex 3FFC
  hex 0000
  hex 3FFC
  hex 0000
  # one-bit image
  hex 0000
  hex 0180
  hex 03C0
  hex 07E0
  hex 0DB0
  hex 0180
  hex 0180
  hex 0180
  hex 0180
  hex 0000
  hex 3FFC
  hex 0000
  hex 3FFC
  hex 0000
  hex 3FFC
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000110000000
  hex 0000001111000000
  hex 0000011111100000
  hex 0000110110110000
  hex 0000000110000000
  hex 0000000110000000
  hex 0000000110000000
  hex 0000000110000000
  hex 0000000000000000
  hex 0011111111111100
  hex 0000000000000000
  hex 0011111111111100
  hex 0000000000000000
  hex 0011111111111100
  hex 0000000000000000
end

resource 'cicn' 876 "Debugger trace into new process" purgeable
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
  hex 3F00
  hex 00C0
  hex 00C0
  hex 03F0
  hex 01E0
  hex 00C0
  hex 3FFC
  hex 2004
  hex 27E4
  hex 2004
  hex 27E4
  hex 2004
  hex 3FFC
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 3F00
  hex 00C0
  hex 00C0
  hex 03F0
  hex 01E0
  hex 00C0
  hex 3FFC
  hex 2004
  hex 27E4
  hex 2004
  hex 27E4
  hex 2004
  hex 3FFC
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0011111100000000
  hex 0000000011000000
  hex 0000000011000000
  hex 0000001111110000
  hex 0000000111100000
  hex 0000000011000000
  hex 0011111111111100
  hex 0010000000000100
  hex 0010011111100100
  hex 0010000000000100
  hex 0010011111100100
  hex 0010000000000100
  hex 0011111111111100
  hex 0000000000000000
  hex 0000000000000000
end

resource 'cicn' 10002 "Debugger save layout" purgeable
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
  hex 4FF2
  hex 4FF2
  hex 4FF2
  hex 4002
  hex 4002
  hex 5FFA
  hex 500A
  hex 500A
  hex 500A
  hex 500A
  hex 500A
  hex 7FFE
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 7FFE
  hex 4FF2
  hex 4FF2
  hex 4FF2
  hex 4002
  hex 4002
  hex 5FFA
  hex 500A
  hex 500A
  hex 500A
  hex 500A
  hex 500A
  hex 7FFE
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0111111111111110
  hex 0100111111110010
  hex 0100111111110010
  hex 0100111111110010
  hex 0100000000000010
  hex 0100000000000010
  hex 0101111111111010
  hex 0101000000001010
  hex 0101000000001010
  hex 0101000000001010
  hex 0101000000001010
  hex 0101000000001010
  hex 0111111111111110
  hex 0000000000000000
  hex 0000000000000000
end

# The method view's marks, 12 by 12: the line about to run, a breakpoint,
# a disabled one and one not set.

resource 'cicn' 852 "Debugger current line" purgeable
  be32 0
  be16 0x8006 0 0 12 12 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 12 12
  be32 0
  be16 2 0 0 12 12
  be32 0
  # mask
  hex 0000
  hex 0200
  hex 0300
  hex 0380
  hex FFE0
  hex FFF0
  hex FFF0
  hex FFE0
  hex 0380
  hex 0300
  hex 0200
  hex 0000
  # one-bit image
  hex 0000
  hex 0200
  hex 0300
  hex 0380
  hex FFE0
  hex FFF0
  hex FFF0
  hex FFE0
  hex 0380
  hex 0300
  hex 0200
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x6666 0xCCCC
  # pixels, one hex digit each
  hex 000000000000
  hex 000000100000
  hex 000000110000
  hex 000000111000
  hex 111111111110
  hex 111111111111
  hex 111111111111
  hex 111111111110
  hex 000000111000
  hex 000000110000
  hex 000000100000
  hex 000000000000
end

resource 'cicn' 851 "Debugger breakpoint" purgeable
  be32 0
  be16 0x8006 0 0 12 12 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 12 12
  be32 0
  be16 2 0 0 12 12
  be32 0
  # mask
  hex 0000
  hex 0F00
  hex 3FC0
  hex 3FC0
  hex 7FE0
  hex 7FE0
  hex 7FE0
  hex 7FE0
  hex 3FC0
  hex 3FC0
  hex 0F00
  hex 0000
  # one-bit image
  hex 0000
  hex 0F00
  hex 3FC0
  hex 3FC0
  hex 7FE0
  hex 7FE0
  hex 7FE0
  hex 7FE0
  hex 3FC0
  hex 3FC0
  hex 0F00
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0xCCCC 0x0000 0x0000
  # pixels, one hex digit each
  hex 000000000000
  hex 000011110000
  hex 001111111100
  hex 001111111100
  hex 011111111110
  hex 011111111110
  hex 011111111110
  hex 011111111110
  hex 001111111100
  hex 001111111100
  hex 000011110000
  hex 000000000000
end

resource 'cicn' 878 "Debugger disabled breakpoint" purgeable
  be32 0
  be16 0x8006 0 0 12 12 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 12 12
  be32 0
  be16 2 0 0 12 12
  be32 0
  # mask
  hex 0000
  hex 0F00
  hex 30C0
  hex 2040
  hex 4020
  hex 4020
  hex 4020
  hex 4020
  hex 2040
  hex 30C0
  hex 0F00
  hex 0000
  # one-bit image
  hex 0000
  hex 0F00
  hex 30C0
  hex 2040
  hex 4020
  hex 4020
  hex 4020
  hex 4020
  hex 2040
  hex 30C0
  hex 0F00
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8888 0x8888 0x8888
  # pixels, one hex digit each
  hex 000000000000
  hex 000011110000
  hex 001100001100
  hex 001000000100
  hex 010000000010
  hex 010000000010
  hex 010000000010
  hex 010000000010
  hex 001000000100
  hex 001100001100
  hex 000011110000
  hex 000000000000
end

resource 'cicn' 879 "Debugger breakpoint not set" purgeable
  be32 0
  be16 0x8006 0 0 12 12 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 12 12
  be32 0
  be16 2 0 0 12 12
  be32 0
  # mask
  hex 0000
  hex 0F00
  hex 3FC0
  hex 30C0
  hex 6060
  hex 6060
  hex 6060
  hex 6060
  hex 30C0
  hex 3FC0
  hex 0F00
  hex 0000
  # one-bit image
  hex 0000
  hex 0F00
  hex 3FC0
  hex 30C0
  hex 6060
  hex 6060
  hex 6060
  hex 6060
  hex 30C0
  hex 3FC0
  hex 0F00
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0xCCCC 0x6666 0x0000
  # pixels, one hex digit each
  hex 000000000000
  hex 000011110000
  hex 001111111100
  hex 001100001100
  hex 011000000110
  hex 011000000110
  hex 011000000110
  hex 011000000110
  hex 001100001100
  hex 001111111100
  hex 000011110000
  hex 000000000000
end

# The process viewer's state icons: 540 + the state of a process (0 ready,
# 1 delayed, 2 waiting for an event, 3 on a count, 4 on a flag, 5 paused,
# 6 hidden), 547 an ended process: a disc of the state's colour.
resource 'cicn' 540 "Process ready" purgeable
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
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 0000
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0xAAAA 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000110000000
  hex 0000011111100000
  hex 0000111111110000
  hex 0001111111111000
  hex 0001111111111000
  hex 0011111111111100
  hex 0011111111111100
  hex 0001111111111000
  hex 0001111111111000
  hex 0000111111110000
  hex 0000011111100000
  hex 0000000110000000
  hex 0000000000000000
  hex 0000000000000000
end

resource 'cicn' 541 "Process delayed" purgeable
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
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 0000
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0xDDDD 0xBBBB 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000110000000
  hex 0000011111100000
  hex 0000111111110000
  hex 0001111111111000
  hex 0001111111111000
  hex 0011111111111100
  hex 0011111111111100
  hex 0001111111111000
  hex 0001111111111000
  hex 0000111111110000
  hex 0000011111100000
  hex 0000000110000000
  hex 0000000000000000
  hex 0000000000000000
end

resource 'cicn' 542 "Process waiting for an event" purgeable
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
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 0000
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x4444 0xDDDD
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000110000000
  hex 0000011111100000
  hex 0000111111110000
  hex 0001111111111000
  hex 0001111111111000
  hex 0011111111111100
  hex 0011111111111100
  hex 0001111111111000
  hex 0001111111111000
  hex 0000111111110000
  hex 0000011111100000
  hex 0000000110000000
  hex 0000000000000000
  hex 0000000000000000
end

resource 'cicn' 543 "Process waiting on a count" purgeable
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
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 0000
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0xAAAA 0xAAAA
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000110000000
  hex 0000011111100000
  hex 0000111111110000
  hex 0001111111111000
  hex 0001111111111000
  hex 0011111111111100
  hex 0011111111111100
  hex 0001111111111000
  hex 0001111111111000
  hex 0000111111110000
  hex 0000011111100000
  hex 0000000110000000
  hex 0000000000000000
  hex 0000000000000000
end

resource 'cicn' 544 "Process waiting on a flag" purgeable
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
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 0000
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0xEEEE 0x7777 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000110000000
  hex 0000011111100000
  hex 0000111111110000
  hex 0001111111111000
  hex 0001111111111000
  hex 0011111111111100
  hex 0011111111111100
  hex 0001111111111000
  hex 0001111111111000
  hex 0000111111110000
  hex 0000011111100000
  hex 0000000110000000
  hex 0000000000000000
  hex 0000000000000000
end

resource 'cicn' 545 "Process paused" purgeable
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
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 0000
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8888 0x8888 0x8888
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000110000000
  hex 0000011111100000
  hex 0000111111110000
  hex 0001111111111000
  hex 0001111111111000
  hex 0011111111111100
  hex 0011111111111100
  hex 0001111111111000
  hex 0001111111111000
  hex 0000111111110000
  hex 0000011111100000
  hex 0000000110000000
  hex 0000000000000000
  hex 0000000000000000
end

resource 'cicn' 546 "Process hidden" purgeable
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
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 0000
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8888 0x0000 0xAAAA
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000110000000
  hex 0000011111100000
  hex 0000111111110000
  hex 0001111111111000
  hex 0001111111111000
  hex 0011111111111100
  hex 0011111111111100
  hex 0001111111111000
  hex 0001111111111000
  hex 0000111111110000
  hex 0000011111100000
  hex 0000000110000000
  hex 0000000000000000
  hex 0000000000000000
end

resource 'cicn' 547 "Process ended" purgeable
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
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 0000
  hex 0180
  hex 07E0
  hex 0FF0
  hex 1FF8
  hex 1FF8
  hex 3FFC
  hex 3FFC
  hex 1FF8
  hex 1FF8
  hex 0FF0
  hex 07E0
  hex 0180
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x2222 0x2222 0x2222
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000110000000
  hex 0000011111100000
  hex 0000111111110000
  hex 0001111111111000
  hex 0001111111111000
  hex 0011111111111100
  hex 0011111111111100
  hex 0001111111111000
  hex 0001111111111000
  hex 0000111111110000
  hex 0000011111100000
  hex 0000000110000000
  hex 0000000000000000
  hex 0000000000000000
end
