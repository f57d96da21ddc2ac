/*
 * Checks how file names reach the main window and what it derives from them. Whether a data file
 * comes from the picker, the keyboard, a paste, a drop or the recent menu, the tests read the
 * outcome from settings() and the name boxes. A fake picker gives prepared answers and records
 * what it was asked, and a fake for messages collects the notices. The recent files and the last
 * folder live in a settings file on disk, so the fixture empties it before and after each test to
 * keep one test's picks out of the next.
 */
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <cstdlib>

#include "support/test_files.h"
#include "ui/main_dialog.h"
#include "ui_test_support.h"

// The window's file names: pickers, typed and dropped names, the recent data files kept between
// sessions, and the saved log.
class MainDialogFiles : public ::testing::Test {
 protected:
  // The stored settings are cleared before the window is built, because a new window takes over
  // the recent files it finds there. Done later, names left by an earlier run would already be in
  // its menu.
  void SetUp() override {
    stored().clear();
    dialog = std::make_unique<MainDialog>("/nonexistent", &picker);
    dialog->set_user_messages(&messages);
    dialog->show();
  }
  void TearDown() override { stored().clear(); }

  // The scope and both names must match those the window uses, or clear() would empty some other
  // file. QSettings cannot be copied; returning it by value works because C++17 builds the result
  // in place.
  static QSettings stored() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "orlo-duk", "orlo-duk-gui");
  }
  QPlainTextEdit* box(const char* name) { return child<QPlainTextEdit>(dialog.get(), name); }
  QPushButton* button(const char* name) { return child<QPushButton>(dialog.get(), name); }
  // The entries come in the order of the menu, so comparing the list checks the newest-first order
  // as well as the names.
  QStringList recent_entries() {
    QStringList entries;
    for (QAction* action : child<QMenu>(dialog.get(), "recent_menu")->actions()) {
      entries << action->text();
    }
    return entries;
  }

  TempDir dir;
  FakeFilePicker picker;
  FakeUserMessages messages;
  // Held by pointer so that SetUp can clear the settings first, and declared last so that the
  // window is destroyed before the fakes whose addresses it was given.
  std::unique_ptr<MainDialog> dialog;
};

TEST_F(MainDialogFiles, PickersAreTitledAndTheDataPickerStartsInTheLastFolder) {
  picker.open_answers = {dir.file("run1.txt")};
  button("find_file")->click();
  picker.save_answers = {"", ""};
  button("save_model")->click();
  button("save_output")->click();
  // This fourth request is the one the folder check is about: the first pick made the folder of
  // run1.txt the last folder. The empty answer cancels the picker once the request is recorded.
  picker.open_answers = {""};
  button("find_file")->click();
  ASSERT_EQ(picker.requests.size(), 4u);
  EXPECT_EQ(picker.requests[0].title, "Choose the expression data file");
  EXPECT_EQ(picker.requests[1].title, "Choose the model file");
  EXPECT_EQ(picker.requests[1].initial_name, dir.file("run1.mod"));
  EXPECT_EQ(picker.requests[2].title, "Choose the DUK output file");
  EXPECT_EQ(picker.requests[3].folder, dir.path().string());
}

TEST_F(MainDialogFiles, TypedAndPastedPathsProposeTheOtherNames) {
  // The keys arrive one at a time, so the window sees partial paths such as /data/r on the way.
  // Neither Enter nor a change of focus is needed for the other names to follow.
  QTest::keyClicks(box("data_file_box"), "/data/run1.txt");
  EXPECT_EQ(dialog->settings().data_file, "/data/run1.txt");
  EXPECT_EQ(box("model_file_box")->toPlainText(), "/data/run1.mod");
  EXPECT_EQ(box("output_file_box")->toPlainText(), "/data/run1.sig");
  EXPECT_TRUE(button("execute")->isEnabled());

  // A name typed into the model box is taken as it stands.
  box("model_file_box")->selectAll();
  // A name from the save picker has its ending turned into .mod; the typed ending .model has to
  // stay.
  QTest::keyClicks(box("model_file_box"), "/models/shared.model");
  EXPECT_EQ(dialog->settings().model_file, "/models/shared.model");

  // A pasted file address with a line end is shown as the path it stands for.
  box("data_file_box")->setFocus();
  box("data_file_box")->selectAll();
  box("data_file_box")->insertPlainText("file:///data/my%20run.txt\n");
  EXPECT_EQ(box("data_file_box")->toPlainText(), "/data/my run.txt");
  EXPECT_EQ(dialog->settings().data_base_name, "/data/my run");
  EXPECT_EQ(box("output_file_box")->toPlainText(), "/data/my run.sig");

  // The data and model names are still there, so the empty output name alone disables Execute.
  box("output_file_box")->clear();
  EXPECT_FALSE(button("execute")->isEnabled());
}

