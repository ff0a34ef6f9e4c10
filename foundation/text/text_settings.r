# The display settings ('INT4' 0): 16-bit fields, stored big-endian. The
# start-up code reads the default font (offset 0) and size (offset 4) and the
# three digit-zero characters (offsets 28, 30 and 32, one character in each
# 16-bit field) that the number and date readers accept.
resource 'INT4' 0 "Display settings"
  be16 4        # default font
  be16 0
  be16 9        # default size
  be16 0 0
  hex 00000000 00000000 00000000 00000000 0000   # offsets 10 to 27
  be16 0x30 0x30 0x30   # digit zeros: "0" three times
end
