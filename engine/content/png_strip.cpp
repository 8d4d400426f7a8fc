// Decoding a PNG strip into its frames. The content tools write 8-bit RGBA pictures without
// interlacing; those are inflated with stb's inflate and unfiltered here, a single frame in
// its own pixels, several through a buffer the caller keeps between pictures, so that a
// picture touches little memory beyond its frames: fresh memory costs more than the decoding.
// Any other PNG, and any that this path cannot read, goes through stb_image, which also words
// the errors.
#include "engine/content/png_strip.h"

#include <stb/stb_image.h>

#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <span>

#include "engine/platform/machine.h"

namespace engine {

namespace {

struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};

std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::string size_problem(int pw, int ph, int count, int w, int h) {
    return "image is " + std::to_string(pw) + " x " + std::to_string(ph) + ", expected " +
           std::to_string(count) + " frames of " + std::to_string(w) + " x " + std::to_string(h);
}

bool wrong_size(int pw, int ph, int count, int w, int h) {
    return count < 1 || w < 1 || h < 1 || pw != static_cast<long long>(count) * w || ph != h;
}

void copy_row(std::uint32_t* to, const unsigned char* p, int w) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(to, p, static_cast<std::size_t>(w) * 4);  // R, G, B, A: the packing
    } else {
        for (int x = 0; x < w; ++x, p += 4) {
            to[x] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                    std::uint32_t(p[3]) << 24;
        }
    }
}

// The zlib stream of a PNG whose pixels are plain 8-bit RGBA rows; false for any other kind,
// and for anything stb_image would refuse, so that stb then reads it and says why.
struct PlainRgba {
    int width = 0, height = 0;
    std::span<const unsigned char> zlib;
};

