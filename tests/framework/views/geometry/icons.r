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
