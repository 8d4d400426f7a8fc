// Object definitions taken from the C++ type, field lists (dump, Create reset, by-name
// writes), table rows, and what instance_change keeps.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/api/instances.h"
#include "engine/runner/runner.h"

using namespace engine;

namespace {

namespace ids {
constexpr int base = 0, mover = 1, coin = 2, marker = 3, zone = 4, stand_in = 5;
}

// A root with settings, a Create handler and two fields, one of them reset by Create.
struct Base : Instance {
    static constexpr int index = ids::base;
    static constexpr std::string_view name = "obj_base";
    using parent = no_parent;
    double hp = 3;
    double seen = 0;
    std::string label = "base";
    static FieldList<Base> fields() {
        static constexpr Field<Base> list[] = {
            {"hp", &Base::hp, reset}, {"seen", &Base::seen}, {"label", &Base::label, reset}};
        return list;
    }
    void create() { reset_fields(*this); }
    static void define(ObjectDef& d) {
        d.depth = 7;
        d.visible = false;
        Handlers<Base>(d).on(EventType::Create, &Base::create);
    }
};

// A child with fields of its own (one worked out) and no settings of its own.
struct Mover : Base {
    static constexpr int index = ids::mover;
    static constexpr std::string_view name = "obj_mover";
    using parent = Base;
    double speed = 2;
    double twice() const { return speed * 2; }
    static FieldList<Mover> fields() {
        static constexpr Field<Mover> list[] = {{"speed", &Mover::speed}, {"twice", &Mover::twice}};
        return list;
    }
};

// An unrelated object that shares one variable name with Base.
struct Coin : Instance {
    static constexpr int index = ids::coin;
    static constexpr std::string_view name = "obj_coin";
    using parent = no_parent;
    double value = 5;
    double seen = 0;
    std::string label;
    static FieldList<Coin> fields() {
        static constexpr Field<Coin> list[] = {
            {"value", &Coin::value}, {"seen", &Coin::seen}, {"label", &Coin::label}};
        return list;
    }
};

// A test stand-in registered the old way: it sees Mover's lists without stating anything.
struct MoverStandIn : Mover {};

static_assert(lists_own_fields<Mover>());
static_assert(!lists_own_fields<MoverStandIn>());
static_assert(check_definition<Mover>());

class Recorder : public VarSink {
public:
    void number(std::string_view name, double value) override {
        vars.emplace_back(std::string(name), value);
    }
    void text(std::string_view name, std::string_view value) override {
        texts.emplace_back(std::string(name), std::string(value));
    }
    std::vector<std::pair<std::string, double>> vars;
    std::vector<std::pair<std::string, std::string>> texts;
};

std::vector<std::pair<std::string, std::string>> dump_texts(const Instance& i) {
    Recorder r;
    i.describe(r);
    return r.texts;
}

std::vector<std::pair<std::string, double>> dump(const Instance& i) {
    Recorder r;
    i.describe(r);
    return r.vars;
}

using Vars = std::vector<std::pair<std::string, double>>;

class ObjectDefTest : public ::testing::Test {
protected:
    void SetUp() override {
        r.errors.quiet = true;
        r.objects.define<Base>();
        r.objects.define<Mover>();
        r.objects.define<Coin>();
        static constexpr ObjectRow rows[] = {
            {ids::marker, "obj_marker", no_parent::index, 2, -2, false},
            {ids::zone, "obj_zone", ids::base},
        };
        r.objects.define(rows);
        r.objects.add<MoverStandIn>(ids::stand_in, "obj_stand_in", ids::mover);
        r.objects.seal();
        RoomDef room;
        room.name = "rm_test";
        r.rooms = {room};
        r.start(0);
    }
    Runner r;
    RunnerScope scope{r};
};

// A child with settings of its own.
struct Sprinter : Mover {
    static constexpr int index = 7;
    static constexpr std::string_view name = "obj_sprinter";
    using parent = Mover;
    static void define(ObjectDef& d) { d.depth = -3; }
};

TEST(ObjectDef, OnlyATypeThatDeclaresDefineDefinesItself) {
    EXPECT_TRUE(defines_itself<Base>());
    EXPECT_FALSE(defines_itself<Mover>()) << "a child does not take its parent's settings";
    EXPECT_TRUE(defines_itself<Sprinter>());
}

TEST_F(ObjectDefTest, TheTableTakesIndexNameParentAndOwnSettingsFromTheType) {
    const ObjectTable& t = r.objects;
    EXPECT_EQ(t.find("obj_base"), ids::base);
    EXPECT_EQ(t.find("obj_mover"), ids::mover);
    EXPECT_EQ(t.get(ids::mover).parent, ids::base);
    EXPECT_EQ(t.get(ids::coin).parent, -1);
    EXPECT_EQ(t.get(ids::base).depth, 7);
    EXPECT_FALSE(t.get(ids::base).visible);
    // The child's settings are its own; its Create comes from the parent through the table.
    EXPECT_EQ(t.get(ids::mover).depth, 0);
    EXPECT_TRUE(t.get(ids::mover).visible);
    EXPECT_TRUE(t.get(ids::mover).handlers.empty());
    EXPECT_EQ(t.resolve(ids::mover, EventId{EventType::Create, 0}).definer, ids::base);
    Mover* m = create<Mover>(0, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(first<Base>(ids::base), m) << "typed access through the parent finds the child";
}

TEST_F(ObjectDefTest, RowsAreObjectsWithoutTypes) {
    const ObjectDef& marker = r.objects.get(ids::marker);
    EXPECT_EQ(marker.name, "obj_marker");
    EXPECT_EQ(marker.parent, -1);
    EXPECT_EQ(marker.sprite, 2);
    EXPECT_EQ(marker.depth, -2);
    EXPECT_FALSE(marker.visible);
    Instance* m = r.create(4, 5, ids::marker);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(dump(*m).empty());
    // A row's instances are of its parent's type: the parent's Create runs on a Base.
    EXPECT_TRUE(r.objects.is_a(ids::zone, ids::base));
    auto* zone = dynamic_cast<Base*>(r.create(4, 5, ids::zone));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(dump(*zone), (Vars{{"hp", 3}, {"seen", 0}}));
    EXPECT_EQ(instance_number(ids::base), 1) << "a row's instance counts for its parent";
}

TEST_F(ObjectDefTest, NamesAndIndicesAreUnique) {
    ObjectTable t;
    t.define<Base>();
    EXPECT_THROW(t.add<Coin>(9, "obj_base"), std::invalid_argument);
    const ObjectRow same_index[] = {{ids::base, "obj_other"}};
    EXPECT_THROW(t.define(same_index), std::invalid_argument);
    const ObjectRow parent_later[] = {{ids::zone, "obj_zone", ids::coin}};
    EXPECT_THROW(t.define(parent_later), std::invalid_argument);
}

TEST_F(ObjectDefTest, TheDumpListsTheParentsFieldsFirst) {
    Mover* m = create<Mover>(0, 0);
    m->hp = 1;
    m->speed = 4;
    EXPECT_EQ(dump(*m), (Vars{{"hp", 1}, {"seen", 0}, {"speed", 4}, {"twice", 8}}));
    // A stand-in without a definition of its own dumps what its type sees.
    Instance* s = r.create(0, 0, ids::stand_in);
    EXPECT_EQ(dump(*s), (Vars{{"hp", 3}, {"seen", 0}, {"speed", 2}, {"twice", 4}}));
    EXPECT_EQ(dump(*create<Coin>(0, 0)), (Vars{{"value", 5}, {"seen", 0}}));
}

TEST_F(ObjectDefTest, CreateResetsOnlyTheFieldsMarkedForIt) {
    Base* b = create<Base>(0, 0);
    b->hp = 1;
    b->seen = 9;
    r.with_instance(*b, [](Instance&) { event_perform(ev_create, 0); });
    EXPECT_EQ(b->hp, 3);
    EXPECT_EQ(b->seen, 9);
}

TEST_F(ObjectDefTest, VariablesAreWrittenByNameButWorkedOutValuesAreNot) {
    Mover* m = create<Mover>(0, 0);
    EXPECT_TRUE(m->set_variable("speed", 6));
    EXPECT_TRUE(m->set_variable("hp", 2));  // a parent's field
    EXPECT_FALSE(m->set_variable("twice", 1));
    EXPECT_FALSE(m->set_variable("value", 1));
    EXPECT_EQ(m->speed, 6);
    EXPECT_EQ(m->hp, 2);
}

TEST_F(ObjectDefTest, InstanceChangeKeepsTheVariablesTheNewObjectHas) {
    Mover* m = create<Mover>(10, 20);
    const int id = m->id;
    m->hp = 1;
    m->seen = 4;
    m->speed = 9;
    r.with_instance(*m, [](Instance&) { instance_change(ids::coin, false); });
    auto* c = dynamic_cast<Coin*>(r.find_id(id));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->seen, 4) << "same-named variable kept";
    EXPECT_EQ(c->value, 5) << "the new object's own variable starts at its default";
    EXPECT_EQ(c->x, 10);

    // Back to a Base with events: Create resets hp, the kept `seen` stays.
    c->value = 7;
    r.with_instance(*c, [](Instance&) { instance_change(ids::base, true); });
    auto* b = dynamic_cast<Base*>(r.find_id(id));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->seen, 4);
    EXPECT_EQ(b->hp, 3);
    EXPECT_EQ(b->depth, 7) << "the new object's settings are taken";
}

