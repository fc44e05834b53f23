// The platform's managers are made when the scene starts: the store platform's, which the desktop
// stands in for, in order, each where its template stands and without a parent.
#include "core/PlatformManager.h"

#include "engine/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;

TEST(PlatformManagerTest, TheStorePlatformsManagersAreMadeInOrderWhereTheirTemplatesStand) {
    engine::World::Reset();
    auto* templates = GameObject::Create("Templates");
    // The holder is inactive, so a template under it is inactive in the hierarchy though its own
    // flag stays on. A copy made without a parent is therefore active at once.
    templates->SetActive(false);
    auto make = [&](const char* name, const Vector3& at) {
        GameObject* t = GameObject::Create(name, &templates->transform());
        t->transform().SetLocalPosition(at);
        return t;
    };
    GameObject* receiver = make("Receiver", Vector3(1.f, 2.f, 3.f));
    GameObject* bridge = make("Bridge", Vector3(-4.f, 0.f, 0.f));
    GameObject* other = make("OtherStoreOnly", Vector3(0.f));

    auto* go = GameObject::Create("PlatformManager");
    // The object stays inactive while the lists are filled, so the managers are made from complete
    // lists when SetActive(true) starts the component.
    go->SetActive(false);
    auto* manager = go->AddComponent<PlatformManager>();
    manager->googlePlay.managers = {receiver, bridge};
    manager->iOS.managers = {other};
    manager->amazon.managers = {other};
    // Counted just before the start: every root from this index on was made by the activation, and
    // its position among the roots gives the order of making.
    const size_t rootsBefore = engine::World::Get().Roots().size();
    go->SetActive(true);

    std::vector<std::string> made;
    const auto& roots = engine::World::Get().Roots();
    for (size_t i = rootsBefore; i < roots.size(); ++i) made.push_back(roots[i]->name());
    EXPECT_EQ(made, (std::vector<std::string>{"Receiver", "Bridge"}));
    GameObject* copy = GameObject::Find("Receiver");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, receiver);
    EXPECT_EQ(copy->transform().parent(), nullptr);
    EXPECT_EQ(copy->transform().position(), Vector3(1.f, 2.f, 3.f));
    EXPECT_TRUE(copy->activeInHierarchy());
    // The template of this name still exists, so a null result shows both that Find passes over
    // inactive objects and that no copy was made from the iOS or amazon list.
    EXPECT_EQ(GameObject::Find("OtherStoreOnly"), nullptr);
    engine::World::Reset();
}

}  // namespace
