#include "engine/core/runner.h"
