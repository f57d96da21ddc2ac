/*
 * Builds the list of spots from an array list file or from a slide, and compares slides with it.
 * Names are stored in the list as tokens, while a slide keeps its text as read, so
 * check_same_spots passes the slide's text through as_token before comparing. In a SpotList,
 * blocks and rows_columns may be empty, but ids and names are filled together, one entry per spot.
 */
#include "import/spot_list.h"

#include <charconv>
#include <filesystem>

#include "import/import_error.h"

namespace {

// Reads the leading digits and ignores what follows: "12a" gives 12. Text without a leading
// number, or a number too large for int, leaves 0.
int whole(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Spots are counted from 0 in the code and from 1 in messages.
std::string spot_text(std::size_t index) { return "spot " + std::to_string(index + 1); }

}  // namespace

std::string as_token(const std::string& name) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t start = name.find_first_not_of(kBlanks);
  if (start == std::string::npos) return "-";
  // The length runs from the first to the last character that is not blank: " ab c " has them at 1
  // and 4, so 4 characters are kept and the result is "ab_c".
  std::string token = name.substr(start, name.find_last_not_of(kBlanks) - start + 1);
  // Blanks are replaced one for one, so two blanks inside a name become two underscores. A token
  // passed in again comes out unchanged.
  for (char& c : token)
    if (kBlanks.find(c) != std::string_view::npos) c = '_';
  return token;
}

SpotList read_array_list(const std::string& path) {
  const std::string label = std::filesystem::path(path).filename().string();
  const TextTable table = parse_text_table(read_whole_file(path, label), label);
  const int id = table.column_index("ID");
  const int name = table.column_index("Name");
  // ID and Name are required, and ID is the one reported when both are absent. The other three
  // columns are optional and keep the index -1.
  if (id < 0 || name < 0)
    throw ImportError(label + ": this array list has no \"" + (id < 0 ? "ID" : "Name") +
                      "\" column");
  const int block = table.column_index("Block");
  const int row = table.column_index("Row");
  const int column = table.column_index("Column");
  SpotList list;
  list.source = label;
  // parse_text_table pads short rows to the header's width, so these indexes are in range on every
  // row.
  for (const auto& fields : table.rows) {
    list.ids.push_back(as_token(fields[id]));
    list.names.push_back(as_token(fields[name]));
    if (block >= 0) list.blocks.push_back(whole(fields[block]));
    // A position needs both columns; with only one of them rows_columns stays empty.
    if (row >= 0 && column >= 0)
      list.rows_columns.emplace_back(whole(fields[row]), whole(fields[column]));
  }
  if (list.ids.empty()) throw ImportError(label + ": the array list lists no spot");
  return list;
}

std::optional<SpotList> spot_list_of(const SlideReading& slide, const std::string& label) {
  if (slide.ids.empty() && slide.names.empty()) return std::nullopt;
  SpotList list;
  list.source = label;
  for (int i = 0; i < slide.spot_count; ++i) {
    // When the slide has only IDs or only names, the one it has fills both columns of the list.
    list.ids.push_back(as_token(slide.ids.empty() ? slide.names[i] : slide.ids[i]));
    list.names.push_back(as_token(slide.names.empty() ? slide.ids[i] : slide.names[i]));
  }
  list.blocks = slide.blocks;
  list.rows_columns = slide.rows_columns;
  return list;
}

void check_same_spots(const SpotList& list, const SlideReading& slide, const std::string& label) {
  const std::size_t count = list.ids.size();
  // The counts are compared first because the loop below indexes both sides with the same i.
  if (static_cast<std::size_t>(slide.spot_count) != count)
    throw ImportError(label + ": lists " + std::to_string(slide.spot_count) + " spots, " +
                      list.source + " " + std::to_string(count));
  auto differ = [&](std::size_t i, const std::string& what) {
    throw ImportError(label + ": " + spot_text(i) + " is not the same spot as in " + list.source +
                      " (" + what +
                      " differs); all slides must list the same spots in the same "
                      "order");
  };
  // Positions are compared only when both sides have them.
  const bool positions = !list.rows_columns.empty() && !slide.rows_columns.empty();
  for (std::size_t i = 0; i < count; ++i) {
    if (positions && list.rows_columns[i] != slide.rows_columns[i]) differ(i, "row or column");
    // Either column is skipped when the slide lacks it, so a slide with names but no IDs is
    // compared by name alone.
    if (!slide.ids.empty() && as_token(slide.ids[i]) != list.ids[i]) differ(i, "ID");
    if (!slide.names.empty() && as_token(slide.names[i]) != list.names[i]) differ(i, "Name");
  }
}
