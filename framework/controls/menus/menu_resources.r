# The framework's colour, pattern and font menus: the palette of the
# colour menu, the patterns of the pattern menu with the icons of its first
# cell (normal and small) and that cell's title, and the check and mixed
# marks of self-drawn menu items.

# 256 entries: a 16-byte head (the entry count first), then 16-byte entries
# of red, green and blue (16-bit each) and padding: the 6 x 6 x 6 colour
# cube from white to black, as the program palette has it (its head and
# first 216 entries), then ramps of red, green, blue and grey that leave
# out the cube's steps.
resource 'pltt' 9000 "Colour menu"
  copy 'pltt' 1010 0 3472
  be16 0xEEEE 0x0000 0x0000 0 0 0 0 0
  be16 0xDDDD 0x0000 0x0000 0 0 0 0 0
  be16 0xBBBB 0x0000 0x0000 0 0 0 0 0
  be16 0xAAAA 0x0000 0x0000 0 0 0 0 0
  be16 0x8888 0x0000 0x0000 0 0 0 0 0
  be16 0x7777 0x0000 0x0000 0 0 0 0 0
  be16 0x5555 0x0000 0x0000 0 0 0 0 0
  be16 0x4444 0x0000 0x0000 0 0 0 0 0
  be16 0x2222 0x0000 0x0000 0 0 0 0 0
  be16 0x1111 0x0000 0x0000 0 0 0 0 0
  be16 0x0000 0xEEEE 0x0000 0 0 0 0 0
  be16 0x0000 0xDDDD 0x0000 0 0 0 0 0
  be16 0x0000 0xBBBB 0x0000 0 0 0 0 0
  be16 0x0000 0xAAAA 0x0000 0 0 0 0 0
  be16 0x0000 0x8888 0x0000 0 0 0 0 0
  be16 0x0000 0x7777 0x0000 0 0 0 0 0
  be16 0x0000 0x5555 0x0000 0 0 0 0 0
  be16 0x0000 0x4444 0x0000 0 0 0 0 0
  be16 0x0000 0x2222 0x0000 0 0 0 0 0
  be16 0x0000 0x1111 0x0000 0 0 0 0 0
  be16 0x0000 0x0000 0xEEEE 0 0 0 0 0
  be16 0x0000 0x0000 0xDDDD 0 0 0 0 0
  be16 0x0000 0x0000 0xBBBB 0 0 0 0 0
  be16 0x0000 0x0000 0xAAAA 0 0 0 0 0
  be16 0x0000 0x0000 0x8888 0 0 0 0 0
  be16 0x0000 0x0000 0x7777 0 0 0 0 0
  be16 0x0000 0x0000 0x5555 0 0 0 0 0
  be16 0x0000 0x0000 0x4444 0 0 0 0 0
  be16 0x0000 0x0000 0x2222 0 0 0 0 0
  be16 0x0000 0x0000 0x1111 0 0 0 0 0
  be16 0xEEEE 0xEEEE 0xEEEE 0 0 0 0 0
  be16 0xDDDD 0xDDDD 0xDDDD 0 0 0 0 0
  be16 0xBBBB 0xBBBB 0xBBBB 0 0 0 0 0
  be16 0xAAAA 0xAAAA 0xAAAA 0 0 0 0 0
  be16 0x8888 0x8888 0x8888 0 0 0 0 0
  be16 0x7777 0x7777 0x7777 0 0 0 0 0
  be16 0x5555 0x5555 0x5555 0 0 0 0 0
  be16 0x4444 0x4444 0x4444 0 0 0 0 0
  be16 0x2222 0x2222 0x2222 0 0 0 0 0
  be16 0x1111 0x1111 0x1111 0 0 0 0 0
end

