#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "ui/application.h"
#include "ui_test_support.h"

// The widget tests need one application object for the whole program. It is the program's own,
// so that the tests run with the numeric locale pinned as the desktop program pins it.

namespace {

// The offscreen platform says at every fixed-size window that it cannot pass size hints on;
// that is true and of no interest here.
QtMessageHandler previous_handler = nullptr;

void quiet_offscreen_messages(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
  if (message.contains("does not support propagateSizeHints")) return;
  if (previous_handler != nullptr) {
    previous_handler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

// Everything that the tests and Qt write for a user (the program's settings, the file pickers'
// history) goes into a home of the test program's own, removed at the end, so nothing lands in
// the home of whoever runs the tests. The locale tests' children inherit it.
class TestHome {
 public:
  TestHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orlo-duk-ui-home-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    path_ = pattern;
    setenv("HOME", path_.c_str(), 1);
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
      unsetenv(variable);
    }
    QStandardPaths::setTestModeEnabled(true);
  }
  ~TestHome() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }

 private:
  std::filesystem::path path_;
};

}  // namespace

int main(int argc, char** argv) {
  // Test discovery runs this program without the test environment; there is no display then.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  previous_handler = qInstallMessageHandler(quiet_offscreen_messages);
  // A child of a locale test keeps its parent's home.
  std::optional<TestHome> home;
  if (!qEnvironmentVariableIsSet(kLocaleChildVariable)) home.emplace();
  Application application(argc, argv);
  // Remembered settings go to a test folder, never into the user's own; each test process
  // has a folder of its own, as CTest runs them side by side.
  QStandardPaths::setTestModeEnabled(true);
  const QTemporaryDir settings_folder;
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, settings_folder.path());
  ::testing::InitGoogleTest(&argc, argv);
  // The children of the locale tests run only when a locale test starts them.
  if (!qEnvironmentVariableIsSet(kLocaleChildVariable)) {
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    GTEST_FLAG_SET(filter, filter + "NumericLocaleChild.*");
  }
  const int result = RUN_ALL_TESTS();
  return result;
}
