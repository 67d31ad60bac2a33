#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ObjectStore.h"
#include "engine/PhysicsWorld.h"
#include "engine/Runtime.h"
#include "engine/WorldPlacement.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace pulp {
namespace {

constexpr float kPixelsPerMetre = PhysicsWorld::kPixelsPerMetre;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Points nearer than this (metres) count as one: Box2D asserts on chain neighbours closer than its slop and
// welds polygon corners closer than half of it.
constexpr float kWeld = 2.0f * b2_linearSlop;
// The smallest box half extent or circle radius (metres) Box2D handles without degenerate mass.
constexpr float kMinExtent = b2_linearSlop;

b2Vec2 toMetres(Vec2 px) {
  return {px.x / kPixelsPerMetre, px.y / kPixelsPerMetre};
}

float finiteOr(float value, float fallback) {
  return std::isfinite(value) ? value : fallback;
}

// Box2D asserts, ending the process, when a dynamic body's rotational inertia comes out zero or below. That
// happens when a shape's mass is not a finite number, or when the shape lies so far from its body's origin
// for its size that float rounding eats the shape's own inertia (Box2D sums inertia about the origin, then
// takes the part about the centre of mass off). A shape keeps this share of its inertia about the origin as
// its own, or it is refused: rounding then stays far below what is left, however many shapes the body has.
constexpr float kMinOwnInertiaShare = 1e-5f;

bool massIsSound(const b2Shape& shape, float density) {
  if (!(density > 0)) return true;  // no mass: Box2D leaves the shape out of the sums
  b2MassData mass;
  shape.ComputeMass(&mass, density);
  if (!std::isfinite(mass.mass) || !std::isfinite(mass.I) || !mass.center.IsValid()) return false;
  if (mass.I == 0) return true;
  const float own = mass.I - mass.mass * b2Dot(mass.center, mass.center);
  return own > kMinOwnInertiaShare * mass.I;
}

// One scene object that has physics: its Box2D body, the Body component that makes it move (none: static)
// and the colliders whose shapes it carries.
struct PhysicsObject {
  struct Part {
    Collider* collider;
    std::vector<b2Fixture*> fixtures;
  };
  SceneObject object;
  // The store's nodes never move (it only ever appends slots), so an entry keeps its object's node and checks
  // the generation instead of looking it up: contact reports and the write-back touch every piece every step.
  ObjectStore::Node* node = nullptr;
  b2Body* body = nullptr;
  Body* settings = nullptr;
  std::vector<Part> parts;
  Vec2 builtScale{1, 1};  // world scale the shapes were made at
  // A static or kinematic body's object and its parents as last seen, object first: while none of them has
  // changed, the object has not moved and its world placement need not be worked out again.
  struct Seen {
    const ObjectStore::Node* node;
    std::uint32_t generation;
    std::int32_t parent;
    Vec3 position, euler, scale;
  };
  std::vector<Seen> lineage;
  // A dynamic body's object's local placement as the world last wrote or read it: a difference before a step
  // means game code moved the object.
  Vec3 localPosition;
  float localRotation = 0;
  Vec3 localScale{1, 1, 1};
  float worldZ = 0;
  bool wasAwake = true;
  // Changes whenever the body may have lost contacts (a shape removed, its type changed): a begin or stay
  // collected before the change is stale.
  std::uint32_t epoch = 0;
};

PhysicsObject* ownerOf(b2Fixture* fixture) {
  return reinterpret_cast<PhysicsObject*>(fixture->GetBody()->GetUserData().pointer);
}

enum class ContactKind : std::uint8_t { Begin, Stay, End };

// A trigger contact waiting to be reported. Begins and stays are collected just before they are delivered and
// keep pointers to both sides; ends may wait for the next step (a body removed between steps), so they keep
// the tags as they were, in a side list (most reports are stays, which stay small and copy nothing).
struct ContactEvent {
  ContactKind kind = ContactKind::Stay;
  std::uint32_t endTags = 0;  // End: index into the tags list
  SceneObject a, b;
  PhysicsObject* ownerA = nullptr;
  PhysicsObject* ownerB = nullptr;
  std::uint32_t epochA = 0, epochB = 0;
};

struct EndTags {
  std::string a, b;
};

// The entry's object's node while the object lives.
ObjectStore::Node* liveNode(const PhysicsObject& entry) {
  ObjectStore::Node* n = entry.node;
  return n && n->used && n->generation == entry.object.generation() ? n : nullptr;
}

bool lineageChanged(const PhysicsObject& entry) {
  if (entry.lineage.empty()) return true;
  for (const PhysicsObject::Seen& seen : entry.lineage) {
    const ObjectStore::Node* n = seen.node;
    if (!n->used || n->generation != seen.generation || n->parent != seen.parent ||
        n->position != seen.position || n->euler != seen.euler || n->scale != seen.scale) {
      return true;
    }
  }
  return false;
}

void rememberLineage(PhysicsObject& entry, ObjectStore& store) {
  entry.lineage.clear();
  for (SceneObject o = entry.object; o; o = o.parent()) {
    const ObjectStore::Node* n = store.node(o);
    entry.lineage.push_back({n, o.generation(), n->parent, n->position, n->euler, n->scale});
  }
}

// Calls one contact step on every enabled component of the object of node `n` (of `generation`) while it
// stays active.
void tell(const ObjectStore::Node* n, std::uint32_t generation, ContactKind kind, const Contact& contact) {
  // A call may change the object (add components, deactivate it): check it afresh after each one.
  for (std::size_t i = 0;; ++i) {
    if (!n || !n->used || n->generation != generation || !n->activeInHierarchy || i >= n->components.size()) {
      return;
    }
    Component* c = n->components[i];
    if (!c->enabled()) continue;
    switch (kind) {
      case ContactKind::Begin:
        c->onSensorBegin(contact);
        break;
      case ContactKind::Stay:
        c->onSensorStay(contact);
        break;
      case ContactKind::End:
        c->onSensorEnd(contact);
        break;
    }
  }
}

// The point lists of polygon, chain and edge shapes in metres, welded, ready for Box2D.
std::vector<b2Vec2> weldedPath(const std::vector<Vec2>& points, Vec2 offset, Vec2 scale) {
  std::vector<b2Vec2> out;
  out.reserve(points.size());
  for (Vec2 p : points) {
    const b2Vec2 m = toMetres({(p.x + offset.x) * scale.x, (p.y + offset.y) * scale.y});
    if (!m.IsValid()) continue;
    if (!out.empty() && b2DistanceSquared(out.back(), m) <= kWeld * kWeld) continue;
    out.push_back(m);
  }
  return out;
}

float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull, counter-clockwise, without repeated or collinear points; Box2D asserts on anything less
// than a proper polygon, so an outline that makes none comes back with fewer than 3 points.
std::vector<b2Vec2> convexHull(std::vector<b2Vec2> points) {
  std::sort(points.begin(), points.end(),
            [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<b2Vec2> unique;
  for (b2Vec2 p : points) {
    bool near = false;
    for (b2Vec2 q : unique) near = near || b2DistanceSquared(p, q) <= kWeld * kWeld;
    if (!near) unique.push_back(p);
  }
  if (unique.size() < 3) return unique;
  // Andrew's monotone chain; a turn must be clearly to the left to keep its corner.
  constexpr float kTurn = kWeld * kWeld;
  std::vector<b2Vec2> hull(2 * unique.size());
  std::size_t k = 0;
  for (b2Vec2 p : unique) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= kTurn) --k;
    hull[k++] = p;
  }
  for (std::size_t i = unique.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], unique[i]) <= kTurn) --k;
    hull[k++] = unique[i];
  }
  hull.resize(k > 0 ? k - 1 : 0);
  float area = 0;
  for (std::size_t i = 1; i + 1 < hull.size(); ++i) area += cross(hull[0], hull[i], hull[i + 1]) / 2;
  if (area <= kWeld * kWeld) hull.clear();
  return hull;
}

