/*
 * Sets up the application object and runs the desktop program: the constructor fixes locale, name,
 * version and icon, then run() parses the command line, settles the documentation address and
 * shows the main window.
 */
#include "ui/application.h"

#include <QCommandLineParser>
#include <QFile>
#include <QLocale>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "ui/documentation_address.h"
#include "ui/main_dialog.h"
#include "ui/pictures.h"

void pin_numeric_locale() {
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // Must follow the QApplication constructor, which would otherwise put the user's locale back.
  pin_numeric_locale();
  setApplicationName("orlo-duk-gui");
  setApplicationVersion(ORLO_DUK_VERSION);
  setWindowIcon(application_icon());
}

int Application::run() {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "ORLO and DUK: error models and significance for two-colour "
      "expression arrays.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption documentation_option(
      "documentation",
      QString("The address that the Documentation button opens (default: the manual installed "
              "with the program; the environment variable %1 also sets it).")
          .arg(kDocumentationVariable),
      "address");
  parser.addOption(documentation_option);
  const QCommandLineOption show_documentation_option(
      "show-documentation", "Print the address that the Documentation button opens, and exit.");
  parser.addOption(show_documentation_option);
  // Ends the process itself for help, version or an unknown option, so the lines below see only
  // valid arguments.
  parser.process(*this);

  // Stays empty unless the option was given, which keeps an absent option distinct from an empty
  // address.
  std::optional<std::string> option_value;
  if (parser.isSet(documentation_option)) {
    option_value = parser.value(documentation_option).toStdString();
  }
  const std::string address = documentation_address(
      option_value, std::getenv(kDocumentationVariable),
      QFile::encodeName(applicationDirPath()).toStdString(), ORLO_DUK_INSTALLED_MANUAL);
  // Answers before the main window is created.
  if (parser.isSet(show_documentation_option)) {
    std::printf("%s\n", address.c_str());
    return 0;
  }

  MainDialog dialog(address);
  dialog.exec();
  return 0;
}
