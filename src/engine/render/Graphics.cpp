#include "engine/render/Graphics.h"

#include "engine/GameObject.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace engine {
namespace {
constexpr float kUvSlack = 1e-4f;  // UVs this close outside 0-1 count as inside

uint8_t ToByte(float v) { return uint8_t(math::Clamp01(v) * 255.f + 0.5f); }

static_assert(sizeof(Vector3) == 12 && sizeof(Vector2) == 8 && sizeof(Color) == 16, "vertex arrays are read as packed floats");
static_assert(sizeof(DeviceVertex) == 20 && offsetof(DeviceVertex, r) == 8 && offsetof(DeviceVertex, u) == 12 &&
                  offsetof(DeviceVertex, v) == 16,
              "device vertices are written as five packed 32-bit words");

// A vertex on its way through the cut along texture cells: where its screen point comes from (a
// slot: a drawn vertex, or a point between two slots), its texture coordinates (v up), its colour.
struct CutVertex {
    int slot;
    float u, v;
    Color c;
};

// How a draw reaching past its texture's first cell is cut along the cells. It follows from the
// draw's texture coordinates, colours and triangles alone, so it holds while only the camera moves:
// each frame it takes the drawn vertices' screen points and adds the points and vertices it names.
struct CutPlan {
    // Slot `drawn + k`: the point from slot a's toward slot b's by t.
    struct Between {
        int a, b;
        float t;
    };
    size_t drawn = 0;
    std::vector<Between> between;
    std::vector<int> addedSlot;       // per vertex added after the drawn ones: its screen point
    std::vector<DeviceVertex> added;  // their colours and texture coordinates, as drawn
    std::vector<int> indices;         // counted from the draw's first drawn vertex

    void Clear(size_t n) {
        drawn = n;
        between.clear();
        addedSlot.clear();
        added.clear();
        indices.clear();
    }
    CutVertex Mix(const CutVertex& a, const CutVertex& b, float t) {
        between.push_back({a.slot, b.slot, t});
        return {int(drawn + between.size() - 1), a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t, a.c + (b.c - a.c) * t};
    }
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

// A matrix product, its glm maths inlined: the same operations without a call for each column.
[[gnu::flatten]] Matrix4 Multiply(const Matrix4& a, const Matrix4& b) { return a * b; }

// floor and ceil as ints, without the library call the baseline x86-64 makes of them; beyond the
// range of exact float-to-int conversion, the library's.
constexpr float kExactIntLimit = 8388608.f;  // 2^23: every float beyond is whole
int FloorInt(float x) {
    if (!(std::fabs(x) < kExactIntLimit)) return int(std::floor(x));
    const int i = int(x);
    return i - int(float(i) > x);
}
int CeilInt(float x) {
    if (!(std::fabs(x) < kExactIntLimit)) return int(std::ceil(x));
    const int i = int(x);
    return i + int(float(i) < x);
}

// Keeps the part of a convex polygon where (u or v) * sign >= limit * sign.
int ClipPolygon(CutPlan& plan, const CutVertex* in, int n, CutVertex* out, bool useU, float limit, float sign) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const CutVertex& a = in[i];
        const CutVertex& b = in[(i + 1) % n];
        float da = ((useU ? a.u : a.v) - limit) * sign;
        float db = ((useU ? b.u : b.v) - limit) * sign;
        if (da >= 0.f) out[m++] = a;
        if ((da >= 0.f) != (db >= 0.f)) out[m++] = plan.Mix(a, b, da / (da - db));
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
        m_sideLeft = float(clip.x) - 1.f - m_cx;
        m_sideRight = float(clip.x + clip.w) + 1.f - m_cx;
        m_sideTop = float(clip.y) - 1.f - m_cy;
        m_sideBottom = float(clip.y + clip.h) + 1.f - m_cy;
        m_hideCovered = m_g.m_device->ReadsPixels();
        // A camera whose view moved since the last frame sees every draw through another matrix
        // than before: none of them is taken from the frames before, nor looked up for that. In
        // the first frame it stands still again, what each draw makes is kept as if seen alike in
        // the frame before, as it would have been.
        View view;
        std::memset(static_cast<void*>(&view), 0, sizeof view);  // compared bytewise, padding included
        view.worldToView = m_worldToView;
        view.at[0] = m_cx, view.at[1] = m_cy, view.at[2] = m_scaleX, view.at[3] = m_scaleY, view.at[4] = m_near, view.at[5] = m_far;
        view.clip = clip;
        view.ortho = m_ortho;
        view.hideCovered = m_hideCovered;
        const size_t k = size_t(m_cameraIndex);
        if (k >= m_views.size()) m_views.resize(k + 1, {view, false});
        m_viewMoved = std::memcmp(&m_views[k].view, &view, sizeof view) != 0;
        m_viewSettled = !m_viewMoved && m_views[k].moved;
        if (m_viewMoved) std::memcpy(static_cast<void*>(&m_views[k].view), &view, sizeof view);
        m_views[k].moved = m_viewMoved;
        ++m_cameraIndex;
    }
    // A new frame: cameras are counted from the first again.
    void BeginFrame() { m_cameraIndex = 0; }

    const Camera& camera() const override { return *m_cam; }
    bool OffView(const Bounds& worldBox) const override { return OutsideView(worldBox, m_worldToView); }
    const Matrix4& worldToView() const override { return m_worldToView; }
    bool OffView(const Bounds& box, const Matrix4& toView) const override { return OutsideView(box, toView); }

