#include "engine/content/content_loader.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "engine/content/png_strip.h"
#include "engine/core/printable.h"
#include "engine/platform/machine.h"
#include "engine/platform/read_file.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

[[noreturn]] void fail(const fs::path& file, const std::string& problem) {
    throw ContentError(printable(file.string() + ": " + problem));
}

constexpr int kFirstTileId = 10000000;
constexpr int kMaxGid = 0x0FFFFFFF;

// Largest picture file read: more than a picture at the pixel cap takes uncompressed.
constexpr std::size_t kMaxPngBytes = std::size_t{80} << 20;

std::string read_text(const fs::path& file) {
    FileText f = read_file_capped(file, kMaxContentFileBytes);
    if (!f.whole()) fail(file, f.error);
    return std::move(f.text);
}

json parse_json(const fs::path& file, std::string_view text) {
    if (!json_depth_within(text, kMaxJsonDepth))
        fail(file, "bad JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    try {
        return json::parse(text);
    } catch (const json::exception& e) {  // also numbers out of range, such as 1e400
        fail(file, std::string("bad JSON: ") + e.what());
    }
}

std::string limit_text(double v) { return std::to_string(static_cast<long long>(v)); }

// Field readers: `where` names the entry ("sprite 'spr_coin'") for the message.
struct Fields {
    const fs::path& file;
    const json& obj;
    std::string where;

    const json* get(const char* key) const {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }
    [[noreturn]] void bad(const char* key, const char* what) const {
        fail(file, where + ": field '" + key + "' " + what);
    }
    int integer(const char* key) const {
        const json* v = get(key);
        if (!v) bad(key, "is missing");
        if (!v->is_number_integer()) bad(key, "must be an integer");
        const bool fits = v->is_number_unsigned()
                              ? v->get<std::uint64_t>() <= std::numeric_limits<int>::max()
                              : v->get<std::int64_t>() >= std::numeric_limits<int>::min();
        if (!fits) bad(key, "is out of range");
        return v->get<int>();
    }
    int integer(const char* key, int fallback) const { return get(key) ? integer(key) : fallback; }
    int integer(const char* key, int lo, int hi) const {
        const int v = integer(key);
        if (v < lo || v > hi) out_of(key, lo, hi);
        return v;
    }
    double number(const char* key, double fallback) const {
        const json* v = get(key);
        if (!v) return fallback;
        if (!v->is_number()) bad(key, "must be a number");
        return v->get<double>();
    }
    double number(const char* key, double fallback, double lo, double hi) const {
        const double v = number(key, fallback);
        if (!(v >= lo && v <= hi)) out_of(key, lo, hi);
        return v;
    }
    [[noreturn]] void out_of(const char* key, double lo, double hi) const {
        bad(key, ("must be from " + limit_text(lo) + " to " + limit_text(hi)).c_str());
    }
    bool boolean(const char* key, bool fallback) const {
        const json* v = get(key);
        if (!v) return fallback;
        if (v->is_boolean()) return v->get<bool>();
        if (v->is_number_integer()) return v->get<std::int64_t>() != 0;  // 2^32 is true too
        bad(key, "must be true or false");
    }
    std::string string(const char* key) const {
        const json* v = get(key);
        if (!v) bad(key, "is missing");
        if (!v->is_string() || v->get<std::string>().empty())
            bad(key, "must be a non-empty string");
        return v->get<std::string>();
    }
    std::string string(const char* key, const std::string& fallback) const {
        return get(key) ? string(key) : fallback;
    }
};

// An entry's id or name for messages, whatever it holds (the field is checked where read).
std::string label_of(const json& entry, const char* key, const char* none) {
    auto it = entry.find(key);
    if (it == entry.end()) return none;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return none;
}

const json& list_of(const fs::path& file, const json& doc, const char* key) {
    if (!doc.is_object() || !doc.contains(key) || !doc[key].is_array())
        fail(file, std::string("expected an object with an array '") + key + "'");
    return doc[key];
}

std::string entry_name(const fs::path& file, const json& e, const char* kind, std::size_t i) {
    if (!e.is_object())
        fail(file, std::string(kind) + " #" + std::to_string(i) + " is not an object");
    return Fields{file, e, std::string(kind) + " #" + std::to_string(i)}.string("name");
}

// A PNG's bytes; fails naming the file when it cannot be read. Only a regular file is read
// (a folder or a device named in a manifest is refused, not read as a picture).
PngFile read_png_file(const fs::path& file) {
    FileText f = read_file_capped(file, kMaxPngBytes);
    if (!f.whole()) fail(file, f.error);
    return {file.string(), std::move(f.text)};
}

[[noreturn]] void too_many_pixels(const PngFile& png, long long w, long long h) {
    fail(png.path, "image is " + std::to_string(w) + " x " + std::to_string(h) +
                       " pixels; a picture holds at most " + limit_text(kMaxPicturePixels) +
                       " pixels (4096 x 4096)");
}

// The picture's size from its header, without decoding the pixels. A PNG's own header is read
// first: stb_image calls a PNG wider than it decodes an "unknown image type".
std::pair<int, int> png_size(const PngFile& png) {
    static constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    const auto* d = reinterpret_cast<const unsigned char*>(png.bytes.data());
    if (png.bytes.size() >= 24 && std::memcmp(d, kSignature, 8) == 0 &&
        std::memcmp(d + 12, "IHDR", 4) == 0) {
        auto be32 = [](const unsigned char* p) {
            return static_cast<long long>(std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                                          std::uint32_t(p[2]) << 8 | p[3]);
        };
        const long long w = be32(d + 16), h = be32(d + 20);
        if (static_cast<double>(w) * h > kMaxPicturePixels) too_many_pixels(png, w, h);
    }
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(d, static_cast<int>(png.bytes.size()), &w, &h, &n))
        fail(png.path, std::string("cannot read PNG: ") + stbi_failure_reason());
    if (static_cast<long long>(w) * h > kMaxPicturePixels) too_many_pixels(png, w, h);
    return {w, h};
}

// Checks that a strip holds `frames` images of w x h side by side.
void check_strip(const PngFile& png, int frames, int w, int h) {
    auto [sw, sh] = png_size(png);
    const long long strip_w = static_cast<long long>(frames) * w;  // wider than any PNG can be
    if (sw != strip_w || sh != h) {
        fail(png.path, "image is " + std::to_string(sw) + " x " + std::to_string(sh) +
                           ", expected " + std::to_string(frames) + " frames of " +
                           std::to_string(w) + " x " + std::to_string(h) + " (" +
                           std::to_string(strip_w) + " x " + std::to_string(h) + ")");
    }
}

// Runs job(k, local) for every k of `order` on up to one thread per usable core, this one
// among them; each thread has its own `Local` and takes the next k as it finishes one, so list
// the longest jobs first. What a job makes must not depend on which thread runs it or when.
// job must not throw.
template <class Local, class Job>
void run_jobs(const std::vector<std::size_t>& order, Job&& job) {
    constexpr int kMaxThreads = 8;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        Local local;
        for (std::size_t k = next++; k < order.size(); k = next++) job(order[k], local);
    };
    const auto threads = static_cast<std::size_t>(std::min(usable_cores(), kMaxThreads));
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads && t < order.size(); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: fewer do the work
        }
    }
    work();
}  // the helpers join here

// Job indices by falling cost.
template <class Cost>
std::vector<std::size_t> longest_first(std::size_t n, Cost&& cost) {
    std::vector<std::size_t> order(n);
    for (std::size_t k = 0; k < n; ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return cost(a) > cost(b); });
    return order;
}

