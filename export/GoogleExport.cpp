#include "export/GoogleExport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "export/ZipArchive.h"
#include "loginput/AdifReader.h"
#include "loginput/QsoFilter.h"
#include "loginput/QsoStream.h"
#include "map/LongWorkScope.h"
#include "map/PlotPass.h"
#include "map/PositionOption.h"
#include "map/ProgressPlacement.h"

namespace tolvane {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoLogMessage =
    "You must select an ADIF file before continuing.\r\nFrom the menu bar select File -> Open ADIF file.\r\n";

// Marks the export as the long work in progress, and closes the progress window however the command ends.
class ExportRun {
 public:
  explicit ExportRun(Session& s) : s_(s), work_(s, LongWork::Export) {}
  ~ExportRun() { s_.progress.Close(); }
  ExportRun(const ExportRun&) = delete;
  ExportRun& operator=(const ExportRun&) = delete;

 private:
  Session& s_;
  LongWorkScope work_;  // released after the window closes
};

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return a == b;
  const fs::path cb = fs::weakly_canonical(b, ec);
  return ec ? a == b : ca == cb;
}

// Why no new file can be made in the folder of `path`; empty when it can.
std::string FolderObstacle(const std::string& path) {
  std::error_code ec;
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) return "its folder does not exist";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return "";
}

// Why `path` cannot receive a new file, before any pass runs; empty when nothing stands in the way.
std::string OutputObstacle(const std::string& path, const std::string& logPath, bool mustBeWritable) {
  if (SameFile(path, logPath)) return "it is the log file itself";
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (fs::is_directory(st)) return "a folder of that name is in the way";
  if (mustBeWritable && fs::is_regular_file(st) &&
      ((st.permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
           fs::perms::none ||
       ::access(path.c_str(), W_OK) != 0))
    return "the existing file is read-only";
  return FolderObstacle(path);
}

// Leaves the closed document beside the log as LOG.kml, or under a free name of its own when a file of that
// name is there (which the export did not write and does not replace); the user is told where it went then.
void KeepDocument(Session& session, GoogleExport& exp) {
  std::string keptAs;
  if (exp.document.Keep(keptAs) && keptAs == exp.KmlFilePath) return;
  session.toolkit.ShowMessage("The KML document was saved as \"" + keptAs + "\"\r\nbecause \"" +
                                  exp.KmlFilePath + "\" is another file.",
                              MessageStyle::Ok);
}

std::optional<std::array<long long, 5>> LogStampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::array<long long, 5>{static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                                  static_cast<long long>(st.st_size),
                                  static_cast<long long>(st.st_mtim.tv_sec),
                                  static_cast<long long>(st.st_mtim.tv_nsec)};
}

void AddSummary(Session& session, const GoogleExport& exp) {
  const long long c = exp.ConfirmedPlacemarks, w = exp.WorkedPlacemarks, h = exp.HeardPlacemarks;
  const long long s = c + w + h;
  const long long r = exp.PassRecordsRead;
  ListBox& l = session.stats.lstStats;
  l.AddItem("Google File:");
  l.AddItem(" ");
  l.AddItem(" " + std::to_string(r) + " QSOs Read");
  l.AddItem(" --------------------");
  l.AddItem(" " + std::to_string(s) + " QSOs Plotted");
  l.AddItem("   " + std::to_string(w) + " Worked");
  l.AddItem("   " + std::to_string(c) + " Confirmed");
  l.AddItem("   " + std::to_string(h) + " Heard");
  l.AddItem(" --------------------");
  l.AddItem(" " + std::to_string(r - s) + " Not Plotted");
}

}  // namespace

bool ExportLogPass(const ExportPassInputs& in, GoogleExport& exp, std::string& error) {
  exp.BytesConsumed = 0;
  exp.PassRecordsRead = 0;
  QsoStream log(in.programDir, in.toolkit, exp.positions);
  if (!log.Open(in.logPath, error)) return false;
  exp.LogFileLength = log.FileLength();

  double barBase = -1;
  if (exp.ExportClass == QsoClass::Confirmed) barBase = 5;
  if (exp.ExportClass == QsoClass::Worked) barBase = 35;
  if (exp.ExportClass == QsoClass::Heard) barBase = 65;

  Qso qso;
  while (log.Next(qso)) {
    ++exp.ExportRecordsRead;
    ++exp.PassRecordsRead;
    if (QsoPassesFilter(qso.Band, qso.Mode, qso.Iota, in.filter))
      WritePlacemark(exp, qso, in.chkCall.IsSet());
    exp.BytesConsumed += log.RecordLength();
    if (barBase >= 0 && exp.LogFileLength > 0)
      in.progress.SetValue(barBase + 30.0 * static_cast<double>(exp.BytesConsumed) /
                                         static_cast<double>(exp.LogFileLength));
    // A document that can no longer be written (a full disk) makes reading on pointless; the caller says so.
    if (exp.document.Failed()) break;
    in.toolkit.ProcessEventsIfDue();
    if (in.abortRequested) {
      exp.ExportAborted = true;
      in.abortRequested = false;
      log.Close();
      return true;
    }
  }
  if (log.FieldListRead())
    exp.missingPositionFields = MissingPositionFields(log.Fields(), exp.positionFields);
  bool failed = log.Failed();
  if (failed) error = log.ErrorText();
  // A log cut, replaced or rewritten under the export would give the passes different QSOs: counts that do
  // not add up and an archive of nobody's log.
  if (!failed && !exp.document.Failed() && exp.LogAtStart &&
      (log.BytesRead() != log.FileLength() || LogStampOf(in.logPath) != exp.LogAtStart)) {
    failed = true;
    error = FileErrorText("read", "log file", in.logPath,
                          "it changed while it was exported; no Google file was made");
  }
  log.Close();
  return !failed;
}

