// Reading pictures: the format is told from the content by FFmpeg's image demuxers, the first
// frame decoded, and the result handed out in the toolkit's layout (separate planes, line 0
// the bottom row) and colour space.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/imaging/im_private.h"

namespace {

// Largest picture the layer decodes: 8192 x 8192 pixels, or as many in another shape.
constexpr int64_t kMaxPixels = int64_t{1} << 26;
constexpr int kMaxSide = 65535;
// No picture format packs more pixels than this into one byte of file (deflate and LZW stay
// far below it), so a small file that declares a huge picture is refused before allocating.
constexpr int64_t kMaxPixelsPerFileByte = 4096;
// Packets read while looking for the first frame; an image file delivers it in one.
constexpr int kMaxPackets = 4096;

constexpr int kIoBufferSize = 32768;

int errorFromAv(int err) {
    return err == AVERROR(ENOMEM) ? IM_ERR_MEM : IM_ERR_ACCESS;
}

uint32_t le32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// FFmpeg's BMP decoder allocates the frame before it notices that the pixel data is missing;
// so the declared size of an uncompressed BMP is checked against the file first. `h` holds
// the first `got` bytes of the file.
int checkBmpHeader(const unsigned char* h, size_t got, int64_t fileSize) {
    if (got < 18) return IM_ERR_FORMAT;
    const uint32_t dataOffset = le32(h + 10);
    const uint32_t infoSize = le32(h + 14);
    int64_t width = 0;
    int64_t height = 0;
    int bits = 0;
    uint32_t compression = 0;
    if (infoSize == 12) {  // OS/2 header: 16-bit unsigned sizes, never compressed
        if (got < 26) return IM_ERR_FORMAT;
        width = le16(h + 18);
        height = le16(h + 20);
        bits = le16(h + 24);
    } else {
        if (got < (infoSize >= 20 ? 34u : 30u)) return IM_ERR_FORMAT;
        width = static_cast<int32_t>(le32(h + 18));
        height = static_cast<int32_t>(le32(h + 22));
        bits = le16(h + 28);
        if (infoSize >= 20) compression = le32(h + 30);
    }
    if (height < 0) height = -height;  // a top-down file
    if (width <= 0 || height <= 0) return IM_ERR_FORMAT;
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) return IM_ERR_MEM;
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (uncompressed && bits > 0 && bits <= 64) {
        const int64_t stride = ((width * bits + 31) / 32) * 4;
        if (dataOffset > fileSize || stride * height > fileSize - dataOffset) return IM_ERR_ACCESS;
    }
    return IM_ERR_NONE;
}

// Only picture formats are read: FFmpeg's image demuxers are the "*_pipe" family plus the
// two animated formats. Anything else (a text file taken for a subtitle or terminal
// recording, a video container) is not a picture file.
bool isPictureDemuxer(const AVInputFormat* format) {
    const char* name = format->name;
    const size_t n = std::strlen(name);
    if (n > 5 && std::strcmp(name + n - 5, "_pipe") == 0) return true;
    return std::strcmp(name, "gif") == 0 || std::strcmp(name, "apng") == 0;
}

class PictureReader final : public _imFile {
  public:
    PictureReader() : _imFile(Kind::Reader) {}
    ~PictureReader() override;

    int open(const char* fileName);
    imImage* loadBitmap(int index, int* error);

  private:
    static int readPacket(void* opaque, uint8_t* buf, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);
    static int getBuffer(AVCodecContext* ctx, AVFrame* frame, int flags);

    int decodeFirstFrame();
    imImage* makeImage(int* error) const;

    std::FILE* file_ = nullptr;
    int64_t fileSize_ = 0;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVFrame* frame_ = nullptr;  // the decoded first picture, once decodeFirstFrame succeeded
    int stream_ = -1;
    int decodeError_ = IM_ERR_NONE;
    bool decoded_ = false;
};

PictureReader::~PictureReader() {
    av_frame_free(&frame_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (file_) std::fclose(file_);
}

int PictureReader::readPacket(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<PictureReader*>(opaque);
    const size_t n = std::fread(buf, 1, static_cast<size_t>(size), self->file_);
    if (n == 0) return std::ferror(self->file_) ? AVERROR(EIO) : AVERROR_EOF;
    return static_cast<int>(n);
}

int64_t PictureReader::seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<PictureReader*>(opaque);
    if (whence & AVSEEK_SIZE) return self->fileSize_;
    whence &= ~AVSEEK_FORCE;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
    if (fseeko(self->file_, static_cast<off_t>(offset), whence) != 0) return AVERROR(errno);
    return ftello(self->file_);
}

