# The language's control keywords, symbols and words, and the messages of the
# formula check. Texts are in the Mac character set.

# Keyword texts, in the order of their token kinds' items: If 16, Else 17,
# End if 18, While 14, End while 15, Case of 19, ":" 20, End case 21,
# Repeat 29, Until 30, For 31, End for 32.
resource 'STR#' 34 "Keywords"
  strings
    "If" "Else" "End if" "While" "End while" "Case of" ":" "End case"
    "Repeat" "Until" "For" "End for"
  end
end

# Symbols 1..39: the parameter separator (one character), table brackets,
# date and text quotes, the subfield mark, parentheses, element braces, the
# comment mark, the local and parameter prefix, the mark around a line kept as
# text, ":" and ":=", the operators, double brackets, the time quote and the
# interprocess prefix. Items 32 and 38 are unused.
resource 'STR#' 104 "Symbols"
  strings
    ";" "[" "]" "!" "\"" "'" "(" ")" "{" "}"          # 1..10
    "`" "$" "\xA6" ":" ":=" "+" "-" "*" "/" "^"       # 11..20
    "<" ">" "=" "\xB1" "#" "&" "|" "<=" ">=" "%"      # 21..30
    "\\" "" "[[" "]]" "<<" ">>" "?" "" "<>"           # 31..39
  end
end

# Words: items 1..7 name no operator yet; 8 is the pointer mark.
resource 'STR#' 404 "Words"
  strings
    "" "" "" "" "" "" "" "->"
  end
end

# Why a formula was refused (1-10), and the notices of page tags left open (13, 14).
resource 'STR#' 872 "Formula and page messages" purgeable
  strings
    "A closing brace has no opening brace."
    "An opening brace is not closed."
    "A closing parenthesis has no opening parenthesis."
    "An opening parenthesis is not closed."
    "A closing double bracket has no opening double bracket."
    "An opening double bracket is not closed."
    "A formula cannot hold a comment."
    "A formula cannot hold a line that could not be read."
    "A formula cannot assign a value."
    "A formula cannot hold a control keyword."
    ""
    ""
    "this tag has no closing %s."
    "this tag has no closing %s."
  end
end
