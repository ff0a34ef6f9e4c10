# The alert of a missing mandatory value is put together from the pieces of
# list 146: item 1, the field's name, item 2, then item 3 and the subtable
# field's name, or item 4 and the table's name in the language's table
# brackets, then item 5.
resource 'STR#' 146 "Mandatory fields" purgeable
  strings
    "A value is required in the field \""
    "\""
    " of the subtable "
    " of the table "
    "."
  end
end
