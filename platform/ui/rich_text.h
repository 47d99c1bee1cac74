#pragma once
// Rich-text markup of labels: <link="name">…</link> marks an inline link, <b>…</b> bold
// (drawn as plain here), <color=#RRGGBB[AA]>…</color> colours a span. Unknown tags stay as
// written, so a stray '<' never eats text.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace dd::ui {

struct TextSpan {
    std::size_t begin = 0, end = 0;  ///< byte range in the plain text
    std::string link;                ///< link name, empty for a colour span
    glm::vec4 color{1.0f};
    bool hasColor = false;
};

struct RichText {
    std::string plain;            ///< the text without markup
    std::vector<TextSpan> spans;  ///< links and coloured spans, in order of their start
};

/// Splits markup into plain text and spans.
RichText parseRichText(std::string_view markup);

}  // namespace dd::ui
