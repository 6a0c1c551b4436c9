#include "platform/PngWriter.h"

#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/RasterSurface.h"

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
  bool outOfMemory = false;  // worth trying again with fewer bands in memory at once
};

// The buffers of one thread, used again for each of its bands: the filtered rows and their deflated bytes
// before they are copied out at their own size.
struct Scratch {
  std::vector<unsigned char> raw, out;
};

void DeflateBand(const QImage& image, int first, int end, bool last, Band& band, Scratch& scratch) {
  const int w = image.width();
  if (w <= 0 || end <= first) return;
  const size_t rowBytes = 1 + 3 * static_cast<size_t>(w);
  std::vector<unsigned char>& raw = scratch.raw;
  raw.resize(rowBytes * static_cast<unsigned>(end - first));
  unsigned char* p = raw.data();
  for (int y = first; y < end; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    *p++ = 1;  // Sub: each byte minus the same byte of the pixel to its left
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
  const int init = deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  if (init != Z_OK) {
    band.outOfMemory = init == Z_MEM_ERROR;
    return;
  }
  int result = Z_MEM_ERROR;
  try {
    scratch.out.resize(deflateBound(&z, static_cast<uLong>(raw.size())) + 16);
    z.next_in = raw.data();
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = scratch.out.data();
    z.avail_out = static_cast<uInt>(scratch.out.size());
    result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    band.deflated.assign(scratch.out.begin(), scratch.out.end() - z.avail_out);
  } catch (...) {
    deflateEnd(&z);
    throw;
  }
  deflateEnd(&z);
  band.ok = last ? result == Z_STREAM_END : (result == Z_OK && z.avail_in == 0);
  band.outOfMemory = result == Z_MEM_ERROR;
}

// A band that runs out of memory is left empty and marked, never thrown out of a worker thread.
void DeflateBandOrMark(const QImage& image, int first, int end, bool last, Band& band, Scratch& scratch) {
  try {
    DeflateBand(image, first, end, last, band, scratch);
  } catch (const std::bad_alloc&) {
    std::vector<unsigned char>().swap(band.deflated);
    band.ok = false;
    band.outOfMemory = true;
  }
}

// How many threads the address space left under a limit (ulimit -v) has room for: each takes a stack, a
// heap arena of the allocator and its buffers. No limit: as many as asked.
unsigned ThreadsWithRoom(unsigned wanted, std::size_t bytesPerThread) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  unsigned long long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const unsigned long long used = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
  if (used >= limit.rlim_cur) return 1;
  // Half the room stays for the rest of the work (the file's chunks, the deflated bands).
  const unsigned long long room = (limit.rlim_cur - used) / 2;
  return static_cast<unsigned>(std::clamp<unsigned long long>(room / bytesPerThread, 1, wanted));
}