namespace {

ExportOutcome RunExport(Session& session, GoogleExport& exp, const ExportOptions& options) {
  Toolkit& tk = session.toolkit;

  exp.ExportAborted = false;
  exp.PlacemarkCount = 0;
  exp.ExportRecordsRead = 0;
  exp.PassRecordsRead = 0;
  exp.ConfirmedPlacemarks = exp.WorkedPlacemarks = exp.HeardPlacemarks = 0;
  exp.ExportClass.reset();
  exp.positionFields = SelectedPositionFields(session.googleOptions.positions);
  exp.positions = MakePositionResolver(exp.positionFields, session.programDir);
  // An Abort Function chosen while nothing ran must not stop this export at its first record.
  session.AbortRequested = false;

  // The command needs a readable log and somewhere to put its two files; all of it is checked before anything
  // is written, so a refusal touches no file.
  std::error_code ec;
  if (session.AdifFileName.empty() || !fs::exists(session.AdifFileName, ec)) {
    tk.ShowMessage(kNoLogMessage, MessageStyle::OkExclamation);
    return ExportOutcome::NoLog;
  }
  {
    AdifReader probe;
    std::string error;
    if (!probe.Open(session.AdifFileName, error)) {
      tk.ShowMessage(error, MessageStyle::OkExclamation);
      return ExportOutcome::NoLog;
    }
  }
  exp.LogAtStart = LogStampOf(session.AdifFileName);
  exp.KmlFilePath = KmlFilePathFor(session.AdifFileName);
  exp.KmzFilePath = options.kmzOut ? *options.kmzOut : KmzFilePathFor(exp.KmlFilePath);
  const auto refuse = [&](const std::string& verb, const std::string& what, const std::string& path,
                          const std::string& reason) {
    exp.document.Discard();
    session.progress.Close();
    tk.ShowMessage(FileErrorText(verb, what, path, reason), MessageStyle::OkExclamation);
    return ExportOutcome::Failed;
  };
  // The document is written under a temporary name and replaces nothing, so only its folder matters.
  if (const std::string why = FolderObstacle(exp.KmlFilePath); !why.empty())
    return refuse("create", "KML document", exp.KmlFilePath, why);
  if (const std::string why = OutputObstacle(exp.KmzFilePath, session.AdifFileName, true); !why.empty())
    return refuse("create", "KMZ file", exp.KmzFilePath, why);

  session.stats.ClearAllLists();
  ShowProgressOverMainWindow(session, kExportProgressCaption, 100);
  session.progress.SetLabelText("");
  if (session.hooks.repaintMap) session.hooks.repaintMap();

  exp.ExportOwnCall = session.ReadIniString("Globals", "MyCall", "");

  session.progress.SetLabelText("Creating Header Records");
  // The document is compressed while the passes write it; packaging then only has to wait for the end.
  exp.document.DeflateWhileWriting(true);
  if (!WriteKmlHeader(exp, session.AdifFileName, session.settings))
    return refuse("create", "KML document", exp.KmlFilePath, exp.document.ErrorText());
  session.progress.SetValue(5);

  exp.ConfirmedPlacemarks = exp.WorkedPlacemarks = exp.HeardPlacemarks = 0;
  FilterOptionSet filter;
  CopyFilterTicks(session.googleOptions.filter, filter);
  const ExportPassInputs passInputs{
      session.AdifFileName,         session.programDir, tk, session.progress, session.AbortRequested, filter,
      session.googleOptions.chkCall};

  struct Pass {
    QsoClass exportClass;
    const char* label;
    double barBefore;
  };
  static constexpr Pass kPasses[] = {
      {QsoClass::Confirmed, "Processing Confirmed QSOs", 5},
      {QsoClass::Worked, "Processing Worked QSOs", 35},
      {QsoClass::Heard, "Processing Heard QSOs", 65},
  };
  for (const Pass& pass : kPasses) {
    if (exp.ExportAborted) break;
    session.progress.SetValue(pass.barBefore);
    exp.ExportClass = pass.exportClass;
    session.progress.SetLabelText(pass.label);
    WriteKmlFolderStart(exp, pass.exportClass);
    std::string error;
    if (!ExportLogPass(passInputs, exp, error)) {
      exp.document.Discard();
      session.progress.Close();
      tk.ShowMessage(error, MessageStyle::OkExclamation);
      return ExportOutcome::Failed;
    }
    exp.document.WriteLine(kKmlFolderEnd);
    if (exp.document.Failed())
      return refuse("write", "KML document", exp.KmlFilePath, exp.document.ErrorText());
  }

  if (exp.ExportAborted) {
    // The partial document stays beside the log, as far as it got.
    exp.ExportAborted = false;
    exp.document.StopDeflating();
    if (!exp.document.Close())
      return refuse("write", "KML document", exp.KmlFilePath, exp.document.ErrorText());
    KeepDocument(session, exp);
    return ExportOutcome::Aborted;
  }

  session.progress.SetValue(95);
  exp.document.WriteLine(kKmlDocumentEnd);
  exp.document.WriteLine(kKmlEnd);
  exp.ExportClass.reset();
  if (!exp.document.Close())
    return refuse("write", "KML document", exp.KmlFilePath, exp.document.ErrorText());

  if (exp.PlacemarkCount == 0) {
    tk.ShowMessage(exp.ExportRecordsRead > 0 ? kNoMatchingQsosMessage : kNoCoordinatesMessage,
                   MessageStyle::Ok);
    KeepDocument(session, exp);
    return ExportOutcome::NoPlacemarks;
  }

  session.progress.SetLabelText("Packaging Google Data ... Please QRX");
  std::string zipFailure;
  {
    ZipClass zip;
    // Should the compression made while writing be unusable, the file is read and compressed again.
    DeflatedData kml;
    std::string unused;
    // Packed from its temporary file, under the name it would have beside the log.
    const std::string stored = BaseFileName(exp.KmlFilePath);
    const bool added = (exp.document.TakeDeflated(kml, unused) &&
                        zip.AddDeflatedFile(exp.document.Path(), std::move(kml), stored)) ||
                       zip.AddFile(exp.document.Path(), stored);
    if (!added) {
      zipFailure = FileErrorText("read", "KML document", exp.KmlFilePath, zip.LastError());
    } else {
      session.progress.SetValue(98);
      // A missing icon is left out of the archive; Google Earth then shows its default marker.
      for (const char* icon : kExportIconNames) zip.AddFile(session.ProgramFile(icon));
      if (!zip.WriteZip(exp.KmzFilePath, true))
        zipFailure = FileErrorText("write", "KMZ file", exp.KmzFilePath, zip.LastError());
    }
    session.progress.SetValue(99);
    exp.document.Discard();
  }
  session.progress.SetLabelText("Deleting Temp File");
  session.progress.SetValue(100);
  session.progress.Close();
  if (!zipFailure.empty()) {
    tk.ShowMessage(zipFailure, MessageStyle::OkExclamation);
    return ExportOutcome::Failed;
  }

  AddSummary(session, exp);
  tk.SetBusyPointer(false);
  const std::string question = "Google Earth File: " + exp.KmzFilePath + "\r\n" + "Has been created. " +
                               "\r\n" + "\r\n" + "Do you wish to launch Google Earth ?";
  if (tk.ShowMessage(question, MessageStyle::YesNoDefaultNo, kDisplayGoogleEarthTitle) == MessageAnswer::Yes)
    tk.OpenDocument(exp.KmzFilePath);
  return ExportOutcome::Created;
}

}  // namespace

ExportOutcome mnuGoogle(Session& session, GoogleExport& exp, const ExportOptions& options) {
  ExportRun run(session);
  try {
    return RunExport(session, exp, options);
  } catch (const std::bad_alloc&) {
    // Ends as an abort would, but with nothing left behind: a document cut short by a failure is no use.
    exp.document.Discard();
    exp.ExportAborted = false;
    session.progress.Close();
    const bool inPass = exp.ExportClass.has_value();
    session.toolkit.ShowMessage(inPass || exp.KmzFilePath.empty()
                                    ? NotEnoughMemoryText("export the log file", session.AdifFileName,
                                                          inPass ? exp.PassRecordsRead + 1 : 0)
                                    : NotEnoughMemoryText("create the Google Earth file", exp.KmzFilePath, 0),
                                MessageStyle::OkExclamation);
    exp.ExportClass.reset();
    return ExportOutcome::Failed;
  } catch (...) {
    // The program is ending (or something failed badly): no half-written document is left behind.
    exp.document.Discard();
    throw;
  }
}

void mnuGoogle(Session& session) {
  GoogleExport exp;
  mnuGoogle(session, exp);
}

}  // namespace tolvane
