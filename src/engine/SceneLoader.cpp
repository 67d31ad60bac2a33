/*
 * Turns a parsed JSON scene into objects in the object store, in two passes. The first pass walks
 * the tree, creates the objects and components and queues the component fields; the second
 * converts and sets those fields, so a reference may name an object that comes later in the file.
 * Errors are thrown from any depth with the path where they arose, and the outer call turns them
 * into one message and destroys what was built. The queue points into the JSON document, which
 * must stay alive and unchanged during the build.
 */
#include "engine/SceneLoader.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/ObjectStore.h"
#include "platform/Registry.h"

namespace pulp {
namespace {

using nlohmann::json;

// Not derived from std::exception, so the catch blocks that add a path let it through and a
// message gets its path only once.
struct LoadError {
  std::string message;
};

// Names and keys in the message come from the file; a line break or another control character in one must
// not split the log line, and a huge name must not fill the log.
constexpr std::size_t kMaxMessage = 500;
// The game's scenes nest a handful of levels. The builder and the object store walk trees recursively, so a
// file nested thousands deep would run the stack out; such a file is refused.
constexpr int kMaxDepth = 64;

// The limit counts input bytes before escaping, so the result can be longer: 500 line breaks
// become 1000 characters. The cut can also fall inside a multi-byte character.
std::string oneLine(std::string_view message) {
  std::string out;
  for (char c : message.substr(0, kMaxMessage)) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      // The cast below matters where char is signed: bytes of 0x80 and up would be negative there,
      // and UTF-8 text would turn into question marks.
      out += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') {
      out += '?';
    } else {
      out += c;
    }
  }
  if (message.size() > kMaxMessage) out += "...";
  return out;
}

// A reference to an object by path, resolved once every object of the scene exists.
struct PendingField {
  // All three pointers are borrowed: the component belongs to the object store, the field to its
  // TypeInfo and the value to the JSON document. Registering the type again before the field is
  // set would leave the field pointer dangling.
  Component* component;
  const FieldInfo* field;
  const json* value;
  std::string where;
};

// Serves one build only, because its lists are never reset. The caller must call rollback when run
// throws.
class Builder {
 public:
  Builder(std::string file, int sceneId) : file_(std::move(file)), sceneId_(sceneId) {}

