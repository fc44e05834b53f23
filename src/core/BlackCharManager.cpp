/*
 * Loads a word list when the component wakes and masks its words in strings on request. LoadList
 * fills the list and the map from word to asterisks together, and CheckAndFixBlackChar relies on
 * the two agreeing. The static entry goes through the single instance.
 */
#include "core/BlackCharManager.h"

#include "platform/File.h"
#include "platform/Text.h"

#include "engine/GameObject.h"
#include "engine/World.h"

void BlackCharManager::InitAsyncObject() {
    if (s_instance) return;
    auto* go = engine::GameObject::Create("BlackCharManager");
    engine::DontDestroyOnLoad(go);
    s_instance = go->AddComponent<BlackCharManager>();
}

void BlackCharManager::Awake() {
    const auto& world = engine::World::Get();
    const std::string path = platform::File::Combine(world.DataPath(), std::string(ResourceName) + ".txt");
    if (!platform::File::Exists(path)) return;
    if (auto text = platform::File::ReadAllText(path)) LoadList(*text);
}

void BlackCharManager::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void BlackCharManager::LoadList(std::string_view text) {
    m_blackList.clear();
    m_blackReplaceDict.clear();
    if (text.empty()) return;
    size_t start = 0;
    // The <= lets a text that ends in a line feed add one last empty entry; WordCount includes it,
    // and the loops over the list skip it.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string word(text.substr(start, end - start));
        if (!word.empty() && word.back() == '\r') word.pop_back();
        m_blackList.push_back(word);
        start = end + 1;
    }
    for (const std::string& word : m_blackList) {
        if (word.empty()) continue;
        const size_t n = platform::Text::Utf16Length(word);
        auto it = m_replaceTextDict.find(n);
        if (it == m_replaceTextDict.end()) it = m_replaceTextDict.emplace(n, std::string(n, '*')).first;
        m_blackReplaceDict[word] = it->second;
    }
}

std::string BlackCharManager::FixBlackChar(const std::string& sourceData) {
    const BlackCharManager* filter = Instance();
    return filter ? filter->CheckAndFixBlackChar(sourceData) : sourceData;
}

std::string BlackCharManager::CheckAndFixBlackChar(const std::string& sourceData) const {
    if (sourceData.empty()) return sourceData;
    std::string result = sourceData;
    for (const std::string& word : m_blackList) {
        if (word.empty()) continue;
        // LoadList gives every non-empty word an entry, so at() finds one here.
        const std::string& stars = m_blackReplaceDict.at(word);
        std::string out;
        size_t from = 0;
        // The search resumes behind each match and never rescans the asterisks just written: with
        // "aa" listed, "aaa" becomes "**a".
        for (size_t at; (at = result.find(word, from)) != std::string::npos; from = at + word.size()) {
            out.append(result, from, at - from);
            out += stars;
        }
        // Words here are not empty, so from is still 0 only when nothing matched.
        if (from == 0) continue;
        out.append(result, from, std::string::npos);
        result = std::move(out);
    }
    return result;
}
