# Texts of plug-in areas in the form editor: the placeholder's line by the
# document status (1 to 7; "$" names the storage field) and the alert of
# the framework's properties.
resource 'STR#' 11000 "Design area"
  strings
    "document kept in field $"
    "field $ must be a picture or BLOB field"
    "field $ must be a picture field"
    "field $ must be a BLOB field"
    "add a picture or BLOB field $ to keep the document"
    "add a picture field $ to keep the document"
    "add a BLOB field $ to keep the document"
  end
end

resource 'STR ' 11000 "NoProperties"
  pstring "This area has no properties."
end
