// Small picture files for tests, made byte by byte or with ImageMagick, in per-test folders.
//
// Pictures here use the imaging layer's row order: row 0 is the BOTTOM row, as in BMP files
// and in the planes imFileLoadBitmap hands out. ppmBytes() and the ImageMagick helpers turn
// the rows over themselves where a format stores the top row first.
#ifndef QUARNEL_TESTS_SUPPORT_PICTURE_FIXTURES_H
#define QUARNEL_TESTS_SUPPORT_PICTURE_FIXTURES_H

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace picture_fixtures {

// The real tools, never a wrapper found earlier on PATH.
inline const char* imageMagickConvert() {
    return "/usr/bin/convert";
}
inline const char* imageMagickIdentify() {
    return "/usr/bin/identify";
}
inline const char* ffmpegTool() {
    return "/usr/bin/ffmpeg";
}
inline const char* ffprobeTool() {
    return "/usr/bin/ffprobe";
}

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// A true-colour picture; pixel (x, y) with y = 0 the bottom row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row after row, bottom row first

    Picture() = default;
    Picture(int w, int h, Rgb fill = {0, 0, 0})
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
    Rgb& at(int x, int y) { return pixels[static_cast<size_t>(x + y * width)]; }
    const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(x + y * width)]; }

    // Interleaved R, G, B bytes in row order (row 0 first): the layout of the video writer.
    std::vector<uint8_t> packedRgb() const {
        std::vector<uint8_t> out;
        out.reserve(pixels.size() * 3);
        for (const Rgb& p : pixels) {
            out.push_back(p.r);
            out.push_back(p.g);
            out.push_back(p.b);
        }
        return out;
    }
};

// A picture whose every pixel differs from every other and that has no mirror symmetry, so
// a swapped channel or a flipped row or column always shows. `seed` varies it (video frames).
inline Picture asymmetricPicture(int width, int height, int seed = 0) {
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.at(x, y) = Rgb{static_cast<uint8_t>(17 + 29 * x + 3 * y + 11 * seed),
                             static_cast<uint8_t>(41 + 37 * y + 5 * x + 7 * seed),
                             static_cast<uint8_t>(200 - 13 * (x + y * width) - 19 * seed)};
    return p;
}

inline void putLe16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

inline void putLe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// A Windows BMP (14-byte file header, 40-byte info header, optional palette) from rows that
// are already packed at `bits` per pixel; each row is padded to 4 bytes here. Rows are given
// bottom row first; topDown stores them top row first with a negative height.
inline std::vector<uint8_t> bmpFromRows(int width, int height, int bits,
                                        const std::vector<std::vector<uint8_t>>& rowsBottomUp,
                                        const std::vector<Rgb>& palette = {},
                                        bool topDown = false) {
    const uint32_t stride = ((static_cast<uint32_t>(width) * bits + 31) / 32) * 4;
    const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(palette.size());
    const uint32_t imageSize = stride * static_cast<uint32_t>(height);
    std::vector<uint8_t> v;
    v.push_back('B');
    v.push_back('M');
    putLe32(v, offset + imageSize);
    putLe32(v, 0);
    putLe32(v, offset);
    putLe32(v, 40);
    putLe32(v, static_cast<uint32_t>(width));
    putLe32(v, static_cast<uint32_t>(topDown ? -height : height));
    putLe16(v, 1);
    putLe16(v, static_cast<uint32_t>(bits));
    putLe32(v, 0);  // no compression
    putLe32(v, imageSize);
    putLe32(v, 2835);
    putLe32(v, 2835);
    putLe32(v, static_cast<uint32_t>(palette.size()));
    putLe32(v, 0);
    for (const Rgb& c : palette) {
        v.push_back(c.b);
        v.push_back(c.g);
        v.push_back(c.r);
        v.push_back(0);
    }
    for (int i = 0; i < height; ++i) {
        const std::vector<uint8_t>& row =
            rowsBottomUp[static_cast<size_t>(topDown ? height - 1 - i : i)];
        std::vector<uint8_t> padded(row);
        padded.resize(stride, 0);
        v.insert(v.end(), padded.begin(), padded.end());
    }
    return v;
}

