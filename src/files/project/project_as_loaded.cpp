#include "files/project/project_as_loaded.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "json/value.h"

namespace lr8::files {

namespace {

// The members of "editor" a load puts back to the start.
constexpr std::array<std::string_view, 3> kPlaceMembers = {"editingSeq", "selectedStep", "selection"};
// "editor" as the writer opens it; its place members follow "activeSlot".
constexpr std::string_view kEditorOpening = ",\"editor\":{\"activeSlot\":";
// More than the place members take as the writer writes them: "activeSlot"'s
// number and four more, of at most 24 characters each, with their keys.
constexpr std::size_t kPlaceRoom = 256;

bool isPlaceMember(const json::Member& member) {
    return std::find(kPlaceMembers.begin(), kPlaceMembers.end(), member.key) != kPlaceMembers.end();
}

// The text with the editor's place taken out. Only "editor" is built: the
// rest is kept as the text it stands as.
std::optional<std::string> withoutThePlace(const std::string& text) {
    static const json::TextParts parts{{}, {}, {"editor"}};
    json::Value root;
    if (!json::parseJson(text, root, nullptr, parts) || root.kind != json::Value::Object) return std::nullopt;
    if (json::Value* editor = root.find("editor"); editor != nullptr && editor->kind == json::Value::Object)
        std::erase_if(editor->members, isPlaceMember);
    return json::stringifyJson(std::move(root), 0);
}

// Whether the texts differ, at most, from a little after an opening of
// "editor" on: the one case the place can account for. Cheap, so that a
// change of anything else is told without parsing the texts.
bool differOnlyNearTheEditor(const std::string& a, const std::string& b) {
    const std::size_t longer = std::max(a.size(), b.size()), shorter = std::min(a.size(), b.size());
    if (longer - shorter > kPlaceRoom) return false;
    const std::size_t first =
        static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    const std::size_t from =
        first > kPlaceRoom + kEditorOpening.size() ? first - kPlaceRoom - kEditorOpening.size() : 0;
    return std::string_view(a).substr(from, first - from).find(kEditorOpening) != std::string_view::npos;
}

}  // namespace

bool sameProjectAsLoaded(const std::string& a, const std::string& b) {
    if (a == b) return true;
    if (!differOnlyNearTheEditor(a, b)) return false;
    const std::optional<std::string> loadedA = withoutThePlace(a);
    return loadedA.has_value() && loadedA == withoutThePlace(b);
}

}  // namespace lr8::files
