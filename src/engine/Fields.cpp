/*
 * Builds the name and value tables of an enum and translates between them. Make splits the
 * enumerator list that the macro turned into text, and the lookups pair names with values by
 * index, so both must keep the same order.
 */
#include "engine/Fields.h"

namespace engine {

EnumInfo EnumInfo::Make(const char* type, const char* commaNames, std::vector<long long> values, bool flags) {
    EnumInfo info;
    info.typeName = type;
    info.flags = flags;
    std::string_view all(commaNames);
    while (!all.empty()) {
        // For "Game, Foreground1" the first round takes "Game" and the second trims the space
        // before "Foreground1"; with no comma left, the loop ends.
        auto comma = all.find(',');
        auto part = all.substr(0, comma);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\n')) part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\n')) part.remove_suffix(1);
        if (!part.empty()) info.names.emplace_back(part);
        if (comma == std::string_view::npos) break;
        all.remove_prefix(comma + 1);
    }
    info.values = std::move(values);
    return info;
}

const std::string* EnumInfo::NameOf(long long v) const {
    for (size_t i = 0; i < values.size() && i < names.size(); ++i)
        if (values[i] == v) return &names[i];
    return nullptr;
}

bool EnumInfo::ValueOf(std::string_view name, long long& out) const {
    for (size_t i = 0; i < values.size() && i < names.size(); ++i)
        if (names[i] == name) {
            out = values[i];
            return true;
        }
    return false;
}

}  // namespace engine
