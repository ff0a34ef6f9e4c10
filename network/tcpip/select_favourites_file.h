// "QZNCTCP.INI" in the Windows folder: the favourites of the TCP/IP
// component's server selection dialog, as text lines of at most 79
// characters (longer ones are cut when read):
//   line 1  the server last chosen among the found ones: published name,
//           a tab, computer name (empty when none)
//   line 2  the favourite last chosen (its list text, a tab where the list
//           shows '@')
//   3...    one favourite each: its address, a blank, its name
// A missing file is created with two empty lines. Every change rewrites the
// whole file into "tmpfile" beside it and renames that over the old one, so
// a failure leaves the old file whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int32_t kSelectLineMax = 79;
constexpr int32_t kSelectAddressMax = 32;
extern const char kSelectFavouritesName[];  // "QZNCTCP.INI"
extern const char kSelectTemporaryName[];   // "tmpfile"

struct SelectFavourite {
  std::string address;
  std::string name;  // may hold tabs; the list shows them as '@'
};

class SelectFavouritesFile {
 public:
  // Reads the file, creating it when missing; false when it can be neither
  // read nor created.
  bool Open();
  const std::string& Path() const { return path_; }

  const std::vector<std::string>& Lines() const { return lines_; }
  std::string FoundLine() const { return lines_.size() > 0 ? lines_[0] : std::string(); }
  std::string ChosenLine() const { return lines_.size() > 1 ? lines_[1] : std::string(); }
  std::vector<SelectFavourite> Favourites() const;
  // -1 when no favourite has that name.
  int32_t FindFavourite(const std::string& name) const;

  // Line 1 and line 2 rewritten, the rest kept.
  bool WriteChoice(const std::string& found, const std::string& chosen);
  // A new favourite, or (when `replace` says yes) the one of that name
  // replaced; false when nothing was written. An address with a blank or a
  // line end, or a name with a line end, would not read back: refused.
  bool AddFavourite(const std::string& address, const std::string& name,
                    const std::function<bool()>& replace);
  bool DeleteFavourite(int32_t index);  // 0-based among the favourites

  // The list text of a name, and back.
  static std::string ListText(const std::string& name);
  static std::string NameOfListText(const std::string& text);

 private:
  bool Rewrite(const std::vector<std::string>& lines);

  std::string path_;
  std::vector<std::string> lines_;
};
