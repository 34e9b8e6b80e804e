// The "AVI" format: frames of packed RGB bytes encoded by libavcodec and stored by
// libavformat's AVI muxer into a temporary file, which imFileClose puts in place.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/imaging/im_chooser.h"
#include "platform/imaging/im_private.h"

namespace {

// Set only by imFormatRegisterAVI and never cleared; imFileNew refuses the "AVI" format until it
// is true.
std::atomic<bool> aviRegistered{false};
// Null makes a "CUSTOM" compression fall back to uncompressed frames; it is read when a CUSTOM
// file starts its first frame, so a later change affects only files not yet started.
std::atomic<imCompressionChooser> compressionChooser{nullptr};

// Used when no "FPS" attribute is set, or when it is neither IM_FLOAT nor IM_DOUBLE.
constexpr float kDefaultFps = 15.0f;
// Becomes the encoder's gop_size, so a key frame comes at least every 15 frames: at 15 fps, about
// one each second.
constexpr int kKeyFrameInterval = 15;
constexpr int kMaxSide = 16384;
// 2^26 = 67,108,864 pixels: 8192 x 8192 is exactly at the limit and accepted, while 16384 x 8192
// passes the per-side check but is refused here.
constexpr int64_t kMaxPixels = int64_t{1} << 26;
// Size of the AVIO buffer through which libavformat hands bytes to writePacket.
constexpr int kIoBufferSize = 1 << 16;

// Packs four characters with the first in the lowest byte, the order an AVI header stores them:
// "MJPG" gives 0x47504A4D.
constexpr uint32_t fourcc(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// How an encoder's quality is set.
enum class Quality { Default, Qscale, Crf };

// One compression name and the encoder behind it.
struct Compression {
    const char* name;         // as imFileSetInfo takes it
    const char* description;  // one line for the chooser
    const char* encoder;      // FFmpeg encoder name
    // Preferred input format of the encoder; openEncoder substitutes another when the encoder does
    // not list this one.
    AVPixelFormat pixelFormat;
    // A rawvideo entry with tag 0 is also what makes start store frames bottom-up.
    uint32_t tag;  // FOURCC in the file; 0 lets the muxer choose
    // An entry is shown to the chooser only when this is set and its encoder is also present in
    // the FFmpeg build.
    bool offered;  // listed by the chooser
    Quality quality;
    // For Quality::Qscale it is multiplied by FF_QP2LAMBDA into global_quality; for Quality::Crf
    // it is passed as the encoder's "crf" option.
    int qscale;      // qscale, or crf for Quality::Crf
    // openEncoder returns IM_ERR_COMPRESS before opening the encoder when either side is odd.
    bool evenSizes;  // refuses odd widths and heights
};

// The first entry is the fallback for names without an encoder of their own: the toolkit
// also writes uncompressed frames when the named codec is not installed.
const Compression kCompressions[] = {
    {"NONE", "Uncompressed RGB: full frames, largest files", "rawvideo", AV_PIX_FMT_BGR24, 0, true,
     Quality::Default, 0, false},
    {"MJPG", "Motion JPEG: every frame a JPEG picture", "mjpeg", AV_PIX_FMT_YUVJ420P,
     fourcc("MJPG"), true, Quality::Qscale, 2, false},
    {"FFV1", "FFV1: lossless, frames decode exactly as rendered", "ffv1", AV_PIX_FMT_0RGB32,
     fourcc("FFV1"), true, Quality::Default, 0, false},
    {"XVID", "MPEG-4 Part 2 (Xvid-compatible)", "mpeg4", AV_PIX_FMT_YUV420P, fourcc("XVID"), true,
     Quality::Qscale, 3, false},
    {"DIVX", "MPEG-4 Part 2 (DivX-compatible)", "mpeg4", AV_PIX_FMT_YUV420P, fourcc("DIVX"), true,
     Quality::Qscale, 3, false},
    {"FMP4", "MPEG-4 Part 2", "mpeg4", AV_PIX_FMT_YUV420P, fourcc("FMP4"), false, Quality::Qscale,
     3, false},
    {"H264", "H.264 / AVC: smallest files; even frame sizes only", "libx264", AV_PIX_FMT_YUV420P,
     fourcc("H264"), true, Quality::Crf, 18, true},
    {"MP42", "Microsoft MPEG-4 version 2", "msmpeg4v2", AV_PIX_FMT_YUV420P, fourcc("MP42"), false,
     Quality::Qscale, 3, false},
    {"CINEPACK", "Cinepak; sizes in multiples of 4", "cinepak", AV_PIX_FMT_RGB24, fourcc("cvid"),
     false, Quality::Default, 0, false},
    {"MSVC", "Microsoft Video 1; sizes in multiples of 4", "msvideo1", AV_PIX_FMT_RGB555,
     fourcc("CRAM"), false, Quality::Default, 0, false},
    {"M261", "H.261; 176 x 144 and 352 x 288 only", "h261", AV_PIX_FMT_YUV420P, 0, false,
     Quality::Qscale, 3, false},
    {"M263", "H.263; standard picture sizes only", "h263", AV_PIX_FMT_YUV420P, 0, false,
     Quality::Qscale, 3, false},
    {"I420", "Uncompressed YUV 4:2:0", "rawvideo", AV_PIX_FMT_YUV420P, fourcc("I420"), false,
     Quality::Default, 0, false},
    {"IYUV", "Uncompressed YUV 4:2:0", "rawvideo", AV_PIX_FMT_YUV420P, fourcc("IYUV"), false,
     Quality::Default, 0, false},
};

// Entry 0 is rawvideo in BGR24 with tag 0, so frames written through it are stored bottom-up.
const Compression& uncompressed() {
    return kCompressions[0];
}

// Checked at run time against the linked FFmpeg, so the same name can encode on one system and
// fall back on another.
bool encoderPresent(const Compression& c) {
    return avcodec_find_encoder_by_name(c.encoder) != nullptr;
}

// The entry for a name; unknown names (and those whose encoder is missing) write
// uncompressed frames.
const Compression& compressionNamed(const std::string& name) {
    // Case-insensitive, first match wins: "h264" selects the H264 entry, or NONE when libx264 is
    // not available.
    for (const Compression& c : kCompressions)
        if (strcasecmp(c.name, name.c_str()) == 0) return encoderPresent(c) ? c : uncompressed();
    return uncompressed();
}

// Bytes in one value of an IM_ type; a complex float is two floats, so 8. A result of 0 marks an
// unknown type, which setAttribute ignores.
size_t sizeOfType(int dataType) {
    switch (dataType) {
        case IM_BYTE:
            return 1;
        case IM_SHORT:
        case IM_USHORT:
            return 2;
        case IM_INT:
        case IM_FLOAT:
            return 4;
        case IM_DOUBLE:
        case IM_CFLOAT:
            return 8;
        case IM_CDOUBLE:
            return 16;
        default:
            return 0;
    }
}

// Holds its own copy of an attribute's values, so the caller's buffer need not outlive
// imFileSetAttribute.
struct Attribute {
    int dataType = IM_BYTE;
    int count = 0;
    std::vector<unsigned char> bytes;
};

// Expected call order: create, then any setCompression and setAttribute calls, then writeInfo,
// then writeData for each frame, then finish. The kind passed to _imFile is what writerOf checks
// before downcasting.
class VideoWriter final : public _imFile {
  public:
    VideoWriter() : _imFile(Kind::VideoWriter) {}
    ~VideoWriter() override;

    int create(const char* fileName);
    void setCompression(const char* name);
    void setAttribute(const char* name, int dataType, int count, const void* data);
    int writeInfo(int width, int height, int colorMode, int dataType);
    int writeData(const void* data);
    void finish() override;

  private:
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    // libavformat's write callback for the AVIO context; its buffer parameter is const from major
    // version 61 on.
    static int writePacket(void* opaque, const uint8_t* buf, int size);
#else
    static int writePacket(void* opaque, uint8_t* buf, int size);
#endif
    static int64_t seek(void* opaque, int64_t offset, int whence);

    int start(int width, int height, int colorMode);
    int chooseCompression(const Compression** chosen) const;
    int framesPerSecond(AVRational* rate) const;
    int openEncoder(const Compression& c, AVRational rate);
    int openMuxer(AVRational rate);
    int writePackets();
    int fail(int error);
    void release();

    // Receives every byte the muxer writes; finish commits it only after the trailer and flush
    // succeed, and release discards it on every path.
    im_detail::AtomicOutput out_;
    // Read once, when the first frame is declared.
    std::string compression_ = "NONE";
    std::map<std::string, Attribute> attributes_;

    int error_ = IM_ERR_NONE;  // once set, every later call returns it and nothing is kept
    // Set only after start succeeds; it freezes the compression and lets writeData run.
    bool started_ = false;
    // Makes finish run its steps only once.
    bool finished_ = false;
    int width_ = 0;
    int height_ = 0;
    int colorMode_ = 0;
    bool frameBottomUp_ = false;  // rows go into the frame as the caller gives them
    // Frames accepted so far; it is the next frame's pts, and finish requires it to be above zero.
    int64_t frames_ = 0;

    // All of these are owned here and freed by release; stream_ belongs to muxer_ and is only
    // cleared.
    AVCodecContext* encoder_ = nullptr;
    AVFormatContext* muxer_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* sws_ = nullptr;
};

// A writer destroyed without finish frees everything and leaves its output uncommitted.
VideoWriter::~VideoWriter() {
    release();
}

// Every pointer is reset after freeing, so release can run after a partial start, after finish,
// and again in the destructor.
void VideoWriter::release() {
    sws_freeContext(sws_);
    sws_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&encoder_);
    if (muxer_) {
        muxer_->pb = nullptr;  // ours, freed below
        avformat_free_context(muxer_);
        muxer_ = nullptr;
    }
    if (io_) {
        // Freed through io_->buffer rather than the pointer openMuxer allocated, since libavformat
        // may replace the buffer while writing.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    stream_ = nullptr;
    out_.discard();
}

// The first error sticks: fail(IM_ERR_MEM) followed by fail(IM_ERR_ACCESS) returns IM_ERR_MEM both
// times, and writeInfo and writeData then return it at once.
int VideoWriter::fail(int error) {
    if (error_ == IM_ERR_NONE) error_ = error;
    return error_;
}

#if LIBAVFORMAT_VERSION_MAJOR >= 61
// All or nothing: on a short write it reports EIO, which libavformat records in io_->error, and
// writePackets, openMuxer and finish all check that.
int VideoWriter::writePacket(void* opaque, const uint8_t* buf, int size)
#else
int VideoWriter::writePacket(void* opaque, uint8_t* buf, int size)
#endif
{
    auto* self = static_cast<VideoWriter*>(opaque);
    if (self->out_.writeAll(buf, static_cast<size_t>(size)) != IM_ERR_NONE) return AVERROR(EIO);
    return size;
}

// The AVI muxer seeks back to fill in sizes in the headers when it writes the trailer. AVSEEK_SIZE
// asks only for the file length, which fstat gives; AVSEEK_FORCE is stripped so that lseek sees a
// plain SEEK_SET, SEEK_CUR or SEEK_END.
int64_t VideoWriter::seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<VideoWriter*>(opaque);
    const int fd = self->out_.fd();
    if (whence & AVSEEK_SIZE) {
        struct stat st;
        return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    whence &= ~AVSEEK_FORCE;
    const off_t pos = ::lseek(fd, static_cast<off_t>(offset), whence);
    return pos < 0 ? AVERROR(errno) : static_cast<int64_t>(pos);
}

// A null or empty name, or an existing directory, is refused with IM_ERR_OPEN before any temporary
// output is made.
int VideoWriter::create(const char* fileName) {
    if (!fileName || !*fileName) return IM_ERR_OPEN;
    struct stat st;
    if (::stat(fileName, &st) == 0 && S_ISDIR(st.st_mode)) return IM_ERR_OPEN;
    return out_.create(fileName);
}

// A null name restores "NONE".
void VideoWriter::setCompression(const char* name) {
    if (started_) return;  // takes effect at the first frame only
    compression_ = name ? name : "NONE";
}

// Null data removes the attribute. An unknown type or a count below 1 is ignored, leaving any
// earlier value in place; otherwise size * count bytes are copied, for example 4 for one IM_FLOAT,
// replacing the previous value.
void VideoWriter::setAttribute(const char* name, int dataType, int count, const void* data) {
    if (!name) return;
    if (!data) {
        attributes_.erase(name);
        return;
    }
    const size_t size = sizeOfType(dataType);
    if (size == 0 || count < 1) return;
    Attribute a;
    a.dataType = dataType;
    a.count = count;
    a.bytes.assign(static_cast<const unsigned char*>(data),
                   static_cast<const unsigned char*>(data) + size * static_cast<size_t>(count));
    attributes_[name] = std::move(a);
}

// Only the first value is read. An FPS outside (0, 1000], NaN included, fails the first frame with
// IM_ERR_DATA.
int VideoWriter::framesPerSecond(AVRational* rate) const {
    double fps = kDefaultFps;
    const auto it = attributes_.find("FPS");
    if (it != attributes_.end()) {
        if (it->second.dataType == IM_FLOAT) {
            float f;
            std::memcpy(&f, it->second.bytes.data(), sizeof f);
            fps = static_cast<double>(f);
        } else if (it->second.dataType == IM_DOUBLE) {
            std::memcpy(&fps, it->second.bytes.data(), sizeof fps);
        }
    }
    if (!std::isfinite(fps) || fps <= 0.0 || fps > 1000.0) return IM_ERR_DATA;
    // 48 -> 48/1, 12.5 -> 25/2, 29.97 -> 2997/100: the file's rate and scale.
    *rate = av_d2q(fps, 100000);
    return rate->num > 0 && rate->den > 0 ? IM_ERR_NONE : IM_ERR_DATA;
}

// With "CUSTOM" and a chooser set, the chooser gets parallel arrays of the names and descriptions
// of entries that are both offered and present; the arrays stay valid for the duration of the
// call. A negative or out-of-range answer, including any answer when the list is empty, gives
// IM_ERR_COMPRESS.
int VideoWriter::chooseCompression(const Compression** chosen) const {
    if (strcasecmp(compression_.c_str(), "CUSTOM") != 0) {
        *chosen = &compressionNamed(compression_);
        return IM_ERR_NONE;
    }
    const imCompressionChooser chooser = compressionChooser.load();
    if (!chooser) {
        *chosen = &uncompressed();
        return IM_ERR_NONE;
    }
    std::vector<const Compression*> offered;
    std::vector<const char*> names;
    std::vector<const char*> descriptions;
    for (const Compression& c : kCompressions) {
        if (!c.offered || !encoderPresent(c)) continue;
        offered.push_back(&c);
        names.push_back(c.name);
        descriptions.push_back(c.description);
    }
    const int index = chooser(static_cast<int>(offered.size()), names.data(), descriptions.data());
    if (index < 0 || index >= static_cast<int>(offered.size())) return IM_ERR_COMPRESS;
    *chosen = offered[static_cast<size_t>(index)];
    return IM_ERR_NONE;
}

// Needs muxer_ allocated, for its global-header flag, and width_ and height_ set. When the
// preferred pixel format is not listed, it takes the listed format that
// avcodec_find_best_pix_fmt_of_list rates closest to RGB24.
int VideoWriter::openEncoder(const Compression& c, AVRational rate) {
    const AVCodec* codec = avcodec_find_encoder_by_name(c.encoder);
    if (!codec) return IM_ERR_COMPRESS;
    encoder_ = avcodec_alloc_context3(codec);
    if (!encoder_) return IM_ERR_MEM;

    AVPixelFormat format = c.pixelFormat;
    if (codec->pix_fmts) {
        bool listed = false;
        for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
            listed = listed || *p == format;
        if (!listed)
            format =
                avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, AV_PIX_FMT_RGB24, 0, nullptr);
    }
    encoder_->width = width_;
    encoder_->height = height_;
    encoder_->pix_fmt = format;
    encoder_->time_base = av_inv_q(rate);
    encoder_->framerate = rate;
    encoder_->sample_aspect_ratio = AVRational{1, 1};
    encoder_->gop_size = kKeyFrameInterval;
    encoder_->max_b_frames = 0;  // AVI stores no presentation times
    encoder_->thread_count = 1;  // same frames, same bytes
    encoder_->codec_tag = c.tag;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    // Only YUV formats are tagged: YUVJ420P, used by MJPG, as full range, and the other YUV
    // formats as limited range, all with BT470BG coefficients.
    if (desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB)) {
        encoder_->color_range = format == AV_PIX_FMT_YUVJ420P ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
        encoder_->colorspace = AVCOL_SPC_BT470BG;
    }
    if (c.quality == Quality::Qscale) {
        encoder_->flags |= AV_CODEC_FLAG_QSCALE;
        encoder_->global_quality = FF_QP2LAMBDA * c.qscale;
    } else if (c.quality == Quality::Crf) {
        av_opt_set_int(encoder_->priv_data, "crf", c.qscale, 0);
        av_opt_set(encoder_->priv_data, "preset", "medium", 0);
    }
    // AVI's format flags decide whether codec headers go into the stream's extradata instead of
    // each key frame.
    if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    // A frame size the encoder does not take ends here. libx264 is asked no odd size: it
    // refuses it, but only after allocating what it then never frees.
    if (c.evenSizes && ((width_ | height_) & 1)) return IM_ERR_COMPRESS;
    const int err = avcodec_open2(encoder_, codec, nullptr);
    // Out of memory is told apart; any other refusal by the encoder counts as a compression
    // failure.
    if (err < 0) return err == AVERROR(ENOMEM) ? IM_ERR_MEM : IM_ERR_COMPRESS;

