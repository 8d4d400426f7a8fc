// Operating-system services: save area, settings files, outside programs, URLs.
#pragma once

namespace engine {

class Platform {
public:
};

}  // namespace engine
