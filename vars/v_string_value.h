// V_StringValue: a named text variable asset (a player name, a bullet part, a message).
//
// Lengths and Limit count UTF-16 units, as the rest of the game does. LanguageTranslate goes
// through the language system when there is one (text_translator.h). The message operations
// call the operation named by Value on a component's object (and its ancestors or
// descendants). Bridges given no target log a warning and do nothing.
#pragma once

#include <string>

#include "vars/value_asset.h"
#include "vars/value_registry.h"

namespace engine {
class Text;
class InputField;
class Component;
class Object;
}  // namespace engine

namespace Loom::VAR {

class V_StringValue : public ValueAsset {
  DRESSUP_OBJECT(V_StringValue, ValueAsset)

 public:
  std::string defaultValue;
  std::string Value;

  void OnEnable() override;
  ~V_StringValue() override;
  void ResetToDefault() override { Value = defaultValue; }

  void Set(const std::string& val) { Value = val; }
  void Add(const std::string& val) { Value += val; }
  void AddToStart(const std::string& val) { Value = val + Value; }
  void Limit(int MaxLength);
  void Trim();
  bool Equals(const std::string& s) const { return Value == s; }
  bool Equals(V_StringValue* s) const;
  bool LengthEquals(int i) const;
  bool LengthGreaterThen(int i) const;
  bool LengthLessThen(int i) const;
  bool Contains(const std::string& s) const { return Value.find(s) != std::string::npos; }
  bool Contains(V_StringValue* s) const;
  bool StartsWith(const std::string& s) const { return Value.starts_with(s); }
  bool StartsWith(V_StringValue* s) const;
  bool EndsWith(const std::string& s) const { return Value.ends_with(s); }
  bool EndsWith(V_StringValue* s) const;
  void LanguageTranslate();

  void GetName(engine::Object* o);
  void SetName(engine::Object* o);
  void GetTag(engine::Component* c);
  void SetTag(engine::Component* c);
  bool CompareTag(engine::Component* c) const;
  void SendAsMessage(engine::Component* c) const;
  void SendUpwardsAsMessage(engine::Component* c) const;
  void BroadcastAsMessage(engine::Component* c) const;

  // Screen controls (ui_bridges.cpp).
  void GetText(engine::Text* t);
  void SetText(engine::Text* t);
  void GetInputText(engine::InputField* f);
  void SetInputText(engine::InputField* f);

  static ValueRegistry<V_StringValue>::Map& Values();

  static void Reflect(engine::TypeBuilder<V_StringValue>& t);

 private:
  bool Missing(const void* target, const char* operation) const;
};

}  // namespace Loom::VAR