// Pictures to decode, from one manifest or several, and rooms to parse: running them all in
// one run keeps every core busy until the last job, where a run per manifest would wait for
// its largest. Each thread keeps one buffer for the inflated rows across its pictures.
class DecodeQueue {
public:
    using Job = std::function<void(std::vector<unsigned char>& scratch)>;
    void add(long long cost, Job job) { jobs_.push_back({cost, std::move(job)}); }
    void run() {
        run_jobs<std::vector<unsigned char>>(
            longest_first(jobs_.size(), [&](std::size_t k) { return jobs_[k].first; }),
            [&](std::size_t k, std::vector<unsigned char>& scratch) { jobs_[k].second(scratch); });
        jobs_.clear();
    }

private:
    std::vector<std::pair<long long, Job>> jobs_;
};

// Precise mask from alpha: non-zero alpha is solid.
std::vector<std::uint8_t> alpha_mask(const Image& img) {
    std::vector<std::uint8_t> m(img.pixels.size());
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = (img.pixels[i] >> 24) != 0 ? 1 : 0;
    return m;
}

void check_unique(const fs::path& file, std::set<std::string>& seen, const std::string& name,
                  const char* kind) {
    if (!seen.insert(name).second)
        fail(file, std::string("duplicate ") + kind + " name '" + name + "'");
}

// A sprite as its manifest entry was read, then what reading and decoding its strips gave.
struct SpriteLoad {
    SpriteAsset s;
    const json* entry = nullptr;
    int frames = 0;
    bool auto_box = false;
    fs::path file;
    std::vector<Image> images;  // the art's frames
    // Decoding: a file that did not decode and why, or what went wrong otherwise.
    std::string bad;
    std::string error;
    std::exception_ptr failure;
    std::vector<std::vector<std::uint8_t>> per_frame;  // precise masks, one per frame
    int l = 0, t = 0, r = -1, b = -1;                  // an automatic box
};

// The entry's checks up to its files: everything but what needs them.
SpriteLoad read_sprite(const fs::path& dir, const fs::path& manifest, const json& e,
                       const std::string& name) {
    Fields f{manifest, e, "sprite '" + name + "'"};
    SpriteLoad p;
    p.entry = &e;
    SpriteAsset& s = p.s;
    s.name = name;
    p.frames = f.integer("frames");
    s.width = f.integer("width");
    s.height = f.integer("height");
    if (p.frames < 1) f.bad("frames", "must be at least 1");
    if (s.width < 1) f.bad("width", "must be at least 1");
    if (s.height < 1) f.bad("height", "must be at least 1");
    s.xorigin = f.integer("xorigin", 0);
    s.yorigin = f.integer("yorigin", 0);
    s.interpolate = f.boolean("interpolate", false);
    s.separate_masks = f.boolean("separate_masks", false);
    const std::string mask = f.string("mask", "box");
    if (mask == "box") {
        s.mask_kind = MaskKind::Box;
    } else if (mask == "precise") {
        s.mask_kind = MaskKind::Precise;
    } else {
        f.bad("mask", "must be \"box\" or \"precise\"");
    }
    p.file = content_file(dir, manifest, f.where, f.string("file"));
    return p;
}

// Reads and decodes the art, and the mask strip when there is one; makes the precise masks
// and an automatic box from the mask strip, else from the art's alpha.
void decode_sprite(const fs::path& dir, const fs::path& manifest, SpriteLoad& p,
                   std::vector<unsigned char>& scratch) {
    try {
        SpriteAsset& s = p.s;
        const PngFile art = read_png_file(p.file);
        check_strip(art, p.frames, s.width, s.height);
        Fields f{manifest, *p.entry, "sprite '" + s.name + "'"};
        const json* bbox = f.get("bbox");
        p.auto_box = !bbox || (bbox->is_string() && bbox->get<std::string>() == "auto");
        std::optional<PngFile> mask;  // a separate mask strip
        if (f.get("mask_file")) {
            mask = read_png_file(content_file(dir, manifest, f.where, f.string("mask_file")));
            check_strip(*mask, p.frames, s.width, s.height);
        }
        std::vector<Image> mask_frames;
        if (mask &&
            !decode_png_strip(*mask, p.frames, s.width, s.height, mask_frames, p.error, scratch)) {
            p.bad = mask->path;
            return;
        }
        if (!decode_png_strip(art, p.frames, s.width, s.height, p.images, p.error, scratch)) {
            p.bad = art.path;
            return;
        }
        const std::vector<Image>& solid = mask ? mask_frames : p.images;
        if (p.auto_box) {
            // The box of the solid pixels over all frames: each row from its ends inwards.
            p.l = s.width, p.t = s.height, p.r = -1, p.b = -1;
            for (const Image& img : solid)
                for (int y = 0; y < s.height; ++y) {
                    const std::uint32_t* row = &img.pixels[static_cast<std::size_t>(y) * s.width];
                    int x0 = 0, x1 = s.width - 1;
                    while (x0 < s.width && (row[x0] >> 24) == 0) ++x0;
                    if (x0 == s.width) continue;
                    while ((row[x1] >> 24) == 0) --x1;
                    p.l = std::min(p.l, x0), p.t = std::min(p.t, y);
                    p.r = std::max(p.r, x1), p.b = std::max(p.b, y);
                }
        }
        if (s.mask_kind == MaskKind::Precise) {
            for (const Image& img : solid) p.per_frame.push_back(alpha_mask(img));
        }
    } catch (...) {
        p.failure = std::current_exception();
    }
}

// The decoded sprite, with the checks that come after decoding.
SpriteAsset finish_sprite(const fs::path& manifest, SpriteLoad& p) {
    if (p.failure) std::rethrow_exception(p.failure);
    if (!p.bad.empty()) fail(p.bad, p.error);
    SpriteAsset& s = p.s;
    for (Image& img : p.images) s.frames.push_back(std::move(img));
    Fields f{manifest, *p.entry, "sprite '" + s.name + "'"};
    if (p.auto_box) {
        if (p.r < 0) {
            p.l = 0, p.t = 0, p.r = s.width - 1, p.b = s.height - 1;  // empty: the whole image
        }
        s.bbox_left = p.l, s.bbox_top = p.t, s.bbox_right = p.r, s.bbox_bottom = p.b;
    } else {
        const json* bbox = f.get("bbox");
        if (!bbox->is_array() || bbox->size() != 4 ||
            !std::all_of(bbox->begin(), bbox->end(),
                         [](const json& v) { return v.is_number_integer(); }))
            f.bad("bbox", "must be \"auto\" or [left, top, right, bottom]");
        s.bbox_left = (*bbox)[0], s.bbox_top = (*bbox)[1];
        s.bbox_right = (*bbox)[2], s.bbox_bottom = (*bbox)[3];
        if (s.bbox_left < 0 || s.bbox_top < 0 || s.bbox_right >= s.width ||
            s.bbox_bottom >= s.height || s.bbox_left > s.bbox_right || s.bbox_top > s.bbox_bottom)
            f.bad("bbox", "lies outside the sprite or is empty");
    }

    if (s.mask_kind == MaskKind::Precise) {
        // A precise mask is limited to the bounding box.
        auto clip = [&](std::vector<std::uint8_t>& m) {
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    if (x < s.bbox_left || x > s.bbox_right || y < s.bbox_top || y > s.bbox_bottom)
                        m[static_cast<std::size_t>(y) * s.width + x] = 0;
        };
        if (s.separate_masks) {
            s.masks = std::move(p.per_frame);
        } else {
            std::vector<std::uint8_t> all(p.per_frame[0].size(), 0);
            for (const auto& m : p.per_frame)
                for (std::size_t i = 0; i < m.size(); ++i) all[i] |= m[i];
            s.masks.push_back(std::move(all));
        }
        for (auto& m : s.masks) clip(m);
    }
    return std::move(s);
}

