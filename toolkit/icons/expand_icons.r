# The expand pictures of lists, drawn for this program: hierarchical lists'
# boxes of appearance 2 (138 collapsed, 139 expanded) and triangles of
# appearance 1 (140, 141), and the list control's boxes beside its tree
# lines (858, 859). 4-bit pixels; the colour table lists the colours used.

# A box with a plus.
resource 'cicn' 138 "List box collapsed" purgeable
  be32 0
  be16 0x8006 0 0 9 9 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 9 9
  be32 0
  be16 2 0 0 9 9
  be32 0
  # mask
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  # one-bit image
  hex FF80
  hex 8080
  hex 8880
  hex 8880
  hex BE80
  hex 8880
  hex 8880
  hex 8080
  hex FF80
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 111111111000
  hex 100000001000
  hex 100010001000
  hex 100010001000
  hex 101111101000
  hex 100010001000
  hex 100010001000
  hex 100000001000
  hex 111111111000
end

# A box with a minus.
resource 'cicn' 139 "List box expanded" purgeable
  be32 0
  be16 0x8006 0 0 9 9 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 9 9
  be32 0
  be16 2 0 0 9 9
  be32 0
  # mask
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  # one-bit image
  hex FF80
  hex 8080
  hex 8080
  hex 8080
  hex BE80
  hex 8080
  hex 8080
  hex 8080
  hex FF80
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 111111111000
  hex 100000001000
  hex 100000001000
  hex 100000001000
  hex 101111101000
  hex 100000001000
  hex 100000001000
  hex 100000001000
  hex 111111111000
end

# A triangle pointing right.
resource 'cicn' 140 "List triangle collapsed" purgeable
  be32 0
  be16 0x8006 0 0 10 10 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 10 10
  be32 0
  be16 2 0 0 10 10
  be32 0
  # mask
  hex 0000
  hex 2000
  hex 3000
  hex 3800
  hex 3C00
  hex 3C00
  hex 3800
  hex 3000
  hex 2000
  hex 0000
  # one-bit image
  hex 0000
  hex 2000
  hex 3000
  hex 3800
  hex 3C00
  hex 3C00
  hex 3800
  hex 3000
  hex 2000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  be16 2 0x4040 0x4040 0x4040
  # pixels, one hex digit each
  hex 000000000000
  hex 001000000000
  hex 001100000000
  hex 001210000000
  hex 001221000000
  hex 001221000000
  hex 001210000000
  hex 001100000000
  hex 001000000000
  hex 000000000000
end

# A triangle pointing down.
resource 'cicn' 141 "List triangle expanded" purgeable
  be32 0
  be16 0x8006 0 0 10 10 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 10 10
  be32 0
  be16 2 0 0 10 10
  be32 0
  # mask
  hex 0000
  hex 0000
  hex FF80
  hex 7F00
  hex 3E00
  hex 1C00
  hex 0800
  hex 0000
  hex 0000
  hex 0000
  # one-bit image
  hex 0000
  hex 0000
  hex FF80
  hex 7F00
  hex 3E00
  hex 1C00
  hex 0800
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x0000 0x0000
  be16 2 0x4040 0x4040 0x4040
  # pixels, one hex digit each
  hex 000000000000
  hex 000000000000
  hex 111111111000
  hex 012222210000
  hex 001222100000
  hex 000121000000
  hex 000010000000
  hex 000000000000
  hex 000000000000
  hex 000000000000
end

# A grey box with a plus.
resource 'cicn' 858 "Tree box collapsed" purgeable
  be32 0
  be16 0x8006 0 0 9 9 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 9 9
  be32 0
  be16 2 0 0 9 9
  be32 0
  # mask
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  # one-bit image
  hex 0000
  hex 0000
  hex 0800
  hex 0800
  hex 3E00
  hex 0800
  hex 0800
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 111111111000
  hex 100000001000
  hex 100020001000
  hex 100020001000
  hex 102222201000
  hex 100020001000
  hex 100020001000
  hex 100000001000
  hex 111111111000
end

# A grey box with a minus.
resource 'cicn' 859 "Tree box expanded" purgeable
  be32 0
  be16 0x8006 0 0 9 9 0 0
  be32 0 0x00480000 0x00480000
  be16 0 4 1 4
  be32 0 0 0
  be32 0
  be16 2 0 0 9 9
  be32 0
  be16 2 0 0 9 9
  be32 0
  # mask
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  hex FF80
  # one-bit image
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  hex 3E00
  hex 0000
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 2
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  be16 2 0x0000 0x0000 0x0000
  # pixels, one hex digit each
  hex 111111111000
  hex 100000001000
  hex 100000001000
  hex 100000001000
  hex 102222201000
  hex 100000001000
  hex 100000001000
  hex 100000001000
  hex 111111111000
end
