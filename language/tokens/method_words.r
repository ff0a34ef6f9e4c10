# The words a plug-in writes into a method text it generates (QZODBC's query
# builder): 2 opens a test of a condition in parentheses, 4 closes it.
resource 'STR#' 42 "Method words"
  strings
    "" "If" "Else" "End if"
  end
end
