#include "engine/render/SdlRenderDevice.h"

#include "engine/Log.h"

#include <SDL.h>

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

void SdlRenderDevice::DrawTriangles(uint32_t texture, BlendMode blend, const PixelRect& clip,
                                    std::span<const DeviceVertex> vertices, std::span<const int> indices) {
    m_commands.push_back({false, texture, blend, clip, 0, 0, 0, m_vertices.size(), vertices.size(), m_indices.size(), indices.size()});
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    m_indices.insert(m_indices.end(), indices.begin(), indices.end());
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
        SDL_SetTextureBlendMode(t, c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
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
