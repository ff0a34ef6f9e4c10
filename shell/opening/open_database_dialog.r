# The open-database dialog's texts, pictures and file dialogs.
# Explanations: the pop-up's entries (list 1087), for each a picture and a
# text ('PICT' and 'TEXT' 689 + n). A picture's size word and frame are in
# machine order, as the layer's handles hold them; its opcodes are big-endian.
resource 'STR#' 1087 "Open database methods" purgeable
  strings
    "Create a new database"
    "Open a database of the list"
    "Open another database"
  end
end
# Items 15 and 16 go around the path of a structure that is missing; 18 is
# the template structure's file name in the Templates folder.
resource 'STR#' 1091 "Open database" purgeable
  strings
    "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "The database \""
    "\" cannot be found. Remove it from the list?"
    ""
    "Template.QZB"
  end
end
# Item 2: the open dialog's button for a new data file instead.
resource 'STR#' 128 "Data file dialog" purgeable
  strings
    "Choose the data file"
    "New..."
  end
end
resource 'TEXT' 690 purgeable
  text "Create a new, empty database: choose its name and place; it may get a folder of its own and start as a copy of the template."
end
resource 'TEXT' 691 purgeable
  text "Open a database of the list: the structures opened lately, with their data files and the kind of code to run."
end
resource 'TEXT' 692 purgeable
  text "Open another database: choose its structure file; it joins the list."
end
resource 'TEXT' 693 purgeable
  text "The list remembers the last fifty databases opened."
end
resource 'PICT' 678 "Interpreted" purgeable
  le16 0
  le16 0 0 16 16
  hex 1101
  hex 30
  be16 0 0 16 16
  hex 31
  be16 4 4 12 12
  hex ff
end
resource 'PICT' 679 "Compiled" purgeable
  le16 0
  le16 0 0 16 16
  hex 1101
  hex 30
  be16 0 0 16 16
  hex 31
  be16 4 4 12 12
  hex ff
end
resource 'PICT' 680 "Both" purgeable
  le16 0
  le16 0 0 16 16
  hex 1101
  hex 30
  be16 0 0 16 16
  hex 31
  be16 4 4 12 12
  hex ff
end
resource 'PICT' 681 "Missing" purgeable
  le16 0
  le16 0 0 16 16
  hex 1101
  hex 30
  be16 0 0 16 16
  hex ff
end
resource 'PICT' 690 "New" purgeable
  le16 0
  le16 0 0 60 60
  hex 1101
  hex 30
  be16 0 0 60 60
  hex 31
  be16 15 15 45 45
  hex ff
end
resource 'PICT' 691 "List" purgeable
  le16 0
  le16 0 0 60 60
  hex 1101
  hex 30
  be16 0 0 60 60
  hex 31
  be16 15 15 45 45
  hex ff
end
resource 'PICT' 692 "Other" purgeable
  le16 0
  le16 0 0 60 60
  hex 1101
  hex 30
  be16 0 0 60 60
  hex 31
  be16 15 15 45 45
  hex ff
end
resource 'PICT' 693 "Memory" purgeable
  le16 0
  le16 0 0 60 60
  hex 1101
  hex 30
  be16 0 0 60 60
  hex 31
  be16 15 15 45 45
  hex ff
end
# File dialog descriptions (stored big-endian, as the framework's types
# are): flags, two values, the title in 32 bytes, the default line, the
# count, then the lines.
# Save lines: name (32 bytes), main type, type (none: the name stays as
# typed), a value.
resource 'FPUT' 128 "New database"
  be16 0 0 0
  hex 0c4e657720646174616261736500000000000000000000000000000000000000
  be16 1 2
  hex 0844617461626173650000000000000000000000000000000000000000000000
  be32 'BAS5' 0 0
  hex 10446174616261736520286f7468657229000000000000000000000000000000
  be32 'BASN' 0 0
end
resource 'FPUT' 129 "New data file"
  be16 0 0 0
  hex 0d4e657720646174612066696c65000000000000000000000000000000000000
  be16 1 1
  hex 09446174612066696c6500000000000000000000000000000000000000000000
  be32 'DAT5' 0 0
end
# Open lines: name (32 bytes), main type, the count of further types.
resource 'FGET' 130 "Open a database"
  be16 0 0 0
  hex 0f4f70656e206120646174616261736500000000000000000000000000000000
  be16 1 1
  hex 0844617461626173650000000000000000000000000000000000000000000000
  be32 'BAS5'
  be16 0
end
resource 'FGET' 131 "Choose the data file"
  be16 0 0 0
  hex 1443686f6f73652074686520646174612066696c650000000000000000000000
  be16 1 1
  hex 09446174612066696c6500000000000000000000000000000000000000000000
  be32 'DAT5'
  be16 0
end
