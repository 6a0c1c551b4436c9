/*
 * Turns QSOs and settings into KML text and writes it to a temporary file, which takes its final
 * name later or is only packed from there. Text from the log or the settings passes through the
 * escaping helpers into the scratch strings of GoogleExport and then into the buffer of
 * KmlDocument, which goes to disk in large pieces and, if asked, to a compressor as well.
 * WriteKmlHeader opens the document, folder starts and placemarks follow, and the caller writes
 * the closing lines. Close must succeed before Keep or TakeDeflated has anything to work with. The
 * first error is kept and later writes are ignored, so callers can check after a batch of lines.
 */
#include "export/KmlWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "loginput/AdifReader.h"
#include "platform/AtomicFile.h"
#include "platform/DecimalText.h"

namespace tolvane {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
// Buffered text is written once it reaches 1 MiB; the 4096 bytes reserved on top let the piece
// that crosses the mark usually fit without a reallocation.
constexpr std::size_t kFlushSize = std::size_t{1} << 20;

// Every mode repairs the encoding and replaces control characters. None escapes nothing more, Text
// escapes & < and >, Attribute & < and the double quote, Html just & and <.
enum class Escape { None, Text, Attribute, Html };

// Length of the UTF-8 sequence starting at `i`, or 0 when it is not a valid one (overlong forms and
// surrogates included).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const auto cont = [&](std::size_t k) { return k < s.size() && (byte(k) & 0xC0) == 0x80; };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
  if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(i + 1) || !cont(i + 2)) return 0;
    // E0 with a second byte below A0 would encode something under U+0800, which fits in two bytes.
    if (c == 0xE0 && byte(i + 1) < 0xA0) return 0;
    // ED with a second byte above 9F would land in the surrogates D800 to DFFF.
    if (c == 0xED && byte(i + 1) > 0x9F) return 0;
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    if (c == 0xF0 && byte(i + 1) < 0x90) return 0;
    // F4 8F is the last valid pair here: beyond it lie values above U+10FFFF.
    if (c == 0xF4 && byte(i + 1) > 0x8F) return 0;
    return 4;
  }
  return 0;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// XML 1.0 forbids these control characters even as references, so they become U+FFFD in every
// mode, None included; tab, line feed and carriage return pass.
void AppendAscii(std::string& out, char c, Escape mode) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
    out += kReplacement;
    return;
  }
  if (mode != Escape::None) {
    switch (c) {
      case '&':
        out += "&amp;";
        return;
      case '<':
        out += "&lt;";
        return;
      case '>':
        if (mode == Escape::Text) {
          out += "&gt;";
          return;
        }
        break;
      case '"':
        if (mode == Escape::Attribute) {
          out += "&quot;";
          return;
        }
        break;
      default:
        break;
    }
  }
  out += c;
}

// Has to cover each character that AppendAscii or AppendXml changes: one that is missing here
// would be copied raw by the fast run in AppendXml.
bool NeedsAttention(unsigned char c) {
  return c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"';
}

void AppendXml(std::string& out, std::string_view in, Escape mode) {
  // Calls, coordinates and settings are nearly always plain ASCII: copy such runs whole.
  std::size_t plain = 0;
  while (plain < in.size() && !NeedsAttention(static_cast<unsigned char>(in[plain]))) ++plain;
  out.append(in.data(), plain);
  if (plain == in.size()) return;
  in.remove_prefix(plain);
  // The rest is judged as a whole: one invalid sequence makes all its high bytes count as Latin-1,
  // so a text is not read half one way and half the other. The prefix already copied is pure ASCII
  // and cannot have cut a sequence.
  const bool utf8 = IsValidUtf8(in);
  for (std::size_t i = 0; i < in.size();) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      AppendAscii(out, in[i], mode);
      ++i;
    } else if (utf8) {
      const std::size_t n = Utf8SequenceLength(in, i);
      const std::string_view seq = in.substr(i, n);
      // U+FFFE and U+FFFF are valid UTF-8 but no XML characters.
      out += (seq == "\xEF\xBF\xBE" || seq == "\xEF\xBF\xBF") ? kReplacement : seq;
      i += n;
    } else {
      // Latin-1 byte to two UTF-8 bytes: E9 gives C0 | 3 = C3 and 80 | 29 = A9 (hex), which is
      // "é".
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
    }
  }
}

