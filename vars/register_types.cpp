/*
 * Registers the variable types with the engine and connects them to the event hub and the
 * database. The render, UI and database types go first, then the value assets, references and
 * display components, and last the screen-control methods, which extend the entries of the value
 * assets. A static flag limits that part to one run, while the parameter catcher and the database
 * bridge are installed on every call.
 */
#include "vars/register_types.h"

#include "db/register_types.h"
#include "engine/render/register_types.h"
#include "engine/ui/register_types.h"
#include "events/parameter_catchers.h"
#include "engine/log/log.h"
#include "vars/translate_var_to_text.h"
#include "vars/ui_bridges.h"
#include "vars/database_bridge.h"
#include "vars/v_referance.h"

namespace Loom::VAR {

void RegisterVarsTypes() {
  static bool done = false;
  if (!done) {
    // Set before the registrations, so a nested call would skip the block instead of repeating it.
    done = true;
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    DB::RegisterDbTypes();
    engine::Register<ValueAsset>("Loom.VAR.ValueAsset");
    engine::Register<V_FloatValue>("Loom.VAR.V_FloatValue");
    engine::Register<V_BooleanValue>("Loom.VAR.V_BooleanValue");
    engine::Register<V_ColorValue>("Loom.VAR.V_ColorValue");
    engine::Register<V_StringValue>("Loom.VAR.V_StringValue");
    engine::Register<V_Vector3Value>("Loom.VAR.V_Vector3Value");
    engine::Register<V_FloatReferance>("Loom.VAR.V_FloatReferance");
    engine::Register<V_BooleanReferance>("Loom.VAR.V_BooleanReferance");
    engine::Register<V_StringReferance>("Loom.VAR.V_StringReferance");
    engine::Register<V_ColorReferance>("Loom.VAR.V_ColorReferance");
    engine::Register<V_Vector3Referance>("Loom.VAR.V_Vector3Referance");
    engine::RegisterEnum<V_ReferanceType>("Loom.VAR.V_ReferanceType",
                                          {{"FLOAT", 0}, {"STRING", 1}, {"COLOR", 2}, {"VECTOR3", 3}, {"BOOLEAN", 4}});
    engine::Register<V_Referance>("Loom.VAR.V_Referance");
    engine::Register<TranslateVARtoText>("Loom.VAR.TranslateVARtoText");
    engine::Register<ShowFloatValue>("Loom.VAR.ShowFloatValue");
    RegisterUiBridges();
  }
  // The hub writes every part of each bullet into its string-variable catchers.
  GMES::ParameterCatchers::Install([](engine::Object& catcher, const std::string& value) {
    // The catcher arrives as a plain engine object, so its type is checked at run time; one of
    // another type is logged by name and the value is dropped.
    if (auto* s = dynamic_cast<V_StringValue*>(&catcher)) s->Set(value);
    else engine::Log::Error("Parameter catcher " + catcher.name() + " is not a V_StringValue");
  });
  InstallDatabaseBridge();
}

}  // namespace Loom::VAR
