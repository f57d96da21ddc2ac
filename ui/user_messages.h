#pragma once

#include <string>

// The questions and notices of the main window, behind an interface so that tests can answer
// them.
class UserMessages {
 public:
  virtual ~UserMessages() = default;
  // A question with Yes and No; true for Yes.
  virtual bool ask(const std::string& title, const std::string& question) = 0;
  // A notice with an OK button.
  virtual void tell(const std::string& title, const std::string& message) = 0;
};

// The system's message boxes, over the active window.
class QtUserMessages : public UserMessages {
 public:
  bool ask(const std::string& title, const std::string& question) override;
  void tell(const std::string& title, const std::string& message) override;
};
