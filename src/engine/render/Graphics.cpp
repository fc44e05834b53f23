#include "engine/render/Graphics.h"

#include "engine/GameObject.h"
#include "engine/render/Bounds.h"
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

// A frame's scratch array: grows to the largest frame seen and keeps that capacity, and adds
// elements without zero-filling them (the frame writes every element it adds).
template <class T>
class Scratch {
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data.get(); }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T& back() { return m_data[m_size - 1]; }
    void clear() { m_size = 0; }
    void pop_back() { --m_size; }
    // New elements are left as they are.
    void resize(size_t n) {
        if (n > m_capacity) Grow(n);
        m_size = n;
    }
    void push_back(const T& v) {
        if (m_size == m_capacity) Grow(m_size + 1);
        m_data[m_size++] = v;
    }

private:
    void Grow(size_t n) {
        const size_t capacity = std::max({n, m_capacity * 2, size_t(256)});
        auto data = std::make_unique_for_overwrite<T[]>(capacity);
        if (m_size) std::memcpy(static_cast<void*>(data.get()), m_data.get(), m_size * sizeof(T));
        m_data = std::move(data);
        m_capacity = capacity;
    }
    std::unique_ptr<T[]> m_data;
    size_t m_size = 0, m_capacity = 0;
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
    bool OffView(const Bounds& worldBox) const override { return OutsideView(worldBox, m_worldToView); }

    void Submit(const DrawSource& src) override {
        const size_t n = src.positions.size();
        if (n == 0 || src.triangles.size() < 3) return;
        const Matrix4 m = src.localToWorld ? m_worldToView * *src.localToWorld : m_worldToView;

        const Material* mat = src.material;
        Texture* tex = src.texture ? src.texture : (mat ? mat->mainTexture().get() : nullptr);
        int cutoff = -1;
        if (mat && mat->Cutoff() >= 0.f) cutoff = std::clamp(int(std::ceil(mat->Cutoff() * 255.f - 1e-3f)), 0, 256);
        const BlendMode blend = mat ? mat->blend() : BlendMode::Normal;
        const Color base = (mat ? mat->DrawColor() : Color(1.f)) * src.tint;
        Vector2 uvScale(1.f), uvOffset(0.f);
        if (mat && !src.texture) {
            uvScale = mat->mainTextureScale();
            uvOffset = mat->mainTextureOffset();
        }
        const bool hasUv = src.uvs.size() == n, hasColor = src.colors.size() == n;
        // A picture in an atlas is drawn from its page, its coordinates moved into its rectangle;
        // one repeated past its edge is drawn from pixels of its own, as it repeats whole.
        Texture* drawn = tex;
        m_rect = {0.f, 0.f, 1.f, 1.f};
        if (tex && tex->m_page && InFirstCell(src.uvs, hasUv, uvScale, uvOffset) && tex->m_page->width() > 0 &&
            tex->m_page->height() > 0) {
            drawn = tex->m_page.get();
            const float pw = float(drawn->width()), ph = float(drawn->height());
            m_rect = {float(tex->m_pageX) / pw, float(tex->m_pageY) / ph, float(tex->width()) / pw, float(tex->height()) / ph};
        }
        const uint32_t texId = drawn ? m_g.DeviceTexture(*drawn, cutoff) : 0;

        Batch& b = BatchFor(texId, blend);
        const size_t verticesBefore = m_vertices.size(), indicesBefore = m_indices.size();
        m_flags.resize(n);
        // Every vertex as it is drawn within the first texture cell; triangles that reach past that
        // cell get vertices of their own below.
        m_vertices.resize(verticesBefore + n);
        const VertexInput in{src, m, base, uvScale, uvOffset, m_vertices.data() + verticesBefore};
        ScreenBox box;
        uint8_t shared;
        if (m_ortho)
            shared = hasColor ? Transform<true, true>(in, box) : Transform<true, false>(in, box);
        else
            shared = hasColor ? Transform<false, true>(in, box) : Transform<false, false>(in, box);
        const bool allInDepth = (shared & kInDepth) != 0;
        // Past the texture's edge it repeats.
        const bool inside = (shared & kInFirstCell) != 0;
        // Wholly off the camera's rect: nothing to draw.
        if (box.maxX < float(m_clip.x) || box.minX > float(m_clip.x + m_clip.w) || box.maxY < float(m_clip.y) ||
            box.minY > float(m_clip.y + m_clip.h)) {
            m_vertices.resize(verticesBefore);
            FinishBatch(b);
            return;
        }
        if (!inside) {
            // What cutting along the cells needs: screen positions, coordinates as they are, colours.
            m_proj.resize(n);
            const DeviceVertex* out = m_vertices.data() + verticesBefore;
            for (size_t i = 0; i < n; ++i) {
                const Vector2 uv = hasUv ? src.uvs[i] * uvScale + uvOffset : uvOffset;
                m_proj[i] = {out[i].x, out[i].y, uv.x, uv.y, hasColor ? src.colors[i] * base : base};
            }
        }
        const int first = int(verticesBefore) - int(b.firstVertex);
        const std::span<const int> tris = src.triangles;
        const size_t triangleCount = tris.size() / 3;
        const uint8_t* flags = m_flags.data();
        // Indices past the vertices, and triangles reaching before the near or past the far plane,
        // are not drawn.
        auto keep = [&](int a, int c1, int c2) {
            if (size_t(unsigned(a)) >= n || size_t(unsigned(c1)) >= n || size_t(unsigned(c2)) >= n) return false;
            return allInDepth || (flags[a] & flags[c1] & flags[c2] & kInDepth) != 0;
        };
        if (inside) {
            m_indices.resize(indicesBefore + triangleCount * 3);
            int* idx = m_indices.data() + indicesBefore;
            for (size_t t = 0; t < triangleCount; ++t) {
                const int a = tris[3 * t], c1 = tris[3 * t + 1], c2 = tris[3 * t + 2];
                if (!keep(a, c1, c2)) continue;
                idx[0] = first + a;
                idx[1] = first + c1;
                idx[2] = first + c2;
                idx += 3;
            }
            m_indices.resize(size_t(idx - m_indices.data()));
        } else {
            for (size_t t = 0; t < triangleCount; ++t) {
                const int a = tris[3 * t], c1 = tris[3 * t + 1], c2 = tris[3 * t + 2];
                if (!keep(a, c1, c2)) continue;
                // Past the first cell the texture repeats: the triangle is cut along whole cells,
                // each piece drawn with its cell's coordinates.
                if (!(flags[a] & flags[c1] & flags[c2] & kInFirstCell) &&
                    EmitWrapped(m_proj[size_t(a)], m_proj[size_t(c1)], m_proj[size_t(c2)]))
                    continue;
                m_indices.push_back(first + a);
                m_indices.push_back(first + c1);
                m_indices.push_back(first + c2);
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

    static bool InFirstCell(std::span<const Vector2> uvs, bool hasUv, const Vector2& scale, const Vector2& offset) {
        auto inside = [](const Vector2& uv) {
            return uv.x >= -kUvSlack && uv.x <= 1.f + kUvSlack && uv.y >= -kUvSlack && uv.y <= 1.f + kUvSlack;
        };
        if (!hasUv) return inside(offset);
        for (const Vector2& t : uvs)
            if (!inside(t * scale + offset)) return false;
        return true;
    }

    struct VertexInput {
        const DrawSource& src;
        const Matrix4& m;
        Color base;
        Vector2 uvScale, uvOffset;
        DeviceVertex* out;
    };
    struct ScreenBox {
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    };

    // Per vertex: its depth lies between the near and far planes; its texture coordinates lie in
    // the first cell.
    static constexpr uint8_t kInDepth = 1, kInFirstCell = 2;

    // Each vertex to the screen, with its colour and its coordinates within the first texture cell,
    // and its flags; the flags all vertices share come back.
    template <bool Ortho, bool HasColor>
    uint8_t Transform(const VertexInput& in, ScreenBox& box) {
        const size_t n = in.src.positions.size();
        // Locals throughout: the stores below could alias any member, which would be read again.
        const Matrix4 m = in.m;
        const float m00 = m[0][0], m10 = m[1][0], m20 = m[2][0], m30 = m[3][0];
        const float m01 = m[0][1], m11 = m[1][1], m21 = m[2][1], m31 = m[3][1];
        const float m02 = m[0][2], m12 = m[1][2], m22 = m[2][2], m32 = m[3][2];
        const float cx = m_cx, cy = m_cy, sx = m_scaleX, sy = m_scaleY, zNear = m_near, zFar = m_far;
        const float ru = m_rect.u, rv = m_rect.v, rw = m_rect.w, rh = m_rect.h;
        const Vector2 uvScale = in.uvScale, uvOffset = in.uvOffset;
        const Color base = in.base;
        const Vector3* positions = in.src.positions.data();
        const Vector2* uvs = in.src.uvs.size() == n ? in.src.uvs.data() : nullptr;
        const Color* colors = HasColor ? in.src.colors.data() : nullptr;
        DeviceVertex* out = in.out;
        uint8_t* flags = m_flags.data();
        const uint8_t r = ToByte(base.r), g = ToByte(base.g), b = ToByte(base.b), a = ToByte(base.a);
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        uint8_t all = kInDepth | kInFirstCell;
        for (size_t i = 0; i < n; ++i) {
            const Vector3 p = positions[i];
            const float vx = m00 * p.x + m10 * p.y + m20 * p.z + m30;
            const float vy = m01 * p.x + m11 * p.y + m21 * p.z + m31;
            const float vz = m02 * p.x + m12 * p.y + m22 * p.z + m32;
            float x, y;
            if constexpr (Ortho) {
                x = cx + vx * sx;
                y = cy - vy * sy;
            } else {
                const float inv = vz > 1e-6f ? 1.f / vz : 0.f;
                x = cx + vx * inv * sx;
                y = cy - vy * inv * sy;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            const Vector2 uv = uvs ? uvs[i] * uvScale + uvOffset : uvOffset;
            const uint8_t f = uint8_t((vz >= zNear && vz <= zFar ? kInDepth : 0) |
                                      (uv.x >= -kUvSlack && uv.x <= 1.f + kUvSlack && uv.y >= -kUvSlack && uv.y <= 1.f + kUvSlack
                                           ? kInFirstCell
                                           : 0));
            flags[i] = f;
            all &= f;
            DeviceVertex d;
            d.x = x;
            d.y = y;
            if constexpr (HasColor) {
                const Color c = colors[i] * base;
                d.r = ToByte(c.r), d.g = ToByte(c.g), d.b = ToByte(c.b), d.a = ToByte(c.a);
            } else {
                d.r = r, d.g = g, d.b = b, d.a = a;
            }
            d.u = ru + rw * math::Clamp01(uv.x);
            d.v = rv + rh * (1.f - math::Clamp01(uv.y));
            out[i] = d;
        }
        box = {minX, maxX, minY, maxY};
        return all;
    }

    // Whether a local box, seen through the local-to-view matrix, lies wholly off the camera: all
    // of it before the near plane or beyond the far one, or off the rect. A box reaching behind the
    // eye of a perspective camera is kept (its picture has no bounded rect).
    bool OutsideView(const Bounds& box, const Matrix4& m) const {
        const Vector3 c = Vector3(m * Vector4(box.center, 1.f));
        // The box's half-size along each view axis.
        const Vector3 e = glm::abs(Vector3(m[0])) * box.extents.x + glm::abs(Vector3(m[1])) * box.extents.y +
                          glm::abs(Vector3(m[2])) * box.extents.z;
        if (c.z + e.z < m_near || c.z - e.z > m_far) return true;
        float minX, maxX, minY, maxY;
        if (m_ortho) {
            minX = m_cx + (c.x - e.x) * m_scaleX;
            maxX = m_cx + (c.x + e.x) * m_scaleX;
            minY = m_cy - (c.y + e.y) * m_scaleY;
            maxY = m_cy - (c.y - e.y) * m_scaleY;
        } else {
            const float z0 = c.z - e.z, z1 = c.z + e.z;
            if (z0 <= 1e-6f) return false;
            // The view box's picture lies within the pictures of its nearest and farthest faces.
            const float x0 = c.x - e.x, x1 = c.x + e.x, y0 = c.y - e.y, y1 = c.y + e.y;
            minX = m_cx + std::min(x0 / z0, x0 / z1) * m_scaleX;
            maxX = m_cx + std::max(x1 / z0, x1 / z1) * m_scaleX;
            minY = m_cy - std::max(y1 / z0, y1 / z1) * m_scaleY;
            maxY = m_cy - std::min(y0 / z0, y0 / z1) * m_scaleY;
        }
        return maxX < float(m_clip.x) || minX > float(m_clip.x + m_clip.w) || maxY < float(m_clip.y) ||
               minY > float(m_clip.y + m_clip.h);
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
                              m_rect.u + m_rect.w * math::Clamp01(c.u - du), m_rect.v + m_rect.h * (1.f - math::Clamp01(c.v - dv))});
    }

    // False for a triangle within the first cell, which the shared vertices draw.
    bool EmitWrapped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
        const float lu = std::min({a.u, b.u, c.u}), hu = std::max({a.u, b.u, c.u});
        const float lv = std::min({a.v, b.v, c.v}), hv = std::max({a.v, b.v, c.v});
        const int u0 = int(std::floor(lu + kUvSlack)), u1 = std::max(u0, int(std::ceil(hu - kUvSlack)) - 1);
        const int v0 = int(std::floor(lv + kUvSlack)), v1 = std::max(v0, int(std::ceil(hv - kUvSlack)) - 1);
        if (u0 == 0 && u1 == 0 && v0 == 0 && v1 == 0) return false;
        // A texture repeated across a huge span is drawn as its first cells only.
        if ((u1 - u0 + 1) * (v1 - v0 + 1) > 256) return true;
        Batch& batch = m_batches.back();
        if (u0 == u1 && v0 == v1) {
            // Within one cell: nothing to cut.
            const int first = int(m_vertices.size() - batch.firstVertex);
            Emit(a, float(u0), float(v0));
            Emit(b, float(u0), float(v0));
            Emit(c, float(u0), float(v0));
            m_indices.push_back(first);
            m_indices.push_back(first + 1);
            m_indices.push_back(first + 2);
            return true;
        }
        for (int cu = u0; cu <= u1; ++cu)
            for (int cv = v0; cv <= v1; ++cv) {
                ClipVertex p0[8], p1[8];
                p0[0] = a, p0[1] = b, p0[2] = c;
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
        return true;
    }

    Graphics& m_g;
    const Camera* m_cam = nullptr;
    PixelRect m_clip;
    bool m_ortho = true;
    Matrix4 m_worldToView{1.f};
    float m_near = 0.f, m_far = 0.f, m_scaleX = 1.f, m_scaleY = 1.f, m_cx = 0.f, m_cy = 0.f;
    bool m_drew = false;
    // Where the current draw's picture lies in the device texture (v down).
    struct {
        float u, v, w, h;
    } m_rect{0.f, 0.f, 1.f, 1.f};
    Scratch<ClipVertex> m_proj;
    Scratch<uint8_t> m_flags;
    Scratch<DeviceVertex> m_vertices;
    Scratch<int> m_indices;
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
            Vector3 at;
            if (!rd->PrepareDraw(frame, at)) continue;
            items.emplace_back(keyOf(glm::dot(at - camPos, fwd), rd->m_order), rd);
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
