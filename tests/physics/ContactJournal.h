#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Physics.h"

namespace pulp::test {

/// Writes every trigger contact and pointer press its object gets into one shared journal, as
/// "label:begin tag@otherName". With `onBegin` it takes the other object of every contact that begins out of
/// the world from inside the report: "deactivate" deactivates it, "dropBody" disables its Body (its collider
/// stays, static).
class ContactJournal : public Component {
 public:
  static std::vector<std::string>& entries();
  /// The entries of one label, without the label.
  static std::vector<std::string> of(const std::string& label);
  static void registerType();

  std::string label = "journal";
  std::string onBegin;

  void onSensorBegin(const Contact& c) override;
  void onSensorStay(const Contact& c) override { note("stay", c); }
  void onSensorEnd(const Contact& c) override { note("end", c); }
  void onPointerDown() override { entries().push_back(label + ":down"); }
  void onPointerUp() override { entries().push_back(label + ":up"); }

 private:
  void note(const char* step, const Contact& c) {
    entries().push_back(label + ":" + step + " " + std::string(c.otherTag) + "@" + c.other.name());
  }
};

}  // namespace pulp::test
