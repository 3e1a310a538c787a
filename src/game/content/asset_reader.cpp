/*
 * Wraps a parsed JSON file so that reading it either gives a value of the asked type or throws an
 * AssetError naming the place. parse makes the root value; find, operator[] and at step down from
 * it, each lengthening the path and sharing ownership of the parsed tree. The typed getters check
 * first, through expect, and end in fail when the value does not suit.
 */
#include "game/content/asset_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace content {

// The message is put together before the strings are moved into the members, since the base class
// is initialised first.
AssetError::AssetError(std::string f, std::string m, std::string w)
    : std::runtime_error(f + (m.empty() ? "" : ": " + m) + ": " + w), file(std::move(f)),
      member(std::move(m)), why(std::move(w)) {}

AssetValue AssetValue::parse(const std::string& file, const std::string& text) {
    auto root = std::make_shared<nlohmann::ordered_json>();
    try {
        *root = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error, or a number too large for a double (which the library reports apart).
        // The library's message starts with its own code in brackets; the rest names the line and column.
        std::string why = e.what();
        if (const auto end = why.find("] "); end != std::string::npos) why = why.substr(end + 2);
        throw AssetError(file, "", "not JSON (" + why + ")");
    }
    // Taken before the call below moves `root`, as the order in which arguments are evaluated is
    // not fixed.
    const nlohmann::ordered_json* top = root.get();
    return AssetValue(std::move(root), top, std::make_shared<const std::string>(file), "");
}

void AssetValue::fail(const std::string& why) const {
    throw AssetError(*file_, path_, why);
}

namespace {
const char* typeName(const nlohmann::ordered_json& j) {
    // Asked before is_number, which holds for fractions too; so 1.5 where a whole number is due is
    // reported as a fraction.
    if (j.is_number_float()) return "a number with a fraction";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_boolean()) return "true or false";
    if (j.is_object()) return "an object";
    if (j.is_array()) return "an array";
    return "null";
}
} // namespace

void AssetValue::expect(bool ok, const char* what) const {
    if (!ok) fail(std::string("expected ") + what + ", found " + typeName(*json_));
}

AssetValue AssetValue::operator[](const char* key) const {
    std::optional<AssetValue> v = find(key);
    if (!v) fail(std::string("missing member \"") + key + "\"");
    return *v;
}

std::optional<AssetValue> AssetValue::find(const char* key) const {
    // A value that is not an object is an error, not an absent member, so optional lookups do not
    // hide a wrong type.
    expect(json_->is_object(), "an object");
    const auto it = json_->find(key);
    if (it == json_->end()) return std::nullopt;
    // At the root the path is the key alone; below it, "pitch" under "kinds[1]" becomes
    // "kinds[1].pitch".
    return AssetValue(root_, &*it, file_, path_.empty() ? key : path_ + "." + key);
}

void AssetValue::only(std::initializer_list<const char*> known) const {
    expect(json_->is_object(), "an object");
    for (const auto& item : json_->items()) {
        const std::string& key = item.key();
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; })) {
            fail("unknown member \"" + key + "\"");
        }
    }
}

std::size_t AssetValue::size() const {
    expect(json_->is_array(), "an array");
    return json_->size();
}

// `i` must be below size(): there is no range check here.
AssetValue AssetValue::at(std::size_t i) const {
    expect(json_->is_array(), "an array");
    return AssetValue(root_, &(*json_)[i], file_, path_ + "[" + std::to_string(i) + "]");
}

std::vector<std::string> AssetValue::keys() const {
    expect(json_->is_object(), "an object");
    std::vector<std::string> out;
    for (const auto& [key, value] : json_->items())
        out.push_back(key);
    return out;
}

float AssetValue::number() const {
    expect(json_->is_number(), "a number");
    const double d = json_->get<double>();
    // Tested as a float, not a double: 1e39 is a finite double but too large for a float.
    if (!std::isfinite(static_cast<float>(d))) fail("number out of range");
    return static_cast<float>(d);
}

int AssetValue::integer() const {
    // Goes by how the number is written: 3.0 is parsed as a fraction and refused.
    expect(json_->is_number_integer(), "a whole number");
    const auto v = json_->get<long long>();
    // Compared while still a long long, so 3000000000 is refused rather than wrapped by the cast.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        fail("number out of range");
    return static_cast<int>(v);
}

bool AssetValue::boolean() const {
    expect(json_->is_boolean(), "true or false");
    return json_->get<bool>();
}

std::string AssetValue::string() const {
    expect(json_->is_string(), "a string");
    return json_->get<std::string>();
}

glm::vec3 AssetValue::vec3() const {
    // The elements are read through at(), so a bad one is named by its own index, such as
    // "size[1]".
    expect(json_->is_array() && json_->size() == 3, "an array of three numbers");
    return {at(0).number(), at(1).number(), at(2).number()};
}

} // namespace content