b2BodyType bodyTypeOf(const Body& body) {
  if (body.type == "dynamic") return b2_dynamicBody;
  if (body.type == "static") return b2_staticBody;
  if (body.type == "kinematic") return b2_kinematicBody;
  Log::error("Body on \"" + body.object().name() + "\": unknown type \"" + body.type + "\", made dynamic");
  return b2_dynamicBody;
}

float damping(float value, const char* what, const Body& body) {
  if (std::isfinite(value) && value >= 0) return value;
  Log::error("Body on \"" + body.object().name() + "\": " + what + " must be 0 or more, 0 used");
  return 0;
}

class Box2DWorld final : public PhysicsWorld, private b2ContactListener {
 public:
  explicit Box2DWorld(Vec2 gravity) : world_(toMetres(gravity)) {
    world_.SetContactListener(this);
    events_.reserve(256);
  }
  ~Box2DWorld() override { world_.SetContactListener(nullptr); }

  void step(float seconds) override {
    followObjects();
    world_.Step(seconds, kVelocityIterations, kPositionIterations);
    writeBack();
    collectStays();
    deliver();
  }
  void stepBodiesOnly(float seconds) override {
    world_.Step(seconds, kVelocityIterations, kPositionIterations);
  }

  std::vector<SceneObject> hitTest(Vec2 point) const override;
  int bodyCount() const override { return world_.GetBodyCount(); }
  int awakeBodyCount() const override {
    int awake = 0;
    for (const PhysicsObject* entry : dynamic_) awake += entry->body->IsAwake();
    return awake;
  }

