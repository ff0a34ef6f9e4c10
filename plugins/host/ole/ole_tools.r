# The OLE tools' own resources: the design-mode texts (items 2 and 3 are
# formatted with the area name and the field reference, in that order), the
# placeholder picture stored in front of every object in its field, the
# design-mode icon, and the program's texts of the package (item 1 painted
# in every area while OLE is not available).
resource 'STR#' 14951 "Ole Tools design"
  strings
    ""
    "OLE area %s: no picture or BLOB field %s to store its object in."
    "OLE area %s: its object is stored in %s."
  end
end

resource 'STR#' 14952 "Ole Tools texts"
  strings
    "Ole initialisation failed. Windows 95 or Windows NT 3.5.1 is mandatory."
    "Objects..."
  end
end

# The size word and frame in machine order; the opcodes big-endian.
resource 'PICT' 14951 "OLE object" purgeable
  le16 0
  le16 0 0 32 32
  hex 1101
  hex 30
  be16 2 2 30 28
  hex 31
  be16 12 8 28 30
  hex ff
end

# 32 x 32, one bit deep: white and a dark blue.
resource 'cicn' 14951 "OLE area" purgeable
  be32 0
  be16 0x8004
  be16 0 0 32 32
  be16 0 0
  be32 0 0x00480000 0x00480000
  be16 0 1 1 1
  be32 0 0 0
  be32 0
  be16 4 0 0 32 32
  be32 0
  be16 4 0 0 32 32
  be32 0
  hex 00000000 00000000 3FFFFFF0 3FFFFFF0 3FFFFFF0 3FFFFFF0 3FFFFFF0 3FFFFFF0
  hex 3FFFFFF0 3FFFFFF0 3FFFFFF0 3FFFFFF0 3FFFFFFC 3FFFFFFC 3FFFFFFC 3FFFFFFC
  hex 3FFFFFFC 3FFFFFFC 3FFFFFFC 3FFFFFFC 3FFFFFFC 3FFFFFFC 3FFFFFFC 3FFFFFFC
  hex 3FFFFFFC 3FFFFFFC 3FFFFFFC 3FFFFFFC 3FFFFFF0 3FFFFFF0 00000000 00000000
  hex 00000000 00000000 3FFFFFF0 20000010 20000010 20000010 20000010 20000010
  hex 20000010 20000010 20000010 20000010 20FFFFFC 20FFFFFC 20FFFFFC 20FFFFFC
  hex 20E0001C 20E0001C 20FFFFFC 20E0001C 20E0001C 20FFFFFC 20E0001C 20E0001C
  hex 20FFFFFC 20FFFFFC 20FFFFFC 20FFFFFC 20000010 3FFFFFF0 00000000 00000000
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0x0000 0x3333 0x9999
  hex 00000000 00000000 3FFFFFF0 20000010 20000010 20000010 20000010 20000010
  hex 20000010 20000010 20000010 20000010 20FFFFFC 20FFFFFC 20FFFFFC 20FFFFFC
  hex 20E0001C 20E0001C 20FFFFFC 20E0001C 20E0001C 20FFFFFC 20E0001C 20E0001C
  hex 20FFFFFC 20FFFFFC 20FFFFFC 20FFFFFC 20000010 3FFFFFF0 00000000 00000000
end
