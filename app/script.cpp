/*
 * Turns script text into commands and runs them against a live scene. ParseScript cuts the text
 * into ScriptLines, and ScriptCommands::Run looks the command word up in a table and hands the
 * stored handler its argument string. The handlers that act on objects split that string with
 * SplitFirstToken, find an object by path and a component by type name, then go through the
 * engine's reflection to call methods or read and write fields. JSON carries arguments, field
 * values and dumps, with references written as small objects. Input a handler refuses is reported
 * by throwing ScriptError.
 */
#include "app/script.h"

#include <charconv>
#include <chrono>
#include <thread>
#include <cmath>
#include <iostream>

#include "engine/assets/assets.h"
#include "engine/assets/json_fields.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/clipboard.h"
#include "engine/reflect/invoke.h"
#include "engine/time/time.h"

namespace dressup {

using engine::Json;

void ScriptCommands::Add(std::string name, std::string usage, Handler h, bool verbatim) {
  // Assigning through [] means a later Add with the same name replaces the earlier command.
  table_[std::move(name)] = Entry{std::move(usage), std::move(h), verbatim};
}

void ScriptCommands::Run(ScriptContext& ctx, const ScriptLine& line) const {
  auto it = table_.find(line.command);
  if (it == table_.end()) throw ScriptError("unknown command '" + line.command + "'");
  it->second.handler(ctx, it->second.verbatim ? line.rest : line.args);
}

// Passes args on unchanged, even to a verbatim command, so the caller decides how the text is
// trimmed.
void ScriptCommands::Run(ScriptContext& ctx, const std::string& name, const std::string& args) const {
  auto it = table_.find(name);
  if (it == table_.end()) throw ScriptError("unknown command '" + name + "'");
  it->second.handler(ctx, args);
}

std::vector<ScriptLine> ParseScript(const std::string& text) {
  std::vector<ScriptLine> out;
  int number = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    auto end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // Without a further newline, pos goes one past the size, which ends the loop; a last line
    // lacking its newline is therefore still parsed.
    pos = end == std::string::npos ? text.size() + 1 : end + 1;
    // Counted before blank and comment lines are skipped, so the number matches the line in the
    // script as written.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto start = line.find_first_not_of(" \t");
    // A '#' counts only as the first non-blank character; in "echo # x" it is part of the
    // argument.
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    auto space = line.find_first_of(" \t");
    ScriptLine l{number, line.substr(0, space), "", ""};
    if (space != std::string::npos) {
      // For "raw   x  " rest becomes "  x  " and args "x  ": trailing blanks survive in both. With
      // nothing but blanks after the word, args stays empty.
      l.rest = line.substr(space + 1);
      auto rest = line.find_first_not_of(" \t", space);
      if (rest != std::string::npos) l.args = line.substr(rest);
    }
    out.push_back(std::move(l));
  }
  return out;
}

// The first token must start at s[0]: a leading blank would give an empty token. Quotes are taken
// off the first token only and cannot be escaped inside it. From `"My Obj" Counter.label "a b"` it
// returns My Obj and `Counter.label "a b"`, so a later JSON string keeps its quotes.
std::pair<std::string, std::string> SplitFirstToken(const std::string& s) {
  if (s.empty()) return {"", ""};
  std::string first, rest;
  if (s[0] == '"') {
    auto close = s.find('"', 1);
    if (close == std::string::npos) throw ScriptError("unclosed quote in " + s);
    first = s.substr(1, close - 1);
    rest = s.substr(close + 1);
  } else {
    auto space = s.find_first_of(" \t");
    first = s.substr(0, space);
    if (space != std::string::npos) rest = s.substr(space + 1);
  }
  // A remainder of blanks alone becomes empty, so a trailing space after the last token is not
  // mistaken for an extra argument.
  auto r = rest.find_first_not_of(" \t");
  rest = r == std::string::npos ? "" : rest.substr(r);
  return {first, rest};
}

