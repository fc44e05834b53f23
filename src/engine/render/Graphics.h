#pragma once
// The game's side of drawing: each frame, for every enabled camera in depth order, the renderers on
// its layers are sorted far to near, turned into screen-space triangles and handed to the render
// device in batches. The device is the null device until a front end installs another.
#include "engine/Math.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Camera;
class Material;
class Renderer;
class Texture;

// One piece of geometry a renderer hands over for drawing.
struct DrawSource {
    const Material* material = nullptr;  // none: white, normal blending
    Texture* texture = nullptr;          // drawn instead of the material's (a font's glyphs)
    const Matrix4* localToWorld = nullptr;  // none: positions are in world space
    std::span<const Vector3> positions;
    std::span<const Vector2> uvs;        // empty, or one per position
    std::span<const Color> colors;       // empty, or one per position
    std::span<const int> triangles;
    int firstIndex = 0;                  // the number the triangles give positions[0]
    Color tint{1.f};                     // multiplies the material's colour
    FilledColumns filledColumns;         // the columns of positions it fills, counted from firstIndex 0
    // Changes whenever the arrays' contents may have, to a value never used before (a mesh's
    // version): the same draw seen the same way as in the frames before is then drawn from what they
    // made of it. 0: unknown, made afresh every frame.
    uint64_t contentVersion = 0;
};

// What a renderer draws into during a frame.
class DrawList {
public:
    virtual ~DrawList() = default;
    virtual void Submit(const DrawSource& source) = 0;
    // The camera being drawn (billboards and ribbons face it).
    virtual const Camera& camera() const = 0;
    // Whether a world-space box lies wholly off that camera: before its near plane, beyond its far
    // one, or off its rect.
    virtual bool OffView(const Bounds& worldBox) const = 0;
    // The camera's world-to-view matrix, and the same test for a box in a space that `toView` takes
    // to the camera's view space (the matrix made once for many boxes).
    virtual const Matrix4& worldToView() const = 0;
    virtual bool OffView(const Bounds& box, const Matrix4& toView) const = 0;
};

struct FrameStats {
    int cameras = 0;
    int renderers = 0;   // drawn, after culling
    int batches = 0;     // device calls
    int triangles = 0;
    int reusedDraws = 0;  // draws taken whole from an earlier frame, the same mesh seen the same way
    int reusedCuts = 0;   // draws cut along their texture's cells as in an earlier frame
    // Pixels the batches cover, summed (each triangle clipped to its camera's rect), while fill is
    // measured: over the screen's pixels, the frame's overdraw.
    double filledPixels = 0;
};

class Graphics {
public:
    static Graphics& Get();

    // Installs a device (nullptr: the null device again). Textures upload to the new one when drawn.
    void SetDevice(std::unique_ptr<RenderDevice> device);
    RenderDevice& device() { return *m_device; }
    int ScreenWidth() const { return m_device->OutputWidth(); }
    int ScreenHeight() const { return m_device->OutputHeight(); }

    // Draws every camera into the device (no present). Does nothing on a device that draws no frames.
    void RenderFrame();
    const FrameStats& stats() const { return m_stats; }
    // Measures the pixels each frame fills (benchmarks; it costs a pass over the triangles).
    void SetMeasureFill(bool on) { m_measureFill = on; }

    // Texture copies on the device (textures call this as they go).
    void ReleaseDeviceTexture(uint64_t deviceSerial, uint32_t id);

private:
    Graphics();
    class Frame;
    friend class Frame;
    uint32_t DeviceTexture(Texture& t, int cutoffLevel);

    std::unique_ptr<RenderDevice> m_device;
    uint64_t m_serial = 1;
    uint64_t m_frame = 0;
    bool m_measureFill = false;
    FrameStats m_stats;
    std::unique_ptr<Frame> m_scratch;
    std::vector<std::pair<uint64_t, Renderer*>> m_sortScratch;
    std::vector<uint32_t> m_layerScratch;
};

}  // namespace engine