// A CDATA section ends at the first "]]>", so the mark is split over two sections: "a]]>b" becomes
// "a]]]]><![CDATA[>b", which a parser joins to "a]]>b" again. The caller writes the outer opening
// and closing, and the text must already be valid UTF-8.
void AppendCdataSafe(std::string& out, std::string_view text) {
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find("]]>", from);
    if (at == std::string_view::npos) {
      out += text.substr(from);
      return;
    }
    out += text.substr(from, at - from);
    out += "]]]]><![CDATA[>";
    from = at + 3;
  }
}

std::string_view FileNameOf(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

KmlSettings ReadKmlSettings(const IniFile& settings) {
  KmlSettings s;
  // The values are kept as read; each is escaped where it is written, because the place decides
  // which escaping it needs.
  s.Namespace = settings.ReadIniString("GoogleMapOptions", kKmlNamespaceKey, kKmlNamespaceDefault);
  s.CallLookupUrl = settings.ReadIniString("GoogleMapOptions", kCallLookupUrlKey, kCallLookupUrlDefault);
  s.CallLookupSiteName =
      settings.ReadIniString("GoogleMapOptions", kCallLookupSiteNameKey, kCallLookupSiteNameDefault);
  return s;
}

std::string KmlFilePathFor(std::string_view adifPath) {
  const std::string_view name = FileNameOf(adifPath);
  // The dot is looked for in the file name alone, so "/logs.d/mylog" gives "/logs.d/mylog.kml" and
  // the folder stays whole.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string(adifPath) + ".kml";
  // For "/a/log.adi" the cut is at 10 - 7 + 3 = 6, which leaves "/a/log".
  return std::string(adifPath.substr(0, adifPath.size() - name.size() + dot)) + ".kml";
}

std::string KmzFilePathFor(std::string_view kmlPath) {
  // Replaces the last three characters unchecked, so the path must end in a three-letter
  // extension, as those from KmlFilePathFor do.
  return std::string(kmlPath.substr(0, kmlPath.size() - 3)) + "kmz";
}

std::string MarkerScaleFor(std::string_view marker) {
  if (marker == "Small") return "0.33";
  if (marker == "Medium") return "0.66";
  if (marker == "Large") return "1";
  // A number equal to 1 counts as the medium size; other settings, an empty one included, give an
  // empty scale.
  if (ParseDecimal(marker, {.exponent = true, .plusSign = false}) == 1.0) return "0.66";
  return "";
}

std::string KmlNumberText(double value) {
  // The 15 significant digits in scientific form, then laid out in plain decimal form by hand.
  char buf[64];
  // 14 digits after the point and one before it make the 15. The value must be finite, since the
  // steps below rely on finding an exponent.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const bool negative = sci.front() == '-';
  const std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
    if (c != '.') digits += c;
  int exponent = 0;
  // from_chars accepts a minus but no plus sign, hence the skip.
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // Returns before the sign is added, so negative zero is "0" too.
  if (digits == "0") return "0";

  std::string out = negative ? "-" : "";
  if (exponent >= 0) {
    // 42.5 has the digits "425" and exponent 1, so two digits stand before the point. 1200 has
    // "12" and exponent 3: four are needed and two zeros are appended.
    const auto intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out += digits;
      out.append(intDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, intDigits);
      out += '.';
      out += digits.substr(intDigits);
    }
  } else {
    out += "0.";
    // 0.05 has exponent -2, so one zero goes between the point and the 5.
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

std::string ToXmlUtf8(std::string_view text) {
  std::string out;
  // No escaping, because entities are not decoded inside CDATA, where this text is meant to go.
  AppendXml(out, text, Escape::None);
  return out;
}

std::string XmlText(std::string_view text) {
  std::string out;
  AppendXml(out, text, Escape::Text);
  return out;
}

std::string XmlAttribute(std::string_view text) {
  std::string out;
  AppendXml(out, text, Escape::Attribute);
  return out;
}

std::string CdataText(std::string_view text) {
  std::string out;
  AppendCdataSafe(out, ToXmlUtf8(text));
  return out;
}

// ---- KmlDocument

bool KmlDocument::Create(const std::string& path) {
  // Drops what an earlier export left, so the same object can be used again.
  Discard();
  error_.clear();
  target_ = path;
  std::string reason;
  // The temporary file lies in the target's folder, so the later move to the final name stays
  // within one file system.
  if (!temp_.Create(FolderOf(path), reason)) {
    error_ = reason;
    return false;
  }
  // Only a copy of the number: temp_ owns the descriptor and closes it.
  fd_ = temp_.Descriptor();
  buffer_.reserve(kFlushSize + 4096);
  if (deflateWhileWriting_) {
    try {
      deflater_ = std::make_unique<StreamDeflater>();
    } catch (const std::system_error&) {
      // No thread to be had: the finished file is compressed when it is packed, as without this option.
    }
  }
  return true;
}

void KmlDocument::Fail(int err) {
  // Keeps the first reason, as later failures tend to follow from it; an error number of 0 is
  // reported as EIO.
  if (error_.empty()) error_ = std::strerror(err != 0 ? err : EIO);
}

bool KmlDocument::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    // write may take only part of the buffer, so the loop goes on from `done`; an interrupted call
    // is repeated.
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno and is reported as a full disk.
      Fail(n < 0 ? errno : ENOSPC);
      buffer_.clear();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (deflater_) {
    // Handed over only after the file has the whole piece, so the compressed data holds the same
    // bytes in the same order.
    deflater_->Append(buffer_);  // takes the bytes and leaves an empty buffer
    if (buffer_.capacity() < kFlushSize) buffer_.reserve(kFlushSize + 4096);
  }
  buffer_.clear();
  return true;
}

void KmlDocument::Write(std::string_view text) {
  if (fd_ < 0 || Failed()) return;
  buffer_ += text;
  if (buffer_.size() >= kFlushSize) Flush();
}

void KmlDocument::WriteLine(std::string_view line) {
  if (fd_ < 0 || Failed()) return;
  buffer_ += line;
  buffer_ += kCrLf;
  if (buffer_.size() >= kFlushSize) Flush();
}

bool KmlDocument::Close() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "the document is not open";
    return false;
  }
  if (!Failed()) Flush();
  // Cleared before temp_ closes the descriptor, so that later writes are ignored instead of
  // reaching a closed number.
  fd_ = -1;
  std::string reason;
  // Closing can reveal a write error that came late, so it counts as a failure unless an earlier
  // one is already kept.
  if (!temp_.CloseDescriptor(reason) && error_.empty()) error_ = reason;
  if (Failed()) {
    temp_.Remove();
    return false;
  }
  // Set only here, after the last flush: before that the compressor has seen just part of the
  // document and TakeDeflated refuses.
  deflaterComplete_ = deflater_ != nullptr;
  return true;
}

