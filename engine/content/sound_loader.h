// Loads the game's sounds: content/sounds.json lists every sound in index order and
// names a 16-bit PCM WAV file for each. Effects are read into memory; music is streamed
// from its file while it plays.
//
//   { "sounds": [ { "index": 0, "name": "snd_music_title",
//                   "file": "sounds/music/title.wav", "kind": "music" }, ... ] }
//
// "file" is relative to the content folder; "kind" is "effect" or "music".
#pragma once
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/core/assets.h"

namespace engine {

// Replaces `out` with the sounds of `content_dir`/sounds.json. On any problem (missing
// file, malformed manifest, not a RIFF/WAVE PCM16 file, truncated data, wrong kind,
// duplicate name, index out of order) throws std::runtime_error whose message starts
// with the offending file's path; `out` is then left unchanged.
void load_sounds(const std::filesystem::path& content_dir, std::vector<SoundAsset>& out);
// The same with the manifest's text given; the WAV files are still read from `content_dir`.
void load_sounds(const std::filesystem::path& content_dir, std::string_view manifest_text,
                 std::vector<SoundAsset>& out);
void load_sounds(const std::filesystem::path& content_dir, SoundTable& out);

// Reads one WAV file into `sound`'s sample_rate, channels and samples; throws like
// load_sounds. Accepts PCM with 16 bits per sample, 1 or 2 channels.
void read_wav(const std::filesystem::path& file, SoundAsset& sound);
// The same checks, but the samples stay in the file: sets `sound.stream` (music plays from
// its file through a SoundStream) and leaves `samples` empty.
void open_wav_stream(const std::filesystem::path& file, SoundAsset& sound);

}  // namespace engine