// Tiled writes colours as "#RRGGBB" or "#AARRGGBB"; rooms also accept the runner's integer
// colours (red + 256 * green + 65536 * blue).
int read_colour(const Fields& f, const char* key, int fallback) {
    const json* v = f.get(key);
    if (!v) return fallback;
    if (v->is_number_integer()) return v->get<int>();
    if (v->is_string()) {
        std::string s = v->get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            const unsigned long rgb = std::stoul(s.substr(s.size() - 6), nullptr, 16);
            const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            return r | g << 8 | b << 16;
        }
    }
    f.bad(key, "must be a colour (\"#RRGGBB\" or an integer)");
}

// Tiled custom properties ([{name, type, value}, ...]) as one JSON object.
json properties(const fs::path& file, const json& owner, const std::string& where) {
    json out = json::object();
    auto it = owner.find("properties");
    if (it == owner.end()) return out;
    if (!it->is_array()) fail(file, where + ": 'properties' must be an array");
    for (const json& p : *it) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value"))
            fail(file, where + ": a property needs a name and a value");
        out[p["name"].get<std::string>()] = p["value"];
    }
    return out;
}

// A JSON text held in a string property (Tiled has no list properties).
json embedded_json(const Fields& f, const char* key) {
    const json* v = f.get(key);
    if (!v) return json::array();
    if (v->is_array()) return *v;
    if (!v->is_string()) f.bad(key, "must hold a JSON array");
    if (!json_depth_within(v->get<std::string>(), kMaxJsonDepth))
        f.bad(key, "holds JSON nested too deep");
    try {
        json j = json::parse(v->get<std::string>());
        if (!j.is_array()) f.bad(key, "must hold a JSON array");
        return j;
    } catch (const json::exception& e) {
        f.bad(key, (std::string("holds bad JSON: ") + e.what()).c_str());
    }
}

int need_object(const Fields& f, const ObjectLookup& objects, const std::string& name) {
    const int obj = objects(name);
    if (obj < 0) fail(f.file, f.where + ": unknown object '" + name + "'");
    return obj;
}

void read_views(const Fields& mp, RoomDef& room, const ObjectLookup& objects) {
    const json views = embedded_json(mp, "views");
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (!views[i].is_object()) mp.bad("views", "must list objects");
        Fields f{mp.file, views[i], "view #" + std::to_string(i)};
        const int slot = f.integer("index", static_cast<int>(i));
        if (slot < 0 || slot >= kViewCount) f.bad("index", "must be 0 to 7");
        View& v = room.views[slot];
        v.visible = f.boolean("visible", true);
        v.xview = f.number("xview", 0, -kMaxPosition, kMaxPosition);
        v.yview = f.number("yview", 0, -kMaxPosition, kMaxPosition);
        v.wview = f.number("wview", 426, 1, kMaxPictureSide);
        v.hview = f.number("hview", 240, 1, kMaxPictureSide);
        v.xport = f.number("xport", 0, -kMaxPortSide, kMaxPortSide);
        v.yport = f.number("yport", 0, -kMaxPortSide, kMaxPortSide);
        v.wport = f.number("wport", v.wview, 1, kMaxPortSide);
        v.hport = f.number("hport", v.hview, 1, kMaxPortSide);
        v.angle = f.number("angle", 0);
        v.hborder = f.number("hborder", 0), v.vborder = f.number("vborder", 0);
        v.hspeed = f.number("hspeed", -1), v.vspeed = f.number("vspeed", -1);
        if (f.get("follow")) v.follow = need_object(f, objects, f.string("follow"));
    }
}

void read_background_slots(const Fields& mp, RoomDef& room, const Assets& assets) {
    const json slots = embedded_json(mp, "backgrounds");
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].is_object()) mp.bad("backgrounds", "must list objects");
        Fields f{mp.file, slots[i], "background slot #" + std::to_string(i)};
        const int slot = f.integer("index", static_cast<int>(i));
        if (slot < 0 || slot >= kBackgroundSlots) f.bad("index", "must be 0 to 7");
        BackgroundSlot& b = room.backgrounds[slot];
        const std::string bg = f.string("background");
        b.background = assets.find_background(bg);
        if (b.background < 0) fail(mp.file, f.where + ": unknown background '" + bg + "'");
        b.visible = f.boolean("visible", true);
        b.foreground = f.boolean("foreground", false);
        b.x = f.number("x", 0), b.y = f.number("y", 0);
        b.htiled = f.boolean("htiled", false), b.vtiled = f.boolean("vtiled", false);
        b.stretch = f.boolean("stretch", false);
        b.hspeed = f.number("hspeed", 0), b.vspeed = f.number("vspeed", 0);
        b.xscale = f.number("xscale", 1), b.yscale = f.number("yscale", 1);
        b.blend = read_colour(f, "blend", 0xFFFFFF);
        b.alpha = f.number("alpha", 1);
    }
}

// An object picture of an image-collection tileset: the object it places and the image's
// size, which is the object's own size when the object has no sprite.
struct ObjectTile {
    std::string object;  // empty: the tile names none
    int width = 0, height = 0;
};

struct Tileset {
    std::string name;
    int firstgid = 0;
    int count = 0;
    int columns = 1;
    int tilewidth = 16, tileheight = 16;
    int margin = 0, spacing = 0;
    int background = -1;                     // a terrain tileset cuts this background
    std::map<int, ObjectTile> object_tiles;  // an object tileset: its pictures by tile id
    bool objects() const { return background < 0; }
};

// Object tilesets are image collections (one image per tile, no image of their own); the
// rest cut a background of the same name into a grid.
std::vector<Tileset> read_tilesets(const fs::path& file, const json& map, const Assets& assets) {
    std::vector<Tileset> out;
    if (!map.contains("tilesets")) return out;
    if (!map["tilesets"].is_array()) fail(file, "'tilesets' must be an array");
    for (const json& t : map["tilesets"]) {
        if (!t.is_object()) fail(file, "a tileset is not an object");
        if (t.contains("source"))
            fail(file, "external tileset '" + t["source"].dump() + "': embed tilesets in the map");
        Fields f{file, t, "tileset"};
        Tileset ts;
        ts.name = f.string("name");
        f.where = "tileset '" + ts.name + "'";
        // Tile numbers have 28 bits; the other four are flip flags.
        ts.firstgid = f.integer("firstgid", 1, kMaxGid);
        ts.count = f.integer("tilecount", 0, kMaxGid - ts.firstgid + 1);
        if (!f.get("image")) {
            const json* tiles = f.get("tiles");
            if (!tiles || !tiles->is_array())
                fail(file, f.where + ": a tileset needs an image, or a 'tiles' list of images");
            for (const json& tile : *tiles) {
                if (!tile.is_object()) fail(file, f.where + ": a tile is not an object");
                Fields tf{file, tile, f.where + ", tile #" + label_of(tile, "id", "-1")};
                const int id = tf.integer("id", 0, kMaxGid - ts.firstgid);
                ObjectTile ot;
                ot.width = tf.integer("imagewidth", 1, kMaxTileSide);
                ot.height = tf.integer("imageheight", 1, kMaxTileSide);
                // Tiled 1.9 wrote the class as "class", later versions as "type" again.
                for (const char* key : {"type", "class"})
                    if (ot.object.empty() && tf.get(key) && tf.get(key)->is_string())
                        ot.object = tf.get(key)->get<std::string>();
                ts.object_tiles[id] = ot;
            }
            ts.count = ts.object_tiles.empty() ? 0 : ts.object_tiles.rbegin()->first + 1;
            out.push_back(std::move(ts));
            continue;
        }
        ts.columns = std::max(1, f.integer("columns"));
        ts.tilewidth = f.integer("tilewidth", 1, kMaxTileSide);
        ts.tileheight = f.integer("tileheight", 1, kMaxTileSide);
        ts.margin = f.get("margin") ? f.integer("margin", 0, kMaxTileSide) : 0;
        ts.spacing = f.get("spacing") ? f.integer("spacing", 0, kMaxTileSide) : 0;
        // The tileset's name is the background whose image it cuts.
        ts.background = assets.find_background(ts.name);
        if (ts.background < 0) fail(file, f.where + ": no background named '" + ts.name + "'");
        out.push_back(std::move(ts));
    }
    return out;
}

