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

// The number at the start of the text: optional sign, digits, optional "." and digits; nothing when the text
// does not start with one.
std::optional<double> LeadingNumber(std::string_view text);
// Decimal text with up to 15 significant digits, no exponent, no trailing zeros, "." as separator.
std::string KmlNumberText(double value);

// Turns log text into UTF-8 that XML accepts: valid UTF-8 passes, any other 8-bit text is read as Latin-1,
// and characters XML forbids (control characters other than tab, LF, CR) become U+FFFD.
std::string ToXmlUtf8(std::string_view text);
// The same, escaped for element text (&, <, >) or for a double-quoted attribute (&, <, ").
std::string XmlText(std::string_view text);
std::string XmlAttribute(std::string_view text);
// Text for a CDATA section: any "]]>" is split across two sections so it cannot end the first one early.
std::string CdataText(std::string_view text);

// The document file while it is written. Lines go to a temporary file beside the target, which replaces the
// target only when Finish succeeds; a failure or an unfinished document leaves any earlier file of that name
// as it was.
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
  // Closes the file and moves it to the target name.
  bool Finish();
  // Closes and removes the temporary file; the target is untouched.
  void Discard();
  // After a successful Finish of a document deflated while it was written: its compressed contents, as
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
  std::string target_, temp_, error_;
};

// A placemark's coordinates as the document writes them (before XML escaping).
struct ExportCoordinates {
  std::string LongitudeText, LatitudeText;
};
// Where the export puts a QSO today: the number at the start of its Logger32 longitude (not zero), turned
// around to count east as positive (KmlNumberText), and its Logger32 latitude text as it is written. Nothing
// without both. This is the export's own rule, not the map's position (Qso::Position).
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
  std::uint64_t BytesConsumed = 0, LogFileLength = 0;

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
  std::string scratchPlacemark, scratchHtml, scratchLatitude;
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
