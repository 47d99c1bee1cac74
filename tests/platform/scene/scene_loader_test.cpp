// Scene files: building objects, fields, references and templates; bad data fails the load
// with one error naming the file, the object and the field.
#include <gtest/gtest.h>

#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/scene/scene_loader.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

enum class Mood { calm, angry };

}  // namespace

// Specialising EnumNames has to happen in dd itself, so the unnamed namespace is closed before it
// and opened again after. The table gives the spellings a scene file may use, and the error for a
// bad value lists them in the same order: "expected one of calm, angry".
template <>
struct EnumNames<Mood> {
    static constexpr std::pair<std::string_view, Mood> values[] = {{"calm", Mood::calm},
                                                                   {"angry", Mood::angry}};
};

namespace {

struct Target : Behaviour {
    float speed = 0;
};

// Covers the kinds of value the tests read from a scene. A member can be reached from scene data
// only through its t.field line below.
struct Fields : Behaviour {
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string label;
    glm::vec3 offset{0};
    Color tint;
    Mood mood = Mood::calm;
    std::vector<int> numbers;
    ObjectRef other;
    std::vector<ObjectRef> others;
    ComponentRef<Target> target;
    TemplateRef spawn;
};

// These objects register their types during static initialisation, before a test runs. The string
// is the name scenes give in "type"; it also turns up in error messages and in references read
// back, so changing it breaks expected texts below.
const Register<Target> registerTarget("TestTarget",
                                      [](auto& t) { t.field("speed", &Target::speed); });
const Register<Fields> registerFields("TestFields", [](auto& t) {
    t.field("count", &Fields::count);
    t.field("speed", &Fields::speed);
    t.field("on", &Fields::on);
    t.field("label", &Fields::label);
    t.field("offset", &Fields::offset);
    t.field("tint", &Fields::tint);
    t.field("mood", &Fields::mood);
    t.field("numbers", &Fields::numbers);
    t.field("other", &Fields::other);
    t.field("others", &Fields::others);
    t.field("target", &Fields::target);
    t.field("spawn", &Fields::spawn);
});

// A component with a field called "type" of its own, as an ad placement has.
struct Kind : Behaviour {
    Mood type = Mood::calm;
};
const Register<Kind> registerKind("TestKind", [](auto& t) { t.field("type", &Kind::type); });

// Each test gets its own engine through fx. Scenes go through real files: load() writes one and
// loads it at once, and lastError() finds the reason in the log when that returns false.
class SceneFiles : public ::testing::Test {
  protected:
    test::EngineFixture fx;

