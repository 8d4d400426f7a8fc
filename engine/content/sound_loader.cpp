/*
 * Loads the sound list from the content folder's manifest and checks each entry: its index must
 * equal its position, its name must be non-empty and unique, its kind must be effect or music, and
 * its file must be readable. Each WAV goes through open_wav, then read_layout, which walks the
 * RIFF chunks reading only chunk headers and the fmt body. Effects then have their data chunk
 * decoded into int16 samples, while music only records where its samples lie and how many frames
 * it has. Every problem goes through fail, which throws ContentError. Entries are gathered in a
 * local list and moved into `out` only after all of them pass.
 */
#include "engine/content/sound_loader.h"

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "engine/content/content_loader.h"
#include "engine/core/printable.h"
#include "engine/platform/read_file.h"

namespace engine {

namespace {

// [[noreturn]] lets callers such as read_layout end on a fail call without a return after it. The
// message is the file's path, a colon and the problem, passed through printable.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& problem) {
    throw ContentError(printable(file.string() + ": " + problem));
}

// Little-endian: the bytes 01 02 03 04 give 0x04030201. p[3] is widened to 32 bits before its
// shift, since a promoted int shifted by 24 would overflow for bytes of 0x80 and up.
std::uint32_t u32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Little-endian, so the bytes 34 12 give 0x1234.
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Where a PCM16 WAV file keeps its samples; only chunk headers and the format are read.
struct WavLayout {
    // Taken from the fmt chunk: channels is 1 or 2, and rate is between 1 and 192000.
    int rate = 0, channels = 0;
    // File position of the first byte of the data chunk's body.
    std::uint64_t data_offset = 0;
    // Always a whole number of frames, and never more than the bytes left in the file after the
    // chunk header.
    std::uint32_t data_bytes = 0;
};

// Finds the file size by seeking to the end, then reads fixed-size pieces at absolute positions.
// It returns at the first data chunk found after a fmt chunk. Running out of chunks without one
// fails.
WavLayout read_layout(std::ifstream& in, const std::filesystem::path& file) {
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < 0) fail(file, "cannot read file");
    const auto size = static_cast<std::size_t>(end);
    auto read_at = [&](std::size_t pos, unsigned char* out, std::size_t n) {
        // clear() comes before each seek so that a state left by an earlier read or by the seek to
        // the end cannot make the seek or read fail.
        in.clear();
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)))
            fail(file, "cannot read file");
    };
    unsigned char head[12];
    // Checked before reading, so a file shorter than the 12-byte RIFF header fails with the format
    // message rather than a read error.
    if (size < 12) fail(file, "not a RIFF/WAVE file");
    read_at(0, head, 12);
    // "RIFF" is read at offset 0 and "WAVE" at offset 8. The RIFF size field between them is not
    // checked.
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
        fail(file, "not a RIFF/WAVE file");
    }

    bool have_fmt = false;
    WavLayout w;
    std::size_t pos = 12;
    // Each chunk starts with an 8-byte header: a 4-byte id, then a 4-byte little-endian body size.
    // The loop stops when a full header no longer fits.
    while (pos + 8 <= size) {
        unsigned char chunk[8];
        read_at(pos, chunk, 8);
        const std::uint32_t chunk_size = u32(chunk + 4);
        const std::size_t body = pos + 8;
        // Cannot underflow, since the loop condition keeps body at or below size.
        const std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fmt body must be at least 16 bytes, both as declared and as present in the file.
            // A longer fmt chunk has its extra bytes skipped by the advance below.
            if (chunk_size < 16 || available < 16) fail(file, "truncated fmt chunk");
            unsigned char f[16];
            read_at(body, f, 16);
            // Format tag 1 is integer PCM. Channels are read at offset 2, the rate at 4 and bits
            // per sample at 14. Byte rate and block align are not read.
            if (u16(f) != 1) fail(file, "not PCM (format tag " + std::to_string(u16(f)) + ")");
            w.channels = u16(f + 2);
            w.rate = static_cast<int>(u32(f + 4));
            const int bits = u16(f + 14);
            if (bits != 16) fail(file, "not 16-bit PCM (" + std::to_string(bits) + " bits)");
            if (w.channels < 1 || w.channels > 2) {
                fail(file, "unsupported channel count " + std::to_string(w.channels));
            }
            if (w.rate <= 0 || w.rate > 192000) {
                fail(file, "bad sample rate " + std::to_string(w.rate));
            }
            have_fmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The frame size and later checks depend on the channel count, so a data chunk seen
            // before any fmt chunk is rejected.
            if (!have_fmt) fail(file, "data chunk before fmt chunk");
            // For example, a chunk declaring 1000 bytes with 600 left in the file fails here and
            // reports both numbers.
            if (chunk_size > available) {
                fail(file, "truncated data (chunk says " + std::to_string(chunk_size) +
                               " bytes, file holds " + std::to_string(available) + ")");
            }
            // Two bytes per sample times the channel count, so a stereo frame is 4 bytes and a
            // 10-byte stereo data chunk is rejected.
            const std::size_t frame_bytes = 2 * static_cast<std::size_t>(w.channels);
            if (chunk_size % frame_bytes != 0) fail(file, "data size is not whole frames");
            w.data_offset = body;
            w.data_bytes = chunk_size;
            // Chunks after the first data chunk are never read.
            return w;
        }
        // Chunks are padded to an even size.
        pos = body + chunk_size + (chunk_size & 1u);
    }
    // Reached only when the chunk walk ends without a data chunk. The message says whether a fmt
    // chunk was seen.
    fail(file, have_fmt ? "no data chunk" : "no fmt chunk");
}

