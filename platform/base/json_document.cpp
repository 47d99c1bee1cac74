/*
 * Fills a Document, a flat tree kept in shared arrays of nodes, array items, object members and
 * characters, and reads values back out of it. Document::parse tries FastParser first, which
 * appends straight to those arrays, and falls back to json_text::parse and fromJson when it gives
 * up. Both routes close an object through finishObject, which leaves its members sorted by key
 * without repeats; Value::find and assignTo depend on that order. Nodes refer to children and text
 * by index and offset rather than by pointer, so the arrays may reallocate while they grow.
 */
#include "platform/base/json_document.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/base/json_text.h"

namespace dd::json_text {

using json = nlohmann::json;
using Kind = Value::Kind;

// Reads well-formed JSON straight into a Document. It gives up (run() returns false) on
// anything else, and on what it would have to decide differently from nlohmann's parser; the
// caller then parses the text that way, which also words the error.
class FastParser {
  public:
    // Good for one run: it keeps pointers into `text` and writes to `doc` as it goes, so after a
    // failure the document is half filled and must be thrown away.
    FastParser(std::string_view text, bool comments, Document& doc)
        : p_(text.data()), end_(text.data() + text.size()), comments_(comments), doc_(doc) {}

    bool run() {
        // A byte-order mark is skipped, as the parser does; a broken one is its error.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0)
            p_ += 3;
        // The index is not needed afterwards: the outermost value takes its node before its
        // children do, so in an empty document it is node 0, as it is in fromJson.
        std::uint32_t root = 0;
        // Only whitespace and allowed comments may follow the root; `{} 1` fails here because p_
        // stops short of the end.
        return value(root) && space() && p_ == end_;
    }

  private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Whitespace and comments; false at a NUL or a '/' that starts no comment.
    bool space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
        // The end of the text counts as success, so callers that need another character test p_
        // against end_ themselves.
        return p_ == end_ || *p_ != '/' || comments();
    }

    // Comments from the '/' on, with the whitespace between and after them.
    bool comments() {
        while (p_ != end_ && *p_ == '/') {
            if (!comments_ || end_ - p_ < 2)
                return false;
            // The line break itself is left for the whitespace loop below, and a comment that ends
            // with the text is accepted.
            if (p_[1] == '/') {
                for (p_ += 2; p_ != end_ && *p_ != '\n' && *p_ != '\r'; ++p_)
                    if (*p_ == '\0')
                        return false;
            } else if (p_[1] == '*') {
                const std::string_view rest(p_ + 2, static_cast<std::size_t>(end_ - p_ - 2));
                const auto close = rest.find("*/");
                if (close == std::string_view::npos ||
                    rest.substr(0, close).find('\0') != std::string_view::npos)
                    return false;
                p_ += 2 + close + 2;
            } else {
                return false;
            }
            while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
                ++p_;
        }
        return true;
    }

    // Returns an index because a reference into nodes_ would dangle once a later node makes the
    // vector reallocate.
    std::uint32_t newNode(Kind kind) {
        doc_.nodes_.emplace_back();
        doc_.nodes_.back().kind = kind;
        return static_cast<std::uint32_t>(doc_.nodes_.size() - 1);
    }

    // Picks the reader by the first character after whitespace. Whatever follows the value is left
    // for the caller to check.
    bool value(std::uint32_t& node) {
        if (!space() || p_ == end_)
            return false;
        switch (*p_) {
            case '{':
                return object(node);
            case '[':
                return array(node);
            case '"': {
                std::uint64_t at = 0;
                std::uint32_t length = 0;
                if (!string(at, length))
                    return false;
                node = newNode(Kind::string);
                doc_.nodes_[node].at = at;
                doc_.nodes_[node].count = length;
                return true;
            }
            case 't':
                return literal("true", Kind::boolean, true, node);
            case 'f':
                return literal("false", Kind::boolean, false, node);
            case 'n':
                return literal("null", Kind::null, false, node);
            default:
                // Any other character lands here too; number() refuses what does not start with a
                // digit or a minus sign.
                return number(node);
        }
    }

