/*
 * Writes frames into a looping GIF through giflib, with one global palette fixed by the first
 * frame. Open creates the temporary file and the giflib handle; the first AddFrame has StartFile
 * choose the palette and write the header, and IndexOf then turns pixels into palette indexes row
 * by row. Finish closes the handle before the rename, so the file is complete when it gets its
 * name. Once an error is kept, AddFrame and Finish return false without writing.
 */
#include "video/GifVideoWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/TempFiles.h"

namespace tolvane {
namespace {

class GifWriter final : public VideoWriter {
 public:
  // The body runs before temp_ is destroyed, so giflib has let go of the file by then. Finish
  // leaves gif_ null, and palette_ is null until a first frame came.
  ~GifWriter() override {
    if (gif_) {
      int error = 0;
      EGifCloseFile(gif_, &error);
    }
    if (palette_) GifFreeMapObject(palette_);
  }

  bool Open(const std::string& path, int width, int height, int fps) {
    // GIF stores the two sizes in 16 bits each.
    if (width < 1 || height < 1 || width > 65535 || height > 65535)
      return Fail("a GIF is at most 65535 pixels a side");
    target_ = path;
    width_ = width;
    height_ = height;
    // GIF counts delays in hundredths of a second.
    delay_ = std::max(2, (100 + fps / 2) / std::max(fps, 1));
    std::string reason;
    // The temporary file lies in the target's folder, so the rename at the end stays within one
    // file system.
    if (!temp_.Create(std::filesystem::path(path).parent_path().string(), reason))
      return Fail("cannot write " + path + ": " + reason);
    temp_.CloseDescriptor(reason);
    int error = 0;
    // giflib opens the file by its name; false lets it overwrite the one temp_ has just created.
    gif_ = EGifOpenFileName(temp_.Path().c_str(), false, &error);
    if (!gif_) return Fail("cannot write " + path + ": " + GifErrorString(error));
    // The delay and loop extensions belong to GIF89a, and the version must be set before the
    // screen descriptor is written.
    EGifSetGifVersion(gif_, true);
    line_.resize(static_cast<std::size_t>(width));
    return true;
  }

  bool AddFrame(const VideoFrame& frame) override {
    if (!error_.empty()) return false;
    // palette_ doubles as the mark that the header was begun. If the header fails after palette_
    // is set, the kept error stops the next call before this test.
    if (!palette_ && !StartFile(frame)) return false;
    // Graphics control: the frame's delay, no transparency.
    unsigned char control[4] = {0, static_cast<unsigned char>(delay_ & 0xff),
                                static_cast<unsigned char>(delay_ >> 8), 0};
    // The control extension applies to the image after it, so it goes first. The null map makes
    // the image use the global palette.
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR ||
        EGifPutImageDesc(gif_, 0, 0, width_, height_, false, nullptr) == GIF_ERROR)
      return Fail("cannot write " + target_ + ": " + GifErrorString(gif_->Error));
    for (int y = 0; y < height_; ++y) {
      const std::uint32_t* row = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
      for (int x = 0; x < width_; ++x) line_[static_cast<std::size_t>(x)] = IndexOf(row[x] & 0xffffffu);
      if (EGifPutLine(gif_, line_.data(), width_) == GIF_ERROR)
        return Fail("cannot write " + target_ + ": " + GifErrorString(gif_->Error));
    }
    ++frames_;
    return true;
  }

  bool Finish() override {
    if (!error_.empty()) return false;
    if (!gif_ || frames_ == 0) return Fail("a GIF needs a frame");
    int error = 0;
    const int rc = EGifCloseFile(gif_, &error);
    // Cleared before the result is looked at, so that the destructor does not close the handle
    // again.
    gif_ = nullptr;
    if (rc == GIF_ERROR) return Fail("cannot write " + target_ + ": " + GifErrorString(error));
    return MoveIntoPlace(temp_, target_);
  }