    // Allocated once at the first frame and reused for every later one.
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return IM_ERR_MEM;
    frame_->format = encoder_->pix_fmt;
    frame_->width = width_;
    frame_->height = height_;
    if (av_frame_get_buffer(frame_, 0) < 0) return IM_ERR_MEM;
    // Converts the caller's packed RGB24 into the encoder's format at the same size; SWS_BITEXACT
    // together with the single encoder thread keeps the output bytes the same for the same frames.
    sws_ = sws_getContext(width_, height_, AV_PIX_FMT_RGB24, width_, height_, encoder_->pix_fmt,
                          SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!sws_) return IM_ERR_MEM;
    return IM_ERR_NONE;
}

// Must follow openEncoder: the stream's parameters, including any global header, are copied from
// the opened encoder. The stream's time base is 1/fps: 12.5 fps gives 2/25.
int VideoWriter::openMuxer(AVRational rate) {
    stream_ = avformat_new_stream(muxer_, nullptr);
    if (!stream_) return IM_ERR_MEM;
    if (avcodec_parameters_from_context(stream_->codecpar, encoder_) < 0) return IM_ERR_MEM;
    stream_->time_base = encoder_->time_base;
    stream_->avg_frame_rate = rate;
    stream_->r_frame_rate = rate;
    if (frameBottomUp_) {
        // Uncompressed frames are stored the DIB way, bottom row first, with a positive
        // height in the header; FFmpeg keeps the height positive when the extradata says so.
        static const char kBottomUp[] = "BottomUp";
        auto* extra =
            static_cast<uint8_t*>(av_mallocz(sizeof kBottomUp + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!extra) return IM_ERR_MEM;
        std::memcpy(extra, kBottomUp, sizeof kBottomUp);
        av_freep(&stream_->codecpar->extradata);
        stream_->codecpar->extradata = extra;
        stream_->codecpar->extradata_size = sizeof kBottomUp;
    }

    // Owned by io_ once avio_alloc_context succeeds; freed here only if that call fails.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (!buffer) return IM_ERR_MEM;
    // Writable, with no read callback; seek lets the trailer patch the header.
    io_ = avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, writePacket, seek);
    if (!io_) {
        av_free(buffer);
        return IM_ERR_MEM;
    }
    muxer_->pb = io_;
    // Marks the I/O as the caller's own, so that libavformat does not close it.
    muxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int err = avformat_write_header(muxer_, nullptr);
    // io_->error is also checked, because a failed write in the callback may not show in the
    // return value.
    if (err < 0 || io_->error < 0) {
        if (err == AVERROR(ENOMEM)) return IM_ERR_MEM;
        return io_->error < 0 || err == AVERROR(EIO) ? IM_ERR_ACCESS : IM_ERR_COMPRESS;
    }
    return IM_ERR_NONE;
}

