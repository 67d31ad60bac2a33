/*
 * Holds the journal shared by all probes and registers the names by which scene data and delayed
 * calls reach a probe's fields and operations.
 */
#include "Probe.h"

namespace pulp::test {

std::vector<std::string>& Probe::journal() {
  static std::vector<std::string> j;
  return j;
}

void Probe::registerType() {
  ComponentRegistry::instance()
      .add<Probe>("Probe")
      .field("label", &Probe::label)
      .field("target", &Probe::target)
      .field("count", &Probe::count)
      .op("ping", &Probe::ping)
      .op("say", &Probe::say)
      .op("add", &Probe::add)
      .op("point", &Probe::point);
}

}  // namespace pulp::test