    // Does not look past the word: `truex` passes here and fails in the caller, which finds
    // neither a comma, a closing bracket nor the end.
    bool literal(std::string_view word, Kind kind, bool b, std::uint32_t& node) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        node = newNode(kind);
        doc_.nodes_[node].b = b;
        return true;
    }

    // The entries of an array or object after its opening bracket, up to `close`: none, or
    // entries read by `entry` with a comma between each two.
    template <class Entry>
    bool entries(char close, Entry&& entry) {
        ++p_;
        if (!space())
            return false;
        // The closing bracket is accepted without an entry only here, directly after the opening
        // one. After a comma the loop insists on another entry, so `[1,]` is refused.
        if (p_ != end_ && *p_ == close) {
            ++p_;
            return true;
        }
        for (;;) {
            if (!entry() || !space() || p_ == end_)
                return false;
            if (*p_ == close) {
                ++p_;
                return true;
            }
            if (*p_++ != ',')
                return false;
        }
    }

    // Uses items_ as a stack shared by nested arrays. For `[1,[2,3],4]` the inner array starts at
    // 1, copies its two indices to the document's items 0 and 1 and cuts the stack back to 1; the
    // outer one then copies its three to items 2 to 4.
    bool array(std::uint32_t& node) {
        // A failure leaves depth_ raised, which does not matter because it ends the whole parse.
        if (++depth_ > kMaxJsonDepth)
            return false;
        node = newNode(Kind::array);
        const std::size_t from = items_.size();
        const bool read = entries(']', [&] {
            std::uint32_t item = 0;
            if (!value(item))
                return false;
            items_.push_back(item);
            return true;
        });
        if (!read)
            return false;
        // Taken only now: reading the children adds nodes, which may move the vector and would
        // leave an earlier reference dangling.
        Document::Node& n = doc_.nodes_[node];
        n.at = doc_.items_.size();
        n.count = static_cast<std::uint32_t>(items_.size() - from);
        doc_.items_.insert(doc_.items_.end(), items_.begin() + static_cast<std::ptrdiff_t>(from),
                           items_.end());
        items_.resize(from);
        --depth_;
        return true;
    }

    // Works like array(), with members_ as the stack: a nested object has removed its own entries
    // by the time its parent pushes the member that holds it.
    bool object(std::uint32_t& node) {
        if (++depth_ > kMaxJsonDepth)
            return false;
        node = newNode(Kind::object);
        const std::size_t from = members_.size();
        const bool read = entries('}', [&] {
            Document::Member m{};
            std::uint64_t at = 0;
            if (!space() || p_ == end_ || *p_ != '"' || !string(at, m.keyLength) || !space() ||
                p_ == end_ || *p_ != ':')
                return false;
            ++p_;
            // A member stores its key's offset in 32 bits. The comparison below gives up when the
            // offset did not fit, instead of pointing at the wrong text.
            m.keyAt = static_cast<std::uint32_t>(at);
            if (at != m.keyAt || !value(m.value))
                return false;
            members_.push_back(m);
            return true;
        });
        if (!read)
            return false;
        // Sorts this object's members, moves them to the document and cuts the stack back to
        // `from`.
        doc_.finishObject(node, members_, from);
        --depth_;
        return true;
    }

    // Length of the UTF-8 sequence at p (a byte of 0x80 or more), or 0 if it is ill-formed;
    // the ranges are the parser's (no overlong forms, no surrogates, nothing past U+10FFFF).
    std::size_t utf8Length(const unsigned char* p) const {
        const auto left = static_cast<std::size_t>(end_ - reinterpret_cast<const char*>(p));
        const auto in = [](unsigned char c, unsigned lo, unsigned hi) {
            return c >= lo && c <= hi;
        };
        const unsigned char c = p[0];
        // C0 and C1 are left out because they could only start overlong forms of ASCII. The length
        // test comes first in these conditions, so p[1] is not read past the end.
        if (in(c, 0xC2, 0xDF))
            return left >= 2 && in(p[1], 0x80, 0xBF) ? 2 : 0;
        if (in(c, 0xE0, 0xEF)) {
            // After E0 a second byte below A0 would be overlong; after ED one above 9F would
            // encode a surrogate, as ED A0 80 does for U+D800.
            const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
            return left >= 3 && in(p[1], lo, hi) && in(p[2], 0x80, 0xBF) ? 3 : 0;
        }
        if (in(c, 0xF0, 0xF4)) {
            // F0 90 starts at U+10000, the first code point that needs four bytes, and F4 8F ends
            // at U+10FFFF.
            const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
            return left >= 4 && in(p[1], lo, hi) && in(p[2], 0x80, 0xBF) && in(p[3], 0x80, 0xBF)
                       ? 4
                       : 0;
        }
        return 0;
    }

    // Reads exactly four digits of either case and moves p_ past them; 16 marks a character that
    // is no hex digit. `00e9` gives 233.
    bool hex4(unsigned& out) {
        if (end_ - p_ < 4)
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            const unsigned v = isDigit(c)             ? unsigned(c - '0')
                               : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                               : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                      : 16u;
            if (v > 15)
                return false;
            out = out * 16 + v;
        }
        return true;
    }

    // One escape after the backslash, appended to `out` as UTF-8.
    bool escape(std::string& out) {
        if (p_ == end_)
            return false;
        const char c = *p_++;
        // The two strings pair up by position: `n` is at index 5 of the first, and index 5 of the
        // second is the line feed.
        static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
        if (const auto k = kFrom.find(c); k != std::string_view::npos) {
            out += kTo[k];
            return true;
        }
        if (c != 'u')
            return false;
        unsigned cp = 0;
        // A low surrogate is valid only as the second half of a pair, so one standing first is
        // refused.
        if (!hex4(cp) || (cp >= 0xDC00 && cp <= 0xDFFF))
            return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                return false;
            p_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        // Lead byte first, then six bits per following byte: 0xE9 becomes C3 A9. Surrogates cannot
        // reach the three-byte case, having been refused or joined above.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        return true;
    }

    // A string at the opening quote, appended to the document's characters.
    bool string(std::uint64_t& at, std::uint32_t& length) {
        // Characters go straight to the shared buffer, keys and values alike, and `at` marks where
        // this string begins. Text from a string that fails halfway stays there, in a document
        // that is dropped.
        std::string& out = doc_.chars_;
        at = out.size();
        ++p_;
        for (;;) {
            // Plain ASCII is appended a run at a time; the run ends at a quote, a backslash, a
            // control character or a byte of 0x80 or more.
            const char* run = p_;
            while (p_ != end_) {
                const auto c = static_cast<unsigned char>(*p_);
                if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
                    break;
                ++p_;
            }
            out.append(run, p_);
            if (p_ == end_)
                return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                break;
            }
            if (c == '\\') {
                ++p_;
                if (!escape(out))
                    return false;
            } else if (c >= 0x80) {
                const std::size_t n = utf8Length(reinterpret_cast<const unsigned char*>(p_));
                if (n == 0)
                    return false;
                out.append(p_, n);
                p_ += n;
            } else {
                return false;  // a control character
            }
        }
        length = static_cast<std::uint32_t>(out.size() - at);
        // False when the length does not fit in 32 bits, since the narrowed value then differs
        // from the real one.
        return out.size() - at == length;
    }

    // Checks the JSON grammar first, then converts the token between start and p_. The caller
    // guarantees at least one character.
    bool number(std::uint32_t& node) {
        const char* start = p_;
        if (*p_ == '-')
            ++p_;
        if (p_ == end_ || !isDigit(*p_))
            return false;
        // A leading zero is the entire whole part: `012` is read as 0, and the caller then trips
        // over the 1.
        if (*p_++ != '0')
            while (p_ != end_ && isDigit(*p_))
                ++p_;
        bool real = false;
        if (p_ != end_ && *p_ == '.') {
            real = true;
            if (++p_ == end_ || !isDigit(*p_))
                return false;
            while (p_ != end_ && isDigit(*p_))
                ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            // An exponent makes the number a real even when its value is whole: `1e2` is stored as
            // the double 100.
            real = true;
            if (++p_ != end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ == end_ || !isDigit(*p_))
                return false;
            while (p_ != end_ && isDigit(*p_))
                ++p_;
        }
        // Starts as a real and changes kind only if a whole-number conversion below succeeds.
        node = newNode(Kind::real);
        Document::Node& n = doc_.nodes_[node];
        // Whole numbers are read as whole numbers while they fit, as the parser does; past
        // that they are read as doubles.
        if (!real) {
            // With a minus sign the value must fit in a signed 64-bit integer, without one in an
            // unsigned one. 18446744073709551615 still fits; one more is out of range and goes on
            // as a double.
            if (*start == '-') {
                if (std::from_chars(start, p_, n.i).ec == std::errc()) {
                    n.kind = Kind::integer;
                    return true;
                }
            } else if (std::from_chars(start, p_, n.u).ec == std::errc()) {
                n.kind = Kind::unsignedInteger;
                return true;
            }
        }
        // The quick route leaves n.d alone when it declines, and readDouble then takes the same
        // token.
        return plainDecimal(start, p_, n.d) || readDouble(start, p_, n.d);
    }

    // A number such as 1177.25 or -0.03 with at most 15 digits and no exponent: its digits
    // as a whole number, divided by a power of ten, both exact as doubles, so the one
    // rounding of the division gives the correctly rounded value.
    static bool plainDecimal(const char* from, const char* to, double& out) {
        // Powers of ten up to 1e22 are exact doubles, and 15 digits stay below 2^53, so neither
        // operand of the division is rounded.
        static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const bool negative = *from == '-';
        std::uint64_t digits = 0;
        int count = 0, decimals = -1;
        for (const char* c = from + negative; c != to; ++c) {
            if (*c == '.') {
                decimals = 0;
                continue;
            }
            if (!isDigit(*c) || ++count > 15)
                return false;  // an exponent, or too many digits to be exact
            digits = digits * 10 + static_cast<std::uint64_t>(*c - '0');
            // Adds nothing until the point has set decimals to 0. For 1177.25 it ends at 2 with
            // digits at 117725, and 117725 / 100 is the result.
            decimals += decimals >= 0;
        }
        const double value = static_cast<double>(digits) / kTens[decimals < 0 ? 0 : decimals];
        // The sign is applied to the double, so `-0.0` keeps its negative zero, which the unsigned
        // digits could not hold.
        out = negative ? -value : value;
        return true;
    }

    // Correctly rounded, as strtod is; false for a number past a double's range or one that
    // rounds to zero or below the normal range (the parser's own reading decides those).
    static bool readDouble(const char* from, const char* to, double& out) {
#if defined(__cpp_lib_to_chars)
        // The whole token must be consumed; a conversion that stops early counts as a failure.
        const auto [end, ec] = std::from_chars(from, to, out);
        return ec == std::errc() && end == to && std::isfinite(out);
#else
        // strtod needs a terminated string, hence the copy. It does not clear errno on success, so
        // errno is zeroed first to tell a range error from an old value.
        const std::string token(from, to);
        char* end = nullptr;
        errno = 0;
        out = std::strtod(token.c_str(), &end);
        return errno == 0 && end == token.c_str() + token.size() && std::isfinite(out);
#endif
    }

    const char* p_;
    const char* end_;
    bool comments_;
    Document& doc_;
    // Containers open at the moment, held to kMaxJsonDepth so that deep nesting cannot exhaust the
    // call stack.
    int depth_ = 0;
    // Children of the containers being read, innermost last.
    std::vector<std::uint32_t> items_;
    std::vector<Document::Member> members_;
};

