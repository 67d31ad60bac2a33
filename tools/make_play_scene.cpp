// Writes the play scene "2 GamePLay" with its 100 levels from the small table below.
//
//   make_play_scene --out assets/scenes/play.json
//
// A level is a jar of some width, one to four fill lines at growing heights, and two to four fruit buttons.
// The table gives each chapter of ten levels its fruit count, line count and line heights; inside a chapter
// the jar width cycles and the heights creep up, so every level differs and the game grows harder slowly.
#include <CLI/CLI.hpp>
#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

struct Fruit {
  const char* name;
  float radius;       // collider radius, px
  const char* juice;  // colour this fruit gives the juice
  bool polygon;       // a long piece (banana) is a polygon, the rest circles
};

constexpr Fruit kFruits[] = {
    {"strawberry", 14, "#e8343f", false}, {"orange", 17, "#ff9a1f", false},
    {"banana", 15, "#ffd93b", true},      {"kiwi", 15, "#7dc242", false},
    {"blueberry", 10, "#5b4bc4", false},  {"apple", 17, "#ff5a4e", false},
    {"watermelon", 18, "#ff4f6d", false}, {"pineapple", 16, "#ffc928", false},
    {"grape", 11, "#8e44ad", false},      {"lemon", 15, "#fff04a", false},
    {"cherry", 11, "#c4162a", false},     {"mango", 17, "#ffb627", false},
};
constexpr int kFruitCount = sizeof(kFruits) / sizeof(kFruits[0]);

struct Chapter {
  int fruits;     // fruit buttons
  int lines;      // fill lines
  float topLine;  // height of the highest line above the jar's inner bottom, px
  float creep;    // added to it per level inside the chapter, px
};

// Ten chapters of ten levels.
constexpr Chapter kChapters[10] = {
    {2, 1, 38, 2},  {2, 1, 58, 2},  {3, 2, 70, 2},  {3, 2, 84, 2},  {3, 2, 98, 2},
    {4, 3, 108, 2}, {4, 3, 120, 2}, {4, 3, 132, 2}, {4, 4, 142, 2}, {4, 4, 152, 2},
};
constexpr float kJarWidths[10] = {1.0f, 0.9f, 1.1f, 0.95f, 1.05f, 0.85f, 1.15f, 1.0f, 0.9f, 1.1f};

// Play scene geometry (canvas px, y up, origin at the centre).
constexpr float kJarY = 115;            // jar centre
constexpr float kJarInnerBottom = -23;  // top of the jar's floor
constexpr float kJarInnerHalf = 100;    // inner half width at width factor 1
constexpr float kSpawnY = 330;
constexpr float kSensorWidth = 36;  // width of a fill line's trigger strip
constexpr float kFruitRowY = -200;
constexpr int kLevels = 100;

json pos(float x, float y) {
  return json::array({x, y});
}

json image(const std::string& sprite, float w, float h, bool input = false) {
  json c = {{"type", "Image"}, {"size", {w, h}}, {"raycastTarget", input}};
  if (!sprite.empty()) c["sprite"] = sprite;
  return c;
}

json label(const std::string& text, float size, bool bold = true) {
  return {{"type", "TextLabel"}, {"text", text},       {"fontSize", size},
          {"bold", bold},        {"color", "#ffffff"}, {"outline", {0.25, 0.12, 0.02, 0.9}}};
}

json object(const std::string& name, json components = json::array(), json children = json::array()) {
  json o = {{"name", name}};
  if (!components.empty()) o["components"] = std::move(components);
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}

json fruitTemplate(const Fruit& f) {
  json collider = {{"type", "Collider"}, {"friction", 0.4}, {"bounciness", 0.05}, {"density", 1.0}};
  const float r = f.radius;
  collider["shape"] = "polygon";
  if (f.polygon) {
    // A curved piece: a flat hexagon, longer than it is tall.
    collider["points"] = json::array({pos(-1.3f * r, 0), pos(-0.7f * r, -0.6f * r), pos(0.7f * r, -0.6f * r),
                                      pos(1.3f * r, 0), pos(0.7f * r, 0.6f * r), pos(-0.7f * r, 0.6f * r)});
  } else {
    // A cut chunk: seven corners at slightly different distances, so that with the random tilt of each tap
    // the pieces tumble and spread across the jar instead of balancing in one column.
    constexpr float kCorners[7] = {1.0f, 0.86f, 0.97f, 0.9f, 1.04f, 0.88f, 0.95f};
    json points = json::array();
    for (int c = 0; c < 7; ++c) {
      const float a = 6.2831853f * static_cast<float>(c) / 7.0f;
      points.push_back(pos(r * kCorners[c] * std::cos(a), r * kCorners[c] * std::sin(a)));
    }
    collider["points"] = points;
  }
  const float drawn = f.radius * 2.4f;  // the picture has a soft outline around the body
  return {{"name", f.name},
          {"tag", "fruit"},
          {"components",
           {image(std::string("fruit/") + f.name + ".svg", drawn, drawn),
            collider,
            {{"type", "Body"}},
            {{"type", "Animator"}, {"controller", "fruit_piece.json"}, {"enabled", false}}}}};
}

