# The pictures of the looks' standard items, drawn for this program: check
# boxes and radio buttons of the system look ("Win...", 13 x 13 and 12 x 12)
# and of the picture look ("Cop...", 13 x 13) in their nine states, the
# system look's small scroll arrows ("Arrow..."), and the plain look's
# outlined arrows ("Arrow...Mac", 13 x 13, placed at the top-left of their
# box). The looks find them by name.
#
# Each is a colour icon: the pixel map head, the mask and one-bit image
# heads, the mask rows, the one-bit rows (the dark pixels, for the shadowed
# drawing of disabled arrows), the colour table and the 4-bit pixel rows,
# one hex digit per pixel, so that each row reads as it looks. Index 0 is
# white; where the mask is clear the pixel stays 0 and the ground shows.

resource 'cicn' 9100 "WinCheckNormal" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  # one-bit image
  hex 0000
  hex 7FE0
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 1111111111110000
  hex 1222222222230000
  hex 1200000000030000
  hex 1200000000030000
  hex 1200000000030000
  hex 1200000000030000
  hex 1200000000030000
  hex 1200000000030000
  hex 1200000000030000
  hex 1200000000030000
  hex 1200000000030000
  hex 1333333333330000
  hex 0000000000000000
end

resource 'cicn' 9101 "WinCheckChecked" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  # one-bit image
  hex 0000
  hex 7FE0
  hex 4000
  hex 4040
  hex 40C0
  hex 51C0
  hex 5B80
  hex 5F00
  hex 4E00
  hex 4400
  hex 4000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 1111111111110000
  hex 1222222222230000
  hex 1200000000030000
  hex 1200000002030000
  hex 1200000022030000
  hex 1202000222030000
  hex 1202202220030000
  hex 1202222200030000
  hex 1200222000030000
  hex 1200020000030000
  hex 1200000000030000
  hex 1333333333330000
  hex 0000000000000000
end

resource 'cicn' 9102 "WinCheckMixed" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  # one-bit image
  hex 0000
  hex 7FE0
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 4
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  be16 4 0xDFDF 0xDFDF 0xDFDF
  # pixels, one hex digit each
  hex 1111111111110000
  hex 1222222222230000
  hex 1244444444430000
  hex 1244444441430000
  hex 1244444411430000
  hex 1241444111430000
  hex 1241141114430000
  hex 1241111144430000
  hex 1244111444430000
  hex 1244414444430000
  hex 1244444444430000
  hex 1333333333330000
  hex 0000000000000000
end

resource 'cicn' 9103 "WinCheckPushedNormal" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  # one-bit image
  hex 0000
  hex 7FE0
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 1111111111110000
  hex 1222222222230000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1333333333330000
  hex 0000000000000000
end

resource 'cicn' 9104 "WinCheckPushedChecked" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  # one-bit image
  hex 0000
  hex 7FE0
  hex 4000
  hex 4040
  hex 40C0
  hex 51C0
  hex 5B80
  hex 5F00
  hex 4E00
  hex 4400
  hex 4000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 1111111111110000
  hex 1222222222230000
  hex 1233333333330000
  hex 1233333332330000
  hex 1233333322330000
  hex 1232333222330000
  hex 1232232223330000
  hex 1232222233330000
  hex 1233222333330000
  hex 1233323333330000
  hex 1233333333330000
  hex 1333333333330000
  hex 0000000000000000
end

resource 'cicn' 9105 "WinCheckPushedMixed" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  # one-bit image
  hex 0000
  hex 7FE0
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 1111111111110000
  hex 1222222222230000
  hex 1233333333330000
  hex 1233333331330000
  hex 1233333311330000
  hex 1231333111330000
  hex 1231131113330000
  hex 1231111133330000
  hex 1233111333330000
  hex 1233313333330000
  hex 1233333333330000
  hex 1333333333330000
  hex 0000000000000000
end

