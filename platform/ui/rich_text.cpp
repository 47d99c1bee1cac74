/*
 * Turns label markup into plain text and byte ranges in a single left-to-right pass. Recognised
 * tags are dropped and other bytes are copied, so a span's begin and end are the length of the
 * plain text when its tag is met. For example, a<link="x">b</link> gives the text "ab" and a link
 * span from 1 to 2.
 */
#include "platform/ui/rich_text.h"

#include "platform/base/color.h"

namespace dd::ui {
namespace {

bool parseColor(std::string_view v, glm::vec4& out) {
    const auto c = Color::fromHex(v);
    if (c)
        out = c->vec();
    return c.has_value();
}

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

}  // namespace

RichText parseRichText(std::string_view s) {
    RichText out;
    std::vector<std::size_t> open;  // spans not yet closed, innermost last
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            const std::size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = s.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag.rfind("link=", 0) == 0) {
                    TextSpan span;
                    span.begin = out.plain.size();
                    span.link = std::string(unquote(tag.substr(5)));
                    // Holds an index, not a pointer, because the next push_back may move the spans
                    // in memory.
                    open.push_back(out.spans.size());
                    out.spans.push_back(span);
                } else if (tag.rfind("color=", 0) == 0) {
                    TextSpan span;
                    span.begin = out.plain.size();
                    span.hasColor = parseColor(unquote(tag.substr(6)), span.color);
                    known = span.hasColor;
                    if (known) {
                        open.push_back(out.spans.size());
                        out.spans.push_back(span);
                    }
                } else if (tag == "/link" || tag == "/color") {
                    const bool link = tag == "/link";
                    for (auto it = open.rbegin(); it != open.rend(); ++it) {
                        // True when the span's kind matches the closing tag. The search runs from
                        // the innermost span outwards, so </link> passes over a colour span opened
                        // later and leaves it open.
                        if (out.spans[*it].link.empty() != link) {
                            out.spans[*it].end = out.plain.size();
                            // base() of a reverse iterator points one element past it, hence the
                            // step with next.
                            open.erase(std::next(it).base());
                            break;
                        }
                    }
                } else if (tag != "b" && tag != "/b" && tag != "i" && tag != "/i") {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Copies one byte, even for an unknown tag, so a tag further on is still found: "<x<b>"
        // becomes "<x".
        out.plain.push_back(s[i++]);
    }
    for (std::size_t k : open) {
        out.spans[k].end = out.plain.size();  // unclosed spans run to the end
    }
    return out;
}

}  // namespace dd::ui
