# The framework's boolean words: 1 the false word, 2 the true word. Strings
# read as booleans by comparison with the true word, and booleans write these.
resource 'STR#' 9003
  strings
    "False"
    "True"
  end
end