int PictureReader::getBuffer(AVCodecContext* ctx, AVFrame* frame, int flags) {
    const auto* self = static_cast<const PictureReader*>(ctx->opaque);
    const int64_t pixels = int64_t{frame->width} * frame->height;
    if (pixels > kMaxPixels || pixels > self->fileSize_ * kMaxPixelsPerFileByte)
        return AVERROR(ERANGE);
    return avcodec_default_get_buffer2(ctx, frame, flags);
}

int PictureReader::open(const char* fileName) {
    if (!fileName || !*fileName) return IM_ERR_OPEN;
    // Non-blocking so that a pipe or device under the name cannot stall the open; only a
    // regular file is read.
    const int fd = ::open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return IM_ERR_OPEN;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return IM_ERR_OPEN;
    }
    file_ = ::fdopen(fd, "rb");
    if (!file_) {
        ::close(fd);
        return IM_ERR_OPEN;
    }
    fileSize_ = static_cast<int64_t>(st.st_size);
    if (fileSize_ == 0) return IM_ERR_FORMAT;
    unsigned char header[34] = {};
    const ssize_t headerSize = ::pread(fd, header, sizeof header, 0);
    if (headerSize < 0) return IM_ERR_ACCESS;

    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (!buffer) return IM_ERR_MEM;
    io_ = avio_alloc_context(buffer, kIoBufferSize, 0, this, readPacket, nullptr, seek);
    if (!io_) {
        av_free(buffer);
        return IM_ERR_MEM;
    }

    // An empty name gives the probe nothing to go by but the bytes themselves.
    const AVInputFormat* format = nullptr;
    int err = av_probe_input_buffer2(io_, &format, "", nullptr, 0, 0);
    if (err < 0 || !format) return err == AVERROR(ENOMEM) ? IM_ERR_MEM : IM_ERR_FORMAT;
    if (!isPictureDemuxer(format)) return IM_ERR_FORMAT;
    if (std::strcmp(format->name, "bmp_pipe") == 0) {
        const int bmp = checkBmpHeader(header, static_cast<size_t>(headerSize), fileSize_);
        if (bmp != IM_ERR_NONE) return bmp;
    }

    format_ = avformat_alloc_context();
    if (!format_) return IM_ERR_MEM;
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    err = avformat_open_input(&format_, "", format, nullptr);
    if (err < 0) return err == AVERROR(ENOMEM) ? IM_ERR_MEM : IM_ERR_FORMAT;

    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            stream_ = static_cast<int>(i);
            break;
        }
    }
    if (stream_ < 0) return IM_ERR_FORMAT;
    const AVCodecParameters* par = format_->streams[stream_]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return IM_ERR_FORMAT;
    decoder_ = avcodec_alloc_context3(codec);
    if (!decoder_) return IM_ERR_MEM;
    if (avcodec_parameters_to_context(decoder_, par) < 0) return IM_ERR_MEM;
    decoder_->opaque = this;
    decoder_->get_buffer2 = getBuffer;
    decoder_->max_pixels = kMaxPixels;
    decoder_->thread_count = 1;
    decoder_->err_recognition |= AV_EF_CRCCHECK | AV_EF_EXPLODE;
    err = avcodec_open2(decoder_, codec, nullptr);
    if (err < 0) return err == AVERROR(ENOMEM) ? IM_ERR_MEM : IM_ERR_FORMAT;
    return IM_ERR_NONE;
}

int PictureReader::decodeFirstFrame() {
    frame_ = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (!frame_ || !packet) {
        av_packet_free(&packet);
        return IM_ERR_MEM;
    }
    int result = IM_ERR_ACCESS;
    bool flushing = false;
    for (int packets = 0; packets < kMaxPackets;) {
        int err = avcodec_receive_frame(decoder_, frame_);
        if (err == 0) {
            if (frame_->width < 1 || frame_->height < 1 ||
                (frame_->flags & AV_FRAME_FLAG_CORRUPT) || frame_->decode_error_flags != 0)
                result = IM_ERR_ACCESS;
            else
                result = IM_ERR_NONE;
            break;
        }
        if (err != AVERROR(EAGAIN)) {
            result = err == AVERROR_EOF ? IM_ERR_ACCESS : errorFromAv(err);
            break;
        }
        if (flushing) break;
        err = av_read_frame(format_, packet);
        if (err < 0) {
            flushing = true;  // end of file: let the decoder hand out what it holds
            err = avcodec_send_packet(decoder_, nullptr);
        } else {
            ++packets;
            if (packet->stream_index == stream_) err = avcodec_send_packet(decoder_, packet);
            av_packet_unref(packet);
        }
        if (err < 0 && err != AVERROR(EAGAIN) && err != AVERROR_EOF) {
            result = errorFromAv(err);
            break;
        }
    }
    av_packet_free(&packet);
    if (result != IM_ERR_NONE) av_frame_free(&frame_);
    return result;
}

