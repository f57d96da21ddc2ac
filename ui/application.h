#pragma once

#include <QApplication>

// The desktop program's application object. It reads and writes numbers as the engines and the
// command-line program do, in the C locale, whatever locale the user has: a Qt application
// adopts the user's locale when it is created, and under a locale with a decimal comma the
// engines' printf and scanf formats would then write "0,5" and read "1.5" as 1.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);

  // Shows the main window modally and returns the exit status once it has closed. Understands
  // --documentation <address>, which overrides the Documentation button's address.
  int run();
};

// Sets the numeric locale of the C library and Qt's default locale to C. Application calls it
// right after Qt has adopted the user's locale.
void pin_numeric_locale();
