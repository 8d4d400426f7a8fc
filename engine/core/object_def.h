// One definition per object. An object's C++ type states what the object table needs:
//
//   struct obj_coin : engine::Instance {
//       static constexpr int index = ids::obj_coin;
//       static constexpr std::string_view name = "obj_coin";
//       using parent = engine::no_parent;      // or the parent object's C++ type
//       double value = 1;
//       static engine::FieldList<obj_coin> fields() {
//           static constexpr engine::Field<obj_coin> list[] = {
//               {"value", &obj_coin::value, engine::reset},
//           };
//           return list;
//       }
//       static void define(engine::ObjectDef& d);  // sprite, depth, flags, handlers
//   };
//
// and `objects.define<obj_coin>()` registers it. The field list names the object's own
// variables: the state dump lists them (the parent's first), instance_change carries them
// over by name, and engine::reset_fields() gives the ones marked `reset` their declared
// values again (for a Create that only assigns constants). Objects without code or
// variables of their own are rows of a table instead (ObjectRow).
#pragma once
#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/instance.h"
#include "engine/core/value.h"

namespace engine {

struct ObjectDef;

// The parent of an object that has none.
struct no_parent {
    static constexpr int index = -1;
};

// Marks a field that the object's Create sets back to the value it is declared with.
struct ResetTag {};
inline constexpr ResetTag reset{};

// Lists a run of numbers as `name[0]`, `name[1]`, ...: how the dump shows values held in
// a list or an array.
template <class Range>
void describe_numbers(VarSink& out, std::string_view name, const Range& values) {
    std::size_t k = 0;
    for (const auto v : values) {
        out.number(std::string(name) + "[" + std::to_string(k++) + "]", static_cast<double>(v));
    }
}
// The same for texts.
template <class Range>
void describe_texts(VarSink& out, std::string_view name, const Range& values) {
    std::size_t k = 0;
    for (const auto& v : values) out.text(std::string(name) + "[" + std::to_string(k++) + "]", v);
}

// Lists a dynamic value under `name`: a real as a number, a text as a text, an array element
// by element (`name[i]`, rows as `name[row][i]`), a handle as "pointer N" and undefined as
// "undefined" (an array inside itself is cut off as "...").
void describe_value(VarSink& out, const std::string& name, const Value& v);

// One variable of an object: a number or text member, a number worked out for the dump, or
// values held in a list that the dump shows each under its place (the last two are for the
// dump only: never written, never carried over).
template <class T>
struct Field {
    constexpr Field(std::string_view n, double T::*m) : name(n), member(m) {}
    constexpr Field(std::string_view n, double T::*m, ResetTag)
        : name(n), member(m), resets(true) {}
    constexpr Field(std::string_view n, std::string T::*m) : name(n), text(m) {}
    constexpr Field(std::string_view n, std::string T::*m, ResetTag)
        : name(n), text(m), resets(true) {}
    constexpr Field(std::string_view n, double (T::*worked_out)() const)
        : name(n), derived(worked_out) {}
    constexpr Field(std::string_view n, std::vector<double> T::*m) : name(n), numbers(m) {}
    // Values in another shape (arrays, texts, points): the member lists them under the
    // name it is given.
    constexpr Field(std::string_view n, void (T::*lister)(VarSink&, std::string_view) const)
        : name(n), lists(lister) {}
    double read(const T& self) const {
        return member != nullptr ? self.*member : (self.*derived)();
    }
    void describe(const T& self, VarSink& out) const {
        if (text != nullptr) {
            out.text(name, self.*text);
        } else if (numbers != nullptr) {
            describe_numbers(out, name, self.*numbers);
        } else if (lists != nullptr) {
            (self.*lists)(out, name);
        } else {
            out.number(name, read(self));
        }
    }

