/*
 * Turns one slide's text file into a SlideReading. read_slide parses the file, turns away an array
 * list and lets detect_source choose a reader from the header record and the column names; that
 * reader finds its columns and fills the slide. Foregrounds, and backgrounds when they are
 * subtracted, must exist or an ImportError ends the reading, while IDs, names, blocks, positions
 * and flags are taken where the table has them. A vector that is filled has one entry per table
 * row, in row order, so an index means the same spot in all of them.
 */
#include "import/read_slide.h"

#include <algorithm>
#include <charconv>

#include "import/import_error.h"

namespace {

// Compared with starts_with, so whatever follows these words in the Type record does not matter.
constexpr std::string_view kGenepixResultsType = "GenePix Results";
constexpr std::string_view kArrayListType = "GenePix ArrayList";

// A table and the slide that reads from it, for column look-ups with messages.
class Columns {
 public:
  Columns(const TextTable& table, const std::string& label, SourceKind source)
      : table_(table), label_(label), source_(source) {}

  // The column called `name`, or a failure that names it.
  int required(const std::string& name, const std::string& hint = {}) const {
    const int k = table_.column_index(name);
    if (k < 0)
      throw ImportError(label_ + " (" + std::string(source_name(source_)) + ") has no column \"" +
                        name + "\"" + hint);
    return k;
  }
  // The first of `names` that the table has, or -1.
  int optional(std::initializer_list<std::string_view> names) const {
    for (std::string_view name : names)
      if (const int k = table_.column_index(name); k >= 0) return k;
    return -1;
  }
  const std::string& label() const { return label_; }
  // The first of `names`, or a failure naming the first.
  int first_of(std::initializer_list<std::string_view> names) const {
    const int k = optional(names);
    // When `optional` has found nothing, `required` fails as well and throws, so the message names
    // the preferred column. `names` must not be empty.
    return k >= 0 ? k : required(std::string(*names.begin()));
  }