  void addCollider(Collider& collider);
  void removeCollider(Collider& collider);
  void rebuildCollider(Collider& collider);
  void addBody(Body& body);
  void removeBody(Body& body);
  void applySettings(Body& body);

 private:
  void BeginContact(b2Contact* contact) override {
    if (!involvesSensor(contact)) return;
    sensorContacts_.push_back(contact);
    record(ContactKind::Begin, contact);
  }
  void EndContact(b2Contact* contact) override {
    if (!involvesSensor(contact)) return;
    if (auto it = std::find(sensorContacts_.begin(), sensorContacts_.end(), contact);
        it != sensorContacts_.end()) {
      sensorContacts_.erase(it);
    }
    record(ContactKind::End, contact);
  }
  static bool involvesSensor(b2Contact* contact) {
    return contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  }
  void record(ContactKind kind, b2Contact* contact);

  PhysicsObject* find(SceneObject object);
  PhysicsObject& findOrMake(SceneObject object);
  void makeBody(PhysicsObject& entry);
  void buildShapes(PhysicsObject& entry, PhysicsObject::Part& part);
  void clearShapes(PhysicsObject& entry, PhysicsObject::Part& part);
  void rebuildAll(PhysicsObject& entry);
  void setType(PhysicsObject& entry, b2BodyType type);
  void releaseIfEmpty(PhysicsObject& entry);
  void placeBodyAtObject(PhysicsObject& entry);
  void rememberLocal(PhysicsObject& entry);

  void followObjects();
  void writeBack();
  void collectStays();
  void deliver();

  b2World world_;
  std::unordered_map<std::uint32_t, std::unique_ptr<PhysicsObject>> byObject_;
  std::vector<PhysicsObject*> dynamic_;    // written back after each step
  std::vector<PhysicsObject*> following_;  // static and kinematic: follow their objects
  ObjectStore& store_ = ObjectStore::instance();
  std::vector<ContactEvent> events_;
  std::vector<EndTags> endTags_;
  // Every touching contact that involves a sensor, in the order they began: Box2D reports the begin and the
  // end of each (a removed body's too), so the stays come from here rather than from a walk over all of the
  // world's contacts, most of which are pieces touching pieces.
  std::vector<b2Contact*> sensorContacts_;
  std::vector<std::unique_ptr<PhysicsObject>> graveyard_;
  bool delivering_ = false;
};

Box2DWorld* currentWorld() {
  Runtime* r = Runtime::current();
  return r ? dynamic_cast<Box2DWorld*>(r->physics) : nullptr;
}

PhysicsObject* Box2DWorld::find(SceneObject object) {
  auto it = byObject_.find(object.index());
  if (it == byObject_.end() || it->second->object != object) return nullptr;
  return it->second.get();
}

PhysicsObject& Box2DWorld::findOrMake(SceneObject object) {
  if (PhysicsObject* entry = find(object)) return *entry;
  if (auto it = byObject_.find(object.index()); it != byObject_.end()) {
    // Left behind by an earlier object in the same slot; its components are gone.
    PhysicsObject& old = *it->second;
    old.parts.clear();
    old.settings = nullptr;
    releaseIfEmpty(old);
  }
  auto made = std::make_unique<PhysicsObject>();
  made->object = object;
  made->node = store_.node(object);
  PhysicsObject& entry = *made;
  byObject_[object.index()] = std::move(made);
  return entry;
}

void Box2DWorld::rememberLocal(PhysicsObject& entry) {
  entry.localPosition = entry.object.localPosition();
  entry.localRotation = entry.object.localEuler().z;
  entry.localScale = entry.object.localScale();
}

