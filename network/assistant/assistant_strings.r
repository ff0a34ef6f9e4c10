# The connection assistant's tab labels (items 3 to 7: favourites, the
# servers of TCP/IP, IPX and AppleTalk, a server typed by hand).
resource 'STR#' 1098 "Connection assistant"
  strings
    "Connection Assistant"
    "Choose a server"
    "Favorites"
    "TCP/IP"
    "IPX"
    "AppleTalk"
    "Manual"
  end
end
