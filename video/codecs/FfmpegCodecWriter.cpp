// The module of the FFmpeg encoders (video/CodecWriter.h): H.264 in MP4 and VP9 in WebM through libavformat
// and libavcodec, the frames turned to YUV 4:2:0 by libswscale.
#include <memory>
#include <string>

#include "video/CodecWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace tolvane {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Owns the FFmpeg objects of one output file. Open may stop at any step, and the destructor frees
// whatever had been made by then.
class FfmpegWriter final : public CodecWriter {
 public:
  // avformat_free_context does not close the output, so that comes first. After a Finish that
  // closed it, pb is null and is skipped. The other calls accept null pointers.
  ~FfmpegWriter() override {
    if (format_ && format_->pb) avio_closep(&format_->pb);
    avformat_free_context(format_);
    avcodec_free_context(&codec_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    sws_freeContext(scale_);
  }

  std::string Error() const override { return error_; }

  // Writes into `path` (the caller's temporary file); `target` names the file in messages.
  bool Open(const std::string& path, const std::string& target, bool mp4, int width, int height, int fps) {
    // In 4:2:0 the colour planes have half the width and height: 64 x 48 has planes of 32 x 24,
    // while 63 would not divide.
    if (width < 2 || height < 2 || width % 2 || height % 2)
      return Fail("the picture must be of even width and height");
    target_ = target;
    width_ = width;
    height_ = height;

    // The encoders' own chatter is not the command's output; errors come back as return codes.
    av_log_set_level(AV_LOG_ERROR);
    const char* muxer = mp4 ? "mp4" : "webm";
    const char* encoderName = mp4 ? "libx264" : "libvpx-vp9";
    // The container is given by name, so the extension of the temporary path plays no part.
    int rc = avformat_alloc_output_context2(&format_, nullptr, muxer, path.c_str());
    if (rc < 0 || !format_) return Fail(std::string("no ") + muxer + " writer: " + AvError(rc));
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName);
    if (!encoder) return Fail(std::string("no ") + encoderName + " encoder in this FFmpeg");
    codec_ = avcodec_alloc_context3(encoder);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!codec_ || !packet_ || !frame_) return Fail("not enough memory for the encoder");
    codec_->width = width;
    codec_->height = height;
    // One tick is one frame, so a frame's number serves as its timestamp.
    codec_->time_base = AVRational{1, fps};
    codec_->framerate = AVRational{fps, 1};
    codec_->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key frame at least every two seconds, which bounds how far a player must decode after a
    // seek: 60 frames at 30 a second.
    codec_->gop_size = fps * 2;
    if (mp4) {
      av_opt_set(codec_->priv_data, "preset", "veryfast", 0);
      av_opt_set(codec_->priv_data, "crf", "23", 0);
    } else {
      // Constant quality at the encoder's fastest: a map is flat colour, which VP9 keeps well.
      av_opt_set(codec_->priv_data, "deadline", "realtime", 0);
      av_opt_set(codec_->priv_data, "cpu-used", "8", 0);
      av_opt_set(codec_->priv_data, "crf", "32", 0);
      // With libvpx, crf means constant quality only when the bit rate is zero; otherwise the rate
      // acts as a cap.
      codec_->bit_rate = 0;
    }
    // Such containers keep the codec's parameters in their own header. The flag has to be set
    // before avcodec_open2, which produces them.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((rc = avcodec_open2(codec_, encoder, nullptr)) < 0)
      return Fail("cannot open the encoder: " + AvError(rc));
    stream_ = avformat_new_stream(format_, nullptr);
    if (!stream_) return Fail("not enough memory for the video stream");
    // Only a wish: avformat_write_header may choose another time base, which is why Encode
    // rescales each packet.
    stream_->time_base = codec_->time_base;
    // Taken after the encoder is open, so the header data it produced is copied too.
    if ((rc = avcodec_parameters_from_context(stream_->codecpar, codec_)) < 0) return Fail(AvError(rc));
    if ((rc = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
      return Fail("cannot write " + target + ": " + AvError(rc));
    if ((rc = avformat_write_header(format_, nullptr)) < 0)
      return Fail("cannot write " + target + ": " + AvError(rc));
    // av_frame_get_buffer works out the planes from these three fields, so they are set first.
    frame_->format = codec_->pix_fmt;
    frame_->width = width;
    frame_->height = height;
    if ((rc = av_frame_get_buffer(frame_, 0)) < 0) return Fail("not enough memory for a frame");
    // QImage's RGB32 is B, G, R, A in memory on a little-endian machine.
    scale_ = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                            nullptr, nullptr, nullptr);
    if (!scale_) return Fail("cannot convert the frames");
    return true;
  }