bool KmlDocument::Finish() {
  if (!Close()) return false;
  std::string reason;
  if (!MoveWithoutReplacing(temp_.Path(), target_, reason)) {
    error_ = reason;
    temp_.Remove();
    return false;
  }
  // Makes temp_ let go of the file, which now bears its final name.
  temp_.Release();
  return true;
}

bool KmlDocument::Keep(std::string& keptAs) {
  // Needs a closed document whose temporary file still exists; otherwise `keptAs` stays untouched.
  if (!temp_.Exists() || fd_ >= 0) return false;
  const std::size_t dot = target_.rfind('.');
  const std::string stem = dot == std::string::npos ? target_ : target_.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : target_.substr(dot);
  std::string reason;
  for (int n = 1; n <= 99; ++n) {
    // For "log.kml" the names tried are "log.kml", "log (2).kml", "log (3).kml" and so on up to
    // 99.
    const std::string name = n == 1 ? target_ : stem + " (" + std::to_string(n) + ")" + extension;
    if (MoveWithoutReplacing(temp_.Path(), name, reason)) {
      temp_.Release();
      keptAs = name;
      return true;
    }
    // Only a taken name is worth another number. This reads the errno left by the move, so no
    // other call may come in between.
    if (errno != EEXIST) break;
  }
  // With no name to be had the document stays under its temporary name: the result is false, but
  // `keptAs` still tells where it is.
  keptAs = temp_.Path();
  temp_.Release();
  return false;
}

void KmlDocument::Discard() {
  StopDeflating();
  fd_ = -1;
  temp_.Remove();  // closes the descriptor too
  buffer_.clear();
}