// The tileset a tile number belongs to (the one with the highest first number not above it,
// as Tiled reads it), nullptr when none holds it.
const Tileset* tileset_of(const std::vector<Tileset>& sets, std::uint32_t gid) {
    const Tileset* found = nullptr;
    for (const Tileset& s : sets)
        if (static_cast<int>(gid) >= s.firstgid && (!found || s.firstgid > found->firstgid))
            found = &s;
    if (!found || static_cast<int>(gid) >= found->firstgid + found->count) return nullptr;
    if (found->objects() && !found->object_tiles.count(static_cast<int>(gid) - found->firstgid))
        return nullptr;
    return found;
}

constexpr std::uint32_t kFlipH = 0x80000000u, kFlipV = 0x40000000u, kFlags = 0xF0000000u;

void read_tile_layer(const fs::path& file, const json& layer, const std::vector<Tileset>& sets,
                     const Fields& lf, int map_tw, int map_th, RoomDef& room, int& next_tile_id) {
    const json props = properties(file, layer, lf.where);
    Fields pf{file, props, lf.where};
    TileLayer tl;
    if (!pf.get("depth")) fail(file, lf.where + ": tile layer needs a 'depth' property");
    tl.depth = pf.number("depth", 0);
    tl.visible = lf.boolean("visible", true);
    const int w = lf.integer("width", 0, kMaxTileCells), h = lf.integer("height", 0, kMaxTileCells);
    // Every cell takes an id, from 10000000 on: the cap keeps ids and memory in bounds.
    const long long cells = static_cast<long long>(w) * h;
    if (cells > kMaxTileCells - (next_tile_id - kFirstTileId))
        fail(file, lf.where + ": " + std::to_string(w) + " x " + std::to_string(h) +
                       " cells; the tile layers of a room hold at most " +
                       limit_text(kMaxTileCells) + " cells together");
    const json* data = lf.get("data");
    if (!data || !data->is_array())
        fail(file,
             lf.where + ": tile data must be a JSON array (CSV or Base64 layers are not read)");
    if (data->size() != static_cast<std::size_t>(cells))
        fail(file, lf.where + ": tile data holds " + std::to_string(data->size()) +
                       " cells, expected " + std::to_string(cells));
    TileGrid& g = tl.grid;
    g.columns = w, g.rows = h;
    g.x = lf.number("offsetx", 0, -kMaxPosition, kMaxPosition);
    g.y = lf.number("offsety", 0, -kMaxPosition, kMaxPosition);
    g.cell_width = map_tw, g.cell_height = map_th;
    g.first_id = next_tile_id;
    next_tile_id += static_cast<int>(cells);
    g.cells.assign(static_cast<std::size_t>(cells), 0);
    std::unordered_map<std::uint32_t, std::uint32_t> kind_of;  // raw cell value -> kind
    for (std::size_t cell = 0; cell < g.cells.size(); ++cell) {
        const json& v = (*data)[cell];
        if (!v.is_number_unsigned() || v.get<std::uint64_t>() > 0xFFFFFFFFu)
            fail(file, lf.where + ": tile data must be numbers from 0 to 4294967295");
        const std::uint32_t raw = v.get<std::uint32_t>();
        const std::uint32_t gid = raw & ~kFlags;
        if (gid == 0) continue;
        auto [kind, fresh] = kind_of.emplace(raw, static_cast<std::uint32_t>(g.kinds.size()));
        g.cells[cell] = kind->second;
        if (!fresh) continue;
        const Tileset* ts = tileset_of(sets, gid);
        if (!ts) fail(file, lf.where + ": tile " + std::to_string(gid) + " belongs to no tileset");
        if (ts->objects())
            fail(file, lf.where + ": tile " + std::to_string(gid) + " is an object picture of '" +
                           ts->name + "'; place objects on an object layer");
        const int local = static_cast<int>(gid) - ts->firstgid;
        Tile t;
        t.background = ts->background;
        t.left =
            ts->margin + static_cast<double>(local % ts->columns) * (ts->tilewidth + ts->spacing);
        t.top =
            ts->margin + static_cast<double>(local / ts->columns) * (ts->tileheight + ts->spacing);
        t.width = ts->tilewidth, t.height = ts->tileheight;
        // Tiled anchors tiles larger than the grid at the cell's bottom-left.
        t.x = 0;
        t.y = map_th - ts->tileheight;
        if (raw & kFlipH) t.xscale = -1, t.x += t.width;
        if (raw & kFlipV) t.yscale = -1, t.y += t.height;
        g.kinds.push_back(t);
    }
    room.tile_layers.push_back(std::move(tl));
}

// Where a tile object puts its instance. Tiled anchors a tile object at the bottom-left of its
// picture and turns it about that corner (clockwise); the game draws the sprite about its
// origin, mirrored there for a negative scale. An object without a sprite has its picture's
// top-left corner as origin.
struct TileObjectPlace {
    double x = 0, y = 0, xscale = 1, yscale = 1;
};

TileObjectPlace place_tile_object(const Fields& of, const Fields& pf, const ObjectTile& picture,
                                  const SpriteAsset* sprite, bool flip_h, bool flip_v) {
    const double sw = sprite ? sprite->width : picture.width;
    const double sh = sprite ? sprite->height : picture.height;
    const double xo = sprite ? sprite->xorigin : 0, yo = sprite ? sprite->yorigin : 0;
    // Tiled leaves the size out (or 0) for a picture at its own size.
    const double w = of.number("width", 0, 0, kMaxPosition);
    const double h = of.number("height", 0, 0, kMaxPosition);
    TileObjectPlace p;
    // The size gives the scale; a scale property gives it exactly (and wins).
    p.xscale = pf.get("xscale") ? pf.number("xscale", 1, -kMaxScale, kMaxScale)
                                : (w > 0 ? w : picture.width) / sw * (flip_h ? -1 : 1);
    p.yscale = pf.get("yscale") ? pf.number("yscale", 1, -kMaxScale, kMaxScale)
                                : (h > 0 ? h : picture.height) / sh * (flip_v ? -1 : 1);
    if (std::abs(p.xscale) > kMaxScale) pf.out_of("xscale", -kMaxScale, kMaxScale);
    if (std::abs(p.yscale) > kMaxScale) pf.out_of("yscale", -kMaxScale, kMaxScale);
    // The origin seen from the picture's bottom-left corner, before turning.
    const double dx = (p.xscale >= 0 ? xo : sw - xo) * std::abs(p.xscale);
    const double dy = (p.yscale >= 0 ? yo : sh - yo) * std::abs(p.yscale) - sh * std::abs(p.yscale);
    const double turn = of.number("rotation", 0) * (3.14159265358979323846 / 180);
    const double c = turn == 0 ? 1 : std::cos(turn), s = turn == 0 ? 0 : std::sin(turn);
    p.x = of.number("x", 0, -kMaxPosition, kMaxPosition) + (dx * c - dy * s);
    p.y = of.number("y", 0, -kMaxPosition, kMaxPosition) + (dx * s + dy * c);
    if (std::abs(p.x) > kMaxPosition) of.out_of("x", -kMaxPosition, kMaxPosition);
    if (std::abs(p.y) > kMaxPosition) of.out_of("y", -kMaxPosition, kMaxPosition);
    return p;
}

