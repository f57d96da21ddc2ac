/*
 * Runs the real Qt file dialogs and answers them from a callback. The callback must be set before
 * the picker is called, because that call returns only once the modal dialog has closed.
 */
#include "ui/qt_file_picker.h"

#include <QFileDialog>

#include "support/test_files.h"
#include "ui_test_support.h"

// The system pickers behind the FilePicker interface, answered through their own dialogs.
TEST(QtFilePicker, ReturnsThePickedPathAndEmptyWhenCancelled) {
  TempDir dir;
  const std::string existing = dir.file("genes.txt");
  write_file(existing, "ID Name X0 Y0\n");
  QtFilePicker picker;

  when_modal_opens([&existing](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    dialog->selectFile(QString::fromStdString(existing));
    // QFileDialog declares accept() protected, while it is public in QDialog; the call through the
    // base is still virtual and runs the file dialog's version.
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(picker.open_file(), existing);

  when_modal_opens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(picker.open_file(), "");

  // The save picker starts from the name shown in the window.
  const std::string proposed = dir.file("genes.mod");
  when_modal_opens([&proposed](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->selectedFiles(), QStringList{QString::fromStdString(proposed)});
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(picker.save_file(proposed), proposed);
}
