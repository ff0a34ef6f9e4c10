# The chart area's tool buttons: the arrow, text, line, rectangle, rounded
# rectangle, oval and polygon tools (14500-14506), each pressed 100 higher,
# and the info button (14510). Colour icons of 16 x 16 pixels, 4 bits deep,
# each a whole button face with its raised (or pressed) edges.


resource 'cicn' 14500 "Arrow tool" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0800
  hex 0C00
  hex 0E00
  hex 0F00
  hex 0F80
  hex 0FC0
  hex 0FE0
  hex 0F00
  hex 0980
  hex 0180
  hex 00C0
  hex 00C0
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xDDDD 0xDDDD 0xDDDD
  be16 1 0x0000 0x0000 0x0000
  be16 2 0xFFFF 0xFFFF 0xFFFF
  be16 3 0x8888 0x8888 0x8888
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000100000000003
  hex 2000110000000003
  hex 2000111000000003
  hex 2000111100000003
  hex 2000111110000003
  hex 2000111111000003
  hex 2000111111100003
  hex 2000111100000003
  hex 2000100110000003
  hex 2000000110000003
  hex 2000000011000003
  hex 2000000011000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14600 "Arrow tool pressed" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0800
  hex 0C00
  hex 0E00
  hex 0F00
  hex 0F80
  hex 0FC0
  hex 0FE0
  hex 0F00
  hex 0980
  hex 0180
  hex 00C0
  hex 00C0
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0x9999 0x9999 0x9999
  be16 1 0x0000 0x0000 0x0000
  be16 2 0x5555 0x5555 0x5555
  be16 3 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000100000000003
  hex 2000110000000003
  hex 2000111000000003
  hex 2000111100000003
  hex 2000111110000003
  hex 2000111111000003
  hex 2000111111100003
  hex 2000111100000003
  hex 2000100110000003
  hex 2000000110000003
  hex 2000000011000003
  hex 2000000011000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14501 "Text tool" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0300
  hex 0300
  hex 0780
  hex 0480
  hex 0CC0
  hex 0840
  hex 1FE0
  hex 1020
  hex 3030
  hex 3030
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xDDDD 0xDDDD 0xDDDD
  be16 1 0x0000 0x0000 0x0000
  be16 2 0xFFFF 0xFFFF 0xFFFF
  be16 3 0x8888 0x8888 0x8888
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000001100000003
  hex 2000001100000003
  hex 2000011110000003
  hex 2000010010000003
  hex 2000110011000003
  hex 2000100001000003
  hex 2001111111100003
  hex 2001000000100003
  hex 2011000000110003
  hex 2011000000110003
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14601 "Text tool pressed" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0300
  hex 0300
  hex 0780
  hex 0480
  hex 0CC0
  hex 0840
  hex 1FE0
  hex 1020
  hex 3030
  hex 3030
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0x9999 0x9999 0x9999
  be16 1 0x0000 0x0000 0x0000
  be16 2 0x5555 0x5555 0x5555
  be16 3 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000001100000003
  hex 2000001100000003
  hex 2000011110000003
  hex 2000010010000003
  hex 2000110011000003
  hex 2000100001000003
  hex 2001111111100003
  hex 2001000000100003
  hex 2011000000110003
  hex 2011000000110003
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14502 "Line tool" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0008
  hex 0010
  hex 0020
  hex 0040
  hex 0080
  hex 0100
  hex 0200
  hex 0400
  hex 0800
  hex 1000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xDDDD 0xDDDD 0xDDDD
  be16 1 0x0000 0x0000 0x0000
  be16 2 0xFFFF 0xFFFF 0xFFFF
  be16 3 0x8888 0x8888 0x8888
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000001003
  hex 2000000000010003
  hex 2000000000100003
  hex 2000000001000003
  hex 2000000010000003
  hex 2000000100000003
  hex 2000001000000003
  hex 2000010000000003
  hex 2000100000000003
  hex 2001000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14602 "Line tool pressed" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0008
  hex 0010
  hex 0020
  hex 0040
  hex 0080
  hex 0100
  hex 0200
  hex 0400
  hex 0800
  hex 1000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0x9999 0x9999 0x9999
  be16 1 0x0000 0x0000 0x0000
  be16 2 0x5555 0x5555 0x5555
  be16 3 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000001003
  hex 2000000000010003
  hex 2000000000100003
  hex 2000000001000003
  hex 2000000010000003
  hex 2000000100000003
  hex 2000001000000003
  hex 2000010000000003
  hex 2000100000000003
  hex 2001000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14503 "Rectangle tool" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 3FF8
  hex 2008
  hex 2008
  hex 2008
  hex 2008
  hex 2008
  hex 2008
  hex 2008
  hex 3FF8
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xDDDD 0xDDDD 0xDDDD
  be16 1 0x0000 0x0000 0x0000
  be16 2 0xFFFF 0xFFFF 0xFFFF
  be16 3 0x8888 0x8888 0x8888
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000000000000003
  hex 2011111111111003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2011111111111003
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14603 "Rectangle tool pressed" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 3FF8
  hex 2008
  hex 2008
  hex 2008
  hex 2008
  hex 2008
  hex 2008
  hex 2008
  hex 3FF8
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0x9999 0x9999 0x9999
  be16 1 0x0000 0x0000 0x0000
  be16 2 0x5555 0x5555 0x5555
  be16 3 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000000000000003
  hex 2011111111111003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2011111111111003
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14504 "Rounded rectangle tool" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0FE0
  hex 1010
  hex 2008
  hex 2008
  hex 2008
  hex 2008
  hex 2008
  hex 1010
  hex 0FE0
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xDDDD 0xDDDD 0xDDDD
  be16 1 0x0000 0x0000 0x0000
  be16 2 0xFFFF 0xFFFF 0xFFFF
  be16 3 0x8888 0x8888 0x8888
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000000000000003
  hex 2000111111100003
  hex 2001000000010003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2001000000010003
  hex 2000111111100003
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14604 "Rounded rectangle tool pressed" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0FE0
  hex 1010
  hex 2008
  hex 2008
  hex 2008
  hex 2008
  hex 2008
  hex 1010
  hex 0FE0
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0x9999 0x9999 0x9999
  be16 1 0x0000 0x0000 0x0000
  be16 2 0x5555 0x5555 0x5555
  be16 3 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000000000000003
  hex 2000111111100003
  hex 2001000000010003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2001000000010003
  hex 2000111111100003
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14505 "Oval tool" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0380
  hex 0C60
  hex 1010
  hex 2008
  hex 2008
  hex 2008
  hex 1010
  hex 0C60
  hex 0380
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xDDDD 0xDDDD 0xDDDD
  be16 1 0x0000 0x0000 0x0000
  be16 2 0xFFFF 0xFFFF 0xFFFF
  be16 3 0x8888 0x8888 0x8888
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000000000000003
  hex 2000001110000003
  hex 2000110001100003
  hex 2001000000010003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2001000000010003
  hex 2000110001100003
  hex 2000001110000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14605 "Oval tool pressed" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0380
  hex 0C60
  hex 1010
  hex 2008
  hex 2008
  hex 2008
  hex 1010
  hex 0C60
  hex 0380
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0x9999 0x9999 0x9999
  be16 1 0x0000 0x0000 0x0000
  be16 2 0x5555 0x5555 0x5555
  be16 3 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000000000000003
  hex 2000001110000003
  hex 2000110001100003
  hex 2001000000010003
  hex 2010000000001003
  hex 2010000000001003
  hex 2010000000001003
  hex 2001000000010003
  hex 2000110001100003
  hex 2000001110000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14506 "Polygon tool" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0200
  hex 0580
  hex 0860
  hex 1010
  hex 2008
  hex 1008
  hex 0810
  hex 0410
  hex 03F0
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xDDDD 0xDDDD 0xDDDD
  be16 1 0x0000 0x0000 0x0000
  be16 2 0xFFFF 0xFFFF 0xFFFF
  be16 3 0x8888 0x8888 0x8888
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000000000000003
  hex 2000001000000003
  hex 2000010110000003
  hex 2000100001100003
  hex 2001000000010003
  hex 2010000000001003
  hex 2001000000001003
  hex 2000100000010003
  hex 2000010000010003
  hex 2000001111110003
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14606 "Polygon tool pressed" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0200
  hex 0580
  hex 0860
  hex 1010
  hex 2008
  hex 1008
  hex 0810
  hex 0410
  hex 03F0
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0x9999 0x9999 0x9999
  be16 1 0x0000 0x0000 0x0000
  be16 2 0x5555 0x5555 0x5555
  be16 3 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000000000000003
  hex 2000001000000003
  hex 2000010110000003
  hex 2000100001100003
  hex 2001000000010003
  hex 2010000000001003
  hex 2001000000001003
  hex 2000100000010003
  hex 2000010000010003
  hex 2000001111110003
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

