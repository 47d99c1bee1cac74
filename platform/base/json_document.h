#pragma once
// Parsed JSON in a compact, read-only form, for the large files the scene loader reads (a
// generated town can be tens of megabytes): every value is one 16-byte node in one array,
// strings sit in one buffer, and the whole tree is freed at once. An object's members are kept
// in key order and a repeated key keeps its last value, as nlohmann::json does, so code that
// walks a Document meets what it would meet walking the nlohmann::json of the same text.
//
// parse() accepts exactly the text json_text::parse accepts, with the same limits and the same
// error messages: anything it is not sure of (an error, a number it cannot read exactly) goes
// through json_text::parse, whose result is then copied in.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dd::json_text {

class Document;

/// A value inside a Document; a default Value is "missing" (what find() gives for no key).
/// It stays valid while its Document lives and is not moved.
class Value {
  public:
    enum class Kind : std::uint8_t {
        missing,
        null,
        boolean,
        integer,
        unsignedInteger,
        real,
        string,
        array,
        object
    };

    Value() = default;
    Kind kind() const;
    bool exists() const { return doc_ != nullptr; }
    bool isNull() const { return kind() == Kind::null; }
    bool isBool() const { return kind() == Kind::boolean; }
    /// Any number: whole (`integer`, or `unsignedInteger` when written without a sign) or with a
    /// fraction or an exponent (`real`), as nlohmann::json tells them apart.
    bool isNumber() const;
    bool isString() const { return kind() == Kind::string; }
    bool isArray() const { return kind() == Kind::array; }
    bool isObject() const { return kind() == Kind::object; }

    bool boolean() const;
    /// A number as a double (a whole number converted as nlohmann::json converts it).
    double number() const;
    std::string_view str() const;

    /// Items of an array or members of an object; 0 for anything else.
    std::size_t size() const;
    /// Item `i` of an array.
    Value operator[](std::size_t i) const;
    /// Key and value of member `i` of an object, in key order.
    std::string_view key(std::size_t i) const;
    Value member(std::size_t i) const;
    /// The member of an object with this key, or a missing Value.
    Value find(std::string_view key) const;

    /// The same value as nlohmann::json (same number kinds, same key order).
    nlohmann::json toJson() const;
    /// Makes `out` that value, reusing the strings and arrays it already holds: a loader that
    /// hands each field to code taking nlohmann::json allocates little that way.
    void assignTo(nlohmann::json& out) const;

  private:
    friend class Document;
    Value(const Document* doc, std::uint32_t node) : doc_(doc), node_(node) {}
    const Document* doc_ = nullptr;
    std::uint32_t node_ = 0;
};

class Document {
  public:
    /// Parses JSON text (comments allowed when `comments`); nullopt with `error` exactly as
    /// json_text::parse words it.
    static std::optional<Document> parse(std::string_view text, bool comments, std::string& error);
    /// A copy of parsed nlohmann::json.
    static Document fromJson(const nlohmann::json& value);

    Value root() const { return Value(this, 0); }

  private:
    friend class Value;
    friend class FastParser;
    struct Node {
        Value::Kind kind = Value::Kind::null;
        std::uint32_t count = 0;  // string bytes, array items, object members
        union {
            bool b;
            std::int64_t i;
            std::uint64_t u;
            double d;
            std::uint64_t at;  // strings: offset in chars_; arrays: in items_; objects: in members_
        };
        Node() : u(0) {}
    };
    struct Member {
        std::uint32_t keyAt, keyLength, value;
    };
    std::uint32_t addJson(const nlohmann::json& value);
    std::uint32_t addString(std::string_view s);
    // Sorts an object's members by key, keeping the last of a repeated key.
    void finishObject(std::uint32_t node, std::vector<Member>& members, std::size_t from);
    std::string_view chars(std::uint64_t at, std::uint32_t length) const {
        return std::string_view(chars_.data() + at, length);
    }

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> items_;
    std::vector<Member> members_;
    std::string chars_;
};

// The accessors are read for every value of a large file: they are inline.
inline Value::Kind Value::kind() const {
    return doc_ ? doc_->nodes_[node_].kind : Kind::missing;
}

inline bool Value::isNumber() const {
    const Kind k = kind();
    return k == Kind::integer || k == Kind::unsignedInteger || k == Kind::real;
}

inline bool Value::boolean() const {
    return kind() == Kind::boolean && doc_->nodes_[node_].b;
}

inline double Value::number() const {
    switch (kind()) {
        case Kind::integer:
            return static_cast<double>(doc_->nodes_[node_].i);
        case Kind::unsignedInteger:
            return static_cast<double>(doc_->nodes_[node_].u);
        case Kind::real:
            return doc_->nodes_[node_].d;
        default:
            return 0.0;
    }
}

inline std::string_view Value::str() const {
    if (kind() != Kind::string)
        return {};
    const auto& n = doc_->nodes_[node_];
    return doc_->chars(n.at, n.count);
}

inline std::size_t Value::size() const {
    const Kind k = kind();
    return k == Kind::array || k == Kind::object ? doc_->nodes_[node_].count : 0;
}

inline Value Value::operator[](std::size_t i) const {
    if (kind() != Kind::array || i >= size())
        return {};
    return Value(doc_, doc_->items_[doc_->nodes_[node_].at + i]);
}

inline std::string_view Value::key(std::size_t i) const {
    if (kind() != Kind::object || i >= size())
        return {};
    const auto& m = doc_->members_[doc_->nodes_[node_].at + i];
    return doc_->chars(m.keyAt, m.keyLength);
}

inline Value Value::member(std::size_t i) const {
    if (kind() != Kind::object || i >= size())
        return {};
    return Value(doc_, doc_->members_[doc_->nodes_[node_].at + i].value);
}

}  // namespace dd::json_text
