# The program's settings record, 92 bytes (application_main.h, default_fonts.h).
# Converted by swap template 51: 16-bit fields, then the two 32-bit memory
# sizes at 40 and 44, then 16-bit fields.
resource 'CUST' 0 "Settings"
  be16 0 0 0 0 0 0 0 0 0 0 0 0 0   # 0 to 24
  be16 0                           # 26 placement of the main window
  be16 0 0                         # 28 first corner (v, h)
  be16 0 0                         # 32 second corner (v, h)
  be16 0 0                         # 36
  be32 50000                       # 40 size kept for the memory checks
  be32 300000                      # 44 memory required, bytes
  be16 0 0 0 0 0 0                 # 48 to 58
  be16 0                           # 60 least leading of a font, 1/256 pixel
  be16 0 0 0 0 0                   # 62 to 70
  be16 0                           # 72 line grid of the fonts (0: none)
  be16 0                           # 74 lines of the grid per step
  be16 0 0 0                       # 76 to 80
  be16 64                          # 82 database cache, units of 16384 bytes
  be16 2                           # 84 memory blocks
  be16 768                         # 86 memory block size, KB
  be16 0 0                         # 88, 90
end
