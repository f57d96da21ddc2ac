/*
 * Shows a local HTML manual in a text browser that fills a dialog, and separately finds out
 * whether the desktop has its own program for HTML.
 */
#include "ui/help_window.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

inline constexpr const char* kHelpWindowTitle = "ORLO and DUK Manual";

HelpWindow::HelpWindow(const QString& manual_path, QWidget* parent) : QDialog(parent) {
  setObjectName("help_window");
  setWindowTitle(kHelpWindowTitle);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("help_browser");
  browser_->setOpenExternalLinks(true);
  browser_->setSource(QUrl::fromLocalFile(manual_path));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  // Wide enough for the manual's lines, and no larger than most of the screen.
  const QSize wanted(fontMetrics().averageCharWidth() * 100, fontMetrics().height() * 45);
  // The parent's screen is measured, since with several screens the primary one may differ in
  // size.
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  const QSize room = screen != nullptr ? screen->availableSize() * 0.9 : wanted;
  // With characters 8 wide and 16 high, 800 x 720 is wanted; a free area of 1366 x 768 allows 691
  // in height, so the window becomes 800 x 691.
  resize(wanted.boundedTo(room));
}

bool html_viewer_configured() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  QProcess query;
  query.start("xdg-mime", {"query", "default", "text/html"});
  // Blocks the caller for up to three seconds. A program that cannot start, hangs or crashes
  // counts as no viewer.
  if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit) return false;
  return !query.readAllStandardOutput().trimmed().isEmpty();
#else
  return true;
#endif
}
