#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where the Documentation button points. The program's own manual, installed beside the
// executable, is the default, so the button works offline; a user or an installation can point
// it elsewhere without a rebuild.

inline constexpr const char* kManualFileName = "orlo-duk-manual.html";
inline constexpr const char* kDocumentationVariable = "ORLO_DUK_DOCUMENTATION";

// The address, first found of:
//   1. the command-line option's value, when given and not empty;
//   2. the environment variable ORLO_DUK_DOCUMENTATION (environment_value), when not empty;
//   3. the manual beside the executable, executable_dir / kManualFileName, when it exists;
//   4. the manual where an installation puts it, executable_dir / installed_manual (relative),
//      when it exists;
//   5. the manual beside the executable all the same (opening it then fails silently).
// The result is a web address or a local path, as given.
std::string documentation_address(const std::optional<std::string>& option_value,
                                  const char* environment_value,
                                  const std::filesystem::path& executable_dir,
                                  const std::filesystem::path& installed_manual);