// The colour space a decoded pixel format comes back in.
enum class Layout { Rgb, Palette, Gray, Mono };

Layout layoutOf(AVPixelFormat format) {
    if (format == AV_PIX_FMT_PAL8) return Layout::Palette;
    if (format == AV_PIX_FMT_MONOBLACK || format == AV_PIX_FMT_MONOWHITE) return Layout::Mono;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB) && desc->nb_components <= 2)
        return Layout::Gray;
    return Layout::Rgb;
}

// Packed formats whose fourth byte is padding: read as an alpha plane, as the toolkit reads
// the fourth byte of a 32-bit BMP.
AVPixelFormat withAlphaByte(AVPixelFormat format) {
    switch (format) {
        case AV_PIX_FMT_BGR0:
            return AV_PIX_FMT_BGRA;
        case AV_PIX_FMT_RGB0:
            return AV_PIX_FMT_RGBA;
        case AV_PIX_FMT_0RGB:
            return AV_PIX_FMT_ARGB;
        case AV_PIX_FMT_0BGR:
            return AV_PIX_FMT_ABGR;
        default:
            return AV_PIX_FMT_NONE;
    }
}

// Allocates an image of `planes` planes of width x height bytes (data[0] the whole block)
// and, for single-plane spaces, a 256-entry palette.
imImage* allocImage(int width, int height, int colorSpace, int depth, int hasAlpha) {
    auto* image = static_cast<imImage*>(std::calloc(1, sizeof(imImage)));
    if (!image) return nullptr;
    const int planes = depth + (hasAlpha ? 1 : 0);
    image->width = width;
    image->height = height;
    image->color_space = colorSpace;
    image->data_type = IM_BYTE;
    image->has_alpha = hasAlpha;
    image->depth = depth;
    image->line_size = width;
    image->plane_size = width * height;
    image->size = image->plane_size * depth;
    image->count = width * height;
    image->data = static_cast<void**>(std::calloc(static_cast<size_t>(planes), sizeof(void*)));
    auto* block = static_cast<unsigned char*>(
        std::malloc(static_cast<size_t>(image->plane_size) * static_cast<size_t>(planes)));
    if (colorSpace != IM_RGB) {
        image->palette = static_cast<long*>(std::calloc(256, sizeof(long)));
        image->palette_count = 256;
    }
    if (!image->data || !block || (colorSpace != IM_RGB && !image->palette)) {
        std::free(block);
        imImageDestroy(image);
        return nullptr;
    }
    for (int i = 0; i < planes; ++i)
        image->data[i] = block + static_cast<size_t>(i) * image->plane_size;
    return image;
}

// Converts a frame to one of FFmpeg's planar byte formats (GBRP, GBRAP, GRAY8) of the same
// size; the result is top-down as FFmpeg's frames are. Null when memory runs out.
AVFrame* convertFrame(const AVFrame* src, AVPixelFormat srcFormat, AVPixelFormat dstFormat) {
    AVFrame* dst = av_frame_alloc();
    if (!dst) return nullptr;
    dst->format = dstFormat;
    dst->width = src->width;
    dst->height = src->height;
    SwsContext* sws =
        sws_getContext(src->width, src->height, srcFormat, src->width, src->height, dstFormat,
                       SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    bool ok = sws && av_frame_get_buffer(dst, 0) >= 0;
    if (ok)
        ok = sws_scale(sws, src->data, src->linesize, 0, src->height, dst->data, dst->linesize) ==
             src->height;
    sws_freeContext(sws);
    if (!ok) av_frame_free(&dst);
    return dst;
}

// Copies a top-down plane of a frame into a bottom-up plane of the image.
void copyPlaneFlipped(unsigned char* dst, const uint8_t* src, int linesize, int width, int height) {
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + static_cast<size_t>(height - 1 - y) * width,
                    src + static_cast<ptrdiff_t>(y) * linesize, static_cast<size_t>(width));
}