resource 'cicn' 9106 "WinCheckDisabledNormal" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  # one-bit image
  hex 0000
  hex 7FE0
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 1111111111110000
  hex 1222222222230000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1233333333330000
  hex 1333333333330000
  hex 0000000000000000
end

resource 'cicn' 9107 "WinCheckDisabledChecked" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  # one-bit image
  hex 0000
  hex 7FE0
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 1111111111110000
  hex 1222222222230000
  hex 1233333333330000
  hex 1233333331330000
  hex 1233333311330000
  hex 1231333111330000
  hex 1231131113330000
  hex 1231111133330000
  hex 1233111333330000
  hex 1233313333330000
  hex 1233333333330000
  hex 1333333333330000
  hex 0000000000000000
end

resource 'cicn' 9108 "WinCheckDisabledMixed" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  # one-bit image
  hex 0000
  hex 7FE0
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 1111111111110000
  hex 1222222222230000
  hex 1233333333330000
  hex 1233333331330000
  hex 1233333311330000
  hex 1231333111330000
  hex 1231131113330000
  hex 1231111133330000
  hex 1233111333330000
  hex 1233313333330000
  hex 1233333333330000
  hex 1333333333330000
  hex 0000000000000000
end

resource 'cicn' 9109 "WinRadioNormal" purgeable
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
  hex 0F00
  hex 3FC0
  hex 7FE0
  hex 7FE0
  hex FFF0
  hex FFF0
  hex FFF0
  hex FFF0
  hex 7FE0
  hex 7FE0
  hex 3FC0
  hex 0F00
  # one-bit image
  hex 0000
  hex 0F00
  hex 3080
  hex 2000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 2000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 000011110000
  hex 001122221100
  hex 012200002300
  hex 012000000300
  hex 120000000030
  hex 120000000030
  hex 120000000030
  hex 120000000030
  hex 012000000300
  hex 013300003300
  hex 000033330000
  hex 000000000000
end

resource 'cicn' 9110 "WinRadioChecked" purgeable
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
  hex 0F00
  hex 3FC0
  hex 7FE0
  hex 7FE0
  hex FFF0
  hex FFF0
  hex FFF0
  hex FFF0
  hex 7FE0
  hex 7FE0
  hex 3FC0
  hex 0F00
  # one-bit image
  hex 0000
  hex 0F00
  hex 3080
  hex 2000
  hex 4600
  hex 4F00
  hex 4F00
  hex 4600
  hex 2000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 000011110000
  hex 001122221100
  hex 012200002300
  hex 012000000300
  hex 120002200030
  hex 120022220030
  hex 120022220030
  hex 120002200030
  hex 012000000300
  hex 013300003300
  hex 000033330000
  hex 000000000000
end

resource 'cicn' 9111 "WinRadioMixed" purgeable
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
  hex 0F00
  hex 3FC0
  hex 7FE0
  hex 7FE0
  hex FFF0
  hex FFF0
  hex FFF0
  hex FFF0
  hex 7FE0
  hex 7FE0
  hex 3FC0
  hex 0F00
  # one-bit image
  hex 0000
  hex 0F00
  hex 3080
  hex 2000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 2000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 000011110000
  hex 001122221100
  hex 012200002300
  hex 012000000300
  hex 120001100030
  hex 120011110030
  hex 120011110030
  hex 120001100030
  hex 012000000300
  hex 013300003300
  hex 000033330000
  hex 000000000000
end

resource 'cicn' 9112 "WinRadioPushedNormal" purgeable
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
  hex 0F00
  hex 3FC0
  hex 7FE0
  hex 7FE0
  hex FFF0
  hex FFF0
  hex FFF0
  hex FFF0
  hex 7FE0
  hex 7FE0
  hex 3FC0
  hex 0F00
  # one-bit image
  hex 0000
  hex 0F00
  hex 3080
  hex 2000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 2000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 000011110000
  hex 001122221100
  hex 012233332300
  hex 012333333300
  hex 123333333330
  hex 123333333330
  hex 123333333330
  hex 123333333330
  hex 012333333300
  hex 013333333300
  hex 000033330000
  hex 000000000000
