/*
 * Turns a filled tally into text: a short count, a table of totals, a table by band, and the page
 * that joins both with the lists of what is still missing. AwardNeedsOf sorts the keys of each
 * award by their status, and AwardsPageText wraps its lists into lines. The tally is only read,
 * and the awards follow the order of kAllAwards throughout.
 */
#include "awards/AwardReport.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace tolvane {
namespace {

void Append(std::string& list, const std::string& item) {
  if (!list.empty()) list += ", ";
  list += item;
}

// `head` and a list of names as lines of no more than `width` characters, broken after a comma; the lines
// after the first indented by `indent`.
std::string Wrapped(const std::string& head, const std::string& text, std::size_t width,
                    const std::string& indent) {
  // `out` takes the finished lines, while `line` is the one still being filled.
  std::string out, line = head;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(", ", at);
    // An item keeps its ", ", so a broken line ends with the comma and only the blank has to be
    // taken off.
    end = end == std::string::npos ? text.size() : end + 2;
    const std::string item = text.substr(at, end - at);
    // A line no longer than the indent is not broken, so an item too wide for any line goes on one
    // of its own instead of leaving an empty line before it.
    if (line.size() > indent.size() && line.size() + item.size() > width + 1) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
      line = indent;
    }
    line += item;
    at = end;
  }
  return out + line;
}

}  // namespace

// With 5 worked, 3 confirmed and a total of 6, WAC reads "WAC 5 / 3 of 6".
std::string AwardCountText(const AwardTally& tally, Award award) {
  return std::string(InfoOf(award).title) + " " + std::to_string(tally.Worked(award)) + " / " +
         std::to_string(tally.Confirmed(award)) + " of " + std::to_string(tally.Total(award));
}

// setw holds for the next value only and is set again for each column, while left and right stay
// until changed. The longest title, "Australia", has 9 characters and so keeps a blank in its
// column of 10.
std::vector<std::string> AwardTotalLines(const AwardTally& tally) {
  std::vector<std::string> lines;
  for (const Award a : kAllAwards) {
    std::ostringstream line;
    line << std::left << std::setw(10) << InfoOf(a).title << std::right << std::setw(6) << tally.Worked(a)
         << " / " << std::left << std::setw(6) << tally.Confirmed(a) << "of " << std::setw(7)
         << tally.Total(a) << ConfirmationsText(tally.Rules().Of(a));
    lines.push_back(line.str());
  }
  return lines;
}

std::vector<std::string> AwardBandLines(const AwardTally& tally) {
  const std::vector<std::string> bands = tally.Bands();
  std::vector<std::string> lines;
  std::ostringstream head;
  head << std::left << std::setw(10) << "AWARD" << std::right;
  for (const std::string& band : bands) head << std::setw(12) << band;
  lines.push_back(head.str());
  for (const Award a : kAllAwards) {
    std::ostringstream row;
    row << std::left << std::setw(10) << InfoOf(a).title << std::right;
    // Each cell is joined into one string first, since setw would otherwise pad the worked count
    // alone and push the columns out of line.
    for (const std::string& band : bands)
      row << std::setw(12)
          << (std::to_string(tally.Worked(a, band)) + "/" + std::to_string(tally.Confirmed(a, band)));
    lines.push_back(row.str());
  }
  return lines;
}

std::vector<AwardNeeds> AwardNeedsOf(const AwardTally& tally, const CountryTable* countries) {
  std::vector<AwardNeeds> all;
  for (const Award a : kAllAwards) {
    AwardNeeds needs;
    needs.award = a;
    // A key of any status other than Needed or Worked goes into neither list.
    const auto note = [&](int key, const std::string& name) {
      const AwardStatus status = tally.StatusOf(a, key);
      if (status == AwardStatus::Needed) {
        ++needs.neededCount;
        // Needed squares are only counted, as their key space holds 32400; those worked but
        // unconfirmed are named like the keys of other awards.
        if (a != Award::GridSquares) Append(needs.needed, name);
      } else if (status == AwardStatus::Worked) {
        ++needs.unconfirmedCount;
        Append(needs.unconfirmed, name);
      }
    };
    switch (a) {
      // Numbers without an entity in the table are passed over, and with no table both DXCC lists
      // stay empty with counts of 0.
      case Award::Dxcc:
        // The entities of the table, by name; without a table nothing is known to be needed.
        for (int key = 1; countries && key < InfoOf(a).keys; ++key)
          if (const CountryEntity* e = countries->FindByDxcc(key))
            note(key, e->Name + " (" + std::to_string(key) + ")");
        break;
      case Award::CqZones:
      case Award::ItuZones:
        // A zone's key is its own number, so the loop starts at 1 and includes the total.
        for (int key = 1; key <= tally.Total(a); ++key) note(key, std::to_string(key));
        break;
      default:
        // The remaining keys are indexes from 0 without gaps: 0 to 5 for the continents, "AF" to
        // "SA".
        for (int key = 0; key < InfoOf(a).keys; ++key) note(key, KeyText(a, key));
        break;
    }
    all.push_back(std::move(needs));
  }
  return all;
}

std::string AwardsPageText(const AwardTally& tally, const CountryTable* countries) {
  std::string text = "Worked / confirmed of each award, and the confirmations it accepts\n\n";
  for (const std::string& line : AwardTotalLines(tally)) text += line + "\n";
  text += "\nBand by band (worked/confirmed)\n\n";
  for (const std::string& line : AwardBandLines(tally)) text += line + "\n";
  for (const AwardNeeds& n : AwardNeedsOf(tally, countries)) {
    const AwardInfo& info = InfoOf(n.award);
    text += "\n" + std::string(info.title) + " (" + info.what + ")\n";
    // The list of needed squares is left empty, so the other branch would print "none" beside a
    // count above 0.
    if (n.award == Award::GridSquares)
      text += "  Needed: " + std::to_string(n.neededCount) + " squares\n";
    else
      text +=
          Wrapped("  Needed (" + std::to_string(n.neededCount) + "): ", n.needed.empty() ? "none" : n.needed,
                  96, "    ") +
          "\n";
    text += Wrapped("  Worked, not confirmed (" + std::to_string(n.unconfirmedCount) + "): ",
                    n.unconfirmed.empty() ? "none" : n.unconfirmed, 96, "    ") +
            "\n";
  }
  return text;
}

}  // namespace tolvane
