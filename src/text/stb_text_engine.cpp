/*
 * Keeps the engine's font registry and picks a font for each request. registerFont files a loaded
 * font under a lower-cased key after checking the registry's total size, and a new file under an
 * existing key replaces the old entry. hasFont tries four keys for the requested family only.
 * resolveFont tries the same four keys for that family and then for "default", and throws when
 * none is registered. FontKeyHash mixes weight and style into the family's hash, so equal keys
 * hash alike.
 */
#include "text/stb_text_engine.h"

#include "base/ascii_text.h"
#include "base/stage_error.h"

#include <array>
#include <cstdint>
#include <utility>

namespace Kestrin {

namespace {

// The first four fallbacks, for one family.
std::array<FontKey, 4> familyProbes(const std::string& family, std::uint16_t weight, FontStyle style) {
    // Style is kept before weight. For ("serif", 700, Italic) the keys run (700, Italic), (700,
    // Normal), (400, Italic), (400, Normal). A request that is already 400 or Normal repeats a
    // key, which only costs a second lookup.
    return {FontKey{family, weight, style}, FontKey{family, weight, FontStyle::Normal}, FontKey{family, 400, style},
            FontKey{family, 400, FontStyle::Normal}};
}

const LoadedFont* findFirst(const FontRegistry& fonts, const std::array<FontKey, 4>& probes) {
    for (const FontKey& key : probes) {
        // Returns a pointer into the map's node, so it stays valid until that entry is replaced.
        if (auto it = fonts.find(key); it != fonts.end()) return &it->second;
    }
    return nullptr;
}

}  // namespace

std::size_t FontKeyHash::operator()(const FontKey& key) const {
    std::uint64_t h = std::hash<std::string>{}(key.family);
    for (std::uint64_t v : {std::uint64_t{key.weight}, std::uint64_t{static_cast<std::uint8_t>(key.style)}}) {
        // Weight, then style, are combined into the family's hash one at a time. The shifts and
        // the large odd constant spread small values such as 400 and 700 across the bits.
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return static_cast<std::size_t>(h);
}

void StbTextEngine::registerFont(std::string_view family, const std::filesystem::path& fontFile,
                                 std::uint16_t weight, FontStyle style) {
    if (family.empty()) throwStageInvalidArgument(kRegisterFontStage, "family name cannot be empty");
    LoadedFont font = loadFontFile(fontFile);
    FontKey key{asciiLower(family), weight, style};
    // The old entry under the same key is left out of the total, because it would be replaced.
    // Re-registering a key with a file of the same size therefore never trips the cap.
    std::uintmax_t total = font.fontData.size();
    for (const auto& [registeredKey, registered] : fonts_) {
        if (!(registeredKey == key)) total += registered.fontData.size();
    }
    // The check runs before anything is inserted, so a refused file leaves the registry as it was.
    // The >> 20 turns the byte limit into MiB for the message.
    if (total > kMaxRegisteredFontBytes) {
        throwStageFailure(kRegisterFontStage, "registered fonts would exceed " +
                                                  std::to_string(kMaxRegisteredFontBytes >> 20) + " MiB " +
                                                  quoted(fontFile.string()));
    }
    // try_emplace does not move from font when the key already exists, so font can still be
    // move-assigned over the old entry.
    auto [entry, inserted] = fonts_.try_emplace(std::move(key), std::move(font));
    if (!inserted) entry->second = std::move(font);
}

bool StbTextEngine::hasFont(std::string_view family, std::uint16_t weight, FontStyle style) const {
    return findFirst(fonts_, familyProbes(asciiLower(family), weight, style)) != nullptr;
}

const LoadedFont& StbTextEngine::resolveFont(std::string_view family, std::uint16_t weight, FontStyle style) const {
    // Keys are stored lower-cased, so the literal "default" also matches a family registered as
    // "Default".
    for (const std::string& candidate : {asciiLower(family), std::string("default")}) {
        if (const LoadedFont* font = findFirst(fonts_, familyProbes(candidate, weight, style))) return *font;
    }
    throwStageFailure("StbTextEngine", "no registered font for family " + quoted(family) + ", weight " +
                                           std::to_string(weight) + ", style '" + wordOf(style) +
                                           "', and no registered 'Default' fallback");
}

}  // namespace Kestrin