// Copies a frame whose components are whole bytes (RGB24, BGRA, GBRP, ...) straight into
// the image's planes, bottom row first; `layout` describes the bytes. False for any other
// layout. Exact, where a conversion might round the alpha byte.
bool copyBytesOfRgb(const AVFrame* frame, AVPixelFormat layout, bool alpha, imImage* image) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(layout);
    const int components = alpha ? 4 : 3;
    if (!desc || !(desc->flags & AV_PIX_FMT_FLAG_RGB) ||
        (desc->flags & AV_PIX_FMT_FLAG_BITSTREAM) || (desc->flags & AV_PIX_FMT_FLAG_HWACCEL) ||
        desc->nb_components < components)
        return false;
    for (int c = 0; c < components; ++c)
        if (desc->comp[c].depth != 8 || desc->comp[c].shift != 0) return false;
    const int w = frame->width;
    const int h = frame->height;
    // The descriptor lists red, green, blue, alpha whatever their order in memory.
    for (int c = 0; c < components; ++c) {
        const AVComponentDescriptor& comp = desc->comp[c];
        auto* out = static_cast<unsigned char*>(image->data[c]);
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = frame->data[comp.plane] +
                                 static_cast<ptrdiff_t>(y) * frame->linesize[comp.plane] +
                                 comp.offset;
            unsigned char* dst = out + static_cast<size_t>(h - 1 - y) * w;
            for (int x = 0; x < w; ++x) dst[x] = src[static_cast<ptrdiff_t>(x) * comp.step];
        }
    }
    return true;
}

void setGrayRamp(imImage* image) {
    for (int i = 0; i < 256; ++i) image->palette[i] = static_cast<long>(i) * 0x010101L;
    image->palette_count = 256;
}

// A grey picture holding only black and white is a black-and-white one (values 0 / 1).
void grayToBinaryIfTwoLevel(imImage* image) {
    auto* p = static_cast<unsigned char*>(image->data[0]);
    for (int i = 0; i < image->count; ++i)
        if (p[i] != 0 && p[i] != 1 && p[i] != 255) return;
    for (int i = 0; i < image->count; ++i) p[i] = p[i] ? 1 : 0;
    image->color_space = IM_BINARY;
    image->palette[0] = 0x000000;
    image->palette[1] = 0xFFFFFF;
    image->palette_count = 2;
}

