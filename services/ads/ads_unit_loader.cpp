// Unit-id lists by format, kept as data only: each ad unit takes its ids from its own
// AdUnitID list, and nothing reads this record.
#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/record_codec.h"
#include "platform/object/type_registry.h"

struct AdsUnitModel {
    std::vector<std::string> _inter, _rewarded, _banner, _rectBanner, _appOpen, _rewardInter;
};

template <>
struct dd::RecordFields<AdsUnitModel> {
    static constexpr auto fields =
        std::make_tuple(std::pair{"_inter", &AdsUnitModel::_inter},
                        std::pair{"_rewarded", &AdsUnitModel::_rewarded},
                        std::pair{"_banner", &AdsUnitModel::_banner},
                        std::pair{"_rectBanner", &AdsUnitModel::_rectBanner},
                        std::pair{"_appOpen", &AdsUnitModel::_appOpen},
                        std::pair{"_rewardInter", &AdsUnitModel::_rewardInter});
};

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