// Frame rate and compression are checked before anything is allocated. The muxer must exist before
// openEncoder, which reads its flags, and the encoder before openMuxer, which copies its
// parameters. On failure writeInfo releases whatever was made.
int VideoWriter::start(int width, int height, int colorMode) {
    width_ = width;
    height_ = height;
    colorMode_ = colorMode;

    AVRational rate;
    int result = framesPerSecond(&rate);
    if (result != IM_ERR_NONE) return result;
    const Compression* chosen = nullptr;
    result = chooseCompression(&chosen);
    if (result != IM_ERR_NONE) return result;

    // The muxer is named, not guessed from the file name's extension.
    if (avformat_alloc_output_context2(&muxer_, nullptr, "avi", nullptr) < 0 || !muxer_)
        return IM_ERR_MEM;
    // True only for the NONE entry and the fallbacks to it; I420 and IYUV carry tags, so they are
    // stored top-down.
    frameBottomUp_ = std::strcmp(chosen->encoder, "rawvideo") == 0 && chosen->tag == 0;
    result = openEncoder(*chosen, rate);
    if (result != IM_ERR_NONE) return result;
    return openMuxer(rate);
}

// Wrong type, mode or size returns an error without fail, so the writer stays usable; only a
// failed start is sticky. Later calls must repeat the first call's width, height and mode,
// including the IM_TOPDOWN bit.
int VideoWriter::writeInfo(int width, int height, int colorMode, int dataType) {
    if (error_ != IM_ERR_NONE) return error_;
    if (dataType != IM_BYTE) return IM_ERR_DATA;
    // Packed RGB bytes; the rows run bottom-up unless the caller says otherwise.
    if ((colorMode & ~IM_TOPDOWN) != (IM_RGB | IM_PACKED)) return IM_ERR_DATA;
    if (started_) {
        return width == width_ && height == height_ && colorMode == colorMode_ ? IM_ERR_NONE
                                                                               : IM_ERR_DATA;
    }
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        int64_t{width} * height > kMaxPixels)
        return IM_ERR_DATA;
    const int result = start(width, height, colorMode);
    if (result != IM_ERR_NONE) {
        release();
        return fail(result);
    }
    started_ = true;
    return IM_ERR_NONE;
}