// Text fields are listed like numbers: dumped as text in their place, given their declared
// value by a Create that resets them, written by name only as text, and carried over by
// instance_change to a same-named text field.
TEST_F(ObjectDefTest, TextFieldsAreDumpedResetAndCarriedOver) {
    using Texts = std::vector<std::pair<std::string, std::string>>;
    Mover* m = create<Mover>(0, 0);
    const int id = m->id;
    m->label = "typed";
    EXPECT_EQ(dump_texts(*m), (Texts{{"label", "typed"}}));
    EXPECT_EQ(dump(*m), (Vars{{"hp", 3}, {"seen", 0}, {"speed", 2}, {"twice", 4}}));
    EXPECT_FALSE(m->set_variable("label", 1));
    EXPECT_FALSE(m->set_text_variable("hp", "1"));
    EXPECT_TRUE(m->set_text_variable("label", "named"));
    EXPECT_EQ(m->label, "named");
    r.with_instance(*m, [](Instance&) { event_perform(ev_create, 0); });
    EXPECT_EQ(m->label, "base");

    m->label = "kept";
    r.with_instance(*m, [](Instance&) { instance_change(ids::coin, false); });
    auto* c = dynamic_cast<Coin*>(r.find_id(id));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->label, "kept");
    EXPECT_EQ(dump_texts(*c), (Texts{{"label", "kept"}}));
}

}  // namespace
