#pragma once

namespace pulp {

/// A 2D vector; scene units are logical pixels of the 540x960 canvas, y up, origin at the canvas centre.
struct Vec2 {
  float x = 0;
  float y = 0;
  bool operator==(const Vec2&) const = default;
};

/// A 3D vector; positions in logical pixels, rotations in degrees (only z turns a 2D object), scales as
/// factors.
struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
  bool operator==(const Vec3&) const = default;
};

/// A colour with components from 0 to 1.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  bool operator==(const Color&) const = default;
};

}  // namespace pulp
