// The high-level listeners: mirrors kept up to date from the server's change events.
//
// Each ON call owns one mirror (GET's shape, the data under "value"). Events and the initial
// read arrive on the connection's I/O thread; the mirror's mutex is held while a change is
// applied and reported, so a report never sees half a change. A change that does not fit the
// mirror (missing node, not an object, a member added twice) is a warning and is not
// reported; what was applied before it stays.
#include <stdexcept>

#include "backend/kestrel.h"
#include "backend/kestrel_paths.h"
#include "engine/log/log.h"

namespace Loom::Kestrel {

namespace {

struct Mirror {
  std::mutex mutex;
  Json doc;  // null while empty
};

struct Change {
  std::string key;  // K, relative to the listened path
  Json value;
};

// args[1] (the key) and args[2] (the value) of a server event; throws when they are missing.
Change ReadChange(const Json& data, bool needValue) {
  const Json& args = data.at("args");
  if (!args.is_array() || args.size() < (needValue ? 3u : 2u))
    throw std::invalid_argument("the event's \"args\" lack the key or the value: " + data.dump());
  Change c;
  c.key = args[1].is_string() ? args[1].get<std::string>() : args[1].dump();
  if (args.size() >= 3) c.value = args[2];
  return c;
}

std::string AsPath(const std::string& key) { return "/" + key + "/"; }

void AddChild(Json& doc, const Change& c) {
  const std::string p = AsPath(c.key);
  const std::string name = Path2Name(p);
  const std::string parent = Path2Parent(p);
  Json* node;
  if (parent == "/") {
    node = &doc.at("value");
    // The listened node may not exist yet; its first child creates it.
    if (node->is_null()) *node = Json::object();
  } else {
    node = &NodeAt(doc, parent);
  }
  if (!node->is_object()) throw std::invalid_argument("the parent of \"" + c.key + "\" is not an object");
  if (node->contains(name)) throw std::invalid_argument("\"" + c.key + "\" is already there");
  (*node)[name] = c.value;
}

void ChangeChild(Json& doc, const Change& c) {
  Json& target = NodeAt(doc, c.key);
  if (c.value.is_object())
    SET(target, c.value);
  else
    target = c.value;
}

void DeleteChild(Json& doc, const Change& c) {
  Json* node;
  std::string name;
  if (c.key.find('/') != std::string::npos) {
    const std::string p = AsPath(c.key);
    node = &NodeAt(doc, Path2Parent(p));
    name = Path2Name(p);
  } else {
    node = &doc.at("value");
    name = c.key;
  }
  if (!node->is_object() || node->erase(name) == 0)
    throw std::invalid_argument("\"" + c.key + "\" is not there to delete");
}

void Warn(const std::string& what, const std::string& path, const std::exception& e) {
  engine::Log::Warning("Kestrel ON " + what + " " + path + " : " + e.what());
}

// Reports each member of a GET result's "value" object, in order.
void ReportMembers(const Json& result, const ListenerCallback& callback) {
  if (!result.is_object()) return;
  auto it = result.find("value");
  if (it == result.end() || !it->is_object()) return;
  for (auto m = it->begin(); m != it->end(); ++m) callback(m.value(), m.key(), std::nullopt);
}

}  // namespace

std::shared_ptr<ListenerTrackers> Kestrel::ON(const std::string& path, LISTENER_TYPE type, ListenerCallback callback,
                                              std::shared_ptr<ListenerTrackers> trackers) {
  if (!trackers) trackers = std::make_shared<ListenerTrackers>();
  if (!callback) callback = [](const Json&, const std::optional<std::string>&, const Error&) {};
  auto& list = *trackers;

  // Applies one change to the mirror under its lock and reports it, unless the mirror is empty.
  using Apply = void (*)(Json&, const Change&);
  auto mirrored = [path](std::shared_ptr<Mirror> mirror, const char* what, Apply apply, bool needValue,
                         std::function<void(Mirror&, const Change&)> report) {
    return [=](const Json& data) {
      std::lock_guard lock(mirror->mutex);
      if (mirror->doc.is_null()) return;  // before the initial read: nothing to apply it to
      try {
        Change c = ReadChange(data, needValue);
        apply(mirror->doc, c);
        report(*mirror, c);
      } catch (const std::exception& e) {
        Warn(what, path, e);
      }
    };
  };

  switch (type) {
    case LISTENER_TYPE::VALUE: {
      auto mirror = std::make_shared<Mirror>();
      auto whole = [path, callback](Mirror& m, const Change&) { callback(m.doc, path, std::nullopt); };
      ADD_LISTENER(path, "CHANGE", [=](const Json& data) {
        std::lock_guard lock(mirror->mutex);
        try {
          Change c = ReadChange(data, false);
          if (c.key == "DELETE") {
            mirror->doc = Json();
            callback(Json(), path, std::nullopt);
            return;
          }
          if (!c.value.is_object()) throw std::invalid_argument("the new value is not an object: " + data.dump());
          mirror->doc = std::move(c.value);
          callback(mirror->doc, path, std::nullopt);
        } catch (const std::exception& e) {
          Warn("CHANGE", path, e);
        }
      }, list);
      ADD_LISTENER(path, "CHILD_ADD", mirrored(mirror, "CHILD_ADD", AddChild, true, whole), list);
      ADD_LISTENER(path, "CHILD_CHANGE", mirrored(mirror, "CHILD_CHANGE", ChangeChild, true, whole), list);
      ADD_LISTENER(path, "CHILD_DELETE", mirrored(mirror, "CHILD_DELETE", DeleteChild, false, whole), list);
      GET(path, [=](const Error& error, const Json& result) {
        if (error) {
          callback(Json(), path, error);
          return;
        }
        std::lock_guard lock(mirror->mutex);
        mirror->doc = result;
        callback(mirror->doc, path, std::nullopt);
      });
      break;
    }
    case LISTENER_TYPE::CHILD_ADD: {
      ADD_LISTENER(path, "CHILD_ADD", [=](const Json& data) {
        try {
          Change c = ReadChange(data, true);
          if (c.key.find('/') != std::string::npos) return;  // a deeper descendant
          callback(c.value, c.key, std::nullopt);
        } catch (const std::exception& e) {
          Warn("CHILD_ADD", path, e);
        }
      }, list);
      GET(path, [=](const Error& error, const Json& result) {
        if (error) {
          callback(Json(), std::nullopt, error);
          return;
        }
        ReportMembers(result, callback);
      });
      break;
    }
    case LISTENER_TYPE::CHILD_CHANGE: {
      auto mirror = std::make_shared<Mirror>();
      auto first = [callback](Mirror& m, const Change& c) {
        const std::string f = Path2First(AsPath(c.key));
        const Json& value = m.doc.at("value");
        if (value.is_object() && value.contains(f))
          callback(value.at(f), f, std::nullopt);
        else
          callback(Json(), f, std::nullopt);
      };
      ADD_LISTENER(path, "CHILD_ADD", mirrored(mirror, "CHILD_ADD", AddChild, true, first), list);
      ADD_LISTENER(path, "CHILD_CHANGE", mirrored(mirror, "CHILD_CHANGE", ChangeChild, true, first), list);
      ADD_LISTENER(path, "CHILD_DELETE", mirrored(mirror, "CHILD_DELETE", DeleteChild, false, first), list);
      GET(path, [=](const Error& error, const Json& result) {
        if (error) {
          callback(Json(), std::nullopt, error);
          return;
        }
        std::lock_guard lock(mirror->mutex);
        mirror->doc = result;
        ReportMembers(mirror->doc, callback);
      });
      break;
    }
    case LISTENER_TYPE::CHILD_DELETE: {
      ADD_LISTENER(path, "CHILD_DELETE", [=](const Json& data) {
        try {
          Change c = ReadChange(data, false);
          if (c.key.find('/') == std::string::npos) callback(Json(), c.key, std::nullopt);
        } catch (const std::exception& e) {
          Warn("CHILD_DELETE", path, e);
        }
      }, list);
      break;
    }
    default:
      break;  // unknown kind: nothing registered
  }
  return trackers;
}

}  // namespace Loom::Kestrel