// The characters are copied, so `text` need only live for the call. The fast route leaves `error`
// untouched; it is handed only to json_text::parse.
std::optional<Document> Document::parse(std::string_view text, bool comments, std::string& error) {
    // Room for what a generated town needs, so that the large arrays are not copied as they
    // grow: a value takes 12 bytes of its text or more, its characters under half.
    Document doc;
    // These are estimates, not limits: a text of 1,000,000 bytes reserves 100,016 nodes, and the
    // vectors still grow if that is too few.
    doc.nodes_.reserve(text.size() / 10 + 16);
    doc.items_.reserve(text.size() / 16 + 16);
    doc.members_.reserve(text.size() / 24 + 16);
    doc.chars_.reserve(text.size() / 2 + 16);
    if (FastParser(text, comments, doc).run())
        return doc;
    // Starts again from the beginning of the text; the partly filled `doc` is not used.
    auto parsed = json_text::parse(text, comments, error);
    if (!parsed)
        return std::nullopt;
    return fromJson(*parsed);
}

Document Document::fromJson(const json& value) {
    Document doc;
    doc.addJson(value);
    return doc;
}

// The offset is taken before the characters are appended, so it points at the first of them.
std::uint32_t Document::addString(std::string_view s) {
    const auto node = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
    nodes_[node].kind = Kind::string;
    nodes_[node].at = chars_.size();
    nodes_[node].count = static_cast<std::uint32_t>(s.size());
    chars_.append(s);
    return node;
}