void Box2DWorld::makeBody(PhysicsObject& entry) {
  const Vec3 position = entry.object.worldPosition();
  b2BodyDef def;
  def.position = toMetres({finiteOr(position.x, 0), finiteOr(position.y, 0)});
  def.angle = finiteOr(entry.object.worldRotation(), 0) * kDegToRad;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&entry);
  if (entry.settings) {
    const Body& s = *entry.settings;
    def.type = bodyTypeOf(s);
    def.gravityScale = finiteOr(s.gravityScale, 1);
    def.linearDamping = damping(s.linearDamping, "linearDamping", s);
    def.angularDamping = damping(s.angularDamping, "angularDamping", s);
    def.fixedRotation = s.fixedRotation;
  }
  entry.body = world_.CreateBody(&def);
  entry.worldZ = position.z;
  entry.wasAwake = true;
  rememberLocal(entry);
  (def.type == b2_dynamicBody ? dynamic_ : following_).push_back(&entry);
}

void Box2DWorld::buildShapes(PhysicsObject& entry, PhysicsObject::Part& part) {
  const Collider& c = *part.collider;
  const Vec2 scale = entry.builtScale;
  auto refuse = [&](const std::string& why) {
    Log::error("Collider on \"" + entry.object.name() + "\": " + why + "; it has no shape");
  };
  b2FixtureDef def;
  def.friction = finiteOr(c.friction, 0.4f);
  def.restitution = finiteOr(c.bounciness, 0);
  def.density = finiteOr(c.density, 1);
  if (def.density < 0) {
    refuse("density must be 0 or more");
    return;
  }
  def.isSensor = c.isTrigger;
  auto add = [&](const b2Shape& shape) {
    if (!massIsSound(shape, def.density)) {
      refuse("it is too heavy or lies too far from its object for its size");
      return;
    }
    def.shape = &shape;
    part.fixtures.push_back(entry.body->CreateFixture(&def));
  };
  const b2Vec2 centre = toMetres({c.offset.x * scale.x, c.offset.y * scale.y});
  if (!centre.IsValid()) {
    refuse("its offset or scale is not a number");
    return;
  }
  if (c.shape == "box") {
    const float hx = std::fabs(c.size.x * scale.x) / 2 / kPixelsPerMetre;
    const float hy = std::fabs(c.size.y * scale.y) / 2 / kPixelsPerMetre;
    if (!(hx >= kMinExtent && hy >= kMinExtent && std::isfinite(hx) && std::isfinite(hy))) {
      refuse("a box needs a width and height of at least 1 px");
      return;
    }
    b2PolygonShape box;
    box.SetAsBox(hx, hy, centre, 0);
    add(box);
  } else if (c.shape == "circle") {
    const float r = std::fabs(c.radius) * std::max(std::fabs(scale.x), std::fabs(scale.y)) / kPixelsPerMetre;
    if (!(r >= kMinExtent && std::isfinite(r))) {
      refuse("a circle needs a radius of at least 0.5 px");
      return;
    }
    b2CircleShape circle;
    circle.m_p = centre;
    circle.m_radius = r;
    add(circle);
  } else if (c.shape == "polygon") {
    if (c.points.size() < 3 || c.points.size() > b2_maxPolygonVertices) {
      refuse("a polygon needs 3 to " + std::to_string(b2_maxPolygonVertices) + " points, not " +
             std::to_string(c.points.size()));
      return;
    }
    const std::vector<b2Vec2> hull = convexHull(weldedPath(c.points, c.offset, scale));
    if (hull.size() < 3) {
      refuse("its polygon points lie on a line or too close together");
      return;
    }
    b2PolygonShape polygon;
    polygon.Set(hull.data(), static_cast<int32>(hull.size()));
    add(polygon);
  } else if (c.shape == "chain" || c.shape == "edge") {
    std::vector<b2Vec2> path = weldedPath(c.points, c.offset, scale);
    if (path.size() < 2) {
      refuse("a " + c.shape + " needs 2 points at least 1 px apart");
      return;
    }
    if (c.shape == "edge") {
      for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided(path[i], path[i + 1]);
        add(edge);
      }
      return;
    }
    // Mirroring flips which side of the line is the inside; turn the path round to keep it.
    if (scale.x * scale.y < 0) std::reverse(path.begin(), path.end());
    const std::size_t last = path.size() - 1;
    b2ChainShape chain;
    chain.CreateChain(path.data(), static_cast<int32>(path.size()), 2.0f * path[0] - path[1],
                      2.0f * path[last] - path[last - 1]);
    add(chain);
  } else {
    refuse("unknown shape \"" + c.shape + "\" (box, circle, polygon, chain or edge)");
  }
}