end

resource 'cicn' 9113 "WinRadioPushedChecked" purgeable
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
  hex 0F00
  hex 3FC0
  hex 7FE0
  hex 7FE0
  hex FFF0
  hex FFF0
  hex FFF0
  hex FFF0
  hex 7FE0
  hex 7FE0
  hex 3FC0
  hex 0F00
  # one-bit image
  hex 0000
  hex 0F00
  hex 3080
  hex 2000
  hex 4600
  hex 4F00
  hex 4F00
  hex 4600
  hex 2000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 000011110000
  hex 001122221100
  hex 012233332300
  hex 012333333300
  hex 123332233330
  hex 123322223330
  hex 123322223330
  hex 123332233330
  hex 012333333300
  hex 013333333300
  hex 000033330000
  hex 000000000000
end

resource 'cicn' 9114 "WinRadioPushedMixed" purgeable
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
  hex 0F00
  hex 3FC0
  hex 7FE0
  hex 7FE0
  hex FFF0
  hex FFF0
  hex FFF0
  hex FFF0
  hex 7FE0
  hex 7FE0
  hex 3FC0
  hex 0F00
  # one-bit image
  hex 0000
  hex 0F00
  hex 3080
  hex 2000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 2000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 000011110000
  hex 001122221100
  hex 012233332300
  hex 012333333300
  hex 123331133330
  hex 123311113330
  hex 123311113330
  hex 123331133330
  hex 012333333300
  hex 013333333300
  hex 000033330000
  hex 000000000000
end

resource 'cicn' 9115 "WinRadioDisabledNormal" purgeable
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
  hex 0F00
  hex 3FC0
  hex 7FE0
  hex 7FE0
  hex FFF0
  hex FFF0
  hex FFF0
  hex FFF0
  hex 7FE0
  hex 7FE0
  hex 3FC0
  hex 0F00
  # one-bit image
  hex 0000
  hex 0F00
  hex 3080
  hex 2000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 2000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 000011110000
  hex 001122221100
  hex 012233332300
  hex 012333333300
  hex 123333333330
  hex 123333333330
  hex 123333333330
  hex 123333333330
  hex 012333333300
  hex 013333333300
  hex 000033330000
  hex 000000000000
end

resource 'cicn' 9116 "WinRadioDisabledChecked" purgeable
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
  hex 0F00
  hex 3FC0
  hex 7FE0
  hex 7FE0
  hex FFF0
  hex FFF0
  hex FFF0
  hex FFF0
  hex 7FE0
  hex 7FE0
  hex 3FC0
  hex 0F00
  # one-bit image
  hex 0000
  hex 0F00
  hex 3080
  hex 2000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 2000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 000011110000
  hex 001122221100
  hex 012233332300
  hex 012333333300
  hex 123331133330
  hex 123311113330
  hex 123311113330
  hex 123331133330
  hex 012333333300
  hex 013333333300
  hex 000033330000
  hex 000000000000
end

resource 'cicn' 9117 "WinRadioDisabledMixed" purgeable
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
  hex 0F00
  hex 3FC0
  hex 7FE0
  hex 7FE0
  hex FFF0
  hex FFF0
  hex FFF0
  hex FFF0
  hex 7FE0
  hex 7FE0
  hex 3FC0
  hex 0F00
  # one-bit image
  hex 0000
  hex 0F00
  hex 3080
  hex 2000
  hex 4000
  hex 4000
  hex 4000
  hex 4000
  hex 2000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  be16 3 0xC0C0 0xC0C0 0xC0C0
  # pixels, one hex digit each
  hex 000011110000
  hex 001122221100
  hex 012233332300
  hex 012333333300
  hex 123331133330
  hex 123311113330
  hex 123311113330
  hex 123331133330
  hex 012333333300
  hex 013333333300
  hex 000033330000
  hex 000000000000
