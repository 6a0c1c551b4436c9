#pragma once

namespace tolvane {

// Window frame in twips, kept up to date by the window program (tolvane-cli keeps a fixed one).
struct WindowFrame {
  int left = 0, top = 0, width = 10110, height = 8000;
};

}  // namespace tolvane
