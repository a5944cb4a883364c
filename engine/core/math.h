// Small value types shared by the engine and the game: vectors, colours, rectangles.
#pragma once

#include <cmath>

namespace engine {

// The arithmetic works per component and returns a new value, so operands are left unchanged.
struct Vector2 {
  float x = 0, y = 0;
  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  // Compares floats exactly, with no tolerance, so two results that differ only by rounding are
  // unequal.
  friend bool operator==(Vector2, Vector2) = default;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  // Multiplies component by component, neither dot nor cross product: {1, 2, 3} * {4, 5, 6} gives
  // {4, 10, 18}.
  friend Vector3 operator*(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  friend bool operator==(Vector3, Vector3) = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

struct Vector2Int {
  int x = 0, y = 0;
  friend bool operator==(Vector2Int, Vector2Int) = default;
};

struct Vector3Int {
  int x = 0, y = 0, z = 0;
  friend bool operator==(Vector3Int, Vector3Int) = default;
};

// Colour channels 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  // The low edges are inside and the high edges outside: with x = 0 and width = 10, p.x = 0 is in
  // and p.x = 10 is out. A rectangle of zero or negative size contains no point.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(Rect, Rect) = default;
};

}  // namespace engine
