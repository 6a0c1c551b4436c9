/*
 * Checks the QSO table by comparing its rows with lists written by hand and with plain, slow
 * versions of the same search and sort. The fixture plots eight QSOs into a model, and the table
 * reads them through references to the model's QSOs and its Worked list, so it has to be reloaded
 * when that list changes. Rows are read back as calls through Cell, which makes filter and order
 * visible together. The last tests cover the count of bands by class and the texts for QSOs that
 * were not plotted.
 */
#include "stats/QsoTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "awards/AwardTally.h"
#include "loginput/FilterOptions.h"
#include "stats/BandClassTable.h"
#include "stats/NotPlottedReason.h"
#include "testsupport/ScriptedPlotCanvas.h"

namespace tolvane {
namespace {

using enum QsoClass;

// Starts from QsoAt and sets what it does not take: band, mode and time. Passing nullopt or {} for
// the time gives an undated QSO.
CollectedQso Q(std::string call, std::string band, std::string mode, std::string country, float lat,
               float lon, std::optional<UtcSeconds> when, QsoClass cls = Worked) {
  CollectedQso q = QsoAt(std::move(call), cls, lat, lon, std::move(country));
  q.Band = std::move(band);
  q.Mode = std::move(mode);
  q.When = when;
  return q;
}

// A small log of the Worked list: calls that share prefixes, bands out of wavelength order and in either
// case, modes and countries whose names start alike, an undated QSO.
struct Fixture {
  // The order of the members matters: worked refers into model, and table keeps references to
  // both, so model must be built first. A copied fixture would still refer to the original's
  // model.
  PlotModel model;
  ClassList& worked = model.Lists().lstWorked;
  QsoTable table{model.Qsos(), worked};
  Fixture() {
    ScriptedPlotCanvas canvas;
    // The order here is the order of the list: DL1ABC is entry 0, dl2xyz entry 1, G4ABC entry 2.
    // The expected lists and the RowOfEntry checks count on it.
    model.Plot(canvas,
               {
                   Q("DL1ABC", "20M", "CW", "Germany", 52.5f, 13.4f, UtcSecondsOf(2024, 6, 20, 20, 51)),
                   Q("dl2xyz", "40m", "SSB", "Germany", 48.1f, 11.6f, UtcSecondsOf(2023, 1, 2, 3, 4)),
                   Q("G4ABC", "20m", "FT8", "England", 51.5f, -0.1f, UtcSecondsOf(2024, 6, 20, 8, 0)),
                   Q("GM3XYZ", "160M", "CW", "Scotland", 55.9f, -3.2f, std::nullopt),
                   Q("JA1AAA", "2M", "FM", "Japan", 35.7f, 139.7f, UtcSecondsOf(2020, 12, 31, 23, 59)),
                   Q("K1ABC", "20M", "SSB", "United States", 42.4f, -71.1f, UtcSecondsOf(2022, 5, 5, 5, 5)),
                   Q("VK2DEF", "10M", "CW", "Australia", -33.9f, 151.2f, UtcSecondsOf(2021, 3, 3, 0, 0)),
                   Q("GERM1", "6M", "FT4", "Gibraltar", 36.1f, -5.4f, UtcSecondsOf(2024, 1, 1, 12, 0)),
               });
    // Distances and bearings are measured from here; the sort test repeats this point for its own
    // reckoning.
    table.SetHome({51.0, 0.0});
    // The table was built while the list was still empty and its constructor only keeps
    // references, so the rows have to be read now.
    table.Reload();
  }
  // Calls in row order, so one comparison covers which rows are shown and how they are sorted.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (std::size_t r = 0; r < table.size(); ++r) calls.push_back(table.Cell(r, QsoColumn::Call));
    return calls;
  }
};

std::string Upper(std::string_view s) {
  std::string u(s);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can be.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

TEST(QsoTable, FiltersByCallPrefixBandModeAndCountryAsAPlainSearchWould) {
  Fixture f;
  // The reference: every word matches the start of the call, the band, the mode or the start of the country.
  const auto reference = [&](const std::string& text) {
    std::vector<std::string> calls;
    for (std::size_t e = 0; e < static_cast<std::size_t>(f.worked.Count()); ++e) {
      // The list numbers its entries on its own; QsoIndex turns an entry into an index into the
      // model's QSOs.
      const StoredQso q = f.model.Qsos()[f.worked.QsoIndex(static_cast<int>(e))];
      // Starts as true, so a text without words lets every row through.
      bool all = true;
      for (const std::string& w : SearchWords(text)) {
        const std::string u = Upper(w);
        // Band and mode must equal the word as a whole, so "2M" does not find 20M, while call and
        // country need only start with it. Band 0 is kept out, so its caption matches no word.
        all = all && (Upper(q.Call).starts_with(u) || (q.Band != 0 && BandCaptions()[q.Band] == u) ||
                      Upper(q.Mode) == u || Upper(q.Country).starts_with(u));
      }
      if (all) calls.emplace_back(q.Call);
    }
    return calls;
  };
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  };
  // "g" finds G4ABC, GM3XYZ and GERM1 by call and the two DL calls by Germany. GM3XYZ is in
  // Scotland, so "S" finds it by country, and the two SSB rows stay out.
  const Case cases[] = {
      {"DL", {"DL1ABC", "dl2xyz"}},                             // call prefix, case ignored
      {"gm", {"GM3XYZ"}},                                       // call prefix
      {"g", {"DL1ABC", "dl2xyz", "G4ABC", "GM3XYZ", "GERM1"}},  // calls and countries that start so
      {"20m", {"DL1ABC", "G4ABC", "K1ABC"}},                    // band in either case; not 2M
      {"cw", {"DL1ABC", "GM3XYZ", "VK2DEF"}},                   // mode
      {"ger", {"DL1ABC", "dl2xyz", "GERM1"}},                   // country start and a call that begins alike
      {"united", {"K1ABC"}},                                    // country start
      {"  ", {"DL1ABC", "dl2xyz", "G4ABC", "GM3XYZ", "JA1AAA", "K1ABC", "VK2DEF", "GERM1"}},  // empty
      {"ZZ9", {}},                                                                            // no match
      {"20M ssb", {"K1ABC"}},  // every word must match
      {"ABC", {}},             // the call's start, not its middle
      {"S", {"GM3XYZ"}},       // the country's start; "SSB" needs the whole mode
  };
  for (const Case& c : cases) {
    // Each call replaces the filter before it: rows come back in the case that follows the one
    // with no match.
    f.table.Filter(c.text);
    EXPECT_EQ(f.Calls(), c.expected) << c.text;
    // The list written by hand guards against a mistake that the table and the reference might
    // share.
    EXPECT_EQ(f.Calls(), reference(c.text)) << c.text;
  }
}

TEST(QsoTable, SortsByEachColumnBothWaysAsAStableSortOfTheValuesWould) {
  Fixture f;
  // Bands rank by their place in AdifBandOrder and not by their text. A band that is not in it
  // ranks after all the others.
  const auto band = [](std::string_view b) {
    const auto order = AdifBandOrder();
    return std::find(order.begin(), order.end(), Upper(b)) - order.begin();
  };
  const GeoPoint home{51.0, 0.0};
  // What each column orders by, read from the QSO plainly.
  using Less = std::function<bool(const StoredQso&, const StoredQso&)>;
  // Undated QSOs get a value far below any real instant, so GM3XYZ comes first by date going up
  // and last going down.
  const std::vector<std::pair<QsoColumn, Less>> columns = {
      {QsoColumn::Call, [](auto& a, auto& b) { return Upper(a.Call) < Upper(b.Call); }},
      {QsoColumn::Date,
       [](auto& a, auto& b) { return a.When.value_or(-1LL << 62) < b.When.value_or(-1LL << 62); }},
      {QsoColumn::Time,
       [](auto& a, auto& b) {
         // The seconds since midnight: 20:51 is 75060. An undated QSO gets -1 and so sorts before
         // VK2DEF, whose 00:00 is 0.
         const auto t = [](const StoredQso& q) { return q.When ? *q.When % 86400 : -1; };
         return t(a) < t(b);
       }},
      {QsoColumn::Band,
       [&](auto& a, auto& b) { return band(BandCaptions()[a.Band]) < band(BandCaptions()[b.Band]); }},
      {QsoColumn::Mode, [](auto& a, auto& b) { return Upper(a.Mode) < Upper(b.Mode); }},
      {QsoColumn::Country, [](auto& a, auto& b) { return a.Country < b.Country; }},
      {QsoColumn::Distance,
       [&](auto& a, auto& b) {
         return GreatCircleDistanceKm(home, {a.Latitude, a.Longitude}) <
                GreatCircleDistanceKm(home, {b.Latitude, b.Longitude});
       }},
      {QsoColumn::Bearing,
       [&](auto& a, auto& b) {
         return InitialBearingDegrees(home, {a.Latitude, a.Longitude}) <
                InitialBearingDegrees(home, {b.Latitude, b.Longitude});
       }},
  };
  for (const auto& [column, less] : columns) {
    for (const bool ascending : {true, false}) {
      std::vector<StoredQso> qsos;
      // Filled in list order for each run, because the stable sort leaves ties in the order it
      // finds them.
      for (int e = 0; e < f.worked.Count(); ++e) qsos.push_back(f.model.Qsos()[f.worked.QsoIndex(e)]);
      std::stable_sort(qsos.begin(), qsos.end(), [&](const StoredQso& a, const StoredQso& b) {
        // Going down swaps the arguments instead of reversing the result, so ties keep the list's
        // order both ways: the 20M rows stay DL1ABC, G4ABC, K1ABC.
        return ascending ? less(a, b) : less(b, a);
      });
      std::vector<std::string> expected;
      for (const StoredQso& q : qsos) expected.emplace_back(q.Call);
      f.table.Sort(column, ascending);
      EXPECT_EQ(f.Calls(), expected) << QsoColumnTitle(column) << (ascending ? " up" : " down");
    }
  }
  // A sort keeps the filter, a filter the sort, and no column gives the list's order back.
  f.table.Sort(QsoColumn::Call, false);
  f.table.Filter("cw");
  EXPECT_EQ(f.Calls(), (std::vector<std::string>{"VK2DEF", "GM3XYZ", "DL1ABC"}));
  f.table.Sort(std::nullopt);
  EXPECT_EQ(f.Calls(), (std::vector<std::string>{"DL1ABC", "GM3XYZ", "VK2DEF"}));
}

TEST(QsoTable, CallsThatShareTheirFirstEightCharactersSortByTheWholeCall) {
  PlotModel model;
  ScriptedPlotCanvas canvas;
  // The first eight characters are equal in all three, so a key made of them alone would leave the
  // calls in this order. They are plotted in the reverse of the order expected.
  model.Plot(canvas, {QsoAt("ABCDEFGH/Z", Worked), QsoAt("ABCDEFGH/A", Worked), QsoAt("ABCDEFGH", Worked)});
  QsoTable table(model.Qsos(), model.Lists().lstWorked);
  // Nothing calls Reload here, so Sort by itself has to bring the list's entries into the table.
  table.Sort(QsoColumn::Call, true);
  std::vector<std::string> calls;
  for (std::size_t r = 0; r < table.size(); ++r) calls.push_back(table.Cell(r, QsoColumn::Call));
  EXPECT_EQ(calls, (std::vector<std::string>{"ABCDEFGH", "ABCDEFGH/A", "ABCDEFGH/Z"}));
}

TEST(QsoTable, CellsWriteEachColumnAndFollowTheListAndTheMask) {
  Fixture f;
  f.table.Filter("DL1");
  ASSERT_EQ(f.table.size(), 1u);
  std::vector<std::string> cells;
  // Relies on the columns being numbered from 0 without gaps, in the order of the texts expected
  // below.
  for (int c = 0; c < kQsoColumnCount; ++c) cells.push_back(f.table.Cell(0, static_cast<QsoColumn>(c)));
  // The degree sign is the single byte B0, not UTF-8.
  EXPECT_EQ(cells, (std::vector<std::string>{"DL1ABC", "2024-06-20", "20:51", "20M", "CW",
                                             "52.50\xB0 N  13.40\xB0 E", "Logger32", "936 km", "75\xB0",
                                             "Germany"}));
  // Needs no Reload, since a cell's text is made when it is read: 936 km / 1.609 is about 582
  // miles.
  f.table.SetMiles(true);
  EXPECT_EQ(f.table.Cell(0, QsoColumn::Distance), "582 mi");
  f.table.Filter("GM3");
  EXPECT_EQ(f.table.Cell(0, QsoColumn::Date), "");  // undated
  EXPECT_EQ(f.table.Cell(0, QsoColumn::Time), "");

  // The rows shown become the map's mask; the row of an entry the filter hides is none.
  f.table.Filter("20m");
  // The mask has a place for every QSO of the model, shown or not, and is indexed by QSO, not by
  // row.
  std::vector<bool> expected(f.model.Qsos().size(), false);
  for (std::size_t r = 0; r < f.table.size(); ++r) expected[f.table.QsoAt(r)] = true;
  EXPECT_EQ(f.table.ShownQsoMask(), expected);
  // Makes sure that the comparison above was not between two empty masks: DL1ABC, G4ABC and K1ABC
  // are the rows set.
  EXPECT_EQ(std::count(expected.begin(), expected.end(), true), 3);
  EXPECT_EQ(f.table.RowOfEntry(1), std::nullopt);  // dl2xyz, 40m
  EXPECT_EQ(f.table.RowOfEntry(2), 1u);            // G4ABC, the second 20m row

  // An emptied list leaves no rows to read.
  f.worked.Clear();
  f.table.Reload();
  EXPECT_EQ(f.table.size(), 0u);
}

TEST(BandClassTable, CountsEachBandByClassLongestWavelengthFirstThenTheTotals) {
  PlotModel model;
  ScriptedPlotCanvas canvas;
  // 20M and 20m count as one band: A and G confirmed and B worked give 2/1/0. WEIRD and the empty
  // band share the row (none), which comes after the real bands.
  model.Plot(canvas, {Q("A", "20M", "CW", "", 0, 0, {}, Confirmed), Q("B", "20m", "CW", "", 0, 0, {}, Worked),
                      Q("C", "160M", "CW", "", 0, 0, {}, Heard), Q("D", "2M", "CW", "", 0, 0, {}, Worked),
                      Q("E", "WEIRD", "CW", "", 0, 0, {}, Worked), Q("F", "", "CW", "", 0, 0, {}, Confirmed),
                      Q("G", "20M", "CW", "", 0, 0, {}, Confirmed)});
  std::vector<std::string> rows;
  for (const BandClassRow& r : BandClassTable(model.Qsos()))
    rows.push_back(r.band + " " + std::to_string(r.confirmed) + "/" + std::to_string(r.worked) + "/" +
                   std::to_string(r.heard) + " " + std::to_string(r.Total()));
  // The last row adds up each class, 3 + 3 + 1 = 7, which is the number of QSOs plotted.
  EXPECT_EQ(rows, (std::vector<std::string>{"160M 0/0/1 1", "20M 2/1/0 3", "2M 0/1/0 1", "(none) 1/1/0 2",
                                            "Total 3/3/1 7"}));
  // Without QSOs there is not even a row of totals.
  EXPECT_TRUE(BandClassTable(PlotModel().Qsos()).empty());
}

TEST(NotPlottedReason, NamesEveryReasonAndAnUnknownOne) {
  using U = PositionResolver::Unplaced;
  // The function takes the reason as a plain byte, hence the casts from the enum.
  EXPECT_EQ(NotPlottedReasonText(static_cast<std::uint8_t>(U::UnreadableGrid)),
            "Grid square that does not read");
  EXPECT_EQ(NotPlottedReasonText(static_cast<std::uint8_t>(U::NoPosition)), "No position in the fields read");
  // A byte that stands for no reason still gets a text.
  EXPECT_EQ(NotPlottedReasonText(0xFF), "Not known");
}

}  // namespace
}  // namespace tolvane
