#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loginput/Qso.h"
#include "loginput/QsoClass.h"
#include "map/MapPolyline.h"
#include "platform/Controls.h"

// What the map shows of a log: its QSOs, their PlotPoints and the class lists, in one model that announces
// every change to its observers (the pointer readout's index, the live map).
namespace tolvane {

// One QSO the map holds.
struct CollectedQso {
  float Latitude = 0;   // degrees north
  float Longitude = 0;  // degrees east
  std::string Call;
  QsoClass Class = QsoClass::Worked;
  std::string Country;
  PositionSource Source = PositionSource::Logger32;
  bool Approximate = false;  // drawn with a hollow marker
  std::string SourceLabel;   // what the pointer readout adds after the call; empty for the Logger32 fields
};

// One plotted QSO, for the pointer readout.
struct PlotPoint {
  double Y = 0, X = 0;  // map position rounded to whole numbers
  std::string Call;
  QsoClass Class = QsoClass::Worked;
  std::string Country;
  double Latitude = 0, Longitude = 0;  // rounded to 4 decimals
  bool Placed = true;                  // false when the azimuthal map could not place the QSO
  std::string SourceLabel;             // of its CollectedQso
};

struct ClassCounts {
  std::int64_t Heard = 0, Worked = 0, Confirmed = 0;
  // QSOs that the azimuthal map could not place (they lie in the cap around the antipode): no marker, but
  // counted in their class and listed.
  std::int64_t NotPlaced = 0;
};

// The map the model places its QSOs on and draws their markers on.
class PlotCanvas {
 public:
  virtual ~PlotCanvas() = default;
  // The map position of a place on the projection shown, rounded to 4 decimals; nothing when the map
  // cannot place it (the cap around the antipode of the azimuthal map).
  virtual std::optional<MapPoint> Place(float latitude, float longitude) = 0;
  // One QSO marker of the class at a map position; an approximate position gets a hollow one.
  virtual void DrawQsoMarker(const MapPoint& at, QsoClass cls, bool approximate) = 0;
};

// The class lists of the statistics window that the model fills: the window owns the controls, the model
// decides what is in them.
struct ClassLists {
  ListBox& lstConfirmed;
  ListBox& lstWorked;
  ListBox& lstHeard;
  ListBox& Of(QsoClass c) const {
    return c == QsoClass::Confirmed ? lstConfirmed : c == QsoClass::Worked ? lstWorked : lstHeard;
  }
};

class PlotModel : public Observable {
 public:
  explicit PlotModel(ClassLists lists) : lists_(lists) {}
  PlotModel(const PlotModel&) = delete;
  PlotModel& operator=(const PlotModel&) = delete;

  // In the order they were added (a pass adds them in log order).
  const std::vector<CollectedQso>& Qsos() const { return qsos_; }
  const std::vector<PlotPoint>& PlotPoints() const { return points_; }
  const ClassCounts& Counts() const { return counts_; }
  const ClassLists& Lists() const { return lists_; }

  // Forgets the QSOs, PlotPoints and counts and announces it. The class lists are emptied by the commands
  // that empty every list of the statistics window (Load ADIF, Clear Map), as before.
  void Clear();

  // Places one QSO on the map, draws its marker (when the map can place it), appends its class-list entry
  // and its PlotPoints record and announces the change. A QSO the map cannot place is listed and recorded
  // at the home position (0, 0) with Placed false, so that neither borrows the position of another.
  void AddQso(PlotCanvas& canvas, CollectedQso qso);
  // The same for a QSO of a stream; one without a position is not added (false).
  bool AddQso(PlotCanvas& canvas, const Qso& qso);
  // Several QSOs, each added as AddQso adds it, with one announcement at the end: a flood of live QSOs
  // rebuilds the observers' indexes once, not once per QSO.
  void AddQsos(PlotCanvas& canvas, std::vector<CollectedQso> qsos);

  // A plot pass's drawing: clear, then every QSO added, class by class (Heard first, Confirmed last, so that
  // Confirmed markers lie on top); PlotPoints keep the order of `qsos` (the log's) and every QSO is placed
  // in that order. One announcement at the end. Returns the counts of the pass.
  ClassCounts Plot(PlotCanvas& canvas, std::vector<CollectedQso> qsos);

  // Every placed QSO's marker again, class by class as a pass draws them: a redraw composes the markers
  // from the model and never reads the log.
  void DrawMarkers(PlotCanvas& canvas) const;

 private:
  // Places, lists and draws one more QSO, without announcing it.
  void Append(PlotCanvas& canvas, CollectedQso qso);
  void Place(PlotCanvas& canvas, std::size_t i);
  void Show(PlotCanvas& canvas, std::size_t i);

  ClassLists lists_;
  std::vector<CollectedQso> qsos_;
  std::vector<PlotPoint> points_;
  std::vector<MapPoint> positions_;  // the 4-decimal position of each QSO ((0, 0) when not placed)
  ClassCounts counts_;
};

// A QSO of a stream as the map holds it: its position, call, class and country.
CollectedQso CollectQso(const Qso& qso);

}  // namespace tolvane
