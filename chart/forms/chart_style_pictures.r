# The creation form's style pictures, after the type pictures
# (chart_type_pictures.r, which hold each type's first style): version 1
# pictures of 48 x 32 pixels in the same form.

resource 'PICT' 14551 "Area style 2 stacked" purgeable
  le16 70
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0xA000 0x4000
  byte 0x31
  be16 18 4 30 44
  byte 0x1A
  be16 0xE000 0xC000 0
  byte 0x31
  be16 10 4 18 24
  byte 0x31
  be16 6 24 18 44
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 30 2 30 46
  byte 0xFF
end

resource 'PICT' 14552 "Area style 3 100 per cent" purgeable
  le16 61
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0xA000 0x4000
  byte 0x31
  be16 16 4 30 44
  byte 0x1A
  be16 0xE000 0xC000 0
  byte 0x31
  be16 2 4 16 44
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 30 2 30 46
  byte 0xFF
end

resource 'PICT' 14553 "Area style 4 horizontal" purgeable
  le16 70
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0xA000 0x4000
  byte 0x31
  be16 2 2 16 22
  byte 0x31
  be16 16 2 30 34
  byte 0x1A
  be16 0xE000 0xC000 0
  byte 0x31
  be16 2 2 30 10
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 2 2 30 2
  byte 0xFF
end

resource 'PICT' 14554 "Area style 5 horizontal stacked" purgeable
  le16 70
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0xA000 0x4000
  byte 0x31
  be16 2 2 30 14
  byte 0x1A
  be16 0xE000 0xC000 0
  byte 0x31
  be16 2 14 16 30
  byte 0x31
  be16 16 14 30 38
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 2 2 30 2
  byte 0xFF
end

resource 'PICT' 14555 "Area style 6 horizontal 100 per cent" purgeable
  le16 61
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0xA000 0x4000
  byte 0x31
  be16 2 2 30 20
  byte 0x1A
  be16 0xE000 0xC000 0
  byte 0x31
  be16 2 20 30 46
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 2 2 30 2
  byte 0xFF
end

resource 'PICT' 14557 "Column style 2 from the middle" purgeable
  le16 63
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x31
  be16 6 6 16 14
  byte 0x31
  be16 16 20 26 28
  byte 0x31
  be16 4 34 16 42
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 16 2 16 46
  byte 0xFF
end

resource 'PICT' 14558 "Column style 3 horizontal" purgeable
  le16 63
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x31
  be16 4 2 10 18
  byte 0x31
  be16 13 2 19 34
  byte 0x31
  be16 22 2 28 44
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 2 2 30 2
  byte 0xFF
end

resource 'PICT' 14559 "Column style 4 horizontal from the middle" purgeable
  le16 63
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x31
  be16 4 10 10 24
  byte 0x31
  be16 13 24 19 40
  byte 0x31
  be16 22 6 28 24
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 2 24 30 24
  byte 0xFF
end

resource 'PICT' 14560 "Column style 5 stacked" purgeable
  le16 97
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x31
  be16 18 6 30 14
  byte 0x31
  be16 14 20 30 28
  byte 0x31
  be16 10 34 30 42
  byte 0x1A
  be16 0xE000 0xC000 0
  byte 0x31
  be16 10 6 18 14
  byte 0x31
  be16 4 20 14 28
  byte 0x31
  be16 2 34 10 42
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 30 2 30 46
  byte 0xFF
end

resource 'PICT' 14561 "Column style 6 100 per cent" purgeable
  le16 97
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x31
  be16 14 6 30 14
  byte 0x31
  be16 20 20 30 28
  byte 0x31
  be16 10 34 30 42
  byte 0x1A
  be16 0xE000 0xC000 0
  byte 0x31
  be16 2 6 14 14
  byte 0x31
  be16 2 20 20 28
  byte 0x31
  be16 2 34 10 42
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 30 2 30 46
  byte 0xFF
end

resource 'PICT' 14562 "Column style 7 horizontal stacked" purgeable
  le16 97
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x31
  be16 4 2 10 16
  byte 0x31
  be16 13 2 19 12
  byte 0x31
  be16 22 2 28 20
  byte 0x1A
  be16 0xE000 0xC000 0
  byte 0x31
  be16 4 16 10 30
  byte 0x31
  be16 13 12 19 36
  byte 0x31
  be16 22 20 28 40
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 2 2 30 2
  byte 0xFF
end

resource 'PICT' 14563 "Column style 8 horizontal 100 per cent" purgeable
  le16 97
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x31
  be16 4 2 10 18
  byte 0x31
  be16 13 2 19 30
  byte 0x31
  be16 22 2 28 12
  byte 0x1A
  be16 0xE000 0xC000 0
  byte 0x31
  be16 4 18 10 46
  byte 0x31
  be16 13 30 19 46
  byte 0x31
  be16 22 12 28 46
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 2 2 30 2
  byte 0xFF
end

resource 'PICT' 14566 "Line style 2 markers" purgeable
  le16 72
  le16 0 0 32 48
  byte 0x11 0x01
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x31
  be16 24 2 28 6
  byte 0x31
  be16 10 14 14 18
  byte 0x31
  be16 16 26 20 30
  byte 0x31
  be16 2 40 6 44
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 30 2 30 46
  byte 0xFF
end

resource 'PICT' 14567 "Line style 3 lines only" purgeable
  le16 107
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
  be16 0xC000 0x2000 0x2000
  byte 0x20
  be16 20 4 22 16
  byte 0x20
  be16 22 16 10 28
  byte 0x20
  be16 10 28 14 42
  byte 0x1A
  be16 0 0 0
  byte 0x20
  be16 30 2 30 46
  byte 0xFF
end

resource 'PICT' 14571 "3-D column style 2 tops" purgeable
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
  be16 14 12 16 18
  byte 0x31
  be16 8 24 10 30
  byte 0x1A
  be16 0x2000 0x4000 0xC000
  byte 0x31
  be16 16 8 18 14
  byte 0x31
  be16 10 20 12 26
  byte 0x31
  be16 4 32 6 38
  byte 0xFF
end

resource 'PICT' 14575 "3-D surface style 2 tops" purgeable
  le16 116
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
  be16 20 10 8 24
  byte 0x20
  be16 8 24 14 38
  byte 0x07
  be16 1 1
  byte 0x1A
  be16 0x2000 0xA000 0x4000
  byte 0x20
  be16 26 6 12 20
  byte 0x20
  be16 12 20 18 34
  byte 0x20
  be16 18 34 8 44
  byte 0xFF
end

resource 'PICT' 14577 "3-D triangle style 2 flipped" purgeable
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
  be16 8 8 26 22
  byte 0x20
  be16 26 22 12 36
  byte 0x20
  be16 12 36 8 8
  byte 0x20
  be16 26 22 20 42
  byte 0x20
  be16 20 42 12 36
  byte 0xFF
end

resource 'PICT' 14579 "3-D spike style 2 square markers" purgeable
  le16 126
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
  byte 0x20
  be16 26 10 12 10
  byte 0x20
  be16 24 20 6 20
  byte 0x20
  be16 27 30 16 30
  byte 0x20
  be16 25 40 10 40
  byte 0x31
  be16 10 8 14 12
  byte 0x31
  be16 4 18 8 22
  byte 0x31
  be16 14 28 18 32
  byte 0x31
  be16 8 38 12 42
  byte 0xFF
end
