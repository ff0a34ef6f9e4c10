# Small tables that only the converter's tests use.

# A multi-byte set (script 1): two-byte keys, and one single byte (0xB1).
resource 'winu' 1
  be16 2 4
  be16 0x3000
  hex 8140
  be16 0x3041
  hex 82A0
  be16 0x4E9C
  hex 889F
  be16 0xFF71
  hex B100
end

resource 'uwin' 1
  be16 2 4
  be16 0x3000 0x3000
  hex 8140
  be16 0x3041 0x3041
  hex 82A0
  be16 0x4E9C 0x4E9C
  hex 889F
  be16 0xFF71 0xFF71
  hex B100
end

resource 'macu' 1
  be16 2 1
  be16 0x3000
  hex 8140
end

resource 'umac' 1
  be16 2 1
  be16 0x3000 0x3000
  hex 8140
end

# A damaged table (script 2): one-byte keys, but only ten of the 256 words.
resource 'winu' 2
  be16 1
  be16 0 1 2 3 4 5 6 7 8 9
end
