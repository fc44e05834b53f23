#include "engine/render/SdlRenderDevice.h"

#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine {
namespace {
static_assert(sizeof(DeviceVertex) == sizeof(SDL_Vertex), "DeviceVertex mirrors SDL_Vertex");
static_assert(offsetof(DeviceVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DeviceVertex, u) == offsetof(SDL_Vertex, tex_coord));

SDL_Rect ToSdl(const PixelRect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }
}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer) : m_renderer(renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    m_name = std::string("sdl:") + (info.name ? info.name : "?");
    m_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateSoftware(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Debug::LogErrorF("Software renderer: no {}x{} picture: {}", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Debug::LogErrorF("Software renderer: {}", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<SdlRenderDevice> d(new SdlRenderDevice(renderer));
    d->m_surface = surface;
    return d;
}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [id, t] : m_textures) SDL_DestroyTexture(t);
    if (m_white) SDL_DestroyTexture(m_white);
    if (m_surface) {
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
}

int SdlRenderDevice::OutputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return w;
}

int SdlRenderDevice::OutputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return h;
}

uint32_t SdlRenderDevice::CreateTexture(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0) return 0;
    SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
        Debug::LogErrorF("Render device: no {}x{} texture: {}", width, height, SDL_GetError());
        return 0;
    }
    SDL_UpdateTexture(t, nullptr, rgba, width * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    m_textures[++m_next] = t;
    return m_next;
}

void SdlRenderDevice::DestroyTexture(uint32_t id) {
    if (!m_commands.empty()) {
        m_doomed.push_back(id);
        return;
    }
    auto it = m_textures.find(id);
    if (it == m_textures.end()) return;
    SDL_DestroyTexture(it->second);
    m_textures.erase(it);
}

void SdlRenderDevice::Clear(const PixelRect& area, uint8_t r, uint8_t g, uint8_t b) {
    m_commands.push_back({true, 0, BlendMode::Normal, area, r, g, b, 0, 0, 0, 0});
}

namespace {
// std::lround of a byte's mix, without the library call.
uint8_t RoundByte(float v) {
    const double d = double(v);  // v + 0.5 is exact in double
    return uint8_t(d >= 0.0 ? long(d + 0.5) : -long(0.5 - d));
}

DeviceVertex Between(const DeviceVertex& a, const DeviceVertex& b, float t) {
    auto mix = [t](float p, float q) { return p + (q - p) * t; };
    auto mixByte = [t](uint8_t p, uint8_t q) { return RoundByte(float(p) + (float(q) - float(p)) * t); };
    return {mix(a.x, b.x), mix(a.y, b.y), mixByte(a.r, b.r), mixByte(a.g, b.g), mixByte(a.b, b.b),
            mixByte(a.a, b.a), mix(a.u, b.u), mix(a.v, b.v)};
}

// A triangle cut by the four edges of the band has at most seven corners, and by a cell's four more
// at most eleven.
constexpr int kMaxCorners = 12;

// The part of a convex polygon on one side of the line x = limit (or y = limit), keeping where the
// coordinate is at least the limit (above) or at most it (Sutherland-Hodgman); its corner count. A
// cut point lies exactly on the line and is worked out from its edge's ends taken in one order, so
// the triangles on both sides of an edge share it.
int ClipAt(const DeviceVertex* poly, int n, DeviceVertex* out, bool alongX, float limit, bool above) {
    auto coord = [alongX](const DeviceVertex& v) { return alongX ? v.x : v.y; };
    auto inside = [&](const DeviceVertex& v) { return above ? coord(v) >= limit : coord(v) <= limit; };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const DeviceVertex& a = poly[i];
        const DeviceVertex& b = poly[(i + 1) % n];
        const bool ina = inside(a), inb = inside(b);
        if (ina && m < kMaxCorners) out[m++] = a;
        if (ina == inb || m == kMaxCorners) continue;
        const bool forward = coord(a) < coord(b);
        const DeviceVertex& p = forward ? a : b;
        const DeviceVertex& q = forward ? b : a;
        DeviceVertex cut = Between(p, q, (limit - coord(p)) / (coord(q) - coord(p)));
        (alongX ? cut.x : cut.y) = limit;
        out[m++] = cut;
    }
    return m;
}

