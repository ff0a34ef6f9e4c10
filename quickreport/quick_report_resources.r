# The quick reports' default HTML page: every tag a page of a report may use
# (the character set, the six band texts, the title row and the data rows
# with a cell pattern for every column and one for the first column only).
resource 'TEXT' 14900 "Quick report page"
  text "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
  text "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=<!--#QZQRCharSet-->\">\r\n"
  text "<title>Quick report</title>\r\n</head>\r\n<body>\r\n"
  text "<table width=\"100%\"><tr>\r\n"
  text "<td align=\"left\"><!--#QZQRlHeader--><!--/#QZQRlHeader--></td>\r\n"
  text "<td align=\"center\"><!--#QZQRcHeader--><!--/#QZQRcHeader--></td>\r\n"
  text "<td align=\"right\"><!--#QZQRrHeader--><!--/#QZQRrHeader--></td>\r\n"
  text "</tr></table>\r\n"
  text "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n"
  text "<!--#QZQRHeader--><tr><!--#QZQRCol-->"
  text "<th bgcolor=\"<!--#QZQRBgcolor-->\"><!--#QZQRFont--><!--#QZQRFace--><!--#QZQRData--><!--/#QZQRFace--><!--/#QZQRFont--></th>"
  text "<!--/#QZQRCol--></tr>\r\n<!--/#QZQRHeader-->"
  text "<!--#QZQRRow--><tr><!--#QZQRCol;1-->"
  text "<td bgcolor=\"<!--#QZQRBgcolor-->\"><b><!--#QZQRFont--><!--#QZQRFace--><!--#QZQRData--><!--/#QZQRFace--><!--/#QZQRFont--></b></td>"
  text "<!--/#QZQRCol--><!--#QZQRCol-->"
  text "<td bgcolor=\"<!--#QZQRBgcolor-->\"><!--#QZQRFont--><!--#QZQRFace--><!--#QZQRData--><!--/#QZQRFace--><!--/#QZQRFont--></td>"
  text "<!--/#QZQRCol--></tr>\r\n<!--/#QZQRRow-->"
  text "</table>\r\n"
  text "<table width=\"100%\"><tr>\r\n"
  text "<td align=\"left\"><!--#QZQRlFooter--><!--/#QZQRlFooter--></td>\r\n"
  text "<td align=\"center\"><!--#QZQRcFooter--><!--/#QZQRcFooter--></td>\r\n"
  text "<td align=\"right\"><!--#QZQRrFooter--><!--/#QZQRrFooter--></td>\r\n"
  text "</tr></table>\r\n</body>\r\n</html>\r\n"
end

# The names of the five totals, in the order of their bits: sum, average,
# minimum, maximum, count (the editor's total cells and the widths).
resource 'STR#' 135 "Quick report totals"
  strings
    "Sum"
    "Average"
    "Minimum"
    "Maximum"
    "Count"
  end
end

# The quick reports' alerts. Items 1 to 3 are the area's; item 4 is shown
# when two columns reach the report's table by relation paths that differ.
resource 'STR#' 14920 "Quick report alerts"
  strings
    ""
    ""
    ""
    "The columns of this report come from tables that are related to its table in different ways."
  end
end

# The line labels of the list editor: 1 titles, 2 detail, 4 the grand
# total, 5 a subtotal ("%1" the source of the column of its sort level).
resource 'STR#' 137 "Quick report lines"
  strings
    "Title"
    "Detail"
    ""
    "Grand total"
    "Subtotal %1"
  end
end

# The colours of the borders dialog's colour menu, items 1 to 8.
resource 'STR#' 14909 "Quick report border colours"
  strings
    "Black"
    "Blue"
    "Green"
    "Cyan"
    "Red"
    "Magenta"
    "Yellow"
    "White"
  end
end

# The display formats the editors offer for numbers (item 2 also shows the
# band heights in centimetres and inches).
resource 'STR#' 74 "Number formats"
  strings
    "###,##0"
    "###,##0.00"
    "0"
    "0.00"
    "###,##0.00;-###,##0.00"
    "##0%"
  end
end

# The display formats the editors offer for dates, times and pictures: a
# column stores the number of the chosen item as its one character.
resource 'STR#' 73 "Date formats"
  strings
    "Short"
    "Abbreviated"
    "Long"
    "MM/DD/YYYY"
    "Month Day, Year"
    "Abbr Month Day, Year"
    "Internal date long"
    "Internal date abbreviated"
    "Internal date short"
  end
end

resource 'STR#' 148 "Time formats"
  strings
    "HH:MM:SS"
    "HH:MM"
    "Hour Min Sec"
    "Hour Min"
    "HH:MM AM/PM"
  end
end

resource 'STR#' 75 "Picture formats"
  strings
    "Truncated (centered)"
    "Scaled to fit"
    "On background"
    "Truncated (non centered)"
    "Scaled to fit (proportional)"
    "Scaled to fit prop. centered"
    "Replicated"
  end
end

# The display formats the editors offer for texts.
resource 'STR#' 156 "Text formats"
  strings
    "(###) ###-####"
    "###-##-####"
    "#####-####"
  end
end
