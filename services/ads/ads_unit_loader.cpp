// Unit-id lists by format, kept as data only: each ad unit takes its ids from its own
// AdUnitID list, and nothing reads this record.
#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/record_codec.h"
#include "platform/object/type_registry.h"

namespace dd::services {

struct AdsUnitModel {
    std::vector<std::string> _inter, _rewarded, _banner, _rectBanner, _appOpen, _rewardInter;
};

}  // namespace dd::services

namespace dd {
template <>
struct RecordFields<services::AdsUnitModel> {
    static constexpr auto fields =
        std::make_tuple(std::pair{"_inter", &services::AdsUnitModel::_inter},
                        std::pair{"_rewarded", &services::AdsUnitModel::_rewarded},
                        std::pair{"_banner", &services::AdsUnitModel::_banner},
                        std::pair{"_rectBanner", &services::AdsUnitModel::_rectBanner},
                        std::pair{"_appOpen", &services::AdsUnitModel::_appOpen},
                        std::pair{"_rewardInter", &services::AdsUnitModel::_rewardInter});
};
}  // namespace dd

namespace dd::services {

class AdsUnitLoader : public dd::Component {
  public:
    AdsUnitModel _model;
    std::string AdsIdsData;
    /// Does nothing: the units carry their own ids.
    void ReteriveAdIds() {}
};

static const dd::Register<AdsUnitLoader> registerAdsUnitLoader("AdsUnitLoader", [](auto& t) {
    t.field("_model", &AdsUnitLoader::_model);
    t.field("AdsIdsData", &AdsUnitLoader::AdsIdsData);
    t.op("ReteriveAdIds", &AdsUnitLoader::ReteriveAdIds);
});

}  // namespace dd::services