// Copies a value and its children recursively and returns its node index. A container takes its
// node before its children, as in FastParser.
std::uint32_t Document::addJson(const json& value) {
    if (value.is_string())
        return addString(value.get_ref<const std::string&>());
    const auto node = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
    // Valid only until the first recursive call, which may move nodes_; that is why the array case
    // goes back to nodes_[node] afterwards.
    Node& n = nodes_[node];
    switch (value.type()) {
        case json::value_t::boolean:
            n.kind = Kind::boolean;
            n.b = value.get<bool>();
            break;
        case json::value_t::number_integer:
            n.kind = Kind::integer;
            n.i = value.get<std::int64_t>();
            break;
        case json::value_t::number_unsigned:
            n.kind = Kind::unsignedInteger;
            n.u = value.get<std::uint64_t>();
            break;
        case json::value_t::number_float:
            n.kind = Kind::real;
            n.d = value.get<double>();
            break;
        case json::value_t::array: {
            n.kind = Kind::array;
            // The children's indices wait in a local list because nested arrays append to items_
            // meanwhile. For `[[1,2],3]` the inner pair takes items 0 and 1, the outer array 2 and
            // 3.
            std::vector<std::uint32_t> items;
            items.reserve(value.size());
            for (const json& item : value)
                items.push_back(addJson(item));
            nodes_[node].at = items_.size();
            nodes_[node].count = static_cast<std::uint32_t>(items.size());
            items_.insert(items_.end(), items.begin(), items.end());
            break;
        }
        case json::value_t::object: {
            n.kind = Kind::object;
            std::vector<Member> members;
            members.reserve(value.size());
            for (auto it = value.begin(); it != value.end(); ++it) {
                // The value index stays 0 until the value has been added; the key's offset must be
                // noted before its characters are appended.
                Member m{static_cast<std::uint32_t>(chars_.size()),
                         static_cast<std::uint32_t>(it.key().size()), 0};
                chars_.append(it.key());
                m.value = addJson(it.value());
                members.push_back(m);
            }
            finishObject(node, members, 0);
            break;
        }
        default:
            n.kind = Kind::null;  // null, and binary values, which JSON text cannot hold
            break;
    }
    return node;
}

