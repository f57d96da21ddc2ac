#pragma once

#include <string>

#include "run/atomic_output_file.h"

class StatusReporter;

// Commits a diagnostic file of an engine (the evolution file, a debug trace) when it was opened,
// and reports a failure to write it ("Error: could not write the <what> '<path>': ...") through
// report_failure: a trace that a full disk cut short is a failed run, not a quiet exit 0.
void commit_diagnostic_file(StatusReporter& reporter, AtomicOutputFile& file,
                            const std::string& what, const std::string& path);

// Calls commit_diagnostic_file when it goes out of scope, whichever way the scope is left (a
// return after a failure, an exception). Never throws.
class CommitAtScopeEnd {
 public:
  CommitAtScopeEnd(StatusReporter& reporter, AtomicOutputFile& file, std::string what,
                   std::string path)
      : reporter_(reporter), file_(file), what_(std::move(what)), path_(std::move(path)) {}
  ~CommitAtScopeEnd();
  CommitAtScopeEnd(const CommitAtScopeEnd&) = delete;
  CommitAtScopeEnd& operator=(const CommitAtScopeEnd&) = delete;

 private:
  StatusReporter& reporter_;
  AtomicOutputFile& file_;
  std::string what_;
  std::string path_;
};
