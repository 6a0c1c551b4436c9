/*
 * Pins down the text the KML export produces, from single helpers up to whole documents on disk.
 * The first tests call the path, scale, number and escaping helpers directly with tables of
 * inputs. The fixture tests feed ADIF records through the field table into a QSO, let the writer
 * turn that into a placemark and compare the resulting file line by line. One test reads a
 * document back with an XML parser, and another makes writing fail to see that an earlier file
 * survives. Several tests also compare the export with the map's own position, since both must
 * agree on where a station is and whether it has a place at all.
 */
#include <gtest/gtest.h>
#include <QString>
#include <QXmlStreamReader>
#include <cstring>

#include "export/KmlWriter.h"
#include "export/tests/TestSupport.h"
#include "loginput/AdifReader.h"
#include "loginput/FieldTable.h"
#include "platform/headless/HeadlessToolkit.h"

namespace tolvane {
namespace {

using exporttest::FileSizeLimit;
using exporttest::ReadBytes;
using exporttest::SplitCrLf;
using exporttest::TempDir;
using exporttest::WriteBytes;
using Lines = std::vector<std::string>;

// Only a dot after the last separator starts an extension, and both slash and backslash count as
// separators. So "/home/op/my.logs/2008" keeps the dot in its folder name and gets ".kml"
// appended, while "field.day.adi" loses just the part after its last dot.
TEST(KmlFilePath, ReplacesOnlyTheFileNamesExtension) {
  struct Case {
    const char* log;
    const char* kml;
  } cases[] = {
      {"D:\\radio\\log.adi", "D:\\radio\\log.kml"},
      {"D:\\my.logs\\2008.adi", "D:\\my.logs\\2008.kml"},
      {"C:\\logs.2008\\field.day.adi", "C:\\logs.2008\\field.day.kml"},
      {"/home/op/radio/log.ADI", "/home/op/radio/log.kml"},
      {"/home/op/my.logs/2008", "/home/op/my.logs/2008.kml"},
      {"/home/op/log", "/home/op/log.kml"},
      {"log.", "log.kml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    EXPECT_EQ(KmlFilePathFor(c.log), c.kml);
  }
  EXPECT_EQ(KmzFilePathFor("/home/op/field.day.kml"), "/home/op/field.day.kmz");
}

TEST(MarkerScale, WordsAndTheNumberOne) {
  struct Case {
    const char* marker;
    const char* scale;
  } cases[] = {
      {"Small", "0.33"}, {"Medium", "0.66"}, {"Large", "1"}, {"1", "0.66"}, {"1.0", "0.66"},
      {"large", ""},     {"", ""},           {"2", ""},      {"Huge", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    EXPECT_EQ(MarkerScaleFor(c.marker), c.scale);
  }
}

// The text has no exponent, no padding zeros and no minus sign on zero. One third needs eight
// digits, 0.33333334, because a shorter decimal would read back as a neighbouring float.
TEST(CoordinateText, TheShortestDecimalThatIsTheMapsFloat) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {-71.0583f, "-71.0583"},     {42.3601f, "42.3601"}, {-100.0f, "-100"},
      {0.00001f, "0.00001"},       {-0.0f, "0"},          {179.5f, "179.5"},
      {1.0f / 3.0f, "0.33333334"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(KmlCoordinateText(c.value), c.text);
    // Checks the table itself: the expected text must parse to the same float. Negative zero
    // passes with "0" because the two zeros compare equal.
    EXPECT_EQ(std::stof(c.text), c.value) << "reads back as another float";
  }
}

TEST(XmlSafety, EscapesConvertsAndSplits) {
  // In element text ">" is escaped too, since "]]>" may not appear there, while quotes stay as
  // they are. Attributes are the other way round: the quote would end the value, and ">" is
  // harmless.
  EXPECT_EQ(XmlText("A&B<C>\"D\""), "A&amp;B&lt;C&gt;\"D\"");
  EXPECT_EQ(XmlAttribute("a\"b&c<d>e"), "a&quot;b&amp;c&lt;d>e");
  // Latin-1 bytes become UTF-8; valid UTF-8 is kept as it is, not encoded twice.
  EXPECT_EQ(ToXmlUtf8("F\xE9lix \xD8"), "F\xC3\xA9lix \xC3\x98");
  EXPECT_EQ(ToXmlUtf8("F\xC3\xA9lix \xE2\x82\xAC"), "F\xC3\xA9lix \xE2\x82\xAC");
  // A text that is only partly UTF-8 is read as Latin-1 throughout.
  EXPECT_EQ(ToXmlUtf8("\xC3\xA9\xE9"), "\xC3\x83\xC2\xA9\xC3\xA9");
  // Overlong forms and surrogates are no UTF-8.
  EXPECT_EQ(ToXmlUtf8("\xC0\xAF"), "\xC3\x80\xC2\xAF");
  // These three bytes would decode to the surrogate U+D800, so the whole text falls back to
  // Latin-1 and each byte becomes its own character: ED turns into C3 AD, A0 into C2 A0 and 80
  // into C2 80.
  EXPECT_EQ(ToXmlUtf8("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80");
  // Characters XML forbids even when escaped.
  EXPECT_EQ(ToXmlUtf8(std::string("a\x01"
                                  "b\tc\x1F",
                                  6)),
            "a\xEF\xBF\xBD"
            "b\tc\xEF\xBF\xBD");
  // U+FFFF is correctly encoded UTF-8 but no XML character, so it is replaced by U+FFFD instead of
  // being read as Latin-1.
  EXPECT_EQ(ToXmlUtf8("\xEF\xBF\xBF"), "\xEF\xBF\xBD");
  // Each "]]>" is cut after its brackets: the section ends there and a new one opens with the ">".
  // A parser joins the sections again, so the reader sees the original text.
  EXPECT_EQ(CdataText("x]]>y]]>"), "x]]]]><![CDATA[>y]]]]><![CDATA[>");
}

// The default field list in a program folder and a document open in a temp folder.
class KmlFixture : public ::testing::Test {
 protected:
  // Uses dir, which must therefore stay declared before ini: members are initialised in the order
  // of their declaration.
  KmlFixture() : ini(dir.File("Tolvane.ini")) {}

  // The order matters: the list has to be in the folder before it can be read, and the slots are
  // resolved against the table that was just filled. If the list cannot be written, the assertion
  // ends the set-up and the test body does not run.
  void SetUp() override {
    ASSERT_TRUE(WriteDefaultFieldList(dir.Path()));
    ReadFieldList(fields, dir.Path(), tk);
    slots = ResolveFieldSlots(fields);
  }

  // The record's QSO, as a pass gives it to the writer, and its placemark with Show Callsign as it stands.
  void Write(std::string_view record) {
    // The one field table is reused for each record, so nothing of the previous record may remain
    // in it. The "no latitude" case below depends on this: it follows a record with latitude 51.5,
    // and a leftover value would give it a position.
    ParseRecord(record, fields);
    WritePlacemark(exp, MakeQso(ReadQsoFieldValues(fields, slots), PositionResolver()), withCall);
  }

  // Writes the placemark of `record` in the pass of `exportClass` and returns the lines it added.
  Lines Placemark(const std::string& record, QsoClass exportClass) {
    // The writer takes the class of the pass from here, not from an argument, so it must be set
    // before the record is written. Tests that call Write directly set it themselves.
    exp.ExportClass = exportClass;
    EXPECT_TRUE(exp.document.Create(dir.File("part.kml")));
    Write(record);
    EXPECT_TRUE(exp.document.Close());
    bool clean = false;
    // Must come between Close and Discard: the lines are complete only after the first, and the
    // second takes the unfinished file away. A pass that writes no placemark leaves no lines, and
    // the split must report that as clean too.
    Lines lines = SplitCrLf(ReadBytes(exp.document.Path()), &clean);
    exp.document.Discard();
    EXPECT_TRUE(clean);
    return lines;
  }

  TempDir dir;
  HeadlessToolkit tk;
  IniFile ini;
  // Only names the log: the tests put no file there. The header derives the document's path from
  // it, log.kml in the same folder.
  std::string adifPath = dir.File("log.adi");
  bool withCall = true;  // Show Callsign with Plot
  GoogleExport exp;
  FieldTable fields;
  FieldSlots slots;
};

// Gives 15 lines, or 14 without the name; the call still appears in the lookup link then. The call
// goes in unescaped, so this suits only calls without markup characters. Longitude comes before
// latitude in the coordinates, as KML requires.
Lines ExpectedPlacemark(const std::string& call, const std::string& style, const std::string& lon,
                        const std::string& lat, bool withName = true) {
  Lines l{"   <Placemark>"};
  if (withName) l.push_back("    <name>" + call + "</name>");
  l.push_back("    <description><![CDATA[<a href=\"https://www.qrz.com/db/" + call +
              "\">QRZ.com lookup for " + call + "</a>]]></description>");
  l.push_back("    <styleUrl>" + style + "</styleUrl>");
  l.push_back("    <LookAt>");
  l.push_back("     <longitude>" + lon + "</longitude>");
  l.push_back("     <latitude>" + lat + "</latitude>");
  l.push_back("     <range>4000000</range>");
  l.push_back("     <tilt>0</tilt>");
  l.push_back("     <heading>0</heading>");
  l.push_back("    </LookAt>");
  l.push_back("    <Point>");
  l.push_back("     <coordinates>" + lon + "," + lat + "</coordinates>");
  l.push_back("    </Point>");
  l.push_back("   </Placemark>");
  return l;
}

// A trailing "=" on the call marks a station as heard and is dropped from the output. Only a
// capital Y confirms, and any one of the three QSL fields is enough, so W1AW counts as confirmed
// through LoTW despite its paper N. Heard together with a QSL fits no pass, and a longitude of
// zero in any spelling counts as no position.
TEST_F(KmlFixture, RecordsGoToTheirOneClassOrNowhere) {
  struct Case {
    const char* what;
    std::string record;
    std::optional<QsoClass> exportClass;  // the pass that writes it; nothing for none
    // The log counts west as positive and KML east, so the sign of the longitude flips: 71.0583 in
    // the record is expected as -71.0583. The latitude keeps its sign.
    Lines placemark;
  } cases[] = {
      {"confirmed through LoTW only",
       "<CALL:4>W1AW <QSL_RCVD:1>N <LOTW_QSL_RCVD:1>Y <APP_LOGGER32_LNG:7>71.0583 "
       "<APP_LOGGER32_LAT:7>42.3601 <EOR>",
       QsoClass::Confirmed, ExpectedPlacemark("W1AW", "#TolvaneConfirmed", "-71.0583", "42.3601")},
      {"confirmed through eQSL",
       "<CALL:5>G3XYZ<EQSL_QSL_RCVD:1>Y<APP_LOGGER32_LNG:4>-2.5<APP_LOGGER32_LAT:2>52<EOR>",
       QsoClass::Confirmed, ExpectedPlacemark("G3XYZ", "#TolvaneConfirmed", "2.5", "52")},
      {"paper QSL", "<CALL:5>JA1AA<QSL_RCVD:1>Y<APP_LOGGER32_LNG:7>-139.69<APP_LOGGER32_LAT:5>35.68<EOR>",
       QsoClass::Confirmed, ExpectedPlacemark("JA1AA", "#TolvaneConfirmed", "139.69", "35.68")},
      {"worked, lower-case y is no confirmation",
       "<CALL:5>VK2AB<QSL_RCVD:1>y<APP_LOGGER32_LNG:4>-151<APP_LOGGER32_LAT:6>-33.87<EOR>", QsoClass::Worked,
       ExpectedPlacemark("VK2AB", "#TolvaneWorked", "151", "-33.87")},
      {"heard", "<CALL:6>K1ABC=<APP_LOGGER32_LNG:2>72<APP_LOGGER32_LAT:5>41.5 <EOR>", QsoClass::Heard,
       ExpectedPlacemark("K1ABC", "#TolvaneHeard", "-72", "41.5")},
      {"heard with a QSL belongs to no class",
       "<CALL:6>K1ABC=<QSL_RCVD:1>Y<APP_LOGGER32_LNG:2>72<APP_LOGGER32_LAT:4>41.5<EOR>",
       std::nullopt,
       {}},
      {"longitude 0", "<CALL:4>G0AA<APP_LOGGER32_LNG:1>0<APP_LOGGER32_LAT:4>51.5<EOR>", std::nullopt, {}},
      {"longitude 0.000",
       "<CALL:4>G0AA<APP_LOGGER32_LNG:5>0.000<APP_LOGGER32_LAT:4>51.5<EOR>",
       std::nullopt,
       {}},
      {"longitude -0", "<CALL:4>G0AA<APP_LOGGER32_LNG:2>-0<APP_LOGGER32_LAT:4>51.5<EOR>", std::nullopt, {}},
      {"no longitude", "<CALL:4>G0AA<APP_LOGGER32_LAT:4>51.5<EOR>", std::nullopt, {}},
      {"longitude that is no number",
       "<CALL:4>G0AA<APP_LOGGER32_LNG:3>abc<APP_LOGGER32_LAT:4>51.5<EOR>",
       std::nullopt,
       {}},
      {"no latitude", "<CALL:4>G0AA<APP_LOGGER32_LNG:3>1.5<EOR>", std::nullopt, {}},
      {"blanks around the values are not part of them",
       "<CALL:6>  DL1AB <APP_LOGGER32_LNG:8> -13.4 <APP_LOGGER32_LAT:7> 52.52 <EOR>", QsoClass::Worked,
       ExpectedPlacemark("DL1AB", "#TolvaneWorked", "13.4", "52.52")},
      {"a latitude the map cannot read is no position",
       "<CALL:4>W6XX<APP_LOGGER32_LNG:5>118.2<APP_LOGGER32_LAT:5>34,05<EOR>",
       std::nullopt,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Running all three passes shows not only that the right one writes the record but also that
    // the other two leave it out.
    for (QsoClass pass : {QsoClass::Confirmed, QsoClass::Worked, QsoClass::Heard}) {
      SCOPED_TRACE(ClassLetter(pass));
      const long long before = exp.PlacemarkCount;
      const Lines got = Placemark(c.record, pass);
      // An empty optional equals no class, so a record that belongs nowhere takes the other branch
      // in all three passes.
      if (pass == c.exportClass) {
        EXPECT_EQ(got, c.placemark);
        EXPECT_EQ(exp.PlacemarkCount, before + 1);
      } else {
        EXPECT_TRUE(got.empty());
        EXPECT_EQ(exp.PlacemarkCount, before);
      }
    }
  }
  // The counters run on across documents, as neither Create nor Discard resets them. The totals
  // are therefore those of the whole table: W1AW, G3XYZ and JA1AA confirmed, VK2AB and DL1AB
  // worked, K1ABC heard.
  EXPECT_EQ(exp.ConfirmedPlacemarks, 3);
  EXPECT_EQ(exp.WorkedPlacemarks, 2);
  EXPECT_EQ(exp.HeardPlacemarks, 1);
}

// The export places a QSO where the map puts its marker, written as a number, and none where the map has no
// position.
TEST_F(KmlFixture, PlacemarksAreWhereTheMapPutsItsMarkers) {
  // A value must be a number as a whole, apart from a plus sign and blanks around it: "1e2" is 100
  // and becomes -100, but "12abc" and "45N" give nothing. The pole at -90 is still valid, 181
  // degrees is not, and a latitude of zero counts as missing just like a longitude of zero.
  struct Case {
    const char* lon;
    const char* lat;
    const char* coordinates;  // "" for no placemark
  } cases[] = {
      {"71.0583", "42.3601", "-71.0583,42.3601"},
      {"1e2", "10", "-100,10"},
      {" +71.50 ", "+42.50", "-71.5,42.5"},
      {"-179.5", "-90", "179.5,-90"},
      {"-1e30", "10", ""},
      {"71", "45N", ""},
      {"71", "0.0", ""},
      {"12abc", "10", ""},
      {"181", "10", ""},
      {"71", "nan", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lon) + " / " + c.lat);
    // The tag's length is computed from the value, including its blanks, so that a new row needs
    // no counting by hand.
    const std::string record = "<CALL:4>W1AW<APP_LOGGER32_LNG:" + std::to_string(strlen(c.lon)) + ">" +
                               c.lon + "<APP_LOGGER32_LAT:" + std::to_string(strlen(c.lat)) + ">" + c.lat +
                               "<EOR>";
    ParseRecord(record, fields);
    // This is the map's side of the comparison. Placemark then parses the same record again into
    // the same table, so both sides start from identical values. With no QSL and no "=" these
    // records belong to the worked pass.
    const Qso qso = MakeQso(ReadQsoFieldValues(fields, slots), PositionResolver());
    const Lines got = Placemark(record, QsoClass::Worked);
    EXPECT_EQ(!got.empty(), qso.Position.has_value()) << "the map and the export disagree";
    if (*c.coordinates == '\0') {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(got[12], "     <coordinates>" + std::string(c.coordinates) + "</coordinates>");
    // Five blanks and the 13 characters of the opening tag make 18. The conversion stops at the
    // comma, so from "-71.5,42.5" only the longitude is compared.
    EXPECT_EQ(std::stof(got[12].substr(18)), qso.Position->At.Longitude) << "not the map's longitude";
  }
}

TEST_F(KmlFixture, WithoutShowCallsignAPlacemarkHasFourteenLines) {
  withCall = false;
  const Lines got =
      Placemark("<CALL:4>W1AW<APP_LOGGER32_LNG:7>71.0583<APP_LOGGER32_LAT:7>42.3601<EOR>", QsoClass::Worked);
  EXPECT_EQ(got, ExpectedPlacemark("W1AW", "#TolvaneWorked", "-71.0583", "42.3601", false));
  EXPECT_EQ(got.size(), 14u);
}

TEST_F(KmlFixture, HeaderAndFolderLinesAreExact) {
  // Has to be set before the header is written, because the header reads the marker size and puts
  // 0.33 into each style.
  ini.WriteIniString("GoogleMapOptions", "Marker", "Small");
  ASSERT_TRUE(WriteKmlHeader(exp, adifPath, ini));
  // With no own call the blanks around it remain, which gives " Confirmed" and a description
  // ending in "by ". The expected lines below contain both.
  exp.ExportOwnCall = "";
  WriteKmlFolderStart(exp, QsoClass::Confirmed);
  exp.ExportOwnCall = "W1XYZ";
  WriteKmlFolderStart(exp, QsoClass::Worked);
  WriteKmlFolderStart(exp, QsoClass::Heard);
  ASSERT_TRUE(exp.document.Finish());
  EXPECT_EQ(exp.KmlFilePath, dir.File("log.kml"));
  EXPECT_EQ(exp.MarkerScale, "0.33");

  // The end of the icon style is a parameter because the worked style has three trailing blanks
  // there and the other two have none. Each style closes with a line of two blanks, which is part
  // of the expected output.
  const auto style = [](const std::string& id, const std::string& icon, const std::string& iconStyleEnd) {
    return Lines{"  <Style id=\"" + id + "\">",
                 "   <PolyStyle>",
                 "    <color>7f00ff00</color>",
                 "    <fill>0</fill>",
                 "    <outline>1</outline>",
                 "   </PolyStyle>",
                 "   <IconStyle>",
                 "    <Icon>",
                 "     <href>" + icon + "</href>",
                 "    </Icon>",
                 "    <scale>0.33</scale>",
                 iconStyleEnd,
                 "  </Style>",
                 "  "};
  };
  Lines expected{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                 "<kml xmlns=\"http://earth.google.com/kml/2.0\">", " <Document>"};
  for (const Lines& part : {style("TolvaneWorked", "Google_Worked.png", "   </IconStyle>   "),
                            style("TolvaneConfirmed", "Google_Confirmed.png", "   </IconStyle>"),
                            style("TolvaneHeard", "Google_Heard.png", "   </IconStyle>")})
    expected.insert(expected.end(), part.begin(), part.end());
  // Three opening lines and three styles of 14 lines each. The lookup test below relies on this
  // count for its line index.
  ASSERT_EQ(expected.size(), 45u);
  for (const Lines& part : {Lines{"  <Folder>", "   <name> Confirmed</name>",
                                  "   <description>Stations confirmed by </description>"},
                            Lines{"  <Folder>", "   <name>W1XYZ Worked</name>",
                                  "   <description>Stations worked by W1XYZ</description>"},
                            Lines{"  <Folder>", "   <name>W1XYZ Heard</name>",
                                  "   <description>Stations heard by W1XYZ</description>"}})
    expected.insert(expected.end(), part.begin(), part.end());

  bool clean = false;
  EXPECT_EQ(SplitCrLf(ReadBytes(dir.File("log.kml")), &clean), expected);
  EXPECT_TRUE(clean);
}

TEST_F(KmlFixture, SettingsChooseNamespaceAndLookupSiteWithoutBeingWritten) {
  ini.WriteIniString("GoogleMapOptions", "KmlNamespace", "http://www.opengis.net/kml/2.2");
  ini.WriteIniString("GoogleMapOptions", "CallLookupUrl", "https://lookup.example/call?c=");
  ini.WriteIniString("GoogleMapOptions", "CallLookupSiteName", "Example");
  ASSERT_TRUE(WriteKmlHeader(exp, adifPath, ini));
  exp.ExportClass = QsoClass::Worked;
  // Goes into the document the header opened; Placemark would create another one and discard it.
  Write("<CALL:4>W1AW<APP_LOGGER32_LNG:2>71<APP_LOGGER32_LAT:2>42<EOR>");
  ASSERT_TRUE(exp.document.Finish());
  const Lines lines = SplitCrLf(ReadBytes(exp.KmlFilePath));
  EXPECT_EQ(lines.at(1), "<kml xmlns=\"http://www.opengis.net/kml/2.2\">");
  EXPECT_EQ(lines.at(47),
            "    <description><![CDATA[<a href=\"https://lookup.example/call?c=W1AW\">Example lookup for "
            "W1AW</a>]]>"
            "</description>");

  // Missing keys read as the defaults and stay missing.
  TempDir other;
  // A separate empty folder, so that the settings stored above cannot hide a wrong default.
  IniFile fresh(other.File("Tolvane.ini"));
  const KmlSettings d = ReadKmlSettings(fresh);
  EXPECT_EQ(d.Namespace, "http://earth.google.com/kml/2.0");
  EXPECT_EQ(d.CallLookupUrl, "https://www.qrz.com/db/");
  EXPECT_EQ(d.CallLookupSiteName, "QRZ.com");
  EXPECT_FALSE(fresh.Exists());
}

// Whatever the log and the settings hold, the document stays well-formed UTF-8 XML with the texts intact.
TEST_F(KmlFixture, HostileTextStillGivesWellFormedXml) {
  // These texts hold markup characters and, in the site name, the sequence that ends a CDATA
  // section. Each lands in a different place: the own call in element text, the address in an
  // attribute inside CDATA, the site name in link text.
  ini.WriteIniString("Globals", "MyCall", "A&B<C>");
  ini.WriteIniString("GoogleMapOptions", "CallLookupUrl", "https://x.example/?q=\"a&b<");
  ini.WriteIniString("GoogleMapOptions", "CallLookupSiteName", "R&D ]]> <Site>");
  ASSERT_TRUE(WriteKmlHeader(exp, adifPath, ini));
  exp.ExportOwnCall = ini.ReadIniString("Globals", "MyCall", "");
  exp.ExportClass = QsoClass::Worked;
  WriteKmlFolderStart(exp, QsoClass::Worked);
  Write("<CALL:7>F\xE9&]]>X <APP_LOGGER32_LNG:3>-2.3<APP_LOGGER32_LAT:4>48.8 <EOR>");
  // The folder, the document and the root are closed from the inside out. Without these lines the
  // parser would report a premature end.
  exp.document.WriteLine(kKmlFolderEnd);
  exp.document.WriteLine(kKmlDocumentEnd);
  exp.document.WriteLine(kKmlEnd);
  ASSERT_TRUE(exp.document.Finish());
  ASSERT_EQ(exp.PlacemarkCount, 1);

  const std::string bytes = ReadBytes(exp.KmlFilePath);
  QXmlStreamReader xml(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  std::vector<std::pair<std::string, std::string>> texts;  // element name, text
  std::string ns;
  // The loop also ends at the first error, so a broken document looks like a finished one here
  // until the error check after the loop.
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement) {
      const std::string name = xml.name().toString().toStdString();
      if (name == "kml") ns = xml.namespaceUri().toString().toStdString();
      // Reading the text fails if a child element turns up, so markup that slipped through
      // unescaped is reported as an error instead of being silently dropped.
      if (name == "name" || name == "description" || name == "latitude" || name == "coordinates")
        texts.emplace_back(name, xml.readElementText().toStdString());
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
  EXPECT_EQ(ns, "http://earth.google.com/kml/2.0");
  const std::string call = "F\xC3\xA9&]]>X";
  // Names and coordinates come back as plain text, but the description is HTML inside CDATA and
  // keeps its own escapes: "&amp;" stays visible there. Its ">" is not escaped, so "]]>" does
  // occur in the HTML and has to be split on writing; here it appears whole again.
  const std::vector<std::pair<std::string, std::string>> expected{
      {"name", "A&B<C> Worked"},
      {"description", "Stations worked by A&B<C>"},
      {"name", call},
      {"description",
       "<a href=\"https://x.example/?q=&quot;a&amp;b&lt;F\xC3\xA9&amp;]]>X\">R&amp;D ]]> &lt;Site> "
       "lookup for F\xC3\xA9&amp;]]>X</a>"},
      {"latitude", "48.8"},
      {"coordinates", "2.3,48.8"},
  };
  EXPECT_EQ(texts, expected);
}

TEST_F(KmlFixture, UnfinishedOrFailedDocumentLeavesTheEarlierFile) {
  const std::string target = dir.File("log.kml");
  WriteBytes(target, "earlier document");
  // Comparing the folder's entries as well shows that no working file is left behind.
  const auto before = dir.Entries();

  ASSERT_TRUE(exp.document.Create(target));
  exp.document.WriteLine("<?xml version=\"1.0\"?>");
  exp.document.Discard();
  EXPECT_EQ(ReadBytes(target), "earlier document");
  EXPECT_EQ(dir.Entries(), before);

  ASSERT_TRUE(exp.document.Create(target));
  {
    // The limit of 65536 bytes lies far below the 200000 lines of 60 characters, so writing must
    // fail. The error may surface during the loop or only in Finish, when buffered data goes out;
    // the test accepts either, as long as Finish returns false.
    FileSizeLimit limit(64 * 1024);
    for (int i = 0; i < 200000 && !exp.document.Failed(); ++i) exp.document.WriteLine(std::string(60, 'x'));
    EXPECT_FALSE(exp.document.Finish());
  }
  EXPECT_FALSE(exp.document.ErrorText().empty());
  EXPECT_EQ(ReadBytes(target), "earlier document");
  // Discard is not called this time: a failed Finish has to clean up by itself.
  EXPECT_EQ(dir.Entries(), before);

  // A folder that does not allow the file at all.
  EXPECT_FALSE(exp.document.Create(dir.File("missing-folder/log.kml")));
  EXPECT_FALSE(exp.document.ErrorText().empty());
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// The export's coordinates are the map's position of the same fields: none where the map has none (a
// hemisphere letter, a comma, a latitude beyond the pole), the map's number where it has one (2e1 is 20).
TEST(ExportCoordinates, AreTheMapsPosition) {
  // The input gives latitude first, while the expected pair has longitude first, the order in
  // which KML writes them.
  struct Case {
    const char* lat;
    const char* lng;
    std::optional<std::pair<std::string, std::string>> exported;  // longitude, latitude texts
    bool mapPlaced;
  } cases[] = {
      {"42.3601", "71.0583", std::pair<std::string, std::string>{"-71.0583", "42.3601"}, true},
      {"-33.87", "-151", std::pair<std::string, std::string>{"151", "-33.87"}, true},
      {"34,05", "118.2", std::nullopt, false},
      {"51.5", "0.12W", std::nullopt, false},
      {"95", "10", std::nullopt, false},
      {"1e1", "2e1", std::pair<std::string, std::string>{"-20", "10"}, true},
      {"51.5", "0", std::nullopt, false},
      {"", "10", std::nullopt, false},
      {"10", "abc", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lat) + " / " + c.lng);
    // Filled in by hand, so this test needs neither a log record nor a field table and checks just
    // the step from field values to coordinates.
    QsoFieldValues v;
    v.Latitude = c.lat;
    v.Longitude = c.lng;
    const Qso q = MakeQso(v, PositionResolver());
    const auto at = ExportCoordinatesOf(q);
    // Must be fatal: the texts are read from both optionals below, which is allowed only if they
    // are filled alike.
    ASSERT_EQ(at.has_value(), c.exported.has_value());
    if (at) {
      EXPECT_EQ(at->LongitudeText, c.exported->first);
      EXPECT_EQ(at->LatitudeText, c.exported->second);
    }
    // Checked against its own column, so the test notices if map and export change together and
    // still agree with each other.
    EXPECT_EQ(q.Position.has_value(), c.mapPlaced);
  }
}

}  // namespace
}  // namespace tolvane
