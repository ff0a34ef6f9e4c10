# Texts of the web server: process names, the web log's file name, the
# statistics page's labels and the default web folder.
resource 'STR#' 401 "Web server" purgeable
  strings
    "Web Server"  # 1 the web server process
    "Web Session "  # 2 a session process, followed by its number
    ""  # 3
    ""  # 4
    "WebLog.txt"  # 5 the web log, beside the structure file
    ""  # 6
    ""  # 7
    ""  # 8
    ""  # 9
    ""  # 10
    ""  # 11
    "Web server statistics"  # 12
    "Requests served: "  # 13
    "Sessions: "  # 14
    "Spare session processes: "  # 15
    ""  # 16
    ""  # 17
    "Refused logins: "  # 18
    "Page cache in use (%): "  # 19
    "Cached pages: "  # 20
    ""  # 21
    "Page"  # 22
    "Hits"  # 23
    ""  # 24
    ""  # 25
    "Web Connection"  # 26 an idle web connection process
    ""  # 27
    ""  # 28
    "Any address"  # 29 the web server listens on every address
    "WebFolder"  # 30 the default web folder, beside the structure file
  end
end

# Names of the web character sets by number + 1, as the Content-Type line
# gives them; set 4 is a table of the database's own and has no name.
resource 'STR#' 874 "Web character sets" purgeable
  strings
    "ISO-8859-1"  # 0
    "Shift_JIS"  # 1
    "Big5"  # 2
    "EUC-KR"  # 3
    "User table"  # 4
    "x-mac-roman"  # 5
    "ISO-8859-2 (Central European)"  # 6
    "ISO-8859-5 (Cyrillic)"  # 7
    "ISO-8859-6 (Arabic)"  # 8
    "ISO-8859-7 (Greek)"  # 9
    "ISO-8859-8 (Hebrew)"  # 10
    "ISO-8859-9 (Turkish)"  # 11
  end
end

# The home page written into a web folder that the server makes.
resource 'Html' 1 "Default home page"
  text "<HTML>\r\n<HEAD><TITLE>QZ Server</TITLE></HEAD>\r\n<BODY>\r\n<H1>QZ Server</H1>\r\n"
  text "<P>This page is the file index.html of the database's web folder.</P>\r\n</BODY>\r\n</HTML>\r\n"
end

# The status page of a link from a page the session has since replaced.
resource 'Html' 44 "Page out of date"
  text "<HTML>\r\n<HEAD><TITLE>Page out of date</TITLE></HEAD>\r\n<BODY>\r\n"
  text "<P>This page is out of date: the session has shown another one since. "
  text "Go back to the page it showed last.</P>\r\n</BODY>\r\n</HTML>\r\n"
end

# Notices that replace faulty QZ tags in pages; "%s" stands for the missing
# closing text.
resource 'STR#' 880 "Page tag notices" purgeable
  strings
    "the condition is not a boolean."  # 1
    "this is not a table, an array or a project method."  # 2
    "the table does not exist."  # 3
    "the variable is not an array."  # 4
    "there is no method of that name."  # 5
    "access is refused."  # 6
    "the method stopped with an error."  # 7
    "the page cannot be included."  # 8
    "this tag has no closing %s."  # 9
    "this tag has no closing %s."  # 10
    "an included page cannot include another page."  # 11
    "a record of the table cannot be read."  # 12
  end
end