// Instances are point objects (x, y is the instance's position) or tile objects showing the
// object's picture from an object tileset; the object's name is the object's type, or else
// its picture's.
void read_object_layer(const fs::path& file, const Fields& lf, const std::vector<Tileset>& sets,
                       const Assets& assets, const ObjectLookup& objects, RoomDef& room,
                       std::set<int>& ids, std::map<int, std::string>& names) {
    const json* objs = lf.get("objects");
    if (!objs || !objs->is_array()) fail(file, lf.where + ": object layer has no 'objects' array");
    // Every placed instance steps and draws in play: the cap keeps a room playable.
    if (room.instances.size() + objs->size() > static_cast<std::size_t>(kMaxPlacedInstances))
        fail(file, lf.where + ": " + std::to_string(room.instances.size() + objs->size()) +
                       " placed instances; a room holds at most " +
                       std::to_string(kMaxPlacedInstances));
    for (const json& o : *objs) {
        if (!o.is_object()) fail(file, lf.where + ": an object is not an object");
        Fields of{file, o, lf.where + ", object #" + label_of(o, "id", "0")};
        // Tiled 1.9 calls the type "class"; either names the object.
        std::string type = of.get("type") && (*of.get("type")).is_string()
                               ? o["type"].get<std::string>()
                               : std::string();
        if (type.empty() && of.get("class")) type = of.string("class");
        std::uint32_t raw = 0;
        const ObjectTile* picture = nullptr;
        if (const json* g = of.get("gid")) {
            if (!g->is_number_unsigned() || g->get<std::uint64_t>() > 0xFFFFFFFFu)
                of.bad("gid", "must be a tile number from 0 to 4294967295");
            raw = g->get<std::uint32_t>();
            const std::uint32_t gid = raw & ~kFlags;
            const Tileset* ts = tileset_of(sets, gid);
            if (!ts)
                fail(file, of.where + ": tile " + std::to_string(gid) + " belongs to no tileset");
            if (!ts->objects())
                fail(file, of.where + ": tile " + std::to_string(gid) + " is a terrain tile of '" +
                               ts->name + "', not an object picture");
            picture = &ts->object_tiles.at(static_cast<int>(gid) - ts->firstgid);
            if (type.empty()) type = picture->object;
            if (type.empty())
                fail(file, of.where + ": tile " + std::to_string(gid) + " of tileset '" + ts->name +
                               "' has no type (object name)");
        }
        if (type.empty()) fail(file, of.where + ": no type (object name)");
        const json props = properties(file, o, of.where);
        Fields pf{file, props, of.where + " (" + type + ")"};
        PlacedInstance pi;
        pi.object = need_object(pf, objects, type);
        names.emplace(pi.object, type);
        pi.id = pf.integer("id", std::numeric_limits<int>::min(), kMaxPlacedInstanceId);
        if (!ids.insert(pi.id).second)
            fail(file, pf.where + ": duplicate instance id " + std::to_string(pi.id));
        if (picture) {
            const int spr = objects.sprite_of(pi.object);
            const SpriteAsset* sprite = spr >= 0 && spr < static_cast<int>(assets.sprites.size())
                                            ? &assets.sprites[spr]
                                            : nullptr;
            const TileObjectPlace at =
                place_tile_object(of, pf, *picture, sprite, raw & kFlipH, raw & kFlipV);
            pi.x = at.x, pi.y = at.y, pi.xscale = at.xscale, pi.yscale = at.yscale;
        } else {
            pi.x = of.number("x", 0, -kMaxPosition, kMaxPosition);
            pi.y = of.number("y", 0, -kMaxPosition, kMaxPosition);
            pi.xscale = pf.number("xscale", 1, -kMaxScale, kMaxScale);
            pi.yscale = pf.number("yscale", 1, -kMaxScale, kMaxScale);
        }
        pi.angle = pf.number("angle", -of.number("rotation", 0));  // Tiled turns clockwise
        pi.blend = read_colour(pf, "blend", 0xFFFFFF);
        pi.alpha = pf.number("alpha", 1);
        pi.creation_code = pf.string("creation_code", "");
        room.instances.push_back(std::move(pi));
    }
}

}  // namespace

fs::path content_file(const fs::path& dir, const fs::path& manifest, const std::string& where,
                      const std::string& name) {
    const fs::path rel(name);
    if (rel.has_root_path() ||
        std::any_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; }))
        fail(manifest, where + ": file '" + name +
                           "' is outside the content folder (name a file inside it, without '..')");
    return dir / rel;
}

bool json_depth_within(std::string_view text, int max_depth) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

Image load_png(const fs::path& file) {
    const PngFile png = read_png_file(file);
    auto [w, h] = png_size(png);
    std::vector<Image> out;
    std::string error;
    if (!decode_png_strip(png, 1, w, h, out, error)) fail(file, error);
    return std::move(out[0]);
}

namespace {

// An asset's name, sizes and settings without its pictures and masks (what rooms read).
SpriteAsset bare(const SpriteAsset& s) {
    SpriteAsset b;
    b.name = s.name;
    b.width = s.width, b.height = s.height;
    b.xorigin = s.xorigin, b.yorigin = s.yorigin;
    b.mask_kind = s.mask_kind;
    b.separate_masks = s.separate_masks;
    b.bbox_left = s.bbox_left, b.bbox_top = s.bbox_top;
    b.bbox_right = s.bbox_right, b.bbox_bottom = s.bbox_bottom;
    b.interpolate = s.interpolate;
    return b;
}

BackgroundAsset bare(const BackgroundAsset& b) {
    BackgroundAsset o;
    o.name = b.name;
    o.interpolate = b.interpolate;
    return o;
}

// Entries are read and checked in manifest order, their pictures read and decoded on all
// cores, then finished in order again: the first problem in manifest order is the one
// reported, and the assets are the same whatever thread decoded what.
class SpriteBatch {
public:
    SpriteBatch(const fs::path& dir, std::string_view manifest_text, const Assets& assets)
        : dir_(dir), manifest_(dir / "sprites.json"), doc_(parse_json(manifest_, manifest_text)) {
        // The loads point into doc_, and the queued jobs at the loads: the batch stays put.
        const json& list = list_of(manifest_, doc_, "sprites");
        std::set<std::string> seen;
        for (const auto& s : assets.sprites) seen.insert(s.name);
        loads_.reserve(list.size());
        try {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string name = entry_name(manifest_, list[i], "sprite", i);
                check_unique(manifest_, seen, name, "sprite");
                loads_.push_back(read_sprite(dir_, manifest_, list[i], name));
            }
        } catch (const ContentError&) {
            stopped_ = std::current_exception();  // after what the entries before it show
        }
    }
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;
    void queue(DecodeQueue& q) {
        for (SpriteLoad& p : loads_)
            q.add(static_cast<long long>(p.frames) * p.s.width * p.s.height,
                  [this, &p](std::vector<unsigned char>& scratch) {
                      decode_sprite(dir_, manifest_, p, scratch);
                  });
    }
    void finish(Assets& assets) {
        for (SpriteLoad& p : loads_) assets.sprites.push_back(finish_sprite(manifest_, p));
        if (stopped_) std::rethrow_exception(stopped_);
    }
    bool whole() const { return !stopped_; }
    // Each sprite as the manifest gives it, without its pictures.
    void outline(std::vector<SpriteAsset>& to) const {
        for (const SpriteLoad& p : loads_) to.push_back(bare(p.s));
    }

private:
    fs::path dir_, manifest_;
    json doc_;
    std::vector<SpriteLoad> loads_;
    std::exception_ptr stopped_;  // the first entry that could not be read, if any
};