// Takes the entries of `members` from `from` on, sorts them by key, drops repeats, appends the
// rest to members_ and cuts `members` back to `from`. `members` must be a list other than
// members_, and the keys must already be in chars_.
void Document::finishObject(std::uint32_t node, std::vector<Member>& members, std::size_t from) {
    const auto first = members.begin() + static_cast<std::ptrdiff_t>(from);
    const auto keyOf = [this](const Member& m) { return chars(m.keyAt, m.keyLength); };
    const auto before = [&](const Member& a, const Member& b) { return keyOf(a) < keyOf(b); };
    // Objects in scene files have a handful of keys, often in order already: an insertion
    // sort (stable, as it must be for the last of a repeated key to win) needs no buffer.
    if (members.end() - first <= 16) {
        // Starts at the second entry, or at the end when there are none, so that an empty object
        // does not step past its list.
        for (auto it = first + (first != members.end()); it < members.end(); ++it)
            for (auto j = it; j != first && before(*j, *(j - 1)); --j)
                std::iter_swap(j, j - 1);
    } else {
        std::stable_sort(first, members.end(), before);
    }
    const std::size_t at = members_.size();
    for (auto it = first; it != members.end(); ++it) {
        // Repeats are neighbours after the sort: `{"b":1,"a":2,"b":3}` becomes a:2, b:1, b:3, and
        // b:3 replaces b:1, leaving two members. The size test keeps the first key from being
        // compared with another object's last one.
        if (members_.size() > at && keyOf(members_.back()) == keyOf(*it))
            members_.back() = *it;  // a repeated key: the last one counts
        else
            members_.push_back(*it);
    }
    members.resize(from);
    nodes_[node].at = at;
    nodes_[node].count = static_cast<std::uint32_t>(members_.size() - at);
}

