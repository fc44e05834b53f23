#include "engine/render/Graphics.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {
constexpr float kUvSlack = 1e-4f;  // UVs this close outside 0-1 count as inside

uint8_t ToByte(float v) { return uint8_t(math::Clamp01(v) * 255.f + 0.5f); }

// A vertex on its way to the device: screen position, colour and texture coordinates (v up).
struct ClipVertex {
    float x, y, u, v;
    Color c;
};

ClipVertex Mix(const ClipVertex& a, const ClipVertex& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t, a.c + (b.c - a.c) * t};
}

// Keeps the part of a convex polygon where (u or v) * sign >= limit * sign.
int ClipPolygon(const ClipVertex* in, int n, ClipVertex* out, bool useU, float limit, float sign) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % n];
        float da = ((useU ? a.u : a.v) - limit) * sign;
        float db = ((useU ? b.u : b.v) - limit) * sign;
        if (da >= 0.f) out[m++] = a;
        if ((da >= 0.f) != (db >= 0.f)) out[m++] = Mix(a, b, da / (da - db));
    }
    return m;
}
}  // namespace

class Graphics::Frame final : public DrawList {
public:
    explicit Frame(Graphics& g) : m_g(g) {}

    void Begin(const Camera& cam, const PixelRect& clip) {
        m_cam = &cam;
        m_clip = clip;
        m_ortho = cam.orthographic;
        m_worldToView = cam.WorldToCameraMatrix();
        m_near = cam.nearClipPlane;
        m_far = cam.farClipPlane;
        float halfH = cam.HalfHeightAt(1.f);
        m_scaleY = float(clip.h) * 0.5f / halfH;
        m_scaleX = m_scaleY;  // square pixels: the aspect follows from the rect
        m_cx = float(clip.x) + float(clip.w) * 0.5f;
        m_cy = float(clip.y) + float(clip.h) * 0.5f;
    }

    const Camera& camera() const override { return *m_cam; }