TEST_F(MainDialogFiles, DroppedFileBecomesTheDataFile) {
  const std::string dropped = dir.file("dropped.txt");
  write_file(dropped, "ID Name X0 Y0\n");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
  const QPoint inside(10, 10);
  // The events are delivered straight to the window, with no real drag going on. They hold only
  // the address of the data, which therefore has to outlive them.
  QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dialog.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dialog.get(), &drop);
  EXPECT_EQ(dialog->settings().data_file, dropped);
  EXPECT_EQ(box("model_file_box")->toPlainText().toStdString(), dir.file("dropped.mod"));

  // Two files, or an address that is not a local file, are not taken.
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile("/a.txt"), QUrl::fromLocalFile("/b.txt")});
  QDragEnterEvent refused(inside, Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
  // Cleared by hand so that an accepted state below could only come from the window itself.
  refused.setAccepted(false);
  QApplication::sendEvent(dialog.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(MainDialogFiles, RecentDataFilesAndTheLastFolderAreKeptBetweenSessions) {
  // The settings file lies in a folder of the tests' own, never in the user's home.
  const QString real_home = QString::fromLocal8Bit(getpwuid(getuid())->pw_dir);
  // The home folder was looked up in the user database and not in the HOME variable, so the
  // comparison still works when the tests run with HOME or the configuration folder redirected.
  EXPECT_FALSE(stored().fileName().startsWith(real_home + "/"))
      << stored().fileName().toStdString();
  EXPECT_FALSE(child<QToolButton>(dialog.get(), "recent_files")->isEnabled());
  // Six different files, then b.txt again. The menu holds five, so after f.txt it reads f, e, d,
  // c, b and a.txt is gone; the repeated b.txt then moves to the front without a second entry,
  // giving b, f, e, d, c.
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt", "b.txt"}) {
    picker.open_answers = {dir.file(name)};
    button("find_file")->click();
  }
  const QStringList expected = {
      QString::fromStdString(dir.file("b.txt")), QString::fromStdString(dir.file("f.txt")),
      QString::fromStdString(dir.file("e.txt")), QString::fromStdString(dir.file("d.txt")),
      QString::fromStdString(dir.file("c.txt"))};
  EXPECT_EQ(recent_entries(), expected);
  // They are kept in the one settings file the program writes, under the configuration folder.
  const QString file = stored().fileName();
  EXPECT_TRUE(file.endsWith("/orlo-duk/orlo-duk-gui.conf")) << file.toStdString();
  // The window is still open at this point, so the picks must reach the disk without waiting for
  // it to close.
  const std::string written = read_file(file.toStdString());
  EXPECT_NE(written.find("recent_data_files="), std::string::npos) << written;
  EXPECT_NE(written.find("last_folder="), std::string::npos) << written;

  // The next session offers them, and its picker starts in the same folder.
  FakeFilePicker next_picker;
  MainDialog next("/nonexistent", &next_picker);
  EXPECT_TRUE(child<QToolButton>(&next, "recent_files")->isEnabled());
  QList<QAction*> entries = child<QMenu>(&next, "recent_menu")->actions();
  ASSERT_EQ(entries.size(), 5);
  // Entry 2 of b, f, e, d, c is e.txt. Choosing it must derive the other names just as a pick
  // does, hence e.sig below.
  entries[2]->trigger();
  EXPECT_EQ(next.settings().data_file, dir.file("e.txt"));
  EXPECT_EQ(child<QPlainTextEdit>(&next, "output_file_box")->toPlainText().toStdString(),
            dir.file("e.sig"));
  child<QPushButton>(&next, "find_file")->click();
  ASSERT_EQ(next_picker.requests.size(), 1u);
  EXPECT_EQ(next_picker.requests[0].folder, dir.path().string());
}

TEST_F(MainDialogFiles, SaveLogWritesTheLogWithPlainLineEnds) {
  // A data file that does not exist makes for a short run that fails and still leaves a log to
  // save.
  picker.open_answers = {dir.file("missing.txt")};
  button("find_file")->click();
  button("execute")->click();
  ASSERT_TRUE(wait_until([this] { return !dialog->run_active(); }));
  ASSERT_TRUE(button("save_log")->isEnabled());

  const std::string saved = dir.file("run.log");
  picker.save_answers = {saved};
  button("save_log")->click();
  ASSERT_EQ(picker.requests.back().title, "Save the log");
  EXPECT_EQ(picker.requests.back().initial_name, dir.file("missing.log"));
  const std::string text = read_file(saved);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the text begins with the header.
  EXPECT_EQ(text.rfind("=== Run of ", 0), 0u) << text;
  // The window keeps its log with \r\n line ends; in the saved copy the same lines must be joined
  // by \n alone.
  EXPECT_NE(text.find("===\nInput file is NULL\nTotal elapsed time was : "), std::string::npos)
      << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);

  // A log that cannot be written is said so.
  picker.save_answers = {dir.file("no/such/folder/run.log")};
  button("save_log")->click();
  ASSERT_EQ(messages.notices.size(), 1u);
  EXPECT_NE(messages.notices[0].find("no/such/folder/run.log"), std::string::npos);
}
