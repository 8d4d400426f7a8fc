// Audio mixer state: playing sound instances, per-asset gains.
#pragma once

namespace engine {

class Mixer {
public:
};

}  // namespace engine
