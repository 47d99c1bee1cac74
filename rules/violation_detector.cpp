#include "rules/violation_detector.h"

#include "platform/type_registry.h"

bool ViolationDetector::isViolationTrue = false;

static const dd::Register<ViolationDetector> registerViolationDetector(
    "ViolationDetector",
    [](auto& t) { t.staticField("isViolationTrue", &ViolationDetector::isViolationTrue); });