std::ifstream open_wav(const std::filesystem::path& file) {
    // Checked first: opening a pipe would wait for a writer, and "missing" would be wrong
    // for a folder or a file without read permission.
    if (const std::string problem = unreadable_file(file); !problem.empty()) fail(file, problem);
    // The stream is returned by move to the caller, which goes on reading from it.
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file, "cannot read file");
    return in;
}

}  // namespace

// Reads the whole data chunk in one read, then turns each byte pair into a signed sample. For
// example, FF 7F gives 32767 and 00 80 gives -32768. A zero-byte data chunk leaves samples empty.
// Resetting `stream` afterward makes streamed() false, so the sound plays from memory.
void read_wav(const std::filesystem::path& file, SoundAsset& sound) {
    std::ifstream in = open_wav(file);
    const WavLayout w = read_layout(in, file);
    std::vector<unsigned char> bytes(w.data_bytes);
    // Clears any state left by read_layout before seeking to the data.
    in.clear();
    in.seekg(static_cast<std::streamoff>(w.data_offset));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        fail(file, "cannot read file");
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(u16(bytes.data() + 2 * i));
    }
    sound.sample_rate = w.rate;
    sound.channels = w.channels;
    sound.samples = std::move(samples);
    sound.stream = {};
}

// Runs the same checks as read_wav, but reads no samples. The stream closes when `in` goes out of
// scope, and the sound keeps only the path, offset and frame count. With 2LL the division is done
// in long long: 176400 data bytes in stereo give 176400 / 4 = 44100 frames.
void open_wav_stream(const std::filesystem::path& file, SoundAsset& sound) {
    std::ifstream in = open_wav(file);
    const WavLayout w = read_layout(in, file);
    sound.sample_rate = w.rate;
    sound.channels = w.channels;
    sound.samples.clear();
    sound.stream = {file.string(), w.data_offset, w.data_bytes / (2LL * w.channels)};
}

