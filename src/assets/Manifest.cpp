// The manifest walk shared by the texture, sprite and sound registries.
#include "assets/Manifest.hpp"

#include "assets/Files.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>

bool validateJson(nlohmann::json document, std::vector<std::string> required) {
    for (const std::string& name : required) {
        if (!document.is_object() || !document.contains(name)) {
            std::cerr << "validateJson: Missing prop: " << name << "." << std::endl;
            return false;
        }
    }
    return true;
}

namespace {

// "file" is reported as FILE, "texture" as TEXTURE.
std::string upperCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The edits (a letter added, dropped or changed, or two neighbours swapped) that turn one text
// into the other, letter case aside: "AutoCenter" and "autocentre" are both slips of
// "autocenter".
std::size_t editDistance(const std::string& typed, const std::string& known) {
    const std::string a = lowerCase(typed);
    const std::string b = lowerCase(known);
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        for (std::size_t j = 0; j <= b.size(); ++j) {
            if (i == 0 || j == 0) {
                d[i][j] = i + j;
                continue;
            }
            d[i][j] = std::min(
                {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The known name the typed one is most likely a slip of, or nullptr when none is near: at most
// one edit in three letters of the known name, and always one. Every edit changes the length by
// one letter at most, so a name whose length is further off than that is not compared at all:
// a typed key of any length costs no more than a short one.
const char* nearestName(const std::string& typed, const char* const* known) {
    const char* nearest = nullptr;
    std::size_t best = 0;
    for (const char* const* name = known; *name != nullptr; ++name) {
        const std::size_t length = std::string(*name).size();
        const std::size_t allowed = std::max<std::size_t>(1, length / 3);
        const std::size_t lengthGap =
            std::max(typed.size(), length) - std::min(typed.size(), length);
        if (lengthGap > allowed) {
            continue;
        }
        const std::size_t distance = editDistance(typed, *name);
        if (distance <= allowed && (nearest == nullptr || distance < best)) {
            nearest = *name;
            best = distance;
        }
    }
    return nearest;
}

bool isKnown(const std::string& name, const char* const* known) {
    for (const char* const* candidate = known; *candidate != nullptr; ++candidate) {
        if (name == *candidate) {
            return true;
        }
    }
    return false;
}

// Hands one entry to the registry's step. A property of the wrong type costs only its entry.
void loadEntry(const std::string& path, const ManifestKind& kind, const std::string& key,
               const nlohmann::json& entry) {
    if (!entry.contains(kind.requiredProperty)) {
        std::cerr << kind.registry << ": Missing " << upperCase(kind.requiredProperty)
                  << " property for [" << key << "]" << std::endl;
    } else {
        try {
            kind.loadEntry(key, entry);
        } catch (const InvalidProperty& invalid) {
            std::cerr << kind.registry << ": Invalid " << invalid.property << " for [" << key
                      << "]: " << invalid.what() << std::endl;
        }
    }
    if (reportUnknownKeys) {
        reportUnknownMembers(path, "[" + key + "]", entry, kind.properties, "property");
    }
}

} // namespace

bool loadManifest(std::string path, const ManifestKind& kind) {
    std::ifstream file(pathOf(path));
    if (!file.is_open()) {
        std::cerr << kind.registry << ": Unable to open file " << path << "." << std::endl;
        return false;
    }
    nlohmann::json document;
    try {
        file >> document;
    } catch (const nlohmann::detail::exception& error) {
        // The library fills the document as it reads and throws before discarding it, so the
        // entries read before the error are still loaded below.
        std::cerr << kind.registry << ": Error while parsing JSON." << std::endl;
        std::cerr << error.what() << std::endl;
    }
    file.close();

    const bool valid = validateJson(document, {kind.rootKey});
    if (!valid) {
        std::cerr << kind.registry << ": Missing properties in " << kind.rootKey << "file."
                  << std::endl;
    }
    if (reportUnknownKeys) {
        const char* const rootKeys[] = {kind.rootKey, nullptr};
        reportUnknownMembers(path, "", document, rootKeys, "key");
    }
    if (!valid) {
        return false;
    }
    // Objects are visited in ascending key order, arrays by index ("0", "1", ...), a single
    // value once under the empty key, null not at all: the library's own iteration.
    for (const auto& item : document.at(kind.rootKey).items()) {
        const std::string key = item.key();
        loadEntry(path, kind, key, item.value());
    }
    return true;
}

void reportUnknownMembers(const std::string& file, const std::string& place,
                          const nlohmann::json& object, const char* const* known,
                          const char* what) {
    if (!object.is_object()) {
        return;
    }
    for (const auto& member : object.items()) {
        if (isKnown(member.key(), known)) {
            continue;
        }
        std::cerr << file << ": " << (place.empty() ? "" : place + ": ") << "unknown " << what
                  << " \"" << member.key() << "\"";
        if (const char* nearest = nearestName(member.key(), known)) {
            std::cerr << " (did you mean \"" << nearest << "\"?)";
        }
        std::cerr << std::endl;
    }
}
