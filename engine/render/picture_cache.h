// The picture cache: how many shown things draw each texture. Sprite renderers and images
// hold the texture they draw through a PictureHold; the first hold lets the texture decode
// when it is drawn, and when the last hold goes (the object hidden, its sprite changed or
// destroyed) a file-backed texture lets its pixels go and renderers drop their uploaded copy.
// So a screen with many looks, a few of them shown, keeps only the shown ones in memory.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/object.h"

namespace engine {

class Texture;

class PictureCache {
 public:
  // Holds of `texture` (0 when none); nullptr counts nothing.
  static int Count(const Texture* texture);
  // Textures held at least once, and how many holds in all.
  static std::size_t heldTextures();
  static std::size_t holds();

  // Called with the id of a file-backed texture whose last hold went, after its pixels were
  // released (renderers drop their uploaded copy).
  using ReleaseListener = std::function<void(ObjectId)>;
  static int AddReleaseListener(ReleaseListener listener);
  static void RemoveReleaseListener(int token);

 private:
  friend class PictureHold;
  static void Acquire(const Texture* texture);
  static void Release(ObjectId texture);
};

// One holder's claim on the texture it draws. Copies start empty (a cloned component holds
// nothing until it draws).
class PictureHold {
 public:
  PictureHold() = default;
  PictureHold(const PictureHold&) {}
  PictureHold& operator=(const PictureHold&) { return *this; }
  ~PictureHold() { Clear(); }

  // Holds `texture` instead of what was held before (nothing changes when it is the same).
  void Show(const Texture* texture);
  void Clear();
  bool holding() const { return held_.slot != 0; }

 private:
  ObjectId held_{};
};

}  // namespace engine
