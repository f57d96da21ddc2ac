#pragma once

#include <QString>
#include <string>

class QPlainTextEdit;
class QWidget;

// A path as the file system names it, shown as text.
QString path_to_qt(const std::string& path);

// A read-only, multi-line box that shows a file name or a log: the user can select and copy from
// it, Tab leaves it, and paths wrap anywhere rather than scroll sideways.
QPlainTextEdit* make_read_only_box(const char* name, QWidget* parent);
