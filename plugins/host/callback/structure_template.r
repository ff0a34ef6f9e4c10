# The template a new structure's companion resource file receives as
# 'INQZ' 0 (entry code 346): the template's version and no options.
resource 'INQZ' 1
  be16 1 0
end
