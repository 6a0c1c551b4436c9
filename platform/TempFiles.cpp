#include "platform/TempFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

namespace tolvane {

namespace {

// A fixed table, so that the signal handler reads it without locks or allocation. A path that does not fit,
// or a table that is full, leaves that file uncovered; it is still removed on every ordinary way out.
constexpr int kSlots = 64;
constexpr std::size_t kPathRoom = 4096;
struct Slot {
  std::atomic<bool> live{false};
  char path[kPathRoom];
};
Slot g_slots[kSlots];
std::mutex g_claim;  // taken by threads claiming a slot, never by the handler

int Claim(const std::string& path) {
  if (path.size() >= kPathRoom) return -1;
  std::lock_guard<std::mutex> lock(g_claim);
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i].live.load(std::memory_order_acquire)) continue;
    std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
    g_slots[i].live.store(true, std::memory_order_release);
    return i;
  }
  return -1;
}

void Unclaim(int slot) {
  if (slot >= 0) g_slots[slot].live.store(false, std::memory_order_release);
}

// Every signal whose default action ends the program, by the letter of signal(7): the requests to stop, the
// timers and limits (SIGALRM, SIGXCPU of ulimit -t, ...), the user's signals, the real-time ones and the
// faults, whose core dump still follows.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                              SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  return signals;
}

// What each signal did before, so that it does the same once the files are gone: end the program, or
// whatever a sanitizer's handler does with a fault.
struct sigaction g_previous[_NSIG];

std::atomic<int> g_holding{0};  // HoldStoppingSignals alive
std::atomic<int> g_held{0};     // the first signal that came meanwhile

extern "C" void OnStoppingSignal(int sig, siginfo_t* info, void*) {
  // A fault of the program itself happens again when the handler returns, now with the earlier action; a
  // signal sent by someone is raised again, and ends the program with the status of that signal.
  const bool fault = info != nullptr && info->si_code > 0 &&
                     (sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE || sig == SIGTRAP);
  if (!fault && g_holding.load() > 0) {
    int none = 0;
    g_held.compare_exchange_strong(none, sig);
    return;
  }
  const int saved = errno;
  for (Slot& s : g_slots)
    if (s.live.load(std::memory_order_acquire)) ::unlink(s.path);
  errno = saved;
  // The earlier action goes back only now: a second signal (a process group's, on another thread) that came
  // while the files were removed ran this handler too instead of ending the program half-way.
  ::sigaction(sig, &g_previous[sig], nullptr);
  if (!fault) ::raise(sig);
}

std::string RandomName() {
  static std::mutex m;
  static std::mt19937_64 generator{std::random_device{}()};
  std::lock_guard<std::mutex> lock(m);
  char name[32];
  std::snprintf(name, sizeof name, "tolvane-%08llx.tmp",
                static_cast<unsigned long long>(generator() & 0xFFFFFFFFu));
  return name;
}

}  // namespace

void RemoveTempFilesOnStoppingSignals() {
  const std::vector<int> signals = EndingSignals();
  struct sigaction action {};
  action.sa_sigaction = OnStoppingSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : signals) sigaddset(&action.sa_mask, sig);
  action.sa_flags = SA_SIGINFO;
  for (int sig : signals) {
    struct sigaction old {};
    // A signal ignored by whoever started the program (nohup) or by the program (a full pipe, a file-size
    // limit) stays ignored; a handler of its own (a sanitizer's) runs after the files are removed.
    if (sig >= _NSIG || ::sigaction(sig, nullptr, &old) != 0) continue;
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
    if ((old.sa_flags & SA_SIGINFO) && old.sa_sigaction == OnStoppingSignal) continue;  // installed already
    g_previous[sig] = old;
    ::sigaction(sig, &action, nullptr);
  }
}

HoldStoppingSignals::HoldStoppingSignals() {
  ++g_holding;
}

HoldStoppingSignals::~HoldStoppingSignals() {
  if (--g_holding == 0)
    if (const int sig = g_held.exchange(0)) ::raise(sig);
}

std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return "";
  return cut == 0 ? "/" : path.substr(0, cut);
}

bool TempFile::Create(const std::string& folder, std::string& reason) {
  Remove();
  const std::string prefix = folder.empty() ? "" : folder.back() == '/' ? folder : folder + "/";
  for (int attempt = 0; attempt < 32; ++attempt) {
    const std::string path = prefix + RandomName();
    // Claimed and created with the signals held back: no moment passes in which a signal could leave the file
    // behind, and a name that turns out to be taken is given up before the handler could remove that file.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    const int slot = Claim(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int err = errno;
    if (fd < 0) Unclaim(slot);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (fd >= 0) {
      fd_ = fd;
      slot_ = slot;
      path_ = path;
      return true;
    }
    if (err != EEXIST) {
      reason = std::strerror(err);
      return false;
    }
  }
  reason = std::strerror(EEXIST);
  return false;
}

bool TempFile::CloseDescriptor(std::string& reason) {
  if (fd_ < 0) return true;
  const int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0 && errno != EINTR) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

void TempFile::Remove() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  Unclaim(slot_);
  slot_ = -1;
  path_.clear();
}

void TempFile::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  Unclaim(slot_);
  slot_ = -1;
  path_.clear();
}

}  // namespace tolvane
