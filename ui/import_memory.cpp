/*
 * Copies ImportSettings to and from QSettings, key by key. Loading and saving spell the same keys
 * separately, so a key renamed in one must be renamed in the other. Paths pass through the file
 * system's encoding, while other text passes through UTF-8.
 */
#include "ui/import_memory.h"

#include <QFile>
#include <QSettings>
#include <QString>

#include "ui/import_logic.h"

namespace {

// These two names decide where QSettings keeps its data; after a change, choices stored earlier
// are no longer found.
constexpr const char* kOrganisation = "orlo-duk";
constexpr const char* kApplication = "orlo-duk-gui";

QString to_qt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
std::string text_of(const QSettings& store, const char* key) {
  // A missing key gives an empty string, which the callers must cope with.
  return store.value(key).toString().toStdString();
}
// Paths as the file system names them, whatever their encoding.
QString path_value(const std::string& path) {
  // path_of reverses this with encodeName. Treating the bytes as UTF-8 instead could spoil a file
  // name in another encoding.
  return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string path_of(const QSettings& store, const char* key) {
  return QFile::encodeName(store.value(key).toString()).toStdString();
}

// Keys by name rather than by number, so that a reordered list still reads old settings.
std::string column_key(GenericColumn which) {
  // Indexed by the enum's value, so this list must follow the order of GenericColumn: id is 4 and
  // gives "columns/id", stored under "import/columns/id".
  constexpr const char* kKeys[] = {"red", "green", "red_background", "green_background",
                                   "id",  "name",  "block",          "flags"};
  return std::string("columns/") + kKeys[static_cast<int>(which)];
}

}  // namespace

ImportSettings load_import_settings() {
  QSettings store(kOrganisation, kApplication);
  store.beginGroup("import");
  ImportSettings settings;
  settings.targets_file = path_of(store, "targets_file");
  settings.output_file = path_of(store, "output_file");
  settings.x_sample = text_of(store, "x_sample");
  settings.y_sample = text_of(store, "y_sample");
  settings.gal_file = path_of(store, "gal_file");
  // settings still holds its defaults here, so value_or falls back on them when the text does not
  // parse.
  settings.background =
      parse_background(text_of(store, "background")).value_or(settings.background);
  settings.normalisation =
      parse_normalisation(text_of(store, "normalisation")).value_or(settings.normalisation);
  settings.genepix_foreground = parse_genepix_foreground(text_of(store, "genepix_foreground"))
                                    .value_or(settings.genepix_foreground);
  for (GenericColumn which : kGenericColumns) {
    const std::string name = text_of(store, column_key(which).c_str());
    // The returned reference points into settings.columns; skipping empty text keeps the default
    // name there.
    if (!name.empty()) generic_column_of(settings.columns, which) = name;
  }
  return settings;
}

void save_import_settings(const ImportSettings& settings) {
  // Changes still pending are written out when store is destroyed at the end of the function.
  QSettings store(kOrganisation, kApplication);
  store.beginGroup("import");
  store.setValue("targets_file", path_value(settings.targets_file));
  store.setValue("output_file", path_value(settings.output_file));
  store.setValue("x_sample", QString::fromStdString(settings.x_sample));
  store.setValue("y_sample", QString::fromStdString(settings.y_sample));
  store.setValue("gal_file", path_value(settings.gal_file));
  // The methods are stored as words, which the parse functions must recognise on the next load.
  store.setValue("background", to_qt(background_word(settings.background)));
  store.setValue("normalisation", to_qt(normalisation_word(settings.normalisation)));
  store.setValue("genepix_foreground", to_qt(genepix_foreground_word(settings.genepix_foreground)));
  for (GenericColumn which : kGenericColumns)
    store.setValue(column_key(which).c_str(),
                   QString::fromStdString(generic_column_of(settings.columns, which)));
}