    bool load(const std::string& text) {
        fx.writeScene("Demo", text);
        return fx.engine().scenes().loadNow("Demo");
    }
    // Searches from the newest line back, so an older error does not hide the latest one. rfind
    // with position 0 matches only at the start of a line. Without an error the result is an empty
    // string, so a search in it simply finds nothing.
    std::string lastError() const {
        for (auto it = fx.logLines().rbegin(); it != fx.logLines().rend(); ++it)
            if (it->rfind("error: ", 0) == 0)
                return *it;
        return "";
    }
};

// A stands before B in the file but refers to /B and /B/C, so a reference can be resolved only
// after the object it names is built.
TEST_F(SceneFiles, EveryFieldKindAndReferencesToLaterObjects) {
    ASSERT_TRUE(load(R"({
      // comments are allowed
      "objects": [
        { "name": "A", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
          "components": [ { "type": "TestFields", "count": 3, "speed": 1.5, "on": true,
              "label": "hi", "offset": [1, 0, -1], "tint": "#ff000080", "mood": "angry",
              "numbers": [1, 2], "other": "/B/C", "others": ["/B", "/B/C"], "target": "/B/C",
              "spawn": "prefabs/Thing" } ] },
        { "name": "B", "active": false, "children": [
            { "name": "C", "components": [ { "type": "TestTarget", "speed": 7 } ] } ] }
      ] })"))
        << lastError();
    GameObject* a = fx.world().find("A");
    ASSERT_NE(a, nullptr);
    auto* f = a->getComponent<Fields>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->count, 3);
    EXPECT_FLOAT_EQ(f->speed, 1.5f);
    EXPECT_TRUE(f->on);
    EXPECT_EQ(f->label, "hi");
    EXPECT_EQ(f->offset, glm::vec3(1, 0, -1));
    // The last two digits of "#ff000080" are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(f->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(f->mood, Mood::angry);
    EXPECT_EQ(f->numbers, (std::vector<int>{1, 2}));
    // The path lookup also reaches objects below an inactive parent, as C is here.
    GameObject* c = fx.world().findByPath("/B/C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(f->other.get(), c);
    ASSERT_EQ(f->others.size(), 2u);
    EXPECT_EQ(f->others[1].get(), c);
    // The scene names only the object; the field's type picks the component on it.
    EXPECT_EQ(f->target.get(), c->getComponent<Target>());
    EXPECT_EQ(f->spawn.path, "prefabs/Thing");
    EXPECT_TRUE(a->compareTag("Player"));
    EXPECT_NEAR(glm::length(a->transform().forward() - glm::vec3(1, 0, 0)), 0, 1e-5)
        << "yaw 90 faces +x";
    // C is not switched off itself; it is inactive through its parent B.
    EXPECT_FALSE(c->activeInHierarchy());

    // Fields read back in scene-file form, for probes.
    const TypeInfo& t = f->type();
    EXPECT_EQ(t.field("target")->read(*f), "/B/C:TestTarget");
    EXPECT_EQ(t.field("mood")->read(*f), "angry");
}

// References in a template are relative to the instance's root, "." being the root and "./Wheel"
// its child, so each truck points at its own wheel.
TEST_F(SceneFiles, TemplatesWithOverridesRelativeReferencesAndCopies) {
    fx.dir().write("scenes/prefabs/Truck.json", R"({
      "name": "Truck", "components": [ { "type": "TestFields", "target": "./Wheel", "other": "." } ],
      "children": [ { "name": "Wheel", "components": [ { "type": "TestTarget", "speed": 1 } ] } ] })");
    // An override key is a path below the instance's root, then ":Component.field" for a
    // component's field or "@property" for a property of the object. An empty path means the root,
    // so ":TestFields.count" sets the count on Red itself.
    ASSERT_TRUE(load(R"({ "objects": [
        { "template": "prefabs/Truck", "name": "Red", "position": [5, 0, 0],
          "overrides": { "Wheel:TestTarget.speed": 2, "Wheel@tag": "Wheel", ":TestFields.count": 9 } },
        { "template": "prefabs/Truck", "name": "Blue",
          "components": [ { "type": "TestTarget", "speed": 3 } ] } ] })"))
        << lastError();
    GameObject* red = fx.world().find("Red");
    GameObject* blue = fx.world().find("Blue");
    ASSERT_TRUE(red && blue);
    auto* rf = red->getComponent<Fields>();
    EXPECT_EQ(rf->count, 9);
    EXPECT_EQ(rf->other.get(), red);
    EXPECT_EQ(rf->target.get(), fx.world().findByPath("/Red/Wheel")->getComponent<Target>());
    EXPECT_FLOAT_EQ(rf->target->speed, 2.0f);
    EXPECT_TRUE(fx.world().findByPath("/Red/Wheel")->compareTag("Wheel"));
    EXPECT_FLOAT_EQ(blue->getComponent<Fields>()->target->speed, 1.0f)
        << "overrides touch one instance only";
    ASSERT_NE(blue->getComponent<Target>(), nullptr) << "an instance may add components to its root";
    EXPECT_FLOAT_EQ(blue->getComponent<Target>()->speed, 3.0f);
    EXPECT_EQ(red->getComponent<Target>(), nullptr);
    EXPECT_EQ(red->transform().position(), glm::vec3(5, 0, 0));

    // A copy of a live object points into itself, not back at the original.
    GameObject* copy = fx.world().instantiate(*red);
    ASSERT_NE(copy, nullptr) << lastError();
    auto* cf = copy->getComponent<Fields>();
    // The template says nothing about count, so the 9 shows that the copy carries what the live
    // object holds and is not just a fresh instance of the template.
    EXPECT_EQ(cf->count, 9);
    EXPECT_EQ(cf->other.get(), copy);
    // If the copy has no Wheel, the comparison is made against null and fails as an ordinary
    // check, instead of the result of find() being dereferenced.
    EXPECT_EQ(&cf->target->gameObject(), copy->transform().find("Wheel")
                                             ? &copy->transform().find("Wheel")->gameObject()
                                             : nullptr);

    GameObject* spawned = fx.world().instantiate("prefabs/Truck", &blue->transform());
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->transform().parent(), &blue->transform());
}