// Deflates every band on up to `threads` threads, the calling one among them. A thread that cannot be
// started (no memory for its stack, a process limit) leaves its share to the others; a band that found no
// memory beside the others is tried again alone on the calling thread.
void DeflateBands(const QImage& image, std::vector<Band>& parts, unsigned threads) {
  const int h = image.height(), bands = static_cast<int>(parts.size());
  std::atomic<int> next{0};
  const auto work = [&] {
    Scratch scratch;
    for (int k = next++; k < bands; k = next++) {
      Band& band = parts[static_cast<size_t>(k)];
      DeflateBandOrMark(image, h * k / bands, h * (k + 1) / bands, k == bands - 1, band, scratch);
    }
  };
  const std::size_t bandBytes =
      (1 + 3 * static_cast<std::size_t>(image.width())) * static_cast<std::size_t>(h / bands + 1);
  constexpr std::size_t kStackAndArena = (8u + 64u) << 20;
  threads = ThreadsWithRoom(threads, kStackAndArena + 2 * bandBytes);
  std::vector<std::thread> workers;
  try {
    workers.reserve(threads);
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  work();
  for (std::thread& t : workers) t.join();
  Scratch alone;
  for (int k = 0; k < bands; ++k) {
    Band& band = parts[static_cast<size_t>(k)];
    if (!band.outOfMemory) continue;
    band = Band{};
    DeflateBandOrMark(image, h * k / bands, h * (k + 1) / bands, k == bands - 1, band, alone);
  }
}

// The IDAT chunks of one zlib stream given in pieces, each chunk at most 8 MB, written as they fill. Its
// buffer is taken when it is made, before the file is opened: nothing is allocated while the file is open.
class IdatWriter {
 public:
  IdatWriter() { chunk_.reserve(kChunk); }
  void Start(std::FILE* out) { out_ = out; }
  void Add(const unsigned char* data, size_t size) {
    while (size > 0 && ok_) {
      const size_t take = std::min(size, kChunk - chunk_.size());
      chunk_.insert(chunk_.end(), data, data + take);
      data += take;
      size -= take;
      if (chunk_.size() == kChunk) Flush();
    }
  }
  bool Finish() {
    if (!chunk_.empty()) Flush();
    return ok_;
  }

 private:
  static constexpr size_t kChunk = 8u << 20;
  void Flush() {
    unsigned char length[4], crc[4];
    const auto put = [](unsigned char* at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    };
    static constexpr unsigned char kType[] = {'I', 'D', 'A', 'T'};
    put(length, static_cast<std::uint32_t>(chunk_.size()));
    uLong sum = crc32(0L, kType, 4);
    sum = crc32(sum, chunk_.data(), static_cast<uInt>(chunk_.size()));
    put(crc, static_cast<std::uint32_t>(sum));
    ok_ = ok_ && std::fwrite(length, 1, 4, out_) == 4 && std::fwrite(kType, 1, 4, out_) == 4 &&
          std::fwrite(chunk_.data(), 1, chunk_.size(), out_) == chunk_.size() &&
          std::fwrite(crc, 1, 4, out_) == 4;
    chunk_.clear();
  }
  std::FILE* out_ = nullptr;
  std::vector<unsigned char> chunk_;
  bool ok_ = true;
};

bool WritePng(const std::string& path, int w, int h, const std::vector<Band>& parts, std::string& reason) {
  std::vector<unsigned char> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutBigEndian(header, static_cast<std::uint32_t>(w));
  PutBigEndian(header, static_cast<std::uint32_t>(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
  AppendChunk(head, "IHDR", header.data(), header.size());
  std::vector<unsigned char> end;
  AppendChunk(end, "IEND", nullptr, 0);
  uLong adler = 1;
  for (const Band& b : parts) adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.rawSize));
  std::vector<unsigned char> trailer;
  PutBigEndian(trailer, static_cast<std::uint32_t>(adler));
  IdatWriter idat;

  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    reason = std::strerror(errno);
    return false;
  }
  errno = 0;
  bool written = std::fwrite(head.data(), 1, head.size(), out) == head.size();
  idat.Start(out);
  static constexpr unsigned char kZlibHeader[] = {0x78, 0x01};  // deflate, 32 KB window, fastest level
  idat.Add(kZlibHeader, sizeof kZlibHeader);
  for (const Band& b : parts) idat.Add(b.deflated.data(), b.deflated.size());
  idat.Add(trailer.data(), trailer.size());
  written = idat.Finish() && written;
  written = written && std::fwrite(end.data(), 1, end.size(), out) == end.size();
  const int writeError = errno;
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    reason = std::strerror(writeError != 0 ? writeError : errno);
    return false;
  }
  return true;
}

}  // namespace

bool WriteFastPng(const QImage& source, const std::string& path, std::string& reason) {
  const int w = source.width(), h = source.height();
  if (w <= 0 || h <= 0) {
    reason = "there is no picture to save";
    return false;
  }
  const std::string noMemory = NotEnoughMemoryToDrawText(w, h);
  try {
    // A conversion that finds no memory gives a null picture.
    const QImage image =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
      reason = noMemory;
      return false;
    }
    // Bands of whole rows, a few per thread, each well under zlib's 4 GB counters. Their number follows
    // the machine, not the threads that could be started, so the file is the same either way.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    const int bands = std::min(h, static_cast<int>(threads) * 4);
    std::vector<Band> parts(static_cast<size_t>(bands));
    DeflateBands(image, parts, threads);
    for (const Band& b : parts) {
      if (b.outOfMemory) {
        reason = noMemory;
        return false;
      }
      if (!b.ok) {
        reason = "the picture could not be compressed";
        return false;
      }
    }
    return WritePng(path, w, h, parts, reason);
  } catch (const std::bad_alloc&) {
    reason = noMemory;
    return false;
  }
}

}  // namespace tolvane
