/*
 * Encodes a picture as a PNG in memory and then writes it out in one go. The rows are cut into
 * bands, which worker threads filter and deflate independently, each into its own Band. Once all
 * threads have joined, the bands are put together in row order, their checksums are combined and
 * the stream is wrapped into chunks. The file is opened only after that, so a failed compression
 * leaves the path untouched.
 */
#include "platform/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace tolvane {

namespace {

void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// One chunk: length, type, data, CRC of type and data.
void AppendChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, size_t size) {
  PutBigEndian(out, static_cast<std::uint32_t>(size));
  // An index rather than a pointer, because the inserts may move the buffer. The CRC starts here,
  // leaving out the length before it.
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(size + 4));
  PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

// A band of rows: the filtered bytes deflated without a zlib header, ended with a sync flush (the last band
// finishes the stream), and the Adler-32 of the unfiltered-stream bytes it holds.
struct Band {
  std::vector<unsigned char> deflated;
  uLong adler = 1;
  size_t rawSize = 0;
  bool ok = false;
};

void DeflateBand(const QImage& image, int first, int end, bool last, Band& band) {
  const int w = image.width();
  if (w <= 0 || end <= first) return;
  // One filter byte and three colour bytes per pixel: 301 bytes for a width of 100.
  const size_t rowBytes = 1 + 3 * static_cast<size_t>(w);
  std::vector<unsigned char> raw(rowBytes * static_cast<unsigned>(end - first));
  unsigned char* p = raw.data();
  for (int y = first; y < end; ++y) {
    // constScanLine does not detach the image, which several threads read at once.
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    *p++ = 1;  // Sub: each byte minus the same byte of the pixel to its left
    // The pixel left of the first one counts as zero in every row. Differences wrap modulo 256: 10
    // after 250 is stored as 16.
    unsigned char pr = 0, pg = 0, pb = 0;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = row[x];
      const auto r = static_cast<unsigned char>(c >> 16), g = static_cast<unsigned char>(c >> 8),
                 b = static_cast<unsigned char>(c);
      *p++ = static_cast<unsigned char>(r - pr);
      *p++ = static_cast<unsigned char>(g - pg);
      *p++ = static_cast<unsigned char>(b - pb);
      pr = r, pg = g, pb = b;
    }
  }
  band.rawSize = raw.size();
  band.adler = adler32(1L, raw.data(), static_cast<uInt>(raw.size()));
  z_stream z{};
  // Negative window bits give raw deflate data without header or checksum, so that bands can be
  // joined; WriteFastPng adds both once for the whole stream.
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  // The extra bytes leave room for the empty block that a sync flush appends, as the whole band
  // goes through a single deflate call.
  band.deflated.resize(deflateBound(&z, static_cast<uLong>(raw.size())) + 16);
  z.next_in = raw.data();
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = band.deflated.data();
  z.avail_out = static_cast<uInt>(band.deflated.size());
  // A sync flush ends on a byte boundary without marking the final block, so the next band can
  // follow directly. Finishing an earlier band would make a decoder stop there.
  const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  band.ok = last ? result == Z_STREAM_END : (result == Z_OK && z.avail_in == 0);
  band.deflated.resize(band.deflated.size() - z.avail_out);
  deflateEnd(&z);
}

}  // namespace

bool WriteFastPng(const QImage& source, const std::string& path, std::string& reason) {
  // DeflateBand reads 32-bit pixels with red in bits 16 to 23, the layout of RGB32.
  const QImage image =
      source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  if (w <= 0 || h <= 0) {
    reason = "there is no picture to save";
    return false;
  }
  // Bands of whole rows, a few per thread, each well under zlib's 4 GB counters.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  // No more bands than rows, so no band is empty.
  const int bands = std::min(h, static_cast<int>(threads) * 4);
  std::vector<Band> parts(static_cast<size_t>(bands));
  // Each band ends where the next begins: 10 rows in 4 bands give 0-2, 2-5, 5-7 and 7-10, the end
  // not included.
  const auto bandRows = [&](int k) { return std::pair{h * k / bands, h * (k + 1) / bands}; };
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      // Thread t takes every threads-th band: of four threads, thread 1 does bands 1, 5, 9 and 13.
      // No lock is needed, as no two threads share a band and `parts` keeps its size.
      for (int k = static_cast<int>(t); k < bands; k += static_cast<int>(threads)) {
        const auto [first, end] = bandRows(k);
        DeflateBand(image, first, end, k == bands - 1, parts[static_cast<size_t>(k)]);
      }
    });
  for (std::thread& t : workers) t.join();

  std::vector<unsigned char> zlibStream = {0x78, 0x01};  // deflate, 32 KB window, fastest level
  uLong adler = 1;
  for (const Band& b : parts) {
    if (!b.ok) {
      reason = "the picture could not be compressed";
      return false;
    }
    zlibStream.insert(zlibStream.end(), b.deflated.begin(), b.deflated.end());
    // Gives the checksum of all raw bytes without reading them again; the order of the bands and
    // their raw sizes matter.
    adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.rawSize));
  }
  PutBigEndian(zlibStream, static_cast<std::uint32_t>(adler));

  std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutBigEndian(header, static_cast<std::uint32_t>(w));
  PutBigEndian(header, static_cast<std::uint32_t>(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
  AppendChunk(file, "IHDR", header.data(), header.size());
  file.reserve(file.size() + zlibStream.size() + 64);
  // IDAT chunks of at most 8 MB.
  constexpr size_t kChunk = 8u << 20;
  for (size_t at = 0; at < zlibStream.size(); at += kChunk)
    AppendChunk(file, "IDAT", zlibStream.data() + at, std::min(kChunk, zlibStream.size() - at));
  AppendChunk(file, "IEND", nullptr, 0);

  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    reason = std::strerror(errno);
    return false;
  }
  errno = 0;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // Kept before fclose, which may change errno. Buffered data may fail to reach the disk only at
  // the close, so both results are checked.
  const int writeError = errno;
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    reason = std::strerror(writeError != 0 ? writeError : errno);
    return false;
  }
  return true;
}

}  // namespace tolvane