namespace {

engine::GameObject& FindObject(ScriptContext& ctx, const std::string& path) {
  if (path.empty()) throw ScriptError("expected an object path");
  engine::GameObject* o = ctx.scene.Find(path);
  if (!o) throw ScriptError("no object at path '" + path + "'");
  return *o;
}

// "Component.member" -> the component (or the object itself for "GameObject.member").
std::pair<engine::Object*, std::string> FindTarget(engine::GameObject& o, const std::string& dotted) {
  // Splits at the last dot, so the type name may itself contain dots: "A.B.field" gives type "A.B"
  // and member "field".
  auto dot = dotted.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == dotted.size())
    throw ScriptError("expected Component.member, got '" + dotted + "'");
  std::string typeName = dotted.substr(0, dot), member = dotted.substr(dot + 1);
  const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(typeName);
  if (!type) throw ScriptError("unknown type '" + typeName + "'");
  if (type->isGameObject) return {&o, member};
  if (!type->isComponent) throw ScriptError("'" + typeName + "' is not a component type");
  engine::Component* c = o.GetComponent(*type);
  if (!c) throw ScriptError(o.Path() + " has no " + type->name);
  return {c, member};
}

Json ParseJsonArg(const std::string& text) {
  // With exceptions turned off, a failed parse returns a discarded value, which is turned into a
  // ScriptError here. Bare words fail too: a string argument needs its double quotes.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) throw ScriptError("argument is not JSON: " + text);
  return j;
}

engine::Value ValueFromJson(ScriptContext& ctx, const Json& j) {
  if (j.is_null()) return {};
  if (j.is_boolean()) return engine::Value(j.get<bool>());
  // Integers also answer true to is_number, so they have to be tested first: 3 becomes an integer
  // value, 3.0 a floating one.
  if (j.is_number_integer()) return engine::Value(j.get<std::int64_t>());
  if (j.is_number()) return engine::Value(j.get<double>());
  if (j.is_string()) return engine::Value(j.get<std::string>());
  // An "object" entry that is not a string does not match here and can end up as plain boxed JSON
  // below.
  if (j.is_object() && j.size() >= 1 && j.contains("object") && j["object"].is_string())
    return engine::Value(static_cast<engine::Object*>(&FindObject(ctx, j["object"].get<std::string>())));
  if (j.is_object() && j.contains("component") && j.contains("type")) {
    auto& o = FindObject(ctx, j["component"].get<std::string>());
    // The ".x" is a dummy member that lets FindTarget do the type and component checks: "Counter"
    // is looked up as "Counter.x" and the "x" is dropped.
    return engine::Value(FindTarget(o, j["type"].get<std::string>() + ".x").first);
  }
  if (j.is_object() && j.contains("asset") && j.contains("type")) {
    const auto* t = engine::TypeRegistry::Get().Find(j["type"].get<std::string>());
    if (!t) throw ScriptError("unknown type " + j["type"].dump());
    engine::Object* a = engine::Assets::Load(*t, j["asset"].get<std::string>());
    if (!a) throw ScriptError("no asset " + j["asset"].dump());
    return engine::Value(a);
  }
  // Arrays and objects that match no reference form travel as a boxed copy of the JSON, kept alive
  // by the shared pointer.
  auto boxed = std::make_shared<Json>(j);
  return engine::Value(engine::Boxed{&engine::TypeOf<Json>(), boxed});
}

// Writes objects and components in the same shapes ValueFromJson reads. What is neither is
// described as an asset, by its name and type.
Json RefToJson(const engine::Object* o) {
  if (!o) return nullptr;
  if (auto* go = dynamic_cast<const engine::GameObject*>(o)) return Json{{"object", go->Path()}};
  if (auto* c = dynamic_cast<const engine::Component*>(o))
    return Json{{"component", c->gameObject().Path()}, {"type", c->type().name}};
  return Json{{"asset", o->name()}, {"type", o->type().name}};
}

Json ValueToJson(const engine::Value& v) {
  switch (v.kind()) {
    case engine::ValueKind::None: return nullptr;
    case engine::ValueKind::Bool: return v.AsBool();
    case engine::ValueKind::Int: return v.AsInt();
    case engine::ValueKind::Float: return v.AsFloat();
    case engine::ValueKind::String: return v.AsString();
    case engine::ValueKind::Object: return RefToJson(v.AsObject());
    case engine::ValueKind::Boxed:
      return engine::WriteJsonValue(*v.AsBoxed().type, v.AsBoxed().data.get(), RefToJson);
  }
  return nullptr;
}

}  // namespace