// SDL 2's software rasteriser multiplies a vertex's texel coordinate by the triangle's doubled area
// (in half pixels) in 32 bits: a large triangle drawing from far into a large texture (a backdrop from
// an atlas page) overflows and samples garbage. Only such a triangle is cut, along a grid of cells
// small enough for its texture; the grid is the screen's, so neighbouring cut triangles meet at the
// same points. Texture and colour run linearly, so the pieces draw the same picture.
constexpr double kSoftwareLimit = 0.9 * 2147483648.0;

// The product the software rasteriser would overflow on, for a texture of width x height.
double SoftwareProduct(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c, int width, int height) {
    const double area2 = std::abs(double(b.x - a.x) * double(c.y - a.y) - double(b.y - a.y) * double(c.x - a.x));
    double texel = 0.0;
    for (const DeviceVertex* v : {&a, &b, &c})
        texel = std::max({texel, std::abs(double(v->u)) * width, std::abs(double(v->v)) * height});
    return texel * area2 * 4.0;
}

// The cell size for a texture of that larger side: any triangle within a cell stays well under the limit.
float SoftwareCell(int size) {
    float cell = 2048.f;
    while (cell > 8.f && double(size) * double(cell) * double(cell) * 4.0 > kSoftwareLimit / 2.0) cell *= 0.5f;
    return cell;
}
}  // namespace

void SdlRenderDevice::DrawTriangles(uint32_t texture, BlendMode blend, const PixelRect& clip,
                                    std::span<const DeviceVertex> vertices, std::span<const int> indices) {
    const size_t firstVertex = m_vertices.size(), firstIndex = m_indices.size();
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    // SDL's software renderer works over a triangle's whole bounding box, so a triangle reaching far past
    // the screen (a backdrop, a vertex close to the camera) costs gigabytes: such a triangle is cut to a
    // band around the screen first. Texture and colour run linearly across the screen either way.
    // SDL 2's software rasteriser loses blended triangles drawn under a clip rect short of the whole
    // picture: those are cut to the rect here and drawn unclipped, which fills the same pixels.
    const PixelRect whole{0, 0, OutputWidth(), OutputHeight()};
    const bool cutToClip = m_software && blend != BlendMode::Opaque && !(clip == whole);
    const float band = cutToClip ? 0.f : float(std::max(clip.w, clip.h));
    const float x0 = float(clip.x) - band, x1 = float(clip.x + clip.w) + band;
    const float y0 = float(clip.y) - band, y1 = float(clip.y + clip.h) + band;
    // Each vertex tested once, not once per triangle it is in.
    m_outside.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const DeviceVertex& v = vertices[i];
        m_outside[i] = v.x < x0 || v.x > x1 || v.y < y0 || v.y > y1;
    }
    m_indices.reserve(firstIndex + indices.size());
    int textureWidth = 0, textureHeight = 0;
    if (m_software) TextureSize(texture, textureWidth, textureHeight);
    auto tooLarge = [&](const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c) {
        return textureWidth > 0 && SoftwareProduct(a, b, c, textureWidth, textureHeight) > kSoftwareLimit;
    };
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a < 0 || b < 0 || c < 0 || size_t(a) >= vertices.size() || size_t(b) >= vertices.size() ||
            size_t(c) >= vertices.size())
            continue;
        const DeviceVertex &va = vertices[size_t(a)], &vb = vertices[size_t(b)], &vc = vertices[size_t(c)];
        const bool inBand = !(m_outside[size_t(a)] | m_outside[size_t(b)] | m_outside[size_t(c)]);
        if (inBand && !tooLarge(va, vb, vc)) {
            m_indices.insert(m_indices.end(), {a, b, c});
            continue;
        }
        DeviceVertex poly[kMaxCorners] = {va, vb, vc};
        int n = 3;
        if (!inBand) {
            DeviceVertex cut[kMaxCorners];
            n = ClipAt(poly, n, cut, true, x0, true);
            n = ClipAt(cut, n, poly, true, x1, false);
            n = ClipAt(poly, n, cut, false, y0, true);
            n = ClipAt(cut, n, poly, false, y1, false);
        }
        if (n < 3) continue;
        bool large = false;
        for (int k = 1; k + 1 < n && !large; ++k) large = tooLarge(poly[0], poly[k], poly[k + 1]);
        if (large)
            CutIntoCells(poly, n, SoftwareCell(std::max(textureWidth, textureHeight)), firstVertex);
        else
            AddPolygon(poly, n, firstVertex);
    }
    m_commands.push_back({false, texture, blend, cutToClip ? whole : clip, 0, 0, 0, firstVertex, m_vertices.size() - firstVertex,
                          firstIndex, m_indices.size() - firstIndex});
}

