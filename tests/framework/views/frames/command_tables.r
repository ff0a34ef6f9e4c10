# Command tables for the command tests: a table with a radio group, titles
# taken from a string list and an ignored entry, and small tables for the
# edge cases of loading.

resource 'STR#' 9100 "Command titles"
  strings
    "Bold" "Italic"
  end
end

# Command 10 leads the group named "Align"; entry 0 is ignored.
resource 'XCOM' 500
  be16 5
  be32 1
  pstring "Undo"
  hex 000000000000000000000000000000000000000000000000000000
  be32 20
  pstring ":9100,2"
  hex 000000000000000000000000000000000000000000000000
  be32 0
  pstring "Nothing"
  hex 000000000000000000000000000000000000000000000000
  be32 -10
  pstring "Align"
  hex 0000000000000000000000000000000000000000000000000000
  be32 7
  pstring "Select all"
  hex 000000000000000000000000000000000000000000
end

# The members of "Align"; an entry numbered like the leader is skipped.
resource 'XCOM' 501 "Align"
  be16 4
  be32 11
  pstring "Left"
  hex 000000000000000000000000000000000000000000000000000000
  be32 12
  pstring "Centre"
  hex 00000000000000000000000000000000000000000000000000
  be32 10
  pstring "Itself"
  hex 00000000000000000000000000000000000000000000000000
  be32 13
  pstring ":9100,1"
  hex 000000000000000000000000000000000000000000000000
end

# Claims three entries, holds one.
resource 'XCOM' 502
  be16 3
  be32 5
  pstring "Paste"
  hex 0000000000000000000000000000000000000000000000000000
end

# A later entry takes the place of an earlier one.
resource 'XCOM' 503
  be16 2
  be32 5
  pstring "First"
  hex 0000000000000000000000000000000000000000000000000000
  be32 5
  pstring "Second"
  hex 00000000000000000000000000000000000000000000000000
end

# A leader whose members are nowhere.
resource 'XCOM' 504
  be16 1
  be32 -30
  pstring "No such group"
  hex 000000000000000000000000000000000000
end

# No place can be reserved for the second entry: loading stops there.
resource 'XCOM' 505
  be16 3
  be32 3
  pstring "Cut"
  hex 00000000000000000000000000000000000000000000000000000000
  be32 2147483647
  pstring "Huge"
  hex 000000000000000000000000000000000000000000000000000000
  be32 4
  pstring "Copy"
  hex 000000000000000000000000000000000000000000000000000000
end


# A leader whose group is the table itself: no members, the rest still read.
resource 'XCOM' 506 "Itself"
  be16 2
  be32 -31
  pstring "Itself"
  hex 00000000000000000000000000000000000000000000000000
  be32 6
  pstring "Clear"
  hex 0000000000000000000000000000000000000000000000000000
end
