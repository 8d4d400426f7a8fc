// One playing copy's reader of a streamed sound (music): it keeps a block of samples from
// the file around the frames being mixed, so a track never sits in memory whole.
#pragma once
#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/core/assets.h"

namespace engine {

class SoundStream {
public:
    // Opens the sound's file; a file that cannot be read any more plays silence.
    explicit SoundStream(const SoundAsset& sound);
    bool readable() const { return readable_; }
    // Sample `ch` of `frame` (0 <= frame < the sound's frame count).
    std::int16_t sample(long long frame, int ch) {
        if (frame < first_ || frame >= first_ + loaded_) load(frame);
        const long long i = (frame - first_) * channels_ + ch;
        return i >= 0 && i < static_cast<long long>(block_.size()) ? block_[i] : 0;
    }

    static constexpr long long kBlockFrames = 4096;

private:
    void load(long long frame);

    std::ifstream in_;
    std::uint64_t offset_ = 0;
    long long frames_ = 0;
    int channels_ = 1;
    bool readable_ = false;
    long long first_ = 0, loaded_ = 0;
    std::vector<std::int16_t> block_;
    std::vector<unsigned char> bytes_;
};

}  // namespace engine
