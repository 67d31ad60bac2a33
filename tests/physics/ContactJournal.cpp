/*
 * Keeps every journal's reports in one static list that outlives the scene objects, and filters it
 * by label for the tests.
 */
#include "ContactJournal.h"

#include "platform/Registry.h"

namespace pulp::test {

std::vector<std::string>& ContactJournal::entries() {
  static std::vector<std::string> list;
  return list;
}

std::vector<std::string> ContactJournal::of(const std::string& label) {
  std::vector<std::string> out;
  const std::string prefix = label + ":";
  for (const std::string& e : entries()) {
    // Searching back from position 0 tests only the start, so label "p" takes "p:begin line@line"
    // but not "pad:down".
    if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
  }
  return out;
}

void ContactJournal::onSensorBegin(const Contact& c) {
  note("begin", c);
  if (onBegin == "deactivate") c.other.setActive(false);
  if (Body* body = c.other.get<Body>(); body && onBegin == "dropBody") body->setEnabled(false);
}

void ContactJournal::registerType() {
  ComponentRegistry::instance()
      .add<ContactJournal>("ContactJournal")
      .field("label", &ContactJournal::label)
      .field("onBegin", &ContactJournal::onBegin);
}

}  // namespace pulp::test
