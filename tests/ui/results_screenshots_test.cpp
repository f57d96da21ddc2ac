#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>

#include "support/test_files.h"
#include "ui/file_opener.h"
#include "ui/plot_view.h"
#include "ui/results_window.h"
#include "ui_test_support.h"

// Pictures of the results window with each of its four plots, at the scaling of the process
// (this program runs once as it is and once with QT_SCALE_FACTOR=2), with a search hit and a
// picked gene, and a check that no label or button is cut.
namespace {

class NoOpener : public FileOpener {
 public:
  bool open(const std::string&) override { return true; }
  bool show_in_folder(const std::string&) override { return true; }
};

void expect_nothing_clipped(QWidget* window) {
  // The window opens within the screen, at any scaling.
  const QRect screen = window->screen()->availableGeometry();
  EXPECT_LE(window->width(), screen.width());
  EXPECT_LE(window->height(), screen.height());
  const QRect inside = window->rect();
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    // Unnamed widgets are Qt's own parts (the search box's clear button).
    if (!widget->isVisible() || widget->objectName().isEmpty()) continue;
    const bool holds_text =
        qobject_cast<QAbstractButton*>(widget) != nullptr ||
        (qobject_cast<QLabel*>(widget) != nullptr && !qobject_cast<QLabel*>(widget)->wordWrap() &&
         !widget->objectName().startsWith("file_"));
    if (!holds_text) continue;
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_GE(widget->width(), widget->sizeHint().width());
    EXPECT_GE(widget->height(), widget->sizeHint().height());
    const QRect placed(widget->mapTo(window, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(inside.contains(placed));
  }
}

}  // namespace

TEST(Screenshots, ResultsWindowWithEachPlot) {
  FakeFilePicker picker;
  NoOpener opener;
  ResultsWindow window(picker, opener);
  window.show();
  ASSERT_TRUE(window.show_sources(sources_of_file(fixture_path("results/sim1000.tsv"))));
  window.set_search_text("gene0004");
  // The gene with the largest lambda, picked.
  const std::vector<int> shown = window.shown_genes();
  ASSERT_FALSE(shown.empty());
  window.select_gene(shown.front());
  const char* names[] = {"ma", "volcano", "qq", "fit"};
  QDir().mkpath(ORLO_DUK_SCREENSHOT_DIR);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(names[k]);
    window.findChild<QTabWidget*>("plot_tabs")->setCurrentIndex(k);
    QApplication::processEvents();  // the layout takes in the texts changed above
    expect_nothing_clipped(&window);
    const QPixmap picture = window.grab();
    ASSERT_FALSE(picture.isNull());
    const int percent = qRound(picture.devicePixelRatio() * 100);
    const QString path =
        QString("%1/results_window_%2_%3.png").arg(ORLO_DUK_SCREENSHOT_DIR, names[k]).arg(percent);
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
  }
}