    void Submit(const DrawSource& src) override {
        const size_t n = src.positions.size();
        if (n == 0 || src.triangles.size() < 3) return;
        const Matrix4 m = src.localToWorld ? Multiply(m_worldToView, *src.localToWorld) : m_worldToView;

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
        // A picture without transparency, drawn opaque, needs no blending (the same pixels for less
        // work); a device that shows no pixels is not made to decode them to find out.
        BlendMode drawnBlend = blend;
        if (blend == BlendMode::Normal && tex && !hasColor && base.a >= 1.f && m_g.m_device->ReadsPixels() && tex->IsOpaque())
            drawnBlend = BlendMode::Opaque;

        // A draw made as in the frames before (the same arrays unchanged, seen the same way) is
        // taken from what they made of it.
        Memo* memo = nullptr;
        ContentKey content;
        if (src.contentVersion) FillContentKey(content, src, base, uvScale, uvOffset);
        if (src.contentVersion && !m_viewMoved) {
            memo = &MemoFor();
            // Seen through another matrix than before (the camera or the object moved, mostly) it is
            // only remembered, without the whole key to compare.
            bool alike = std::memcmp(&memo->key.matrix, &m, sizeof m) == 0;
            if (alike) {
                DrawKey key;
                FillDrawKey(key, content, src.positions.data(), texId, drawnBlend, m);
                alike = std::memcmp(&memo->key, &key, sizeof key) == 0;
            }
            if (alike) {
                if (memo->kept) return Replay(*memo, src);
                memo->keep = true;  // seen twice alike: what this one makes is kept
                memo->covers = false;
            } else {
                FillDrawKey(memo->key, content, src.positions.data(), texId, drawnBlend, m);
                memo->kept = memo->covers = false;
                memo->keep = m_viewSettled;
            }
        }
        Batch& b = BatchFor(texId, drawnBlend);
        const size_t verticesBefore = m_vertices.size(), indicesBefore = m_indices.size();
        const MemoRecorder record{*this, memo, b, verticesBefore, indicesBefore};
        m_flags.resize(n);
        // Every vertex as it is drawn within the first texture cell; triangles that reach past that
        // cell get vertices of their own below. Colours and texture coordinates as the frames
        // before drew them, while what they come from stays, and only the screen points afresh.
        m_vertices.resize(verticesBefore + n);
        DeviceVertex* const out = m_vertices.data() + verticesBefore;
        CachedContent* kept = src.contentVersion && n >= kKeptFrom ? &ContentFor(content) : nullptr;
        const bool known = kept && kept->valid;
        const VertexInput in{src, m, base, uvScale, uvOffset, out, known ? kept->cells.data() : nullptr,
                             known ? kept->vertices.data() : nullptr};
        ScreenBox box;
        uint8_t shared;
        if (known)
            shared = m_ortho ? Transform<true, false, true>(in, box) : Transform<false, false, true>(in, box);
        else if (m_ortho)
            shared = hasColor ? Transform<true, true>(in, box) : Transform<true, false>(in, box);
        else
            shared = hasColor ? Transform<false, true>(in, box) : Transform<false, false>(in, box);
        if (kept && !known) {
            // Room by powers of two: the stretches of a long mesh come in many lengths.
            kept->vertices.reserve(std::bit_ceil(n));
            kept->cells.reserve(std::bit_ceil(n));
            kept->vertices.assign(out, out + n);
            kept->cells.resize(n);
            for (size_t i = 0; i < n; ++i) kept->cells[i] = m_flags[i] & kInFirstCell;
            kept->valid = true;
        }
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
        const int first = int(verticesBefore) - int(b.firstVertex);
        const int firstIndex = src.firstIndex;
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
            if (!allInDepth || !OffsetIndices(tris.data(), triangleCount * 3, n, firstIndex, first, idx)) {
                for (size_t t = 0; t < triangleCount; ++t) {
                    const int a = tris[3 * t] - firstIndex, c1 = tris[3 * t + 1] - firstIndex, c2 = tris[3 * t + 2] - firstIndex;
                    if (!keep(a, c1, c2)) continue;
                    idx[0] = first + a;
                    idx[1] = first + c1;
                    idx[2] = first + c2;
                    idx += 3;
                }
                m_indices.resize(size_t(idx - m_indices.data()));
            }
        } else {
            RunCut(CutFor(kept, src, uvScale, uvOffset, base, allInDepth), verticesBefore, first);
        }
        FinishBatch(b);
        if (m_indices.size() > indicesBefore) {
            m_drew = true;
            m_g.m_stats.triangles += int(m_indices.size() - indicesBefore) / 3;
            if (m_hideCovered && drawnBlend == BlendMode::Opaque && allInDepth && src.filledColumns.stride > 0) {
                AddCover(src.filledColumns, m_vertices.data() + verticesBefore, n, src.firstIndex);
                if (memo) memo->covers = true;
            }
        }
    }

    // Starts counting whether the next renderer drew anything, and its draws.
    void BeginRenderer(const Renderer* r) {
        m_drew = false;
        m_renderer = r;
        m_draw = 0;
    }
    bool Drew() const { return m_drew; }

    void Flush() {
        // What the filled columns drawn after each batch hide of it, from the last batch back.
        const size_t covers = m_coverBatch.size();
        if (covers) {
            m_batchCover.resize(m_batches.size() * kStrips);
            std::array<float, kStrips> hidden;
            hidden.fill(kNotHidden);
            size_t next = covers;
            for (size_t i = m_batches.size(); i-- > 0;) {
                for (; next > 0 && m_coverBatch[next - 1] > i; --next)
                    for (size_t k = 0; k < kStrips; ++k) hidden[k] = std::min(hidden[k], m_coverTop[(next - 1) * kStrips + k]);
                std::copy(hidden.begin(), hidden.end(), &m_batchCover[i * kStrips]);
            }
        }
        for (size_t i = 0; i < m_batches.size(); ++i) {
            const Batch& b = m_batches[i];
            if (b.indexCount == 0) continue;
            const std::span<const int> indices(m_indices.data() + b.firstIndex, b.indexCount);
            if (!covers || !DrawUncovered(b, indices, &m_batchCover[i * kStrips])) DrawBatch(b, m_clip, indices);
        }
        m_batches.clear();
        m_vertices.clear();
        m_indices.clear();
        m_coverBatch.clear();
        m_coverTop.clear();
    }