    void Submit(const DrawSource& src) override {
        const size_t n = src.positions.size();
        if (n == 0 || src.triangles.size() < 3) return;
        const Material* mat = src.material;
        Texture* tex = src.texture ? src.texture : (mat ? mat->mainTexture().get() : nullptr);
        int cutoff = -1;
        if (mat && mat->Cutoff() >= 0.f) cutoff = std::clamp(int(std::ceil(mat->Cutoff() * 255.f - 1e-3f)), 0, 256);
        const uint32_t texId = tex ? m_g.DeviceTexture(*tex, cutoff) : 0;
        const BlendMode blend = mat ? mat->blend() : BlendMode::Normal;
        const Color base = (mat ? mat->DrawColor() : Color(1.f)) * src.tint;
        Vector2 uvScale(1.f), uvOffset(0.f);
        if (mat && !src.texture) {
            uvScale = mat->mainTextureScale();
            uvOffset = mat->mainTextureOffset();
        }
        const Matrix4 m = src.localToWorld ? m_worldToView * *src.localToWorld : m_worldToView;
        const bool hasUv = src.uvs.size() == n, hasColor = src.colors.size() == n;

        // How far the texture coordinates reach: past the texture's edge it repeats.
        float minU = uvOffset.x, maxU = uvOffset.x, minV = uvOffset.y, maxV = uvOffset.y;
        if (hasUv) {
            minU = maxU = src.uvs[0].x * uvScale.x + uvOffset.x;
            minV = maxV = src.uvs[0].y * uvScale.y + uvOffset.y;
            for (const Vector2& t : src.uvs) {
                const float u = t.x * uvScale.x + uvOffset.x, v = t.y * uvScale.y + uvOffset.y;
                minU = std::min(minU, u);
                maxU = std::max(maxU, u);
                minV = std::min(minV, v);
                maxV = std::max(maxV, v);
            }
        }
        const bool inside = minU >= -kUvSlack && maxU <= 1.f + kUvSlack && minV >= -kUvSlack && maxV <= 1.f + kUvSlack;

        Batch& b = BatchFor(texId, blend);
        const size_t verticesBefore = m_vertices.size(), indicesBefore = m_indices.size();
        m_depth.resize(n);
        if (!inside) m_proj.resize(n);
        m_vertices.resize(verticesBefore + (inside ? n : 0));
        DeviceVertex* out = inside ? m_vertices.data() + verticesBefore : nullptr;
        uint8_t baseBytes[4] = {ToByte(base.r), ToByte(base.g), ToByte(base.b), ToByte(base.a)};
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        for (size_t i = 0; i < n; ++i) {
            const Vector3& p = src.positions[i];
            const float vx = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
            const float vy = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
            const float vz = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
            float x, y;
            if (m_ortho) {
                x = m_cx + vx * m_scaleX;
                y = m_cy - vy * m_scaleY;
            } else {
                const float inv = vz > 1e-6f ? 1.f / vz : 0.f;
                x = m_cx + vx * inv * m_scaleX;
                y = m_cy - vy * inv * m_scaleY;
            }
            m_depth[i] = vz;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            const Vector2 uv = hasUv ? src.uvs[i] * uvScale + uvOffset : uvOffset;
            if (out) {
                DeviceVertex& d = out[i];
                d.x = x;
                d.y = y;
                if (hasColor) {
                    const Color c = src.colors[i] * base;
                    d.r = ToByte(c.r), d.g = ToByte(c.g), d.b = ToByte(c.b), d.a = ToByte(c.a);
                } else {
                    d.r = baseBytes[0], d.g = baseBytes[1], d.b = baseBytes[2], d.a = baseBytes[3];
                }
                d.u = math::Clamp01(uv.x);
                d.v = 1.f - math::Clamp01(uv.y);
            } else {
                m_proj[i] = {x, y, uv.x, uv.y, hasColor ? src.colors[i] * base : base};
            }
        }
        // Wholly off the camera's rect: nothing to draw.
        if (maxX < float(m_clip.x) || minX > float(m_clip.x + m_clip.w) || maxY < float(m_clip.y) ||
            minY > float(m_clip.y + m_clip.h)) {
            m_vertices.resize(verticesBefore);
            FinishBatch(b);
            return;
        }
        if (inside) {
            const int first = int(verticesBefore) - int(b.firstVertex);
            for (size_t t = 0; t + 2 < src.triangles.size(); t += 3) {
                const int a = src.triangles[t], c1 = src.triangles[t + 1], c2 = src.triangles[t + 2];
                if (!Usable(a, n) || !Usable(c1, n) || !Usable(c2, n)) continue;
                m_indices.push_back(first + a);
                m_indices.push_back(first + c1);
                m_indices.push_back(first + c2);
            }
        } else {
            // Each triangle is cut along whole texture cells, each piece drawn with its cell's coordinates.
            for (size_t t = 0; t + 2 < src.triangles.size(); t += 3) {
                const int a = src.triangles[t], c1 = src.triangles[t + 1], c2 = src.triangles[t + 2];
                if (!Usable(a, n) || !Usable(c1, n) || !Usable(c2, n)) continue;
                EmitWrapped(m_proj[size_t(a)], m_proj[size_t(c1)], m_proj[size_t(c2)]);
            }
        }
        FinishBatch(b);
        if (m_indices.size() > indicesBefore) {
            m_drew = true;
            m_g.m_stats.triangles += int(m_indices.size() - indicesBefore) / 3;
        }
    }

    // Starts counting whether the next renderer drew anything.
    void BeginRenderer() { m_drew = false; }
    bool Drew() const { return m_drew; }

    void Flush() {
        for (auto& b : m_batches) {
            if (b.indexCount == 0) continue;
            m_g.m_device->DrawTriangles(b.texture, b.blend, m_clip,
                                        std::span<const DeviceVertex>(m_vertices.data() + b.firstVertex, b.vertexCount),
                                        std::span<const int>(m_indices.data() + b.firstIndex, b.indexCount));
            ++m_g.m_stats.batches;
        }
        m_batches.clear();
        m_vertices.clear();
        m_indices.clear();
    }

private:
    struct Batch {
        uint32_t texture;
        BlendMode blend;
        uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    };

    bool Usable(int index, size_t n) const {
        if (index < 0 || size_t(index) >= n) return false;
        const float z = m_depth[size_t(index)];
        return z >= m_near && z <= m_far;
    }