// As the sprites, but a background's size is known only from its file: the files are read
// in order first, so that the largest are decoded first.
class BackgroundBatch {
public:
    BackgroundBatch(const fs::path& dir, std::string_view manifest_text, const Assets& assets) {
        const fs::path manifest = dir / "backgrounds.json";
        const json doc = parse_json(manifest, manifest_text);
        const json& list = list_of(manifest, doc, "backgrounds");
        std::set<std::string> seen;
        for (const auto& b : assets.backgrounds) seen.insert(b.name);
        loads_.reserve(list.size());
        try {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string name = entry_name(manifest, list[i], "background", i);
                check_unique(manifest, seen, name, "background");
                Fields f{manifest, list[i], "background '" + name + "'"};
                Load l;
                l.b.name = name;
                l.b.interpolate = f.boolean("interpolate", false);
                l.png = read_png_file(content_file(dir, manifest, f.where, f.string("file")));
                std::tie(l.w, l.h) = png_size(l.png);
                loads_.push_back(std::move(l));
            }
        } catch (const ContentError&) {
            stopped_ = std::current_exception();
        }
    }
    BackgroundBatch(const BackgroundBatch&) = delete;
    BackgroundBatch& operator=(const BackgroundBatch&) = delete;
    void queue(DecodeQueue& q) {
        for (Load& l : loads_)
            q.add(static_cast<long long>(l.w) * l.h, [&l](std::vector<unsigned char>& scratch) {
                try {
                    std::vector<Image> out;
                    l.bad = !decode_png_strip(l.png, 1, l.w, l.h, out, l.error, scratch);
                    if (!l.bad) l.b.set_image(std::move(out[0]));
                } catch (...) {
                    l.failure = std::current_exception();
                }
            });
    }
    void finish(Assets& assets) {
        for (Load& l : loads_) {
            if (l.failure) std::rethrow_exception(l.failure);
            if (l.bad) fail(l.png.path, l.error);
            assets.backgrounds.push_back(std::move(l.b));
        }
        if (stopped_) std::rethrow_exception(stopped_);
    }
    bool whole() const { return !stopped_; }
    void outline(std::vector<BackgroundAsset>& to) const {
        for (const Load& l : loads_) to.push_back(bare(l.b));
    }

private:
    struct Load {
        BackgroundAsset b;
        PngFile png;
        int w = 0, h = 0;
        bool bad = false;
        std::string error;
        std::exception_ptr failure;
    };
    std::vector<Load> loads_;
    std::exception_ptr stopped_;
};

// One manifest's pictures, decoded by themselves.
template <class Batch>
void load_batch(const fs::path& dir, std::string_view manifest_text, Assets& assets) {
    Batch batch(dir, manifest_text, assets);
    DecodeQueue q;
    batch.queue(q);
    q.run();
    batch.finish(assets);
}

// Sprites and backgrounds decoded in one queue. `more` may add other jobs to the queue once
// the manifests are read: they run on the same threads while the pictures decode.
void load_pictures_with(
    const fs::path& dir, Assets& assets,
    const std::function<void(DecodeQueue&, const SpriteBatch&, const BackgroundBatch&)>& more) {
    // The problems are reported as loading the sprites, then the backgrounds, would find them.
    SpriteBatch sprites(dir, read_text(dir / "sprites.json"), assets);
    std::optional<BackgroundBatch> backgrounds;
    std::exception_ptr broken;  // the backgrounds' manifest, told after the sprites
    try {
        backgrounds.emplace(dir, read_text(dir / "backgrounds.json"), assets);
    } catch (const ContentError&) {
        broken = std::current_exception();
    }
    DecodeQueue q;
    sprites.queue(q);
    if (backgrounds) backgrounds->queue(q);
    if (more && backgrounds) more(q, sprites, *backgrounds);
    q.run();
    sprites.finish(assets);
    if (broken) std::rethrow_exception(broken);
    backgrounds->finish(assets);
}

}  // namespace

void load_sprites(const fs::path& dir, Assets& assets) {
    load_sprites(dir, read_text(dir / "sprites.json"), assets);
}

void load_sprites(const fs::path& dir, std::string_view manifest_text, Assets& assets) {
    load_batch<SpriteBatch>(dir, manifest_text, assets);
}

void load_backgrounds(const fs::path& dir, Assets& assets) {
    load_backgrounds(dir, read_text(dir / "backgrounds.json"), assets);
}

void load_backgrounds(const fs::path& dir, std::string_view manifest_text, Assets& assets) {
    load_batch<BackgroundBatch>(dir, manifest_text, assets);
}

void load_pictures(const fs::path& dir, Assets& assets) {
    load_pictures_with(dir, assets, nullptr);
}

namespace {

// The rooms of rooms.json, parsed as jobs of a queue (a room reads only the assets and the
// objects), then checked in order, so that the first problem in rooms.json's order is the one
// reported.
class RoomBatch {
public:
    RoomBatch(const fs::path& dir, const Assets& assets, const ObjectLookup& objects)
        : assets_(assets), objects_(objects), names_(load_room_list(dir)) {
        for (const std::string& name : names_) {
            files_.push_back(dir / "rooms" / (name + ".tmj"));
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(files_.back(), ec);
            sizes_.push_back(ec ? 0 : static_cast<long long>(size));
        }
        rooms_.resize(names_.size());
        failures_.resize(names_.size());
    }
    RoomBatch(const RoomBatch&) = delete;
    RoomBatch& operator=(const RoomBatch&) = delete;
    void queue(DecodeQueue& q) {
        // A byte of a map takes about as long to read as a pixel to decode.
        for (std::size_t k = 0; k < names_.size(); ++k)
            q.add(sizes_[k], [this, k](std::vector<unsigned char>&) {
                try {
                    rooms_[k] = load_room(files_[k], names_[k], assets_, objects_);
                } catch (...) {
                    failures_[k] = std::current_exception();
                }
            });
    }
    std::vector<RoomDef> finish() {
        std::map<int, std::string> owner;  // instance id -> room, for cross-room duplicates
        for (std::size_t k = 0; k < names_.size(); ++k) {
            if (failures_[k]) std::rethrow_exception(failures_[k]);
            for (const PlacedInstance& pi : rooms_[k].instances) {
                auto [it, fresh] = owner.emplace(pi.id, names_[k]);
                if (!fresh)
                    fail(files_[k], "duplicate instance id " + std::to_string(pi.id) +
                                        " (also in " + it->second + ")");
            }
        }
        return std::move(rooms_);
    }

private:
    const Assets& assets_;
    const ObjectLookup& objects_;
    std::vector<std::string> names_;
    std::vector<fs::path> files_;
    std::vector<long long> sizes_;
    std::vector<RoomDef> rooms_;
    std::vector<std::exception_ptr> failures_;
};

}  // namespace

PendingRooms load_pictures_and_rooms(const fs::path& dir, Assets& assets,
                                     const ObjectLookup& objects) {
    PendingRooms out;
    std::optional<RoomBatch> rooms;
    Assets outline;
    load_pictures_with(
        dir, assets,
        [&](DecodeQueue& q, const SpriteBatch& sprites, const BackgroundBatch& backgrounds) {
            // Rooms read only the names and sizes of the assets, known before any picture is
            // decoded; when a manifest stopped early its problem is told instead.
            if (!sprites.whole() || !backgrounds.whole()) return;
            for (const SpriteAsset& s : assets.sprites) outline.sprites.push_back(bare(s));
            sprites.outline(outline.sprites);
            for (const BackgroundAsset& b : assets.backgrounds)
                outline.backgrounds.push_back(bare(b));
            backgrounds.outline(outline.backgrounds);
            try {
                rooms.emplace(dir, outline, objects);
            } catch (const ContentError&) {
                out.failure = std::current_exception();
                return;
            }
            rooms->queue(q);
        });
    if (rooms) {
        try {
            out.rooms = rooms->finish();
        } catch (const ContentError&) {
            out.failure = std::current_exception();
        }
    }
    return out;
}

std::vector<RoomDef> PendingRooms::get() && {
    if (failure) std::rethrow_exception(failure);
    return std::move(rooms);
}