private:
    struct Batch {
        uint32_t texture;
        BlendMode blend;
        uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    };

    void DrawBatch(const Batch& b, const PixelRect& clip, std::span<const int> indices) {
        const std::span<const DeviceVertex> vertices(m_vertices.data() + b.firstVertex, b.vertexCount);
        if (m_g.m_measureFill) m_g.m_stats.filledPixels += FilledPixels(vertices.data(), indices, clip);
        m_g.m_device->DrawTriangles(b.texture, b.blend, clip, vertices, indices);
        ++m_g.m_stats.batches;
    }

    // The camera's rect is cut into upright strips; in each, what filled columns hide lies from a
    // height down to the rect's bottom.
    static constexpr size_t kStrips = 32;
    static constexpr float kNotHidden = std::numeric_limits<float>::max();
    int StripLeft(size_t k) const { return m_clip.x + int(k * size_t(m_clip.w) / kStrips); }

    // Filled columns just drawn (`n` vertices, the first numbered `firstIndex`): where in each strip
    // they hide what lies below, for the batches before theirs. Only strips wholly between their
    // first and last columns count, the columns reaching below the rect and running left to right.
    void AddCover(const FilledColumns& c, const DeviceVertex* v, size_t n, int firstIndex) {
        if (c.top < 0 || c.bottom < 0 || c.top >= c.stride || c.bottom >= c.stride || firstIndex < 0) return;
        const size_t stride = size_t(c.stride), from = size_t(firstIndex);
        const size_t col0 = (from + stride - 1) / stride, colEnd = (from + n) / stride;
        if (colEnd < col0 + 2) return;
        auto at = [&](size_t col, int k) -> const DeviceVertex& { return v[col * stride + size_t(k) - from]; };
        // A column's slanting ends (its vertices at other depths) are not counted past.
        float left = -kNotHidden, right = kNotHidden;
        for (int k = 0; k < c.stride; ++k) {
            left = std::max(left, at(col0, k).x);
            right = std::min(right, at(colEnd - 1, k).x);
        }
        const float bottom = float(m_clip.y + m_clip.h);
        for (size_t col = col0; col < colEnd; ++col) {
            if (at(col, c.bottom).y < bottom) return;
            if (col + 1 < colEnd && at(col + 1, c.top).x < at(col, c.top).x) return;
        }
        std::array<float, kStrips> top;
        top.fill(-kNotHidden);
        const float stripWidth = float(m_clip.w) / float(kStrips);
        for (size_t col = col0; col + 1 < colEnd; ++col) {
            const DeviceVertex &a = at(col, c.top), &b = at(col + 1, c.top);
            const float lo = std::max(a.x, float(m_clip.x)), hi = std::min(b.x, float(m_clip.x + m_clip.w));
            if (lo > hi) continue;
            auto yAt = [&](float x) { return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : std::max(a.y, b.y); };
            const size_t k0 = size_t(std::clamp(int((lo - float(m_clip.x)) / stripWidth), 0, int(kStrips) - 1));
            const size_t k1 = size_t(std::clamp(int((hi - float(m_clip.x)) / stripWidth), 0, int(kStrips) - 1));
            for (size_t k = k0; k <= k1; ++k) {
                const float x0 = std::max(lo, float(StripLeft(k))), x1 = std::min(hi, float(StripLeft(k + 1)));
                top[k] = std::max({top[k], yAt(x0), yAt(x1)});
            }
        }
        const size_t at0 = m_coverTop.size();
        m_coverTop.resize(at0 + kStrips);
        bool any = false;
        for (size_t k = 0; k < kStrips; ++k) {
            const bool within = float(StripLeft(k)) >= left && float(StripLeft(k + 1)) <= right;
            m_coverTop[at0 + k] = within ? top[k] : kNotHidden;
            any |= within;
        }
        if (any)
            m_coverBatch.push_back(m_batches.size() - 1);
        else
            m_coverTop.resize(at0);
    }

    // Draws a batch of which later filled columns hide a part: triangles wholly above what is hidden
    // as they are, those wholly hidden not at all, and the rest in runs of strips alike in what is
    // hidden of them, each clipped above that. Triangles keep their order where they may overlap.
    // False when nothing of the batch is hidden.
    bool DrawUncovered(const Batch& b, std::span<const int> indices, const float* hidden) {
        const int bottom = m_clip.y + m_clip.h;
        // Each strip's first hidden row (a pixel further for the rasteriser's edge rule).
        std::array<int, kStrips> cut;
        bool anyHidden = false;
        for (size_t k = 0; k < kStrips; ++k) {
            cut[k] = hidden[k] < float(bottom) ? std::clamp(int(std::ceil(hidden[k])) + 1, m_clip.y, bottom) : bottom;
            anyHidden |= cut[k] < bottom;
        }
        if (!anyHidden) return false;
        const DeviceVertex* v = m_vertices.data() + b.firstVertex;
        const float stripWidth = float(m_clip.w) / float(kStrips);
        auto stripOf = [&](float x) { return size_t(std::clamp(int((x - float(m_clip.x)) / stripWidth), 0, int(kStrips) - 1)); };
        auto flush = [&](Scratch<int>& list, bool whole) {
            if (list.empty()) return;
            if (whole)
                DrawBatch(b, m_clip, std::span<const int>(list.data(), list.size()));
            else
                DrawRuns(b, std::span<const int>(list.data(), list.size()), cut);
            list.clear();
        };
        m_wholeIndices.clear();
        m_cutIndices.clear();
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const DeviceVertex &p = v[indices[t]], &q = v[indices[t + 1]], &r = v[indices[t + 2]];
            const float minY = std::min({p.y, q.y, r.y}), maxY = std::max({p.y, q.y, r.y});
            // The strips it may reach, a pixel wider.
            const size_t k0 = stripOf(std::min({p.x, q.x, r.x}) - 1.f), k1 = stripOf(std::max({p.x, q.x, r.x}) + 1.f);
            const auto [lo, hi] = std::minmax_element(cut.begin() + ptrdiff_t(k0), cut.begin() + ptrdiff_t(k1) + 1);
            if (minY >= float(*hi)) continue;
            const bool whole = maxY <= float(*lo);
            flush(whole ? m_cutIndices : m_wholeIndices, !whole);
            Scratch<int>& list = whole ? m_wholeIndices : m_cutIndices;
            list.push_back(indices[t]);
            list.push_back(indices[t + 1]);
            list.push_back(indices[t + 2]);
        }
        flush(m_wholeIndices, true);
        flush(m_cutIndices, false);
        return true;
    }

    // Triangles drawn in runs of strips alike in their first hidden row, each clipped above it and
    // given only the triangles that reach into it.
    void DrawRuns(const Batch& b, std::span<const int> indices, const std::array<int, kStrips>& cut) {
        const DeviceVertex* v = m_vertices.data() + b.firstVertex;
        for (size_t k = 0; k < kStrips;) {
            size_t j = k + 1;
            while (j < kStrips && cut[j] == cut[k]) ++j;
            const PixelRect rect{StripLeft(k), m_clip.y, StripLeft(j) - StripLeft(k), cut[k] - m_clip.y};
            k = j;
            if (rect.h <= 0) continue;
            const float x0 = float(rect.x), x1 = float(rect.x + rect.w), y1 = float(rect.y + rect.h);
            m_runIndices.clear();
            for (size_t t = 0; t + 2 < indices.size(); t += 3) {
                const DeviceVertex &p = v[indices[t]], &q = v[indices[t + 1]], &r = v[indices[t + 2]];
                if (std::max({p.x, q.x, r.x}) < x0 || std::min({p.x, q.x, r.x}) > x1 || std::min({p.y, q.y, r.y}) > y1) continue;
                m_runIndices.push_back(indices[t]);
                m_runIndices.push_back(indices[t + 1]);
                m_runIndices.push_back(indices[t + 2]);
            }
            if (!m_runIndices.empty()) DrawBatch(b, rect, std::span<const int>(m_runIndices.data(), m_runIndices.size()));
        }
    }

    // The pixels a batch's triangles cover within a rect, summed.
    double FilledPixels(const DeviceVertex* v, std::span<const int> indices, const PixelRect& clip) {
        const int* idx = indices.data();
        const float x0 = float(clip.x), x1 = float(clip.x + clip.w), y0 = float(clip.y), y1 = float(clip.y + clip.h);
        double sum = 0;
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            std::array<std::array<float, 2>, 9> p{}, q{};
            int n = 3;
            for (int k = 0; k < 3; ++k) p[size_t(k)] = {v[idx[t + uint32_t(k)]].x, v[idx[t + uint32_t(k)]].y};
            // Cut to each side of the rect in turn.
            auto cut = [&](int axis, float limit, float sign) {
                int m = 0;
                for (int i = 0; i < n; ++i) {
                    const auto& a = p[size_t(i)];
                    const auto& c = p[size_t((i + 1) % n)];
                    const float da = (a[size_t(axis)] - limit) * sign, dc = (c[size_t(axis)] - limit) * sign;
                    if (da >= 0.f) q[size_t(m++)] = a;
                    if ((da >= 0.f) != (dc >= 0.f)) {
                        const float s = da / (da - dc);
                        q[size_t(m++)] = {a[0] + (c[0] - a[0]) * s, a[1] + (c[1] - a[1]) * s};
                    }
                }
                n = m;
                p = q;
            };
            cut(0, x0, 1.f);
            cut(0, x1, -1.f);
            cut(1, y0, 1.f);
            cut(1, y1, -1.f);
            double area = 0;
            for (int i = 0; i < n; ++i) {
                const auto& a = p[size_t(i)];
                const auto& c = p[size_t((i + 1) % n)];
                area += double(a[0]) * double(c[1]) - double(c[0]) * double(a[1]);
            }
            sum += std::fabs(area) * 0.5;
        }
        return sum;
    }

    // Indices, which name the `n` vertices from `base` on, as `first` on into `out`; false (and
    // `out` unfinished) when one of them names no vertex of those.
    static bool OffsetIndices(const int* in, size_t count, size_t n, int base, int first, int* out) {
        size_t i = 0;
        if (base < 0 || n > size_t(std::numeric_limits<int>::max() - base)) return false;
        const int last = base + int(n) - 1, shift = first - base;
#if defined(__SSE2__)
        const __m128i lo = _mm_set1_epi32(base), hi = _mm_set1_epi32(last), by = _mm_set1_epi32(shift);
        __m128i bad = _mm_setzero_si128();
        for (; i + 4 <= count; i += 4) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmplt_epi32(t, lo), _mm_cmpgt_epi32(t, hi)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi32(t, by));
        }
        if (_mm_movemask_epi8(bad)) return false;
