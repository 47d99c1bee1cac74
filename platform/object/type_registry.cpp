/*
 * Stores one entry per C++ type and answers look-ups by name with linear searches. Entries are
 * held by unique_ptr, so the references kept by typeOf() and the base pointers stay valid as the
 * list grows.
 */
#include "platform/object/type_registry.h"

#include <algorithm>

namespace dd {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    // The derived type is searched first, so a name it registers again hides the base's.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == n)
                return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& o : t->ops)
            if (o.name == n)
                return &o;
    return nullptr;
}

const StaticInfo* TypeInfo::staticField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& s : t->statics)
            if (s.name == n)
                return &s;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on first call, so static Register objects can use it whatever order their files are
    // initialised in.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name)
            return t.get();
    return nullptr;
}

TypeInfo& TypeRegistry::entry(std::type_index type) {
    for (auto& t : types_)
        if (t->cppType == type)
            return *t;
    // The new entry's name is empty, which tells typeOf() to fill in the rest.
    types_.push_back(std::make_unique<TypeInfo>());
    types_.back()->cppType = type;
    return *types_.back();
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_)
        out.push_back(t.get());
    return out;
}

}  // namespace dd
