#include "platform/IniFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/AtomicFile.h"

namespace tolvane {

namespace {

constexpr size_t kMaxValueLength = 511;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Folds only the ASCII letters, whatever the locale; other bytes in a name must match exactly.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

struct Line {
  std::string text;  // without its line end
  std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
};

// The section name of a "[name]" line, or false.
bool SectionOf(const std::string& text, std::string& name) {
  const std::string t = Trim(text);
  if (t.empty() || t.front() != '[') return false;
  // Text after the first "]" is ignored: "[ Map ] x" opens the section "Map".
  const size_t close = t.find(']');
  if (close == std::string::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// The key of a "key=value" line (and where its "=" is), or false.
bool KeyOf(const std::string& text, std::string& key, size_t& equals) {
  // The first "=" splits the line, so "a=b=c" is the key "a" with the value "b=c".
  equals = text.find('=');
  if (equals == std::string::npos) return false;
  key = Trim(text.substr(0, equals));
  // A line whose first non-blank character is ";" is a comment, even with an "=" in it.
  return !key.empty() && key.front() != ';';
}

}  // namespace

// The parsed lines and the state of the file they came from. Clearing `loaded` forces the next
// Refresh to read the file again, whatever the recorded size and time say.
struct IniFile::Impl {
  std::vector<Line> lines;
  bool loaded = false;
  bool existed = false;
  bool unreadable = false;
  long long size = -1;
  long long mtimeNs = -1;

  static bool Stat(const std::string& path, long long& size, long long& mtime) {
    struct stat st {};
    // Anything but a regular file, such as a directory, counts as missing; the output arguments
    // then keep the caller's values.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<long long>(st.st_size);
    mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
  }

  // Splits the bytes so that joining every text and end gives them back exactly, mixed line ends
  // included. "a=1\r\nb=2" becomes "a=1" with "\r\n" and "b=2" with an empty end; a line end at
  // the very end of the file adds no empty line.
  void Parse(const std::string& bytes) {
    lines.clear();
    size_t i = 0;
    while (i < bytes.size()) {
      size_t j = i;
      while (j < bytes.size() && bytes[j] != '\r' && bytes[j] != '\n') ++j;
      Line l{bytes.substr(i, j - i), ""};
      if (j < bytes.size()) {
        if (bytes[j] == '\r' && j + 1 < bytes.size() && bytes[j + 1] == '\n') {
          l.end = "\r\n";
          j += 2;
        } else {
          l.end = std::string(1, bytes[j]);
          ++j;
        }
      }
      lines.push_back(std::move(l));
      i = j;
    }
  }

  // Reloads when the file changed on disk since we last saw it (another program, or a deleted file).
  void Refresh(const std::string& path) {
    long long s = -1, m = -1;
    // The state is taken before the content is read: if the file changes in between, the recorded
    // time is the older one and the next call reads again.
    const bool exists = Stat(path, s, m);
    if (loaded && exists == existed && s == size && m == mtimeNs) return;
    loaded = true;
    existed = exists;
    size = s;
    mtimeNs = m;
    lines.clear();
    unreadable = false;
    if (!exists) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      // Writing now would replace the file with one that holds only the new key: every other setting lost.
      unreadable = true;
      return;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    Parse(buffer.str());
  }

  std::string Serialize() const {
    std::string out;
    for (const Line& l : lines) out += l.text + l.end;
    return out;
  }

  // Index of the first line of the first matching section's header, or npos.
  size_t FindSection(const std::string& section) const {
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i)
      if (SectionOf(lines[i].text, name) && SameName(name, section)) return i;
    return std::string::npos;
  }
};

IniFile::IniFile(std::string path, Mode mode) : path_(std::move(path)), mode_(mode), impl_(new Impl) {}
IniFile::~IniFile() {
  delete impl_;
}

bool IniFile::Exists() const {
  if (mode_ == Mode::MemoryOnly) {
    impl_->Refresh(path_);
    return impl_->existed;
  }
  long long s, m;
  return Impl::Stat(path_, s, m);
}

std::string IniFile::ReadIniString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const {
  if (mode_ == Mode::WriteThrough)
    impl_->Refresh(path_);
  else if (!impl_->loaded)
    impl_->Refresh(path_);
  const size_t header = impl_->FindSection(section);
  if (header == std::string::npos) return defaultValue;
  std::string name, k;
  size_t equals = 0;
  for (size_t i = header + 1; i < impl_->lines.size(); ++i) {
    const std::string& text = impl_->lines[i].text;
    // Only the first section of that name is searched; the next header ends it, even if it repeats
    // the name.
    if (SectionOf(text, name)) break;
    if (KeyOf(text, k, equals) && SameName(k, Trim(key))) {
      std::string value = Trim(text.substr(equals + 1));
      // The first matching key decides: when its value is empty the default is returned, and a
      // later duplicate is not looked at.
      if (value.empty()) return defaultValue;
      if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);
      return value;
    }
  }
  return defaultValue;
}

bool IniFile::WriteIniString(const std::string& section, const std::string& key, const std::string& value) {
  const std::string k = Trim(key);
  const std::string v = Trim(value);
  // A line end inside a key or value would split its line into other keys and sections.
  if (k.empty() || k.find_first_of("\r\n=") != std::string::npos ||
      v.find_first_of("\r\n") != std::string::npos)
    return false;
  if (mode_ == Mode::WriteThrough || !impl_->loaded) impl_->Refresh(path_);
  if (impl_->unreadable) return false;
  std::vector<Line> before = impl_->lines;
  auto& lines = impl_->lines;
  const size_t header = impl_->FindSection(section);
  if (header == std::string::npos) {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = "\r\n";
    lines.push_back({"[" + section + "]", "\r\n"});
    lines.push_back({k + "=" + v, "\r\n"});
  } else {
    std::string name, existing;
    size_t equals = 0;
    size_t lastContent = header;
    bool replaced = false;
    for (size_t i = header + 1; i < lines.size(); ++i) {
      const std::string& text = lines[i].text;
      if (SectionOf(text, name)) break;
      if (KeyOf(text, existing, equals) && SameName(existing, k)) {
        const std::string now = text.substr(0, equals + 1) + v;
        // The line as it stands: the file would be written with the same bytes.
        if (now == text) return true;
        lines[i].text = now;
        replaced = true;
        break;
      }
      if (!Trim(text).empty()) lastContent = i;
    }
    if (!replaced) {
      if (lines[lastContent].end.empty()) lines[lastContent].end = "\r\n";
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastContent + 1), Line{k + "=" + v, "\r\n"});
    }
  }
  if (mode_ == Mode::MemoryOnly) {
    impl_->existed = true;
    return true;
  }
  if (!WriteFileAtomically(path_, impl_->Serialize())) {
    // The write did not happen: the next read must see the file as it is.
    lines = std::move(before);
    impl_->loaded = false;
    return false;
  }
  long long s, m;
  if (Impl::Stat(path_, s, m)) {
    impl_->existed = true;
    impl_->size = s;
    impl_->mtimeNs = m;
  } else {
    impl_->loaded = false;
  }
  return true;
}

}  // namespace tolvane
