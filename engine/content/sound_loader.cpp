#include "engine/content/sound_loader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace engine {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& problem) {
    throw std::runtime_error(file.string() + ": " + problem);
}

std::vector<unsigned char> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file, "cannot open file (missing?)");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t u32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

void read_wav(const std::filesystem::path& file, SoundAsset& sound) {
    const std::vector<unsigned char> bytes = read_bytes(file);
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        fail(file, "not a RIFF/WAVE file");
    }

    bool have_fmt = false;
    int channels = 0, rate = 0;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const unsigned char* chunk = bytes.data() + pos;
        const std::uint32_t chunk_size = u32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunk_size < 16 || available < 16) fail(file, "truncated fmt chunk");
            const unsigned char* f = bytes.data() + body;
            if (u16(f) != 1) fail(file, "not PCM (format tag " + std::to_string(u16(f)) + ")");
            channels = u16(f + 2);
            rate = static_cast<int>(u32(f + 4));
            const int bits = u16(f + 14);
            if (bits != 16) fail(file, "not 16-bit PCM (" + std::to_string(bits) + " bits)");
            if (channels < 1 || channels > 2) {
                fail(file, "unsupported channel count " + std::to_string(channels));
            }
            if (rate <= 0 || rate > 192000) fail(file, "bad sample rate " + std::to_string(rate));
            have_fmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_fmt) fail(file, "data chunk before fmt chunk");
            if (chunk_size > available) {
                fail(file, "truncated data (chunk says " + std::to_string(chunk_size) +
                               " bytes, file holds " + std::to_string(available) + ")");
            }
            const std::size_t frame_bytes = 2 * static_cast<std::size_t>(channels);
            if (chunk_size % frame_bytes != 0) fail(file, "data size is not whole frames");
            std::vector<std::int16_t> samples(chunk_size / 2);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i] = static_cast<std::int16_t>(u16(bytes.data() + body + 2 * i));
            }
            sound.sample_rate = rate;
            sound.channels = channels;
            sound.samples = std::move(samples);
            return;
        }
        // Chunks are padded to an even size.
        pos = body + chunk_size + (chunk_size & 1u);
    }
    fail(file, have_fmt ? "no data chunk" : "no fmt chunk");
}

void load_sounds(const std::filesystem::path& content_dir, std::vector<SoundAsset>& out) {
    const std::filesystem::path manifest_path = content_dir / "sounds.json";
    std::ifstream in(manifest_path);
    if (!in) fail(manifest_path, "cannot open file (missing?)");
    nlohmann::json manifest;
    try {
        in >> manifest;
    } catch (const nlohmann::json::exception& e) {
        fail(manifest_path, std::string("malformed JSON: ") + e.what());
    }
    if (!manifest.is_object() || !manifest.contains("sounds") || !manifest["sounds"].is_array()) {
        fail(manifest_path, "expected an object with a \"sounds\" array");
    }

    std::vector<SoundAsset> sounds;
    std::unordered_set<std::string> names;
    const nlohmann::json& list = manifest["sounds"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        const std::string where = "entry " + std::to_string(i);
        auto text = [&](const char* key) {
            if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string()) {
                fail(manifest_path, where + ": missing or non-string \"" + key + "\"");
            }
            return entry[key].get<std::string>();
        };
        if (!entry.is_object() || !entry.contains("index") || !entry["index"].is_number_integer()) {
            fail(manifest_path, where + ": missing or non-integer \"index\"");
        }
        if (entry["index"].get<long long>() != static_cast<long long>(i)) {
            fail(manifest_path, where + ": index mismatch (says " +
                                    std::to_string(entry["index"].get<long long>()) + ")");
        }

        SoundAsset sound;
        sound.name = text("name");
        if (sound.name.empty()) fail(manifest_path, where + ": empty name");
        if (!names.insert(sound.name).second) {
            fail(manifest_path, where + ": duplicate name \"" + sound.name + "\"");
        }
        const std::string kind = text("kind");
        if (kind == "effect") {
            sound.kind = SoundKind::Effect;
        } else if (kind == "music") {
            sound.kind = SoundKind::Music;
        } else {
            fail(manifest_path, where + " (" + sound.name + "): wrong kind \"" + kind +
                                    "\" (expected \"effect\" or \"music\")");
        }
        const std::filesystem::path wav = content_dir / text("file");
        if (!std::filesystem::is_regular_file(wav)) {
            fail(wav, "missing file (sound " + sound.name + ")");
        }
        read_wav(wav, sound);
        if (sound.samples.empty()) fail(wav, "no samples (sound " + sound.name + ")");
        sounds.push_back(std::move(sound));
    }
    out = std::move(sounds);
}

}  // namespace engine