TEST_F(SceneFiles, AComponentWithATypeFieldIsNamedByItsComponentKey) {
    // "component" takes over the naming, which leaves "type" free to be the field. Without that
    // key, as in the TestTarget entry, "type" names the component.
    ASSERT_TRUE(load(R"({ "objects": [
        { "name": "A", "components": [ { "component": "TestKind", "type": "angry" },
                                         { "type": "TestTarget", "speed": 4 } ] } ] })"))
        << lastError();
    GameObject* a = fx.world().find("A");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->getComponent<Kind>(), nullptr);
    EXPECT_EQ(a->getComponent<Kind>()->type, Mood::angry);
    EXPECT_FLOAT_EQ(a->getComponent<Target>()->speed, 4.0f) << "old files load unchanged";

    // A copy is built from the object described in scene-file form: the field survives it.
    GameObject* copy = fx.world().instantiate(*a);
    ASSERT_NE(copy, nullptr) << lastError();
    ASSERT_NE(copy->getComponent<Kind>(), nullptr);
    EXPECT_EQ(copy->getComponent<Kind>()->type, Mood::angry);

    // A "component" key that does not hold a name is refused, not taken for a field.
    EXPECT_FALSE(load(R"({ "objects": [ { "name": "B", "components": [
        { "type": "TestKind", "component": 3 } ] } ] })"));
    EXPECT_NE(lastError().find("each component needs a \"type\" (or \"component\") name"),
              std::string::npos)
        << lastError();
}

// The name becomes part of the gtest name, so it must be unique and hold only letters, digits and
// underscores.
struct BadCase {
    const char* name;
    const char* scene;
    const char* expected;  // in the one error line
};