#endif
        for (; i < count; ++i) {
            if (in[i] < base || in[i] > last) return false;
            out[i] = in[i] + shift;
        }
        return true;
    }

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
        const uint8_t* cells = nullptr;  // with screen points only: each vertex's kInFirstCell
        const DeviceVertex* kept = nullptr;  // and the vertices as drawn before, but for their points
    };
    struct ScreenBox {
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    };

    // Per vertex: its depth lies between the near and far planes; its texture coordinates lie in
    // the first cell.
    static constexpr uint8_t kInDepth = 1, kInFirstCell = 2;

    // Each vertex to the screen, with its colour and its coordinates within the first texture cell,
    // and its flags; the flags all vertices share come back. Four vertices at a time where the
    // machine has SSE2, with the same operations in the same order as one at a time, so both give
    // the same bits. `PointsOnly`: the vertices hold their colours and coordinates already, as
    // drawn before (`in.kept`, copied as they are written), and get their screen points only; their
    // first-cell flags come from `in.cells`.
    template <bool Ortho, bool HasColor, bool PointsOnly = false>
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
        size_t i = 0;
#if defined(__SSE2__)
        if (n >= 4) {
            const __m128 M00 = _mm_set1_ps(m00), M10 = _mm_set1_ps(m10), M20 = _mm_set1_ps(m20), M30 = _mm_set1_ps(m30);
            const __m128 M01 = _mm_set1_ps(m01), M11 = _mm_set1_ps(m11), M21 = _mm_set1_ps(m21), M31 = _mm_set1_ps(m31);
            const __m128 M02 = _mm_set1_ps(m02), M12 = _mm_set1_ps(m12), M22 = _mm_set1_ps(m22), M32 = _mm_set1_ps(m32);
            const __m128 CX = _mm_set1_ps(cx), CY = _mm_set1_ps(cy), SX = _mm_set1_ps(sx), SY = _mm_set1_ps(sy);
            const __m128 zn = _mm_set1_ps(zNear), zf = _mm_set1_ps(zFar), eps = _mm_set1_ps(1e-6f);
            const __m128 RU = _mm_set1_ps(ru), RV = _mm_set1_ps(rv), RW = _mm_set1_ps(rw), RH = _mm_set1_ps(rh);
            const __m128 US = _mm_set1_ps(uvScale.x), VS = _mm_set1_ps(uvScale.y);
            const __m128 UO = _mm_set1_ps(uvOffset.x), VO = _mm_set1_ps(uvOffset.y);
            const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f);
            const __m128 lo = _mm_set1_ps(-kUvSlack), hi = _mm_set1_ps(1.f + kUvSlack);
            const __m128 b255 = _mm_set1_ps(255.f), half = _mm_set1_ps(0.5f);
            const __m128 BR = _mm_set1_ps(base.r), BG = _mm_set1_ps(base.g), BB = _mm_set1_ps(base.b), BA = _mm_set1_ps(base.a);
            auto clamp01 = [&](__m128 v) { return _mm_min_ps(_mm_max_ps(v, zero), one); };
            auto toByte = [&](__m128 v) { return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamp01(v), b255), half)); };
            const __m128i fixedColour = _mm_set1_epi32(int(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24));
            __m128 minX4 = _mm_set1_ps(minX), maxX4 = _mm_set1_ps(maxX), minY4 = _mm_set1_ps(minY), maxY4 = _mm_set1_ps(maxY);
            // A vertex's flags from its bit in each mask, four vertices' bytes at once.
            static constexpr auto kSpread = [] {
                std::array<uint32_t, 16> t{};
                for (uint32_t k = 0; k < 16; ++k)
                    for (uint32_t j = 0; j < 4; ++j)
                        if (k & (1u << j)) t[k] |= 1u << (8 * j);
                return t;
            }();
            int depthAll = 0xF, cellAll = 0xF;
            uint32_t cellFlags = 0xFFFFFFFFu;  // with screen points only
            __m128 u = UO, v = VO;
            for (; i + 4 <= n; i += 4) {
                // Four positions, x y z x | y z x y | z x y z, as x, y and z of four.
                const float* pf = &positions[i].x;
                const __m128 p0 = _mm_loadu_ps(pf), p1 = _mm_loadu_ps(pf + 4), p2 = _mm_loadu_ps(pf + 8);
                const __m128 px = _mm_shuffle_ps(p0, _mm_shuffle_ps(p1, p2, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
                const __m128 py = _mm_shuffle_ps(_mm_shuffle_ps(p0, p1, _MM_SHUFFLE(0, 0, 1, 1)),
                                                 _mm_shuffle_ps(p1, p2, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
                const __m128 pz = _mm_shuffle_ps(_mm_shuffle_ps(p0, p1, _MM_SHUFFLE(1, 1, 2, 2)),
                                                 _mm_shuffle_ps(p2, p2, _MM_SHUFFLE(3, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
                const __m128 vx = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(M00, px), _mm_mul_ps(M10, py)), _mm_mul_ps(M20, pz)), M30);
                const __m128 vy = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(M01, px), _mm_mul_ps(M11, py)), _mm_mul_ps(M21, pz)), M31);
                const __m128 vz = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(M02, px), _mm_mul_ps(M12, py)), _mm_mul_ps(M22, pz)), M32);
                __m128 x, y;
                if constexpr (Ortho) {
                    x = _mm_add_ps(CX, _mm_mul_ps(vx, SX));
                    y = _mm_sub_ps(CY, _mm_mul_ps(vy, SY));
                } else {
                    const __m128 inv = _mm_and_ps(_mm_cmpgt_ps(vz, eps), _mm_div_ps(one, vz));
                    x = _mm_add_ps(CX, _mm_mul_ps(_mm_mul_ps(vx, inv), SX));
                    y = _mm_sub_ps(CY, _mm_mul_ps(_mm_mul_ps(vy, inv), SY));
                }
                minX4 = _mm_min_ps(minX4, x);
                maxX4 = _mm_max_ps(maxX4, x);
                minY4 = _mm_min_ps(minY4, y);
                maxY4 = _mm_max_ps(maxY4, y);
                if constexpr (PointsOnly) {
                    uint32_t f4;
                    std::memcpy(&f4, in.cells + i, 4);
                    const int depth = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(vz, zn), _mm_cmple_ps(vz, zf)));
                    depthAll &= depth;
                    cellFlags &= f4;
                    f4 |= kSpread[size_t(depth)] * kInDepth;
                    std::memcpy(flags + i, &f4, 4);
                    const float* k = reinterpret_cast<const float*>(in.kept + i);
                    float* o = reinterpret_cast<float*>(out + i);
                    for (size_t w = 0; w < 20; w += 4) _mm_storeu_ps(o + w, _mm_loadu_ps(k + w));
                    const __m128 xy01 = _mm_unpacklo_ps(x, y), xy23 = _mm_unpackhi_ps(x, y);
                    _mm_storel_pi(reinterpret_cast<__m64*>(&out[i].x), xy01);
                    _mm_storeh_pi(reinterpret_cast<__m64*>(&out[i + 1].x), xy01);
                    _mm_storel_pi(reinterpret_cast<__m64*>(&out[i + 2].x), xy23);
                    _mm_storeh_pi(reinterpret_cast<__m64*>(&out[i + 3].x), xy23);
                    continue;
                }
                if (uvs) {
                    const float* tf = &uvs[i].x;
                    const __m128 t0 = _mm_loadu_ps(tf), t1 = _mm_loadu_ps(tf + 4);
                    u = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0)), US), UO);
                    v = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1)), VS), VO);
                }
                const int depth = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(vz, zn), _mm_cmple_ps(vz, zf)));
                const int cell = _mm_movemask_ps(_mm_and_ps(_mm_and_ps(_mm_cmpge_ps(u, lo), _mm_cmple_ps(u, hi)),
                                                            _mm_and_ps(_mm_cmpge_ps(v, lo), _mm_cmple_ps(v, hi))));
                depthAll &= depth;
                cellAll &= cell;
                const uint32_t f4 = kSpread[size_t(depth)] * kInDepth | kSpread[size_t(cell)] * kInFirstCell;
                std::memcpy(flags + i, &f4, 4);
                __m128i colour = fixedColour;
                if constexpr (HasColor) {
                    __m128 cr = _mm_loadu_ps(&colors[i].x), cg = _mm_loadu_ps(&colors[i + 1].x);
                    __m128 cb = _mm_loadu_ps(&colors[i + 2].x), ca = _mm_loadu_ps(&colors[i + 3].x);
                    _MM_TRANSPOSE4_PS(cr, cg, cb, ca);
                    const __m128i R = toByte(_mm_mul_ps(cr, BR)), G = toByte(_mm_mul_ps(cg, BG));
                    const __m128i B = toByte(_mm_mul_ps(cb, BB)), A = toByte(_mm_mul_ps(ca, BA));
                    colour = _mm_or_si128(_mm_or_si128(R, _mm_slli_epi32(G, 8)),
                                          _mm_or_si128(_mm_slli_epi32(B, 16), _mm_slli_epi32(A, 24)));
                }
                const __m128 du = _mm_add_ps(RU, _mm_mul_ps(RW, clamp01(u)));
                const __m128 dv = _mm_add_ps(RV, _mm_mul_ps(RH, _mm_sub_ps(one, clamp01(v))));
                // Four vertices of x y rgba u v each, stored in pairs of floats.
                const __m128 rgba = _mm_castsi128_ps(colour);
                const __m128 xy01 = _mm_unpacklo_ps(x, y), xy23 = _mm_unpackhi_ps(x, y);
                const __m128 cu01 = _mm_unpacklo_ps(rgba, du), cu23 = _mm_unpackhi_ps(rgba, du);
                float* o = reinterpret_cast<float*>(out + i);
                _mm_storel_pi(reinterpret_cast<__m64*>(o), xy01);
                _mm_storel_pi(reinterpret_cast<__m64*>(o + 2), cu01);
                _mm_store_ss(o + 4, dv);
                _mm_storeh_pi(reinterpret_cast<__m64*>(o + 5), xy01);
                _mm_storeh_pi(reinterpret_cast<__m64*>(o + 7), cu01);
                _mm_store_ss(o + 9, _mm_shuffle_ps(dv, dv, _MM_SHUFFLE(1, 1, 1, 1)));
                _mm_storel_pi(reinterpret_cast<__m64*>(o + 10), xy23);
                _mm_storel_pi(reinterpret_cast<__m64*>(o + 12), cu23);
                _mm_store_ss(o + 14, _mm_movehl_ps(dv, dv));
                _mm_storeh_pi(reinterpret_cast<__m64*>(o + 15), xy23);
                _mm_storeh_pi(reinterpret_cast<__m64*>(o + 17), cu23);
                _mm_store_ss(o + 19, _mm_shuffle_ps(dv, dv, _MM_SHUFFLE(3, 3, 3, 3)));
            }
            alignas(16) float t[4];
            auto lowest = [&](__m128 q) {
                _mm_store_ps(t, q);
                return std::min({t[0], t[1], t[2], t[3]});
            };
            auto highest = [&](__m128 q) {
                _mm_store_ps(t, q);
                return std::max({t[0], t[1], t[2], t[3]});
            };
            minX = lowest(minX4), maxX = highest(maxX4), minY = lowest(minY4), maxY = highest(maxY4);
            if (depthAll != 0xF) all &= uint8_t(~kInDepth);
            if (PointsOnly ? (cellFlags & 0x02020202u) != 0x02020202u : cellAll != 0xF) all &= uint8_t(~kInFirstCell);
        }
