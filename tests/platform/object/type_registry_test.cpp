// Operations called by name (buttons, scripts, scheduled calls) with a number argument.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

struct Dial : Behaviour {
    int position = 0;
    float level = 0.0f;
    int calls = 0;
    void Turn(int to) {
        position = to;
        ++calls;
    }
    void Fill(float to) {
        level = to;
        ++calls;
    }
};

const Register<Dial> registerDial("TestDial", [](auto& t) {
    t.op("Turn", &Dial::Turn);
    t.op("Fill", &Dial::Fill);
});

// A number the parameter cannot hold is refused with one error line naming the operation;
// converting it would be undefined. Numbers that fit are cut toward zero as before.
TEST(TypeRegistryOps, NumberArgumentsOutsideTheParameterTypeAreRefused) {
    test::EngineFixture fx;
    Dial& dial = fx.world().createObject("Dial").addComponent<Dial>();
    const TypeInfo* type = TypeRegistry::instance().find("TestDial");
    ASSERT_NE(type, nullptr);
    auto call = [&](const char* op, double n) {
        OpArg arg;
        arg.kind = OpArg::Kind::Number;
        arg.number = n;
        type->op(op)->call(dial, arg);
    };
    call("Turn", 2147483647.9);
    EXPECT_EQ(dial.position, 2147483647);
    call("Turn", -2147483648.9);
    EXPECT_EQ(dial.position, -2147483648);
    call("Fill", 0.5);
    EXPECT_EQ(dial.level, 0.5f);
    ASSERT_EQ(dial.calls, 3);

    const auto before = fx.logLines().size();
    for (double bad : {2147483648.0, -2147483649.0, 1e300, std::nan("")})
        call("Turn", bad);
    call("Fill", 1e39);
    call("Fill", -std::numeric_limits<double>::infinity());
    EXPECT_EQ(dial.calls, 3) << "no refused call reaches the operation";
    ASSERT_EQ(fx.logLines().size(), before + 6);
    EXPECT_NE(fx.logLines()[before].find("operation \"Turn\""), std::string::npos)
        << fx.logLines()[before];
    EXPECT_NE(fx.logLines().back().find("operation \"Fill\""), std::string::npos);
    EXPECT_EQ(dial.position, -2147483648);
}

}  // namespace
}  // namespace dd
