# The chart-type form's pictures, one per type and family: version 1
# pictures of 48 x 32 pixels whose size word and frame are in the
# machine's order (as the layer keeps them in a picture's handle), then
# big-endian opcodes and data.

resource 'PICT' 14550 "Area type" purgeable
  le16 70
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0xA000 0x4000
  byte 0x31
  be16 14 4 30 24
  byte 0x31
  be16 8 24 30 44
  byte 0x1A
  be16 0xE000 0xC000 0
  byte 0x31
  be16 22 4 30 44
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 30 2 30 46
  byte 0xFF
end

resource 'PICT' 14556 "Column type" purgeable
  le16 63
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x31
  be16 18 6 30 14
  byte 0x31
  be16 8 20 30 28
  byte 0x31
  be16 2 34 30 42
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 30 2 30 46
  byte 0xFF
end

resource 'PICT' 14564 "Picture type" purgeable
  le16 104
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x31
  be16 22 6 28 12
  byte 0x31
  be16 16 6 22 12
  byte 0x1A
  be16 0xC000 0x2000 0x2000
  byte 0x31
  be16 22 20 28 26
  byte 0x31
  be16 16 20 22 26
  byte 0x31
  be16 10 20 16 26
  byte 0x1A
  be16 0x2000 0xA000 0x4000
  byte 0x31
  be16 22 34 28 40
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 30 2 30 46
  byte 0xFF
end

resource 'PICT' 14565 "Line type" purgeable
  le16 73
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x07
  be16 2 2
  byte 0x20
  be16 26 4 12 16
  byte 0x20
  be16 12 16 18 28
  byte 0x20
  be16 18 28 4 42
  byte 0x07
  be16 1 1
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 30 2 30 46
  byte 0xFF
end

resource 'PICT' 14568 "Pie type" purgeable
  le16 63
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0xC000 0x2000 0x2000
  byte 0x51
  be16 2 10 30 38
  byte 0x1A
  be16 0 0 0
  byte 0x50
  be16 2 10 30 38
  byte 0x20
  be16 16 24 2 24
  byte 0x20
  be16 16 24 26 34
  byte 0xFF
end

resource 'PICT' 14569 "Polar type" purgeable
  le16 73
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x8000 0x8000 0x8000
  byte 0x50
  be16 2 10 30 38
  byte 0x50
  be16 9 17 23 31
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x07
  be16 2 2
  byte 0x20
  be16 16 24 4 30
  byte 0x20
  be16 16 24 24 14
  byte 0x07
  be16 1 1
  byte 0xFF
end

resource 'PICT' 14570 "3-D column type" purgeable
  le16 106
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x8000 0x8000 0x8000
  byte 0x20
  be16 30 2 24 12
  byte 0x20
  be16 24 12 24 46
  byte 0x20
  be16 24 12 2 12
  byte 0x1A
  be16 0x1000 0x2000 0x6000
  byte 0x31
  be16 14 12 26 18
  byte 0x31
  be16 8 24 26 30
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x31
  be16 16 8 28 14
  byte 0x31
  be16 10 20 28 26
  byte 0x31
  be16 4 32 28 38
  byte 0xFF
end

resource 'PICT' 14572 "3-D line type" purgeable
  le16 91
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x8000 0x8000 0x8000
  byte 0x20
  be16 30 2 24 12
  byte 0x20
  be16 24 12 24 46
  byte 0x20
  be16 24 12 2 12
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x07
  be16 3 3
  byte 0x20
  be16 26 6 14 18
  byte 0x20
  be16 14 18 20 30
  byte 0x20
  be16 20 30 8 42
  byte 0x07
  be16 1 1
  byte 0xFF
end

resource 'PICT' 14573 "3-D area type" purgeable
  le16 79
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x8000 0x8000 0x8000
  byte 0x20
  be16 30 2 24 12
  byte 0x20
  be16 24 12 24 46
  byte 0x20
  be16 24 12 2 12
  byte 0x1A
  be16 0x2000 0xA000 0x4000
  byte 0x31
  be16 12 12 24 44
  byte 0x1A
  be16 0xE000 0xC000 0
  byte 0x31
  be16 18 6 30 38
  byte 0xFF
end

resource 'PICT' 14574 "3-D surface type" purgeable
  le16 133
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x8000 0x8000 0x8000
  byte 0x20
  be16 30 2 24 12
  byte 0x20
  be16 24 12 24 46
  byte 0x20
  be16 24 12 2 12
  byte 0x1A
  be16 0x2000 0xA000 0x4000
  byte 0x20
  be16 26 6 12 20
  byte 0x20
  be16 12 20 18 34
  byte 0x20
  be16 18 34 8 44
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x20
  be16 20 10 8 24
  byte 0x20
  be16 8 24 14 38
  byte 0x20
  be16 26 6 20 10
  byte 0x20
  be16 12 20 8 24
  byte 0x20
  be16 18 34 14 38
  byte 0xFF
end

resource 'PICT' 14576 "3-D triangle type" purgeable
  le16 99
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x8000 0x8000 0x8000
  byte 0x20
  be16 30 2 24 12
  byte 0x20
  be16 24 12 24 46
  byte 0x20
  be16 24 12 2 12
  byte 0x1A
  be16 0xC000 0x2000 0x2000
  byte 0x20
  be16 26 8 8 22
  byte 0x20
  be16 8 22 22 36
  byte 0x20
  be16 22 36 26 8
  byte 0x20
  be16 8 22 14 42
  byte 0x20
  be16 14 42 22 36
  byte 0xFF
end

resource 'PICT' 14578 "3-D spike type" purgeable
  le16 100
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x8000 0x8000 0x8000
  byte 0x20
  be16 30 2 24 12
  byte 0x20
  be16 24 12 24 46
  byte 0x20
  be16 24 12 2 12
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x07
  be16 2 2
  byte 0x20
  be16 26 10 12 10
  byte 0x20
  be16 24 20 6 20
  byte 0x20
  be16 27 30 16 30
  byte 0x20
  be16 25 40 10 40
  byte 0x07
  be16 1 1
  byte 0xFF
end

resource 'PICT' 14580 "XY type" purgeable
  le16 81
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0xC000 0x2000 0x2000
  byte 0x51
  be16 20 8 24 12
  byte 0x51
  be16 12 18 16 22
  byte 0x51
  be16 16 28 20 32
  byte 0x51
  be16 4 38 8 42
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 30 4 30 46
  byte 0x20
  be16 2 4 30 4
  byte 0xFF
end
