/*
 * Writes small JSON scenes and templates into a temporary directory, loads them through the world,
 * and checks the resulting objects or the error text. The fixture registers the component types
 * and points the world at the directory before a test loads anything. Tuned supplies fields of the
 * kinds the loader reads differently, while Recorder leaves a journal that shows when components
 * wake. Scene files are written inside the tests, some under one name rewritten for each case, and
 * the failing cases also check that no root objects remain.
 */
#include "engine/EngineTest.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/internal/SceneData.h"

#include <filesystem>
#include <fstream>

using namespace enginetest;
using engine::GameObject;
namespace fs = std::filesystem;

namespace {
enum class Mood { Calm, Wild };
// The names listed here are the spellings accepted in JSON, and a wrong one is answered with this
// list: 'Sad' is not a Mood (one of: Calm, Wild).
ENGINE_ENUM(Mood, Calm, Wild)

struct Curve {
    float height = 1.f;
    // Whole-number fields are held to 0 to 1000000 at load, and a fraction such as 1.5 is refused
    // instead of being rounded.
    int count = 2;
    // A plain struct becomes loadable by visiting its members by name. A key missing from the JSON
    // leaves the member's initial value, so {"height": 3} gives height 3 and count 2.
    void Fields(engine::FieldVisitor& f) {
        f("height", height);
        f("count", count);
    }
};

// A component with a number, an enum, a list of structs, a colour and three references. The
// references differ in how they are written and in what happens to them when a template is
// instantiated.
class Tuned : public engine::Behaviour {
public:
    float step = 1.f;
    Mood mood = Mood::Calm;
    std::vector<Curve> curves;
    engine::Ref<GameObject> target;
    // Written as the path of an object, but resolved to the component on it: "/Other" yields the
    // Recorder that Other carries. An object without a Recorder makes the load fail.
    engine::Ref<Recorder> recorder;
    // Has the same type as target, but the data gives it {"template": ...} instead of {"ref":
    // ...}. It keeps pointing at the template, where an inner "ref" moves to the instance's own
    // child.
    engine::Ref<GameObject> prefab;
    engine::Color tint{1, 1, 1, 1};
    // The strings are the JSON keys, the names in error texts and the keys DumpFields writes, so
    // changing one changes all three. A key in the data that is not visited here is an unknown
    // field.
    void Fields(engine::FieldVisitor& f) override {
        f("step", step);
        f("mood", mood);
        f("curves", curves);
        f("target", target);
        f("recorder", recorder);
        f("prefab", prefab);
        f("tint", tint);
    }
    // Runs on values that were read without trouble: a step of 0 is a proper number, yet the load
    // fails with "Tuned.step: must be above 0".
    void Validate(engine::FieldErrors& e) const override { e.Require(step > 0.f, "step", "must be above 0"); }
};

class SceneDataTest : public EngineTest {
protected:
    fs::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        // The string is what "type" in the data must say. Registration has to come before a load
        // that uses the type, since a name not registered is an unknown component type.
        engine::RegisterComponent<Tuned>("Tuned");
        engine::RegisterComponent<Recorder>("Recorder");
        // The process id and the test's name keep the directories of tests running at the same
        // time apart.
        dir = fs::temp_directory_path() / ("ski-scenes-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died may have left a directory of the same name, and its old files would mix
        // with the new ones.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates/things");
        world().SetDataPath(dir.string());
        // "./Lid" is looked up from the object that holds the component, so it works wherever the
        // template is placed. The step of 2 differs from the default of 1, which lets a test tell
        // a template value from a default.
        Write("templates/things/Box.json", R"({
            "name": "Box",
            "components": [ {"type": "Tuned", "step": 2, "target": {"ref": "./Lid"}, "prefab": {"template": "things/Ball"}} ],
            "children": [ {"name": "Lid", "position": [0, 1]} ] })");
        // Has no name on purpose, so that the name taken from the file can be checked.
        Write("templates/things/Ball.json", R"({ "components": [ {"type": "Recorder", "tag": "ball"} ] })");
        // Names an object that the scenes here do not hold, so that an instance of it fails to
        // load.
        Write("templates/things/Torch.json", R"({ "components": [ {"type": "Tuned", "recorder": {"ref": "/Nowhere"}} ] })");
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(dir);
    }
    // The stream is a temporary, so the file is flushed and closed before the next statement loads
    // it. An existing file is replaced. The parent directory must exist already, because a failed
    // open is not reported here.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
};
}  // namespace