  std::vector<SceneObject> run(const json& doc) {
    if (!doc.is_object()) fail("", "a scene is a JSON object");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (it.key() != "name" && it.key() != "objects") fail("", "unknown key \"" + it.key() + "\"");
    }
    const json* objects = doc.contains("objects") ? &doc["objects"] : nullptr;
    if (!objects || !objects->is_array()) fail("", "\"objects\" must be a list");
    for (const json& o : *objects) roots_.push_back(object(o, {}, "", 1));
    // Starts only after the whole tree exists. Fields are set in the order they were queued, so
    // those of a parent come before those of its children.
    for (const PendingField& p : pending_) assign(p);
    return roots_;
  }

  // Goes through built_ rather than roots_, because a root enters roots_ only once its whole
  // subtree has succeeded; a half-built tree would be missed otherwise.
  void rollback() {
    for (SceneObject o : built_) ObjectStore::instance().destroyNow(o);
  }

 private:
  [[noreturn]] void fail(const std::string& where, const std::string& what) {
    // An empty place reads as "scene", giving for instance "a.json: scene: unknown key "x"". The
    // whole text goes through oneLine, as any part of it may come from the file.
    throw LoadError{oneLine(file_ + ": " + (where.empty() ? std::string("scene") : where) + ": " + what)};
  }

  // A whole number within 32 bits; a fraction or a number out of range is refused rather than cut.
  static std::int32_t wholeNumber(const json& v) {
    // Unsigned values are tested before any signed conversion: 18446744073709551615 read as a
    // signed 64-bit number would come out as -1 and pass the range test below.
    if (v.is_number_unsigned()) {
      if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
        throw std::invalid_argument("want a whole number within 32 bits");
      return static_cast<std::int32_t>(v.get<std::uint64_t>());
    }
    // The test goes by how the number is stored, so 3.0 is refused just as 3.5 is.
    if (!v.is_number_integer()) throw std::invalid_argument("want a whole number");
    const std::int64_t n = v.get<std::int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) throw std::invalid_argument("want a whole number within 32 bits");
    return static_cast<std::int32_t>(n);
  }

  // A single number sets x and y alike, and a missing z comes from the fallback. With the fallback
  // {1, 1, 1} used for scale, 2 gives {2, 2, 1} and [3, 4] gives {3, 4, 1}. An element that is not
  // a number throws a json exception, which the callers turn into a message with a path.
  static Vec3 vec3(const json& v, Vec3 fallback) {
    if (v.is_number()) return {v.get<float>(), v.get<float>(), fallback.z};
    if (!v.is_array() || v.size() < 2 || v.size() > 3)
      throw std::invalid_argument("want [x, y] or [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : fallback.z};
  }

  // Builds one object and then, by recursion, everything below it. The object's own settings come
  // first, then its components, then its children, so a child's parent is already set up when the
  // child is made.
  SceneObject object(const json& o, SceneObject parent, const std::string& parentPath, int depth) {
    if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) {
      fail(parentPath, "every object needs a \"name\"");
    }
    // Checked before the object is created. Roots have depth 1, so 64 levels are accepted and an
    // object on the 65th is refused.
    if (depth > kMaxDepth)
      fail(parentPath, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
    const std::string name = o["name"].get<std::string>();
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ObjectStore& store = ObjectStore::instance();
    SceneObject self = store.create(name, sceneId_);
    // Recorded before anything else can fail, so that rollback reaches this object whatever goes
    // wrong below.
    built_.push_back(self);
    if (parent) store.setParent(self, parent, false);
    // When two objects share a path, the first one built keeps it, and references to that path
    // lead to the first.
    if (!paths_.count(path)) paths_[path] = self;
    auto* n = store.node(self);
    try {
      for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        // These keys have their own handling outside the loop; listing them here keeps them from
        // being refused as unknown.
        if (key == "name" || key == "components" || key == "children") continue;
        if (key == "tag") {
          n->tag = v.get<std::string>();
        } else if (key == "active") {
          n->activeSelf = v.get<bool>();
        } else if (key == "position") {
          n->position = vec3(v, {});
        } else if (key == "rotation") {
          n->euler = {0, 0, v.get<float>()};
        } else if (key == "scale") {
          n->scale = vec3(v, {1, 1, 1});
        } else if (key == "layer") {
          n->layer = wholeNumber(v);
        } else {
          fail(path, "unknown key \"" + key + "\"");
        }
      }
    } catch (const json::exception& e) {
      fail(path, e.what());
    } catch (const std::invalid_argument& e) {
      fail(path, e.what());
    }
    if (o.contains("components")) {
      if (!o["components"].is_array()) fail(path, "\"components\" must be a list");
      for (const json& c : o["components"]) component(c, self, path);
    }
    if (o.contains("children")) {
      if (!o["children"].is_array()) fail(path, "\"children\" must be a list");
      for (const json& c : o["children"]) object(c, self, path, depth + 1);
    }
    return self;
  }

  // Attaches the component at once but only queues its fields, checking that each one exists. The
  // enabled flag refers to no other object, so it is applied right away.
  void component(const json& c, SceneObject owner, const std::string& path) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      fail(path, "every component needs a \"type\"");
    }
    const std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = ComponentRegistry::instance().find(typeName);
    if (!type) fail(path, "unknown component type " + typeName);
    std::unique_ptr<Component> made = type->create();
    // Taken before the move below, which leaves made empty; from then on the store owns the
    // component.
    Component* comp = made.get();
    ObjectStore::instance().attach(owner, std::move(made));
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "enabled") {
        if (!it.value().is_boolean()) fail(path, typeName + ".enabled must be true or false");
        comp->setEnabled(it.value().get<bool>());
        continue;
      }
      const FieldInfo* field = type->field(it.key());
      if (!field) fail(path, typeName + " has no field " + it.key());
      // Stores the address of the value inside the document, not a copy. The place is spelled out
      // now because the object path is not kept anywhere else for the second pass.
      pending_.push_back({comp, field, &it.value(), path + ": " + typeName + "." + it.key()});
    }
  }

  // Null and an empty string both mean no object and give an empty handle; any other path must
  // exist. Paths start at a root, as in "Menu/Play", and are not relative to the object that holds
  // the reference.
  SceneObject resolve(const json& v, const std::string& where) {
    if (v.is_null()) return {};
    if (!v.is_string()) fail(where, "an object reference is a path string");
    const std::string p = v.get<std::string>();
    if (p.empty()) return {};
    auto it = paths_.find(p);
    if (it == paths_.end()) fail(where, "no object at path \"" + p + "\"");
    return it->second;
  }

  // Accepts hex text or a list of numbers, with alpha 1 when it is left out. "#ff8000" gives
  // 255/255, 128/255 and 0/255, about {1, 0.502, 0, 1}. Numbers in a list are taken as they are,
  // not divided by 255.
  static Color color(const json& v) {
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        throw std::invalid_argument("want #rrggbb or #rrggbbaa");
      auto byte = [&](int at) {
        return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
      };
      return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    }
    if (!v.is_array() || v.size() < 3 || v.size() > 4) throw std::invalid_argument("want [r, g, b, a]");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
            v.size() == 4 ? v[3].get<float>() : 1.0f};
  }

  // Checks a call while loading, with the same search OperationCall uses when it runs: the first
  // component that matches the optional type name and has the operation. A wrong target, operation
  // or argument kind thus stops the load instead of showing up when the call is made.
  OperationCall call(const json& v, const std::string& where) {
    if (!v.is_object() || !v.contains("target") || !v.contains("op")) {
      fail(where, "a call needs \"target\" and \"op\"");
    }
    OperationCall out;
    out.target = resolve(v["target"], where);
    if (!out.target) fail(where, "a call needs a target");
    out.op = v["op"].get<std::string>();
    if (v.contains("component")) out.typeName = v["component"].get<std::string>();
    ArgKind wanted = ArgKind::None;
    bool found = false;
    for (Component* c : out.target.components()) {
      if (!out.typeName.empty() && c->typeName() != out.typeName) continue;
      const TypeInfo* t = ComponentRegistry::instance().find(c->typeName());
      if (const OperationInfo* op = t ? t->op(out.op) : nullptr) {
        wanted = op->arg;
        found = true;
        break;
      }
    }
    if (!found) {
      fail(where, "no component" + (out.typeName.empty() ? std::string() : " " + out.typeName) + " of \"" +
                      out.target.name() + "\" has operation " + out.op);
    }
    // A missing argument is treated as null, and both count as ArgKind::None.
    const json arg = v.contains("arg") ? v["arg"] : json();
    ArgKind given = ArgKind::None;
    if (arg.is_string()) {
      out.arg = arg.get<std::string>();
      given = ArgKind::String;
    } else if (arg.is_number()) {
      out.arg = arg.get<double>();
      given = ArgKind::Number;
    } else if (arg.is_object() && arg.contains("object")) {
      out.arg = resolve(arg["object"], where);
      given = ArgKind::Object;
    } else if (!arg.is_null()) {
      fail(where, "a call's \"arg\" is a string, a number or {\"object\": path}");
    }
    // The kinds must match exactly: an operation without an argument refuses one, and a number is
    // not accepted for a string.
    if (given != wanted) fail(where, "operation " + out.op + " takes another kind of argument");
    return out;
  }

  // Converts the JSON value to the type the field's kind asks for, then sets it. Conversion errors
  // get the field's place added here; those from resolve and call already carry it.
  void assign(const PendingField& p) {
    const json& v = *p.value;
    FieldValue value;
    try {
      switch (p.field->kind) {
        case FieldKind::Int:
          value = wholeNumber(v);
          break;
        case FieldKind::Float:
          if (!v.is_number()) throw std::invalid_argument("want a number");
          // Whole numbers are accepted here too, while an Int field refuses fractions.
          value = v.get<float>();
          break;
        case FieldKind::Bool:
          if (!v.is_boolean()) throw std::invalid_argument("want true or false");
          value = v.get<bool>();
          break;
        case FieldKind::String:
          value = v.get<std::string>();
          break;
        case FieldKind::Sprite:
          value = v.is_null() ? Sprite() : Sprite::fromAsset(v.get<std::string>());
          break;
        case FieldKind::Object:
          value = resolve(v, p.where);
          break;
        case FieldKind::Color:
          value = color(v);
          break;
        case FieldKind::Vec2: {
          // Shares the rules of vec3, so one number fills both axes and a third element is read
          // and dropped.
          const Vec3 v3 = vec3(v, {});
          value = Vec2{v3.x, v3.y};
          break;
        }
        case FieldKind::Vec3:
          value = vec3(v, {});
          break;
        case FieldKind::ObjectList: {
          std::vector<SceneObject> list;
          // Looping over a JSON null runs zero times and over a single string once, so null gives
          // an empty list and "Menu/Play" a list of one.
          for (const json& item : v) list.push_back(resolve(item, p.where));
          value = std::move(list);
          break;
        }
        case FieldKind::SpriteList: {
          std::vector<Sprite> list;
          for (const json& item : v) list.push_back(Sprite::fromAsset(item.get<std::string>()));
          value = std::move(list);
          break;
        }
        case FieldKind::StringList:
          value = v.get<std::vector<std::string>>();
          break;
        case FieldKind::Vec2List: {
          std::vector<Vec2> list;
          if (!v.is_array()) throw std::invalid_argument("want a list of [x, y] points");
          for (const json& item : v) {
            const Vec3 v3 = vec3(item, {});
            list.push_back({v3.x, v3.y});
          }
          value = std::move(list);
          break;
        }
        case FieldKind::Calls: {
          std::vector<OperationCall> list;
          if (!v.is_array()) throw std::invalid_argument("want a list of calls");
          for (const json& item : v) list.push_back(call(item, p.where));
          value = std::move(list);
          break;
        }
      }
    } catch (const json::exception& e) {
      fail(p.where, e.what());
    } catch (const std::invalid_argument& e) {
      fail(p.where, e.what());
    } catch (const std::out_of_range& e) {
      fail(p.where, e.what());
    }
    // Outside the try block, so an exception thrown by the setter is reported by build with the
    // file label but without the field's place.
    p.field->set(*p.component, std::move(value));
  }

  std::string file_;
  int sceneId_;
  std::vector<SceneObject> roots_;
  std::vector<SceneObject> built_;
  // Full path from the root to the object, filled in the first pass and complete before resolve
  // reads it.
  std::map<std::string, SceneObject> paths_;
  std::vector<PendingField> pending_;
};

}  // namespace

// Writes to error only on failure. A file that cannot be opened and text that cannot be parsed
// both give an empty result.
std::optional<json> SceneLoader::readFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    return json::parse(text.str());
  } catch (const json::parse_error& e) {
    error = file.string() + ": bad JSON: " + e.what();
    return std::nullopt;
  }
}

std::optional<std::vector<SceneObject>> SceneLoader::build(const json& doc, const std::string& fileLabel,
                                                           int sceneId, std::string& error) {
  // Declared outside the try block so that its list of built objects is still there for rollback
  // after an exception.
  Builder builder(fileLabel, sceneId);
  try {
    return builder.run(doc);
  } catch (const LoadError& e) {
    error = e.message;
  } catch (const std::exception& e) {
    error = oneLine(fileLabel + ": " + e.what());
  }
  builder.rollback();
  return std::nullopt;
}

}  // namespace pulp
