/*
 * Runs the replay command on two logs and checks the videos with ffprobe and ffmpeg. The fixture
 * fills one temporary folder with program data and a generated log and keeps a second one for
 * results, so what a run leaves there can be listed. The first three tests call the command in
 * this process through Run, and two of them compare decoded frames with the picture the plot
 * command makes of the same log at the same width. The last test starts the built program instead,
 * because the signals it sends would end the test process itself.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QImage>
#include <QString>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "loginput/FieldTable.h"
#include "loginput/QsoTime.h"
#include "map/ReplayFrames.h"
#include "shell/CliCommands.h"
#include "testsupport/ProgramFiles.h"
#include "testsupport/TempDir.h"

extern char** environ;

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::SourceDir;
using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;
constexpr auto Tag = tolvane::testing::AdifField;

// Runs the command through the shell and returns its standard output without trailing line ends. A
// command that cannot start gives an empty string and the exit status is ignored, so a failure
// shows up as a mismatch in the caller's comparison.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    std::array<char, 256> buf;
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// What ffprobe reads of a video: codec, size, frames decoded, duration in seconds.
std::string Probe(const std::string& path) {
  // -count_frames decodes the whole stream, so the last field counts real frames rather than what
  // the header claims. A path holding a single quote would break the quoting.
  const std::string stream = Output(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
      path + "'");
  const std::string duration =
      Output("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "'");
  // Keeps one decimal: "4.000000" has its dot at 1, so three characters remain, "4.0". Without a
  // dot, npos + 2 wraps round to 1 and a single character is kept.
  return stream + " " + duration.substr(0, duration.find('.') + 2);
}

// Every frame of a video, decoded by ffmpeg.
std::vector<QImage> Decode(const std::string& path, const fs::path& folder) {
  const std::string pattern = (folder / "frame%04d.png").string();
  // -vsync 0 writes the frames as they are, without repeating or dropping some to even out the
  // rate, so the count of pictures is the video's own. EXPECT is used since ASSERT cannot stand in
  // a function that returns a value.
  EXPECT_EQ(std::system(("ffmpeg -v error -y -i '" + path + "' -vsync 0 '" + pattern + "'").c_str()), 0);
  std::vector<QImage> frames;
  // ffmpeg numbers the pictures from 1, and the first number without a readable picture ends the
  // list. The folder must be fresh: pictures left from a longer video would be taken for frames of
  // this one.
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%04d.png", n);
    QImage image(QString::fromStdString((folder / name).string()));
    if (image.isNull()) break;
    frames.push_back(image.convertToFormat(QImage::Format_RGB32));
  }
  return frames;
}

// Pixels above the caption's band whose brightness differs clearly between two pictures: the encoders keep
// brightness at every pixel (colour only at every other one) and smear it little.
int ClearlyDifferent(const QImage& a, const QImage& b) {
  const int height = a.height() - ReplayCaptionHeight(a.height());
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // Grey levels run from 0 to 255: 200 against 165 differs by 35 and is not counted, 200
      // against 150 differs by 50 and adds one.
      n += std::abs(qGray(p) - qGray(q)) > 40;
    }
  return n;
}

// A program folder with the data files, the sample log and its settings, and a log of a year.
class CliReplayTest : public ::testing::Test {
 protected:
  CliReplayTest() {
    WriteDefaultFieldList(program.Path());
    for (const char* name :
         {"Mapper.pnt", "paintma.txt", "Countries.txt", "Entities.txt", "CqZones.txt", "ItuZones.txt"})
      fs::copy_file(SourceDir() / "data" / name, program.Path() / name);
    fs::copy_file(SourceDir() / "data/samples/sample.ini", program.Path() / "sample.ini");
    sample = tolvane::testing::CopySampleLog(program.Path());
    // A QSO every 6 hours through 2023 around the world, every class.
    std::string log = "<EOH>\r\n";
    unsigned seed = 12345;
    // Unsigned arithmetic wraps modulo 2^32, and the comma advances the seed before bits 16 to 30
    // are returned, a number from 0 to 32767. The fixed seed makes the log the same on each run.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int i = 0; i < 1460; ++i) {
      // 1460 steps of 21600 seconds are 365 days. The shift stays under an hour, so times keep
      // rising and the last QSO falls on 31 December between 18:00 and 18:59.
      const UtcSeconds t = UtcSecondsOf(2023, 1, 1) + i * 21600LL + next() % 3600;
      int year, month, day;
      DateOfDays(t / 86400, year, month, day);
      char date[40], time[32];
      std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
      std::snprintf(time, sizeof time, "%02d%02d", static_cast<int>(t % 86400 / 3600),
                    static_cast<int>(t % 3600 / 60));
      const int lat = static_cast<int>(next() % 140) - 70, lon = static_cast<int>(next() % 360) - 180;
      // The sign moves into the letter: a latitude of -5 becomes "S005 00.000". At multiples of 21
      // a call both ends in "=" and carries QSL_RCVD Y.
      log += Tag("CALL", "K" + std::to_string(i) + (i % 7 == 0 ? "=" : "")) + Tag("BAND", "20M") +
             Tag("MODE", "CW") + Tag("QSO_DATE", date) + Tag("TIME_ON", time) +
             Tag("QSL_RCVD", i % 3 == 0 ? "Y" : "N") +
             Tag("LAT", (lat < 0 ? "S" : "N") + Degrees(std::abs(lat))) +
             Tag("LON", (lon < 0 ? "W" : "E") + Degrees(std::abs(lon))) + "<EOR>\r\n";
    }
    year = program.File("year.adi");
    WriteFileBytes(year, log);
  }
  // Whole degrees as LAT and LON write them: "051 00.000".
  static std::string Degrees(int v) {
    char t[32];
    std::snprintf(t, sizeof t, "%03d 00.000", v);
    return t;
  }
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunCli(args, out, err, program.Path(), 0, nullptr);
  }
  TempDir program, work;
  std::string sample, year;
  std::ostringstream out, err;
};

TEST_F(CliReplayTest, TheSampleLogAsAnMp4EndsOnThePlotOfTheSameWidth) {
  const std::string video = work.File("sample.mp4"), plot = work.File("sample.png");
  const std::string settings = program.File("sample.ini");
  ASSERT_EQ(Run({"replay", sample, "--settings", settings, "--out", video, "--seconds", "2", "--fps", "10",
                 "--width", "320"}),
            0)
      << err.str();
  // The leading space and the line end make the number match whole; 1313 would not pass.
  EXPECT_NE(out.str().find(" 313 QSOs Plotted\n"), std::string::npos) << out.str();
  // Two seconds at 10 frames a second, and the last frame held for two more.
  EXPECT_EQ(Probe(video), "h264,320,320,40 4.0");
  ASSERT_EQ(Run({"plot", sample, "--settings", settings, "--image", plot, "--width", "320"}), 0) << err.str();
  const QImage plotted = QImage(QString::fromStdString(plot)).convertToFormat(QImage::Format_RGB32);

  fs::create_directory(work.Path() / "frames");
  const std::vector<QImage> frames = Decode(video, work.Path() / "frames");
  ASSERT_EQ(frames.size(), 40u);
  // The first frame should still be without markers, so this count is roughly the area they cover
  // and sets the scale for the last frame's limit: with 1500, fewer than 30 pixels may differ.
  const int markers = ClearlyDifferent(frames.front(), plotted);
  EXPECT_GT(markers, 1000) << "the first frame holds none of the plot's markers";
  EXPECT_LT(ClearlyDifferent(frames.back(), plotted), markers / 50);
}

TEST_F(CliReplayTest, AYearReplayedGrowsFrameByFrameInEachKindAndEndsOnThePlot) {
  const std::string plot = work.File("year.png");
  ASSERT_EQ(Run({"plot", year, "--image", plot, "--width", "240", "--home", "42.36,-71.06"}), 0) << err.str();
  const QImage plotted = QImage(QString::fromStdString(plot)).convertToFormat(QImage::Format_RGB32);
  for (const char* name : {"year.gif", "year.webm"}) {
    const std::string video = work.File(name);
    ASSERT_EQ(Run({"replay", year, "--out", video, "--seconds", "2", "--fps", "10", "--width", "240",
                   "--home", "42.36,-71.06"}),
              0)
        << err.str();
    EXPECT_EQ(Probe(video), std::string(name[5] == 'g' ? "gif" : "vp9") + ",240,240,40 4.0") << name;
    const fs::path folder = work.Path() / (std::string(name) + "-frames");
    fs::create_directory(folder);
    const std::vector<QImage> frames = Decode(video, folder);
    ASSERT_EQ(frames.size(), 40u);
    // Frame 0 compared with itself gives 0, which must still exceed the starting value.
    int before = -1;
    // Frames 0 to 19 are the two seconds of replay and 20 to 39 hold the last picture, so 19 is
    // the last one where growth can be seen.
    for (const int f : {0, 5, 10, 15, 19}) {
      const int shown = ClearlyDifferent(frames[static_cast<std::size_t>(f)], frames.front());
      EXPECT_GT(shown, before) << name << " frame " << f;
      before = shown;
    }
    EXPECT_GT(before, 1500) << name;
    EXPECT_LT(ClearlyDifferent(frames.back(), plotted), before / 50) << name;
  }
}

TEST_F(CliReplayTest, UsageErrorsAndRunsThatCannotWriteLeaveNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"replay", year}, 2, "--out"},
      {{"replay", "--out", work.File("a.mp4")}, 2, "LOG"},
      {{"replay", year, "--out", work.File("a.avi")}, 2, ".mp4, .webm or .gif"},
      {{"replay", year, "--out", work.File("a.mp4"), "--width", "321"}, 2, "even"},
      {{"replay", year, "--out", work.File("a.mp4"), "--seconds", "0"}, 2, "--seconds"},
      {{"replay", year, "--out", work.File("a.mp4"), "--fps", "61"}, 2, "--fps"},
      {{"replay", year, "--out", work.File("a.mp4"), "--award", "dxcc"}, 2, "--award is not available yet"},
      {{"replay", year, "--out", work.File("a.mp4"), "--from", "2023-13-01"}, 2, "--from"},
      {{"replay", year, "--out", work.File("a.mp4"), "--frames"}, 2, "unknown option"},
      {{"replay", year, "--out", work.File("a.mp4"), "--home", "0,0", "--from", "2030-01-01"},
       1,
       "nothing to replay"},
      {{"replay", year, "--out", (work.Path() / "missing" / "a.mp4").string(), "--home", "0,0"},
       1,
       "cannot write"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.status) << c.args.back();
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
  EXPECT_TRUE(fs::is_empty(work.Path())) << "nothing is left behind";
  ASSERT_EQ(Run({"replay", "--help"}), 0);
  EXPECT_NE(out.str().find("--seconds N"), std::string::npos);
}

// A run stopped by a signal (Ctrl+C, a shutdown) while frames are encoded leaves no temporary file, and an
// earlier video of the name whole.
TEST_F(CliReplayTest, ARunStoppedBySignalLeavesNothingAndTheEarlierFileWhole) {
  const std::string video = work.File("stopped.mp4");
  int stopped = 0;
  for (const auto& [sig, afterMs] : {std::pair{SIGINT, 600}, std::pair{SIGTERM, 1000}}) {
    // Written anew for each signal, as a run that finished in the round before would have replaced
    // it.
    WriteFileBytes(video, "the earlier video");
    const std::string program = (tolvane::testing::BinDir() / "tolvane-cli").string();
    // 300 seconds of video give the run enough work to be still encoding when the signal arrives.
    // argv points into these strings, so they must outlive the spawn.
    const std::vector<std::string> args = {program, "replay",  year,  "--out",  video,         "--seconds",
                                           "300",   "--width", "480", "--home", "42.36,-71.06"};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The signals at their default in the program, whatever the test's starter ignores (a shell's
    // background job ignores SIGINT, and a program that inherits that keeps it ignored, as it should).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The set of signals takes effect through this flag; without it the spawn ignores the set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    // A child that has already ended keeps its process number until waitpid collects it, so the
    // signal cannot reach another process.
    kill(child, sig);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A run that ended before the signal (a fast machine) rightly replaced the file.
    if (WIFSIGNALED(status)) {
      // Counts a death by the signal itself; a program that caught it and exited with a status
      // would not be counted.
      ++stopped;
      EXPECT_EQ(tolvane::testing::ReadFileBytes(video), "the earlier video") << "signal " << sig;
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(work.Path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"stopped.mp4"}) << "no temporary file is left";
  }
  EXPECT_GE(stopped, 1) << "the runs ended before the signals: nothing was shown";
}

}  // namespace
}  // namespace tolvane