    void FinishBatch(Batch& b) {
        b.vertexCount = uint32_t(m_vertices.size()) - b.firstVertex;
        b.indexCount = uint32_t(m_indices.size()) - b.firstIndex;
        if (b.indexCount == 0 && &b == &m_batches.back()) {
            // Nothing came of it: drop the batch and what it holds.
            m_vertices.resize(b.firstVertex);
            m_batches.pop_back();
        }
    }

    Batch& BatchFor(uint32_t texture, BlendMode blend) {
        if (m_batches.empty() || m_batches.back().texture != texture || m_batches.back().blend != blend)
            m_batches.push_back({texture, blend, uint32_t(m_vertices.size()), 0, uint32_t(m_indices.size()), 0});
        return m_batches.back();
    }

    void Emit(const ClipVertex& c, float du, float dv) {
        m_vertices.push_back({c.x, c.y, ToByte(c.c.r), ToByte(c.c.g), ToByte(c.c.b), ToByte(c.c.a),
                              math::Clamp01(c.u - du), 1.f - math::Clamp01(c.v - dv)});
    }

    void EmitWrapped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
        const float lu = std::min({a.u, b.u, c.u}), hu = std::max({a.u, b.u, c.u});
        const float lv = std::min({a.v, b.v, c.v}), hv = std::max({a.v, b.v, c.v});
        const int u0 = int(std::floor(lu + kUvSlack)), u1 = std::max(u0, int(std::ceil(hu - kUvSlack)) - 1);
        const int v0 = int(std::floor(lv + kUvSlack)), v1 = std::max(v0, int(std::ceil(hv - kUvSlack)) - 1);
        // A texture repeated across a huge span is drawn as its first cells only.
        if ((u1 - u0 + 1) * (v1 - v0 + 1) > 256) return;
        Batch& batch = m_batches.back();
        for (int cu = u0; cu <= u1; ++cu)
            for (int cv = v0; cv <= v1; ++cv) {
                ClipVertex p0[8] = {a, b, c}, p1[8];
                int k = 3;
                if (u0 != u1) {
                    k = ClipPolygon(p0, k, p1, true, float(cu), 1.f);
                    k = ClipPolygon(p1, k, p0, true, float(cu + 1), -1.f);
                }
                if (v0 != v1) {
                    k = ClipPolygon(p0, k, p1, false, float(cv), 1.f);
                    k = ClipPolygon(p1, k, p0, false, float(cv + 1), -1.f);
                }
                if (k < 3) continue;
                const int first = int(m_vertices.size() - batch.firstVertex);
                for (int i = 0; i < k; ++i) Emit(p0[i], float(cu), float(cv));
                for (int i = 1; i + 1 < k; ++i) {
                    m_indices.push_back(first);
                    m_indices.push_back(first + i);
                    m_indices.push_back(first + i + 1);
                }
            }
    }

    Graphics& m_g;
    const Camera* m_cam = nullptr;
    PixelRect m_clip;
    bool m_ortho = true;
    Matrix4 m_worldToView{1.f};
    float m_near = 0.f, m_far = 0.f, m_scaleX = 1.f, m_scaleY = 1.f, m_cx = 0.f, m_cy = 0.f;
    bool m_drew = false;
    std::vector<ClipVertex> m_proj;
    std::vector<float> m_depth;
    std::vector<DeviceVertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<Batch> m_batches;
};

Graphics& Graphics::Get() {
    // Never destroyed: textures released during the program's exit still find it.
    static Graphics* g = new Graphics();
    return *g;
}

Graphics::Graphics() : m_device(std::make_unique<NullDevice>()), m_scratch(std::make_unique<Frame>(*this)) {}

void Graphics::SetDevice(std::unique_ptr<RenderDevice> device) {
    m_device = device ? std::move(device) : std::make_unique<NullDevice>();
    ++m_serial;
}

void Graphics::ReleaseDeviceTexture(uint64_t deviceSerial, uint32_t id) {
    if (deviceSerial == m_serial && id) m_device->DestroyTexture(id);
}

