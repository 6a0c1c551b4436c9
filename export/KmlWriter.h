#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/StreamDeflater.h"
#include "loginput/PositionSources.h"
#include "loginput/Qso.h"
#include "loginput/QsoClass.h"
#include "platform/IniFile.h"
#include "platform/TempFiles.h"

// The KML document of the Google Earth export: one folder per confirmation class, one placemark per QSO.
namespace tolvane {

// Settings of [GoogleMapOptions] that only the document reads; missing keys read as these defaults and are
// never written back.
inline constexpr const char* kKmlNamespaceKey = "KmlNamespace";
inline constexpr const char* kKmlNamespaceDefault = "http://earth.google.com/kml/2.0";
inline constexpr const char* kCallLookupUrlKey = "CallLookupUrl";
inline constexpr const char* kCallLookupUrlDefault = "https://www.qrz.com/db/";
inline constexpr const char* kCallLookupSiteNameKey = "CallLookupSiteName";
inline constexpr const char* kCallLookupSiteNameDefault = "QRZ.com";

struct KmlSettings {
  std::string Namespace = kKmlNamespaceDefault;
  std::string CallLookupUrl = kCallLookupUrlDefault;
  std::string CallLookupSiteName = kCallLookupSiteNameDefault;
};
KmlSettings ReadKmlSettings(const IniFile& settings);

// The log path with the extension of its file name replaced by ".kml"; a file name without a "." gets ".kml"
// appended (a "." in a folder name is no extension).
std::string KmlFilePathFor(std::string_view adifPath);
// The same path ending in ".kmz".
std::string KmzFilePathFor(std::string_view kmlPath);

// "0.33", "0.66" or "1" for "Small", "Medium", "Large"; "0.66" for a value that reads as the number 1; else
// empty.
std::string MarkerScaleFor(std::string_view marker);

// Decimal text with up to 15 significant digits, no exponent, no trailing zeros, "." as separator.
std::string KmlNumberText(double value);
// A coordinate of the map (a float) as the shortest plain decimal text that reads back as that very float:
// 42.3601 stays "42.3601".
std::string KmlCoordinateText(float value);

// Turns log text into UTF-8 that XML accepts: valid UTF-8 passes, any other 8-bit text is read as Latin-1,
// and characters XML forbids (control characters other than tab, LF, CR) become U+FFFD.
std::string ToXmlUtf8(std::string_view text);
// The same, escaped for element text (&, <, >) or for a double-quoted attribute (&, <, ").
std::string XmlText(std::string_view text);
std::string XmlAttribute(std::string_view text);
// Text for a CDATA section: any "]]>" is split across two sections so it cannot end the first one early.
std::string CdataText(std::string_view text);

// The document file while it is written. Lines go to a temporary file (see TempFile: a stopping signal
// removes it) in the folder of the target. The document never replaces a file: it is packed from its
// temporary name, or placed under the target name only while no file has that name.
class KmlDocument {
 public:
  KmlDocument() = default;
  ~KmlDocument() { Discard(); }
  KmlDocument(const KmlDocument&) = delete;
  KmlDocument& operator=(const KmlDocument&) = delete;

