/*
 * Reads region outlines from text into rings of points, and wraps the reading of a file around it.
 * The parser goes line by line and is steered by a count of the points still due: above zero the
 * line must be a point, at zero it must start a region or a ring. A file is read whole and handed
 * to a callback as a view, which is valid only during that call. Failures come back as false with
 * a message, and a failed parse leaves no half-read regions behind.
 */
#include "awards/RegionOutline.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/DecimalText.h"

namespace tolvane {
namespace {

// The words of a line, separated by spaces or tabs.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

bool ReadInt(std::string_view text, long& value) {
  // The whole word has to be a number: "12x" stops at the x, so end falls short and the word is
  // refused.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ReadDegrees(std::string_view latText, std::string_view lonText, GeoDegrees& point) {
  const auto lat = ParseDecimal(latText, {});
  const auto lon = ParseDecimal(lonText, {});
  // Longitudes may reach 540 either way because a ring crossing the date line runs on past 180
  // instead of wrapping.
  if (!lat || !lon || *lat < -90 || *lat > 90 || *lon < -540 || *lon > 540) return false;
  point = {*lat, *lon};
  return true;
}

}  // namespace

bool ParseRegionOutlines(std::string_view text, std::vector<RegionOutline>& regions, std::string& problem,
                         std::vector<std::string>* tags) {
  regions.clear();
  if (tags) tags->clear();
  long lineNumber = 0;
  long pointsLeft = 0;
  // Returns false so that callers can write return fail(...), and empties both outputs so that
  // they never disagree.
  auto fail = [&](const std::string& what) {
    problem = "line " + std::to_string(lineNumber) + ": " + what;
    regions.clear();
    if (tags) tags->clear();
    return false;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end;
    // Taking "\r" and then "\n" makes a Windows line end count as one line, which keeps the
    // reported numbers right.
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
    ++lineNumber;
    if (line.empty() || line[0] == '#') {
      // Blank and comment lines are allowed between rings but not among the points of one.
      if (pointsLeft > 0) return fail("a ring ends early");
      continue;
    }
    const auto words = Words(line);
    if (pointsLeft > 0) {
      GeoDegrees point;
      if (words.size() != 2 || !ReadDegrees(words[0], words[1], point)) return fail("not a point");
      regions.back().Rings.back().push_back(point);
      --pointsLeft;
    } else if ((words.size() == 4 || words.size() == 5) && words[0] == "Z") {
      long number = 0;
      GeoDegrees label;
      // The range is checked while the number is still a long, before it is narrowed to int. Zero
      // is refused too, as RegionIndex answers 0 for no region.
      if (!ReadInt(words[1], number) || number <= 0 || number > 100000 ||
          !ReadDegrees(words[2], words[3], label))
        return fail("not a region");
      regions.push_back({static_cast<int>(number), label, {}});
      // A region without a tag still adds an empty one, so tags[i] belongs to regions[i].
      if (tags) tags->emplace_back(words.size() == 5 ? words[4] : std::string_view());
    } else if (words.size() == 2 && words[0] == "R") {
      if (regions.empty()) return fail("a ring before any region");
      // The upper bound also limits the reserve below, which trusts the count before a single
      // point is read.
      if (!ReadInt(words[1], pointsLeft) || pointsLeft < 3 || pointsLeft > 10'000'000)
        return fail("not a ring of three points or more");
      regions.back().Rings.emplace_back().reserve(static_cast<std::size_t>(pointsLeft));
    } else {
      return fail("neither a region, a ring nor a point");
    }
  }
  if (pointsLeft > 0) return fail("a ring ends early");
  for (const RegionOutline& r : regions)
    if (r.Rings.empty()) return fail("region " + std::to_string(r.Number) + " has no ring");
  return true;
}

bool ReadOutlineText(const std::filesystem::path& file, std::string& text, std::string& problem) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  // An empty file sets the fail bit of `all`, not of `in`, so it reads as empty text.
  if (in) all << in.rdbuf();
  if (!in || in.bad()) {
    problem = "cannot read " + file.string();
    return false;
  }
  text = std::move(all).str();
  return true;
}

bool ParseOutlineFile(const std::filesystem::path& file, std::string& problem,
                      const std::function<bool(std::string_view text, std::string& problem)>& parse) {
  std::string text;
  if (!ReadOutlineText(file, text, problem)) return false;
  if (!parse(text, problem)) {
    problem = file.string() + ": " + problem;
    return false;
  }
  return true;
}

bool LoadRegionOutlines(const std::filesystem::path& file, std::vector<RegionOutline>& regions,
                        std::string& problem) {
  return ParseOutlineFile(file, problem, [&regions](std::string_view text, std::string& why) {
    return ParseRegionOutlines(text, regions, why);
  });
}

}  // namespace tolvane
