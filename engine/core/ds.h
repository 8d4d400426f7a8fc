// The runner's data structures (ds_list, ds_map, ds_grid, ds_queue, ds_priority, ds_stack).
#pragma once

namespace engine {

class DsStore {
public:
};

}  // namespace engine
