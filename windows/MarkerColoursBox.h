#pragma once

#include <QDialog>
#include <QGroupBox>
#include <vector>

#include "map/Style.h"
#include "platform/Controls.h"
#include "platform/Toolkit.h"

class QPushButton;

// The marker colours of Plot Options: whether the markers show their class, band or mode, and the colours of
// the bands and mode classes, which a dialog of their own edits.
namespace tolvane {

// The band and mode-class colours as swatches, one a band (in the dialogs' band order) and one a mode class;
// a click on one chooses its colour. OK keeps what was chosen in `palette`, Cancel leaves it as it was.
class MarkerPaletteDialog : public QDialog {
  Q_OBJECT
 public:
  MarkerPaletteDialog(MarkerPalette& palette, Toolkit& toolkit, QWidget* parent);

 private:
  void ShowColours();

  MarkerPalette& palette_;
  MarkerPalette editing_;
  std::vector<QPushButton*> bands_, modes_;  // by palette index; 0 is the colour of no ADIF band
};

// The frame of the colour scheme's option buttons (bound to `colourBy`) and the "Band and Mode Colours..."
// button, which edits `palette`.
QGroupBox* MarkerColoursFrame(OptionGroup& colourBy, MarkerPalette& palette, Toolkit& toolkit,
                              QWidget* parent);

}  // namespace tolvane
