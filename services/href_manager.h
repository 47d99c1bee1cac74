#pragma once
// Opens the web links of a rich-text label (the terms text): a click on a link raises the
// label's link-click event with the link's name, and the first entry of `hyperLinkDetails`
// with exactly that name opens its address through the platform's URL opener.
#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/record_codec.h"

namespace dd::services {

struct HyperLinkDetails {
    std::string hyperlinkName;  ///< the name in the label's <link="name"> markup
    std::string hyperlinkURL;
};

}  // namespace dd::services

namespace dd {
template <>
struct RecordFields<services::HyperLinkDetails> {
    using T = services::HyperLinkDetails;
    static constexpr auto fields = std::make_tuple(std::pair{"hyperlinkName", &T::hyperlinkName},
                                                   std::pair{"hyperlinkURL", &T::hyperlinkURL});
};
}  // namespace dd

namespace dd::services {

class HrefManager : public dd::Behaviour {
  public:
    std::vector<HyperLinkDetails> hyperLinkDetails;

    /// Subscribes to the label's link-click event on its own object; disabling unsubscribes.
    void onEnable() override;
    void onDisable() override;

    /// A link of the label was clicked.
    void OnHrefClick(const std::string& hrefName);

  private:
    bool subscribed_ = false;
};

}  // namespace dd::services