// A 24-bit BMP of the picture (blue, green, red on disk).
inline std::vector<uint8_t> bmp24(const Picture& p, bool topDown = false) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb& c = p.at(x, y);
            rows[static_cast<size_t>(y)].insert(rows[static_cast<size_t>(y)].end(),
                                                {c.b, c.g, c.r});
        }
    return bmpFromRows(p.width, p.height, 24, rows, {}, topDown);
}

// A 32-bit BMP of the picture; the fourth byte of pixel i is alpha[i % alpha.size()].
inline std::vector<uint8_t> bmp32(const Picture& p, const std::vector<uint8_t>& alpha) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb& c = p.at(x, y);
            const uint8_t a = alpha[static_cast<size_t>(x + y * p.width) % alpha.size()];
            rows[static_cast<size_t>(y)].insert(rows[static_cast<size_t>(y)].end(),
                                                {c.b, c.g, c.r, a});
        }
    return bmpFromRows(p.width, p.height, 32, rows);
}

// A palette BMP of 1, 4 or 8 bits per pixel; indices row after row, bottom row first.
inline std::vector<uint8_t> paletteBmp(int width, int height, int bits,
                                       const std::vector<Rgb>& palette,
                                       const std::vector<uint8_t>& indices) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    const int perByte = 8 / bits;
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t>& row = rows[static_cast<size_t>(y)];
        row.assign(static_cast<size_t>((width + perByte - 1) / perByte), 0);
        for (int x = 0; x < width; ++x) {
            const uint8_t index = indices[static_cast<size_t>(x + y * width)];
            const int shift = 8 - bits * (x % perByte + 1);  // leftmost pixel in the high bits
            row[static_cast<size_t>(x / perByte)] |= static_cast<uint8_t>(index << shift);
        }
    }
    return bmpFromRows(width, height, bits, rows, palette);
}

// A binary PPM (P6): the top row first, as that format stores it.
inline std::vector<uint8_t> ppmBytes(const Picture& p) {
    const std::string header =
        "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    std::vector<uint8_t> v(header.begin(), header.end());
    for (int y = p.height - 1; y >= 0; --y)
        for (int x = 0; x < p.width; ++x)
            v.insert(v.end(), {p.at(x, y).r, p.at(x, y).g, p.at(x, y).b});
    return v;
}

inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

inline bool writeTextFile(const std::string& path, const std::string& text) {
    return writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The whole file; empty when it cannot be read.
inline std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

inline bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Names in a folder, without "." and "..", in directory order.
inline std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

// Quotes one argument for /bin/sh.
inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Runs a shell command; returns its exit status (-1 when it could not run) and, when
// `output` is given, what it wrote to stdout.
inline int runCommand(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int status = ::pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes `picture` through ImageMagick: `outputSpec` is convert's output argument with its
// format prefix (e.g. "PNG24:/tmp/x/a.bmp" makes a true-colour PNG named .bmp) and
// `options` any options that go before it (e.g. "-type Palette"). True on success.
inline bool convertWithImageMagick(const Picture& picture, const std::string& scratchPpm,
                                   const std::string& options, const std::string& outputSpec) {
    if (!writeFile(scratchPpm, ppmBytes(picture))) return false;
    const std::string command = std::string(imageMagickConvert()) + " " + shellQuote(scratchPpm) +
                                " " + options + " " + shellQuote(outputSpec) + " 2>&1";
    const bool ok = runCommand(command) == 0;
    ::unlink(scratchPpm.c_str());
    return ok;
}

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it on destruction.
class TempDir {
  public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quarnel-test-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        path_ = buf.data();
    }
    ~TempDir() { removeTree(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    static void removeTree(const std::string& path) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) return;
        if (S_ISDIR(st.st_mode)) {
            ::chmod(path.c_str(), 0700);
            for (const std::string& name : listFolder(path)) removeTree(path + "/" + name);
            ::rmdir(path.c_str());
        } else {
            ::unlink(path.c_str());
        }
    }

    std::string path_;
};

}  // namespace picture_fixtures

#endif
