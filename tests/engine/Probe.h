/*
 * Provides a component for the engine tests that records what is done to it. Lifecycle and sensor
 * steps and most operations go through one helper that puts the probe's label in front, so entries
 * of several probes can be told apart in the shared journal; updates and add only change a
 * counter.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp::test {

/// A component that writes every lifecycle step it gets into one shared journal, as "name:step".
class Probe : public Component {
 public:
  static std::vector<std::string>& journal();
  static void registerType();

  std::string label = "probe";
  SceneObject target;
  std::int32_t count = 0;

  void onLoad() override { note("load"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  // Counted and not journalled, so a test can find the start step as the last entry after a frame.
  void onUpdate() override { ++updates; }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void onSensorBegin(const Contact& c) override { note("begin " + std::string(c.otherTag)); }
  void onSensorStay(const Contact& c) override { note("stay " + std::string(c.otherTag)); }
  void onSensorEnd(const Contact& c) override { note("end " + std::string(c.otherTag)); }

  void ping() { note("ping"); }
  void say(std::string text) { note("say " + text); }
  void add(double n) { count += static_cast<std::int32_t>(n); }
  void point(SceneObject o) { note("point " + o.name()); }

  int updates = 0;

 private:
  void note(const std::string& step) { journal().push_back(label + ":" + step); }
};

}  // namespace pulp::test