bool KmlDocument::TakeDeflated(DeflatedData& out, std::string& error) {
  // Moved out, so the compressed data can be taken once; a second call gets the error below.
  const std::unique_ptr<StreamDeflater> deflater = std::move(deflater_);
  const bool complete = deflaterComplete_;
  deflaterComplete_ = false;
  if (!deflater || !complete) {
    error = "the document was not compressed while it was written";
    return false;
  }
  return deflater->Finish(out, error);
}

// ---- The document

bool WriteKmlHeader(GoogleExport& exp, std::string_view adifPath, const IniFile& settings) {
  exp.KmlFilePath = KmlFilePathFor(adifPath);
  exp.MarkerScale = MarkerScaleFor(settings.ReadIniString("GoogleMapOptions", "Marker", ""));
  exp.kml = ReadKmlSettings(settings);
  if (!exp.document.Create(exp.KmlFilePath)) return false;

  const std::string scale = "    <scale>" + exp.MarkerScale + "</scale>";
  const auto style = [&](std::string_view id, std::string_view icon, std::string_view iconStyleEnd) {
    KmlDocument& d = exp.document;
    d.WriteLine("  <Style id=\"" + std::string(id) + "\">");
    d.WriteLine("   <PolyStyle>");
    d.WriteLine("    <color>7f00ff00</color>");
    d.WriteLine("    <fill>0</fill>");
    d.WriteLine("    <outline>1</outline>");
    d.WriteLine("   </PolyStyle>");
    d.WriteLine("   <IconStyle>");
    d.WriteLine("    <Icon>");
    d.WriteLine("     <href>" + std::string(icon) + "</href>");
    d.WriteLine("    </Icon>");
    d.WriteLine(scale);
    d.WriteLine(iconStyleEnd);
    d.WriteLine("  </Style>");
    d.WriteLine("  ");
  };
  exp.document.WriteLine("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  exp.document.WriteLine("<kml xmlns=\"" + XmlAttribute(exp.kml.Namespace) + "\">");
  exp.document.WriteLine(" <Document>");
  // The ids must match the "#" references in WritePlacemark, and the icon names those packed into
  // the KMZ, because both links are resolved by name.
  style("TolvaneWorked", "Google_Worked.png", "   </IconStyle>   ");
  style("TolvaneConfirmed", "Google_Confirmed.png", "   </IconStyle>");
  style("TolvaneHeard", "Google_Heard.png", "   </IconStyle>");
  // Text still in the buffer has not met the disk yet, so a full disk may show up only at a later
  // flush or at Close.
  return !exp.document.Failed();
}

// Leaves the folder open: the caller writes the placemarks of this class and then the closing
// line.
void WriteKmlFolderStart(GoogleExport& exp, QsoClass folder) {
  const char* name = folder == QsoClass::Confirmed ? " Confirmed"
                     : folder == QsoClass::Worked  ? " Worked"
                                                   : " Heard";
  const char* verb = folder == QsoClass::Confirmed ? "confirmed"
                     : folder == QsoClass::Worked  ? "worked"
                                                   : "heard";
  const std::string call = XmlText(exp.ExportOwnCall);
  exp.document.WriteLine("  <Folder>");
  exp.document.WriteLine("   <name>" + call + name + "</name>");
  exp.document.WriteLine("   <description>Stations " + std::string(verb) + " by " + call + "</description>");
}

std::string KmlCoordinateText(float value) {
  char buf[64];
  // Without a precision to_chars gives the shortest digits that read back as the same float:
  // 42.3601f becomes "42.3601", not 42.3600997924805.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string text(buf, res.ptr);
  return text == "-0" ? "0" : text;
}

std::optional<ExportCoordinates> ExportCoordinatesOf(const Qso& qso) {
  // The map's own position: the export places the QSOs the map places, where it places them.
  if (!qso.Position) return std::nullopt;
  const GeoPosition& at = qso.Position->At;
  if (qso.Position->Source == PositionSource::Logger32)
    return ExportCoordinates{KmlCoordinateText(at.Longitude), KmlCoordinateText(at.Latitude)};
  // Five decimals, about a metre on the ground, remove the noise of widening a float: 42.36009979
  // times 1e5 rounds to 4236010, which gives 42.3601.
  const auto degrees = [](float v) { return KmlNumberText(std::round(static_cast<double>(v) * 1e5) / 1e5); };
  return ExportCoordinates{degrees(at.Longitude), degrees(at.Latitude)};
}

