// Where a share went, as the platform reports it when sharing has finished. The platforms in
// use only ever report the default target.
#pragma once

#include <cstdint>

enum class ShareTarget : int32_t {
    DEFAULT = 0,
};