end

resource 'cicn' 9118 "CopCheckNormal" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  # one-bit image
  hex 7FF0
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 7FF0
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x5555 0x5555 0x5555
  be16 2 0xEEEE 0xEEEE 0xEEEE
  be16 3 0xCCCC 0xCCCC 0xCCCC
  # pixels, one hex digit each
  hex 0111111111110000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1333333333331000
  hex 1333333333331000
  hex 1333333333331000
  hex 1333333333331000
  hex 1333333333331000
  hex 1333333333331000
  hex 0111111111110000
end

resource 'cicn' 9119 "CopCheckChecked" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  # one-bit image
  hex 7FF0
  hex 8008
  hex 8008
  hex 8048
  hex 80C8
  hex 91C8
  hex 9B88
  hex 9F08
  hex 8E08
  hex 8408
  hex 8008
  hex 8008
  hex 7FF0
  # colour table: index, red, green, blue
  be32 0
  be16 0 4
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x5555 0x5555 0x5555
  be16 2 0xEEEE 0xEEEE 0xEEEE
  be16 3 0x3333 0x3333 0x9999
  be16 4 0xCCCC 0xCCCC 0xCCCC
  # pixels, one hex digit each
  hex 0111111111110000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222223221000
  hex 1222222233221000
  hex 1223222333221000
  hex 1443343334441000
  hex 1443333344441000
  hex 1444333444441000
  hex 1444434444441000
  hex 1444444444441000
  hex 1444444444441000
  hex 0111111111110000
end

resource 'cicn' 9120 "CopCheckMixed" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  # one-bit image
  hex 7FF0
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 9FC8
  hex 9FC8
  hex 9FC8
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 7FF0
  # colour table: index, red, green, blue
  be32 0
  be16 0 4
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x5555 0x5555 0x5555
  be16 2 0xEEEE 0xEEEE 0xEEEE
  be16 3 0x3333 0x3333 0x9999
  be16 4 0xCCCC 0xCCCC 0xCCCC
  # pixels, one hex digit each
  hex 0111111111110000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1223333333221000
  hex 1443333333441000
  hex 1443333333441000
  hex 1444444444441000
  hex 1444444444441000
  hex 1444444444441000
  hex 1444444444441000
  hex 0111111111110000
end

resource 'cicn' 9121 "CopCheckPushedNormal" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  # one-bit image
  hex 7FF0
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 7FF0
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x5555 0x5555 0x5555
  be16 2 0xBBBB 0xBBBB 0xBBBB
  be16 3 0xEEEE 0xEEEE 0xEEEE
  # pixels, one hex digit each
  hex 0111111111110000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1333333333331000
  hex 1333333333331000
  hex 1333333333331000
  hex 1333333333331000
  hex 1333333333331000
  hex 1333333333331000
  hex 0111111111110000
end

resource 'cicn' 9122 "CopCheckPushedChecked" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  # one-bit image
  hex 7FF0
  hex 8008
  hex 8008
  hex 8048
  hex 80C8
  hex 91C8
  hex 9B88
  hex 9F08
  hex 8E08
  hex 8408
  hex 8008
  hex 8008
  hex 7FF0
  # colour table: index, red, green, blue
  be32 0
  be16 0 4
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x5555 0x5555 0x5555
  be16 2 0xBBBB 0xBBBB 0xBBBB
  be16 3 0x3333 0x3333 0x9999
  be16 4 0xEEEE 0xEEEE 0xEEEE
  # pixels, one hex digit each
  hex 0111111111110000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222223221000
  hex 1222222233221000
  hex 1223222333221000
  hex 1443343334441000
  hex 1443333344441000
  hex 1444333444441000
  hex 1444434444441000
  hex 1444444444441000
  hex 1444444444441000
  hex 0111111111110000