// Returns an empty Value both for a missing key and for a value that is no object.
Value Value::find(std::string_view wanted) const {
    if (kind() != Kind::object)
        return {};
    const auto& n = doc_->nodes_[node_];
    const auto* first = doc_->members_.data() + n.at;
    const auto* last = first + n.count;
    const auto keyOf = [this](const Document::Member& m) {
        return doc_->chars(m.keyAt, m.keyLength);
    };
    if (n.count <= 8) {  // most objects of a scene: a look at each key is quicker
        for (const auto* m = first; m != last; ++m)
            if (m->keyLength == wanted.size() && keyOf(*m) == wanted)
                return Value(doc_, m->value);
        return {};
    }
    // The binary search is valid only because finishObject sorted the members with the same
    // comparison.
    const auto* it = std::lower_bound(
        first, last, wanted,
        [&](const Document::Member& m, std::string_view k) { return keyOf(m) < k; });
    // lower_bound stops at the first key not below the wanted one, which may be another key:
    // looking for `b` among `a` and `c` lands on `c`.
    return it != last && keyOf(*it) == wanted ? Value(doc_, it->value) : Value();
}

json Value::toJson() const {
    json out;
    assignTo(out);
    return out;
}

// Overwrites `out`, reusing its string and array storage where the kind already matches, so
// repeated reads into the same json can allocate less.
void Value::assignTo(json& out) const {
    switch (kind()) {
        case Kind::boolean:
            out = doc_->nodes_[node_].b;
            return;
        case Kind::integer:
            out = doc_->nodes_[node_].i;
            return;
        case Kind::unsignedInteger:
            out = doc_->nodes_[node_].u;
            return;
        case Kind::real:
            out = doc_->nodes_[node_].d;
            return;
        case Kind::string:
            if (out.is_string())
                out.get_ref<std::string&>().assign(str());
            else
                out = std::string(str());
            return;
        case Kind::array: {
            if (!out.is_array())
                out = json::array();
            auto& items = out.get_ref<json::array_t&>();
            // Elements that remain keep their old contents until the loop assigns them; surplus
            // ones are dropped and new ones start as null.
            items.resize(size());
            for (std::size_t i = 0; i < items.size(); ++i)
                (*this)[i].assignTo(items[i]);
            return;
        }
        case Kind::object: {
            // Objects are built afresh, so that keys from an earlier value do not survive.
            out = json::object();
            auto& members = out.get_ref<json::object_t&>();
            // Members come in ascending key order, so the end is the right hint and the map need
            // not search for the place.
            for (std::size_t i = 0; i < size(); ++i)
                members.emplace_hint(members.end(), std::string(key(i)), member(i).toJson());
            return;
        }
        default:
            out = nullptr;
            return;
    }
}

}  // namespace dd::json_text
