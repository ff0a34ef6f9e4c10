# Messages of subform row editing. Items before them fill the lists' places,
# for the other users of the same lists.
resource 'STR#' 154 "Record deletion" purgeable
  strings
    ""
    "This record is in use by another process: it cannot be deleted now."
  end
end

resource 'STR#' 160 "Record creation" purgeable
  strings
    ""
    "You are not allowed to add records to the related table."
    "" ""
    "You are not allowed to add records to this table."
  end
end
