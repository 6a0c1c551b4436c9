#pragma once

#include <streambuf>

// Standard output of tolvane-cli: a stream buffer over a descriptor that keeps the first write error, so
// that a full disk or a closed pipe behind the output is the command's failure rather than lost text.
namespace tolvane {

class DescriptorOutput : public std::streambuf {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  ~DescriptorOutput() override { sync(); }
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  // The system's error number of the first failed write; 0 when every write went through.
  int ErrorNumber() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();

  int fd_;
  int error_ = 0;
  char buffer_[8192];
};

// Puts /dev/null, opened for reading only, on any of the descriptors 0, 1 and 2 that is closed: no file the
// program opens can then take the place of standard output, and writes to a closed output fail as they
// should.
void FillClosedStandardDescriptors();

}  // namespace tolvane