// Drains every packet the encoder has ready: EAGAIN means it wants more frames, EOF that a flush
// is complete. Timestamps are rescaled because writing the header may change the stream's time
// base.
int VideoWriter::writePackets() {
    for (;;) {
        int err = avcodec_receive_packet(encoder_, packet_);
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) break;
        if (err < 0) return err == AVERROR(ENOMEM) ? IM_ERR_MEM : IM_ERR_COMPRESS;
        av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        err = av_interleaved_write_frame(muxer_, packet_);
        if (err < 0) return err == AVERROR(ENOMEM) ? IM_ERR_MEM : IM_ERR_ACCESS;
    }
    return io_->error < 0 ? IM_ERR_ACCESS : IM_ERR_NONE;
}

// data must hold height_ rows of width_ * 3 packed RGB bytes, laid out as declared in writeInfo.
int VideoWriter::writeData(const void* data) {
    if (error_ != IM_ERR_NONE) return error_;
    if (!started_ || !data) return IM_ERR_DATA;

    // Each frame reuses the buffers made at the first frame; the encoder may still hold a
    // reference to the previous frame, in which case FFmpeg gives the frame fresh ones.
    if (av_frame_make_writable(frame_) < 0) return fail(IM_ERR_MEM);
    const int stride = width_ * 3;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const bool dataBottomUp = !(colorMode_ & IM_TOPDOWN);
    const uint8_t* src[4] = {bytes, nullptr, nullptr, nullptr};
    int srcStride[4] = {stride, 0, 0, 0};
    // When the orientations differ, it reads from the last row with a negative stride. For 4 x 2
    // pixels the stride is 12, so reading starts at byte 12 and steps back 12. For example,
    // bottom-up caller data going to H264 is flipped, while the same data going to NONE is not.
    if (dataBottomUp != frameBottomUp_) {
        src[0] = bytes + static_cast<ptrdiff_t>(height_ - 1) * stride;
        srcStride[0] = -stride;
    }
    if (sws_scale(sws_, src, srcStride, 0, height_, frame_->data, frame_->linesize) != height_)
        return fail(IM_ERR_COMPRESS);
    // pts counts frames in units of 1/fps: at 15 fps, frame 30 is at 2 seconds.
    frame_->pts = frames_;

    int err = avcodec_send_frame(encoder_, frame_);
    if (err < 0) return fail(err == AVERROR(ENOMEM) ? IM_ERR_MEM : IM_ERR_COMPRESS);
    const int result = writePackets();
    if (result != IM_ERR_NONE) return fail(result);
    // Counted only after the frame's packets have reached the muxer.
    ++frames_;
    return IM_ERR_NONE;
}