end

resource 'cicn' 9123 "CopCheckPushedMixed" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  # one-bit image
  hex 7FF0
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 9FC8
  hex 9FC8
  hex 9FC8
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 7FF0
  # colour table: index, red, green, blue
  be32 0
  be16 0 4
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x5555 0x5555 0x5555
  be16 2 0xBBBB 0xBBBB 0xBBBB
  be16 3 0x3333 0x3333 0x9999
  be16 4 0xEEEE 0xEEEE 0xEEEE
  # pixels, one hex digit each
  hex 0111111111110000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1223333333221000
  hex 1443333333441000
  hex 1443333333441000
  hex 1444444444441000
  hex 1444444444441000
  hex 1444444444441000
  hex 1444444444441000
  hex 0111111111110000
end

resource 'cicn' 9124 "CopCheckDisabledNormal" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x9999 0x9999 0x9999
  be16 2 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 0111111111110000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 0111111111110000
end

resource 'cicn' 9125 "CopCheckDisabledChecked" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x9999 0x9999 0x9999
  be16 2 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 0111111111110000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222221221000
  hex 1222222211221000
  hex 1221222111221000
  hex 1221121112221000
  hex 1221111122221000
  hex 1222111222221000
  hex 1222212222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 0111111111110000
end

resource 'cicn' 9126 "CopCheckDisabledMixed" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x9999 0x9999 0x9999
  be16 2 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 0111111111110000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1221111111221000
  hex 1221111111221000
  hex 1221111111221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 0111111111110000
end

resource 'cicn' 9127 "CopRadioNormal" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0F80
  hex 1FC0
  hex 3FE0
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  hex 3FE0
  hex 1FC0
  hex 0F80
  # one-bit image
  hex 0F80
  hex 1040
  hex 2020
  hex 4010
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 4010
  hex 2020
  hex 1040
  hex 0F80
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x5555 0x5555 0x5555
  be16 2 0xEEEE 0xEEEE 0xEEEE
  be16 3 0xCCCC 0xCCCC 0xCCCC
  # pixels, one hex digit each
  hex 0000111110000000
  hex 0001222221000000
  hex 0012222222100000
  hex 0122222222210000
  hex 1222222222221000
  hex 1222222222221000
  hex 1333333333331000
  hex 1333333333331000
  hex 1333333333331000
  hex 0133333333310000
  hex 0013333333100000
  hex 0001333331000000
  hex 0000111110000000
end

resource 'cicn' 9128 "CopRadioChecked" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0F80
  hex 1FC0
  hex 3FE0
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  hex 3FE0
  hex 1FC0
  hex 0F80
  # one-bit image
  hex 0F80
  hex 1040
  hex 2020
  hex 4010
  hex 8708
  hex 8F88
  hex 8F88
  hex 8F88
  hex 8708
  hex 4010
  hex 2020
  hex 1040
  hex 0F80
  # colour table: index, red, green, blue
  be32 0
  be16 0 4
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x5555 0x5555 0x5555
  be16 2 0xEEEE 0xEEEE 0xEEEE
  be16 3 0x3333 0x3333 0x9999
  be16 4 0xCCCC 0xCCCC 0xCCCC
  # pixels, one hex digit each
  hex 0000111110000000
  hex 0001222221000000
  hex 0012222222100000
  hex 0122222222210000
  hex 1222233322221000
  hex 1222333332221000
  hex 1444333334441000
  hex 1444333334441000
  hex 1444433344441000
  hex 0144444444410000
  hex 0014444444100000
  hex 0001444441000000
  hex 0000111110000000
end

