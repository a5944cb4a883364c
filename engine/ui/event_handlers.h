// Pointer and selection handlers. A component takes part in pointer events by deriving from
// the interfaces it needs besides Component, e.g.
//   class DropZone : public Component, public IDropHandler, public IPointerEnterHandler {...};
// Events go to the nearest object, from the one hit upwards, with an enabled component that
// implements the interface; every such component on that object gets it.
#pragma once

#include "engine/ui/pointer_event_data.h"

namespace engine {

#define DRESSUP_HANDLER(Name, Method, Data)            \
  class Name {                                         \
   public:                                            \
    virtual ~Name() = default;                        \
    virtual void Method(Data& eventData) = 0;         \
  };

DRESSUP_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
DRESSUP_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
DRESSUP_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
DRESSUP_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
// A tap: press and release over the same object, with no drag in between.
DRESSUP_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
// At the press, to the object that would be dragged (scroll views stop gliding here).
DRESSUP_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
DRESSUP_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
DRESSUP_HANDLER(IDragHandler, OnDrag, PointerEventData)
DRESSUP_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
// At the end of a drag, to the object under the pointer; before the dragged object's end-drag.
DRESSUP_HANDLER(IDropHandler, OnDrop, PointerEventData)
DRESSUP_HANDLER(IScrollHandler, OnScroll, PointerEventData)
DRESSUP_HANDLER(ISelectHandler, OnSelect, PointerEventData)
DRESSUP_HANDLER(IDeselectHandler, OnDeselect, PointerEventData)

#undef DRESSUP_HANDLER

}  // namespace engine
