# The names of the program's folders by item (an empty item takes the
# program's default name): 1 and 2 the plug-in folders, 5 the extensions,
# 10 the shared folder, 11 the network folder, 12 the components, 14 the
# favourite servers of the connection assistant.
resource 'STR#' 10135 "Folder names"
  strings
    "MacQZX"
    "WinQZX"
    ""
    ""
    "QZ Extensions"
    ""
    ""
    ""
    ""
    "QZ"
    "Network"
    "Components"
    ""
    "Favorite Servers"
  end
end
