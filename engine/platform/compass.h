// The device compass: the magnetic heading in degrees (0..360, 0 = north) while it is switched
// on. Phones have one; a desktop does not turn, so its stand-in reports a steady heading (north,
// or what SetHeading gave it) and says once in the log that it is a stand-in. Main thread only.
#pragma once

#include <memory>

namespace engine {

class ICompass {
 public:
  virtual ~ICompass() = default;
  virtual bool enabled() const = 0;
  virtual void SetEnabled(bool on) = 0;
  virtual float magneticHeading() const = 0;
};

// The desktop's stand-in, also the test double: the heading is whatever it was last set to.
class FixedCompass final : public ICompass {
 public:
  bool enabled() const override { return enabled_; }
  void SetEnabled(bool on) override;
  float magneticHeading() const override { return heading_; }
  void SetHeading(float degrees) { heading_ = degrees; }

 private:
  bool enabled_ = false;
  bool told_ = false;
  float heading_ = 0;
};

class Compass {
 public:
  static ICompass& Get();
  static void Use(std::unique_ptr<ICompass> impl);  // nullptr: the desktop one again
  static bool enabled() { return Get().enabled(); }
  static void SetEnabled(bool on) { Get().SetEnabled(on); }
  static float magneticHeading() { return Get().magneticHeading(); }
};

}  // namespace engine