 private:
  bool StartFile(const VideoFrame& first) {
    std::unordered_map<std::uint32_t, long long> counts;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        ++counts[first.pixels[static_cast<std::ptrdiff_t>(y) * first.stride + x] & 0xffffffu];
    std::vector<std::pair<long long, std::uint32_t>> byUse;
    for (const auto& [colour, n] : counts) byUse.push_back({n, colour});
    // Equal counts are ordered by colour value; otherwise the palette would depend on the hash
    // map's order.
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    // Room for the colours markers appear in later: a coarse cube of the rest after the most used.
    std::vector<std::uint32_t> colours;
    for (const auto& [n, colour] : byUse) {
      if (colours.size() == 200) break;
      colours.push_back(colour);
    }
    // At most 200 colours are taken so far, and the cube adds 4 x 4 x 3 = 48, so the list ends at
    // 248 or fewer. Pure red, 0xff0000, is among them (r = 3, g = 0, b = 0).
    for (int r = 0; r < 4 && colours.size() < 256; ++r)
      for (int g = 0; g < 4 && colours.size() < 256; ++g)
        for (int b = 0; b < 3 && colours.size() < 256; ++b)
          colours.push_back(static_cast<std::uint32_t>((r * 85) << 16 | (g * 85) << 8 | (b * 127)));
    // giflib wants a power of two as the map's size. Entries past the list stay black and are not
    // chosen, as IndexOf searches colours_ alone.
    std::vector<GifColorType> entries(256);
    for (std::size_t i = 0; i < colours.size(); ++i)
      entries[i] = {static_cast<GifByteType>(colours[i] >> 16), static_cast<GifByteType>(colours[i] >> 8),
                    static_cast<GifByteType>(colours[i])};
    colours_ = colours;
    palette_ = GifMakeMapObject(256, entries.data());
    if (!palette_) return Fail("not enough memory for the palette");
    if (EGifPutScreenDesc(gif_, width_, height_, 8, 0, palette_) == GIF_ERROR)
      return Fail("cannot write " + target_ + ": " + GifErrorString(gif_->Error));
    // Loop for ever.
    unsigned char loop[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR)
      return Fail("cannot write " + target_ + ": " + GifErrorString(gif_->Error));
    return true;
  }

  // Finds the entry with the least squared distance in red, green and blue, and remembers it. On a
  // tie the lower index wins, so a colour of the first frame goes before an equal one of the cube.
  GifPixelType IndexOf(std::uint32_t colour) {
    const auto found = nearest_.find(colour);
    if (found != nearest_.end()) return found->second;
    const int r = static_cast<int>(colour >> 16 & 0xff), g = static_cast<int>(colour >> 8 & 0xff),
              b = static_cast<int>(colour & 0xff);
    long best = -1;
    GifPixelType index = 0;
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      const int dr = r - static_cast<int>(colours_[i] >> 16 & 0xff),
                dg = g - static_cast<int>(colours_[i] >> 8 & 0xff),
                db = b - static_cast<int>(colours_[i] & 0xff);
      const long d = static_cast<long>(dr) * dr + static_cast<long>(dg) * dg + static_cast<long>(db) * db;
      if (best < 0 || d < best) {
        best = d;
        index = static_cast<GifPixelType>(i);
      }
    }
    nearest_.emplace(colour, index);
    return index;
  }

  std::string target_;
  // delay_ is in hundredths of a second: 25 frames a second give (100 + 12) / 25 = 4, and 120 give
  // 1, raised to 2.
  int width_ = 0, height_ = 0, delay_ = 3;
  TempFile temp_;
  GifFileType* gif_ = nullptr;
  ColorMapObject* palette_ = nullptr;
  std::vector<std::uint32_t> colours_;
  // Answers of IndexOf by colour; they stay valid because colours_ is not changed after StartFile.
  std::unordered_map<std::uint32_t, GifPixelType> nearest_;
  std::vector<GifPixelType> line_;
};

}  // namespace

std::unique_ptr<VideoWriter> OpenGifWriter(const std::string& path, int width, int height, int fps,
                                           std::string& error) {
  auto writer = std::make_unique<GifWriter>();
  if (!writer->Open(path, width, height, fps)) {
    error = writer->Error();
    return nullptr;
  }
  return writer;
}

}  // namespace tolvane
