# The size box of framework windows: three etched diagonals in the corner
# of a 16 x 16 box (VPort::DrawSizeBox paints the face first). Laid out as
# the look pictures are (look_pictures.r).

resource 'cicn' 9144 "GrowWin95" purgeable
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
  hex 0001
  hex 0003
  hex 0007
  hex 000E
  hex 001D
  hex 003B
  hex 0077
  hex 00EE
  hex 01DD
  hex 03BB
  hex 0777
  hex 0EEE
  hex 1DDC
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
  hex 0000
  hex 0000
  hex 0000
  # colour table: index, red, green, blue
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x8080 0x8080 0x8080
  # pixels, one hex digit each
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000000000000
  hex 0000000000000001
  hex 0000000000000011
  hex 0000000000000110
  hex 0000000000001100
  hex 0000000000011001
  hex 0000000000110011
  hex 0000000001100110
  hex 0000000011001100
  hex 0000000110011001
  hex 0000001100110011
  hex 0000011001100110
  hex 0000110011001100
end