namespace {

// A font's "ranges": [[lo, hi], ...], Unicode characters in rising order, none twice.
std::vector<CharRange> char_ranges(const Fields& f, const json& list) {
    constexpr int kLastChar = 0x10FFFF;
    auto is_char = [](const json& v) {
        return v.is_number_integer() && v.get<std::int64_t>() >= 0 &&
               v.get<std::int64_t>() <= kLastChar;
    };
    if (!list.is_array() || list.empty())
        f.bad("ranges", "must be a non-empty list of [first, last] characters");
    std::vector<CharRange> out;
    for (const json& r : list) {
        if (!r.is_array() || r.size() != 2 || !is_char(r[0]) || !is_char(r[1]))
            f.bad("ranges", "must hold [first, last] pairs of characters 0 to 1114111");
        const CharRange range{r[0].get<int>(), r[1].get<int>()};
        if (range.lo > range.hi || (!out.empty() && range.lo <= out.back().hi))
            f.bad("ranges", "must rise: each range after the one before, first <= last");
        out.push_back(range);
    }
    return out;
}

}  // namespace

void load_fonts(const fs::path& dir, Assets& assets) {
    load_fonts(dir, read_text(dir / "fonts.json"), assets);
}

void load_fonts(const fs::path& dir, std::string_view manifest_text, Assets& assets) {
    const fs::path manifest = dir / "fonts.json";
    const json doc = parse_json(manifest, manifest_text);
    const json& list = list_of(manifest, doc, "fonts");
    std::set<std::string> seen;
    for (const auto& f : assets.fonts) seen.insert(f.name);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string name = entry_name(manifest, list[i], "font", i);
        check_unique(manifest, seen, name, "font");
        Fields f{manifest, list[i], "font '" + name + "'"};
        FontAsset font;
        font.name = name;
        const std::string spr = f.string("sprite");
        font.sprite = assets.find_sprite(spr);
        if (font.sprite < 0) fail(manifest, f.where + ": unknown sprite '" + spr + "'");
        // Far beyond any font, and small enough that text layout cannot overflow.
        constexpr int kMaxFontNumber = 1'000'000;
        font.first = f.get("first") ? f.integer("first", -kMaxFontNumber, kMaxFontNumber) : 32;
        if (const json* ranges = f.get("ranges")) font.ranges = char_ranges(f, *ranges);
        if (!font.ranges.empty()) font.first = font.ranges.front().lo;
        font.proportional = f.boolean("proportional", true);
        font.separation =
            f.get("separation") ? f.integer("separation", -kMaxFontNumber, kMaxFontNumber) : 1;
        assets.fonts.push_back(font);
    }
}

std::vector<std::string> load_room_list(const fs::path& dir) {
    return load_room_list(dir, read_text(dir / "rooms.json"));
}

std::vector<std::string> load_room_list(const fs::path& dir, std::string_view manifest_text) {
    const fs::path manifest = dir / "rooms.json";
    const json doc = parse_json(manifest, manifest_text);
    const json& list = list_of(manifest, doc, "rooms");
    if (list.empty()) fail(manifest, "lists no rooms");
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string() || list[i].get<std::string>().empty())
            fail(manifest, "room #" + std::to_string(i) + " must be a room name");
        // The name is the file's name in the rooms folder: a path could leave the folder.
        if (list[i].get<std::string>().find('/') != std::string::npos)
            fail(manifest, "room #" + std::to_string(i) + " ('" + list[i].get<std::string>() +
                               "') must be a room name, not a path");
        names.push_back(list[i].get<std::string>());
        check_unique(manifest, seen, names.back(), "room");
    }
    return names;
}

namespace {

// Counts tile cells while streaming through a map's text, before anything is built from it:
// every object holding a "data" array counts the larger of its declared width x height and
// the array's length. Parsing stops at the first cell over the cap, so an oversized layer
// costs neither its memory nor the time to read all of it.
class TileCellCount : public nlohmann::json_sax<json> {
public:
    long long total = 0;
    bool over = false;
    std::string size;  // "W x H" of the layer whose declared size went over, if one did