#endif
        for (; i < n; ++i) {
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
            if constexpr (PointsOnly) {
                const uint8_t f = uint8_t((vz >= zNear && vz <= zFar ? kInDepth : 0) | in.cells[i]);
                flags[i] = f;
                all &= f;
                out[i] = in.kept[i];
                out[i].x = x;
                out[i].y = y;
                continue;
            }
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
    // Its glm maths inlined (the compiler keeps them out of line otherwise): the same operations,
    // without calls, for each of the many renderers and sections tested every frame.
    [[gnu::flatten]] bool OutsideView(const Bounds& box, const Matrix4& m) const {
        const Vector3 c = Vector3(m * Vector4(box.center, 1.f));
        // The box's half-size along each view axis.
        const Vector3 e = glm::abs(Vector3(m[0])) * box.extents.x + glm::abs(Vector3(m[1])) * box.extents.y +
                          glm::abs(Vector3(m[2])) * box.extents.z;
        if (c.z + e.z < m_near || c.z - e.z > m_far) return true;
        if (m_ortho) {
            const float minX = m_cx + (c.x - e.x) * m_scaleX, maxX = m_cx + (c.x + e.x) * m_scaleX;
            const float minY = m_cy - (c.y + e.y) * m_scaleY, maxY = m_cy - (c.y - e.y) * m_scaleY;
            return maxX < float(m_clip.x) || minX > float(m_clip.x + m_clip.w) || maxY < float(m_clip.y) ||
                   minY > float(m_clip.y + m_clip.h);
        }
        if (c.z - e.z <= 1e-6f) return false;
        // Wholly beyond one of the planes through the eye and an edge of the rect (a pixel out, so
        // rounding never drops what touches it): for a side at screen x = cx + k, x * sx - k * z
        // keeps one sign over the whole box.
        const float sx = m_scaleX, sy = m_scaleY;
        const float reachX = sx * e.x, reachY = sy * e.y;
        auto beyond = [&](float along, float reach, float k, float sign) {
            return sign * (along - k * c.z) - (reach + std::fabs(k) * e.z) > 0.f;
        };
        return beyond(sx * c.x, reachX, m_sideLeft, -1.f) || beyond(sx * c.x, reachX, m_sideRight, 1.f) ||
               beyond(-sy * c.y, reachY, m_sideTop, -1.f) || beyond(-sy * c.y, reachY, m_sideBottom, 1.f);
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

    // A vertex the cut adds, as drawn in cell (du, dv).
    void Emit(CutPlan& plan, const CutVertex& c, float du, float dv) {
        // A mesh of one colour keeps it through the cut: the mix of equal colours is that colour.
        const std::array<uint8_t, 4> rgba =
            m_uniformColour ? m_baseBytes : std::array<uint8_t, 4>{ToByte(c.c.r), ToByte(c.c.g), ToByte(c.c.b), ToByte(c.c.a)};
        plan.addedSlot.push_back(c.slot);
        plan.added.push_back({0.f, 0.f, rgba[0], rgba[1], rgba[2], rgba[3], m_rect.u + m_rect.w * math::Clamp01(c.u - du),
                              m_rect.v + m_rect.h * (1.f - math::Clamp01(c.v - dv))});
    }

    // The texture cells a triangle reaches, by its coordinates.
    struct CellSpan {
        int u0, u1, v0, v1;
        bool Single() const { return u0 == u1 && v0 == v1; }
    };
    static CellSpan CellsOf(const Vector2& a, const Vector2& b, const Vector2& c) {
        const float lu = std::min({a.x, b.x, c.x}), hu = std::max({a.x, b.x, c.x});
        const float lv = std::min({a.y, b.y, c.y}), hv = std::max({a.y, b.y, c.y});
        const int u0 = FloorInt(lu + kUvSlack), u1 = std::max(u0, CeilInt(hu - kUvSlack) - 1);
        const int v0 = FloorInt(lv + kUvSlack), v1 = std::max(v0, CeilInt(hv - kUvSlack) - 1);
        return {u0, u1, v0, v1};
    }
    // A vertex's copy in a cell, by the cell; never kNoCell.
    static constexpr uint64_t kNoCell = 0;
    static uint64_t CellKey(int cu, int cv) {
        return (uint64_t(uint32_t(cu) ^ 0x80000000u) << 32 | uint64_t(uint32_t(cv) ^ 0x80000000u)) + 1;
    }

    // A triangle reaching over several cells, cut along them into pieces of their own.
    void EmitWrapped(CutPlan& plan, const CutVertex& a, const CutVertex& b, const CutVertex& c, const CellSpan& cells) {
        const int u0 = cells.u0, u1 = cells.u1, v0 = cells.v0, v1 = cells.v1;
        // A texture repeated across a huge span is drawn as its first cells only.
        if ((u1 - u0 + 1) * (v1 - v0 + 1) > 256) return;
        for (int cu = u0; cu <= u1; ++cu)
            for (int cv = v0; cv <= v1; ++cv) {
                CutVertex p0[8], p1[8];
                p0[0] = a, p0[1] = b, p0[2] = c;
                int k = 3;
                if (u0 != u1) {
                    k = ClipPolygon(plan, p0, k, p1, true, float(cu), 1.f);
                    k = ClipPolygon(plan, p1, k, p0, true, float(cu + 1), -1.f);
                }
                if (v0 != v1) {
                    k = ClipPolygon(plan, p0, k, p1, false, float(cv), 1.f);
                    k = ClipPolygon(plan, p1, k, p0, false, float(cv + 1), -1.f);
                }
                if (k < 3) continue;
                const int first = int(plan.drawn + plan.added.size());
                for (int i = 0; i < k; ++i) Emit(plan, p0[i], float(cu), float(cv));
                for (int i = 1; i + 1 < k; ++i) {
                    plan.indices.push_back(first);
                    plan.indices.push_back(first + i);
                    plan.indices.push_back(first + i + 1);
                }
            }
    }

    // What a draw is made from besides its positions and the camera: its coordinates, colours
    // and triangles, and how its texture and colour are taken.
    struct ContentKey {
        const void *uvs, *colors, *triangles;
        size_t counts[4];
        uint64_t version;
        int firstIndex;
        Color base;
        Vector2 uvScale, uvOffset;
        float rect[4];
    };
    void FillContentKey(ContentKey& key, const DrawSource& src, const Color& base, const Vector2& uvScale, const Vector2& uvOffset) const {
        std::memset(static_cast<void*>(&key), 0, sizeof key);  // compared bytewise, padding included
        key.uvs = src.uvs.data();
        key.colors = src.colors.data();
        key.triangles = src.triangles.data();
        key.counts[0] = src.positions.size(), key.counts[1] = src.uvs.size(), key.counts[2] = src.colors.size(),
        key.counts[3] = src.triangles.size();
        key.version = src.contentVersion;
        key.firstIndex = src.firstIndex;
        key.base = base;
        key.uvScale = uvScale;
        key.uvOffset = uvOffset;
        key.rect[0] = m_rect.u, key.rect[1] = m_rect.v, key.rect[2] = m_rect.w, key.rect[3] = m_rect.h;
    }
    // What a draw's content made, kept while its key stays (from the frame after it was first
    // seen, so that a long mesh's stretch newly shown is made once): its vertices' colours and
    // texture coordinates as drawn, which of them lie in the texture's first cell, and its cut.
    struct CachedContent {
        ContentKey key{};
        bool valid = false, planned = false;
        uint64_t lastUse = 0;
        std::vector<DeviceVertex> vertices;
        std::vector<uint8_t> cells;
        CutPlan plan;
    };
    // Entries in sets of a few, each content in the set its arrays name, so that two contents
    // drawn each frame that fall into one set (a slope's body and its edge, a text and its shadow)
    // do not put each other out frame after frame; a new one takes the least recently used entry.
    static constexpr size_t kContents = 256, kWays = 4, kContentRoom = 128;
    // Smaller draws (quads, mostly) are made afresh: there is little to gain, and their storage
    // would be made for each of the many.
    static constexpr size_t kKeptFrom = 8;
    // The entry for a content: as kept, or emptied for it.
    CachedContent& ContentFor(const ContentKey& key) {
        if (m_contents.empty()) {
            // Room for most draws made at once, so that the entries seldom grow while a game goes on.
            m_contents.resize(kContents);
            for (CachedContent& c : m_contents) {
                c.vertices.reserve(kContentRoom);
                c.cells.reserve(kContentRoom);
            }
        }
        uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(key.uvs)) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(reinterpret_cast<uintptr_t>(key.colors)) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        CachedContent* set = &m_contents[size_t(h % (kContents / kWays)) * kWays];
        ++m_contentUses;
        CachedContent* oldest = set;
        for (size_t w = 0; w < kWays; ++w) {
            CachedContent& c = set[w];
            // The version and the arrays tell most entries apart before the whole key is compared.
            if (c.key.version == key.version && c.key.uvs == key.uvs && std::memcmp(&c.key, &key, sizeof key) == 0) {
                c.lastUse = m_contentUses;
                return c;
            }
            if (c.lastUse < oldest->lastUse) oldest = &c;
        }
        std::memcpy(static_cast<void*>(&oldest->key), &key, sizeof key);
        oldest->valid = oldest->planned = false;
        oldest->lastUse = m_contentUses;
        return *oldest;
    }

    // The cut of a draw whose vertices all lie between the near and far planes is kept for the
    // frames after, while its key stays; any other is made afresh (which triangles it keeps then
    // depends on the camera).
    // `kept`: null for a draw whose content may change unseen.
    const CutPlan& CutFor(CachedContent* kept, const DrawSource& src, const Vector2& uvScale, const Vector2& uvOffset,
                          const Color& base, bool allInDepth) {
        if (!kept || !allInDepth) {
            MakeCut(m_freshCut, src, uvScale, uvOffset, base, allInDepth);
            return m_freshCut;
        }
        if (kept->planned) {
            ++m_g.m_stats.reusedCuts;
            return kept->plan;
        }
        MakeCut(kept->plan, src, uvScale, uvOffset, base, true);
        kept->planned = true;
        return kept->plan;
    }

    // Each triangle within the first cell as it is; one within another single cell from copies of
    // its vertices moved into that cell (one copy per vertex and cell, shared by the triangles
    // beside it); one over several cells cut along them, each piece drawn with its cell's
    // coordinates.
    void MakeCut(CutPlan& plan, const DrawSource& src, const Vector2& uvScale, const Vector2& uvOffset, const Color& base, bool allInDepth) {
        const size_t n = src.positions.size();
        plan.Clear(n);
        const bool hasUv = src.uvs.size() == n, hasColor = src.colors.size() == n;
        m_uniformColour = !hasColor;
        m_baseBytes = {ToByte(base.r), ToByte(base.g), ToByte(base.b), ToByte(base.a)};
        auto uvAt = [&](int i) { return hasUv ? src.uvs[size_t(i)] * uvScale + uvOffset : uvOffset; };
        auto cutVertex = [&](int i) {
            const Vector2 uv = uvAt(i);
            return CutVertex{i, uv.x, uv.y, hasColor ? src.colors[size_t(i)] * base : base};
        };
        m_cellKey.resize(n);
        std::fill_n(m_cellKey.data(), n, kNoCell);
        m_cellIndex.resize(n);
        auto inCell = [&](int i, int cu, int cv) {
            const uint64_t key = CellKey(cu, cv);
            if (m_cellKey[size_t(i)] != key) {
                m_cellKey[size_t(i)] = key;
                m_cellIndex[size_t(i)] = int(n + plan.added.size());
                Emit(plan, cutVertex(i), float(cu), float(cv));
            }
            return m_cellIndex[size_t(i)];
        };
        const uint8_t* flags = m_flags.data();
        const std::span<const int> tris = src.triangles;
        const int firstIndex = src.firstIndex;
        for (size_t t = 0; t < tris.size() / 3; ++t) {
            const int a = tris[3 * t] - firstIndex, c1 = tris[3 * t + 1] - firstIndex, c2 = tris[3 * t + 2] - firstIndex;
            // Indices past the vertices, and triangles reaching before the near or past the far
            // plane, are not drawn.
            if (size_t(unsigned(a)) >= n || size_t(unsigned(c1)) >= n || size_t(unsigned(c2)) >= n) continue;
            if (!allInDepth && !(flags[a] & flags[c1] & flags[c2] & kInDepth)) continue;
            if (!(flags[a] & flags[c1] & flags[c2] & kInFirstCell)) {
                const CellSpan cells = CellsOf(uvAt(a), uvAt(c1), uvAt(c2));
                if (!cells.Single()) {
                    EmitWrapped(plan, cutVertex(a), cutVertex(c1), cutVertex(c2), cells);
                    continue;
                }
                if (cells.u0 != 0 || cells.v0 != 0) {
                    const int ia = inCell(a, cells.u0, cells.v0), ib = inCell(c1, cells.u0, cells.v0);
                    const int ic = inCell(c2, cells.u0, cells.v0);
                    plan.indices.push_back(ia);
                    plan.indices.push_back(ib);
                    plan.indices.push_back(ic);
                    continue;
                }
            }
            plan.indices.push_back(a);
            plan.indices.push_back(c1);
            plan.indices.push_back(c2);
        }
    }

    // A cut drawn with the screen points of the vertices just drawn (from `verticesBefore`, the
    // first of them `first` in its batch).
    void RunCut(const CutPlan& plan, size_t verticesBefore, int first) {
        const size_t n = plan.drawn, nb = plan.between.size(), na = plan.added.size(), ni = plan.indices.size();
        m_points.resize(n + nb);
        std::array<float, 2>* points = m_points.data();
        const DeviceVertex* drawn = m_vertices.data() + verticesBefore;
        for (size_t i = 0; i < n; ++i) points[i] = {drawn[i].x, drawn[i].y};
        for (size_t k = 0; k < nb; ++k) {
            const CutPlan::Between& w = plan.between[k];
            const std::array<float, 2> a = points[w.a], b = points[w.b];
            points[n + k] = {a[0] + (b[0] - a[0]) * w.t, a[1] + (b[1] - a[1]) * w.t};
        }
        m_vertices.resize(verticesBefore + n + na);
        DeviceVertex* out = m_vertices.data() + verticesBefore + n;
        for (size_t j = 0; j < na; ++j) {
            DeviceVertex d = plan.added[j];
            const std::array<float, 2>& p = points[plan.addedSlot[j]];
            d.x = p[0], d.y = p[1];
            out[j] = d;
        }
        const size_t indicesBefore = m_indices.size();
        m_indices.resize(indicesBefore + ni);
        // Its indices all name its vertices.
        OffsetIndices(plan.indices.data(), ni, n + na, 0, first, m_indices.data() + indicesBefore);
    }

    // What identifies a draw's vertices and indices as made: its arrays, their version, how it is
    // drawn and the camera's view.
    struct DrawKey {
        ContentKey content;
        const void* positions;
        uint32_t texture;
        BlendMode blend;
        bool ortho, hideCovered;
        Matrix4 matrix;
        float view[6];
        PixelRect clip;
    };
    void FillDrawKey(DrawKey& key, const ContentKey& content, const void* positions, uint32_t texture, BlendMode blend,
                     const Matrix4& m) const {
        std::memset(static_cast<void*>(&key), 0, sizeof key);  // compared bytewise, padding included
        std::memcpy(static_cast<void*>(&key.content), &content, sizeof content);
        key.positions = positions;
        key.texture = texture;
        key.blend = blend;
        key.matrix = m;
        key.view[0] = m_cx, key.view[1] = m_cy, key.view[2] = m_scaleX, key.view[3] = m_scaleY, key.view[4] = m_near,
        key.view[5] = m_far;
        key.clip = m_clip;
        key.ortho = m_ortho;
        key.hideCovered = m_hideCovered;
    }
    // A draw of a renderer as last seen, and what it made once seen twice alike: its vertices, and
    // its indices as they were, its first vertex then `first` in its batch.
    struct Memo {
        DrawKey key{};
        bool keep = false, kept = false, covers = false;
        int first = 0;
        std::vector<DeviceVertex> vertices;
        std::vector<int> indices;
    };
    // Keeps what a draw that `memo` waits for made, whichever way it ends.
    struct MemoRecorder {
        Frame& f;
        Memo* memo;
        const Batch& batch;
        size_t verticesBefore, indicesBefore;
        ~MemoRecorder() {
            if (!memo || !memo->keep) return;
            const size_t vertices = f.m_vertices.size() > verticesBefore ? f.m_vertices.size() - verticesBefore : 0;
            const size_t indices = f.m_indices.size() - indicesBefore;
            memo->vertices.assign(f.m_vertices.data() + verticesBefore, f.m_vertices.data() + verticesBefore + vertices);
            memo->indices.assign(f.m_indices.data() + indicesBefore, f.m_indices.data() + indicesBefore + indices);
            // Nothing was kept of a dropped batch, and then nothing was drawn.
            memo->first = indices ? int(verticesBefore) - int(batch.firstVertex) : 0;
            memo->kept = true;
            memo->keep = false;
        }
    };
    static constexpr size_t kMemos = 1024;
    Memo& MemoFor() {
        uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(m_renderer)) * 0x9E3779B97F4A7C15ull;
        h ^= (uint64_t(m_draw++) << 8 | uint64_t(m_cameraIndex)) * 0xC2B2AE3D27D4EB4Full;
        if (m_memos.empty()) m_memos.resize(kMemos);
        return m_memos[size_t(h >> 54) % kMemos];
    }
    void Replay(const Memo& memo, const DrawSource& src) {
        Batch& b = BatchFor(memo.key.texture, memo.key.blend);
        const size_t verticesBefore = m_vertices.size(), indicesBefore = m_indices.size();
        const size_t nv = memo.vertices.size(), ni = memo.indices.size();
        m_vertices.resize(verticesBefore + nv);
        if (nv) std::memcpy(static_cast<void*>(m_vertices.data() + verticesBefore), memo.vertices.data(), nv * sizeof(DeviceVertex));
        m_indices.resize(indicesBefore + ni);
        // Mostly at the same place in its batch as when it was kept.
        const int shift = int(verticesBefore) - int(b.firstVertex) - memo.first;
        int* out = m_indices.data() + indicesBefore;
        if (shift == 0) {
            if (ni) std::memcpy(out, memo.indices.data(), ni * sizeof(int));
        } else {
            for (size_t i = 0; i < ni; ++i) out[i] = memo.indices[i] + shift;
        }
        FinishBatch(b);
        ++m_g.m_stats.reusedDraws;
        if (ni == 0) return;
        m_drew = true;
        m_g.m_stats.triangles += int(ni / 3);
        if (m_hideCovered && memo.covers) AddCover(src.filledColumns, m_vertices.data() + verticesBefore, src.positions.size(), src.firstIndex);
    }

    Graphics& m_g;
    const Camera* m_cam = nullptr;
    const Renderer* m_renderer = nullptr;
    int m_draw = 0, m_cameraIndex = 0;
    std::vector<Memo> m_memos;
    // Each camera's view as last drawn, by its place in the frame's order.
    struct View {
        Matrix4 worldToView;
        float at[6];
        PixelRect clip;
        bool ortho, hideCovered;
    };
    struct SeenView {
        View view;
        bool moved;  // since the frame before
    };
    std::vector<SeenView> m_views;
    bool m_viewMoved = false, m_viewSettled = false;
    PixelRect m_clip;
    bool m_ortho = true;
    Matrix4 m_worldToView{1.f};
    float m_near = 0.f, m_far = 0.f, m_scaleX = 1.f, m_scaleY = 1.f, m_cx = 0.f, m_cy = 0.f;
    // The rect's edges from its centre, a pixel out.
    float m_sideLeft = 0.f, m_sideRight = 0.f, m_sideTop = 0.f, m_sideBottom = 0.f;
    bool m_drew = false;
    // Where the current draw's picture lies in the device texture (v down).
    struct {
        float u, v, w, h;
    } m_rect{0.f, 0.f, 1.f, 1.f};
    // The current draw has no colour per vertex; its colour as drawn.
    bool m_uniformColour = false;
    std::array<uint8_t, 4> m_baseBytes{};
    Scratch<uint8_t> m_flags;
    Scratch<DeviceVertex> m_vertices;
    Scratch<int> m_indices;
    std::vector<Batch> m_batches;
    // On a device that fills pixels: per set of filled columns drawn, its batch and the top of what
    // it hides in each strip; per batch, what the later ones hide of it; a run's triangles.
    bool m_hideCovered = false;
    Scratch<size_t> m_coverBatch;
    Scratch<float> m_coverTop, m_batchCover;
    Scratch<int> m_runIndices, m_wholeIndices, m_cutIndices;
    // Per vertex of the cut being made: the cell its copy was made for, and where that copy is.
    Scratch<uint64_t> m_cellKey;
    Scratch<int> m_cellIndex;
    // Contents kept from frame to frame, a cut made for this frame only, and the screen points of a cut.
    std::vector<CachedContent> m_contents;
    uint64_t m_contentUses = 0;
    CutPlan m_freshCut;
    Scratch<std::array<float, 2>> m_points;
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
    if (!m_device->ReadsPixels()) {
        if (t.width() == 0 || t.height() == 0) return 0;
        const uint32_t id = m_device->CreateTexture(t.width(), t.height(), nullptr);
        if (id) copies.push_back({m_serial, id, t.m_version, cutoffLevel, m_frame});
        return id;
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
    // Each renderer's layer as its bit, read once for all cameras.
    const std::vector<Renderer*>& renderers = Renderer::All();
    auto& layers = m_layerScratch;
    layers.resize(renderers.size());
    for (size_t i = 0; i < renderers.size(); ++i) layers[i] = 1u << uint32_t(renderers[i]->gameObject().layer());
    Frame& frame = *m_scratch;
    frame.BeginFrame();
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
        for (size_t i = 0; i < renderers.size(); ++i) {
            Renderer* rd = renderers[i];
            if (!(uint32_t(cam->cullingMask) & layers[i])) continue;
            Vector3 at;
            if (!rd->PrepareDraw(frame, at)) continue;
            items.emplace_back(keyOf(glm::dot(at - camPos, fwd), rd->m_order), rd);
        }
        std::sort(items.begin(), items.end());
        for (auto& [key, rd] : items) {
            frame.BeginRenderer(rd);
            rd->Draw(frame);
            if (frame.Drew()) ++m_stats.renderers;
        }
        frame.Flush();
    }
}

}  // namespace engine