void Box2DWorld::clearShapes(PhysicsObject& entry, PhysicsObject::Part& part) {
  if (part.fixtures.empty()) return;
  ++entry.epoch;
  for (b2Fixture* f : part.fixtures) entry.body->DestroyFixture(f);
  part.fixtures.clear();
}

void Box2DWorld::rebuildAll(PhysicsObject& entry) {
  for (auto& part : entry.parts) clearShapes(entry, part);
  entry.builtScale = entry.object.worldScale();
  for (auto& part : entry.parts) buildShapes(entry, part);
}

void Box2DWorld::placeBodyAtObject(PhysicsObject& entry) {
  const Vec3 p = entry.object.worldPosition();
  const float degrees = entry.object.worldRotation();
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(degrees)) return;
  entry.body->SetTransform(toMetres({p.x, p.y}), degrees * kDegToRad);
  entry.worldZ = p.z;
}

void Box2DWorld::setType(PhysicsObject& entry, b2BodyType type) {
  b2Body& body = *entry.body;
  const bool wasDynamic = body.GetType() == b2_dynamicBody;
  if (body.GetType() != type) {
    ++entry.epoch;  // Box2D drops the body's contacts
    body.SetType(type);
  }
  if (wasDynamic != (type == b2_dynamicBody)) {
    entry.lineage.clear();
    std::erase(wasDynamic ? dynamic_ : following_, &entry);
    (type == b2_dynamicBody ? dynamic_ : following_).push_back(&entry);
  }
}

void Box2DWorld::releaseIfEmpty(PhysicsObject& entry) {
  if (!entry.parts.empty() || entry.settings) return;
  ++entry.epoch;  // reports collected before this are stale
  if (entry.body) {
    std::erase(entry.body->GetType() == b2_dynamicBody ? dynamic_ : following_, &entry);
    world_.DestroyBody(entry.body);  // reports the ends of its touching contacts
    entry.body = nullptr;
  }
  auto it = byObject_.find(entry.object.index());
  if (it == byObject_.end() || it->second.get() != &entry) return;
  // While contacts are being reported, events still point at the entry: free it once they are done.
  if (delivering_) graveyard_.push_back(std::move(it->second));
  byObject_.erase(it);
}

void Box2DWorld::addCollider(Collider& collider) {
  PhysicsObject& entry = findOrMake(collider.object());
  for (const auto& part : entry.parts) {
    if (part.collider == &collider) return;
  }
  if (!entry.body) {
    makeBody(entry);
    entry.builtScale = entry.object.worldScale();
  }
  entry.parts.push_back({&collider, {}});
  buildShapes(entry, entry.parts.back());
}

void Box2DWorld::removeCollider(Collider& collider) {
  PhysicsObject* entry = find(collider.object());
  if (!entry) return;
  auto it = std::find_if(entry->parts.begin(), entry->parts.end(),
                         [&](const PhysicsObject::Part& p) { return p.collider == &collider; });
  if (it == entry->parts.end()) return;
  clearShapes(*entry, *it);
  entry->parts.erase(it);
  releaseIfEmpty(*entry);
}

void Box2DWorld::rebuildCollider(Collider& collider) {
  PhysicsObject* entry = find(collider.object());
  if (!entry) return;
  for (auto& part : entry->parts) {
    if (part.collider != &collider) continue;
    clearShapes(*entry, part);
    buildShapes(*entry, part);
  }
}

void Box2DWorld::addBody(Body& body) {
  PhysicsObject& entry = findOrMake(body.object());
  if (entry.settings) {
    if (entry.settings != &body) Log::error("\"" + body.object().name() + "\" has two bodies; one is used");
    return;
  }
  entry.settings = &body;
  if (!entry.body) {
    makeBody(entry);
    entry.builtScale = entry.object.worldScale();
    return;
  }
  applySettings(body);
}