resource 'cicn' 14510 "Info button" purgeable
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
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  hex FFFF
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0180
  hex 0180
  hex 0000
  hex 0380
  hex 0180
  hex 0180
  hex 0180
  hex 0180
  hex 03C0
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xDDDD 0xDDDD 0xDDDD
  be16 1 0x0000 0x0000 0x0000
  be16 2 0xFFFF 0xFFFF 0xFFFF
  be16 3 0x8888 0x8888 0x8888
  # pixels, one hex digit each
  hex 2222222222222222
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000110000003
  hex 2000000110000003
  hex 2000000000000003
  hex 2000001110000003
  hex 2000000110000003
  hex 2000000110000003
  hex 2000000110000003
  hex 2000000110000003
  hex 2000001111000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2000000000000003
  hex 2333333333333333
end

# The chart area's window box in the menu strip (14530, pressed 14531): a
# small window of 9 x 9 pixels in the top-left corner of the 16 x 16 icon.
resource 'SICN' 14530 "Window box"
  hex FF80
  hex 8080
  hex FF80
  hex 8080
  hex 8080
  hex 8080
  hex 8080
  hex 8080
  hex FF80
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
end

resource 'SICN' 14531 "Window box pressed"
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
end

# The form editor's picture of a chart area: a column chart (the one-bit
# image, then its mask).
resource 'ICN#' 14540 "Chart area"
  hex 00 00 00 00
  hex 00 00 00 00
  hex 10 00 00 00
  hex 10 00 00 00
  hex 10 00 00 00
  hex 10 00 00 00
  hex 10 00 00 00
  hex 10 00 00 00
  hex 10 03 E0 00
  hex 10 03 60 00
  hex 10 02 A0 00
  hex 10 03 60 00
  hex 10 02 A7 C0
  hex 10 03 65 40
  hex 10 02 A6 C0
  hex 10 03 65 40
  hex 11 F2 A6 C0
  hex 11 53 65 40
  hex 11 B2 A6 C0
  hex 11 53 65 40
  hex 11 B2 A6 C0
  hex 11 53 65 40
  hex 11 B2 A6 C0
  hex 11 53 65 40
  hex 11 B2 A6 C0
  hex 11 53 65 40
  hex 11 B2 A6 C0
  hex 11 53 65 40
  hex 1F FF FF FC
  hex 00 00 00 00
  hex 00 00 00 00
  hex 00 00 00 00
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
end
