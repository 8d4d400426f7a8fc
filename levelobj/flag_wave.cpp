#include "levelobj/flag_wave.h"

#include <algorithm>
#include <cmath>

#include "engine/api/draw.h"
#include "engine/core/maths.h"

namespace game {

namespace {
// The counter's step: a third, as written, so the last strip ends just short of the edge.
constexpr double kStripStep = 0.3333;
// Strips drawn beyond each side of the visible area: a strip is a few pixels wide and its
// counter only close to k steps.
constexpr double kSpareStrips = 4;
}  // namespace

double strip_counter(long long k) {
    double i = 0;
    while (k > 0) {
        i += kStripStep;
        --k;
        // From here on, every addition whose sum stays below the next power of two adds the
        // same rounded step d, unless the step falls exactly halfway between two doubles
        // there (then the rounding depends on i, and the steps go one by one).
        int e = 0;
        std::frexp(i, &e);
        const double top = std::ldexp(1.0, e);
        const double ulp = std::ldexp(1.0, e - 53);
        const double d = (i + kStripStep) - i;
        if (std::fmod(kStripStep, ulp) == ulp / 2) continue;
        // One addition short of the power of two, for the quotient's own rounding.
        const double run =
            std::min(std::floor((top - kStripStep - i) / d) - 1, static_cast<double>(k));
        if (run < 1) continue;
        i += run * d;  // multiples of the same ulp, below top: exact
        k -= static_cast<long long>(run);
    }
    return i;
}

void draw_waving_flag(const engine::Instance& self, const FlagWave& w, double sub, double dx,
                      double dy) {
    const double width = engine::sprite_get_width(self.sprite_index) * self.image_xscale;
    const double height = engine::sprite_get_height(self.sprite_index) * self.image_yscale;
    if (!engine::rgt(w.part, 0)) return;
    const double x = engine::round(self.x), y = engine::round(self.y);
    // Only the strips the target can show are drawn (the others would write no pixel), so a
    // flag scaled far wider than the view costs what the view shows of it.
    engine::DrawArea area;
    if (!engine::draw_get_visible_area(area)) return;
    const double lowest = y + dy - 1 + std::min(0.0, height);
    const double highest = y + dy + 1 + std::max(0.0, height);
    if (!(highest >= area.top && lowest <= area.bottom)) return;
    const double last = width / w.part;
    const double from = std::floor(((area.left - x - dx) / w.part - 1) / kStripStep) - kSpareStrips;
    const double to = std::ceil(((area.right - x - dx) / w.part) / kStripStep) + kSpareStrips;
    // Past the last strip the loop ends by itself; beyond it the counter need not go.
    const double first = std::clamp(from, 0.0, std::max(0.0, last / kStripStep + kSpareStrips));
    if (!(first <= to)) return;
    auto k = static_cast<long long>(first);
    for (double i = strip_counter(k); engine::rle(i, last) && k <= to; i += kStripStep, ++k) {
        engine::draw_sprite_part(self.sprite_index, sub, i * w.part, 0, w.part, height,
                                 x + i * w.part + dx, y + std::sin(w.angle + i) + dy);
    }
}

}  // namespace game