// WithParamInterface adds the parameter to a fixture that already derives from Test; TestWithParam
// would bring in a second Test base.
class BadSceneData : public SceneFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneData, FailsWithOneErrorNamingFileObjectAndField) {
    // A good scene is up first; a bad load must leave it as it is.
    ASSERT_TRUE(load(R"({ "objects": [ { "name": "Keep" } ] })"));
    // The bad scene gets a name of its own, so that activeName() can tell a refused load from one
    // that went through.
    fx.writeScene("GamePlay", GetParam().scene);
    const auto before = fx.logLines().size();
    EXPECT_FALSE(fx.engine().scenes().loadNow("GamePlay"));
    // Exactly one line may be added. The check is fatal because back() below is the line of this
    // load only if it holds.
    ASSERT_EQ(fx.logLines().size(), before + 1);
    const std::string& line = fx.logLines().back();
    EXPECT_NE(line.find("scenes/GamePlay.json"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().expected), std::string::npos) << line;
    EXPECT_NE(fx.world().find("Keep"), nullptr);
    EXPECT_EQ(fx.engine().scenes().activeName(), "Demo");
    EXPECT_EQ(fx.world().objectCount(), 1u) << "nothing of the failed load is left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneData,
    ::testing::Values(
        BadCase{"MalformedJson", R"({ "objects": [ { "name": "A", } )", "malformed JSON"},
        BadCase{"UnknownType", R"({ "objects": [ { "name": "A", "children": [ { "name": "B",
            "components": [ { "type": "NoSuchThing" } ] } ] } ] })",
                "object \"/A/B\", field \"type\": unknown component type \"NoSuchThing\""},
        BadCase{"UnknownField", R"({ "objects": [ { "name": "A", "components": [
            { "type": "TestFields", "sped": 1 } ] } ] })",
                "object \"/A\", field \"TestFields.sped\": unknown field"},
        BadCase{"WrongKind", R"({ "objects": [ { "name": "A", "components": [
            { "type": "TestFields", "count": "three" } ] } ] })",
                "field \"TestFields.count\": expected a number, got \"three\""},
        BadCase{"FractionForInt", R"({ "objects": [ { "name": "A", "components": [
            { "type": "TestFields", "count": 1.5 } ] } ] })",
                "field \"TestFields.count\": expected a whole number"},
        BadCase{"BadEnum", R"({ "objects": [ { "name": "A", "components": [
            { "type": "TestFields", "mood": "sad" } ] } ] })",
                "field \"TestFields.mood\": expected one of calm, angry"},
        BadCase{"DanglingReference", R"({ "objects": [ { "name": "A", "components": [
            { "type": "TestFields", "other": "/Nowhere" } ] } ] })",
                "object \"/A\", field \"TestFields.other\": no object at \"/Nowhere\""},
        BadCase{"ReferenceToMissingComponent", R"({ "objects": [ { "name": "A", "components": [
            { "type": "TestFields", "target": "/A" } ] } ] })",
                "field \"TestFields.target\": no TestTarget on \"/A\""},
        BadCase{"UnknownObjectProperty",
                R"({ "objects": [ { "name": "A", "positon": [0, 0, 0] } ] })",
                "object \"/A\", field \"positon\": unknown object property"},
        BadCase{"MissingTemplate", R"({ "objects": [ { "template": "prefabs/Nope" } ] })",
                "prefabs/Nope.json: cannot be read"},
        // Numbers a field cannot hold: converting them would be undefined.
        BadCase{"IntPastItsRange", R"({ "objects": [ { "name": "A", "components": [
            { "type": "TestFields", "count": 3e9 } ] } ] })",
                "field \"TestFields.count\": expected a whole number from -2147483648 to "
                "2147483647, got 3000000000.0"},
        BadCase{"WholeIntPastItsRange", R"({ "objects": [ { "name": "A", "components": [
            { "type": "TestFields", "count": -2147483649 } ] } ] })",
                "field \"TestFields.count\": expected a whole number"},
        BadCase{"ListItemPastItsRange", R"({ "objects": [ { "name": "A", "components": [
            { "type": "TestFields", "numbers": [1, 1e300] } ] } ] })",
                "field \"TestFields.numbers\": item 1: expected a whole number"},
        BadCase{"FloatPastItsRange", R"({ "objects": [ { "name": "A", "components": [
            { "type": "TestFields", "speed": -1e39 } ] } ] })",
                "field \"TestFields.speed\": expected a number within a float's range"},
        BadCase{"VectorPastFloatRange",
                R"({ "objects": [ { "name": "A", "position": [1e39, 0, 0] } ] })",
                "object \"/A\", field \"position\": expected a vector of numbers"},
        BadCase{"ColourPastFloatRange", R"({ "objects": [ { "name": "A", "components": [
            { "type": "TestFields", "tint": [1, 1, 1e300] } ] } ] })",
                "field \"TestFields.tint\": expected a colour"},
        BadCase{"NumberPastADouble",
                "{ \"objects\": [ { \"name\": \"A\",\n  \"position\": [1e400, 0, 0] } ] }",
                "number overflow parsing '1e400' at line 2, column 16"},
        BadCase{"TextOfNoSize", R"({ "objects": [ { "name": "A", "components": [
            { "type": "Text", "text": "Go", "fontSize": -12 } ] } ] })",
                "object \"/A\", field \"Text.fontSize\": must be above 0"},
        BadCase{"NotUtf8", "{ \"objects\": [ { \"name\": \"\xff\" } ] }", "ill-formed UTF-8 byte"}),
    [](const auto& info) { return std::string(info.param.name); });

