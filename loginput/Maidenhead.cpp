#include "loginput/Maidenhead.h"

#include <cmath>

namespace tolvane {
namespace {

// The number of divisions each pair adds, along one axis.
constexpr int kDivisions[5] = {18, 10, 24, 10, 24};
constexpr int kMaxPairs = 5;

bool IsLocatorLength(int characters) {
  return characters >= 2 && characters <= 10 && characters % 2 == 0;
}

// Cells of the finest square of `pairs` pairs along one axis.
long CellsAcross(int pairs) {
  long cells = 1;
  for (int p = 0; p < pairs; ++p) cells *= kDivisions[p];
  return cells;
}

// The value 0..divisions-1 a character of pair `pair` stands for, or -1.
int PairDigit(char c, int pair) {
  if (kDivisions[pair] == 10) return c >= '0' && c <= '9' ? c - '0' : -1;
  const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (upper < 'A' || upper > 'Z') return -1;
  const int digit = upper - 'A';
  return digit < kDivisions[pair] ? digit : -1;
}

char PairCharacter(long digit, int pair) {
  if (kDivisions[pair] == 10) return static_cast<char>('0' + digit);
  return static_cast<char>((pair == 0 ? 'A' : 'a') + digit);
}

}  // namespace

double MaidenheadWidth(int characters) {
  if (!IsLocatorLength(characters)) return 0;
  return 360.0 / static_cast<double>(CellsAcross(characters / 2));
}

double MaidenheadHeight(int characters) {
  if (!IsLocatorLength(characters)) return 0;
  return 180.0 / static_cast<double>(CellsAcross(characters / 2));
}

std::optional<GeoDegrees> ParseMaidenhead(std::string_view locator) {
  while (!locator.empty() && locator.front() == ' ') locator.remove_prefix(1);
  while (!locator.empty() && locator.back() == ' ') locator.remove_suffix(1);
  const int characters = static_cast<int>(locator.size());
  if (locator.size() > 10 || !IsLocatorLength(characters)) return std::nullopt;

  // Whole cells of the finest square, counted from the south-west corner (180 W, 90 S); integers
  // keep the 10-character centres exact.
  const int pairs = characters / 2;
  long column = 0;
  long row = 0;
  for (int p = 0; p < pairs; ++p) {
    const int east = PairDigit(locator[static_cast<size_t>(2 * p)], p);
    const int north = PairDigit(locator[static_cast<size_t>(2 * p + 1)], p);
    if (east < 0 || north < 0) return std::nullopt;
    column = column * kDivisions[p] + east;
    row = row * kDivisions[p] + north;
  }
  const double cells = static_cast<double>(CellsAcross(pairs));
  GeoDegrees centre;
  centre.Longitude = -180.0 + (static_cast<double>(column) + 0.5) * 360.0 / cells;
  centre.Latitude = -90.0 + (static_cast<double>(row) + 0.5) * 180.0 / cells;
  return centre;
}

std::optional<GridSquareCentre> GridSquarePosition(std::string_view gridSquare, std::string_view extension) {
  while (!gridSquare.empty() && gridSquare.front() == ' ') gridSquare.remove_prefix(1);
  while (!gridSquare.empty() && gridSquare.back() == ' ') gridSquare.remove_suffix(1);
  while (!extension.empty() && extension.front() == ' ') extension.remove_prefix(1);
  while (!extension.empty() && extension.back() == ' ') extension.remove_suffix(1);
  if (gridSquare.size() == 8 && extension.size() == 2) {
    char full[10];
    gridSquare.copy(full, 8);
    extension.copy(full + 8, 2);
    if (const auto centre = ParseMaidenhead(std::string_view(full, 10))) return GridSquareCentre{*centre, 10};
  }
  const auto centre = ParseMaidenhead(gridSquare);
  if (!centre) return std::nullopt;
  return GridSquareCentre{*centre, static_cast<int>(gridSquare.size())};
}

std::string MaidenheadLocator(double latitude, double longitude, int characters) {
  if (!IsLocatorLength(characters) || !std::isfinite(latitude) || !std::isfinite(longitude)) return {};
  const int pairs = characters / 2;
  const long cells = CellsAcross(kMaxPairs);

  double east = std::fmod(longitude + 180.0, 360.0);
  if (east < 0) east += 360.0;
  // cells / 360 and cells / 180 are whole numbers, so a whole-degree edge lands exactly on its cell.
  long column = static_cast<long>(std::floor(east * static_cast<double>(cells / 360)));
  if (column >= cells) column = 0;  // a hair below 180 E that rounds up to it: 180 E is 180 W
  double north = latitude < -90.0 ? -90.0 : (latitude > 90.0 ? 90.0 : latitude);
  long row = static_cast<long>(std::floor((north + 90.0) * static_cast<double>(cells / 180)));
  if (row >= cells) row = cells - 1;  // the north pole belongs to the top row

  // Digits of the finest cell, most significant first; only the first `pairs` are written.
  long columnDigits[kMaxPairs];
  long rowDigits[kMaxPairs];
  for (int p = kMaxPairs - 1; p >= 0; --p) {
    columnDigits[p] = column % kDivisions[p];
    rowDigits[p] = row % kDivisions[p];
    column /= kDivisions[p];
    row /= kDivisions[p];
  }
  std::string locator;
  for (int p = 0; p < pairs; ++p) {
    locator += PairCharacter(columnDigits[p], p);
    locator += PairCharacter(rowDigits[p], p);
  }
  return locator;
}

}  // namespace tolvane