resource 'cicn' 9129 "CopRadioMixed" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0F80
  hex 1FC0
  hex 3FE0
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  hex 3FE0
  hex 1FC0
  hex 0F80
  # one-bit image
  hex 0F80
  hex 1040
  hex 2020
  hex 4010
  hex 8008
  hex 9FC8
  hex 9FC8
  hex 9FC8
  hex 8008
  hex 4010
  hex 2020
  hex 1040
  hex 0F80
  # colour table: index, red, green, blue
  be32 0
  be16 0 4
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x5555 0x5555 0x5555
  be16 2 0xEEEE 0xEEEE 0xEEEE
  be16 3 0x3333 0x3333 0x9999
  be16 4 0xCCCC 0xCCCC 0xCCCC
  # pixels, one hex digit each
  hex 0000111110000000
  hex 0001222221000000
  hex 0012222222100000
  hex 0122222222210000
  hex 1222222222221000
  hex 1223333333221000
  hex 1443333333441000
  hex 1443333333441000
  hex 1444444444441000
  hex 0144444444410000
  hex 0014444444100000
  hex 0001444441000000
  hex 0000111110000000
end

resource 'cicn' 9130 "CopRadioPushedNormal" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0F80
  hex 1FC0
  hex 3FE0
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  hex 3FE0
  hex 1FC0
  hex 0F80
  # one-bit image
  hex 0F80
  hex 1040
  hex 2020
  hex 4010
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 8008
  hex 4010
  hex 2020
  hex 1040
  hex 0F80
  # colour table: index, red, green, blue
  be32 0
  be16 0 3
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x5555 0x5555 0x5555
  be16 2 0xBBBB 0xBBBB 0xBBBB
  be16 3 0xEEEE 0xEEEE 0xEEEE
  # pixels, one hex digit each
  hex 0000111110000000
  hex 0001222221000000
  hex 0012222222100000
  hex 0122222222210000
  hex 1222222222221000
  hex 1222222222221000
  hex 1333333333331000
  hex 1333333333331000
  hex 1333333333331000
  hex 0133333333310000
  hex 0013333333100000
  hex 0001333331000000
  hex 0000111110000000
end

resource 'cicn' 9131 "CopRadioPushedChecked" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0F80
  hex 1FC0
  hex 3FE0
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  hex 3FE0
  hex 1FC0
  hex 0F80
  # one-bit image
  hex 0F80
  hex 1040
  hex 2020
  hex 4010
  hex 8708
  hex 8F88
  hex 8F88
  hex 8F88
  hex 8708
  hex 4010
  hex 2020
  hex 1040
  hex 0F80
  # colour table: index, red, green, blue
  be32 0
  be16 0 4
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x5555 0x5555 0x5555
  be16 2 0xBBBB 0xBBBB 0xBBBB
  be16 3 0x3333 0x3333 0x9999
  be16 4 0xEEEE 0xEEEE 0xEEEE
  # pixels, one hex digit each
  hex 0000111110000000
  hex 0001222221000000
  hex 0012222222100000
  hex 0122222222210000
  hex 1222233322221000
  hex 1222333332221000
  hex 1444333334441000
  hex 1444333334441000
  hex 1444433344441000
  hex 0144444444410000
  hex 0014444444100000
  hex 0001444441000000
  hex 0000111110000000
end

resource 'cicn' 9132 "CopRadioPushedMixed" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0F80
  hex 1FC0
  hex 3FE0
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  hex 3FE0
  hex 1FC0
  hex 0F80
  # one-bit image
  hex 0F80
  hex 1040
  hex 2020
  hex 4010
  hex 8008
  hex 9FC8
  hex 9FC8
  hex 9FC8
  hex 8008
  hex 4010
  hex 2020
  hex 1040
  hex 0F80
  # colour table: index, red, green, blue
  be32 0
  be16 0 4
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x5555 0x5555 0x5555
  be16 2 0xBBBB 0xBBBB 0xBBBB
  be16 3 0x3333 0x3333 0x9999
  be16 4 0xEEEE 0xEEEE 0xEEEE
  # pixels, one hex digit each
  hex 0000111110000000
  hex 0001222221000000
  hex 0012222222100000
  hex 0122222222210000
  hex 1222222222221000
  hex 1223333333221000
  hex 1443333333441000
  hex 1443333333441000
  hex 1444444444441000
  hex 0144444444410000
  hex 0014444444100000
  hex 0001444441000000
  hex 0000111110000000