bool find_plain_rgba(const std::string& bytes, std::string& joined, PlainRgba& out) {
    static constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    std::size_t pos = 8;
    bool header = false;
    std::span<const unsigned char> first;
    int parts = 0;
    joined.clear();
    for (;;) {
        if (size - pos < 12) return false;  // no IEND
        const std::size_t len = be32(data + pos);
        const unsigned char* type = data + pos + 4;
        const unsigned char* body = data + pos + 8;
        if (len > size - pos - 12) return false;
        auto is = [&](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (is("IHDR")) {
            if (header || pos != 8 || len != 13) return false;
            const std::uint32_t w = be32(body), h = be32(body + 4);
            // stb's limits: sides up to 2^24, and the inflated rows' size in an int
            if (w == 0 || h == 0 || w > (1u << 24) || h > (1u << 24)) return false;
            if ((std::uint64_t{w} * 4 + 1) * h > INT_MAX) return false;
            if (body[8] != 8 || body[9] != 6 || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;  // 8-bit RGBA, deflate, adaptive filters, not interlaced
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
            header = true;
        } else if (!header) {
            return false;
        } else if (is("IDAT")) {
            if (parts == 1) joined.assign(first.begin(), first.end());
            if (parts >= 1) joined.append(reinterpret_cast<const char*>(body), len);
            if (parts == 0) first = {body, len};
            ++parts;
        } else if (is("IEND")) {
            break;
        } else if ((type[0] & 0x20) == 0 || is("tRNS")) {
            return false;  // a critical chunk other than these, or transparency stb refuses
        }
        pos += 12 + len;
    }
    if (parts == 0) return false;
    out.zlib = parts == 1
                   ? first
                   : std::span<const unsigned char>(
                         reinterpret_cast<const unsigned char*>(joined.data()), joined.size());
    return true;
}

unsigned char paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Adds each byte of b to the byte of a in the same place, without carries between them.
std::uint32_t add_bytes(std::uint32_t a, std::uint32_t b) {
    return ((a & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu)) ^ ((a ^ b) & 0x80808080u);
}

// Undoes one row's filter in place; `prior` is the row above, unfiltered (zeros for the
// first). n bytes of 4-byte pixels. False for an unknown filter.
bool unfilter(unsigned char filter, unsigned char* cur, const unsigned char* prior, std::size_t n) {
    switch (filter) {
        case 0:
            return true;
        case 1: {
            std::uint32_t left = 0;
            for (std::size_t i = 0; i < n; i += 4) {
                std::uint32_t px;
                std::memcpy(&px, cur + i, 4);
                left = add_bytes(px, left);
                std::memcpy(cur + i, &left, 4);
            }
            return true;
        }
        case 2:
            for (std::size_t i = 0; i < n; ++i)
                cur[i] = static_cast<unsigned char>(cur[i] + prior[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < 4; ++i)
                cur[i] = static_cast<unsigned char>(cur[i] + (prior[i] >> 1));
            for (std::size_t i = 4; i < n; ++i)
                cur[i] = static_cast<unsigned char>(cur[i] + ((cur[i - 4] + prior[i]) >> 1));
            return true;
        case 4:
            for (std::size_t i = 0; i < 4; ++i)
                cur[i] = static_cast<unsigned char>(cur[i] + prior[i]);
            for (std::size_t i = 4; i < n; ++i)
                cur[i] =
                    static_cast<unsigned char>(cur[i] + paeth(cur[i - 4], prior[i], prior[i - 4]));
            return true;
        default:
            return false;
    }
}

bool inflate(const PlainRgba& pic, unsigned char* to, std::size_t raw) {
    return stbi_zlib_decode_buffer(reinterpret_cast<char*>(to), static_cast<int>(raw),
                                   reinterpret_cast<const char*>(pic.zlib.data()),
                                   static_cast<int>(pic.zlib.size())) == static_cast<int>(raw);
}

// A vector of at least `size` elements whose storage, when it has to grow, asks for large
// pages.
template <class T>
T* grow(std::vector<T>& v, std::size_t size) {
    if (v.capacity() < size) {
        v = {};
        v.reserve(size);
        prefer_large_pages(v.data(), size * sizeof(T));
    }
    v.resize(size);
    return v.data();
}

// One frame is inflated into its own pixels and unfiltered there: row y's filtered bytes
// start at y * (n + 1) + 1 and its pixels go to y * n, before anything still to be read.
bool decode_in_place(const PlainRgba& pic, std::size_t n, std::size_t raw, Image& img,
                     std::vector<unsigned char>& zeros) {
    img.width = pic.width;
    img.height = pic.height;
    auto* bytes = reinterpret_cast<unsigned char*>(grow(img.pixels, (raw + 3) / 4));
    if (!inflate(pic, bytes, raw)) return false;
    zeros.assign(n, 0);
    const unsigned char* prior = zeros.data();
    for (std::size_t y = 0; y < static_cast<std::size_t>(pic.height); ++y) {
        const unsigned char filter = bytes[y * (n + 1)];
        unsigned char* row = bytes + y * n;
        std::memmove(row, bytes + y * (n + 1) + 1, n);
        if (!unfilter(filter, row, prior, n)) return false;
        prior = row;
    }
    img.pixels.resize(static_cast<std::size_t>(pic.width) * pic.height);
    if constexpr (std::endian::native != std::endian::little) {
        for (std::uint32_t& p : img.pixels) p = __builtin_bswap32(p);  // R, G, B, A bytes
    }
    return true;
}

// Several frames: inflated into `scratch`, unfiltered there row by row, each row's pieces
// copied into the frames.
bool decode_frames(const PlainRgba& pic, std::size_t n, std::size_t raw, int count, int w, int h,
                   std::vector<Image>& out, std::vector<unsigned char>& scratch) {
    // A row of zeros first: the row above the first.
    unsigned char* zeros = grow(scratch, n + raw);
    std::memset(zeros, 0, n);
    unsigned char* rows = zeros + n;
    if (!inflate(pic, rows, raw)) return false;
    out.reserve(static_cast<std::size_t>(count));
    for (int f = 0; f < count; ++f) out.emplace_back(w, h);
    const unsigned char* prior = zeros;
    for (int y = 0; y < h; ++y) {
        unsigned char* row = rows + static_cast<std::size_t>(y) * (n + 1);
        if (!unfilter(row[0], row + 1, prior, n)) return false;
        for (int f = 0; f < count; ++f)
            copy_row(out[f].pixels.data() + static_cast<std::size_t>(y) * w,
                     row + 1 + static_cast<std::size_t>(f) * w * 4, w);
        prior = row + 1;
    }
    return true;
}

bool decode_plain_rgba(const PngFile& png, int count, int w, int h, std::vector<Image>& out,
                       std::vector<unsigned char>& scratch) {
    std::string joined;
    PlainRgba pic;
    if (!find_plain_rgba(png.bytes, joined, pic) || wrong_size(pic.width, pic.height, count, w, h))
        return false;
    const std::size_t n = static_cast<std::size_t>(pic.width) * 4;
    const std::size_t raw = (n + 1) * static_cast<std::size_t>(pic.height);
    out.clear();
    if (count > 1) return decode_frames(pic, n, raw, count, w, h, out, scratch);
    out.emplace_back();
    return decode_in_place(pic, n, raw, out[0], scratch);
}

}  // namespace

bool decode_png_strip(const PngFile& png, int count, int w, int h, std::vector<Image>& out,
                      std::string& error, std::vector<unsigned char>& scratch) {
    if (decode_plain_rgba(png, count, w, h, out, scratch)) return true;
    out.clear();
    int pw = 0, ph = 0, n = 0;
    std::unique_ptr<unsigned char, StbFree> data(
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.bytes.data()),
                              static_cast<int>(png.bytes.size()), &pw, &ph, &n, 4));
    if (!data) {
        error = std::string("cannot read PNG: ") + stbi_failure_reason();
        return false;
    }
    if (wrong_size(pw, ph, count, w, h)) {
        error = size_problem(pw, ph, count, w, h);
        return false;
    }
    out.reserve(static_cast<std::size_t>(count));
    for (int f = 0; f < count; ++f) {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            copy_row(img.pixels.data() + static_cast<std::size_t>(y) * w,
                     data.get() + (static_cast<std::size_t>(y) * pw + f * w) * 4, w);
        out.push_back(std::move(img));
    }
    return true;
}

bool decode_png_strip(const PngFile& png, int count, int w, int h, std::vector<Image>& out,
                      std::string& error) {
    std::vector<unsigned char> scratch;
    return decode_png_strip(png, count, w, h, out, error, scratch);
}

}  // namespace engine