TEST_F(SceneDataTest, LoadsObjectsFieldsReferencesAndTemplates) {
    // Root refers to /Root/Child and /Other before either appears in the file, so paths can be
    // resolved only once the objects exist.
    Write("scenes/main.json", R"({ "objects": [
        { "name": "Root", "position": [1, 2, 3], "rotation": 90,
          "components": [ { "type": "Tuned", "step": 0.5, "mood": "Wild",
                            "curves": [ {"height": 3}, {"count": 7} ],
                            "target": {"ref": "/Root/Child"}, "recorder": {"ref": "/Other"},
                            "tint": [0.5, 0.25, 1] } ],
          "children": [ { "name": "Child", "active": false, "layer": 8 } ] },
        { "name": "Other", "components": [ { "type": "Recorder", "tag": "other" } ] },
        { "template": "things/Box", "position": [5, 0],
          "components": [ { "type": "Tuned", "mood": "Wild" } ] }
    ] })");
    std::string error;
    ASSERT_TRUE(world().LoadSceneNow("main", &error)) << error;
    EXPECT_EQ(world().ActiveSceneName(), "main");

    GameObject* root = GameObject::Find("/Root");
    ASSERT_NE(root, nullptr);
    auto* t = root->GetComponent<Tuned>();
    EXPECT_FLOAT_EQ(t->step, 0.5f);
    EXPECT_EQ(t->mood, Mood::Wild);
    ASSERT_EQ(t->curves.size(), 2u);
    EXPECT_FLOAT_EQ(t->curves[0].height, 3.f);
    EXPECT_EQ(t->curves[0].count, 2) << "fields left out keep their defaults";
    EXPECT_EQ(t->curves[1].count, 7);
    ASSERT_TRUE(t->target);
    EXPECT_EQ(t->target->name(), "Child");
    EXPECT_FALSE(t->target->activeSelf());
    EXPECT_EQ(t->target->layer(), 8);
    ASSERT_TRUE(t->recorder);
    EXPECT_EQ(t->recorder->tag, "other");
    // Three numbers are enough for a colour; alpha stays 1.
    EXPECT_EQ(t->tint, engine::Color(0.5f, 0.25f, 1.f, 1.f));
    EXPECT_NEAR(root->transform().EulerZ(), 90.f, 1e-3);
    // The Ball template that Box refers to has a Recorder as well, tagged "ball". It must not show
    // up in the journal, because components on a template do not wake.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"other.Awake", "other.OnEnable"})) << "woken after the whole load";

    GameObject* box = GameObject::Find("/Box");
    ASSERT_NE(box, nullptr) << "an instance keeps the template's name";
    // The scene's Tuned entry is merged into the template's component of that type instead of
    // adding a second one or replacing it: mood comes from the scene, step from the template.
    auto* bt = box->GetComponent<Tuned>();
    EXPECT_FLOAT_EQ(bt->step, 2.f) << "template value kept";
    EXPECT_EQ(bt->mood, Mood::Wild) << "scene override applied";
    EXPECT_EQ(bt->target.Get(), &box->transform().Find("Lid")->gameObject()) << "inner reference moved to the instance";
    ASSERT_TRUE(bt->prefab);
    EXPECT_TRUE(bt->prefab->isTemplate()) << "a template reference stays on the template";
    EXPECT_EQ(box->transform().position(), engine::Vector3(5, 0, 0));

    auto* spawned = engine::Instantiate(*bt->prefab);
    EXPECT_EQ(spawned->name(), "Ball") << "a template without a name is named after its file";
    EXPECT_TRUE(spawned->activeInHierarchy());
}

