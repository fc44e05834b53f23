/*
 * Keeps one list of the enabled renderers, where m_index is a renderer's slot or -1 when unlisted,
 * and switches each renderer between a shared material and its own.
 */
#include "engine/render/Renderer.h"

#include "engine/GameObject.h"

namespace engine {
namespace {
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> all;
    return all;
}
uint64_t g_nextOrder = 0;
}  // namespace

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

void Renderer::OnEnable() {
    if (m_index >= 0) return;
    auto& all = Registry();
    m_index = int(all.size());
    m_order = ++g_nextOrder;
    all.push_back(this);
}

void Renderer::OnDisable() {
    if (m_index < 0) return;
    auto& all = Registry();
    // The last entry fills the freed slot, so removal takes constant time but reorders the list:
    // disabling slot 1 of 4 moves slot 3 there. When this renderer is itself last, its index is
    // rewritten here, so the reset to -1 has to come after.
    Renderer* last = all.back();
    all[size_t(m_index)] = last;
    last->m_index = m_index;
    all.pop_back();
    m_index = -1;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    m_material.Set(std::move(m));
    m_ownsMaterial = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (!m_ownsMaterial) {
        auto& shared = m_material.Get();
        m_material.Set(shared ? shared->Copy(shared->name() + " (Instance)") : Material::Create(name() + " (Instance)"));
        m_ownsMaterial = true;
    }
    return m_material.Get();
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    m_material.Set(std::move(m));
    m_ownsMaterial = true;
}

Bounds Renderer::bounds() const { return Bounds{transform().position(), Vector3(0.f)}; }

bool Renderer::PrepareDraw(const DrawList&, Vector3& depthPoint) {
    depthPoint = transform().position();
    return true;
}

}  // namespace engine
