/*
 * Finds component types, their fields and their operations by name, and calls operations chosen at
 * run time. Insertion hands out a type's description for the caller to fill; both ways of calling
 * then go from a component's type name to that description and on to the operation. A failed call
 * ends in a log line, not an exception.
 */
#include "platform/Registry.h"

#include "platform/Log.h"

namespace pulp {

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
  for (const auto& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::op(std::string_view opName) const {
  auto it = ops.find(opName);
  return it == ops.end() ? nullptr : &it->second;
}

ComponentRegistry& ComponentRegistry::instance() {
  static ComponentRegistry registry;
  return registry;
}

TypeInfo& ComponentRegistry::insert(const char* name, const std::type_info& type) {
  auto it = byName_.find(std::string_view(name));
  if (it != byName_.end()) {
    // Registered before: describe it afresh (registration functions may run once per engine).
    it->second->fields.clear();
    it->second->ops.clear();
    // The same TypeInfo is handed back, so pointers to it from find stay valid, while pointers to
    // its old fields and operations do not.
    return *it->second;
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  TypeInfo& ref = *info;
  // byName_ owns the TypeInfo and byType_ only points at it; the heap object keeps its address
  // when the unique_ptr moves.
  byType_[std::type_index(type)] = &ref;
  byName_.emplace(name, std::move(info));
  return ref;
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::find(const std::type_info& type) const {
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? nullptr : it->second;
}

bool callOperation(Component& component, std::string_view op, const OpArg& arg) {
  const TypeInfo* type = ComponentRegistry::instance().find(component.typeName());
  const OperationInfo* info = type ? type->op(op) : nullptr;
  if (!info) {
    Log::error("no operation " + std::string(op) + " on " + component.typeName() + " of \"" +
               component.object().name() + "\"");
    return false;
  }
  info->call(component, arg);
  return true;
}

void OperationCall::operator()() const {
  if (!target) {
    Log::error("call of " + op + ": its target is gone");
    return;
  }
  for (Component* c : target.components()) {
    if (!typeName.empty() && c->typeName() != typeName) continue;
    const TypeInfo* type = ComponentRegistry::instance().find(c->typeName());
    if (const OperationInfo* info = type ? type->op(op) : nullptr) {
      // The first match takes the call and ends the search, so a second component with the same
      // operation is not called.
      info->call(*c, arg);
      return;
    }
  }
  Log::error("call of " + op + ": no component of \"" + target.name() + "\" has it");
}

}  // namespace pulp