// A template is loaded before any scene: what it names in the scene ("/Power") each instance finds
// where it is made, at the scene's load or while the game runs, unless the instance names it anew.
TEST_F(SceneDataTest, TemplatesNameSceneObjectsThatEachInstanceFinds) {
    // Mixes both kinds of path: "/Power" is searched from the scene's root, "./Bulb" from the lamp
    // itself. The child names "/Power" too, so names below a template's root are covered.
    Write("templates/things/Lamp.json", R"({
        "components": [ {"type": "Tuned", "recorder": {"ref": "/Power"}, "target": {"ref": "./Bulb"}} ],
        "children": [ {"name": "Bulb", "components": [ {"type": "Tuned", "recorder": {"ref": "/Power"}} ]} ] })");
    // A template inside a template, so the pending "/Power" has to survive two levels of
    // instantiation.
    Write("templates/things/Shelf.json", R"({ "children": [ {"name": "Lamp", "template": "things/Lamp"} ] })");
    // Power and Spare come after the instances that need them, so the lookup must wait until the
    // whole scene is built.
    Write("scenes/main.json", R"({ "objects": [
        { "template": "things/Lamp" },
        { "name": "Shelf", "template": "things/Shelf" },
        { "name": "Dim", "template": "things/Lamp", "components": [ {"type": "Tuned", "recorder": {"ref": "/Spare"}} ] },
        { "name": "Off", "template": "things/Lamp", "components": [ {"type": "Tuned", "recorder": null} ] },
        { "name": "Power", "components": [ {"type": "Recorder", "tag": "power"} ] },
        { "name": "Spare", "components": [ {"type": "Recorder", "tag": "spare"} ] }
    ] })");
    std::string error;
    ASSERT_TRUE(world().LoadSceneNow("main", &error)) << error;
    const Recorder* power = GameObject::Find("/Power")->GetComponent<Recorder>();
    const Recorder* spare = GameObject::Find("/Spare")->GetComponent<Recorder>();
    auto tuned = [](const char* path) { return GameObject::Find(path)->GetComponent<Tuned>(); };

    struct Case {
        const char* path;
        const Recorder* expected;
    };
    // An override reaches just the component it is written on: Dim's own Tuned gets Spare, while
    // its Bulb still finds Power. An explicit null counts as naming anew, so Off stays empty
    // instead of falling back to the template's "/Power".
    const Case cases[] = {
        {"/Lamp", power},       {"/Lamp/Bulb", power}, {"/Shelf/Lamp", power}, {"/Shelf/Lamp/Bulb", power},
        {"/Dim", spare},        {"/Dim/Bulb", power},  {"/Off", nullptr},      {"/Off/Bulb", power},
    };
    for (const Case& c : cases) EXPECT_EQ(tuned(c.path)->recorder.Get(), c.expected) << c.path;
    EXPECT_EQ(tuned("/Lamp")->target.Get(), GameObject::Find("/Lamp/Bulb")) << "inner references still move to the instance";

    GameObject* lamp = world().LoadTemplate("things/Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->GetComponent<Tuned>()->recorder) << "the template itself is no scene object";
    GameObject* made = engine::Instantiate(*lamp);
    // The same template, instantiated while the game runs, finds Power at once, for the root and
    // for the child.
    EXPECT_EQ(made->GetComponent<Tuned>()->recorder.Get(), power);
    EXPECT_EQ(made->transform().Find("Bulb")->gameObject().GetComponent<Tuned>()->recorder.Get(), power);

    // Made where nothing answers to the name: an error that says so, and an empty reference.
    std::vector<std::string> errors;
    // The lambda holds a reference to the local list, so the receiver has to be removed before
    // that list goes out of scope.
    const int receiver = engine::Debug::AddReceiver([&](std::string_view text, std::string_view, engine::LogType type) {
        if (type == engine::LogType::Error) errors.emplace_back(text);
    });
    // Destroyed immediately, not at the end of the frame, so that the name is already gone when
    // the next line instantiates the lamp.
    world().DestroyImmediate(GameObject::Find("/Power"));
    GameObject* orphan = engine::Instantiate(*lamp);
    engine::Debug::RemoveReceiver(receiver);
    EXPECT_FALSE(orphan->GetComponent<Tuned>()->recorder);
    // One error per unresolved reference: the lamp's own recorder and its Bulb's.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Instantiate: /Lamp Tuned.recorder names '/Power', which the scene does not hold");
}