  bool AddFrame(const std::uint32_t* pixels, int stride) override {
    if (!error_.empty()) return false;
    // The encoder may still hold a reference to the last picture's buffer. Writing into it
    // directly could change a frame not yet encoded, so a fresh buffer is taken in that case.
    if (av_frame_make_writable(frame_) < 0) return Fail("not enough memory for a frame");
    const auto* source = reinterpret_cast<const std::uint8_t*>(pixels);
    // The stride comes in pixels and libswscale wants bytes: 64 pixels are 256 bytes.
    const int sourceStride = stride * 4;
    sws_scale(scale_, &source, &sourceStride, 0, height_, frame_->data, frame_->linesize);
    frame_->pts = frames_;
    if (!Encode(frame_)) return false;
    ++frames_;
    return true;
  }

  bool Finish() override {
    if (!error_.empty()) return false;
    // A null frame tells the encoder that the input has ended, and Encode then collects the
    // packets it held back. They must be in the file before the trailer, and no frame can follow.
    if (!Encode(nullptr)) return false;
    int rc = av_write_trailer(format_);
    if (rc < 0) return Fail("cannot write " + target_ + ": " + AvError(rc));
    // avio keeps its own buffer: its close is where a full disk shows.
    if ((rc = avio_closep(&format_->pb)) < 0 || format_->pb)
      return Fail("cannot write " + target_ + ": " + AvError(rc));
    return true;
  }

 private:
  // Sends one frame and writes out the packets that are ready, which may be none or several.
  // EAGAIN means the encoder wants more input; EOF means it is drained after the null frame. Both
  // are normal ends.
  bool Encode(AVFrame* frame) {
    int rc = avcodec_send_frame(codec_, frame);
    if (rc < 0) return Fail("cannot encode a frame: " + AvError(rc));
    while (true) {
      rc = avcodec_receive_packet(codec_, packet_);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return Fail("cannot encode a frame: " + AvError(rc));
      // A frame lasts one tick: without it the file's edit list would end before the last frame.
      if (packet_->duration == 0) packet_->duration = 1;
      // From the encoder's ticks to the stream's: at 10 frames a second, frame 7 becomes 700 in
      // WebM's milliseconds.
      av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      rc = av_interleaved_write_frame(format_, packet_);
      // Released before the result is checked, so packet_ is empty for the next use on either
      // path.
      av_packet_unref(packet_);
      if (rc < 0) return Fail("cannot write " + target_ + ": " + AvError(rc));
    }
  }

  // Keeps the first reason; AddFrame and Finish then refuse to go on with the encoder.
  bool Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    return false;
  }

  std::string error_;
  long long frames_ = 0;
  std::string target_;
  int width_ = 0, height_ = 0;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  // Belongs to format_ and is freed with it.
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scale_ = nullptr;
};

}  // namespace

}  // namespace tolvane

// The entry point of the module, with C linkage so that its unmangled name can be looked up by
// dlsym. Kind 0 is MP4 and any other value WebM. The caller owns the returned writer; on failure
// the result is null and *error holds the reason, so error must not be null.
extern "C" __attribute__((visibility("default"))) tolvane::CodecWriter* tolvane_open_codec_writer(
    const char* path, const char* name, int kind, int width, int height, int fps, std::string* error) {
  auto writer = std::make_unique<tolvane::FfmpegWriter>();
  if (!writer->Open(path, name, kind == 0, width, height, fps)) {
    *error = writer->Error();
    return nullptr;
  }
  return writer.release();
}