void Box2DWorld::applySettings(Body& settings) {
  PhysicsObject* entry = find(settings.object());
  if (!entry || entry->settings != &settings) return;
  b2Body& body = *entry->body;
  setType(*entry, bodyTypeOf(settings));
  body.SetGravityScale(finiteOr(settings.gravityScale, 1));
  body.SetLinearDamping(damping(settings.linearDamping, "linearDamping", settings));
  body.SetAngularDamping(damping(settings.angularDamping, "angularDamping", settings));
  body.SetFixedRotation(settings.fixedRotation);
  placeBodyAtObject(*entry);
  rememberLocal(*entry);
  entry->wasAwake = true;
  body.SetAwake(true);
}

void Box2DWorld::removeBody(Body& body) {
  PhysicsObject* entry = find(body.object());
  if (!entry || entry->settings != &body) return;
  entry->settings = nullptr;
  if (entry->parts.empty()) {
    releaseIfEmpty(*entry);
    return;
  }
  // The colliders stay, as a static body where the object is now.
  setType(*entry, b2_staticBody);
  placeBodyAtObject(*entry);
}

void Box2DWorld::followObjects() {
  // Static and kinematic bodies go where their objects are, parents' movements included.
  for (PhysicsObject* entry : following_) {
    if (!lineageChanged(*entry)) continue;
    rememberLineage(*entry, store_);
    const SceneObject o = entry->object;
    const Vec2 scale = o.worldScale();
    if (scale != entry->builtScale) rebuildAll(*entry);
    const Vec3 p = o.worldPosition();
    const b2Vec2 target = toMetres({p.x, p.y});
    const float angle = o.worldRotation() * kDegToRad;
    const b2Body& body = *entry->body;
    if (target != body.GetPosition() || angle != body.GetAngle()) placeBodyAtObject(*entry);
  }
  // A dynamic body moves on its own; only a change that game code made to the object's own placement moves
  // it there (the world writes the local values back itself and remembers them). This and the write-back run
  // for every piece every step, so they read the store's nodes directly.
  for (PhysicsObject* entry : dynamic_) {
    const ObjectStore::Node* n = liveNode(*entry);
    if (!n) continue;
    if (n->scale != entry->localScale) {
      entry->localScale = n->scale;
      rebuildAll(*entry);
    }
    if (n->position != entry->localPosition || n->euler.z != entry->localRotation) {
      placeBodyAtObject(*entry);
      rememberLocal(*entry);
      entry->body->SetAwake(true);
      entry->wasAwake = true;
    }
  }
}

void Box2DWorld::writeBack() {
  // Pieces mostly share one parent: its world placement is worked out once and kept while no object with
  // children is written (only such an object can be a parent, or a parent's parent, of a later one).
  std::int32_t cachedParent = -1;
  WorldPlacement parent;
  for (PhysicsObject* entry : dynamic_) {
    const b2Body& body = *entry->body;
    const bool awake = body.IsAwake();
    // A body that fell asleep in this step still moved in it: write once more.
    if (!awake && !entry->wasAwake) continue;
    entry->wasAwake = awake;
    ObjectStore::Node* n = liveNode(*entry);
    if (!n) continue;
    if (n->parent < 0) {
      parent = {};
      cachedParent = -1;
    } else if (n->parent != cachedParent) {
      parent = WorldPlacement::of(store_.node(store_.handleOf(static_cast<std::uint32_t>(n->parent))));
      cachedParent = n->parent;
    }
    const b2Vec2 p = body.GetPosition();
    n->position = parent.toLocal({p.x * kPixelsPerMetre, p.y * kPixelsPerMetre, entry->worldZ});
    n->euler = {0, 0, body.GetAngle() * kRadToDeg - parent.rotation};
    if (!n->children.empty()) cachedParent = -1;
    entry->localPosition = n->position;
    entry->localRotation = n->euler.z;
  }
}

void Box2DWorld::record(ContactKind kind, b2Contact* contact) {
  PhysicsObject* a = ownerOf(contact->GetFixtureA());
  PhysicsObject* b = ownerOf(contact->GetFixtureB());
  ContactEvent& e = events_.emplace_back();
  e.kind = kind;
  e.a = a->object;
  e.b = b->object;
  if (kind == ContactKind::End) {
    e.endTags = static_cast<std::uint32_t>(endTags_.size());
    endTags_.push_back({a->object.tag(), b->object.tag()});
  } else {
    e.ownerA = a;
    e.ownerB = b;
    e.epochA = a->epoch;
    e.epochB = b->epoch;
  }
}

void Box2DWorld::collectStays() {
  for (b2Contact* c : sensorContacts_) record(ContactKind::Stay, c);
}

