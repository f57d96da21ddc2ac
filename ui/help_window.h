#pragma once

#include <QDialog>

class QTextBrowser;

// The manual inside the program, for a system that has no browser to show it: a window with the
// HTML manual, its links followed within it (addresses outside it go to the system).
class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  HelpWindow(const QString& manual_path, QWidget* parent);

 private:
  QTextBrowser* browser_ = nullptr;
};

// Whether the system names a program for web pages (on Linux and the like, the desktop's default
// for text/html); a local manual is shown in a HelpWindow when it does not.
bool html_viewer_configured();