// Flushes the encoder with a null frame, drains its last packets, writes the trailer, flushes the
// AVIO buffer and only then commits. Any failing step skips the rest, and release runs in every
// case, so no partial file replaces the target.
void VideoWriter::finish() {
    if (finished_) return;
    finished_ = true;
    // Only a complete file with at least one frame replaces the target.
    bool ok = started_ && error_ == IM_ERR_NONE && frames_ > 0;
    if (ok) ok = avcodec_send_frame(encoder_, nullptr) >= 0 && writePackets() == IM_ERR_NONE;
    if (ok) ok = av_write_trailer(muxer_) >= 0;
    if (ok) {
        avio_flush(io_);
        ok = io_->error >= 0;
    }
    if (ok) ok = out_.commit() == IM_ERR_NONE;
    release();
}

// Null and handles of another kind give null, so the C entry points ignore or reject them.
VideoWriter* writerOf(imFile* ifile) {
    if (!ifile || ifile->kind != _imFile::Kind::VideoWriter) return nullptr;
    return static_cast<VideoWriter*>(ifile);
}

}  // namespace

extern "C" void imFormatRegisterAVI(void) {
    aviRegistered.store(true);
}

// A null chooser removes it.
extern "C" void imSetCompressionChooser(imCompressionChooser chooser) {
    compressionChooser.store(chooser);
}

