# Colour icons for the icon tests: an 8 x 4 one-bit icon, a named 12 x 16
# one whose bounds do not start at 0, and one too short to be an icon.
resource 'cicn' 128
  # pixel map: base, row bytes, bounds, version, pack type and size,
  # resolutions, pixel type and size, components, plane bytes, table, reserved
  be32 0
  be16 0x8002
  be16 0 0 4 8
  be16 0 0
  be32 0 0x00480000 0x00480000
  be16 0 1 1 1
  be32 0 0 0
  # mask and icon bit maps, the icon data handle
  be32 0
  be16 2 0 0 4 8
  be32 0
  be16 2 0 0 4 8
  be32 0
  # mask bits, icon bits
  hex FF00 FF00 FF00 FF00
  hex AA00 5500 AA00 5500
  # colour table: seed, flags, size 1 (two entries), then value, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0 0 0
  # pixel data
  hex AA00 5500 AA00 5500
end

resource 'cicn' 129 "Arrow"
  be32 0
  be16 0x8002
  be16 1 2 17 14
  be16 0 0
  be32 0 0x00480000 0x00480000
  be16 0 1 1 1
  be32 0 0 0
  be32 0
  be16 2 1 2 17 14
  be32 0
  be16 2 1 2 17 14
  be32 0
end

resource 'cicn' 130
  hex 00000000 8002 0000 0004 0008
end

# 8 x 8 gems for the port's icon drawing: a 4-bit indexed one, and the same
# colours as direct pixels, packed by planes and unpacked.
resource 'cicn' 131 "Gem"
  # 4-bit indexed pixel map
  be32 0
  be16 0x8004
  be16 0 0 8 8
  be16 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 8 8
  be32 0
  be16 2 0 0 8 8
  be32 0
  hex 3C00 7E00 FF00 FF00 FF00 FF00 7E00 3C00
  hex 3C00 4200 A500 9900 9900 A500 4200 3C00
  be32 0
  be16 0 5
  be16 0 0xffff 0xffff 0xffff
  be16 1 0xffff 0x0 0x0
  be16 2 0x0 0xc000 0x0
  be16 3 0x0 0x0 0xffff
  be16 4 0xffff 0xe000 0x0
  be16 5 0x0 0x0 0x0
  hex 00555500 05111150 52222225 52222225 53333335 53333335 05444450 00555500
end

resource 'cicn' 132 "Gem packed"
  # 32-bit direct pixel map, rows packed by planes
  be32 0
  be16 0x8020
  be16 0 0 8 8
  be16 0 4
  be32 0 0x00480000 0x00480000
  be16 16 32 3 8
  be32 0 0 0
  be32 0
  be16 2 0 0 8 8
  be32 0
  be16 2 0 0 8 8
  be32 0
  hex 3C00 7E00 FF00 FF00 FF00 FF00 7E00 3C00
  hex 3C00 4200 A500 9900 9900 A500 4200 3C00
  be32 0
  be16 0 0xFFFF
  hex 06FFFFFD00FFFF 06FFFFFD00FFFF 06FFFFFD00FFFF
  hex 0801FF00FDFF0100FF 0600FFFB0000FF 0600FFFB0000FF
  hex 02F900 060000FBC00000 02F900
  hex 02F900 060000FBC00000 02F900
  hex 02F900 02F900 060000FBFF0000
  hex 02F900 02F900 060000FBFF0000
  hex 0801FF00FDFF0100FF 0801FF00FDE00100FF 0600FFFB0000FF
  hex 06FFFFFD00FFFF 06FFFFFD00FFFF 06FFFFFD00FFFF
end

resource 'cicn' 133 "Gem unpacked"
  # the same, unpacked
  be32 0
  be16 0x8020
  be16 0 0 8 8
  be16 0 1
  be32 0 0x00480000 0x00480000
  be16 16 32 3 8
  be32 0 0 0
  be32 0
  be16 2 0 0 8 8
  be32 0
  be16 2 0 0 8 8
  be32 0
  hex 3C00 7E00 FF00 FF00 FF00 FF00 7E00 3C00
  hex 3C00 4200 A500 9900 9900 A500 4200 3C00
  be32 0
  be16 0 0xFFFF
  hex 00FFFFFF 00FFFFFF 00000000 00000000 00000000 00000000 00FFFFFF 00FFFFFF
  hex 00FFFFFF 00000000 00FF0000 00FF0000 00FF0000 00FF0000 00000000 00FFFFFF
  hex 00000000 0000C000 0000C000 0000C000 0000C000 0000C000 0000C000 00000000
  hex 00000000 0000C000 0000C000 0000C000 0000C000 0000C000 0000C000 00000000
  hex 00000000 000000FF 000000FF 000000FF 000000FF 000000FF 000000FF 00000000
  hex 00000000 000000FF 000000FF 000000FF 000000FF 000000FF 000000FF 00000000
  hex 00FFFFFF 00000000 00FFE000 00FFE000 00FFE000 00FFE000 00000000 00FFFFFF
  hex 00FFFFFF 00FFFFFF 00000000 00000000 00000000 00000000 00FFFFFF 00FFFFFF
end

resource 'cicn' 134 "GrowWin95"
  # 16 x 16, one bit: the size box's ridges
  be32 0
  be16 0x8002
  be16 0 0 16 16
  be16 0 0
  be32 0 0x00480000 0x00480000
  be16 0 1 1 1
  be32 0 0 0
  be32 0
  be16 2 0 0 16 16
  be32 0
  be16 2 0 0 16 16
  be32 0
  hex 0000 0000 0000 0000 0033 0066 00CC 0199 0333 0666 0CCC 0998 0330 0660 0CC0 0980
  hex 0000 0000 0000 0000 0033 0066 00CC 0199 0333 0666 0CCC 0998 0330 0660 0CC0 0980
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x4000 0x4000 0x4000
  hex 0000 0000 0000 0000 0033 0066 00CC 0199 0333 0666 0CCC 0998 0330 0660 0CC0 0980
end