end

resource 'cicn' 9133 "CopRadioDisabledNormal" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0F80
  hex 1FC0
  hex 3FE0
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  hex 3FE0
  hex 1FC0
  hex 0F80
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x9999 0x9999 0x9999
  be16 2 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 0000111110000000
  hex 0001222221000000
  hex 0012222222100000
  hex 0122222222210000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 1222222222221000
  hex 0122222222210000
  hex 0012222222100000
  hex 0001222221000000
  hex 0000111110000000
end

resource 'cicn' 9134 "CopRadioDisabledChecked" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0F80
  hex 1FC0
  hex 3FE0
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  hex 3FE0
  hex 1FC0
  hex 0F80
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x9999 0x9999 0x9999
  be16 2 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 0000111110000000
  hex 0001222221000000
  hex 0012222222100000
  hex 0122222222210000
  hex 1222211122221000
  hex 1222111112221000
  hex 1222111112221000
  hex 1222111112221000
  hex 1222211122221000
  hex 0122222222210000
  hex 0012222222100000
  hex 0001222221000000
  hex 0000111110000000
end

resource 'cicn' 9135 "CopRadioDisabledMixed" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0F80
  hex 1FC0
  hex 3FE0
  hex 7FF0
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex FFF8
  hex 7FF0
  hex 3FE0
  hex 1FC0
  hex 0F80
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x9999 0x9999 0x9999
  be16 2 0xDDDD 0xDDDD 0xDDDD
  # pixels, one hex digit each
  hex 0000111110000000
  hex 0001222221000000
  hex 0012222222100000
  hex 0122222222210000
  hex 1222222222221000
  hex 1221111111221000
  hex 1221111111221000
  hex 1221111111221000
  hex 1222222222221000
  hex 0122222222210000
  hex 0012222222100000
  hex 0001222221000000
  hex 0000111110000000
end

resource 'cicn' 9136 "ArrowLeft" purgeable
  be32 0
  be16 0x8002 0 0 7 4 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 7 4
  be32 0
  be16 2 0 0 7 4
  be32 0
  # mask
  hex 1000
  hex 3000
  hex 7000
  hex F000
  hex 7000
  hex 3000
  hex 1000
  # one-bit image
  hex 1000
  hex 3000
  hex 7000
  hex F000
  hex 7000
  hex 3000
  hex 1000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 0001
  hex 0011
  hex 0111
  hex 1111
  hex 0111
  hex 0011
  hex 0001
end

resource 'cicn' 9137 "ArrowRight" purgeable
  be32 0
  be16 0x8002 0 0 7 4 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 7 4
  be32 0
  be16 2 0 0 7 4
  be32 0
  # mask
  hex 8000
  hex C000
  hex E000
  hex F000
  hex E000
  hex C000
  hex 8000
  # one-bit image
  hex 8000
  hex C000
  hex E000
  hex F000
  hex E000
  hex C000
  hex 8000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 1000
  hex 1100
  hex 1110
  hex 1111
  hex 1110
  hex 1100
  hex 1000
end

resource 'cicn' 9138 "ArrowTop" purgeable
  be32 0
  be16 0x8004 0 0 4 7 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 4 7
  be32 0
  be16 2 0 0 4 7
  be32 0
  # mask
  hex 1000
  hex 3800
  hex 7C00
  hex FE00
  # one-bit image
  hex 1000
  hex 3800
  hex 7C00
  hex FE00
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 00010000
  hex 00111000
  hex 01111100
  hex 11111110
end