 private:
  // Held by reference: the table and the label must outlive this object, as they do in read_slide.
  const TextTable& table_;
  const std::string& label_;
  SourceKind source_;
};

// A token that is not a number, such as "NA" or an empty field, becomes nullopt instead of an
// error, so the spot keeps its place and the indices stay aligned.
std::vector<std::optional<Intensity>> intensities(const TextTable& table, int column) {
  std::vector<std::optional<Intensity>> values;
  values.reserve(table.rows.size());
  for (const auto& row : table.rows) values.push_back(parse_intensity(row[column]));
  return values;
}

std::vector<std::string> texts(const TextTable& table, int column) {
  std::vector<std::string> values;
  values.reserve(table.rows.size());
  for (const auto& row : table.rows) values.push_back(row[column]);
  return values;
}

// Reads the leading integer and ignores the rest: "-50" gives -50 and "12.7" gives 12. Text that
// does not start with a number, a leading blank or plus sign included, and a number too large for
// an int give 0.
int whole(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::vector<int> wholes(const TextTable& table, int column) {
  std::vector<int> values;
  values.reserve(table.rows.size());
  for (const auto& row : table.rows) values.push_back(whole(row[column]));
  return values;
}

void read_genepix(const TextTable& table, const Columns& columns, const ImportSettings& settings,
                  SlideReading& slide) {
  const bool median = settings.genepix_foreground == GenepixForeground::median;
  slide.red = intensities(table, columns.required(median ? "F635 Median" : "F635 Mean"));
  slide.green = intensities(table, columns.required(median ? "F532 Median" : "F532 Mean"));
  if (settings.background == Background::subtract) {
    // The background does not follow the foreground setting: the median column is preferred even
    // when the foreground is the mean, and the short name is the fallback.
    slide.red_background = intensities(table, columns.first_of({"B635 Median", "B635"}));
    slide.green_background = intensities(table, columns.first_of({"B532 Median", "B532"}));
  }
  if (const int k = columns.optional({"ID"}); k >= 0) slide.ids = texts(table, k);
  if (const int k = columns.optional({"Name"}); k >= 0) slide.names = texts(table, k);
  if (const int k = columns.optional({"Block"}); k >= 0) slide.blocks = wholes(table, k);
  const int row = columns.optional({"Row"});
  const int column = columns.optional({"Column"});
  // A position needs both columns; with only one of them rows_columns is left alone.
  if (row >= 0 && column >= 0)
    for (const auto& fields : table.rows)
      slide.rows_columns.emplace_back(whole(fields[row]), whole(fields[column]));
  // GenePix marks bad (-100), absent (-75) and not found (-50) spots with negative flags.
  if (const int k = columns.optional({"Flags"}); k >= 0)
    for (const auto& fields : table.rows) slide.flagged.push_back(whole(fields[k]) < 0);
}

void read_spot(const TextTable& table, const Columns& columns, const ImportSettings& settings,
               SlideReading& slide) {
  // detect_source answers spot only when Rmean, Gmean, morphR and morphG are all there, so these
  // look-ups succeed for a table that it sent here.
  slide.red = intensities(table, columns.required("Rmean"));
  slide.green = intensities(table, columns.required("Gmean"));
  if (settings.background == Background::subtract) {
    slide.red_background = intensities(table, columns.required("morphR"));
    slide.green_background = intensities(table, columns.required("morphG"));
  }
  const int grid_row = columns.optional({"grid.r"});
  const int grid_column = columns.optional({"grid.c"});
  // Grid row 2, column 3 becomes 200003 and row 3, column 2 becomes 300002; the numbers stay
  // distinct while grid columns are below 100000.
  if (grid_row >= 0 && grid_column >= 0)
    for (const auto& fields : table.rows)  // a number per grid, only to tell grids apart
      slide.blocks.push_back(whole(fields[grid_row]) * 100000 + whole(fields[grid_column]));
  const int spot_row = columns.optional({"spot.r"});
  const int spot_column = columns.optional({"spot.c"});
  if (spot_row >= 0 && spot_column >= 0)
    for (const auto& fields : table.rows)
      slide.rows_columns.emplace_back(whole(fields[spot_row]), whole(fields[spot_column]));
  // SPOT marks a spot it could not segment with a badspot value other than 0. It writes the
  // column whether or not any spot is marked; an unmarked slide adds no flag column, so that a
  // clean slide reads as its intensities alone.
  if (const int k = columns.optional({"badspot"}); k >= 0) {
    std::vector<bool> marked;
    marked.reserve(table.rows.size());
    for (const auto& fields : table.rows) marked.push_back(whole(fields[k]) != 0);
    if (std::find(marked.begin(), marked.end(), true) != marked.end())
      slide.flagged = std::move(marked);
  }
}

void read_generic(const TextTable& table, const Columns& columns, const ImportSettings& settings,
                  SlideReading& slide) {
  const GenericColumns& names = settings.columns;
  // A table without the foreground columns is most likely not meant as a generic one. The
  // hints name the columns by role, as both front ends let the user name them.
  for (const auto& [name, role] : {std::pair{&names.red, "red (Cy5) foreground"},
                                   std::pair{&names.green, "green (Cy3) foreground"}})
    if (table.column_index(*name) < 0)
      throw ImportError(columns.label() + ": not GenePix results or SPOT output, and no column \"" +
                        *name + "\" for a generic table (name its " + role + " column)");
  // Both foregrounds were found by the loop above, so `required` cannot fail for them. The
  // backgrounds have not been looked up yet, hence the hint.
  slide.red = intensities(table, columns.required(names.red));
  slide.green = intensities(table, columns.required(names.green));
  if (settings.background == Background::subtract) {
    const std::string hint = " (name the background columns, or do not subtract background)";
    slide.red_background = intensities(table, columns.required(names.red_background, hint));
    slide.green_background = intensities(table, columns.required(names.green_background, hint));
  }
  if (const int k = table.column_index(names.id); k >= 0) slide.ids = texts(table, k);
  if (const int k = table.column_index(names.name); k >= 0) slide.names = texts(table, k);
  if (const int k = table.column_index(names.block); k >= 0) slide.blocks = wholes(table, k);
  if (const int k = table.column_index(names.flags); k >= 0)
    for (const auto& fields : table.rows) {
      // An upper-case X anywhere in the field flags the spot, and so does a negative number: "X"
      // and "-50" do, while "0", "1", "-" and an empty field do not.
      const std::string& flag = fields[k];
      slide.flagged.push_back(flag.find('X') != std::string::npos ||
                              (!flag.empty() && flag.front() == '-' && whole(flag) < 0));
    }
}

}  // namespace

std::string_view source_name(SourceKind source) {
  switch (source) {
    case SourceKind::genepix:
      return "GenePix results";
    case SourceKind::spot:
      return "SPOT output";
    case SourceKind::generic:
      break;
  }
  // Stands after the switch so that every path returns; with no default label, a compiler can warn
  // when an enumerator is added without a case.
  return "generic table";
}

bool is_array_list(const TextTable& table) {
  return table.atf && table.record("Type").starts_with(kArrayListType);
}

SourceKind detect_source(const TextTable& table) {
  // Either sign is enough, but only in an ATF file: one with another Type record still counts if
  // it has an F635 foreground, while a plain table with that column goes on to the tests below.
  if (table.atf && (table.record("Type").starts_with(kGenepixResultsType) ||
                    table.column_index("F635 Median") >= 0 || table.column_index("F635 Mean") >= 0))
    return SourceKind::genepix;
  // All four columns are asked for even when no background is subtracted; a table with only Rmean
  // and Gmean counts as generic.
  if (table.column_index("Rmean") >= 0 && table.column_index("Gmean") >= 0 &&
      table.column_index("morphR") >= 0 && table.column_index("morphG") >= 0)
    return SourceKind::spot;
  // The fallback tests nothing itself; read_generic reports a table that lacks the foreground
  // columns.
  return SourceKind::generic;
}

SlideReading read_slide(const std::string& path, const std::string& label,
                        const ImportSettings& settings) {
  const TextTable table = parse_text_table(read_whole_file(path, label), label);
  // Must come before detect_source, which has no answer for an array list: one without intensity
  // columns would be taken for a generic table and fail with a misleading message about a missing
  // column.
  if (is_array_list(table))
    throw ImportError(label + ": this is a GenePix array list (.gal), not a slide's results");
  SlideReading slide;
  slide.source = detect_source(table);
  slide.spot_count = static_cast<int>(table.rows.size());
  // Built after the detection, because its failure messages name the kind of source.
  const Columns columns(table, label, slide.source);
  switch (slide.source) {
    case SourceKind::genepix:
      read_genepix(table, columns, settings, slide);
      break;
    case SourceKind::spot:
      read_spot(table, columns, settings, slide);
      break;
    case SourceKind::generic:
      read_generic(table, columns, settings, slide);
      break;
  }
  // Tested after the readers, so a file that lacks both spots and a required column is reported
  // for the column.
  if (slide.spot_count == 0) throw ImportError(label + ": the file lists no spot");
  return slide;
}
