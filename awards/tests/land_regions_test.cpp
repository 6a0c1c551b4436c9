/*
 * Tests which entity and state the land of a point belongs to, and what a QSO there counts for.
 * The shipped outlines are tried with known places, checked for completeness and compared at
 * random points with a plain test of every ring. Between these, CreditOf is given calls, log
 * fields and positions that agree or conflict. The last tests use small outline texts written in
 * the code, to pin down which of two overlapping regions wins and what broken input reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "awards/AwardCredit.h"
#include "awards/EntityRegions.h"
#include "awards/StateRegions.h"
#include "awards/tests/ShippedAwardTables.h"
#include "loginput/CountryTable.h"

namespace tolvane {
namespace {

class LandRegionsTest : public ::testing::Test {
 protected:
  const AwardTables* tables_ = &ShippedAwardTables();

  // "US:TX"-style text of the state at a point, "" outside every state.
  std::string StateTextAt(double lat, double lon) const {
    // The answer is written like the tags of the outline file, so that the table of places can be
    // compared with it directly. The last branch can stand for Australia because the state regions
    // know three countries.
    const auto state = tables_->stateRegions.StateAt(lat, lon);
    if (!state) return "";
    const char* country = state->award == Award::UsStates          ? "US:"
                          : state->award == Award::CanadianRegions ? "CA:"
                                                                   : "AU:";
    return country + KeyText(state->award, state->key);
  }
};

// Places a few kilometres (at least twice the simplification of the outlines) inside their entity and state.
TEST_F(LandRegionsTest, ReferencePlacesLieInTheirEntityAndState) {
  // A dxcc of 0 expects no entity at the point, and an empty state no state of the three awards.
  struct Place {
    const char* name;
    double lat, lon;
    int dxcc;
    const char* state;
  };
  const Place places[] = {
      // The parts of the United Kingdom, cut along their borders, and the islands around it.
      {"London", 51.51, -0.13, 223, ""},
      {"Carlisle, south of the Scottish border", 54.89, -2.93, 223, ""},
      {"Dumfries, north of it", 55.07, -3.61, 279, ""},
      {"Edinburgh", 55.95, -3.19, 279, ""},
      {"Lerwick, Shetland", 60.16, -1.16, 279, ""},
      {"Cardiff", 51.48, -3.18, 294, ""},
      {"Shrewsbury, east of the Welsh border", 52.71, -2.75, 223, ""},
      {"Welshpool, west of it", 52.66, -3.15, 294, ""},
      {"Belfast", 54.60, -5.93, 265, ""},
      {"Dublin", 53.35, -6.26, 245, ""},
      {"Douglas, Isle of Man", 54.15, -4.48, 114, ""},
      // Islands of a country that are entities of their own.
      {"Paris", 48.86, 2.35, 227, ""},
      {"Corte, Corsica", 42.31, 9.15, 214, ""},
      {"Cagliari, Sardinia", 39.22, 9.12, 225, ""},
      {"Palermo, Sicily is Italy", 38.12, 13.36, 248, ""},
      {"Palma, Balearic Islands", 39.57, 2.65, 21, ""},
      {"Las Palmas, Canary Islands", 28.12, -15.43, 29, ""},
      {"Madrid", 40.42, -3.70, 281, ""},
      {"Heraklion, Crete", 35.34, 25.13, 40, ""},
      {"Rhodes, Dodecanese", 36.43, 28.22, 45, ""},
      {"Athens", 37.98, 23.73, 236, ""},
      {"Ponta Delgada, Azores", 37.76, -25.67, 149, ""},
      {"Keningau, East Malaysia", 5.34, 116.16, 46, ""},
      {"Kuala Lumpur, West Malaysia", 3.14, 101.69, 299, ""},
      {"Port Blair, Andaman Islands", 11.62, 92.73, 11, ""},
      {"Mariehamn, Aland", 60.10, 19.94, 5, ""},
      // Russia by its federal subjects: Perm is European, Sverdlovsk Asiatic; Kaliningrad of its own.
      {"Moscow", 55.75, 37.62, 54, ""},
      {"Perm", 58.01, 56.25, 54, ""},
      {"Yekaterinburg", 56.84, 60.60, 15, ""},
      {"Novosibirsk", 55.03, 82.92, 15, ""},
      {"Kaliningrad", 54.71, 20.51, 126, ""},
      // Enclaves and an enclave's hole.
      {"Vatican City", 41.9030, 12.4534, 295, ""},
      {"Rome", 41.89, 12.51, 248, ""},
      {"Maseru, Lesotho inside South Africa", -29.31, 27.48, 432, ""},
      {"Johannesburg", -26.20, 28.05, 462, ""},
      // Discs of small islands and reefs, less the land of their neighbours.
      {"Market Reef's disc at sea", 60.00, 19.00, 167, ""},
      {"Clipperton", 10.28, -109.22, 36, ""},
      {"Johnston Island", 16.73, -169.53, 123, ""},
      {"Hong Kong, not in the chart's China", 22.28, 114.17, 321, ""},
      {"Shenzhen", 22.60, 114.05, 318, ""},
      {"The open Atlantic", 30.0, -40.0, 0, ""},
      // The Texas and Mexico border, the state lines of Kansas City and Lake Tahoe.
      {"El Paso, TX", 31.80, -106.42, 291, "US:TX"},
      {"Ciudad Juarez", 31.66, -106.43, 50, ""},
      {"Laredo, TX", 27.55, -99.47, 291, "US:TX"},
      {"Nuevo Laredo", 27.45, -99.55, 50, ""},
      {"Kansas City, MO", 39.10, -94.55, 291, "US:MO"},
      {"Kansas City, KS", 39.11, -94.68, 291, "US:KS"},
      {"Tahoe City, CA", 39.17, -120.14, 291, "US:CA"},
      {"Incline Village, NV", 39.25, -119.95, 291, "US:NV"},
      {"Washington, DC, counts as Maryland", 38.90, -77.03, 291, "US:MD"},
      {"Austin", 30.27, -97.74, 291, "US:TX"},
      // Alaska and the Yukon on both sides of 141 W; Alaska and Chukotka on both sides of the date line.
      {"Alaska, west of 141 W", 62.5, -141.15, 6, "US:AK"},
      {"Yukon, east of it", 62.5, -140.85, 1, "CA:YT"},
      {"Anchorage", 61.22, -149.90, 6, "US:AK"},
      {"Attu, west of the date line", 52.90, 172.90, 6, "US:AK"},
      {"Chukotka, east of the date line", 66.0, -175.0, 15, ""},
      {"Anadyr, west of it", 64.73, 177.51, 15, ""},
      {"Honolulu", 21.31, -157.86, 110, "US:HI"},
      // Fiji on both sides of the date line.
      {"Suva", -18.14, 178.44, 176, ""},
      {"Lakeba, Lau Islands", -18.21, -178.80, 176, ""},
      // Canada and Australia.
      {"Toronto", 43.65, -79.38, 1, "CA:ON"},
      {"Montreal", 45.50, -73.57, 1, "CA:QC"},
      {"Vancouver", 49.25, -123.10, 1, "CA:BC"},
      {"Iqaluit", 63.75, -68.52, 1, "CA:NU"},
      {"Sydney", -33.87, 151.21, 150, "AU:NSW"},
      {"Canberra", -35.28, 149.13, 150, "AU:ACT"},
      {"Hobart", -42.88, 147.33, 150, "AU:TAS"},
      {"Alice Springs", -23.70, 133.88, 150, "AU:NT"},
      {"Perth", -31.95, 115.86, 150, "AU:WA"},
      // Elsewhere.
      {"Tokyo", 35.68, 139.69, 339, ""},
      {"Beijing", 39.90, 116.40, 318, ""},
      {"New Delhi", 28.61, 77.21, 324, ""},
      {"Buenos Aires", -34.60, -58.45, 100, ""},
      {"Santiago", -33.45, -70.67, 112, ""},
      {"Wellington", -41.29, 174.78, 170, ""},
      {"Reykjavik", 64.13, -21.85, 242, ""},
      {"Antarctica inland", -80.0, 0.0, 13, ""},
  };
  for (const Place& p : places) {
    EXPECT_EQ(tables_->entityRegions.EntityAt(p.lat, p.lon), p.dxcc) << p.name;
    EXPECT_EQ(StateTextAt(p.lat, p.lon), p.state) << p.name;
    // A turn of longitude away is the same place.
    EXPECT_EQ(tables_->entityRegions.EntityAt(p.lat, p.lon + 360), p.dxcc) << p.name;
  }
}

TEST_F(LandRegionsTest, EveryEntityAndStateHasARegion) {
  const CountryTable& countries = *tables_->countries;
  int discs = 0;
  std::size_t entities = 0;
  // Walks through the possible entity numbers and skips those the country table does not know.
  for (int dxcc = 1; dxcc < InfoOf(Award::Dxcc).keys; ++dxcc) {
    if (countries.FindByDxcc(dxcc) == nullptr) continue;
    ++entities;
    const RegionOutline* outline = tables_->entityRegions.Find(dxcc);
    // An assertion that ends the test, because the label is read through this pointer next.
    ASSERT_NE(outline, nullptr) << dxcc;
    // Its label lies in its own region, so that a layer writes it there.
    EXPECT_EQ(tables_->entityRegions.EntityAt(outline->Label.Latitude, outline->Label.Longitude, dxcc), dxcc)
        << dxcc;
    discs += tables_->entityRegions.IsDisc(dxcc);
  }
  // Shows that the loop met each entity of the country table, none having a number outside its
  // range.
  EXPECT_EQ(entities, countries.EntityCount());
  EXPECT_TRUE(tables_->entityRegions.IsDisc(167));   // Market Reef
  EXPECT_FALSE(tables_->entityRegions.IsDisc(230));  // Germany
  EXPECT_GT(discs, 0);
  for (Award award : {Award::UsStates, Award::CanadianRegions, Award::AustralianStates}) {
    const auto states = tables_->stateRegions.StatesOf(award);
    // Parse refuses unknown codes and repeated ones, so an equal count means that no code of the
    // award lacks a region.
    EXPECT_EQ(static_cast<int>(states.size()), static_cast<int>(InfoOf(award).keys)) << InfoOf(award).title;
    for (const auto& s : states) EXPECT_FALSE(s.outline->Rings.empty());
  }
}

// What a QSO counts for where its log names no entity or state: the land of its place.
TEST_F(LandRegionsTest, TheEntityAndStateComeFromThePlaceWhereTheLogDoesNotSayThem) {
  // The call, the two log fields and the place can each point to a different answer, and a row
  // states which one has to win. The state is looked up under stateAward, so a row tests one state
  // award.
  struct Row {
    const char* what;
    const char* call;
    const char* dxccField;
    const char* stateField;
    double lat, lon;
    bool approximate;  // a square of four characters: too rough for an entity or a state
    int dxcc;
    Award stateAward;
    const char* state;  // "" for none
    unsigned disagreements;
  };
  constexpr unsigned kDxcc = 1u << static_cast<int>(Award::Dxcc);
  constexpr unsigned kWas = 1u << static_cast<int>(Award::UsStates);
  // An exact place outranks the call: K1ABC in Alaska counts for 6. A rough place or one at sea
  // leaves the entity to the call and gives no state. At the UN building the same point yields 289
  // or 291, so there the call decides between the regions. A point just off Miami still gets its
  // state, but one about half a degree of longitude further east does not.
  const Row rows[] = {
      {"a US call in Kansas", "K1ABC", "", "", 39.11, -94.68, false, 291, Award::UsStates, "KS", 0},
      {"a US call in Alaska", "K1ABC", "", "", 61.22, -149.90, false, 6, Award::UsStates, "AK", 0},
      {"an Alaskan call in Seattle", "KL7ABC", "", "", 47.61, -122.33, false, 291, Award::UsStates, "WA", 0},
      {"the UN station at its building", "4U1UN", "", "", 40.7490, -73.9680, false, 289, Award::UsStates, "",
       0},
      {"a US call at the same place", "K2ABC", "", "", 40.7490, -73.9680, false, 291, Award::UsStates, "NY",
       0},
      {"a square of four characters", "K2ABC", "", "", 39.11, -94.68, true, 291, Award::UsStates, "", 0},
      {"a US call in Mexico", "W5ABC", "", "", 31.66, -106.43, false, 50, Award::UsStates, "", 0},
      {"at sea: the call's", "JA1ABC", "", "", 30.0, -40.0, false, 339, Award::UsStates, "", 0},
      {"Miami's centre, just off the simplified coast", "K4ABC", "", "", 25.7617, -80.1918, false, 291,
       Award::UsStates, "FL", 0},
      {"50 km off Miami: no state", "K4ABC", "", "", 25.76, -79.68, false, 291, Award::UsStates, "", 0},
      {"a ship in a reef's disc counts for none", "JA1ABC/MM", "", "", 60.0, 19.0, false, -1, Award::UsStates,
       "", 0},
      {"a Canadian call in Toronto", "VE3ABC", "", "", 43.65, -79.38, false, 1, Award::CanadianRegions, "ON",
       0},
      {"an Australian call in Canberra", "VK1ABC", "", "", -35.28, 149.13, false, 150,
       Award::AustralianStates, "ACT", 0},
      // The log's fields count where they say something else than the place.
      {"DXCC says USA, the place Alaska", "K1ABC", "291", "", 61.22, -149.90, false, 291, Award::UsStates,
       "AK", kDxcc},
      {"STATE says MO, the place Kansas", "K1ABC", "", "MO", 39.11, -94.68, false, 291, Award::UsStates, "MO",
       kWas},
      {"both fields agree with the place", "K1ABC", "291", "ks", 39.11, -94.68, false, 291, Award::UsStates,
       "KS", 0},
  };
  for (const Row& row : rows) {
    AwardFields f;
    f.Call = row.call;
    f.Dxcc = row.dxccField;
    f.State = row.stateField;
    // The position is held in floats, so the doubles of the table are rounded here. The rough rows
    // differ in both the source and the flag.
    const ResolvedPosition at{{static_cast<float>(row.lat), static_cast<float>(row.lon)},
                              row.approximate ? PositionSource::Grid : PositionSource::LatLon,
                              row.approximate,
                              ""};
    const AwardCredit c = CreditOf(f, at, *tables_);
    EXPECT_EQ(c.KeyOf(Award::Dxcc), row.dxcc) << row.what;
    const int state = c.KeyOf(row.stateAward);
    EXPECT_EQ(state < 0 ? "" : KeyText(row.stateAward, state), row.state) << row.what;
    // The mask keeps the two awards this test is about and drops the bits of the others.
    EXPECT_EQ(c.disagreements & (kDxcc | kWas), row.disagreements) << row.what;
  }
}

// Even-odd over every ring (each tried a turn east and west) whose box holds the point: plain, and fast
// enough for a few thousand points. The regions holding a point.
class BruteForce {
 public:
  // Keeps pointers to the regions and their rings, so the vector passed in must outlive this
  // object.
  explicit BruteForce(const std::vector<RegionOutline>& regions) {
    for (const RegionOutline& region : regions)
      for (const auto& ring : region.Rings) {
        // The box starts inside out, so the first point sets all four sides. A ring without points
        // keeps that box, which holds nothing, and is therefore never walked.
        Ring r{&region, &ring, 1e9, -1e9, 1e9, -1e9};
        for (const GeoDegrees& p : ring) {
          r.x0 = std::min(r.x0, p.Longitude), r.x1 = std::max(r.x1, p.Longitude);
          r.y0 = std::min(r.y0, p.Latitude), r.y1 = std::max(r.y1, p.Latitude);
        }
        rings_.push_back(r);
      }
  }
  std::vector<const RegionOutline*> RegionsAt(double lat, double lon) const {
    // Whether a region holds the point depends on its rings together, so a parity is kept per
    // region and not per ring.
    std::vector<std::pair<const RegionOutline*, bool>> parity;
    for (const Ring& r : rings_) {
      if (lat < r.y0 || lat > r.y1) continue;
      // A ring that crosses the date line may run to 190 degrees. A point at -170 lies in it only
      // once it is moved a turn, to x = 190, which is what the shift of -360 does.
      for (double shift : {-360.0, 0.0, 360.0}) {
        const double x = lon - shift;
        if (x < r.x0 || x > r.x1) continue;
        bool inside = false;
        const auto& ring = *r.points;
        // j trails i by one and starts at the last point, which closes the ring without repeating
        // its first point.
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
          const double yi = ring[i].Latitude, yj = ring[j].Latitude;
          const double xi = ring[i].Longitude, xj = ring[j].Longitude;
          // Counts the edges that cross the point's latitude to the east of it. One end of an edge
          // is included and the other is not, so a corner at exactly this latitude is not counted
          // twice, and a level edge never reaches the division by yj - yi. For an edge from
          // latitude 0, longitude 0 to latitude 2, longitude 4 and a point at latitude 1, the
          // crossing is at 2: x = 1 counts it, x = 3 does not.
          if ((yi <= lat && lat < yj) || (yj <= lat && lat < yi))
            if (x < xi + (lat - yi) * (xj - xi) / (yj - yi)) inside = !inside;
        }
        if (!inside) continue;
        // The first ring around the point enters its region as held, and a further one flips that.
        // Inside a hole the outer ring gives true and the hole turns it to false.
        auto found =
            std::find_if(parity.begin(), parity.end(), [&](const auto& p) { return p.first == r.region; });
        if (found == parity.end())
          parity.push_back({r.region, true});
        else
          found->second = !found->second;
      }
    }
    std::vector<const RegionOutline*> holding;
    // Regions flipped back to even are still in the list, so they are left out here.
    for (const auto& [region, odd] : parity)
      if (odd) holding.push_back(region);
    return holding;
  }

 private:
  struct Ring {
    const RegionOutline* region;
    const std::vector<GeoDegrees>* points;
    double x0, x1, y0, y1;
  };
  std::vector<Ring> rings_;
};

TEST_F(LandRegionsTest, TheGridIndexAnswersAsATestOfEveryRingDoes) {
  // These point into the outlines of the shared tables, which live until the program ends.
  const BruteForce entityRings(tables_->entityRegions.Outlines()),
      stateRings(tables_->stateRegions.Outlines());
  // The fixed seed gives the same random numbers on each run, so a failure can be repeated.
  std::mt19937 random(20270104);
  // Half the points over the land of the US, Canada and Europe, where the borders are many.
  std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180), landLat(25, 70), landLon(-170, 40);
  for (int i = 0; i < 3000; ++i) {
    // Odd rounds draw from the whole world, even ones from the land box. Latitude is drawn before
    // longitude, and changing that order would change the points.
    const double y = i % 2 ? lat(random) : landLat(random), x = i % 2 ? lon(random) : landLon(random);
    const auto entities = entityRings.RegionsAt(y, x);
    const RegionOutline* smallest = nullptr;
    // Where entities overlap, the one with the smallest outline area is expected. With no entity
    // at the point the pointer stays null and the index must answer 0.
    for (const RegionOutline* r : entities)
      if (smallest == nullptr || OutlineArea(*r) < OutlineArea(*smallest)) smallest = r;
    ASSERT_EQ(tables_->entityRegions.EntityAt(y, x), smallest ? smallest->Number : 0) << y << ", " << x;
    // Preferring any of the entities that hold the point must return that one, however large it
    // is.
    for (const RegionOutline* r : entities)
      ASSERT_EQ(tables_->entityRegions.EntityAt(y, x, r->Number), r->Number) << y << ", " << x;

    const auto states = stateRings.RegionsAt(y, x);
    // State outlines are not expected to overlap, so there is no rule about size here, and
    // states[0] below is the sole candidate.
    ASSERT_LE(states.size(), 1u) << y << ", " << x;
    const auto state = tables_->stateRegions.StateAt(y, x);
    ASSERT_EQ(state.has_value(), states.size() == 1) << y << ", " << x;
    if (state) {
      const auto& all = tables_->stateRegions.States();
      const auto found = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.key == *state; });
      // Comparing addresses is enough, as the states and the plain test both point into the same
      // vector of outlines.
      ASSERT_EQ(found->outline, states[0]) << y << ", " << x;
    }
  }
}

// A small disc over a country: the disc wins, unless the country is preferred (the call's entity).
TEST(EntityRegionsTest, TheSmallestRegionWinsUnlessAnotherIsPreferred) {
  EntityRegions regions;
  std::string problem;
  // Entity 5 is a square of 20 degrees with an area of 400, and 7 one of 2 degrees with an area of
  // 4, lying wholly inside it. The point 1, 1 is in both, while -5, -5 is in the large one alone.
  ASSERT_TRUE(
      regions.Parse("# two entities\n"
                    "Z 5 0 0 land\nR 4\n-10 -10\n-10 10\n10 10\n10 -10\n"
                    "Z 7 1 1 disc\nR 4\n0 0\n0 2\n2 2\n2 0\n",
                    problem))
      << problem;
  EXPECT_EQ(regions.EntityAt(1, 1), 7);
  EXPECT_EQ(regions.EntityAt(1, 1, 5), 5);
  EXPECT_EQ(regions.EntityAt(1, 1, 9), 7);  // an entity without a region is no preference
  // Being preferred does not help a region that does not hold the point.
  EXPECT_EQ(regions.EntityAt(-5, -5, 7), 5);
  EXPECT_EQ(regions.EntityAt(20, 20), 0);
  EXPECT_TRUE(regions.IsDisc(7));
  EXPECT_FALSE(regions.IsDisc(5));
  // Number 6 has no region, which makes it no disc, and Find answers null for it.
  EXPECT_FALSE(regions.IsDisc(6));
  ASSERT_NE(regions.Find(7), nullptr);
  EXPECT_EQ(regions.Find(7)->Label.Latitude, 1);
  EXPECT_EQ(regions.Find(6), nullptr);
}

TEST(LandRegionFilesTest, BrokenFilesSayWhatIsWrong) {
  // A valid ring, so that in the cases using it the fault lies in the region line.
  const char* ring = "R 3\n0 0\n0 1\n1 0\n";
  struct Case {
    const char* what;
    std::string text;
    bool entities;  // the entity file, else the state file
    const char* problem;
  };
  const Case cases[] = {
      {"entity without a tag", std::string("Z 5 0 0\n") + ring, true, "neither land nor disc"},
      {"entity twice", std::string("Z 5 0 0 land\n") + ring + "Z 5 0 0 land\n" + ring, true,
       "entity 5 out of order or twice"},
      {"a broken point", "Z 5 0 0 land\nR 3\n0 0\n0 x\n1 0\n", true, "line 4: not a point"},
      {"a state of no award", std::string("Z 1 0 0 US:XX\n") + ring, false, "\"US:XX\" is no state"},
      {"a country of no award", std::string("Z 1 0 0 MX:SON\n") + ring, false, "\"MX:SON\" is no state"},
      {"a state twice", std::string("Z 1 0 0 CA:ON\n") + ring + "Z 2 0 0 CA:ON\n" + ring, false,
       "region 2: CA:ON a second time"},
      {"a ring cut short", "Z 1 0 0 AU:NSW\nR 4\n0 0\n0 1\n1 0\n", false, "a ring ends early"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EntityRegions entities;
    StateRegions states;
    const bool read = c.entities ? entities.Parse(c.text, problem) : states.Parse(c.text, problem);
    EXPECT_FALSE(read) << c.what;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
    // One of the two was never given any text. The other must have dropped whatever it read before
    // the failure.
    EXPECT_TRUE(entities.Empty() && states.Empty()) << c.what;
  }
  std::string problem;
  StateRegions states;
  // Here the reading of the file fails, not its text, so the message gives the path as it was
  // passed in.
  EXPECT_FALSE(states.Load("no such folder/StateRegions.txt", problem));
  EXPECT_NE(problem.find("cannot read no such folder/StateRegions.txt"), std::string::npos) << problem;
}

}  // namespace
}  // namespace tolvane