    bool null() override { return value(0); }
    bool boolean(bool) override { return value(0); }
    bool number_integer(number_integer_t v) override { return value(static_cast<double>(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(static_cast<double>(v)); }
    bool number_float(number_float_t v, const string_t&) override { return value(v); }
    bool string(string_t&) override { return value(0); }
    bool binary(binary_t&) override { return value(0); }
    bool start_object(std::size_t) override {
        stack_.push_back({});
        key_.clear();
        return true;
    }
    bool key(string_t& k) override {
        key_ = k;
        return true;
    }
    bool end_object() override {
        const Level l = stack_.back();
        stack_.pop_back();
        key_.clear();
        if (l.data < 0) return true;
        // A side out of range is told by the layer's own check, with its field's name.
        const auto side = [](double v) { return v >= 0 && v <= kMaxTileCells ? v : 0.0; };
        const auto declared = static_cast<long long>(side(l.width) * side(l.height));
        total += std::max(declared, l.data);
        if (total <= kMaxTileCells) return true;
        if (declared >= l.data) {
            size = std::to_string(static_cast<long long>(side(l.width))) + " x " +
                   std::to_string(static_cast<long long>(side(l.height)));
        }
        over = true;
        return false;
    }
    bool start_array(std::size_t) override {
        in_data_ =
            in_data_ == 0 && key_ == "data" && !stack_.empty() ? 1 : in_data_ + (in_data_ > 0);
        if (in_data_ == 1) stack_.back().data = 0;
        key_.clear();
        return true;
    }
    bool end_array() override {
        if (in_data_ > 0) --in_data_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;  // the real parse reports it
    }

private:
    struct Level {
        double width = 0, height = 0;
        long long data = -1;  // cells in its "data" array; -1 without one
    };
    bool value(double v) {
        if (in_data_ == 1) {
            ++stack_.back().data;
            return total + stack_.back().data <= kMaxTileCells || !(over = true);
        }
        if (in_data_ == 0 && !stack_.empty()) {
            if (key_ == "width") stack_.back().width = v;
            if (key_ == "height") stack_.back().height = v;
        }
        key_.clear();
        return true;
    }
    std::vector<Level> stack_;
    std::string key_;
    int in_data_ = 0;  // depth inside a "data" array; 1 for its own elements
};

// A part of the budget as a percentage with one decimal at most ("12.5%", "75%"); `up` rounds
// up, so that a room over the budget never reads as 100%.
std::string percent(double part, bool up = false) {
    const double tenths = part * 1000;
    const double shown = up ? std::ceil(tenths - 1e-6) : std::round(tenths);
    if (shown == 0 && part > 0) return "under 0.1%";
    std::string text = std::to_string(static_cast<long long>(shown) / 10);
    if (const long long rest = static_cast<long long>(shown) % 10; rest != 0)
        text += "." + std::to_string(rest);
    return text + "%";
}

std::string over_budget(const RoomBudget& budget, const ObjectLookup& objects,
                        const std::map<int, std::string>& names) {
    constexpr std::size_t kNamed = 5;  // the kinds that take most; the others together
    std::string text =
        "the placed instances fill " + percent(budget.used, true) + " of the room's budget: ";
    int others = 0;
    double others_used = 0;
    for (std::size_t i = 0; i < budget.kinds.size(); ++i) {
        const RoomBudget::Kind& k = budget.kinds[i];
        if (i >= kNamed) {
            others += k.placed;
            others_used += k.used;
            continue;
        }
        const int most = objects.limit_of(k.object).most;
        text += (i > 0 ? ", " : "") + std::to_string(k.placed) + " " + names.at(k.object) + " (" +
                percent(k.used) + " of " +
                (most > 0 ? "its " + std::to_string(most) : std::to_string(kMaxPlacedInstances)) +
                ")";
    }
    if (others > 0) {
        const std::size_t kinds = budget.kinds.size() - kNamed;
        text += " and " + std::to_string(others) + " of " + std::to_string(kinds) + " other kind" +
                (kinds > 1 ? "s" : "") + " (" + percent(others_used) + ")";
    }
    return text + "; each placed instance takes its share of its kind's limit (of the room's " +
           std::to_string(kMaxPlacedInstances) +
           " for a kind without one), and a room's shares add up to at most 100%";
}

void check_tile_cells(const fs::path& file, std::string_view text) {
    TileCellCount count;
    json::sax_parse(text, &count, json::input_format_t::json, false);
    if (count.over)
        fail(file, (count.size.empty() ? "tile data of more than " + limit_text(kMaxTileCells)
                                       : "a tile layer of " + count.size) +
                       " cells; the tile layers of a room hold at most " +
                       limit_text(kMaxTileCells) + " cells together");
}

}  // namespace

RoomDef load_room(const fs::path& file, const std::string& name, const Assets& assets,
                  const ObjectLookup& objects) {
    return load_room(file, read_text(file), name, assets, objects);
}

RoomDef load_room(const fs::path& file, std::string_view text, const std::string& name,
                  const Assets& assets, const ObjectLookup& objects) {
    if (text.size() > kMaxContentFileBytes)
        fail(file, "larger than " + std::to_string(kMaxContentFileBytes) + " bytes");
    if (json_depth_within(text, kMaxJsonDepth)) check_tile_cells(file, text);
    const json map = parse_json(file, text);
    if (!map.is_object() || map.find("type") == map.end() || *map.find("type") != "map")
        fail(file, "not a Tiled map");
    Fields mf{file, map, "map"};
    const json props = properties(file, map, "map");
    Fields mp{file, props, "map property"};
    RoomDef room;
    room.name = name;
    const int tw = mf.integer("tilewidth", 1, kMaxTileSide);
    const int th = mf.integer("tileheight", 1, kMaxTileSide);
    // A size property, else the map's size in tiles.
    auto side = [&](const char* key, int tile) {
        const long long px =
            mp.get(key) ? mp.integer(key) : static_cast<long long>(mf.integer(key)) * tile;
        if (px < 1 || px > kMaxRoomSide)
            fail(file, std::string("room ") + key + " " + std::to_string(px) +
                           " must be from 1 to " + limit_text(kMaxRoomSide) + " pixels");
        return static_cast<int>(px);
    };
    room.width = side("width", tw);
    room.height = side("height", th);
    if (static_cast<double>(room.width) * room.height > kMaxRoomArea)
        fail(file, "room of " + std::to_string(room.width) + " x " + std::to_string(room.height) +
                       " pixels is larger than " + limit_text(kMaxRoomArea) + " square pixels");
    room.speed = mp.integer("speed", 60);
    room.persistent = mp.boolean("persistent", false);
    room.colour = read_colour(mp, "colour", read_colour(mf, "backgroundcolor", 0));
    room.show_colour = mp.boolean("show_colour", true);
    room.creation_code = mp.string("creation_code", "");
    room.views_enabled = mp.boolean("views_enabled", false);
    read_views(mp, room, objects);
    const bool viewed = room.views_enabled && std::any_of(room.views.begin(), room.views.end(),
                                                          [](const View& v) { return v.visible; });
    if (!viewed && (room.width > kMaxPictureSide || room.height > kMaxPictureSide))
        fail(file, "a room without a visible view is drawn whole, so it can be at most " +
                       limit_text(kMaxPictureSide) + " x " + limit_text(kMaxPictureSide) +
                       " pixels");
    read_background_slots(mp, room, assets);

    const std::vector<Tileset> sets = read_tilesets(file, map, assets);
    std::set<int> ids;
    std::map<int, std::string> names;  // of the objects placed
    int next_tile_id = kFirstTileId;
    const json* layers = mf.get("layers");
    if (!layers || !layers->is_array()) fail(file, "map has no 'layers' array");
    for (const json& layer : *layers) {
        if (!layer.is_object()) fail(file, "a layer is not an object");
        Fields lf{file, layer, "layer '" + label_of(layer, "name", "?") + "'"};
        const std::string type = lf.string("type");
        if (type == "tilelayer") {
            read_tile_layer(file, layer, sets, lf, tw, th, room, next_tile_id);
        } else if (type == "objectgroup") {
            read_object_layer(file, lf, sets, assets, objects, room, ids, names);
        } else {
            fail(file, lf.where + ": layers of type '" + type + "' are not used in rooms");
        }
    }
    const RoomBudget budget = room_budget(room.instances, objects);
    for (const RoomBudget::Kind& k : budget.kinds) {
        const ObjectLookup::Limit lim = objects.limit_of(k.object);
        const std::string& name = names.at(k.object);
        if (lim.most > 0 && k.placed > lim.most)
            fail(file, std::to_string(k.placed) + " placed " + name + "; " + name + " " + lim.why +
                           ", so a room holds at most " + std::to_string(lim.most) + " of it");
    }
    if (!budget.fits()) fail(file, over_budget(budget, objects, names));
    return room;
}

RoomBudget room_budget(const std::vector<PlacedInstance>& placed, const ObjectLookup& objects) {
    std::map<int, int> count;
    for (const PlacedInstance& p : placed) ++count[p.object];
    RoomBudget b;
    for (const auto& [object, n] : count) {
        b.kinds.push_back({object, n, n * objects.share_of(object)});
        b.used += b.kinds.back().used;
    }
    std::stable_sort(
        b.kinds.begin(), b.kinds.end(),
        [](const RoomBudget::Kind& a, const RoomBudget::Kind& c) { return a.used > c.used; });
    return b;
}

std::vector<RoomDef> load_rooms(const fs::path& dir, const Assets& assets,
                                const ObjectLookup& objects) {
    RoomBatch rooms(dir, assets, objects);
    DecodeQueue q;
    rooms.queue(q);
    q.run();
    return rooms.finish();
}

void load_content(const fs::path& dir, Assets& assets, std::vector<RoomDef>& rooms,
                  const ObjectLookup& objects) {
    PendingRooms pending = load_pictures_and_rooms(dir, assets, objects);
    load_fonts(dir, assets);
    rooms = std::move(pending).get();
}

namespace {

// Whether the program lies in the build folder it was built in, where the source tree's
// content is the one meant.
bool in_own_build_folder(const fs::path& exe_path) {
    if (exe_path.empty()) return false;
    std::error_code ec;
    const fs::path build = fs::weakly_canonical(TARNWICK_BINARY_DIR, ec);
    if (ec) return false;
    const fs::path dir = fs::weakly_canonical(exe_path.parent_path(), ec);
    if (ec) return false;
    const fs::path inside = dir.lexically_relative(build);
    return !inside.empty() && *inside.begin() != "..";
}

}  // namespace

fs::path find_content_dir(const fs::path& exe_path, std::string* note) {
    std::error_code ec;
    if (!exe_path.empty()) {
        const fs::path beside = exe_path.parent_path() / "content";
        if (fs::exists(beside, ec)) {
            // A content folder that is there is the one meant: never mix in another.
            std::string missing;
            for (const char* m :
                 {"sprites.json", "backgrounds.json", "fonts.json", "sounds.json", "rooms.json"}) {
                if (!fs::is_regular_file(beside / m, ec)) missing += std::string(" ") + m;
            }
            if (!missing.empty())
                throw ContentError(beside.string() + ": the content folder lacks" + missing);
            return beside;
        }
    }
    const fs::path source = fs::path(TARNWICK_SOURCE_DIR) / "content";
    if (fs::exists(source / "rooms.json", ec)) {
        if (note && !in_own_build_folder(exe_path))
            *note = "no content folder next to the program; using " + source.string();
        return source;
    }
    throw ContentError("no content folder next to " +
                       (exe_path.empty() ? std::string("the program") : exe_path.string()) +
                       " or in " + source.string());
}

fs::path current_executable_path() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

}  // namespace engine
