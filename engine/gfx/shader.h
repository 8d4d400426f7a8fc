// Shaders as CPU kernels. The game's shaders are fixed programs; each is a PixelShader
// (engine/gfx/raster.h) that computes a pixel from the base texture, the texture
// coordinate, the vertex colour, its uniforms and the texture bound to stage 1.
//
// Handles: shader_get_uniform returns shader * kUniformStride + slot (-1 for an unknown
// name); shader_get_sampler_index returns the texture stage of the named sampler (1), or
// -1. Uniforms start at 0 as in GLSL and keep their values across shader_set calls.
//
// Texture sampling inside kernels follows the renderer: nearest takes the texel containing
// the point, linear blends the four nearest texel centres; outside 0..1 the coordinate is
// clamped to the edge texel, or wraps when the stage repeats. No texture reads white.
#pragma once
#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "engine/core/assets.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/row_pool.h"
#include "engine/gfx/shader_kernels.h"

namespace engine {

inline constexpr int kUniformStride = 16;

// Samples img at texture coordinates (u, v) in 0..1.
Rgba4 texture2d(const BaseTexture& tex, double u, double v);

// The 5xBR 3.7b ("semi-rounded") upscale of src to w x h, one output pixel per sample of
// the filter at that pixel's centre, nearest neighbours clamped at the edges. `colour`
// multiplies the result; a result equal to `transparent` (rgb, 0..1) gets alpha 0, any
// other alpha 1. The default arguments give an opaque picture for presentation.
// Rows are split between the pool's threads, when one is given.
Image upscale_5xbr(const Image& src, int w, int h, Rgba4 colour = {1, 1, 1, 1},
                   std::array<float, 3> transparent = {-1, -1, -1}, const RowPool* pool = nullptr);
// The same into `out`, which keeps its pixel buffer when it has the size already.
void upscale_5xbr(const Image& src, Image& out, int w, int h, Rgba4 colour = {1, 1, 1, 1},
                  std::array<float, 3> transparent = {-1, -1, -1}, const RowPool* pool = nullptr);

class ShaderState {
public:
    ShaderState();
    ~ShaderState();

    // The shader drawing goes through, or -1.
    int current() const { return current_; }
    // False (and nothing changes) for an unknown shader.
    bool set(int shader);
    void reset() { current_ = -1; }
    int uniform(int shader, std::string_view name) const;
    int sampler_index(int shader, std::string_view name) const;
    // Sets up to as many floats as the uniform has; extra values are ignored. False for an
    // unknown handle.
    bool set_uniform(int handle, std::span<const double> values);
    std::array<float, 4> uniform_value(int handle) const;

    // The kernel of the current shader with its uniforms and this stage-1 texture, valid
    // until the next call; nullptr when no shader is set.
    const PixelShader* bind(const BaseTexture& stage1);
    // Threads that kernels shading a whole grid split its rows between (none: one thread).
    void use_pool(const RowPool* pool) { pool_ = pool; }

private:
    const RowPool* pool_ = nullptr;
    int current_ = -1;
    std::array<std::array<std::array<float, 4>, kUniformStride>, kKernelCount> values_{};
    std::array<std::unique_ptr<PixelShader>, kKernelCount> kernels_;
};

}  // namespace engine
