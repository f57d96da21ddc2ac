#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
  // Test discovery runs this program without the test environment; there is no display then.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  previous_handler = qInstallMessageHandler(quiet_offscreen_messages);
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
  return RUN_ALL_TESTS();
}