Json DumpObject(const engine::GameObject& o) {
  Json comps = Json::array();
  for (const auto& c : o.components()) {
    Json j = Json::object();
    j["type"] = c->type().name;
    j["enabled"] = c->enabled();
    // The cast to void pointer yields the start of the most derived object, the address that goes
    // with the runtime type c->type(). A plain conversion could point at a base inside it.
    Json fields = engine::WriteJsonObject(c->type(), dynamic_cast<const void*>(c.get()), RefToJson);
    // Merged after "type" and "enabled", so a field with one of those names takes the place of the
    // entry above.
    for (auto it = fields.begin(); it != fields.end(); ++it) j[it.key()] = it.value();
    comps.push_back(std::move(j));
  }
  Json children = Json::array();
  for (const auto& c : o.children()) children.push_back(c->name());
  return Json{{"name", o.name()},         {"path", o.Path()}, {"activeSelf", o.activeSelf()},
              {"activeInHierarchy", o.activeInHierarchy()}, {"layer", o.layer}, {"tag", o.tag},
              {"components", comps},      {"children", children}};
}

ScriptCommands ScriptCommands::Standard() {
  ScriptCommands c;
  c.Add("frames", "frames N", [](ScriptContext& ctx, const std::string& a) {
    int n = 0;
    auto r = std::from_chars(a.data(), a.data() + a.size(), n);
    // The whole argument has to be consumed, so "3x" and "3 " are refused; a number too large for
    // int sets ec and is refused as well.
    if (r.ec != std::errc() || r.ptr != a.data() + a.size() || n < 0) throw ScriptError("frames takes a whole number >= 0");
    ctx.runFrames(n);
  });
  c.Add("wait", "wait SECONDS", [](ScriptContext& ctx, const std::string& a) {
    char* end = nullptr;
    double s = std::strtod(a.c_str(), &end);
    if (a.empty() || *end != '\0' || !std::isfinite(s) || s < 0) throw ScriptError("wait takes seconds >= 0");
    if (engine::Time::timeScale() == 0 && s > 0) throw ScriptError("wait: game time is stopped (time scale 0)");
    // The small allowance keeps rounding in the summed frame times from costing one more frame. It
    // also makes "wait 0" return without running any.
    const double until = engine::Time::time() + s - 1e-9;
    int guard = 0;
    while (engine::Time::time() < until) {
      ctx.runFrames(1);
      // Bounds the loop at 216000 frames, in case the time scale is not zero and yet game time
      // never reaches the target.
      if (++guard > 60 * 60 * 60) throw ScriptError("wait: game time does not advance");
      if (engine::Time::timeScale() == 0) throw ScriptError("wait: game time was stopped (time scale 0)");
    }
  });
  // Waits in real time, frames running about 60 a second, until the object at PATH is shown:
  // for what the network answers (a sign-in), which takes the time it takes, not frames.
  c.Add("until", "until PATH [SECONDS]", [](ScriptContext& ctx, const std::string& a) {
    auto [path, rest] = SplitFirstToken(a);
    double limit = 15;
    if (!rest.empty()) {
      char* end = nullptr;
      limit = std::strtod(rest.c_str(), &end);
      if (*end != '\0' || !std::isfinite(limit) || limit < 0) throw ScriptError("until takes a path and seconds >= 0");
    }
    // Looked up once, before waiting: the object must already exist, though it may be inactive,
    // and a wrong path fails at once instead of after the time limit. If it is already shown, no
    // frame runs.
    auto& o = FindObject(ctx, path);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (!o.activeInHierarchy()) {
      if (std::chrono::steady_clock::now() > give_up)
        throw ScriptError("until: " + path + " was not shown within " + rest + " seconds");
      ctx.runFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  });
  // Real time passes, frames running about 60 a second: for an answer that does not show.
  c.Add("sleep", "sleep SECONDS", [](ScriptContext& ctx, const std::string& a) {
    char* end = nullptr;
    const double s = std::strtod(a.c_str(), &end);
    if (a.empty() || *end != '\0' || !std::isfinite(s) || s < 0 || s > 60)
      throw ScriptError("sleep takes seconds from 0 to 60");
    // The steady clock is not moved by changes to the system time. "sleep 0" runs no frames.
    const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
    while (std::chrono::steady_clock::now() < stop) {
      ctx.runFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  });
  c.Add("call", "call PATH Component.Operation [ARG]", [](ScriptContext& ctx, const std::string& a) {
    auto [path, rest] = SplitFirstToken(a);
    auto [dotted, arg] = SplitFirstToken(rest);
    auto& o = FindObject(ctx, path);
    auto [target, method] = FindTarget(o, dotted);
    std::vector<engine::Value> args;
    // The remainder of the line is parsed as one JSON value, spaces included, so a method gets
    // either no argument or exactly one.
    if (!arg.empty()) args.push_back(ValueFromJson(ctx, ParseJsonArg(arg)));
    try {
      engine::Value r = engine::InvokeMethod(*target, method, args);
      if (!r.IsNone()) std::cout << "[result] " << ValueToJson(r).dump() << std::endl;
    } catch (const engine::CallError& e) {
      throw ScriptError(e.what());
    } catch (const engine::ConversionError& e) {
      throw ScriptError(std::string("argument: ") + e.what());
    }
  });
  c.Add("set", "set PATH Component.field JSON", [](ScriptContext& ctx, const std::string& a) {
    auto [path, rest] = SplitFirstToken(a);
    auto [dotted, value] = SplitFirstToken(rest);
    if (value.empty()) throw ScriptError("set needs a JSON value");
    auto& o = FindObject(ctx, path);
    auto [target, member] = FindTarget(o, dotted);
    Json j = ParseJsonArg(value);
    // Resolves references inside the value through ValueFromJson, so set accepts the same
    // reference forms as call. Anything that does not come out as an object is refused.
    engine::RefResolver refs = [&ctx](const Json& ref, const engine::TypeInfo*, const std::string&) -> engine::Object* {
      engine::Value v = ValueFromJson(ctx, ref);
      if (v.kind() != engine::ValueKind::Object) throw ScriptError("not a reference: " + ref.dump());
      return v.AsObject();
    };
    try {
      engine::ReadJsonMember(target->type(), dynamic_cast<void*>(target), member, j, member, refs);
    } catch (const engine::JsonFieldError& e) {
      throw ScriptError(e.what());
    }
  });
  c.Add("dump", "dump PATH", [](ScriptContext& ctx, const std::string& a) {
    auto [path, rest] = SplitFirstToken(a);
    if (!rest.empty()) throw ScriptError("dump takes one path");
    std::cout << "[dump] " << DumpObject(FindObject(ctx, path)).dump() << std::endl;
  });
  c.Add("find", "find TYPE", [](ScriptContext& ctx, const std::string& a) {
    // The whole argument is the type name, not split or trimmed at its end. An object is printed
    // once, however many components of the type it holds.
    const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(a);
    if (!type) throw ScriptError("unknown type '" + a + "'");
    if (!type->isComponent) throw ScriptError("'" + a + "' is not a component type");
    ctx.scene.ForEachObject([&](const engine::GameObject& o) {
      if (o.GetComponent(*type)) std::cout << "[find] " << o.Path() << std::endl;
    });
  });
  // The clipboard a paste reads (headless: the in-memory one), verbatim after the one space.
  c.Add("clipboard", "clipboard TEXT", [](ScriptContext&, const std::string& a) {
    if (!engine::Clipboard::SetText(a)) throw ScriptError("clipboard: the text could not be put on the clipboard");
  }, /*verbatim=*/true);
  c.Add("print-clipboard", "print-clipboard", [](ScriptContext&, const std::string& a) {
    if (!a.empty()) throw ScriptError("print-clipboard takes no argument");
    auto text = engine::Clipboard::GetText();
    // No text on the clipboard and an empty text print the same line.
    std::cout << "[clipboard] " << (text ? *text : std::string()) << std::endl;
  });
  c.Add("echo", "echo TEXT", [](ScriptContext&, const std::string& a) { std::cout << "[echo] " << a << std::endl; });
  c.Add("quit", "quit", [](ScriptContext& ctx, const std::string& a) {
    if (!a.empty()) throw ScriptError("quit takes no argument");
    // Only raises the flag and returns normally; the code that runs the lines has to check it and
    // stop.
    ctx.quit = true;
  });
  return c;
}

}  // namespace dressup
