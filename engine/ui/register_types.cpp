/*
 * Enters the UI layer's enums, the RectOffset struct and the components in the reflection
 * registry, each under a name starting with "engine.". A single function does it all in one pass,
 * after the render layer's types, and a static flag turns later calls into no-ops.
 */
#include "engine/ui/register_types.h"

#include "engine/reflect/registry.h"
#include "engine/render/register_types.h"
#include "engine/ui/box_layout_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/orientation_layout.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_rect_fitter.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/list_filler.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine {

void RegisterUiTypes() {
  // Set before the work starts, so a nested call during registration returns at once instead of
  // registering everything again.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterRenderTypes();

  // The names and numbers of an enum are written out by hand and nothing here compares them with
  // the C++ declaration, so a change to an enum must be repeated in its list.
  RegisterEnum<FitMode>("engine.FitMode", {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
  RegisterEnum<GridConstraint>("engine.GridConstraint", {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
  // RectOffset has its four fields listed on the spot, while components such as Slider and
  // ScrollRect list theirs in a static Reflect.
  TypeBuilder<RectOffset>(Register<RectOffset>("engine.RectOffset"))
      .Field("left", &RectOffset::left)
      .Field("right", &RectOffset::right)
      .Field("top", &RectOffset::top)
      .Field("bottom", &RectOffset::bottom);

  // The string is the registered name and is independent of the C++ identifier: renaming a class
  // does not change it.
  Register<RectTransform>("engine.RectTransform");
  Register<Canvas>("engine.Canvas");
  Register<CanvasGroup>("engine.CanvasGroup");
  RegisterEnum<ScreenMatchMode>("engine.ScreenMatchMode", {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
  Register<CanvasScaler>("engine.CanvasScaler");
  Register<OrientationLayout>("engine.OrientationLayout");
  Register<WorldRectFitter>("engine.WorldRectFitter");
  Register<RectMask2D>("engine.RectMask2D");
  Register<Graphic>("engine.Graphic");
  Register<Image>("engine.Image");
  Register<RawImage>("engine.RawImage");
  Register<Text>("engine.Text");
  Register<LayoutElement>("engine.LayoutElement");
  Register<LayoutGroup>("engine.LayoutGroup");
  Register<HorizontalOrVerticalLayoutGroup>("engine.HorizontalOrVerticalLayoutGroup");
  Register<HorizontalLayoutGroup>("engine.HorizontalLayoutGroup");
  Register<VerticalLayoutGroup>("engine.VerticalLayoutGroup");
  Register<GridLayoutGroup>("engine.GridLayoutGroup");
  Register<ContentSizeFitter>("engine.ContentSizeFitter");
  Register<EventSystem>("engine.EventSystem");
  // The numbers follow the declaration order of SliderDirection, so a value inserted in the middle
  // shifts those after it. This enum is registered ahead of Slider, and MovementType ahead of
  // ScrollRect, whose reflected fields use them.
  RegisterEnum<SliderDirection>("engine.SliderDirection",
                                {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
  RegisterEnum<MovementType>("engine.MovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
  // Comes before Slider, which derives from it.
  Register<Selectable>("engine.Selectable");
  Register<Button>("engine.Button");
  Register<Slider>("engine.Slider");
  Register<Toggle>("engine.Toggle");
  Register<InputField>("engine.InputField");
  Register<Dropdown>("engine.Dropdown");
  Register<ScrollRect>("engine.ScrollRect");
  Register<ListFiller>("engine.ListFiller");
}

}  // namespace engine
