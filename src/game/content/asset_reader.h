#pragma once
// Reading one asset file: a JSON value with the path of the member it came
// from, so every complaint names the file, the member and why. Objects say
// which members they take, so a misspelt one is an error, not silently dropped.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>

#include "platform/draw_list.h"

namespace content {

/// A bad asset file: which file, which member ("kinds[1].rows[0].pitch", empty for the whole file) and why.
class AssetError : public std::runtime_error {
  public:
    AssetError(std::string file, std::string member, std::string why);
    const std::string file, member, why;
};

/// A member of an asset file being read.
class AssetValue {
  public:
    /// Parses a whole file's text; a text that is not JSON is an AssetError naming the place.
    static AssetValue parse(const std::string& file, const std::string& text);

    const std::string& path() const { return path_; }
    [[noreturn]] void fail(const std::string& why) const;

    /// The object's member `key`; missing is an error.
    AssetValue operator[](const char* key) const;
    /// The member `key` when the object has it.
    std::optional<AssetValue> find(const char* key) const;
    /// Fails on any member of the object not in `known` (this value must be an object).
    void only(std::initializer_list<const char*> known) const;

    bool isString() const { return json_->is_string(); }
    bool isObject() const { return json_->is_object(); }
    bool isArray() const { return json_->is_array(); }
    std::size_t size() const; ///< of an array (this value must be one)
    AssetValue at(std::size_t i) const;
    /// The names of an object's members, in the order of the file.
    std::vector<std::string> keys() const;

    float number() const;
    int integer() const;
    bool boolean() const;
    std::string string() const;
    glm::vec3 vec3() const; ///< [x, y, z]

  private:
    AssetValue(std::shared_ptr<const nlohmann::ordered_json> root, const nlohmann::ordered_json* json,
               std::shared_ptr<const std::string> file, std::string path)
        : root_(std::move(root)), json_(json), file_(std::move(file)), path_(std::move(path)) {}
    void expect(bool ok, const char* what) const;

    std::shared_ptr<const nlohmann::ordered_json> root_; ///< keeps the parsed file alive
    const nlohmann::ordered_json* json_;
    std::shared_ptr<const std::string> file_;
    std::string path_;
};

} // namespace content
