#pragma once

#include <QDialog>

#include "run/run_settings.h"
#include "ui/options_logic.h"

class FilePicker;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

inline constexpr const char* kOptionsTitle = "ORLO and DUK Options";

// The Options dialog: a thin window over OptionsLogic. Every opening builds it afresh from
// RunSettings; OK stores the six flags, Cancel leaves them. The tolerance and the two file names
// go into RunSettings as they change.
class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // settings and picker must outlive the dialog.
  OptionsDialog(RunSettings& settings, FilePicker& picker, QWidget* parent);

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void create_controls();
  void lay_out();
  void set_tab_order();
  void connect_controls();
  void show_settings();
  void read_tolerance_edit(const QString& text);

  OptionsLogic logic_;
  FilePicker& picker_;

  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QCheckBox* write_evolution_ = nullptr;
  QCheckBox* use_tolerance_ = nullptr;
  QLineEdit* tolerance_ = nullptr;
  QCheckBox* use_initial_parameters_ = nullptr;
  QPlainTextEdit* initial_parameters_box_ = nullptr;
  QLabel* orlo_options_label_ = nullptr;
  QCheckBox* orlo_verbose_ = nullptr;
  QCheckBox* newton_method_ = nullptr;
  QLabel* duk_options_label_ = nullptr;
  QLabel* initial_parameters_label_ = nullptr;
  QLabel* orlo_debug_label_ = nullptr;
  QPlainTextEdit* orlo_debug_box_ = nullptr;
  QLabel* duk_debug_label_ = nullptr;
  QCheckBox* duk_verbose_ = nullptr;
  QPlainTextEdit* duk_debug_box_ = nullptr;
  QLabel* orlo_not_selected_ = nullptr;
  QLabel* convergence_label_ = nullptr;
  QPlainTextEdit* convergence_box_ = nullptr;
  QLabel* divider_ = nullptr;
  QLabel* tolerance_problem_ = nullptr;
  QCheckBox* use_alternative_file_ = nullptr;
  QLabel* alternative_label_ = nullptr;
  QPlainTextEdit* alternative_box_ = nullptr;
  QLabel* duk_not_selected_ = nullptr;
  QWidget* orlo_group_ = nullptr;
  QWidget* duk_group_ = nullptr;
  bool fitted_to_screen_ = false;
};