void Box2DWorld::deliver() {
  if (events_.empty()) return;
  delivering_ = true;
  // Handlers may remove bodies (their ends join the list behind) or add them; index afresh each time.
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const ContactEvent e = events_[i];
    if (e.kind == ContactKind::End) {
      // Copies: a handler's removal may add ends and move the list. The objects may be gone by now.
      const EndTags tags = endTags_[e.endTags];
      tell(store_.node(e.a), e.a.generation(), e.kind, Contact{e.b, tags.b});
      tell(store_.node(e.b), e.b.generation(), e.kind, Contact{e.a, tags.a});
      continue;
    }
    auto stale = [&] { return e.ownerA->epoch != e.epochA || e.ownerB->epoch != e.epochB; };
    if (stale()) continue;
    // Live entries have live objects (an object's components leave the world before it goes).
    tell(e.ownerA->node, e.a.generation(), e.kind, Contact{e.b, e.ownerB->node->tag});
    if (stale()) continue;
    tell(e.ownerB->node, e.b.generation(), e.kind, Contact{e.a, e.ownerA->node->tag});
  }
  events_.clear();
  endTags_.clear();
  delivering_ = false;
  graveyard_.clear();
}

std::vector<SceneObject> Box2DWorld::hitTest(Vec2 point) const {
  struct Query final : b2QueryCallback {
    b2Vec2 at;
    std::vector<SceneObject> hits;
    bool ReportFixture(b2Fixture* fixture) override {
      if (fixture->TestPoint(at)) {
        const SceneObject o = ownerOf(fixture)->object;
        if (std::find(hits.begin(), hits.end(), o) == hits.end()) hits.push_back(o);
      }
      return true;
    }
  } query;
  query.at = toMetres(point);
  if (!query.at.IsValid()) return {};
  const b2Vec2 margin{b2_linearSlop, b2_linearSlop};
  world_.QueryAABB(&query, b2AABB{query.at - margin, query.at + margin});
  // Topmost first: the draw order is by layer, then tree order (a parent before its children).
  struct Ranked {
    SceneObject object;
    int layer;
    std::vector<int> path;
  };
  std::vector<Ranked> ranked;
  for (SceneObject o : query.hits) {
    Ranked r{o, o.layer(), {}};
    for (SceneObject up = o; up; up = up.parent()) r.path.push_back(up.siblingIndex());
    std::reverse(r.path.begin(), r.path.end());
    ranked.push_back(std::move(r));
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return a.layer != b.layer ? a.layer > b.layer : b.path < a.path;
  });
  std::vector<SceneObject> out;
  for (const Ranked& r : ranked) out.push_back(r.object);
  return out;
}

}  // namespace

std::unique_ptr<PhysicsWorld> makeBox2DWorld(Vec2 gravity) {
  return std::make_unique<Box2DWorld>(gravity);
}

void Collider::describe(TypeBuilder<Collider>& t) {
  t.field("shape", &Collider::shape)
      .field("size", &Collider::size)
      .field("radius", &Collider::radius)
      .field("points", &Collider::points)
      .field("offset", &Collider::offset)
      .field("isTrigger", &Collider::isTrigger)
      .field("friction", &Collider::friction)
      .field("bounciness", &Collider::bounciness)
      .field("density", &Collider::density);
}

void Collider::onEnable() {
  if (Box2DWorld* world = currentWorld()) world->addCollider(*this);
}
void Collider::onDisable() {
  if (Box2DWorld* world = currentWorld()) world->removeCollider(*this);
}
void Collider::onDestroy() {
  onDisable();
}
void Collider::refresh() {
  if (Box2DWorld* world = currentWorld()) world->rebuildCollider(*this);
}

void Body::describe(TypeBuilder<Body>& t) {
  t.field("bodyType", &Body::type)
      .field("gravityScale", &Body::gravityScale)
      .field("linearDamping", &Body::linearDamping)
      .field("angularDamping", &Body::angularDamping)
      .field("fixedRotation", &Body::fixedRotation);
}

void Body::onEnable() {
  if (Box2DWorld* world = currentWorld()) world->addBody(*this);
}
void Body::onDisable() {
  if (Box2DWorld* world = currentWorld()) world->removeBody(*this);
}
void Body::onDestroy() {
  onDisable();
}
void Body::refresh() {
  if (Box2DWorld* world = currentWorld()) world->applySettings(*this);
}

}  // namespace pulp
