#pragma once
// What draws: the null device (tests and fast headless runs) or the SDL renderer (the window, and the
// software renderer for headless screenshots). The device sees batches of screen-space triangles.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// Opaque: drawn over what is there without blending, for pictures without transparency drawn
// without it (what blending would give, for less work per pixel).
enum class BlendMode : uint8_t { Normal, Additive, Opaque };

// A vertex in screen pixels, origin top left, y down; uv with v down.
struct DeviceVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual const char* Name() const = 0;
    // False when drawing would be thrown away: the renderer then skips building the frame at all.
    virtual bool DrawsFrames() const { return true; }
    virtual int OutputWidth() const = 0;
    virtual int OutputHeight() const = 0;

    // Whether the device reads the pixels handed to it; one that does not is given none, so that
    // pictures are never decoded for it.
    virtual bool ReadsPixels() const { return true; }
    // Textures: RGBA8 rows, top first (nullptr for a device that reads no pixels). Ids are never 0.
    virtual uint32_t CreateTexture(int width, int height, const uint8_t* rgba) = 0;
    virtual void DestroyTexture(uint32_t id) = 0;

    virtual void Clear(const PixelRect& area, uint8_t r, uint8_t g, uint8_t b) = 0;
    virtual void DrawTriangles(uint32_t texture, BlendMode blend, const PixelRect& clip, std::span<const DeviceVertex> vertices,
                               std::span<const int> indices) = 0;
    // Draws what was handed over so far (a device may hold the frame's triangles until then).
    virtual void Flush() {}
    // Flushes, then shows the picture.
    virtual void Present() {}
    // The drawn picture (after a flush) as RGBA8 rows, top first; false when the device keeps none.
    virtual bool ReadPixels(std::vector<uint8_t>&, int& width, int& height) {
        width = height = 0;
        return false;
    }
};

// Draws nothing, but the game builds each frame for it as for a window, so headless runs, tests and
// benchmarks take the whole drawing path; it counts the batches handed over. `buildFrames` false
// asks the renderer to skip building frames altogether.
class NullDevice final : public RenderDevice {
public:
    explicit NullDevice(int width = 1280, int height = 720, bool buildFrames = true)
        : m_width(width), m_height(height), m_build(buildFrames) {}
    const char* Name() const override { return "null"; }
    bool DrawsFrames() const override { return m_build; }
    bool ReadsPixels() const override { return false; }
    int OutputWidth() const override { return m_width; }
    int OutputHeight() const override { return m_height; }
    uint32_t CreateTexture(int, int, const uint8_t*) override { return ++m_next; }
    void DestroyTexture(uint32_t) override {}
    void Clear(const PixelRect&, uint8_t, uint8_t, uint8_t) override {}
    void DrawTriangles(uint32_t, BlendMode, const PixelRect&, std::span<const DeviceVertex>, std::span<const int>) override {
        ++m_batches;
    }
    // Batches handed over since the device was made.
    uint64_t batches() const { return m_batches; }

private:
    int m_width, m_height;
    bool m_build;
    uint32_t m_next = 0;
    uint64_t m_batches = 0;
};

}  // namespace engine