void SdlRenderDevice::AddPolygon(const DeviceVertex* poly, int n, size_t firstVertex) {
    const int base = int(m_vertices.size() - firstVertex);
    m_vertices.insert(m_vertices.end(), poly, poly + n);
    for (int k = 1; k + 1 < n; ++k) m_indices.insert(m_indices.end(), {base, base + k, base + k + 1});
}

void SdlRenderDevice::CutIntoCells(const DeviceVertex* poly, int n, float cell, size_t firstVertex) {
    float minX = poly[0].x, maxX = minX, minY = poly[0].y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, poly[i].x), maxX = std::max(maxX, poly[i].x);
        minY = std::min(minY, poly[i].y), maxY = std::max(maxY, poly[i].y);
    }
    DeviceVertex column[kMaxCorners], piece[kMaxCorners], scratch[kMaxCorners];
    for (float cx = std::floor(minX / cell) * cell; cx < maxX; cx += cell) {
        int columnCorners = ClipAt(poly, n, scratch, true, cx, true);
        columnCorners = ClipAt(scratch, columnCorners, column, true, cx + cell, false);
        if (columnCorners < 3) continue;
        for (float cy = std::floor(minY / cell) * cell; cy < maxY; cy += cell) {
            int corners = ClipAt(column, columnCorners, scratch, false, cy, true);
            corners = ClipAt(scratch, corners, piece, false, cy + cell, false);
            if (corners >= 3) AddPolygon(piece, corners, firstVertex);
        }
    }
}

void SdlRenderDevice::TextureSize(uint32_t texture, int& width, int& height) const {
    width = height = 0;
    if (const auto it = m_textures.find(texture); it != m_textures.end())
        SDL_QueryTexture(it->second, nullptr, nullptr, &width, &height);
}

void SdlRenderDevice::Flush() {
    for (const Command& c : m_commands) {
        SDL_Rect rect = ToSdl(c.rect);
        if (c.clear) {
            SDL_RenderSetClipRect(m_renderer, nullptr);
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
            SDL_RenderFillRect(m_renderer, &rect);
            continue;
        }
        SDL_Texture* t = nullptr;
        if (c.texture) {
            auto it = m_textures.find(c.texture);
            if (it != m_textures.end()) t = it->second;
        }
        if (!t) {
            // Untextured geometry still goes through a texture so that blending works the same way.
            if (!m_white) {
                const uint8_t white[4] = {255, 255, 255, 255};
                m_white = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
                if (m_white) SDL_UpdateTexture(m_white, nullptr, white, 4);
            }
            t = m_white;
        }
        if (!t) continue;
        SDL_SetTextureBlendMode(t, c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                   : c.blend == BlendMode::Opaque ? SDL_BLENDMODE_NONE
                                                                  : SDL_BLENDMODE_BLEND);
        SDL_RenderSetClipRect(m_renderer, &rect);
        SDL_RenderGeometry(m_renderer, t, reinterpret_cast<const SDL_Vertex*>(m_vertices.data() + c.firstVertex),
                           int(c.vertexCount), m_indices.data() + c.firstIndex, int(c.indexCount));
    }
    m_commands.clear();
    m_vertices.clear();
    m_indices.clear();
    auto doomed = std::move(m_doomed);
    m_doomed.clear();
    for (uint32_t id : doomed) DestroyTexture(id);
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

void SdlRenderDevice::Present() {
    Flush();
    if (m_surface)
        SDL_RenderFlush(m_renderer);
    else
        SDL_RenderPresent(m_renderer);
}

bool SdlRenderDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Flush();
    SDL_RenderFlush(m_renderer);
    width = OutputWidth();
    height = OutputHeight();
    rgba.resize(size_t(width) * size_t(height) * 4);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        Debug::LogErrorF("Render device: cannot read the picture: {}", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
