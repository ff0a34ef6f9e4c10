# The list of command syntaxes, line n for command n, that the syntax tool
# compiles in the server (syntax_tool.h); the build compiles the same text
# into the program's 'SYNT' 0 and 'GRAM' 1.
resource 'TEXT' 8 "List syntax" purgeable
  file "../language/tokens/list_syntax.txt"
end
