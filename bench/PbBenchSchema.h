/*
 * Builds the schema in memory instead of parsing a .proto text. HeroFile assembles the descriptor
 * message by message, and HeroDescriptorSet wraps that result in a set and serializes it to bytes.
 * kHeroTable holds a matching value as Lua source, so its keys must agree with the field names
 * declared here. Nothing is cached: each call builds a fresh descriptor.
 */
#pragma once
// The typical 30-field game message the protobuf benchmarks share: a hero
// with scalars of most kinds, a nested position, a bag of items and a
// packed list of skills. Built as a FileDescriptorProto so that libprotobuf
// and the Lua modules read the same schema.

#include <google/protobuf/descriptor.pb.h>

#include <string>

namespace orv::bench {

// Item and Vec go in as siblings of Hero at file level, which is why Hero can refer to them as
// .game.Item and .game.Vec. Changing the package name means changing those two references too.
inline google::protobuf::FileDescriptorProto HeroFile() {
    using google::protobuf::FieldDescriptorProto;
    google::protobuf::FileDescriptorProto file;
    file.set_name("hero.proto");
    file.set_package("game");
    file.set_syntax("proto3");
    // Appends one field. typeName is needed just for message fields; scalars leave it null so that
    // no type name is set. A field that isn't repeated gets LABEL_OPTIONAL, which is also how
    // proto3 describes a plain singular field.
    auto add = [](google::protobuf::DescriptorProto* message, const char* name, int number,
                  FieldDescriptorProto::Type type, const char* typeName = nullptr,
                  bool repeated = false) {
        FieldDescriptorProto* field = message->add_field();
        field->set_name(name);
        field->set_number(number);
        field->set_type(type);
        field->set_label(repeated ? FieldDescriptorProto::LABEL_REPEATED
                                  : FieldDescriptorProto::LABEL_OPTIONAL);
        if (typeName != nullptr) {
            field->set_type_name(typeName);
        }
    };
    auto* item = file.add_message_type();
    item->set_name("Item");
    add(item, "id", 1, FieldDescriptorProto::TYPE_INT32);
    add(item, "count", 2, FieldDescriptorProto::TYPE_INT32);
    add(item, "name", 3, FieldDescriptorProto::TYPE_STRING);
    auto* vec = file.add_message_type();
    vec->set_name("Vec");
    add(vec, "x", 1, FieldDescriptorProto::TYPE_FLOAT);
    add(vec, "y", 2, FieldDescriptorProto::TYPE_FLOAT);
    add(vec, "z", 3, FieldDescriptorProto::TYPE_FLOAT);
    auto* hero = file.add_message_type();
    hero->set_name("Hero");
    // Order matters here, because a field's number comes from its position in the table: id gets
    // 1, flags 15, score 16 and s10 27. Inserting a row in the middle renumbers those after it and
    // so changes the wire format. Numbers up to 15 take a one-byte tag, later ones two bytes.
    const struct {
        const char* name;
        FieldDescriptorProto::Type type;
    } scalars[] = {
        {"id", FieldDescriptorProto::TYPE_INT32},     {"name", FieldDescriptorProto::TYPE_STRING},
        {"level", FieldDescriptorProto::TYPE_INT32},  {"exp", FieldDescriptorProto::TYPE_INT64},
        {"hp", FieldDescriptorProto::TYPE_INT32},     {"mp", FieldDescriptorProto::TYPE_INT32},
        {"atk", FieldDescriptorProto::TYPE_INT32},    {"def", FieldDescriptorProto::TYPE_INT32},
        {"speed", FieldDescriptorProto::TYPE_FLOAT},  {"online", FieldDescriptorProto::TYPE_BOOL},
        {"guild", FieldDescriptorProto::TYPE_STRING}, {"vip", FieldDescriptorProto::TYPE_INT32},
        {"gold", FieldDescriptorProto::TYPE_INT64},   {"diamond", FieldDescriptorProto::TYPE_INT64},
        {"flags", FieldDescriptorProto::TYPE_UINT32}, {"score", FieldDescriptorProto::TYPE_DOUBLE},
        {"title", FieldDescriptorProto::TYPE_STRING}, {"s1", FieldDescriptorProto::TYPE_SINT32},
        {"s2", FieldDescriptorProto::TYPE_SINT32},    {"s3", FieldDescriptorProto::TYPE_UINT32},
        {"s4", FieldDescriptorProto::TYPE_UINT32},    {"s5", FieldDescriptorProto::TYPE_INT32},
        {"s6", FieldDescriptorProto::TYPE_INT32},     {"s7", FieldDescriptorProto::TYPE_INT32},
        {"s8", FieldDescriptorProto::TYPE_INT32},     {"s9", FieldDescriptorProto::TYPE_INT32},
        {"s10", FieldDescriptorProto::TYPE_INT32},
    };
    int number = 1;
    for (const auto& s : scalars) {
        add(hero, s.name, number++, s.type);
    }
    // The counter carries on from the 27 scalars, so pos is 28, bag 29 and skills 30. The leading
    // dot makes the type name fully qualified, so it resolves from the root and not relative to
    // Hero.
    add(hero, "pos", number++, FieldDescriptorProto::TYPE_MESSAGE, ".game.Vec");
    add(hero, "bag", number++, FieldDescriptorProto::TYPE_MESSAGE, ".game.Item", true);
    // Packed without any option being set, since proto3 packs repeated numeric fields by default.
    add(hero, "skills", number++, FieldDescriptorProto::TYPE_INT32, nullptr, true);
    return file;
}

inline std::string HeroDescriptorSet() {
    // One file is enough for a complete set, as hero.proto imports nothing.
    google::protobuf::FileDescriptorSet set;
    *set.add_file() = HeroFile();
    return set.SerializeAsString();
}

// The hero as a Lua table constructor.
inline const char* kHeroTable = R"lua({
    id = 10001, name = "Aranel", level = 57, exp = 1234567, hp = 8800, mp = 3200, atk = 950,
    def = 610, speed = 5.5, online = true, guild = "Night Watch", vip = 7, gold = 98765432,
    diamond = 4321, flags = 0x55, score = 1234.5, title = "Dragonslayer", s1 = -3, s2 = 12,
    s3 = 40000, s4 = 7, s5 = 1, s6 = 2, s7 = 3, s8 = 4, s9 = 5, s10 = 6,
    pos = {x = 10.5, y = 0, z = -3.25},
    bag = {{id = 1, count = 3, name = "potion"}, {id = 2, count = 1, name = "sword"},
           {id = 3, count = 20, name = "arrow"}, {id = 4, count = 1, name = "shield"},
           {id = 5, count = 2, name = "scroll"}},
    skills = {101, 102, 103, 201, 202, 301, 302, 303},
})lua";

}  // namespace orv::bench
