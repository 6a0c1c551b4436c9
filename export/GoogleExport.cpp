#include "export/GoogleExport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "awards/AwardPass.h"
#include "awards/AwardSettings.h"
#include "export/AwardFolder.h"
#include "export/ZipArchive.h"
#include "loginput/AdifReader.h"
#include "loginput/LineReader.h"
#include "loginput/QsoFilter.h"
#include "map/PositionOption.h"

namespace tolvane {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoLogMessage =
    "You must select an ADIF file before continuing.\r\nFrom the menu bar select File -> Open ADIF file.\r\n";

// Closes the progress window however the command ends.
class ProgressClosing {
 public:
  explicit ProgressClosing(ExportHost& host) : host_(host) {}
  ~ProgressClosing() { host_.CloseProgress(); }
  ProgressClosing(const ProgressClosing&) = delete;
  ProgressClosing& operator=(const ProgressClosing&) = delete;

 private:
  ExportHost& host_;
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
void KeepDocument(Toolkit& toolkit, GoogleExport& exp) {
  std::string keptAs;
  if (exp.document.Keep(keptAs) && keptAs == exp.KmlFilePath) return;
  toolkit.ShowMessage("The KML document was saved as \"" + keptAs + "\"\r\nbecause \"" + exp.KmlFilePath +
                          "\" is another file.",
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

std::vector<std::string> SummaryLines(const GoogleExport& exp) {
  const long long c = exp.ConfirmedPlacemarks, w = exp.WorkedPlacemarks, h = exp.HeardPlacemarks;
  const long long s = c + w + h;
  const long long r = exp.PassRecordsRead;
  return {"Google File:",
          " ",
          " " + std::to_string(r) + " QSOs Read",
          " --------------------",
          " " + std::to_string(s) + " QSOs Plotted",
          "   " + std::to_string(w) + " Worked",
          "   " + std::to_string(c) + " Confirmed",
          "   " + std::to_string(h) + " Heard",
          " --------------------",
          " " + std::to_string(r - s) + " Not Plotted"};
}

}  // namespace

namespace {

// The placemarks of one pass: the filter and the pass's class on the reading threads, the document written
// in log order.
class PlacemarkSink final : public QsoSink {
 public:
  PlacemarkSink(GoogleExport& exp, const FilterOptionSet& filter, const CheckBox& chkCall,
                const DateTimeFilter& dates)
      : exp_(exp), filter_(filter), chkCall_(chkCall), dates_(dates), cls_(exp.ExportClass) {}

  QsoVerdict Select(const Qso& qso, const QsoFieldValues& values) const override {
    if (dates_.Active() && QsoPassesFilter(qso.Band, qso.Mode, qso.Iota, filter_) && qso.Position) {
      const auto instant = QsoInstant(values.QsoDate, values.TimeOn);
      // Counted by Take on the pass's own thread, once: in the first pass.
      if (!dates_.Passes(instant))
        return {cls_ == QsoClass::Confirmed, instant ? kOutsideDates : kWithoutReadableDate};
    }
    return {QsoPassesFilter(qso.Band, qso.Mode, qso.Iota, filter_) && qso.Position &&
                ExportClassOf(qso.HeardCall, qso.QslReceived) == cls_,
            0};
  }
  // A document that can no longer be written (a full disk) makes reading on pointless; the caller says so.
  bool Take(const Qso& qso, std::uint8_t note) override {
    if (note != 0) {
      ++exp_.OutsideDates;
      if (note == kWithoutReadableDate) ++exp_.WithoutReadableDate;
      return true;
    }
    WritePlacemark(exp_, qso, chkCall_.IsSet());
    return !exp_.document.Failed();
  }

 private:
  GoogleExport& exp_;
  const FilterOptionSet& filter_;
  const CheckBox& chkCall_;
  const DateTimeFilter& dates_;
  const std::optional<QsoClass> cls_;
  static constexpr std::uint8_t kOutsideDates = 1, kWithoutReadableDate = 2;
};

// The job's work context for one pass, with the pass's stretch of the bar: 5 to 35 for Confirmed, 35 to 65
// for Worked, 65 to 95 for Heard.
class PassWork final : public WorkContext {
 public:
  PassWork(const ExportPassInputs& in, GoogleExport& exp) : in_(in), exp_(exp) {
    if (exp.ExportClass == QsoClass::Confirmed) barBase_ = 5;
    if (exp.ExportClass == QsoClass::Worked) barBase_ = 35;
    if (exp.ExportClass == QsoClass::Heard) barBase_ = 65;
  }
  void Progress(const WorkProgress& p) override {
    exp_.BytesConsumed = p.done;
    exp_.LogFileLength = p.total;
    exp_.PassRecordsRead = p.items;
    if (barBase_ >= 0 && p.total > 0)
      in_.host.SetProgressValue(barBase_ + 30.0 * static_cast<double>(p.done) / static_cast<double>(p.total));
  }
  void Yield() override { in_.work.Yield(); }
  bool StopRequested() const override { return in_.work.StopRequested(); }

 private:
  const ExportPassInputs& in_;
  GoogleExport& exp_;
  double barBase_ = -1;
};

}  // namespace

bool ExportLogPass(const ExportPassInputs& in, GoogleExport& exp, std::string& error) {
  exp.BytesConsumed = 0;
  exp.PassRecordsRead = 0;
  PlacemarkSink sink(exp, in.filter, in.chkCall, in.dates);
  PassWork work(in, exp);
  LogSource source{in.logPath, in.programDir, in.toolkit, exp.positions, in.split, StopCheck::AfterYield};
  if (in.dates.Active()) source.alsoKeep = {"QSO_DATE", "TIME_ON"};
  const LogPassResult pass = RunLogPass(source, sink, work);
  exp.ExportRecordsRead += pass.counts.records;
  exp.PassRecordsRead = pass.counts.records;
  exp.BytesConsumed = pass.counts.bytes;
  exp.LogFileLength = pass.fileLength;
  if (pass.end == LogPassEnd::Stopped) {
    exp.ExportAborted = true;
    return true;
  }
  if (pass.fieldListRead) exp.missingPositionFields = MissingPositionFields(pass.fields, exp.positionFields);
  if (pass.end == LogPassEnd::Failed) {
    error = pass.error;
    return false;
  }
  // A log cut, replaced or rewritten under the export would give the passes different QSOs: counts that do
  // not add up and an archive of nobody's log.
  if (pass.end == LogPassEnd::Completed && exp.LogAtStart &&
      (!pass.readToEnd || LogStampOf(in.logPath) != exp.LogAtStart)) {
    error = FileErrorText("read", "log file", in.logPath,
                          "it changed while it was exported; no Google file was made");
    return false;
  }
  return true;
}

namespace {

// The award chosen in Google Map Options as a folder of polygons, counted over the QSOs the export's filter,
// dates and positions keep.
bool WriteAwardFolder(const GoogleExportJob& job, const FilterOptionSet& filter, AwardLayerKind award,
                      GoogleExport& exp, std::string& problem) {
  AwardTables tables;
  if (!LoadAwardTables(job.programDir, tables, problem)) return false;
  AwardPassJob count;
  count.log = job.logPath;
  count.programDir = job.programDir;
  count.toolkit = &job.toolkit;
  count.positions = exp.positions;
  count.filter = &filter;
  count.dates = job.output.dates;
  AwardTally tally(ReadAwardRules(job.settings), static_cast<int>(tables.countries->EntityCount()));
  const AwardPassResult result = CountAwards(count, tables, tally);
  if (!result.read) {
    problem = "cannot read " + job.logPath + ": " + result.error;
    return false;
  }
  const AwardRegions regions(tables);
  AwardColours colours;
  colours.confirmed = 4259584;  // the class colours of the default settings, as the placemarks' icons
  colours.worked = 255;
  exp.document.Write(AwardKmlFolder(award, regions, tally, colours));
  if (!exp.document.Failed()) return true;
  problem = exp.document.ErrorText();
  return false;
}

ExportOutcome RunExport(const GoogleExportJob& job, GoogleExport& exp) {
  Toolkit& tk = job.toolkit;
  ExportHost& host = job.host;
  const std::string& logPath = job.logPath;

  exp.ExportAborted = false;
  exp.PlacemarkCount = 0;
  exp.ExportRecordsRead = 0;
  exp.PassRecordsRead = 0;
  exp.ConfirmedPlacemarks = exp.WorkedPlacemarks = exp.HeardPlacemarks = 0;
  exp.OutsideDates = exp.WithoutReadableDate = 0;
  exp.ExportClass.reset();
  exp.positionFields = job.positionFields;
  exp.positions = MakePositionResolver(exp.positionFields, job.programDir);
  // The command needs a readable log and somewhere to put its two files; all of it is checked before anything
  // is written, so a refusal touches no file.
  std::error_code ec;
  if (logPath.empty() || !fs::exists(logPath, ec)) {
    tk.ShowMessage(kNoLogMessage, MessageStyle::OkExclamation);
    return ExportOutcome::NoLog;
  }
  {
    AdifReader probe;
    std::string error;
    if (!probe.Open(logPath, error)) {
      tk.ShowMessage(error, MessageStyle::OkExclamation);
      return ExportOutcome::NoLog;
    }
  }
  exp.LogAtStart = LogStampOf(logPath);
  exp.KmlFilePath = KmlFilePathFor(logPath);
  exp.KmzFilePath = job.output.kmzOut ? *job.output.kmzOut : KmzFilePathFor(exp.KmlFilePath);
  const auto refuse = [&](const std::string& verb, const std::string& what, const std::string& path,
                          const std::string& reason) {
    exp.document.Discard();
    host.CloseProgress();
    tk.ShowMessage(FileErrorText(verb, what, path, reason), MessageStyle::OkExclamation);
    return ExportOutcome::Failed;
  };
  // The document is written under a temporary name and replaces nothing, so only its folder matters.
  if (const std::string why = FolderObstacle(exp.KmlFilePath); !why.empty())
    return refuse("create", "KML document", exp.KmlFilePath, why);
  if (const std::string why = OutputObstacle(exp.KmzFilePath, logPath, true); !why.empty())
    return refuse("create", "KMZ file", exp.KmzFilePath, why);

  host.ShowProgress(kExportProgressCaption, 100);

  exp.ExportOwnCall = job.settings.ReadIniString("Globals", "MyCall", "");

  host.SetProgressLabel("Creating Header Records");
  // The document is compressed while the passes write it; packaging then only has to wait for the end.
  exp.document.DeflateWhileWriting(true);
  if (!WriteKmlHeader(exp, logPath, job.settings))
    return refuse("create", "KML document", exp.KmlFilePath, exp.document.ErrorText());
  host.SetProgressValue(5);

  exp.ConfirmedPlacemarks = exp.WorkedPlacemarks = exp.HeardPlacemarks = 0;
  FilterOptionSet filter;
  CopyFilterTicks(job.options.filter, filter);
  const ExportPassInputs passInputs{logPath,         job.programDir,     tk,     host,
                                    job.work,        job.output.reading, filter, job.options.chkCall,
                                    job.output.dates};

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
    host.SetProgressValue(pass.barBefore);
    exp.ExportClass = pass.exportClass;
    host.SetProgressLabel(pass.label);
    WriteKmlFolderStart(exp, pass.exportClass);
    std::string error;
    if (!ExportLogPass(passInputs, exp, error)) {
      exp.document.Discard();
      host.CloseProgress();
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
    KeepDocument(tk, exp);
    return ExportOutcome::Aborted;
  }

  if (const auto award = GoogleAward(job.options)) {
    host.SetProgressLabel(std::string("Processing ") + AwardLayerTitle(*award));
    std::string problem;
    if (!WriteAwardFolder(job, filter, *award, exp, problem)) {
      exp.document.Discard();
      host.CloseProgress();
      tk.ShowMessage("The award folder cannot be written: " + problem + ".", MessageStyle::OkExclamation);
      return ExportOutcome::Failed;
    }
  }

  host.SetProgressValue(95);
  exp.document.WriteLine(kKmlDocumentEnd);
  exp.document.WriteLine(kKmlEnd);
  exp.ExportClass.reset();
  if (!exp.document.Close())
    return refuse("write", "KML document", exp.KmlFilePath, exp.document.ErrorText());

  if (exp.PlacemarkCount == 0) {
    // A document of three empty folders is no use to anyone, and another one at each run would pile up.
    exp.document.Discard();
    tk.ShowMessage(std::string(exp.ExportRecordsRead > 0 ? kNoMatchingQsosMessage : kNoCoordinatesMessage) +
                       "\r\n" + kNothingExportedLine,
                   MessageStyle::Ok);
    return ExportOutcome::NoPlacemarks;
  }

  host.SetProgressLabel("Packaging Google Data ... Please QRX");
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
      host.SetProgressValue(98);
      // A missing icon is left out of the archive; Google Earth then shows its default marker.
      for (const char* icon : kExportIconNames) zip.AddFile((job.programDir / icon).string());
      if (!zip.WriteZip(exp.KmzFilePath, true))
        zipFailure = FileErrorText("write", "KMZ file", exp.KmzFilePath, zip.LastError());
    }
    host.SetProgressValue(99);
    exp.document.Discard();
  }
  host.SetProgressLabel("Deleting Temp File");
  host.SetProgressValue(100);
  host.CloseProgress();
  if (!zipFailure.empty()) {
    tk.ShowMessage(zipFailure, MessageStyle::OkExclamation);
    return ExportOutcome::Failed;
  }

  host.ShowSummary(SummaryLines(exp));
  tk.SetBusyPointer(false);
  const std::string question = "Google Earth File: " + exp.KmzFilePath + "\r\n" + "Has been created. " +
                               "\r\n" + "\r\n" + "Do you wish to launch Google Earth ?";
  if (tk.ShowMessage(question, MessageStyle::YesNoDefaultNo, kDisplayGoogleEarthTitle) ==
          MessageAnswer::Yes &&
      !tk.OpenDocument(exp.KmzFilePath))
    tk.ShowMessage(NoKmzProgramMessage(exp.KmzFilePath), MessageStyle::OkExclamation,
                   kDisplayGoogleEarthTitle);
  return ExportOutcome::Created;
}

}  // namespace

std::string NoKmzProgramMessage(const std::string& kmzPath) {
  return "Google Earth could not be started: no program for KMZ files is installed.\r\n"
         "Install Google Earth, or another program that opens KMZ files (for example: sudo apt install "
         "marble), then open " +
         kmzPath + ".";
}

ExportOutcome CreateGoogleFile(const GoogleExportJob& job, GoogleExport& exp) {
  ProgressClosing closing(job.host);
  try {
    return RunExport(job, exp);
  } catch (const std::bad_alloc&) {
    // Ends as an abort would, but with nothing left behind: a document cut short by a failure is no use.
    exp.document.Discard();
    exp.ExportAborted = false;
    job.host.CloseProgress();
    const bool inPass = exp.ExportClass.has_value();
    job.toolkit.ShowMessage(
        inPass || exp.KmzFilePath.empty()
            ? NotEnoughMemoryText("export the log file", job.logPath, inPass ? exp.PassRecordsRead + 1 : 0)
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

}  // namespace tolvane
