#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/TempFiles.h"

namespace tolvane {

namespace {

// An errno of 0 becomes EIO, so a failure that set no error code still reads as an error.
std::string SystemText(int err) {
  return std::strerror(err != 0 ? err : EIO);
}

// Pushes the data to the disk before the rename, so a crash cannot leave an empty file under the real name.
bool SyncFile(const std::string& path, std::string& reason) {
  // fsync acts on the file, not on the descriptor that wrote it, so a fresh read-only one is
  // enough.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    // Taken before close, which may overwrite errno.
    reason = SystemText(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

bool WriteContents(const std::string& path, const std::string& contents, std::string& reason) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    reason = SystemText(errno);
    return false;
  }
  errno = 0;
  const bool written = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
  // Kept aside because fclose may change errno; line order matters here.
  const int writeErr = errno;
  // fclose flushes what stdio still buffers, so a full disk may show up only now, after fwrite
  // reported every byte as accepted.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    reason = SystemText(!written ? writeErr : errno);
    return false;
  }
  return true;
}

// Writes into a registered temporary file beside `target`; the file stays registered until it is renamed.
bool WriteTemp(const std::string& target, TempFile& temp, const FileWriter& writer, std::string& reason) {
  // A rename cannot cross file systems, hence the target's own folder.
  if (!temp.Create(FolderOf(target), reason)) return false;
  std::string closeReason;
  temp.CloseDescriptor(closeReason);
  // Cleared so that a writer failing with neither a reason nor an error code gives the EIO text,
  // not that of some earlier call.
  errno = 0;
  std::string writerReason;
  if (!writer(temp.Path(), writerReason)) {
    reason = !writerReason.empty() ? writerReason : SystemText(errno);
    return false;
  }
  return SyncFile(temp.Path(), reason);
}

bool RenameOver(TempFile& temp, const std::string& target, std::string& reason) {
  if (std::rename(temp.Path().c_str(), target.c_str()) != 0) {
    reason = SystemText(errno);
    return false;
  }
  // Only after the rename has succeeded: until then `temp` must still remove its file on the way
  // out.
  temp.Release();
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& target, const FileWriter& writer, std::string& reason) {
  TempFile temp;  // removed on every way out but the rename, exceptions included
  return WriteTemp(target, temp, writer, reason) && RenameOver(temp, target, reason);
}

bool WriteFileAtomically(const std::string& target,
                         const std::function<bool(const std::string& tempPath)>& writer) {
  std::string reason;
  return WriteFileAtomically(
      target, [&](const std::string& temp, std::string&) { return writer(temp); }, reason);
}

bool WriteFileAtomically(const std::string& target, const std::string& contents, std::string& reason) {
  return WriteFileAtomically(
      target, [&](const std::string& temp, std::string& why) { return WriteContents(temp, contents, why); },
      reason);
}

bool WriteFileAtomically(const std::string& target, const std::string& contents) {
  std::string reason;
  return WriteFileAtomically(target, contents, reason);
}

namespace {

// Why a file of a set cannot be replaced by a rename: something that is no regular file has its name.
std::optional<int> NotReplaceable(const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? std::nullopt : std::optional<int>(errno);
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return EEXIST;
  return std::nullopt;
}

// One file of a set moved into place, with what it replaced kept under a temporary name until the whole set
// is in place.
struct Placed {
  std::string target;
  std::unique_ptr<TempFile> old;  // the earlier file; none when there was none
};

// Keeps the current file at `target` (if any) under a new temporary name in its folder: a second name of the
// same file, so that the target never goes missing, or the file moved there where links are not to be had.
bool KeepOld(const std::string& target, Placed& placed, std::string& reason) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return true;  // nothing to keep
  auto old = std::make_unique<TempFile>();
  if (!old->Create(FolderOf(target), reason)) return false;
  ::unlink(old->Path().c_str());  // the name is free again, and still this program's
  if (::link(target.c_str(), old->Path().c_str()) != 0 &&
      ::rename(target.c_str(), old->Path().c_str()) != 0) {
    reason = SystemText(errno);
    return false;
  }
  placed.old = std::move(old);
  return true;
}

// Puts the earlier files back, the last placed first.
void PutBack(std::vector<Placed>& placed) {
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    if (it->old) {
      if (std::rename(it->old->Path().c_str(), it->target.c_str()) == 0) it->old->Release();
    } else {
      ::unlink(it->target.c_str());
    }
  }
}

}  // namespace

bool WriteFileSetAtomically(const std::vector<std::pair<std::string, std::string>>& files,
                            std::string& failedPath, std::string& reason) {
  std::vector<std::unique_ptr<TempFile>> temps;
  for (const auto& file : files) {
    temps.push_back(std::make_unique<TempFile>());
    const bool written = WriteTemp(
        file.first, *temps.back(),
        [&](const std::string& temp, std::string& why) { return WriteContents(temp, file.second, why); },
        reason);
    if (!written) {
      failedPath = file.first;
      return false;  // every temporary file goes with `temps`
    }
  }
  for (const auto& file : files) {
    if (const auto err = NotReplaceable(file.first)) {
      failedPath = file.first;
      reason = SystemText(*err);
      return false;
    }
  }
  // The renames run as one step: a signal waits for them, and a rename that fails puts the earlier files of
  // the set back, so the set on disk is the old one or the new one, never a mixture.
  HoldStoppingSignals hold;
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < files.size(); ++i) {
    Placed p{files[i].first, nullptr};
    if (!KeepOld(files[i].first, p, reason) || !RenameOver(*temps[i], files[i].first, reason)) {
      if (p.old && std::rename(p.old->Path().c_str(), p.target.c_str()) == 0) p.old->Release();
      PutBack(placed);
      failedPath = files[i].first;
      return false;
    }
    placed.push_back(std::move(p));
  }
  return true;  // the earlier files go with `placed`
}

bool MoveWithoutReplacing(const std::string& from, const std::string& to, std::string& reason) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A name already taken gives EEXIST and ends here; only EINVAL and ENOSYS lead on to the hard
  // link.
  if (errno != EINVAL && errno != ENOSYS) {
    reason = SystemText(errno);
    return false;
  }
  // A file system without that kind of rename: a hard link cannot replace a file either.
  if (::link(from.c_str(), to.c_str()) != 0) {
    reason = SystemText(errno);
    return false;
  }
  ::unlink(from.c_str());
  return true;
}

}  // namespace tolvane
