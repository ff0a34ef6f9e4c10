# Texts of import and export runs: format names (431, by kind + 1), run
# messages (440) and alerts (441, by the alert's item).
resource 'STR#' 431 "Import/export format names" purgeable
  strings
    "Text" "Fixed text" "DIF" "SYLK" "DBF" "QZIE" "XML"
  end
end

resource 'STR#' 440 "Import/export run messages" purgeable
  strings
    "" "" "" ""
    "Exporting "
    ""
    "Importing "
    " into "
    "Line"
    "" ""
    "Records exported by QZ Server"
    "Element types of records exported by QZ Server"
    "Column"
  end
end

resource 'STR#' 441 "Import/export alerts" purgeable
  strings
    "There are no records to export."
    "The document cannot be used."
    "The document cannot be opened or has no readable format."
    "The document cannot be created."
    "The settings were written by a version that cannot be read."
    "The document cannot be read."
    "The document cannot be written."
  end
end

resource 'STR#' 50 "Boolean texts" purgeable
  strings
    "" "" "" "" "" ""
    "True"
    "False"
  end
end
