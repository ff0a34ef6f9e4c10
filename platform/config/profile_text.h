// The text of an INI file, read and edited in memory. Lines are "[section]",
// "key=value", "; comment" or anything else (ignored). Sections and keys match
// ignoring case (the Windows character set's letters); names and values are
// trimmed of blanks and tabs, and a value wrapped in matching quotes loses
// them. A "[" line without its "]" still opens a section named by the rest.
// Damaged text never fails: what cannot be read is skipped and kept as it is.
#pragma once

#include <string>
#include <string_view>

// The value of `key` in the first section named `section` that holds it.
bool FindProfileValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string* value);

// The text with `key` of `section` set to `value`: the key's line is replaced
// in place, or appended to the section's keys, or a new section is appended.
// A null value removes the key; a null key removes the whole section (every
// section of that name). Every other line (comments, order, unknown lines)
// stays as it was. Line ends follow the text's first line ("\r\n" or "\n").
std::string EditProfileText(std::string_view text, std::string_view section, const char* key,
                            const char* value);

