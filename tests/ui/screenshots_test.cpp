#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <memory>
#include <vector>

#include "held_import_dialog.h"
#include "support/test_files.h"
#include "ui/about_box.h"
#include "ui/help_window.h"
#include "ui/import_dialog.h"
#include "ui/main_dialog.h"
#include "ui/options_dialog.h"
#include "ui/pictures.h"
#include "ui_test_support.h"

// Pictures of the three windows for a reviewer's eye, written to the build tree at the scaling
// of the process (this program runs on a screen of 1600 x 1000 pixels, once as it is and once
// with QT_SCALE_FACTOR=2), and a check that no text of them is cut: the window fits the screen
// with room for a title bar and a panel, and every label, button and picture has at least the
// size it asks for and lies inside its window, or inside the scrolled part that holds it.
namespace {

// Room for a window's title bar and the desktop's panel, in pixels of the screen.
constexpr int kScreenRoomForFrame = 80;

QWidget* scrolled_content(QWidget* widget) {
  for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(up->parentWidget())) {
      if (area->viewport() == up) return area->widget();
    }
  }
  return nullptr;
}

// Whether a window must fit the 1600 x 1000 screen at every scaling, or only show all it holds.
enum class ScreenFit { kRequired, kNotChecked };

void expect_nothing_clipped(QWidget* window, ScreenFit fit = ScreenFit::kRequired) {
  const QScreen* screen = window->screen();
  ASSERT_NE(screen, nullptr);
  const qreal ratio = screen->devicePixelRatio();
  if (fit == ScreenFit::kRequired) {
    EXPECT_LE(window->width() * ratio, screen->geometry().width() * ratio);
    EXPECT_LE(window->height() * ratio, screen->geometry().height() * ratio - kScreenRoomForFrame);
  }
  struct Placed {
    QWidget* widget;
    QRect visible;  // in the window, the part not scrolled out of view
  };
  std::vector<Placed> shown;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(window)) continue;
    const bool holds_text = qobject_cast<QLabel*>(widget) != nullptr ||
                            qobject_cast<QAbstractButton*>(widget) != nullptr ||
                            qobject_cast<QPlainTextEdit*>(widget) != nullptr ||
                            qobject_cast<QProgressBar*>(widget) != nullptr ||
                            dynamic_cast<Picture*>(widget) != nullptr;
    if (!holds_text) continue;
    SCOPED_TRACE(widget->objectName().toStdString());
    if (qobject_cast<QPlainTextEdit*>(widget) == nullptr) {
      EXPECT_GE(widget->width(), widget->sizeHint().width());
      EXPECT_GE(widget->height(), widget->sizeHint().height());
    }
    QWidget* frame = scrolled_content(widget);
    if (frame == nullptr) frame = window;
    const QRect placed(widget->mapTo(frame, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(frame->rect().contains(placed));
    QRect visible(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget* up = widget->parentWidget(); up != window; up = up->parentWidget()) {
      visible &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    }
    shown.push_back({widget, visible});
  }
  // Nothing hides another: a control left out of the layout lies at the window's corner, over
  // whatever is there.
  for (std::size_t a = 0; a < shown.size(); ++a) {
    for (std::size_t b = a + 1; b < shown.size(); ++b) {
      const Placed& one = shown[a];
      const Placed& other = shown[b];
      if (one.widget->isAncestorOf(other.widget) || other.widget->isAncestorOf(one.widget)) {
        continue;
      }
      EXPECT_FALSE(one.visible.intersects(other.visible))
          << one.widget->objectName().toStdString() << " overlaps "
          << other.widget->objectName().toStdString();
    }
  }
}

void save(QWidget* window, const char* name, ScreenFit fit = ScreenFit::kRequired) {
  window->show();
  QTest::qWait(1);
  expect_nothing_clipped(window, fit);
  const QPixmap picture = window->grab();
  ASSERT_FALSE(picture.isNull());
  const int percent = qRound(picture.devicePixelRatio() * 100);
  QDir().mkpath(ORLO_DUK_SCREENSHOT_DIR);
  const QString path = QString("%1/%2_%3.png").arg(ORLO_DUK_SCREENSHOT_DIR, name).arg(percent);
  EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

}  // namespace

