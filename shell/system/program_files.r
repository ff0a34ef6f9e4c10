# Names of the preferences file and of the shared resource file, both in the
# shared QZ folder (program_folders.cpp); their extension becomes "RSR".
resource 'STR#' 2 "Preferences files" purgeable
  strings
    "QZ Preferences"
    "QZ Shared"
  end
end
