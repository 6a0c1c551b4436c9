#pragma once

#include <QIODevice>
#include <string>

namespace tolvane {

// A file written through a QIODevice that keeps the first error of any write, seek or close. The SVG and
// PDF writers of Qt do not report a write that failed (a full disk, a file-size limit): they are given this
// device, and the picture counts as written only when Finish says every byte went to the file.
class CheckedFileDevice final : public QIODevice {
 public:
  explicit CheckedFileDevice(std::string path) : path_(std::move(path)) {}
  ~CheckedFileDevice() override;
  CheckedFileDevice(const CheckedFileDevice&) = delete;
  CheckedFileDevice& operator=(const CheckedFileDevice&) = delete;

  // Opens (creates or truncates) the file for writing only.
  bool open(OpenMode mode) override;
  void close() override;
  bool seek(qint64 pos) override;
  qint64 size() const override;

  // Closes the file (if the writer did not); false with the system's reason when any step failed.
  bool Finish(std::string& reason);
  // The reason of the first failure; empty while there is none.
  std::string ErrorText() const;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  void Fail(int err);

  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace tolvane