  // With `on`, the documents created from now on are also deflated as they are written (on a worker
  // thread), for TakeDeflated.
  void DeflateWhileWriting(bool on) { deflateWhileWriting_ = on; }
  // Opens the temporary file; false with ErrorText when the folder does not allow it.
  bool Create(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends the line and CR LF. After the first failure nothing more is written.
  void WriteLine(std::string_view line);
  // Appends text as it stands (complete lines with their CR LF).
  void Write(std::string_view text);
  bool Failed() const { return !error_.empty(); }
  // The system's reason for the first failure.
  const std::string& ErrorText() const { return error_; }
  // Writes out the rest and closes the file, which stays under its temporary name (Path) until it is
  // discarded or kept. False with ErrorText (and the file removed) when the writing failed.
  bool Close();
  // The temporary file while the document is open or closed; empty once discarded or kept.
  const std::string& Path() const { return temp_.Path(); }
  // Close, then the file moves to the target name; false when a file of that name is there already.
  bool Finish();
  // After Close: the file moves to the target name, or, when a file of that name is there, to the first
  // free "NAME (2).kml", "NAME (3).kml"...; `keptAs` tells where it went. False when it cannot be moved: it
  // then stays under its temporary name, which `keptAs` gives.
  bool Keep(std::string& keptAs);
  // Closes and removes the temporary file; the target is untouched.
  void Discard();
  // After a successful Close of a document deflated while it was written: its compressed contents, as
  // DeflateFileData would give them for the finished file. False when there are none or zlib failed.
  bool TakeDeflated(DeflatedData& out, std::string& error);
  // Ends the compression of the current document (its result is not wanted).
  void StopDeflating() {
    deflater_.reset();
    deflaterComplete_ = false;
  }

 private:
  void Fail(int err);
  bool Flush();

  bool deflateWhileWriting_ = false;
  std::unique_ptr<StreamDeflater> deflater_;
  bool deflaterComplete_ = false;  // every byte of the finished document went to the deflater
  int fd_ = -1;
  std::string buffer_;
  std::string target_, error_;
  TempFile temp_;
};

// A placemark's coordinates as the document writes them (before XML escaping).
struct ExportCoordinates {
  std::string LongitudeText, LatitudeText;
};
// Where the export puts a QSO: the map's position (Qso::Position), nothing where the map has none. A position
// from the Logger32 fields is written as the shortest text of the map's float (KmlCoordinateText), one from
// the other sources with five decimals (about a metre), which spell its float degrees without their binary
// tail.
std::optional<ExportCoordinates> ExportCoordinatesOf(const Qso& qso);

// The line of a placemark's description that says where a position not from the Logger32 fields came
// from: "Position from grid square FN20 (approximate)".
std::string PositionOriginText(const ResolvedPosition& position);

// State of one export, shared by the document writer and the export command.
struct GoogleExport {
  GoogleExport() = default;
  GoogleExport(const GoogleExport&) = delete;
  GoogleExport& operator=(const GoogleExport&) = delete;

  std::optional<QsoClass> ExportClass;  // the class of the pass running; nothing outside the passes
  std::string ExportOwnCall;            // MyCall of [Globals]
  long long PlacemarkCount = 0;
  long long ConfirmedPlacemarks = 0, WorkedPlacemarks = 0, HeardPlacemarks = 0;
  long long ExportRecordsRead = 0;  // non-empty records, counted again by every pass
  long long PassRecordsRead = 0;    // non-empty records of the last pass
  bool ExportAborted = false;
  // QSOs left out by the date filter (counted once, in the first pass), and of them those with no date read.
  long long OutsideDates = 0, WithoutReadableDate = 0;
  std::uint64_t BytesConsumed = 0, LogFileLength = 0;

  // The log as it stood when the export started (device, file, size, modification time): each pass must read
  // those very bytes. Empty: not checked.
  std::optional<std::array<long long, 5>> LogAtStart;

  std::string KmlFilePath, KmzFilePath;
  std::string MarkerScale;
  KmlSettings kml;
  // The position-fields option of the export: a QSO without export coordinates is placed by the option's
  // other sources.
  PositionFields positionFields = PositionFields::Logger32;
  PositionResolver positions;
  // The fields of that option the field list lacks (see MissingPositionFields), found by each pass.
  std::vector<std::string_view> missingPositionFields;
  // Reused by every placemark, so the passes do not allocate per record.
  std::string scratchPlacemark, scratchHtml;
  KmlDocument document;
};

// Sets KmlFilePath from the log's path, reads MarkerScale and the KML settings, creates the document and
// writes its 45 header lines. False when the file cannot be created (the reason is in exp.document).
bool WriteKmlHeader(GoogleExport& exp, std::string_view adifPath, const IniFile& settings);
// The three lines that open a class folder.
void WriteKmlFolderStart(GoogleExport& exp, QsoClass folder);
// Writes the QSO's placemark when it belongs to the pass's class by the export's rule (ExportClassOf) and
// has coordinates (ExportCoordinatesOf); updates the counters. `withCall` adds the call as the placemark's
// name (Show Callsign with Plot).
void WritePlacemark(GoogleExport& exp, const Qso& qso, bool withCall);

inline constexpr const char* kKmlFolderEnd = "  </Folder>";
inline constexpr const char* kKmlDocumentEnd = " </Document>";
inline constexpr const char* kKmlEnd = "</kml>";

}  // namespace tolvane
