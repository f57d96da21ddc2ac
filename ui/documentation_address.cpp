/*
 * Returns the first candidate that qualifies, trying given addresses before local manuals; only
 * the local ones are looked up on disk, a given address is passed on unchecked.
 */
#include "ui/documentation_address.h"

#include <system_error>

std::string documentation_address(const std::optional<std::string>& option_value,
                                  const char* environment_value,
                                  const std::filesystem::path& executable_dir,
                                  const std::filesystem::path& installed_manual) {
  if (option_value && !option_value->empty()) return *option_value;
  if (environment_value != nullptr && environment_value[0] != '\0') return environment_value;

  const std::filesystem::path beside = executable_dir / kManualFileName;
  // With an error_code, exists() reports a failed lookup as false instead of throwing.
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside.string();
  const std::filesystem::path installed = (executable_dir / installed_manual).lexically_normal();
  // An empty installed_manual would name the executable's folder itself, which exists, so it is
  // ruled out first.
  if (!installed_manual.empty() && std::filesystem::exists(installed, error)) {
    return installed.string();
  }
  return beside.string();
}
