// WAV file bytes for tests, written field by field so a test can break exactly one thing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testing_wav {

struct WavSpec {
    std::string riff = "RIFF", wave = "WAVE";
    std::uint16_t format = 1, channels = 1, bits = 16;
    std::uint32_t rate = 22050;
    std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768, 5};
    std::int64_t data_size_override = -1;  // claim a different data size than written
    bool odd_extra_chunk = false;          // an odd-sized chunk (padded) before the data
};

inline void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
inline void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xffff));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}

inline std::string wav_bytes(const WavSpec& w) {
    std::string body = w.wave + "fmt ";
    put32(body, 16);
    put16(body, w.format);
    put16(body, w.channels);
    put32(body, w.rate);
    put32(body, w.rate * w.channels * w.bits / 8);
    put16(body, static_cast<std::uint16_t>(w.channels * w.bits / 8));
    put16(body, w.bits);
    if (w.odd_extra_chunk) {
        body += "LIST";
        put32(body, 3);
        body += std::string("abc") + '\0';  // pad byte
    }
    body += "data";
    const auto real = static_cast<std::uint32_t>(w.samples.size() * 2);
    put32(body,
          w.data_size_override >= 0 ? static_cast<std::uint32_t>(w.data_size_override) : real);
    for (std::int16_t s : w.samples) put16(body, static_cast<std::uint16_t>(s));
    std::string out = w.riff;
    put32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

}  // namespace testing_wav