imImage* PictureReader::makeImage(int* error) const {
    const int w = frame_->width;
    const int h = frame_->height;
    const auto format = static_cast<AVPixelFormat>(frame_->format);
    *error = IM_ERR_MEM;

    switch (layoutOf(format)) {
        case Layout::Rgb: {
            const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
            const AVPixelFormat alphaFormat = withAlphaByte(format);
            const bool alpha =
                alphaFormat != AV_PIX_FMT_NONE || (desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA));
            imImage* image = allocImage(w, h, IM_RGB, 3, alpha ? 1 : 0);
            if (!image) return nullptr;
            if (!copyBytesOfRgb(frame_, alphaFormat != AV_PIX_FMT_NONE ? alphaFormat : format,
                                alpha, image)) {
                // Deeper, sub-sampled or YUV formats go through libswscale to planar RGB bytes.
                AVFrame* planar =
                    convertFrame(frame_, format, alpha ? AV_PIX_FMT_GBRAP : AV_PIX_FMT_GBRP);
                if (!planar) {
                    imImageDestroy(image);
                    return nullptr;
                }
                // FFmpeg's planar RGB keeps green, blue, red, alpha in planes 0, 1, 2, 3.
                static const int source[4] = {2, 0, 1, 3};
                for (int i = 0; i < (alpha ? 4 : 3); ++i)
                    copyPlaneFlipped(static_cast<unsigned char*>(image->data[i]),
                                     planar->data[source[i]], planar->linesize[source[i]], w, h);
                av_frame_free(&planar);
            }
            *error = IM_ERR_NONE;
            return image;
        }
        case Layout::Palette: {
            imImage* image = allocImage(w, h, IM_MAP, 1, 0);
            if (!image) return nullptr;
            auto* indices = static_cast<unsigned char*>(image->data[0]);
            copyPlaneFlipped(indices, frame_->data[0], frame_->linesize[0], w, h);
            int used = 1;
            for (int i = 0; i < image->count; ++i)
                if (indices[i] + 1 > used) used = indices[i] + 1;
            uint32_t entries[256];
            std::memcpy(entries, frame_->data[1], sizeof entries);
            bool gray = true;
            for (int i = 0; i < used; ++i) {
                image->palette[i] = static_cast<long>(entries[i] & 0xFFFFFFu);
                const uint32_t r = (entries[i] >> 16) & 0xFF, g = (entries[i] >> 8) & 0xFF,
                               b = entries[i] & 0xFF;
                gray = gray && r == g && g == b;
            }
            image->palette_count = used;
            if (gray) {
                // A palette of greys is a grey picture: indices become grey levels.
                for (int i = 0; i < image->count; ++i)
                    indices[i] = static_cast<unsigned char>(entries[indices[i]] & 0xFF);
                image->color_space = IM_GRAY;
                setGrayRamp(image);
                grayToBinaryIfTwoLevel(image);
            }
            *error = IM_ERR_NONE;
            return image;
        }
        case Layout::Gray: {
            AVFrame* gray = nullptr;
            const AVFrame* src = frame_;
            if (format != AV_PIX_FMT_GRAY8) {
                gray = convertFrame(frame_, format, AV_PIX_FMT_GRAY8);
                if (!gray) return nullptr;
                src = gray;
            }
            imImage* image = allocImage(w, h, IM_GRAY, 1, 0);
            if (image) {
                copyPlaneFlipped(static_cast<unsigned char*>(image->data[0]), src->data[0],
                                 src->linesize[0], w, h);
                setGrayRamp(image);
                grayToBinaryIfTwoLevel(image);
                *error = IM_ERR_NONE;
            }
            av_frame_free(&gray);
            return image;
        }
        case Layout::Mono: {
            imImage* image = allocImage(w, h, IM_BINARY, 1, 0);
            if (!image) return nullptr;
            auto* p = static_cast<unsigned char*>(image->data[0]);
            const int white = format == AV_PIX_FMT_MONOBLACK ? 1 : 0;  // what a set bit means
            for (int y = 0; y < h; ++y) {
                const uint8_t* row =
                    frame_->data[0] + static_cast<ptrdiff_t>(y) * frame_->linesize[0];
                unsigned char* out = p + static_cast<size_t>(h - 1 - y) * w;
                for (int x = 0; x < w; ++x) {
                    const int bit = (row[x >> 3] >> (7 - (x & 7))) & 1;
                    out[x] = static_cast<unsigned char>(bit == white ? 1 : 0);
                }
            }
            image->palette[0] = 0x000000;
            image->palette[1] = 0xFFFFFF;
            image->palette_count = 2;
            *error = IM_ERR_NONE;
            return image;
        }
    }
    return nullptr;
}

imImage* PictureReader::loadBitmap(int index, int* error) {
    if (index != 0) {
        *error = IM_ERR_ACCESS;  // every file read here holds one picture
        return nullptr;
    }
    if (!decoded_) {
        decodeError_ = decodeFirstFrame();
        decoded_ = true;
    }
    if (decodeError_ != IM_ERR_NONE) {
        *error = decodeError_;
        return nullptr;
    }
    return makeImage(error);
}

}  // namespace

extern "C" imFile* imFileOpen(const char* file_name, int* error) {
    int ignored = IM_ERR_NONE;
    if (!error) error = &ignored;
    try {
        im_detail::ensureLibraryReady();
        std::unique_ptr<PictureReader> reader(new PictureReader);
        *error = reader->open(file_name);
        return *error == IM_ERR_NONE ? reader.release() : nullptr;
    } catch (const std::bad_alloc&) {
        *error = IM_ERR_MEM;
    } catch (...) {
        *error = IM_ERR_ACCESS;
    }
    return nullptr;
}

extern "C" imImage* imFileLoadBitmap(imFile* ifile, int index, int* error) {
    int ignored = IM_ERR_NONE;
    if (!error) error = &ignored;
    if (!ifile || ifile->kind != _imFile::Kind::Reader) {
        *error = IM_ERR_ACCESS;
        return nullptr;
    }
    try {
        return static_cast<PictureReader*>(ifile)->loadBitmap(index, error);
    } catch (const std::bad_alloc&) {
        *error = IM_ERR_MEM;
    } catch (...) {
        *error = IM_ERR_ACCESS;
    }
    return nullptr;
}

extern "C" void imImageDestroy(imImage* image) {
    if (!image) return;
    if (image->data) std::free(image->data[0]);
    std::free(image->data);
    std::free(image->palette);
    std::free(image);
}
