#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "ui/about_box.h"
#include "ui/import_dialog.h"
#include "ui/main_dialog.h"
#include "ui/options_dialog.h"
#include "ui/pictures.h"
#include "support/test_files.h"
#include "ui_test_support.h"

// Pictures of the three windows for a reviewer's eye, written to the build tree at the scaling
// of the process (this program runs once as it is and once with QT_SCALE_FACTOR=2), and a check
// that no text of them is cut: every label, button and picture has at least the size it asks
// for and lies inside its window.
namespace {

void expect_nothing_clipped(QWidget* window) {
  const QRect inside = window->rect();
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    const bool holds_text = qobject_cast<QLabel*>(widget) != nullptr ||
                            qobject_cast<QAbstractButton*>(widget) != nullptr ||
                            dynamic_cast<Picture*>(widget) != nullptr;
    if (!holds_text) continue;
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_GE(widget->width(), widget->sizeHint().width());
    EXPECT_GE(widget->height(), widget->sizeHint().height());
    const QRect placed(widget->mapTo(window, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(inside.contains(placed));
  }
}

void save(QWidget* window, const char* name) {
  window->show();
  window->adjustSize();
  expect_nothing_clipped(window);
  const QPixmap picture = window->grab();
  ASSERT_FALSE(picture.isNull());
  const int percent = qRound(picture.devicePixelRatio() * 100);
  QDir().mkpath(ORLO_DUK_SCREENSHOT_DIR);
  const QString path = QString("%1/%2_%3.png").arg(ORLO_DUK_SCREENSHOT_DIR, name).arg(percent);
  EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

}  // namespace

TEST(Screenshots, MainWindow) {
  FakeFilePicker picker;
  picker.open_answers = {"/home/user/experiments/2024-03/array_run1.txt"};
  MainDialog dialog("/nonexistent", &picker);
  save(&dialog, "main_window_fresh");
  child<QPushButton>(&dialog, "find_file")->click();

  // As it stands during a run, with a long status line.
  dialog.enter_running_state();
  dialog.set_status(
      "Reading expression data from "
      "/home/user/experiments/2024-03/array_run1.txt");
  dialog.step_progress();
  save(&dialog, "main_window_running");

  // As it stands after a run: the verbose box shown and the completion in the status box.
  dialog.enter_idle_state();
  dialog.append_verbose(
      "Found 60 genes\r\nOptimization completed in 12 iterations.\r\n"
      "Final objective value 1234.567890\r\nTotal elapsed time was : 1.0\r\n");
  dialog.show_verbose();
  dialog.reset_progress();
  dialog.set_status_bare("Execution Complete.");
  save(&dialog, "main_window_after_run");
}

TEST(Screenshots, OptionsDialog) {
  RunSettings settings;
  settings.data_base_name = "/home/user/experiments/2024-03/array_run1";
  settings.write_evolution = true;
  settings.use_tolerance = true;
  settings.orlo_verbose = true;
  settings.duk_verbose = true;
  FakeFilePicker picker;
  {
    OptionsDialog dialog(settings, picker, nullptr);
    save(&dialog, "options_dialog");
  }
  settings.run_orlo = false;
  OptionsDialog dialog(settings, picker, nullptr);
  save(&dialog, "options_dialog_orlo_not_selected");
}

TEST(Screenshots, ImportDialog) {
  FakeFilePicker picker;
  picker.open_answers = {example_data_path("swirl/SwirlSample.txt")};
  ImportDialog dialog(picker, nullptr);
  child<QPushButton>(&dialog, "pick_targets")->click();
  dialog.append_verbose("swirl.1.spot: SPOT output, 8448 spots; X is Cy5\r\n");
  dialog.set_status("Imported 8448 spots, 4 pairs into SwirlSample-imported.txt\r\n");
  QCoreApplication::processEvents();
  save(&dialog, "import_dialog");
}

TEST(Screenshots, AboutBox) {
  AboutBox box(nullptr);
  save(&box, "about_box");
}
