# The picture of the list page's links to its records when the session keeps
# the default (a record card: a frame with three lines of text), 16 x 16.
# The size and frame words are in machine order, as a picture the layer
# records keeps them; the opcodes that follow are big-endian.
resource 'PICT' 996 "Record link" purgeable
  le16 0
  le16 0 0 16 16
  hex 1101
  hex 30
  be16 1 2 15 14
  hex 31
  be16 4 4 5 12
  hex 31
  be16 7 4 8 12
  hex 31
  be16 10 4 11 10
  hex ff
end
