# The swap templates of the program's resources: the keywords (string list
# 10132, entry k + 1 for element kind k; entry 1 is never a keyword, and kinds
# 9 and 10 are made by the reader, so their entries stay empty) and the
# template description ('Swap' 256), one line per text item.
#
# A template starts with a line "Name number" and ends with "end". Fields:
#   byte [n] | byte name      skip n bytes (a named field: one)
#   short [n] | short name    n 16-bit integers (named: one, its value kept)
#   long [n] | long name      n 32-bit integers
#   extended [n]              skip n 10-byte reals
#   pstring                   skip a length byte and its text
#   skip n                    skip n bytes
#   array field Template      Template as often as the earlier field says
#   repeat n Template         Template n times
#   variant field ... endvariant, case value ... endcase
#   align2, align4            to the next 2- or 4-byte offset

resource 'STR#' 10132 "Swap keywords"
  strings
    "template"
    "byte" "short" "long" "pstring" "skip" "array" "repeat" "end"
    "" ""
    "extended" "variant" "case" "endvariant" "endcase" "align2" "align4"
  end
end

resource 'Swap' 256 "Swap templates"
  # 1: the 36-byte header of a resource file.
  text "ResFileHeader 1\r"
  text "long version\r"
  text "long dataLength\r"
  text "long mapPosition\r"
  text "long pageTablePosition\r"
  text "long mapSize\r"
  text "long flags\r"
  text "long marker\r"
  text "long [2]\r"
  text "end\r"
  # 2: one 20-byte entry of a resource map.
  text "ResMapEntry 2\r"
  text "long handle\r"
  text "long dataPosition\r"
  text "long storedSize\r"
  text "short attributes\r"
  text "short id\r"
  text "long stamp\r"
  text "end\r"
  # 4: a type block of a resource map: its entry count, its type, its entries.
  text "ResTypeBlock 4\r"
  text "short count\r"
  text "long type\r"
  text "array count ResMapEntry\r"
  text "end\r"
  # 16: one 44-byte entry of the project method list ('TPQZ').
  text "MethodEntry 16\r"
  text "byte [32]\r"
  text "short id\r"
  text "long block\r"
  text "short group\r"
  text "byte [4]\r"
  text "end\r"
  # 51: the program's 92-byte settings record ('CUST'): 16-bit fields to
  # 40 (the window corners are points), the two memory sizes, 16-bit fields on.
  text "AppSettings 51\r"
  text "short [20]\r"
  text "long [2]\r"
  text "short [22]\r"
  text "end\r"
  # 31: the 16-byte head of a token stream: marker, bytes used, size.
  text "TokenStreamHead 31\r"
  text "short marker\r"
  text "short used\r"
  text "long size\r"
  text "byte [8]\r"
  text "end\r"
end
