// Packs the game's rasterised art into texture atlases at build time, so that draws of different
// sprites and panels share a texture and reach the render device as one batch.
//
//   ski-atlas --art <svg folder> --images <png folder> --out <png folder>/atlas NAME...
//
// Each NAME is a picture <images>/NAME.png made from <art>/NAME.svg. Every picture goes into the
// atlas except:
// - a texture that repeats across a surface (a slope, a tiled ground): its SVG marks it with the
//   attribute data-repeat="true" on the <svg> element, and it stays a texture of its own;
// - a picture too large for a page.
// Writes <out>-<n>.png pages and <out>.json: {"pages": ["atlas-0", ...], "regions": {"NAME": [page,
// x, y, width, height], ...}}, rectangles in page pixels from the top left. Each picture is padded
// with copies of its edge pixels, so filtering at its border never reads a neighbour.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPad = 2;           // edge copies around each picture
constexpr int kMaxPage = 2048;    // what every device draws
constexpr int kMinPage = 256;

struct Picture {
    std::string name;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    int page = -1, x = 0, y = 0;
};

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The <svg ...> element carries data-repeat="true".
bool MarkedRepeating(const std::string& svg) {
    const size_t open = svg.find("<svg");
    if (open == std::string::npos) return false;
    const size_t close = svg.find('>', open);
    const std::string tag = svg.substr(open, close == std::string::npos ? std::string::npos : close - open);
    return tag.find("data-repeat=\"true\"") != std::string::npos || tag.find("data-repeat='true'") != std::string::npos;
}

bool Load(const std::string& file, Picture& p) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return false;
    p.w = rgba->w;
    p.h = rgba->h;
    p.rgba.resize(size_t(p.w) * size_t(p.h) * 4);
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.rgba[size_t(y) * size_t(p.w) * 4], static_cast<uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(p.w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

// Shelves, tallest pictures first, into pages of one size; false when one page of that size does
// not hold them all (the caller tries the next size, or several largest pages).
bool Pack(std::vector<Picture*>& pictures, int size, bool manyPages, int& pages) {
    pages = 0;
    int x = 0, y = 0, shelf = 0;
    for (Picture* p : pictures) {
        const int w = p->w + 2 * kPad, h = p->h + 2 * kPad;
        if (x + w > size) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + h > size) {
            if (!manyPages) return false;
            ++pages;
            x = y = shelf = 0;
        }
        p->page = pages;
        p->x = x + kPad;
        p->y = y + kPad;
        x += w;
        shelf = std::max(shelf, h);
    }
    ++pages;
    return true;
}

void Blit(std::vector<uint8_t>& page, int size, const Picture& p) {
    // Each page pixel in the padded rectangle takes the nearest pixel of the picture.
    for (int y = -kPad; y < p.h + kPad; ++y)
        for (int x = -kPad; x < p.w + kPad; ++x) {
            const int sx = std::clamp(x, 0, p.w - 1), sy = std::clamp(y, 0, p.h - 1);
            std::memcpy(&page[(size_t(p.y + y) * size_t(size) + size_t(p.x + x)) * 4], &p.rgba[(size_t(sy) * size_t(p.w) + size_t(sx)) * 4], 4);
        }
}

bool SavePage(const std::string& file, std::vector<uint8_t>& rgba, int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
    const bool ok = s && IMG_SavePNG(s, file.c_str()) == 0;
    if (s) SDL_FreeSurface(s);
    return ok;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Usage() {
    std::fprintf(stderr, "usage: ski-atlas --art DIR --images DIR --out PATH NAME...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string art, images, out;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--art" || a == "--images" || a == "--out") && i + 1 < argc) {
            (a == "--art" ? art : a == "--images" ? images : out) = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            names.push_back(a);
        } else {
            return Usage();
        }
    }
    if (art.empty() || images.empty() || out.empty()) return Usage();

    std::vector<Picture> all;
    for (const std::string& name : names) {
        std::string svg;
        if (!ReadFile(art + "/" + name + ".svg", svg)) {
            std::fprintf(stderr, "ski-atlas: cannot read %s/%s.svg\n", art.c_str(), name.c_str());
            return 1;
        }
        if (MarkedRepeating(svg)) continue;
        Picture p;
        p.name = name;
        if (!Load(images + "/" + name + ".png", p)) {
            std::fprintf(stderr, "ski-atlas: cannot read %s/%s.png: %s\n", images.c_str(), name.c_str(), IMG_GetError());
            return 1;
        }
        if (p.w + 2 * kPad > kMaxPage || p.h + 2 * kPad > kMaxPage) continue;
        all.push_back(std::move(p));
    }

    std::vector<Picture*> order;
    for (Picture& p : all) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const Picture* a, const Picture* b) { return a->h > b->h; });
    int size = kMinPage, pages = 0;
    while (size < kMaxPage && !Pack(order, size, false, pages)) size *= 2;
    if (size >= kMaxPage) Pack(order, kMaxPage, true, pages);
    if (order.empty()) pages = 0;

    const std::string stem = BaseName(out);
    std::ostringstream index;
    index << "{\n  \"pages\": [";
    for (int n = 0; n < pages; ++n) {
        std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 0);
        for (const Picture* p : order)
            if (p->page == n) Blit(rgba, size, *p);
        const std::string file = out + "-" + std::to_string(n) + ".png";
        if (!SavePage(file, rgba, size)) {
            std::fprintf(stderr, "ski-atlas: cannot write %s: %s\n", file.c_str(), IMG_GetError());
            return 1;
        }
        index << (n ? ", " : "") << '"' << stem << '-' << n << '"';
    }
    index << "],\n  \"regions\": {";
    bool first = true;
    for (const Picture& p : all) {
        index << (first ? "\n" : ",\n") << "    \"" << p.name << "\": [" << p.page << ", " << p.x << ", " << p.y << ", " << p.w << ", " << p.h << "]";
        first = false;
    }
    index << "\n  }\n}\n";
    std::ofstream json(out + ".json", std::ios::binary | std::ios::trunc);
    json << index.str();
    if (!json) {
        std::fprintf(stderr, "ski-atlas: cannot write %s.json\n", out.c_str());
        return 1;
    }
    return 0;
}