json level(int n) {
  const Chapter& ch = kChapters[n / 10];
  const int k = n % 10;
  const float width = kJarWidths[k];
  const std::string path = "Game/Levels/Level " + std::to_string(n + 1);
  const float half = kJarInnerHalf * width;

  // The jar: its picture, and its walls as static boxes (left, right, floor).
  json walls = json::array();
  auto wall = [&](const std::string& name, float x, float y, float w, float h) {
    walls.push_back(
        {{"name", name},
         {"position", pos(x, y)},
         {"components", {{{"type", "Collider"}, {"shape", "box"}, {"size", {w, h}}, {"friction", 0.5}}}}});
  };
  wall("Left", -half - 10, 0, 20, 330);
  wall("Right", half + 10, 0, 20, 330);
  wall("Floor", 0, kJarInnerBottom - kJarY - 10, 2 * half + 40, 20);
  json jar = {{"name", "Jar"},
              {"position", pos(0, kJarY)},
              {"components", {image("blender/jar.svg", 240 * width, 320)}},
              {"children", walls}};

  // Fill lines, evenly spaced up to the chapter's top line.
  json lines = json::array();
  const float top = ch.topLine + ch.creep * static_cast<float>(k);
  const float lowest = std::min(28.0f, top);
  for (int i = 0; i < ch.lines; ++i) {
    const float h = ch.lines == 1 ? top : lowest + (top - lowest) * static_cast<float>(i) / (ch.lines - 1);
    lines.push_back({{"name", "Line " + std::to_string(i + 1)},
                     {"position", pos(0, kJarInnerBottom + h)},
                     {"components",
                      {image("blender/fill_line.svg", 2 * half, 8),
                       // Only the strip along the left wall notices fruit: pieces fall down the middle, so
                       // the line turns green when the pile has spread to the wall at that height, not when a
                       // piece merely drops past it.
                       {{"type", "Collider"},
                        {"shape", "box"},
                        {"size", {kSensorWidth, 6}},
                        {"offset", pos(-half + kSensorWidth / 2, 0)},
                        {"isTrigger", true}},
                       {{"type", "CheckLine"}}}}});
  }

  // Fruit buttons: a row of selectable controls whose child 1 is the tap counter.
  json fruits = json::array();
  const int first = (n * 5) % kFruitCount;
  const float spacing = 124;
  for (int i = 0; i < ch.fruits; ++i) {
    const Fruit& f = kFruits[(first + i * 7) % kFruitCount];
    const std::string op = "ClickFruit" + std::to_string(i % 3 + 1);
    const std::string self = path + "/Fruits/" + f.name;
    fruits.push_back(
        {{"name", f.name},
         {"position", pos((static_cast<float>(i) - (ch.fruits - 1) / 2.0f) * spacing, kFruitRowY)},
         {"components",
          {image("ui/fruit_button.svg", 108, 108, true),
           {{"type", "Button"},
            {"onClick",
             {{{"target", "Game"}, {"op", op}, {"arg", {{"object", std::string("Templates/") + f.name}}}}}}},
           {{"type", "Collider"}, {"shape", "box"}, {"size", {108, 108}}, {"isTrigger", true}},
           {{"type", "clickbutton"}},
           {{"type", "FruitColor"}, {"color", f.juice}}}},
         {"children",
          {object("Icon", {image(std::string("fruit/") + f.name + ".svg", 68, 68)}),
           {{"name", "Count"}, {"position", pos(30, -36)}, {"components", {label("x0", 24)}}}}}});
  }

  json parts = json::array({path + "/Jar"});
  json targets = json::array({"Game/machine/JarSlot"});
  for (int i = 0; i < ch.lines; ++i) {
    parts.push_back(path + "/Lines/Line " + std::to_string(i + 1));
    targets.push_back("Game/Lines");
  }
  return {{"name", "Level " + std::to_string(n + 1)},
          {"active", false},
          {"components", {{{"type", "LevelLayout"}, {"parts", parts}, {"targets", targets}}}},
          {"children",
           {jar,
            object("Lines", json::array(), lines),
            object("Fruits", json::array(), fruits),
            {{"name", "Title"},
             {"position", pos(48, 428)},
             {"components", {label("Level " + std::to_string(n + 1), 30)}}}}}};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the play scene with its 100 levels"};
  std::string out = "assets/scenes/play.json";
  std::string base = "assets/scenes/play.base.json";
  app.add_option("--out", out, "the scene file to write");
  app.add_option("--base", base, "the scene without its levels and fruit templates");
  CLI11_PARSE(app, argc, argv);

  std::ifstream in(base);
  if (!in) {
    std::cerr << "make_play_scene: cannot read " << base << "\n";
    return 1;
  }
  json scene = json::parse(in, nullptr, false);
  if (scene.is_discarded()) {
    std::cerr << "make_play_scene: " << base << " is not JSON\n";
    return 1;
  }
  json templates = {{"name", "Templates"}, {"active", false}, {"children", json::array()}};
  for (const Fruit& f : kFruits) templates["children"].push_back(fruitTemplate(f));
  json levels = json::array();
  for (int n = 0; n < kLevels; ++n) levels.push_back(level(n));

  // The base names where the generated parts go: "Templates" at the root and "Game/Levels".
  bool placed = false;
  for (auto& o : scene["objects"]) {
    if (o["name"] == "Templates") o = templates;
    if (o["name"] != "Game") continue;
    for (auto& c : o["children"]) {
      if (c["name"] == "Levels") {
        c["children"] = levels;
        placed = true;
      }
    }
  }
  if (!placed) {
    std::cerr << "make_play_scene: " << base << " has no Game/Levels\n";
    return 1;
  }
  std::ofstream(out) << scene.dump() << "\n";
  std::cout << "wrote " << out << " with " << kLevels << " levels\n";
  return 0;
}
