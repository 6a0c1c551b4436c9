#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "export/KmlWriter.h"
#include "export/StreamDeflater.h"
#include "export/ZipArchive.h"
#include "export/tests/TestSupport.h"

namespace tolvane {
namespace {

using exporttest::ReadBytes;
using exporttest::TempDir;
using exporttest::WriteBytes;

// Text that deflates like a KML document: repeated markup with changing numbers, plus a stretch of noise.
std::string DocumentLikeText(std::size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s;
  while (s.size() < size) {
    // The compiler may choose the order of the gen() calls within this expression, so the text can
    // differ between builds; compare it with results of the same run, not with stored bytes.
    s += "   <Placemark>\r\n    <name>K" + std::to_string(gen() % 10) + "AB</name>\r\n    <coordinates>" +
         std::to_string(gen() % 360000) + "," + std::to_string(gen() % 180000) + ",0</coordinates>\r\n";
    if (gen() % 50 == 0)
      for (int i = 0; i < 300; ++i) s.push_back(static_cast<char>(gen() & 0xFF));
  }
  s.resize(size);
  return s;
}

// Feeds `text` to a StreamDeflater in pieces of the given sizes (repeated), then finishes it.
DeflatedData DeflateInPieces(const std::string& text, const std::vector<std::size_t>& pieces) {
  StreamDeflater deflater;
  std::size_t at = 0;
  // The sizes are used in rotation. A size of 0 appends an empty chunk without advancing, so
  // `pieces` needs at least one other size or the loop never ends.
  for (std::size_t k = 0; at < text.size(); ++k) {
    const std::size_t n = std::min(pieces[k % pieces.size()], text.size() - at);
    std::string chunk = text.substr(at, n);
    deflater.Append(chunk);
    EXPECT_TRUE(chunk.empty());
    at += n;
  }
  DeflatedData out;
  std::string error;
  // EXPECT, not ASSERT, because the fatal macros cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(deflater.Finish(out, error)) << error;
  return out;
}

TEST(StreamDeflater, GivesTheBytesOfCompressHoweverTheTextIsSplit) {
  const std::string text = DocumentLikeText(std::size_t{3} << 20, 7);
  DeflatedData whole;
  std::string error;
  ASSERT_TRUE(DeflateBytes(text, whole, error)) << error;
  const std::vector<std::vector<std::size_t>> splits = {
      {std::size_t{1} << 20}, {1, 4093, 65536}, {0, 777}, {text.size()}, {100003, 5, 300000}};
  for (const auto& pieces : splits) {
    SCOPED_TRACE(testing::PrintToString(pieces));
    const DeflatedData streamed = DeflateInPieces(text, pieces);
    EXPECT_EQ(streamed.data, whole.data);
    EXPECT_EQ(streamed.crc, whole.crc);
    EXPECT_EQ(streamed.uncompressedSize, whole.uncompressedSize);
  }
}

TEST(StreamDeflater, NothingAppendedIsTheEmptyRawStream) {
  StreamDeflater deflater;
  DeflatedData out;
  std::string error;
  ASSERT_TRUE(deflater.Finish(out, error)) << error;
  // Ten bits make this stream: a final-block bit, two bits for fixed codes and the seven-bit
  // end-of-block code, padded to two bytes.
  EXPECT_EQ(out.data, (std::vector<unsigned char>{0x03, 0x00}));
  EXPECT_EQ(out.uncompressedSize, 0u);
  EXPECT_EQ(out.crc, 0u);
}

TEST(StreamDeflater, DroppedUnfinishedWithWorkQueuedEnds) {
  // More chunks than the queue holds, so Append has waited for the worker; then the deflater is dropped
  // without Finish. Both run on a thread of their own that owns everything it touches, so a deflater that
  // never ends fails this test after a generous wait instead of hanging the suite.
  struct Outcome {
    std::atomic<int> handedOver{0};
    std::promise<void> dropped;
  };
  auto outcome = std::make_shared<Outcome>();
  std::future<void> dropped = outcome->dropped.get_future();
  std::thread([outcome] {
    const std::string text = DocumentLikeText(std::size_t{1} << 20, 3);
    {
      StreamDeflater deflater;
      for (int i = 0; i < 12; ++i) {
        std::string chunk = text;
        deflater.Append(chunk);
        if (chunk.empty()) ++outcome->handedOver;
      }
    }
    outcome->dropped.set_value();
  }).detach();
  ASSERT_EQ(dropped.wait_for(std::chrono::minutes(2)), std::future_status::ready)
      << "Append or the destructor of an unfinished deflater did not return";
  EXPECT_EQ(outcome->handedOver.load(), 12);
}

TEST(KmlDocumentDeflation, TheArchiveIsTheOneAddFileMakes) {
  TempDir dir;
  const std::string text = DocumentLikeText((std::size_t{5} << 20) / 2, 11);
  const std::string path = dir.File("log.kml");

  KmlDocument doc;
  doc.DeflateWhileWriting(true);
  ASSERT_TRUE(doc.Create(path));
  for (std::size_t at = 0; at < text.size(); at += 1000) doc.Write(std::string_view(text).substr(at, 1000));
  ASSERT_TRUE(doc.Finish()) << doc.ErrorText();
  // Deflating is a by-product: the file on disk must still hold the plain text.
  ASSERT_EQ(ReadBytes(path), text);

  DeflatedData deflated;
  std::string error;
  ASSERT_TRUE(doc.TakeDeflated(deflated, error)) << error;
  // The refused call gets the object that is archived below, so the comparison would also show a
  // refusal that damaged it.
  EXPECT_FALSE(doc.TakeDeflated(deflated, error));  // taken once

  ZipClass fromStream, fromFile;
  ASSERT_TRUE(fromStream.AddDeflatedFile(path, deflated));
  ASSERT_TRUE(fromFile.AddFile(path));
  ASSERT_TRUE(fromStream.WriteZip(dir.File("a.kmz")));
  ASSERT_TRUE(fromFile.WriteZip(dir.File("b.kmz")));
  // Both archives name the same unchanged file, so only the source of the compressed bytes differs
  // between them.
  EXPECT_EQ(ReadBytes(dir.File("a.kmz")), ReadBytes(dir.File("b.kmz")));

  // A file that is no longer what was compressed is refused, and the archive is unchanged.
  WriteBytes(path, text + "more");
  EXPECT_FALSE(fromStream.AddDeflatedFile(path, deflated));
  EXPECT_EQ(fromStream.FileCount(), 1);
}

TEST(KmlDocumentDeflation, AFailedOrDiscardedDocumentHasNothingToTake) {
  TempDir dir;
  KmlDocument doc;
  doc.DeflateWhileWriting(true);
  ASSERT_TRUE(doc.Create(dir.File("log.kml")));
  doc.WriteLine("<kml>");
  doc.Discard();
  DeflatedData out;
  std::string error;
  EXPECT_FALSE(doc.TakeDeflated(out, error));

  KmlDocument plain;  // not asked to deflate
  ASSERT_TRUE(plain.Create(dir.File("other.kml")));
  plain.WriteLine("<kml>");
  ASSERT_TRUE(plain.Finish());
  EXPECT_FALSE(plain.TakeDeflated(out, error));
}

}  // namespace
}  // namespace tolvane
