/*
 * Checks the award layer commands against a real session with a headless toolkit, whose recorded
 * messages stand for what the user would be told. Each test sets the session's log name, shows a
 * layer and then compares three things that must agree: the menu tick, whether layers are shown,
 * and the tally counted from the log.
 */
#include "shell/AwardCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "loginput/FieldTable.h"
#include "map/AwardMap.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "testsupport/ProgramFiles.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::SourceDir;
using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;
constexpr auto Tag = tolvane::testing::AdifField;

class AwardCommandsTest : public ::testing::Test {
 protected:
  // The folder, toolkit and settings are declared before the session because its constructor
  // receives them. The field list and tables are in place before a test body runs its first
  // command.
  AwardCommandsTest() : settings(dir.File("Tolvane.ini")), session(toolkit, settings, dir.Path()) {
    WriteDefaultFieldList(dir.Path());
    for (const char* name : {"Countries.txt", "Entities.txt", "CqZones.txt", "ItuZones.txt",
                             "EntityRegions.txt", "StateRegions.txt"})
      fs::copy_file(SourceDir() / "data" / name, dir.Path() / name);
    log = dir.File("log.adi");
    WriteFileBytes(log, "<EOH>\r\n" + Tag("CALL", "DL1ABC") + Tag("BAND", "20M") + Tag("CQZ", "14") +
                            Tag("QSL_RCVD", "Y") + "<EOR>\r\n");
  }
  bool Ticked(std::optional<AwardLayerKind> kind) { return AwardMenuItem(session.menus, kind).Checked(); }

  TempDir dir;
  HeadlessToolkit toolkit;
  IniFile settings;
  Session session;
  std::string log;
};

TEST_F(AwardCommandsTest, NoneIsTickedUntilALayerIsCountedAndShown) {
  EXPECT_TRUE(Ticked(std::nullopt));
  // A refused layer must leave the menu as it was, so the tick stays on the item for no layer.
  ShowAwardLayer(session, AwardLayerKind::CqZones);  // no log yet
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_NE(toolkit.messages[0].text.find("The awards cannot be drawn: no log is plotted"),
            std::string::npos);
  EXPECT_TRUE(Ticked(std::nullopt));
  EXPECT_FALSE(AwardLayersShown(session));

  session.AdifFileName = log;
  ShowAwardLayer(session, AwardLayerKind::CqZones);
  // Still the one message of the refused attempt: the successful count adds none.
  EXPECT_EQ(toolkit.messages.size(), 1u);
  EXPECT_TRUE(AwardLayersShown(session));
  EXPECT_TRUE(Ticked(AwardLayerKind::CqZones));
  EXPECT_FALSE(Ticked(std::nullopt));
  EXPECT_FALSE(Ticked(AwardLayerKind::ItuZones));
  EXPECT_EQ(session.awards.tally->Confirmed(Award::CqZones), 1);

  // The outlines are the layers other than the filled one, so the set has to change when the
  // filled layer does.
  ToggleAwardOutlines(session);
  EXPECT_EQ(session.awards.outlined, OtherAwardLayers(AwardLayerKind::CqZones));
  ShowAwardLayer(session, AwardLayerKind::ItuZones);  // the outlines stay ticked for the next layer
  EXPECT_EQ(session.awards.outlined, OtherAwardLayers(AwardLayerKind::ItuZones));

  ShowAwardLayer(session, std::nullopt);
  EXPECT_TRUE(Ticked(std::nullopt));
  EXPECT_FALSE(AwardLayersShown(session));
}

// A log that grew since the count is counted again before the next plot; one whose tables went missing
// turns the layer off, saying why.
TEST_F(AwardCommandsTest, TheCountFollowsTheLogBeforeEachPlot) {
  session.AdifFileName = log;
  ShowAwardLayer(session, AwardLayerKind::CqZones);
  ASSERT_EQ(session.awards.tally->Worked(Award::CqZones), 1);
  WriteFileBytes(log, "<EOH>\r\n" + Tag("CALL", "DL1ABC") + Tag("BAND", "20M") + Tag("CQZ", "14") +
                          "<EOR>\r\n" + Tag("CALL", "JA1ABC") + Tag("BAND", "20M") + Tag("CQZ", "25") +
                          "<EOR>\r\n");
  RefreshShownAward(session);
  // Zones 14 and 25 make two worked. The rewritten log has no QSL_RCVD, so the confirmed count
  // drops from 1 to 0, which shows that the tally is replaced and not added to.
  EXPECT_EQ(session.awards.tally->Worked(Award::CqZones), 2);
  EXPECT_EQ(session.awards.tally->Confirmed(Award::CqZones), 0);

  fs::remove(log);
  RefreshShownAward(session);
  EXPECT_FALSE(AwardLayersShown(session));
  EXPECT_TRUE(Ticked(std::nullopt));
  // The first message of this test: neither the first count nor the refresh after the rewrite
  // reported anything.
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_NE(toolkit.messages[0].text.find("cannot read"), std::string::npos) << toolkit.messages[0].text;
}

}  // namespace
}  // namespace tolvane
