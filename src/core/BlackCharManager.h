#pragma once
// The word filter for text a player types (high-score names, redeem codes as shown): every listed word
// is replaced by as many asterisks as it has UTF-16 units, word after word in list order, matching
// exactly (case-sensitive). The list is the text resource "Mod" of the game data, one word per line.
// It lives this low because the name entry, below the items, needs it too.
#include "engine/Component.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class BlackCharManager : public engine::Behaviour {
public:
    static constexpr const char* ResourceName = "Mod";

    // Made once at start-up and kept across scene loads.
    static void InitAsyncObject();
    static BlackCharManager* Instance() { return s_instance.Get(); }
    // The filtered text; the text itself while there is no filter or no list.
    static std::string FixBlackChar(const std::string& sourceData);

    std::string CheckAndFixBlackChar(const std::string& sourceData) const;
    // The list from a text: one word per line; a Windows line end does not become part of a word.
    void LoadList(std::string_view text);
    size_t WordCount() const { return m_blackList.size(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<BlackCharManager> s_instance;
    std::vector<std::string> m_blackList;
    std::map<std::string, std::string> m_blackReplaceDict;
    std::map<size_t, std::string> m_replaceTextDict;
};