std::string PositionOriginText(const ResolvedPosition& position) {
  // Plain text; WritePlacemark escapes it, label included, when it goes into the balloon.
  std::string text = "Position from ";
  switch (position.Source) {
    case PositionSource::Logger32:
      text += "the Logger32 fields";
      break;
    case PositionSource::LatLon:
      text += "LAT/LON";
      break;
    case PositionSource::Grid:
      text += "grid square " + position.Label;
      break;
    case PositionSource::Vucc:
      text += "VUCC grid squares " + position.Label;
      break;
    case PositionSource::Country:
      text += "the centre of the country";
      break;
  }
  if (position.Approximate) text += " (approximate)";
  return text;
}

void WritePlacemark(GoogleExport& exp, const Qso& qso, bool withCall) {
  if (!exp.ExportClass) return;
  const std::optional<ExportCoordinates> at = ExportCoordinatesOf(qso);
  if (!at) return;
  // A position from the option's other sources says where it came from.
  const ResolvedPosition* other = qso.Position->Source != PositionSource::Logger32 ? &*qso.Position : nullptr;
  const std::optional<QsoClass> cls = ExportClassOf(qso.HeardCall, qso.QslReceived);
  // Each pass keeps just its own class, and the counters below are touched only after this test.
  // ExportClass is set here, so an empty class cannot match it and `*cls` below has a value.
  if (cls != exp.ExportClass) return;

  std::string_view call = qso.Call;
  const char* style = nullptr;
  long long* counter = nullptr;
  switch (*cls) {
    case QsoClass::Confirmed:
      style = "#TolvaneConfirmed";
      counter = &exp.ConfirmedPlacemarks;
      break;
    case QsoClass::Worked:
      style = "#TolvaneWorked";
      counter = &exp.WorkedPlacemarks;
      break;
    case QsoClass::Heard:
      style = "#TolvaneHeard";
      counter = &exp.HeardPlacemarks;
      // Shortens only the view, so the link and the name lose the mark while the QSO keeps it.
      call.remove_suffix(1);  // the "=" that marks it heard
      break;
  }
  ++*counter;
  ++exp.PlacemarkCount;

  const std::string& lon = at->LongitudeText;
  const std::string& lat = at->LatitudeText;
  // The scratch strings keep their capacity from one placemark to the next, which spares
  // allocations in a long log.
  std::string& html = exp.scratchHtml;
  html.assign("<a href=\"");
  AppendXml(html, exp.kml.CallLookupUrl, Escape::Attribute);
  AppendXml(html, call, Escape::Attribute);
  html += "\">";
  // Escaped for HTML, not for XML: the parser passes CDATA through unchanged, and the viewer of
  // the balloon decodes the entities.
  AppendXml(html, exp.kml.CallLookupSiteName, Escape::Html);
  html += " lookup for ";
  AppendXml(html, call, Escape::Html);
  html += "</a>";
  if (other) {
    html += "<br>";
    AppendXml(html, PositionOriginText(*other), Escape::Html);
  }

  std::string& p = exp.scratchPlacemark;
  p.assign("   <Placemark>\r\n");
  if (withCall) {
    p += "    <name>";
    AppendXml(p, call, Escape::Text);
    p += "</name>\r\n";
  }
  p += "    <description><![CDATA[";
  // The HTML is already clean UTF-8, but Html and Attribute leave ">" as it is, so a "]]>" from a
  // setting or a call could still end the section.
  AppendCdataSafe(p, html);
  p += "]]></description>\r\n    <styleUrl>";
  p += style;
  p += "</styleUrl>\r\n    <LookAt>\r\n     <longitude>";
  p += lon;
  p += "</longitude>\r\n     <latitude>";
  p += lat;
  p += "</latitude>\r\n     <range>4000000</range>\r\n     <tilt>0</tilt>\r\n     <heading>0</heading>\r\n"
       "    </LookAt>\r\n    <Point>\r\n     <coordinates>";
  // KML wants longitude before latitude here.
  p += lon;
  p += ',';
  p += lat;
  p += "</coordinates>\r\n    </Point>\r\n   </Placemark>\r\n";
  exp.document.Write(p);
}

}  // namespace tolvane