# A big-endian count, then 8-byte patterns (rows, top bit leftmost).
resource 'PAT#' 9000 "Pattern menu"
  be16 35
  hex DDFF77FFDDFF77FF
  hex DD77DD77DD77DD77
  hex AA55AA55AA55AA55
  hex 55FF55FF55FF55FF
  hex AAAAAAAAAAAAAAAA
  hex EEDDBB77EEDDBB77
  hex 8888888888888888
  hex B130031BD8C00C8D
  hex 8010022001084004
  hex FF888888FF888888
  hex FF808080FF080808
  hex 8000000000000000
  hex 8040200002040800
  hex 8244394482010101
  hex F874224F8F172271
  hex 55A040004A0A0404
  hex 2050208888888805
  hex BF00BFBFB0B0B0B0
  hex 0000000000000000
  hex 8000080080000800
  hex 8800220088002200
  hex 8822882288228822
  hex AA00AA00AA00AA00
  hex FF00FF00FF00FF00
  hex 1122448811224488
  hex FF000000FF000000
  hex 0102040810204080
  hex AA00800088008000
  hex FF80808080808080
  hex 081C22C180010204
  hex 8080413E080814E3
  hex 10101010FF101010
  hex 77DDAA5577DDAA55
  hex 2255888888888888
  hex FFFFFFFFFFFFFFFF
end

resource 'STR ' 9016 "No pattern"
  pstring "None"
end

resource 'cicn' 9016 "No pattern" purgeable
  be32 0
  be16 0x8008 0 0 12 16 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 12 16
  be32 0
  be16 2 0 0 12 16
  be32 0
  # mask
  hex FFFF
  hex A005
  hex 9009
  hex 8811
  hex 8421
  hex 8241
  hex 8181
  hex 8181
  hex 8241
  hex 8421
  hex 8811
  hex FFFF
  # one-bit image
  hex FFFF
  hex A005
  hex 9009
  hex 8811
  hex 8421
  hex 8241
  hex 8181
  hex 8181
  hex 8241
  hex 8421
  hex 8811
  hex FFFF
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0 0 0
  # pixels, one hex digit each
  hex 1111111111111111
  hex 1010000000000101
  hex 1001000000001001
  hex 1000100000010001
  hex 1000010000100001
  hex 1000001001000001
  hex 1000000110000001
  hex 1000000110000001
  hex 1000001001000001
  hex 1000010000100001
  hex 1000100000010001
  hex 1111111111111111
end

resource 'cicn' 9017 "No pattern small" purgeable
  be32 0
  be16 0x8008 0 0 10 12 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 10 12
  be32 0
  be16 2 0 0 10 12
  be32 0
  # mask
  hex FFF0
  hex C030
  hex A050
  hex 9090
  hex 8910
  hex 8610
  hex 8610
  hex 8910
  hex 9090
  hex FFF0
  # one-bit image
  hex FFF0
  hex C030
  hex A050
  hex 9090
  hex 8910
  hex 8610
  hex 8610
  hex 8910
  hex 9090
  hex FFF0
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0 0 0
  # pixels, one hex digit each
  hex 1111111111110000
  hex 1100000000110000
  hex 1010000001010000
  hex 1001000010010000
  hex 1000100100010000
  hex 1000011000010000
  hex 1000011000010000
  hex 1000100100010000
  hex 1001000010010000
  hex 1111111111110000
end

resource 'cicn' 9018 "WinCheck" purgeable
  be32 0
  be16 0x8008 0 0 10 12 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 10 12
  be32 0
  be16 2 0 0 10 12
  be32 0
  # mask
  hex 0000
  hex 0020
  hex 0060
  hex 80E0
  hex C1C0
  hex E380
  hex 7700
  hex 3E00
  hex 1C00
  hex 0800
  # one-bit image
  hex 0000
  hex 0020
  hex 0060
  hex 80E0
  hex C1C0
  hex E380
  hex 7700
  hex 3E00
  hex 1C00
  hex 0800
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0 0 0
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000100000
  hex 0000000001100000
  hex 1000000011100000
  hex 1100000111000000
  hex 1110001110000000
  hex 0111011100000000
  hex 0011111000000000
  hex 0001110000000000
  hex 0000100000000000
end

resource 'cicn' 9019 "WinMixed" purgeable
  be32 0
  be16 0x8008 0 0 10 12 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 10 12
  be32 0
  be16 2 0 0 10 12
  be32 0
  # mask
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 3FC0
  hex 3FC0
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 3FC0
  hex 3FC0
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0 0 0
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000000000000
  hex 0011111111000000
  hex 0011111111000000
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000000000000
end
