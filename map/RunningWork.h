#pragma once

#include "platform/Controls.h"

namespace tolvane {

// What long operation is running, so that commands arriving in its middle can be refused or queued.
enum class LongWork { None, PlotPass, Export, BaseMapBuild, Graticule };

// The long work running, announcing every change: the window greys its menus while long work runs.
class RunningWork : public Observable {
 public:
  RunningWork& operator=(LongWork work) {
    if (work != work_) {
      work_ = work;
      Notify();
    }
    return *this;
  }
  operator LongWork() const { return work_; }

 private:
  LongWork work_ = LongWork::None;
};

}  // namespace tolvane
