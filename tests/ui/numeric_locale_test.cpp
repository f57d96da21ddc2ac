#include <langinfo.h>
#include <locale.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_files.h"
#include "ui/main_dialog.h"
#include "ui/options_dialog.h"
#include "ui_test_support.h"

// The desktop program reads and writes numbers in the C locale whatever the user's locale is.
// These tests start this test program again under a locale with a decimal comma (de_DE.UTF-8,
// from the system or compiled into the build tree) and look at what it reads and writes there.
namespace {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

// The environment for a run of this program under `locale`, with the compiled locales of the
// build tree on the search path when the system has none.
QProcessEnvironment environment_for(const char* locale) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("LC_ALL", locale);
  locale_t system = newlocale(LC_NUMERIC_MASK, kCommaLocale, static_cast<locale_t>(0));
  if (system != static_cast<locale_t>(0)) {
    freelocale(system);
  } else {
    environment.insert("LOCPATH", ORLO_DUK_TEST_LOCALE_DIR);
    // In a sanitizer build: the C library's one allocation for LOCPATH is no leak of ours.
    QString leak_options = environment.value("LSAN_OPTIONS");
    if (!leak_options.isEmpty()) leak_options += ':';
    environment.insert("LSAN_OPTIONS", leak_options + "suppressions=" + ORLO_DUK_LSAN_SUPPRESSIONS);
  }
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  return environment;
}

// Runs one test of this program in a child process with `environment`; returns its output.
std::string run_child(const QString& filter, QProcessEnvironment environment, int* status) {
  environment.insert(kLocaleChildVariable, "1");
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
  child.waitForFinished(60000);
  *status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
  return child.readAll().toStdString();
}

// In the child: the decimal point that the environment's locale asks for, before the pinning.
std::string requested_decimal_point() {
  locale_t requested = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (requested == static_cast<locale_t>(0)) return {};
  std::string point = nl_langinfo_l(RADIXCHAR, requested);
  freelocale(requested);
  return point;
}

constexpr const char* kNoCommaLocale = "no locale with a decimal comma can be loaded";

}  // namespace

// Run in the child, under the comma locale.
TEST(NumericLocaleChild, NumbersKeepTheirDecimalPoint) {
  if (requested_decimal_point() != ",") GTEST_SKIP() << kNoCommaLocale;

  char written[64];
  std::snprintf(written, sizeof written, "%1.4f %.2f", 0.0005, 1000.25);
  EXPECT_STREQ(written, "0.0005 1000.25");
  EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
  double scanned = 0;
  EXPECT_EQ(std::sscanf("2.75", "%lf", &scanned), 1);
  EXPECT_EQ(scanned, 2.75);
  EXPECT_EQ(QLocale().toString(1000.25), "1000.25");
  EXPECT_EQ(QLocale().toDouble("1.5"), 1.5);

  RunSettings settings;
  settings.tolerance = 0.00012;
  FakeFilePicker picker;
  OptionsDialog dialog(settings, picker, nullptr);
  auto* tolerance = child<QLineEdit>(&dialog, "tolerance");
  EXPECT_EQ(tolerance->text(), "0.00012");
  EXPECT_EQ(settings.tolerance, 0.00012);
  tolerance->setText("0.75");
  EXPECT_EQ(settings.tolerance, 0.75);
  tolerance->setText("2.5e-4");
  EXPECT_EQ(settings.tolerance, 0.00025);
}

// Run in the child, under the comma locale: one full run driven through the window.
TEST(NumericLocaleChild, FullRunInTheWindow) {
  if (requested_decimal_point() != ",") GTEST_SKIP() << kNoCommaLocale;
  const std::string directory = qEnvironmentVariable("ORLO_DUK_LOCALE_RUN_DIR").toStdString();
  const RunFiles files = run_files(directory);
  write_gene_file(files.data);
  FakeFilePicker picker;
  picker.open_answers = {files.data};
  MainDialog dialog("/nonexistent", &picker);
  child<QPushButton>(&dialog, "find_file")->click();
  dialog.settings().write_evolution = true;
  child<QPushButton>(&dialog, "execute")->click();
  ASSERT_TRUE(wait_until([&dialog] { return !dialog.run_active(); }));
  std::printf("%s", dialog.verbose_log().c_str());
}

TEST(NumericLocale, NumbersKeepTheirDecimalPointUnderACommaLocale) {
  int status = 0;
  const std::string output = run_child("NumericLocaleChild.NumbersKeepTheirDecimalPoint",
                                       environment_for(kCommaLocale), &status);
  if (output.find(kNoCommaLocale) != std::string::npos) GTEST_SKIP() << kNoCommaLocale;
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(NumericLocale, WindowUnderACommaLocaleWritesTheSameBytesAsTheCommandLine) {
  TempDir window_dir;
  TempDir reference_dir;
  QProcessEnvironment comma = environment_for(kCommaLocale);
  comma.insert("ORLO_DUK_LOCALE_RUN_DIR", QString::fromStdString(window_dir.path().string()));
  int status = 0;
  const std::string window_log = run_child("NumericLocaleChild.FullRunInTheWindow", comma, &status);
  if (window_log.find(kNoCommaLocale) != std::string::npos) GTEST_SKIP() << kNoCommaLocale;
  ASSERT_EQ(status, 0) << window_log;

  // The reference: the command-line program on the same file, in the C locale.
  const RunFiles expected = run_files(reference_dir.path().string());
  write_gene_file(expected.data);
  QProcess command_line;
  QProcessEnvironment c_locale = QProcessEnvironment::systemEnvironment();
  c_locale.insert("LC_ALL", "C");
  command_line.setProcessEnvironment(c_locale);
  command_line.start(ORLO_DUK_CLI_PATH,
                     {"run", QString::fromStdString(expected.data), "--evolution", "--quiet"});
  ASSERT_TRUE(command_line.waitForFinished(60000));
  ASSERT_EQ(command_line.exitCode(), 0) << command_line.readAllStandardError().toStdString();

  const RunFiles window = run_files(window_dir.path().string());
  const std::pair<std::string, std::string> pairs[] = {{window.model, expected.model},
                                                       {window.output, expected.output},
                                                       {window.evolution, expected.evolution}};
  for (const auto& [written, wanted] : pairs) {
    SCOPED_TRACE(wanted);
    const std::string bytes = read_file(written);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, read_file(wanted));
  }
}
