// imSaveRGB: three bottom-up planes written as an uncompressed 24-bit BMP by FFmpeg's BMP
// encoder, which produces the whole file (headers, bottom-up padded rows) as one packet.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include "platform/imaging/im_private.h"

namespace {

struct EncoderState {
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~EncoderState() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
    }
};

int errorFromAv(int err) {
    return err == AVERROR(ENOMEM) ? IM_ERR_MEM : IM_ERR_ACCESS;
}

// Encodes the planes into `state.packet`: a complete BMP file.
int encodeBmp(EncoderState& state, int width, int height, const unsigned char* red,
              const unsigned char* green, const unsigned char* blue) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_BMP);
    if (!codec) return IM_ERR_FORMAT;
    state.encoder = avcodec_alloc_context3(codec);
    state.frame = av_frame_alloc();
    state.packet = av_packet_alloc();
    if (!state.encoder || !state.frame || !state.packet) return IM_ERR_MEM;

    AVCodecContext* enc = state.encoder;
    // FFmpeg's own limit on a picture's size, tested as opening the encoder tests it; refused
    // here so that the answer does not depend on why opening might fail.
    if (av_image_check_size2(static_cast<unsigned>(width), static_cast<unsigned>(height),
                             enc->max_pixels, AV_PIX_FMT_NONE, 0, nullptr) < 0)
        return IM_ERR_DATA;
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_BGR24;
    enc->time_base = AVRational{1, 1};
    int err = avcodec_open2(enc, codec, nullptr);
    if (err < 0) return err == AVERROR(ENOMEM) ? IM_ERR_MEM : IM_ERR_DATA;

    AVFrame* frame = state.frame;
    frame->format = AV_PIX_FMT_BGR24;
    frame->width = width;
    frame->height = height;
    err = av_frame_get_buffer(frame, 0);
    if (err < 0) return errorFromAv(err);

    // The planes run bottom-up and FFmpeg's frames top-down; the encoder turns the rows
    // back when it writes the file.
    for (int y = 0; y < height; ++y) {
        const size_t src = static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width);
        uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < width; ++x) {
            row[3 * x] = blue[src + x];
            row[3 * x + 1] = green[src + x];
            row[3 * x + 2] = red[src + x];
        }
    }
    frame->pts = 0;

    err = avcodec_send_frame(enc, frame);
    if (err < 0) return errorFromAv(err);
    err = avcodec_receive_packet(enc, state.packet);
    if (err < 0) return errorFromAv(err);
    return IM_ERR_NONE;
}

}  // namespace

namespace im_detail {

bool bmpFitsSizeField(int width, int height) {
    if (width < 1 || height < 1) return false;
    // A BMP states its file size in 32 bits: both headers and every row padded to a multiple
    // of four bytes must fit. Every picture that FFmpeg's encoder takes fits today; the
    // format's own bound is kept all the same.
    const uint64_t row = (3 * static_cast<uint64_t>(width) + 3) / 4 * 4;
    return 14 + 40 + row * static_cast<uint64_t>(height) <= 0xFFFFFFFFu;
}

}  // namespace im_detail

extern "C" int imSaveRGB(int width, int height, int format, unsigned char* red,
                         unsigned char* green, unsigned char* blue, const char* file_name) {
    try {
        im_detail::ensureLibraryReady();
        // BMP is the only format offered; its RGB pictures have one compression, none, so the
        // compression byte is not looked at.
        if ((format & 0xFF) != IM_BMP) return IM_ERR_FORMAT;
        if (!im_detail::bmpFitsSizeField(width, height)) return IM_ERR_DATA;
        if (!red || !green || !blue) return IM_ERR_DATA;
        if (!file_name || !*file_name) return IM_ERR_OPEN;

        // Encode first, so that a picture that cannot be encoded never touches the folder.
        EncoderState state;
        int result = encodeBmp(state, width, height, red, green, blue);
        if (result != IM_ERR_NONE) return result;

        im_detail::AtomicOutput out;
        result = out.create(file_name);
        if (result != IM_ERR_NONE) return result;
        result = out.writeAll(state.packet->data, static_cast<size_t>(state.packet->size));
        if (result != IM_ERR_NONE) return result;  // out's destructor removes the temporary
        return out.commit();
    } catch (const std::bad_alloc&) {
        return IM_ERR_MEM;
    } catch (...) {
        return IM_ERR_ACCESS;
    }
}
