#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/Colour.h"
#include "platform/Controls.h"

namespace tolvane {

// The lists and display colours of the statistics window (frmMapStats): what the passes fill and the map
// draws with, so they exist from start-up on, whether the window is shown or not. The class lists are the
// plot model's (map/PlotModel.h): their entries are made from its QSOs. The filter summary is the window's
// own (stats/MapStats.h).
struct StatsWindowState {
  StatsWindowState(ListControl& confirmed, ListControl& worked, ListControl& heard)
      : lstConfirmed(confirmed), lstWorked(worked), lstHeard(heard) {
    // The reasons follow the list's entries whoever fills or empties it: one listed without a reason has
    // an unknown one.
    lstPfxNotPlotted.AddObserver([this] {
      notPlottedReasons.resize(static_cast<std::size_t>(lstPfxNotPlotted.Count()), kUnknownReason);
    });
  }
  StatsWindowState(const StatsWindowState&) = delete;
  StatsWindowState& operator=(const StatsWindowState&) = delete;
  ListBox lstStats{"lstStats"};
  ListBox lstPfxNotPlotted{"lstPfxNotPlotted"};
  // Why each entry of lstPfxNotPlotted has no position: a PositionResolver::Unplaced, or kUnknownReason.
  static constexpr std::uint8_t kUnknownReason = 0xFF;
  std::vector<std::uint8_t> notPlottedReasons;
  ListControl& lstConfirmed;
  ListControl& lstWorked;
  ListControl& lstHeard;
  ColourButton cmdConfirmed{"cmdConfirmed", "Confirmed", "ConfirmedColor", 4259584};
  ColourButton cmdWorked{"cmdWorked", "Worked", "WorkedColor", 255};
  ColourButton cmdHeard{"cmdHeard", "Heard", "HeardColor", 16711680};
  ColourButton cmdHome{"cmdHome", "Home QTH", "QTHColor", 65535};
  ColourButton cmdPlotOutline{"cmdPlotOutline", "Plot Outline", "OutlineColor", 0};
  ColourButton cmdLine{"cmdLine", "Plot Line", "LineColor", 255};
  ColourButton cmdMeridian{"cmdMeridian", "Meridian Line", "MeridianColor", 8421504};
  int PlotLineWidth = 1;

  void ClearAllLists() {
    for (ListControl* l : std::initializer_list<ListControl*>{&lstStats, &lstPfxNotPlotted, &lstConfirmed,
                                                              &lstWorked, &lstHeard})
      l->Clear();
  }
  std::vector<ColourButton*> Buttons() {
    return {&cmdConfirmed, &cmdWorked, &cmdHeard, &cmdHome, &cmdPlotOutline, &cmdLine, &cmdMeridian};
  }
};

}  // namespace tolvane