uint32_t Graphics::DeviceTexture(Texture& t, int cutoffLevel) {
    auto& copies = t.m_copies;
    for (auto& c : copies)
        if (c.cutoff == cutoffLevel && c.deviceSerial == m_serial && c.version == t.m_version) {
            c.lastUse = m_frame;
            return c.id;
        }
    std::erase_if(copies, [&](const Texture::DeviceCopy& c) { return c.deviceSerial != m_serial; });
    for (size_t i = 0; i < copies.size(); ++i) {
        auto& c = copies[i];
        if (c.cutoff != cutoffLevel) continue;
        if (c.version == t.m_version) {
            c.lastUse = m_frame;
            return c.id;
        }
        m_device->DestroyTexture(c.id);
        copies.erase(copies.begin() + ptrdiff_t(i));
        break;
    }
    // A few cutoff levels per texture at most: an erode animates through many of them.
    constexpr size_t kMaxCopies = 4;
    if (copies.size() >= kMaxCopies) {
        auto oldest = std::min_element(copies.begin(), copies.end(),
                                       [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
        m_device->DestroyTexture(oldest->id);
        copies.erase(oldest);
    }
    const std::vector<uint8_t>& px = t.pixels();
    if (t.width() == 0 || t.height() == 0) return 0;
    uint32_t id;
    if (cutoffLevel < 0) {
        id = m_device->CreateTexture(t.width(), t.height(), px.data());
    } else {
        // Alpha below the cutoff is not drawn.
        std::vector<uint8_t> cut = px;
        for (size_t i = 3; i < cut.size(); i += 4)
            if (int(cut[i]) < cutoffLevel) cut[i] = 0;
        id = m_device->CreateTexture(t.width(), t.height(), cut.data());
    }
    if (id) copies.push_back({m_serial, id, t.m_version, cutoffLevel, m_frame});
    return id;
}

void Graphics::RenderFrame() {
    m_stats = {};
    if (!m_device->DrawsFrames()) return;
    ++m_frame;
    const int W = m_device->OutputWidth(), H = m_device->OutputHeight();
    const auto& cameras = Camera::allCameras();
    if (cameras.empty()) m_device->Clear({0, 0, W, H}, 0, 0, 0);

    // Far to near; equal depths in the order the renderers were enabled: one integer key per item,
    // the depth's bits made to order as the numbers do, then flipped, then the enable order.
    auto keyOf = [](float depth, uint64_t order) {
        uint32_t bits;
        std::memcpy(&bits, &depth, sizeof bits);
        const uint32_t ascending = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
        return (uint64_t(~ascending) << 32) | (order & 0xFFFFFFFFu);
    };
    auto& items = m_sortScratch;
    Frame& frame = *m_scratch;
    for (Camera* cam : cameras) {
        // The camera's rect in device pixels, y down.
        const Vector4& r = cam->rect;
        int x0 = int(std::lround(math::Clamp01(r.x) * float(W)));
        int x1 = int(std::lround(math::Clamp01(r.x + r.z) * float(W)));
        int y0 = int(std::lround((1.f - math::Clamp01(r.y + r.w)) * float(H)));
        int y1 = int(std::lround((1.f - math::Clamp01(r.y)) * float(H)));
        PixelRect clip{x0, y0, x1 - x0, y1 - y0};
        if (clip.w <= 0 || clip.h <= 0) continue;
        ++m_stats.cameras;
        if (cam->clearFlags == CameraClearFlags::SolidColor) {
            const Color& bg = cam->backgroundColor;
            m_device->Clear(clip, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b));
        }
        frame.Begin(*cam, clip);
        const Vector3 camPos = cam->transform().position();
        const Vector3 fwd = cam->transform().forward();
        items.clear();
        for (Renderer* rd : Renderer::All()) {
            if (!(uint32_t(cam->cullingMask) & (1u << uint32_t(rd->gameObject().layer())))) continue;
            items.emplace_back(keyOf(glm::dot(rd->PrepareDraw() - camPos, fwd), rd->m_order), rd);
        }
        std::sort(items.begin(), items.end());
        for (auto& [key, rd] : items) {
            frame.BeginRenderer();
            rd->Draw(frame);
            if (frame.Drew()) ++m_stats.renderers;
        }
        frame.Flush();
    }
}

}  // namespace engine