// error may be null. Only "AVI", matched case-insensitively and only after registration, is
// accepted; the unique_ptr frees the writer if create fails or throws, and exceptions become error
// codes before reaching C callers.
extern "C" imFile* imFileNew(const char* file_name, const char* format, int* error) {
    int ignored = IM_ERR_NONE;
    if (!error) error = &ignored;
    try {
        im_detail::ensureLibraryReady();
        if (!format || strcasecmp(format, "AVI") != 0 || !aviRegistered.load()) {
            *error = IM_ERR_FORMAT;
            return nullptr;
        }
        std::unique_ptr<VideoWriter> writer(new VideoWriter);
        *error = writer->create(file_name);
        return *error == IM_ERR_NONE ? writer.release() : nullptr;
    } catch (const std::bad_alloc&) {
        *error = IM_ERR_MEM;
    } catch (...) {
        *error = IM_ERR_ACCESS;
    }
    return nullptr;
}

// Returns nothing, so handles that are not video writers, and any exception, are silently ignored.
extern "C" void imFileSetInfo(imFile* ifile, const char* compression) {
    if (VideoWriter* w = writerOf(ifile)) {
        try {
            w->setCompression(compression);
        } catch (...) {
        }
    }
}

extern "C" void imFileSetAttribute(imFile* ifile, const char* attrib, int data_type, int count,
                                   const void* data) {
    if (VideoWriter* w = writerOf(ifile)) {
        try {
            w->setAttribute(attrib, data_type, count, data);
        } catch (...) {
        }
    }
}

// A handle that is not a video writer, null included, gives IM_ERR_ACCESS.
extern "C" int imFileWriteImageInfo(imFile* ifile, int width, int height, int user_color_mode,
                                    int user_data_type) {
    VideoWriter* w = writerOf(ifile);
    if (!w) return IM_ERR_ACCESS;
    try {
        return w->writeInfo(width, height, user_color_mode, user_data_type);
    } catch (const std::bad_alloc&) {
        return IM_ERR_MEM;
    } catch (...) {
        return IM_ERR_ACCESS;
    }
}

// The same handle check and exception mapping as imFileWriteImageInfo.
extern "C" int imFileWriteImageData(imFile* ifile, void* data) {
    VideoWriter* w = writerOf(ifile);
    if (!w) return IM_ERR_ACCESS;
    try {
        return w->writeData(data);
    } catch (const std::bad_alloc&) {
        return IM_ERR_MEM;
    } catch (...) {
        return IM_ERR_ACCESS;
    }
}