void save_picture(QWidget* window, const char* name) {
  const QPixmap picture = window->grab();
  const int percent = qRound(picture.devicePixelRatio() * 100);
  QDir().mkpath(ORLO_DUK_SCREENSHOT_DIR);
  const QString path = QString("%1/%2_%3.png").arg(ORLO_DUK_SCREENSHOT_DIR, name).arg(percent);
  EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

TEST(Screenshots, MainWindow) {
  TempDir dir;
  const RunFiles files = run_files(dir.path().string());
  write_gene_file(files.data);
  FakeFilePicker picker;
  picker.open_answers = {"/home/user/experiments/2024-03/array_run1.txt", files.data,
                         dir.file("missing.txt")};
  MainDialog dialog("/nonexistent", &picker);
  save(&dialog, "main_window_fresh");
  child<QPushButton>(&dialog, "find_file")->click();
  save(&dialog, "main_window_picked");

  // During a run, half way through: taken while the worker waits for the bar's change.
  child<QPushButton>(&dialog, "find_file")->click();
  bool taken = false;
  QObject::connect(child<QProgressBar>(&dialog, "progress"), &QProgressBar::valueChanged, &dialog,
                   [&](int value) {
                     if (taken || value < 100) return;
                     taken = true;
                     expect_nothing_clipped(&dialog);
                     save_picture(&dialog, "main_window_running");
                   });
  child<QPushButton>(&dialog, "execute")->click();
  ASSERT_TRUE(wait_until([&dialog] { return !dialog.run_active(); }));
  EXPECT_TRUE(taken);
  save(&dialog, "main_window_after_run");

  // After a failed run.
  child<QPushButton>(&dialog, "find_file")->click();
  child<QPushButton>(&dialog, "execute")->click();
  ASSERT_TRUE(wait_until([&dialog] { return !dialog.run_active(); }));
  save(&dialog, "main_window_failed");
}

TEST(Screenshots, OptionsDialog) {
  RunSettings settings;
  settings.data_file = "/home/user/experiments/2024-03/array_run1.txt";
  settings.data_base_name = "/home/user/experiments/2024-03/array_run1";
  settings.write_evolution = true;
  settings.use_tolerance = true;
  settings.orlo_verbose = true;
  settings.duk_verbose = true;
  FakeFilePicker picker;
  {
    OptionsDialog dialog(settings, picker, nullptr);
    save(&dialog, "options_dialog");
    // A tolerance that is no number: said beside the box, OK held back.
    child<QLineEdit>(&dialog, "tolerance")->setText("1,5e-4");
    save(&dialog, "options_dialog_bad_tolerance");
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
  child<QPushButton>(&dialog, "show_columns")->click();
  save(&dialog, "import_dialog_columns");
}

TEST(Screenshots, ImportDialogDuringAndAfterAnAbortedImport) {
  TempDir dir;
  FakeFilePicker picker;
  picker.open_answers = {example_data_path("swirl/SwirlSample.txt")};
  picker.save_answers = {dir.file("swirl.txt")};
  HeldImportDialog dialog(picker, nullptr);
  child<QPushButton>(&dialog, "pick_targets")->click();
  child<QPushButton>(&dialog, "pick_output")->click();
  bool finished = false;
  QObject::connect(&dialog, &ImportDialog::import_finished, [&] { finished = true; });
  dialog.show();
  child<QPushButton>(&dialog, "import")->click();
  // Held at its first log line: Abort in Close's place.
  ASSERT_TRUE(wait_until(
      [&] { return !child<QPlainTextEdit>(&dialog, "import_log")->toPlainText().isEmpty(); }));
  save(&dialog, "import_dialog_running");
  child<QPushButton>(&dialog, "abort")->click();
  dialog.release();
  ASSERT_TRUE(wait_until([&] { return finished; }));
  QCoreApplication::processEvents();
  save(&dialog, "import_dialog_aborted");
  // The import remembered its choices; later tests start without them.
  QSettings("orlo-duk", "orlo-duk-gui").remove("import");
}

TEST(Screenshots, HelpWindowWithTheManual) {
  HelpWindow help(ORLO_DUK_MANUAL_FILE, nullptr);
  EXPECT_TRUE(
      child<QTextBrowser>(&help, "help_browser")->toPlainText().contains("A run in four steps"));
  save(&help, "help_window");
}

TEST(Screenshots, AboutBox) {
  AboutBox box(nullptr);
  save(&box, "about_box");
}
