/*
 * Checks the order in which the manual's address is looked up: option, environment, the file
 * beside the program, then the installed file. Each test gets a fresh directory laid out like an
 * installation, and writes the manuals it needs into it.
 */
#include "ui/documentation_address.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_files.h"

class DocumentationAddress : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(dir.path() / "share/doc/orlo_duk");
  }
  std::string address(const std::optional<std::string>& option, const char* environment) {
    return documentation_address(option, environment, bin, installed);
  }

  TempDir dir;
  // Members are initialised in order of declaration, so dir must stay above the paths built from
  // it.
  std::filesystem::path bin = dir.path() / "bin";
  std::filesystem::path installed = "../share/doc/orlo_duk/orlo-duk-manual.html";
  std::string beside = (bin / kManualFileName).string();
  std::string installed_manual = (dir.path() / "share/doc/orlo_duk/orlo-duk-manual.html").string();
};

TEST_F(DocumentationAddress, OptionThenEnvironmentOverrideTheManual) {
  write_file(beside, "<html></html>");
  EXPECT_EQ(address("https://example.org/a", "https://example.org/b"), "https://example.org/a");
  // An empty option counts as not given, and so does an empty environment value below.
  EXPECT_EQ(address("", "https://example.org/b"), "https://example.org/b");
  EXPECT_EQ(address(std::nullopt, "/srv/manual.html"), "/srv/manual.html");
  EXPECT_EQ(address(std::nullopt, ""), beside);
  EXPECT_EQ(address(std::nullopt, nullptr), beside);
}

TEST_F(DocumentationAddress, FindsTheManualBesideTheProgramThenWhereAnInstallationPutsIt) {
  EXPECT_EQ(address(std::nullopt, nullptr), beside);  // nothing installed: still the first place
  write_file(installed_manual, "<html></html>");
  // The installed path is relative to the program's directory, and the result is expected with its
  // ".." already resolved.
  EXPECT_EQ(address(std::nullopt, nullptr), installed_manual);
  write_file(beside, "<html></html>");
  EXPECT_EQ(address(std::nullopt, nullptr), beside);
}
