/*
 * Writes the buffered output to its descriptor and fills closed standard descriptors. Drain does
 * the writing for both overflow and sync, and after its first error it writes nothing more.
 */
#include "shell/CliOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane {

bool DescriptorOutput::Drain() {
  const char* p = pbase();
  std::size_t left = static_cast<std::size_t>(pptr() - pbase());
  while (left > 0 && error_ == 0) {
    const ssize_t n = ::write(fd_, p, left);
    // A signal came before a byte was written, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      break;
    }
    // write may take only part of the bytes; the loop goes on with the rest.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Emptied after a failure too: the unwritten text is dropped and error_ tells of it.
  setp(buffer_, buffer_ + sizeof buffer_);
  return error_ == 0;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int DescriptorOutput::sync() {
  return Drain() ? 0 : -1;
}

void FillClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open returns the lowest free descriptor, normally fd itself, since those below it are
    // already in use.
    const int opened = ::open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace tolvane