TEST_F(SceneDataTest, BadDataFailsWithOneErrorNamingFileObjectAndField) {
    struct Case {
        const char* what;
        const char* objects;
        const char* expected;  // in the error text, after the file name
    };
    const Case cases[] = {
        {"unknown type", R"([{"name": "A", "components": [{"type": "Nope"}]}])", "/A: Nope: unknown component type"},
        {"unknown field", R"([{"name": "A", "components": [{"type": "Tuned", "stpe": 1}]}])", "/A: Tuned.stpe: unknown field"},
        {"wrong value type", R"([{"name": "A", "components": [{"type": "Tuned", "step": "fast"}]}])",
         "/A: Tuned.step: expected a number, found a string"},
        {"wrong element type", R"([{"name": "A", "components": [{"type": "Tuned", "curves": [{"count": 1.5}]}]}])",
         "/A: Tuned.curves[0].count: expected a whole number"},
        {"unknown enum name", R"([{"name": "A", "components": [{"type": "Tuned", "mood": "Sad"}]}])",
         "/A: Tuned.mood: 'Sad' is not a Mood (one of: Calm, Wild)"},
        {"dangling reference", R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Tuned", "target": {"ref": "/A/C"}}]}]}])",
         "/A/B: Tuned.target: dangling reference '/A/C'"},
        {"reference of the wrong type", R"([{"name": "A", "components": [{"type": "Tuned", "recorder": {"ref": "/A"}}]}])",
         "/A: Tuned.recorder: '/A' has no component of the referenced type"},
        {"missing template", R"([{"name": "A", "template": "things/Missing"}])", "/A: template: template 'things/Missing'"},
        {"refused value", R"([{"name": "A", "components": [{"type": "Tuned", "step": 0}]}])", "/A: Tuned.step: must be above 0"},
        {"unknown object key", R"([{"name": "A", "colour": 1}])", "/A: colour: unknown object key"},
        {"a template naming what the scene lacks", R"([{"name": "A", "template": "things/Torch"}])",
         "/A: Tuned.recorder: dangling reference '/Nowhere'"},
    };
    for (const Case& c : cases) {
        Write("scenes/bad.json", std::string(R"({"objects": )") + c.objects + "}");
        std::string error;
        EXPECT_FALSE(world().LoadSceneNow("bad", &error)) << c.what;
        std::string file = (dir / "scenes/bad.json").string();
        // A match at position 0 means the text begins with the full path of the scene file; the
        // place inside the file is checked separately below.
        EXPECT_EQ(error.rfind(file, 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(world().Roots().empty()) << c.what << ": a failed load leaves nothing behind";
    }
}

TEST_F(SceneDataTest, NestingCountsAndSizesHaveBoundsCheckedAtLoad) {
    // Past these the loader ran out of stack, or the game out of memory or int range.
    auto nested = [](int depth) {
        std::string o;
        // Opens depth - 1 wrappers around one innermost object, and the second loop closes as
        // many. nested(2) gives {"name": "N", "children": [{"name": "N"}]}.
        for (int i = 1; i < depth; ++i) o += R"({"name": "N", "children": [)";
        o += R"({"name": "N"})";
        for (int i = 1; i < depth; ++i) o += "]}";
        return o;
    };
    auto many = [](int n, const std::string& item) {
        std::string list;
        // The comma goes before each item but the first, so many(3, "{}") gives {},{},{} with no
        // trailing comma, which JSON would refuse.
        for (int i = 0; i < n; ++i) list += (i ? "," : "") + item;
        return list;
    };
    // Returns a complete objects array, brackets included, holding one object A whose Tuned has
    // the given fields.
    auto component = [](const std::string& fields) { return R"([{"name": "A", "components": [{"type": "Tuned", )" + fields + "}]}]"; };
    struct Case {
        const char* what;
        std::string objects;
        std::string expected;  // in the error text, after the file name
    };
    // Two depth bounds are at work. Objects 33 deep take 2 + 33 + 32 = 67 JSON levels, below 128,
    // so the object bound answers; 30000 deep meets the JSON bound first. Likewise 1e308 fits a
    // double and reaches the field's range check, while 1e400 already fails in the JSON parser.
    const Case cases[] = {
        {"objects nested 30000 deep", "[" + nested(30000) + "]", "nested more than 128 levels deep"},
        {"objects nested 33 deep", "[" + nested(33) + "]", "/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N: children: objects nested more than 32 deep"},
        {"a huge count", component(R"("curves": [{"count": 100000000}])"), "/A: Tuned.curves[0].count: a count of 100000000 is out of range (0 to 1000000)"},
        {"a count past int range", component(R"("curves": [{"count": 2147483647}])"), "/A: Tuned.curves[0].count: a count of"},
        {"a negative count", component(R"("curves": [{"count": -1}])"), "/A: Tuned.curves[0].count: a count of -1 is out of range"},
        {"a huge number", component(R"("step": 1e308)"), "/A: Tuned.step: 1e+308 is out of range"},
        {"a number past double range", component(R"("step": 1e400)"), "not valid JSON: [json.exception.out_of_range.406] number overflow"},
        {"a huge colour", component(R"("tint": [1, 1, -1e9])"), "/A: Tuned.tint: -1000000000 is out of range"},
        {"a huge position", R"([{"name": "A", "position": [1e308, 0]}])", "/A: position: 1e+308 is out of range"},
        {"a huge rotation", R"([{"name": "A", "rotation": 1e30}])", "/A: rotation: 1e+30 is out of range"},
        {"a long list", component(R"("curves": [)" + many(10001, "{}") + "]"), "/A: Tuned.curves: a list of 10001 items is too long"},
        {"a long text", R"([{"name": "A", "components": [{"type": "Recorder", "tag": ")" + std::string(70000, 'x') + R"("}]}])",
         "/A: Recorder.tag: a text of 70000 bytes is too long"},
        {"too many objects", "[" + many(20001, R"({"name": "A"})") + "]", "more than 20000 objects in one file"},
    };
    for (const Case& c : cases) {
        Write("scenes/bad.json", std::string(R"({"objects": )") + c.objects + "}");
        std::string error;
        EXPECT_FALSE(world().LoadSceneNow("bad", &error)) << c.what;
        std::string file = (dir / "scenes/bad.json").string();
        EXPECT_EQ(error.rfind(file, 0), 0u) << c.what << ": " << error.substr(0, 300);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error.substr(0, 300);
        EXPECT_TRUE(world().Roots().empty()) << c.what;
    }

    // In a template: an array nested 100000 deep, and templates that load templates 40 deep.
    Write("templates/things/Deep.json", R"({"components": [{"type": "Recorder", "numbers": )" + std::string(100000, '[') +
                                            std::string(100000, ']') + "}]}");
    // Chain0 loads Chain1 and so on up to Chain39, which loads Chain40.
    for (int i = 0; i < 40; ++i)
        Write("templates/things/Chain" + std::to_string(i) + ".json",
              R"({"children": [{"template": "things/Chain)" + std::to_string(i + 1) + R"("}]})");
    // The chain ends in a file that exists, so the failure can come only from the depth and not
    // from a missing template.
    Write("templates/things/Chain40.json", "{}");
    for (auto [name, expected] : {std::pair{"things/Deep", "Deep.json: line 1: nested more than 128 levels deep"},
                                  std::pair{"things/Chain0", "templates nested more than 32 deep"}}) {
        Write("scenes/bad.json", std::string(R"({"objects": [{"name": "A", "template": ")") + name + R"("}]})");
        std::string error;
        EXPECT_FALSE(world().LoadSceneNow("bad", &error)) << name;
        EXPECT_NE(error.find(expected), std::string::npos) << error.substr(0, 300);
        EXPECT_TRUE(world().Roots().empty()) << name;
    }

    // A file too large to be scene data is refused unread.
    {
        // The inner block closes the stream, so the whole file is on disk before the load below.
        std::ofstream big(dir / "scenes/big.json");
        // The padding is 16777217 spaces, one more than 16 MiB. Blanks are valid JSON and the list
        // is empty, so nothing but the size can make this load fail.
        big << R"({"objects": [)" << std::string((16u << 20) + 1, ' ') << "]}";
    }
    std::string error;
    EXPECT_FALSE(world().LoadSceneNow("big", &error));
    EXPECT_NE(error.find("is too large for scene data"), std::string::npos) << error;

    // A template in neither of its homes is named by both paths, not by the fallback alone.
    Write("scenes/bad.json", R"({"objects": [{"name": "A", "template": "things/Gone"}]})");
    EXPECT_FALSE(world().LoadSceneNow("bad", &error));
    EXPECT_NE(error.find((dir / "templates/things/Gone.json").string()), std::string::npos) << error;

    // Within every bound, the same kinds of value load.
    Write("scenes/fine.json", std::string(R"({"objects": [)") + nested(32) + "," +
                                  component(R"("curves": [{"count": 1000000}], "step": 1e6, "tint": [0, 0, -1e6])").substr(1) + "}");
    // The limits themselves are allowed: 32 objects deep, a count of 1000000, and 1e6 in either
    // direction. substr(1) drops the opening bracket of component's array, so its object joins the
    // list after the nested ones and its closing bracket ends that list.
    ASSERT_TRUE(world().LoadSceneNow("fine", &error)) << error;
}

TEST_F(SceneDataTest, MalformedJsonAndMissingScenesAreErrorsNotCrashes) {
    // Cut off in the middle of the list, as a half-written file would be.
    Write("scenes/broken.json", "{ \"objects\": [ ");
    std::string error;
    EXPECT_FALSE(world().LoadSceneNow("broken", &error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
    EXPECT_FALSE(world().LoadSceneNow("absent", &error));
    // Names that climb out of the data directory end as an ordinary failure: false for a scene,
    // null for a template.
    EXPECT_FALSE(world().LoadSceneNow("../escape", &error));
    EXPECT_EQ(world().LoadTemplate("../../etc/passwd"), nullptr);
}

TEST_F(SceneDataTest, SceneLoadsReplaceAllButPersistentObjects) {
    // The index gives scenes their numbers, counted from 0 in list order, so LoadScene(1) means
    // "two".
    Write("scenes/index.json", R"(["one", "two"])");
    Write("scenes/one.json", R"({"objects": [{"name": "A"}, {"name": "Keep"}]})");
    Write("scenes/two.json", R"({"objects": [{"name": "B"}]})");
    ASSERT_TRUE(world().LoadSceneNow("one"));
    // Has to be marked before the next scene replaces this one; A, which is not marked, shows what
    // happens otherwise.
    engine::DontDestroyOnLoad(GameObject::Find("Keep"));
    world().LoadScene(1);
    EXPECT_NE(GameObject::Find("A"), nullptr) << "takes effect at the end of the frame";
    // LoadScene only queues the change, unlike LoadSceneNow, so a frame must pass before A is gone
    // and B exists.
    Frame();
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_NE(GameObject::Find("B"), nullptr);
    EXPECT_NE(GameObject::Find("Keep"), nullptr);
    EXPECT_EQ(world().ActiveSceneName(), "two");
}

TEST_F(SceneDataTest, DumpWritesFieldsBackAsSceneData) {
    auto* go = GameObject::Create("X");
    auto* t = go->AddComponent<Tuned>();
    t->mood = Mood::Wild;
    // A Curve left at its defaults is still written out in full, so count 2 appears in the dump
    // although loading would supply it anyway.
    t->curves = {Curve{}};
    t->target = go;
    auto j = engine::DumpFields(*t);
    EXPECT_EQ(j["mood"], "Wild");
    EXPECT_EQ(j["curves"][0]["count"], 2);
    // A reference is written as the object's path from the scene's root, in the form the loader
    // reads, and an empty one as null.
    EXPECT_EQ(j["target"]["ref"], "/X");
    EXPECT_TRUE(j["recorder"].is_null());
}
