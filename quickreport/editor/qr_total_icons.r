# The pictures of the five total operations (sum, average, minimum,
# maximum, count) that the editor's total cells show beside their labels:
# 10 by 10 pictures of the version-1 format, lines and ovals in the pen's
# default black.

resource 'PICT' 659 "Total sum" purgeable
  be16 49
  be16 0 0 10 10
  byte 0x11 0x01
  byte 0x20
  be16 1 2 1 8
  byte 0x20
  be16 1 2 4 5
  byte 0x20
  be16 4 5 8 2
  byte 0x20
  be16 8 2 8 8
  byte 0xFF
end

resource 'PICT' 660 "Total average" purgeable
  be16 31
  be16 0 0 10 10
  byte 0x11 0x01
  byte 0x50
  be16 1 1 9 9
  byte 0x20
  be16 9 0 0 9
  byte 0xFF
end

resource 'PICT' 661 "Total minimum" purgeable
  be16 49
  be16 0 0 10 10
  byte 0x11 0x01
  byte 0x20
  be16 8 1 8 8
  byte 0x20
  be16 1 5 6 5
  byte 0x20
  be16 3 2 6 5
  byte 0x20
  be16 3 8 6 5
  byte 0xFF
end

resource 'PICT' 662 "Total maximum" purgeable
  be16 49
  be16 0 0 10 10
  byte 0x11 0x01
  byte 0x20
  be16 1 1 1 8
  byte 0x20
  be16 8 5 3 5
  byte 0x20
  be16 6 2 3 5
  byte 0x20
  be16 6 8 3 5
  byte 0xFF
end

resource 'PICT' 663 "Total count" purgeable
  be16 49
  be16 0 0 10 10
  byte 0x11 0x01
  byte 0x20
  be16 1 3 8 3
  byte 0x20
  be16 1 6 8 6
  byte 0x20
  be16 3 1 3 8
  byte 0x20
  be16 6 1 6 8
  byte 0xFF
end
