/*
 * Runs the Google export on a session by adapting the session's windows to the callbacks the
 * export reports through. The longer overload marks the session busy, bundles the session's log
 * name, settings and toolkit with that adapter into a job, and hands it on. Progress and summary
 * calls then come back through the adapter to the progress window and statistics list.
 */
#include "shell/GoogleExportCommand.h"

#include "map/ProgressPlacement.h"
#include "map/SessionWork.h"

namespace tolvane {

namespace {

// The export's progress and summary on the session's progress window and statistics lists.
class SessionExportHost final : public ExportHost {
 public:
  explicit SessionExportHost(Session& session) : s_(session) {}

  // The lists are emptied here, so ShowSummary can simply append its lines. The repaint hook is
  // optional and is tested before the call.
  void ShowProgress(const std::string& caption, double barMaximum) override {
    s_.stats.ClearAllLists();
    ShowProgressOverMainWindow(s_.progress, s_.mainFrame, caption, barMaximum);
    s_.progress.SetLabelText("");
    if (s_.hooks.repaintMap) s_.hooks.repaintMap();
  }
  void SetProgressLabel(const std::string& text) override { s_.progress.SetLabelText(text); }
  void SetProgressValue(double value) override { s_.progress.SetValue(value); }
  void CloseProgress() override { s_.progress.Close(); }
  void ShowSummary(const std::vector<std::string>& lines) override {
    for (const std::string& line : lines) s_.stats.lstStats.AddItem(line);
  }

 private:
  // Not owned: the session must outlive the host.
  Session& s_;
};

}  // namespace

ExportOutcome ExportGoogleFile(Session& session, const GoogleOptionsDialog& googleOptions, GoogleExport& exp,
                               const ExportOptions& options) {
  // Ended after the export has closed its progress window.
  SessionWork work(session, LongWork::Export);
  SessionExportHost host(session);
  // The initializers are positional, so their order must match the members of GoogleExportJob.
  const GoogleExportJob job{session.AdifFileName,
                            options,
                            session.programDir,
                            googleOptions,
                            SelectedPositionFields(session.positionsFrom),
                            session.settings,
                            session.toolkit,
                            host,
                            work};
  return CreateGoogleFile(job, exp);
}

// Passing three arguments selects the other overload with default options; its outcome is
// discarded.
void ExportGoogleFile(Session& session, const GoogleOptionsDialog& googleOptions) {
  GoogleExport exp;
  ExportGoogleFile(session, googleOptions, exp);
}

}  // namespace tolvane