resource 'cicn' 9139 "ArrowBottom" purgeable
  be32 0
  be16 0x8004 0 0 4 7 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 4 7
  be32 0
  be16 2 0 0 4 7
  be32 0
  # mask
  hex FE00
  hex 7C00
  hex 3800
  hex 1000
  # one-bit image
  hex FE00
  hex 7C00
  hex 3800
  hex 1000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 11111110
  hex 01111100
  hex 00111000
  hex 00010000
end

resource 'cicn' 9140 "ArrowLeftMac" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0000
  hex 0100
  hex 0300
  hex 0700
  hex 0FF0
  hex 1FF0
  hex 3FF0
  hex 1FF0
  hex 0FF0
  hex 0700
  hex 0300
  hex 0100
  hex 0000
  # one-bit image
  hex 0000
  hex 0100
  hex 0300
  hex 0500
  hex 09F0
  hex 1010
  hex 2010
  hex 1010
  hex 09F0
  hex 0500
  hex 0300
  hex 0100
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000100000000
  hex 0000001100000000
  hex 0000010100000000
  hex 0000100111110000
  hex 0001000000010000
  hex 0010000000010000
  hex 0001000000010000
  hex 0000100111110000
  hex 0000010100000000
  hex 0000001100000000
  hex 0000000100000000
  hex 0000000000000000
end

resource 'cicn' 9141 "ArrowRightMac" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0000
  hex 0400
  hex 0600
  hex 0700
  hex 7F80
  hex 7FC0
  hex 7FE0
  hex 7FC0
  hex 7F80
  hex 0700
  hex 0600
  hex 0400
  hex 0000
  # one-bit image
  hex 0000
  hex 0400
  hex 0600
  hex 0500
  hex 7C80
  hex 4040
  hex 4020
  hex 4040
  hex 7C80
  hex 0500
  hex 0600
  hex 0400
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000010000000000
  hex 0000011000000000
  hex 0000010100000000
  hex 0111110010000000
  hex 0100000001000000
  hex 0100000000100000
  hex 0100000001000000
  hex 0111110010000000
  hex 0000010100000000
  hex 0000011000000000
  hex 0000010000000000
  hex 0000000000000000
end

resource 'cicn' 9142 "ArrowTopMac" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0000
  hex 0000
  hex 0200
  hex 0700
  hex 0F80
  hex 1FC0
  hex 3FE0
  hex 7FF0
  hex 0F80
  hex 0F80
  hex 0F80
  hex 0F80
  hex 0000
  # one-bit image
  hex 0000
  hex 0000
  hex 0200
  hex 0500
  hex 0880
  hex 1040
  hex 2020
  hex 78F0
  hex 0880
  hex 0880
  hex 0880
  hex 0F80
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000000000
  hex 0000001000000000
  hex 0000010100000000
  hex 0000100010000000
  hex 0001000001000000
  hex 0010000000100000
  hex 0111100011110000
  hex 0000100010000000
  hex 0000100010000000
  hex 0000100010000000
  hex 0000111110000000
  hex 0000000000000000
end

resource 'cicn' 9143 "ArrowBottomMac" purgeable
  be32 0
  be16 0x8008 0 0 13 13 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 13 13
  be32 0
  be16 2 0 0 13 13
  be32 0
  # mask
  hex 0000
  hex 0F80
  hex 0F80
  hex 0F80
  hex 0F80
  hex 7FF0
  hex 3FE0
  hex 1FC0
  hex 0F80
  hex 0700
  hex 0200
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 0F80
  hex 0880
  hex 0880
  hex 0880
  hex 78F0
  hex 2020
  hex 1040
  hex 0880
  hex 0500
  hex 0200
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000111110000000
  hex 0000100010000000
  hex 0000100010000000
  hex 0000100010000000
  hex 0111100011110000
  hex 0010000000100000
  hex 0001000001000000
  hex 0000100010000000
  hex 0000010100000000
  hex 0000001000000000
  hex 0000000000000000
  hex 0000000000000000
end
