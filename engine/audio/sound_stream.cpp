/*
 * Reads one streamed sound's 16-bit little-endian samples from its file a block at a time, and
 * refills the block whenever sample() asks for a frame outside it.
 */
#include "engine/audio/sound_stream.h"

#include <algorithm>

namespace engine {

SoundStream::SoundStream(const SoundAsset& sound)
    : in_(sound.stream.path, std::ios::binary),
      offset_(sound.stream.offset),
      frames_(sound.stream.frames),
      channels_(std::max(sound.channels, 1)),
      readable_(static_cast<bool>(in_)),
      block_(static_cast<std::size_t>(kBlockFrames * channels_)),
      bytes_(block_.size() * 2) {}

void SoundStream::load(long long frame) {
    first_ = frame;
    // The frames left from this one, at most a block: with 10000 frames, a load at frame 8192
    // takes 1808, and a frame past the end takes none.
    loaded_ = std::clamp(frames_ - frame, 0LL, kBlockFrames);
    const std::size_t n = static_cast<std::size_t>(loaded_ * channels_);
    std::fill(block_.begin(), block_.end(), std::int16_t{0});
    if (!readable_ || n == 0) return;
    // Clears a failed or end-of-file state left by an earlier read, so the seek works.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset_ + static_cast<std::uint64_t>(frame) *
                                                        static_cast<std::uint64_t>(channels_) * 2));
    in_.read(reinterpret_cast<char*>(bytes_.data()), static_cast<std::streamsize>(n * 2));
    // A file cut short since loading gives silence where its samples are gone.
    const auto got = static_cast<std::size_t>(std::max<std::streamsize>(in_.gcount(), 0)) / 2;
    for (std::size_t i = 0; i < got; ++i) {
        block_[i] = static_cast<std::int16_t>(bytes_[2 * i] | bytes_[2 * i + 1] << 8);
    }
}

}  // namespace engine