// Data built to hurt: nesting that would overflow the stack of whatever walks it, templates
// that multiply, and values too big to quote. Each is one short error line.
TEST_F(SceneFiles, LimitsNestingObjectCountAndQuotedValues) {
    // The counts are taken anew on each call, because a good load between the calls adds to the
    // log and changes the world. A fatal check leaves only the lambda, so the later calls still
    // run. Lines printed on failure are cut to 300 characters, since one that wrongly quoted a
    // whole value could be huge.
    const auto failsWith = [&](const std::string& scene, const std::string& expected,
                               const std::string& file = "GamePlay.json") {
        fx.writeScene("GamePlay", scene);
        const auto before = fx.logLines().size();
        const auto objects = fx.world().objectCount();
        EXPECT_FALSE(fx.engine().scenes().loadNow("GamePlay"));
        ASSERT_EQ(fx.logLines().size(), before + 1);
        const std::string& line = fx.logLines().back();
        EXPECT_NE(line.find(file), std::string::npos) << line.substr(0, 300);
        EXPECT_NE(line.find(expected), std::string::npos) << line.substr(0, 300);
        EXPECT_LT(line.size(), 400u) << "a message quotes an excerpt, never a whole value";
        EXPECT_EQ(fx.world().objectCount(), objects);
    };
    // The parser would stop at a NUL and take what follows for nothing.
    failsWith(std::string("{ \"objects\": [] }\n// \0{ \"objects\": 1 }", 38),
              "a NUL byte at line 2, column 4");
    failsWith("{ \"objects\": [ { \"name\": \"A\", \"position\": " + std::string(100000, '[') +
                  std::string(100000, ']') + " } ] }",
              "nested more than 200 levels deep at line 1, column");
    // Brackets inside strings and comments do not count.
    const std::string brackets(300, '[');
    // 300 is above the limit of 200, so counting either run of brackets would fail this load.
    ASSERT_TRUE(load("{ \"objects\": [ { \"name\": \"" + brackets + "\" } ] } // " + brackets))
        << lastError();
    std::string sevens;
    for (int i = 0; i < 10000; ++i)
        sevens += i ? ",7777" : "7777";
    failsWith(
        "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": "
        "\"TestFields\", \"label\": [" +
            sevens + "] } ] } ] }",
        "field \"TestFields.label\": expected a string, got [7777,7777");
    // The object's name and the unknown key are both 5000 characters long, so each has to be cut
    // on its own for the line to stay below 400.
    failsWith("{ \"objects\": [ { \"name\": \"" + std::string(5000, 'N') + "\", \"" +
                  std::string(5000, 'k') + "\": 1 } ] }",
              "NNNN...\", field \"kkkk");
    // 24 templates of two children each would build 2^24 objects.
    for (int k = 0; k < 24; ++k) {
        // T0 holds two T1, each of those two T2, and so on to T24, which has no children and ends
        // the chain. No template contains itself, so it is the number of objects that must stop
        // the load, not a cycle.
        const std::string next = "\"T" + std::to_string(k + 1) + "\"";
        fx.writeScene("T" + std::to_string(k), "{ \"name\": \"T" + std::to_string(k) +
                                                   "\", \"children\": [ { \"template\": " + next +
                                                   " }, { \"template\": " + next + " } ] }");
    }
    fx.writeScene("T24", R"({ "name": "Leaf" })");
    // The leaves alone would be 2^24 = 16777216 objects, so the limit has to act while the load is
    // still building. "scenes/T2" matches T2 and T20 to T24 alike: the test does not fix the file
    // in which the limit is met.
    failsWith(R"({ "objects": [ { "template": "T0" } ] })",
              "the load builds more than 100000 objects", "scenes/T2");
}

TEST_F(SceneFiles, SceneNotInTheBuildChangesNothing) {
    ASSERT_TRUE(load(R"({ "objects": [ { "name": "Keep" } ] })"));
    fx.engine().scenes().load("GamePlay");  // in the build order, but no file yet
    // load() only notes a request, so the frame below is needed before either name can have an
    // effect. Neither may bring down the running scene.
    fx.engine().scenes().load("Elsewhere");
    fx.frames(1);
    EXPECT_EQ(fx.engine().scenes().activeName(), "Demo");
    EXPECT_NE(fx.world().find("Keep"), nullptr);
    EXPECT_NE(lastError().find("'Elsewhere' couldn't be loaded"), std::string::npos) << lastError();
}

TEST_F(SceneFiles, LoadTakesEffectAtTheEndOfTheFrameAndKeepsSurvivors) {
    ASSERT_TRUE(load(R"({ "objects": [ { "name": "Old" }, { "name": "Keeper" } ] })"));
    // The mark has to be set before the frame ends, since that is when objects without it go.
    fx.world().find("Keeper")->markSurvivesLoad();
    fx.writeScene("GamePlay", R"({ "objects": [ { "name": "New" } ] })");
    fx.engine().scenes().load("GamePlay");
    // The request alone removes nothing; Old stays until the frame has run.
    EXPECT_NE(fx.world().find("Old"), nullptr);
    fx.frames(1);
    EXPECT_EQ(fx.world().find("Old"), nullptr);
    EXPECT_NE(fx.world().find("New"), nullptr);
    EXPECT_NE(fx.world().find("Keeper"), nullptr);
    EXPECT_EQ(fx.engine().scenes().activeIndex(), 4);
}

}  // namespace
}  // namespace dd
