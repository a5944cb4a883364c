/*
 * Collects raw platform events in a queue and turns them into per-frame input state. The sink only
 * appends; BeginFrame, run once per frame, takes the queue and rebuilds what the readers return
 * until the next call. Held keys, buttons and fingers carry over between frames, while presses,
 * releases, text, wheel and pointer samples start empty. Nothing here locks, so the sink and
 * BeginFrame must share a thread.
 */
#include "engine/ui/input.h"

#include <algorithm>

namespace engine {

namespace {

// One shape for every kind of event: text holds a key name or typed UTF-8, and pos holds a
// position, or the scroll amount for Wheel.
struct RawEvent {
  enum Kind { Key, Text, MouseMove, MouseButton, Wheel, TouchEv, Quit } kind;
  std::string text{};
  bool down = false;
  int id = 0;  // button or finger
  int phase = 0;
  Vector2 pos{};
};

struct State {
  std::vector<RawEvent> queue, processing;
  std::vector<std::string> held, downs, ups;
  std::string inputString;
  Vector2 mouse;
  bool buttons[3] = {false, false, false};
  bool buttonDown[3] = {false, false, false};
  bool buttonUp[3] = {false, false, false};
  Vector2 wheel;
  std::vector<Touch> fingers;  // real touches
  std::vector<Touch> touches;  // what readers see (real, or the mouse as one)
  Vector2 lastMouseTouch;
  std::vector<PointerSample> pointer;
  std::vector<KeyStroke> strokes;
  bool quit = false;
};

State& S() {
  // Never freed, so a call made while the program's static objects are being destroyed still finds
  // it.
  static auto* s = new State;
  return *s;
}

class Sink final : public IInputSink {
 public:
  void OnKey(const std::string& name, bool down) override { Push({RawEvent::Key, name, down}); }
  void OnText(const std::string& utf8) override { Push({RawEvent::Text, utf8}); }
  void OnMouseMove(Vector2 p) override {
    RawEvent e{RawEvent::MouseMove};
    e.pos = p;
    Push(std::move(e));
  }
  void OnMouseButton(int button, bool down, Vector2 p) override {
    RawEvent e{RawEvent::MouseButton, {}, down, button};
    e.pos = p;
    Push(std::move(e));
  }
  void OnWheel(Vector2 d) override {
    RawEvent e{RawEvent::Wheel};
    e.pos = d;
    Push(std::move(e));
  }
  void OnTouch(int fingerId, int phase, Vector2 p) override {
    RawEvent e{RawEvent::TouchEv, {}, false, fingerId, phase};
    e.pos = p;
    Push(std::move(e));
  }
  void OnQuit() override { Push({RawEvent::Quit}); }

 private:
  static void Push(RawEvent e) {
    // Only a move directly behind another is merged. Any event in between keeps both, so a press
    // stays in its place along the path.
    auto& q = S().queue;
    // A burst of mouse moves between frames is one move to the last place.
    if (e.kind == RawEvent::MouseMove && !q.empty() && q.back().kind == RawEvent::MouseMove) q.back().pos = e.pos;
    else q.push_back(std::move(e));
  }
};

bool Contains(const std::vector<std::string>& v, std::string_view s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

Touch* Finger(State& s, int id) {
  for (auto& t : s.fingers)
    if (t.fingerId == id) return &t;
  return nullptr;
}

}  // namespace

IInputSink& Input::Sink() {
  // The word class is needed: inside this function the plain name Sink means the function itself.
  static auto* sink = new class Sink;
  return *sink;
}

void Input::BeginFrame() {
  State& s = S();
  s.processing.clear();
  // The cleared vector becomes the new queue and keeps its memory. Events pushed from here on wait
  // for the next frame.
  std::swap(s.queue, s.processing);
  s.downs.clear();
  s.ups.clear();
  s.inputString.clear();
  s.wheel = {};
  s.pointer.clear();
  s.strokes.clear();
  for (int i = 0; i < 3; ++i) s.buttonDown[i] = s.buttonUp[i] = false;
  // A lifted finger stays through the frame that reported its end, so readers can see Ended, and
  // is dropped here one frame later.
  std::erase_if(s.fingers, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : s.fingers) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }

  for (RawEvent& e : s.processing) {
    switch (e.kind) {
      case RawEvent::Key:
        if (e.down) {
          s.downs.push_back(e.text);  // repeats count as presses for typing
          // A held key is listed once however often it repeats, while downs gets an entry for each
          // repeat.
          if (!Contains(s.held, e.text)) s.held.push_back(e.text);
          s.strokes.push_back({false, e.text});
        } else {
          std::erase(s.held, e.text);
          s.ups.push_back(e.text);
        }
        break;
      case RawEvent::Text:
        s.inputString += e.text;
        s.strokes.push_back({true, e.text});
        break;
      case RawEvent::MouseMove:
        s.mouse = e.pos;
        s.pointer.push_back({PointerSample::Move, -1, 0, e.pos});
        break;
      case RawEvent::MouseButton: {
        s.mouse = e.pos;
        // Buttons above 2 are treated as button 2. The pointer id below is -1 - b, so buttons 0, 1
        // and 2 become -1, -2 and -3 and stay apart from finger ids counting from 0.
        int b = std::clamp(e.id, 0, 2);
        if (s.buttons[b] == e.down) break;  // a repeated state is no news
        // A press and release within one frame sets both buttonDown and buttonUp, though buttons
        // ends up false; quick clicks are therefore not lost.
        s.buttons[b] = e.down;
        (e.down ? s.buttonDown : s.buttonUp)[b] = true;
        s.pointer.push_back({e.down ? PointerSample::Down : PointerSample::Up, -1 - b, b, e.pos});
        break;
      }
      case RawEvent::Wheel:
        s.wheel = s.wheel + e.pos;
        break;
      case RawEvent::TouchEv: {
        Touch* t = Finger(s, e.id);
        // Phase 0 is a touch down, 1 a move, and any other value ends the touch. A down for a
        // finger already known restarts its record instead of adding a second one; moves and ends
        // for an unknown finger are dropped.
        if (e.phase == 0) {
          if (!t) {
            s.fingers.push_back({e.id, e.pos, {}, TouchPhase::Began});
          } else {
            t->phase = TouchPhase::Began, t->position = e.pos;
          }
          s.pointer.push_back({PointerSample::Down, e.id, 0, e.pos});
        } else if (t) {
          // Steps add up over the frame: moving from 10 to 13 and then 18 gives 8. Position must
          // be updated afterwards, since the step is measured from it.
          t->deltaPosition = t->deltaPosition + (e.pos - t->position);
          t->position = e.pos;
          if (e.phase == 1) {
            // A finger that lands and moves in the same frame still reads Began, so readers do not
            // miss the start.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            s.pointer.push_back({PointerSample::Move, e.id, 0, e.pos});
          } else {
            t->phase = TouchPhase::Ended;
            s.pointer.push_back({PointerSample::Up, e.id, 0, e.pos});
          }
        }
        break;
      }
      case RawEvent::Quit:
        s.quit = true;
        break;
    }
  }

  s.touches.clear();
  if (!s.fingers.empty()) {
    s.touches.insert(s.touches.end(), s.fingers.begin(), s.fingers.end());
  } else if (s.buttons[0] || s.buttonUp[0]) {
    Touch t;
    t.fingerId = 0;
    t.position = s.mouse;
    t.phase = s.buttonDown[0] ? TouchPhase::Began : s.buttonUp[0] ? TouchPhase::Ended : TouchPhase::Moved;
    // No movement on the press frame, as the mouse may have travelled before the button went down.
    t.deltaPosition = s.buttonDown[0] ? Vector2{} : s.mouse - s.lastMouseTouch;
    if (t.phase == TouchPhase::Moved && t.deltaPosition == Vector2{}) t.phase = TouchPhase::Stationary;
    s.touches.push_back(t);
  }
  // Stored every frame, pressed or not, so the next delta covers one frame only.
  s.lastMouseTouch = s.mouse;
}

bool Input::GetKeyDown(std::string_view name) { return Contains(S().downs, name); }
bool Input::GetKey(std::string_view name) { return Contains(S().held, name); }
bool Input::GetKeyUp(std::string_view name) { return Contains(S().ups, name); }
const std::string& Input::inputString() { return S().inputString; }
Vector2 Input::mousePosition() { return S().mouse; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().buttons[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().buttonDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().buttonUp[b]; }
Vector2 Input::mouseScrollDelta() { return S().wheel; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
  const auto& t = S().touches;
  // An index out of range gives a default Touch instead of reading past the list.
  return i >= 0 && i < static_cast<int>(t.size()) ? t[i] : Touch{};
}
const std::vector<Touch>& Input::touches() { return S().touches; }
const std::vector<PointerSample>& Input::pointerEvents() { return S().pointer; }
const std::vector<KeyStroke>& Input::keyStrokes() { return S().strokes; }
bool Input::quitRequested() { return S().quit; }

void Input::Reset() {
  State& s = S();
  // Also discards events still queued and the quit request. The state is assigned in place, so
  // references returned earlier by touches() or pointerEvents() stay valid and now show empty
  // lists.
  s = State{};
}

}  // namespace engine
