#pragma once
// The SDL renderer as a render device: a window's renderer, or the software renderer drawing into
// a picture in memory (headless screenshots, tests). The frame's clears and triangles are held and
// handed to SDL at the flush, so building the frame and rasterising it do not interleave.
#include "engine/render/RenderDevice.h"

#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlRenderDevice final : public RenderDevice {
public:
    // Draws through a renderer the caller owns (the window's).
    explicit SdlRenderDevice(SDL_Renderer* renderer);
    // The software renderer on a width x height picture; nullptr (error logged) if SDL refuses.
    static std::unique_ptr<SdlRenderDevice> CreateSoftware(int width, int height);
    ~SdlRenderDevice() override;

    const char* Name() const override { return m_name.c_str(); }
    int OutputWidth() const override;
    int OutputHeight() const override;
    uint32_t CreateTexture(int width, int height, const uint8_t* rgba) override;
    void DestroyTexture(uint32_t id) override;
    void Clear(const PixelRect& area, uint8_t r, uint8_t g, uint8_t b) override;
    void DrawTriangles(uint32_t texture, BlendMode blend, const PixelRect& clip, std::span<const DeviceVertex> vertices,
                       std::span<const int> indices) override;
    void Flush() override;
    void Present() override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

    SDL_Renderer* renderer() const { return m_renderer; }

private:
    SdlRenderDevice() = default;
    // A device texture's size; 0 x 0 for none.
    void TextureSize(uint32_t texture, int& width, int& height) const;
    void AddPolygon(const DeviceVertex* poly, int n, size_t firstVertex);
    // A convex polygon cut along the screen's grid of cell x cell pixels.
    void CutIntoCells(const DeviceVertex* poly, int n, float cell, size_t firstVertex);
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;  // software renderer's target; owned with the renderer
    std::string m_name;
    bool m_software = false;  // SDL's software rasteriser, whose precision limits triangle sizes
    std::unordered_map<uint32_t, SDL_Texture*> m_textures;
    uint32_t m_next = 0;
    SDL_Texture* m_white = nullptr;

    struct Command {
        bool clear;
        uint32_t texture;
        BlendMode blend;
        PixelRect rect;
        uint8_t r, g, b;
        size_t firstVertex, vertexCount, firstIndex, indexCount;
    };
    std::vector<Command> m_commands;
    std::vector<DeviceVertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<uint8_t> m_outside;  // per vertex of the batch being taken: beyond the cutting band
    std::vector<uint32_t> m_doomed;  // destroyed after the held commands that may use them
};

}  // namespace engine