    std::string_view name;
    double T::*member = nullptr;
    std::string T::*text = nullptr;
    bool resets = false;
    double (T::*derived)() const = nullptr;
    std::vector<double> T::*numbers = nullptr;
    void (T::*lists)(VarSink&, std::string_view) const = nullptr;
};

template <class T>
using FieldList = std::span<const Field<T>>;

// An object without code or variables of its own: one row of a table. Its instances are of
// its parent's C++ type, so the parent must be defined first.
struct ObjectRow {
    int index = -1;
    std::string_view name;
    int parent = no_parent::index;
    int sprite = -1;
    double depth = 0;
    bool visible = true;
    int mask = -1;
    bool solid = false;
    bool persistent = false;
};

namespace object_detail {

template <class T>
concept HasFields = requires {
    T::fields();
};

// The type whose field list T sees: T itself, or the nearest ancestor that has one.
template <class T>
struct FieldOwner;
template <class U>
struct FieldOwner<FieldList<U>> {
    using type = U;
};
template <HasFields T>
using field_owner = typename FieldOwner<decltype(T::fields())>::type;

template <class P>
struct CppType {
    using type = P;
};
template <>
struct CppType<no_parent> {
    using type = Instance;
};

}  // namespace object_detail

// What a C++ type must state to be defined with ObjectTable::define<T>().
template <class T>
concept ObjectType = std::derived_from<T, Instance> && requires {
    { T::index } -> std::convertible_to<int>;
    { T::name } -> std::convertible_to<std::string_view>;
    typename T::parent;
};

// True when T declares define(ObjectDef&) itself (a child does not take its parent's
// sprite, flags or handlers: it inherits the handlers through the table). Not consteval:
// with the sanitizers on, the compiler will not compare two functions' addresses at
// compile time.
template <class T>
constexpr bool defines_itself() {
    using P = typename object_detail::CppType<typename T::parent>::type;
    if constexpr (!requires(ObjectDef & d) { T::define(d); }) {
        return false;
    } else if constexpr (!requires(ObjectDef & d) { P::define(d); }) {
        return true;
    } else {
        return &T::define != &P::define;
    }
}

// True when T declares its own field list.
template <class T>
consteval bool lists_own_fields() {
    if constexpr (object_detail::HasFields<T>) {
        return std::is_same_v<object_detail::field_owner<T>, T>;
    } else {
        return false;
    }
}

// Lists the fields T sees, its ancestors' first, as the state dump shows them.
template <class T>
void describe_fields(const T& self, VarSink& out) {
    if constexpr (object_detail::HasFields<T>) {
        using Owner = object_detail::field_owner<T>;
        using P = typename Owner::parent;
        if constexpr (!std::is_same_v<P, no_parent>) describe_fields<P>(self, out);
        for (const Field<Owner>& f : Owner::fields()) f.describe(self, out);
    }
}

// Writes the field of that name; false when T and its ancestors list none (or only a
// worked-out value) by that name.
template <class T>
bool assign_field(T& self, std::string_view name, double value) {
    if constexpr (object_detail::HasFields<T>) {
        using Owner = object_detail::field_owner<T>;
        for (const Field<Owner>& f : Owner::fields()) {
            if (f.name == name && f.member != nullptr) {
                self.*f.member = value;
                return true;
            }
        }
        using P = typename Owner::parent;
        if constexpr (!std::is_same_v<P, no_parent>) return assign_field<P>(self, name, value);
    }
    return false;
}

// Writes the text field of that name; false when T and its ancestors list none by that name.
template <class T>
bool assign_text_field(T& self, std::string_view name, std::string_view value) {
    if constexpr (object_detail::HasFields<T>) {
        using Owner = object_detail::field_owner<T>;
        for (const Field<Owner>& f : Owner::fields()) {
            if (f.name == name && f.text != nullptr) {
                self.*f.text = value;
                return true;
            }
        }
        using P = typename Owner::parent;
        if constexpr (!std::is_same_v<P, no_parent>) return assign_text_field<P>(self, name, value);
    }
    return false;
}

// Gives T's own fields marked `reset` the values they are declared with.
template <class T>
void reset_fields(T& self) {
    static_assert(lists_own_fields<T>(), "reset_fields needs the object's own field list");
    static const T declared{};
    for (const Field<T>& f : T::fields()) {
        if (!f.resets) continue;
        if (f.text != nullptr) {
            self.*f.text = declared.*f.text;
        } else {
            self.*f.member = declared.*f.member;
        }
    }
}

// An instance of T whose dump and by-name writes walk the field lists of T and its
// ancestors. The object table makes these for a T that sees a field list and does not
// write describe() itself.
template <class T>
class Listed final : public T {
public:
    void describe(VarSink& out) const override { describe_fields<T>(*this, out); }
    bool set_variable(std::string_view name, double value) override {
        return assign_field<T>(*this, name, value);
    }
    bool set_text_variable(std::string_view name, std::string_view value) override {
        return assign_text_field<T>(*this, name, value);
    }
};

// True when T (or an ancestor) writes describe() by hand.
template <class T>
constexpr bool describes_itself =
    !std::is_same_v<decltype(&T::describe), void (Instance::*)(VarSink&) const>;

template <class T>
std::unique_ptr<Instance> make_instance() {
    if constexpr (object_detail::HasFields<T> && !describes_itself<T>) {
        return std::make_unique<Listed<T>>();
    } else {
        return std::make_unique<T>();
    }
}

// The compile-time checks of a definition.
template <ObjectType T>
consteval bool check_definition() {
    using P = typename T::parent;
    if constexpr (!std::is_same_v<P, no_parent>) {
        static_assert(ObjectType<P>, "an object's parent must be an object type or no_parent");
        static_assert(std::is_base_of_v<P, T>,
                      "an object's C++ type must derive from its parent's C++ type");
        static_assert(P::index != T::index, "an object cannot be its own parent");
    }
    static_assert(!object_detail::HasFields<T> || !describes_itself<T>,
                  "an object with a field list gets its dump from it: drop describe()");
    return true;
}

}  // namespace engine
