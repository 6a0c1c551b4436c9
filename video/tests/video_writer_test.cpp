/*
 * Tests the video writers through real files in a temporary folder. Small pictures with a moving
 * square are encoded, then read back with ffprobe for the frame count and with giflib for exact
 * colours and delay. The last test checks that refused, stopped and replaced files leave the
 * folder as it was. The ffprobe program must be on the path for the first test.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/TempDir.h"
#include "video/ThreadedVideoWriter.h"
#include "video/VideoWriter.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::TempDir;

// Frame n: a sea-blue picture with a red square that moves a few pixels each frame.
std::vector<std::uint32_t> Frame(int width, int height, int n) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xff1e5aa0u);
  // The square covers columns 4n to 4n + 9 and is cut off at the right edge; for n = 2 that is 8
  // to 17. Its rows are not clipped, so the height must be at least 20.
  for (int y = 10; y < 20; ++y)
    for (int x = 4 * n; x < 4 * n + 10 && x < width; ++x)
      pixels[static_cast<std::size_t>(y) * width + x] = 0xffff0000u;
  return pixels;
}

// Gives the command's standard output without trailing line ends. A command that cannot be started
// gives an empty string, which then fails the comparison in the test.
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

std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

TEST(VideoWriterTest, EachKindHoldsEveryFrameAsItsReaderCountsThem) {
  TempDir dir;
  struct Row {
    const char* name;
    const char* codec;
  };
  // The upper-case GIF also tests that the extension is matched in any case.
  for (const Row row : {Row{"replay.mp4", "h264"}, Row{"replay.webm", "vp9"}, Row{"replay.GIF", "gif"}}) {
    const std::string path = (dir.Path() / row.name).string();
    std::string error;
    auto opened = OpenVideoWriter(path, 64, 48, 10, error);
    ASSERT_TRUE(opened) << error;
    // Encoded on a thread of its own, frames queued three deep.
    auto writer = EncodeOnOwnThread(std::move(opened), 64, 48, 3);
    // Twelve frames are more than the queue of three holds, so AddFrame may have to wait. At n =
    // 11 the square ends at column 53, still inside the 64.
    for (int n = 0; n < 12; ++n) {
      const auto pixels = Frame(64, 48, n);
      ASSERT_TRUE(writer->AddFrame({pixels.data(), 64})) << writer->Error();
    }
    EXPECT_FALSE(fs::exists(path)) << "not under its name before the end";
    ASSERT_TRUE(writer->Finish()) << writer->Error();
    EXPECT_EQ(writer->FramesWritten(), 12);
    const std::string probe = Output(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
        path + "'");
    // ffprobe prints the fields separated by commas, for example "h264,64,48,12". The frames are
    // counted by decoding them, not taken from the header.
    EXPECT_EQ(probe, std::string(row.codec) + ",64,48,12") << row.name;
  }
  // One file for each of the three rows.
  EXPECT_EQ(Listing(dir.Path()).size(), 3u) << "no temporary file is left";
}

TEST(VideoWriterTest, TheGifKeepsTheMapsColours) {
  TempDir dir;
  const std::string path = (dir.Path() / "m.gif").string();
  std::string error;
  auto writer = OpenVideoWriter(path, 64, 48, 25, error);
  ASSERT_TRUE(writer) << error;
  for (int n = 0; n < 3; ++n) {
    const auto pixels = Frame(64, 48, n);
    ASSERT_TRUE(writer->AddFrame({pixels.data(), 64}));
  }
  ASSERT_TRUE(writer->Finish()) << writer->Error();
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(gif->ImageCount, 3);
  const ColorMapObject* map = gif->SColorMap;
  auto colourAt = [&](int image, int x, int y) {
    // The raster holds palette indexes, 64 to a row, which the global map turns back into colours.
    const GifColorType c = map->Colors[gif->SavedImages[image].RasterBits[y * 64 + x]];
    return (c.Red << 16) | (c.Green << 8) | c.Blue;
  };
  // Row 0 lies outside the square's rows 10 to 19, so this is background.
  EXPECT_EQ(colourAt(0, 0, 0), 0x1e5aa0);
  EXPECT_EQ(colourAt(2, 7, 15), 0x1e5aa0);  // the square has moved on
  // In frame 2 the square begins at column 8. Column 7 was red in frames 0 and 1, so the check
  // before this one shows that the old square was painted over.
  EXPECT_EQ(colourAt(2, 8, 15), 0xff0000);
  GraphicsControlBlock control;
  DGifSavedExtensionToGCB(gif, 0, &control);
  // (100 + 25 / 2) / 25 is 112 / 25, or 4 hundredths in whole numbers.
  EXPECT_EQ(control.DelayTime, 4);  // 25 frames a second
  DGifCloseFile(gif, &code);
}

TEST(VideoWriterTest, AFailedOrUnfinishedFileLeavesNothing) {
  TempDir dir;
  std::string error;
  // Width 63 is odd, which the MP4 encoder refuses.
  EXPECT_EQ(OpenVideoWriter((dir.Path() / "odd.mp4").string(), 63, 48, 30, error), nullptr);
  EXPECT_NE(error.find("even"), std::string::npos) << error;
  // The folder does not exist, so the temporary file cannot be created.
  EXPECT_EQ(OpenVideoWriter((dir.Path() / "missing" / "a.webm").string(), 64, 48, 30, error), nullptr);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(OpenVideoWriter((dir.Path() / "a.avi").string(), 64, 48, 30, error), nullptr);
  EXPECT_EQ(OpenVideoWriter((dir.Path() / "a.gif").string(), 64, 48, 0, error), nullptr);
  {
    // The writer is destroyed at the end of the block without Finish, which has to remove the
    // temporary file.
    auto writer = OpenVideoWriter((dir.Path() / "stopped.mp4").string(), 64, 48, 30, error);
    ASSERT_TRUE(writer) << error;
    const auto pixels = Frame(64, 48, 0);
    ASSERT_TRUE(writer->AddFrame({pixels.data(), 64}));
  }  // stopped before its end
  // Empty also shows that the four refused openings above left nothing.
  EXPECT_TRUE(Listing(dir.Path()).empty());
  // An earlier file of the name stays whole when a new one is stopped.
  const fs::path earlier = dir.Path() / "kept.gif";
  {
    std::FILE* f = std::fopen(earlier.c_str(), "wb");
    std::fputs("earlier", f);
    std::fclose(f);
  }
  {
    auto writer = OpenVideoWriter(earlier.string(), 64, 48, 30, error);
    ASSERT_TRUE(writer);
  }
  // Seven bytes is the length of "earlier", so the old content was not overwritten.
  EXPECT_EQ(fs::file_size(earlier), 7u);
  EXPECT_EQ(Listing(dir.Path()).size(), 1u);
}

}  // namespace
}  // namespace tolvane