// Reads at most 64 MiB of manifest. Anything short of the whole text fails with the reader's error
// before any parsing.
void load_sounds(const std::filesystem::path& content_dir, std::vector<SoundAsset>& out) {
    // Far above any real manifest.
    constexpr std::size_t kMaxManifestBytes = std::size_t{64} << 20;
    const std::filesystem::path manifest_path = content_dir / "sounds.json";
    const FileText text = read_file_capped(manifest_path, kMaxManifestBytes);
    if (!text.whole()) fail(manifest_path, "cannot open file (" + text.error + ")");
    load_sounds(content_dir, text.text, out);
}

// The depth check runs before parsing. Then the root must be an object holding a "sounds" array,
// and entries are checked one by one in array order, with the first problem ending the load.
void load_sounds(const std::filesystem::path& content_dir, std::string_view manifest_text,
                 std::vector<SoundAsset>& out) {
    const std::filesystem::path manifest_path = content_dir / "sounds.json";
    if (!json_depth_within(manifest_text, kMaxJsonDepth))
        fail(manifest_path, "malformed JSON: nested too deep");
    nlohmann::json manifest;
    try {
        manifest = nlohmann::json::parse(manifest_text);
    } catch (const nlohmann::json::exception& e) {
        fail(manifest_path, std::string("malformed JSON: ") + e.what());
    }
    if (!manifest.is_object() || !manifest.contains("sounds") || !manifest["sounds"].is_array()) {
        fail(manifest_path, "expected an object with a \"sounds\" array");
    }

    // Sounds are gathered here and `out` is assigned only after the loop, so any fail leaves the
    // caller's list as it was.
    std::vector<SoundAsset> sounds;
    // Names are compared exactly, so names differing only in case are both accepted.
    std::unordered_set<std::string> names;
    const nlohmann::json& list = manifest["sounds"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        const std::string where = "entry " + std::to_string(i);
        // Fails for a missing key, a non-string value, or an entry that is not an object.
        auto text = [&](const char* key) {
            if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string()) {
                fail(manifest_path, where + ": missing or non-string \"" + key + "\"");
            }
            return entry[key].get<std::string>();
        };
        // The index is checked first, so a non-object entry is reported as missing its index.
        if (!entry.is_object() || !entry.contains("index") || !entry["index"].is_number_integer()) {
            fail(manifest_path, where + ": missing or non-integer \"index\"");
        }
        // Entries must be listed 0, 1, 2 and so on. If the second entry says 2, the error is
        // "entry 1: index mismatch (says 2)".
        if (entry["index"].get<long long>() != static_cast<long long>(i)) {
            fail(manifest_path, where + ": index mismatch (says " +
                                    std::to_string(entry["index"].get<long long>()) + ")");
        }

        SoundAsset sound;
        sound.name = text("name");
        if (sound.name.empty()) fail(manifest_path, where + ": empty name");
        // insert returns false in .second when the name was already present.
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
        // The entry's "file" text is resolved relative to the content folder. The where text
        // labels any error about it.
        const std::filesystem::path wav =
            content_file(content_dir, manifest_path, where + " (" + sound.name + ")", text("file"));
        // Checked here so that the message names the sound. open_wav repeats the check without
        // that name.
        if (const std::string problem = unreadable_file(wav); !problem.empty()) {
            fail(wav, problem + " (sound " + sound.name + ")");
        }
        // Music is long and plays one track at a time: it stays in its file.
        if (sound.kind == SoundKind::Music) {
            open_wav_stream(wav, sound);
        } else {
            read_wav(wav, sound);
        }
        // Rejects an empty data chunk, whether the sound was read into memory or set up for
        // streaming.
        if (sound.frame_count() == 0) fail(wav, "no samples (sound " + sound.name + ")");
        sounds.push_back(std::move(sound));
    }
    out = std::move(sounds);
}

// Loads into a plain list first. The SoundTable constructor then puts each sound in its own shared
// slot, in index order.
void load_sounds(const std::filesystem::path& content_dir, SoundTable& out) {
    std::vector<SoundAsset> sounds;
    load_sounds(content_dir, sounds);
    out = SoundTable(std::move(sounds));
}

}  // namespace engine
