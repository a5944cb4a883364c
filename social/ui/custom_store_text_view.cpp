/*
 * Fills the dialog's labels and passes the player's choice to a stored callback. Set decides by
 * the callback whether an OK button is offered, but does not activate the dialog itself; that is
 * up to the caller. OK and Cancel both answer first and then go through Close, which deactivates
 * the whole game object.
 */
#include "social/ui/custom_store_text_view.h"

#include "engine/core/game_object.h"
#include "lang/dil.h"

namespace Loom::Social {

void CustomStoreTextView::Set(const std::string& h, const std::string& d, const std::string& t,
                              ASS::ResultCallback callback) {
  if (!callback.empty()) {
    if (auto* ok = OKButton.get()) ok->SetActive(true);
    callback_ = std::move(callback);
    std::string close = "Close";
    if (DIL::Dil* dil = DIL::Dil::Instance()) {
      std::string translated = dil->Translate("Close", true);
      if (!translated.empty()) close = translated;
    }
    // This overwrites the cancel label, so a caller with its own wording has to call SetCancel
    // after Set. The OK label is not touched here and keeps its last text.
    SetCancel(close);
  } else if (auto* ok = OKButton.get()) {
    ok->SetActive(false);  // an earlier callback stays kept
  }
  if (auto* l = header.get()) l->SetText(h);
  if (auto* l = description.get()) l->SetText(d);
  if (auto* l = text.get()) l->SetText(t);
}

void CustomStoreTextView::SetCancel(const std::string& txt) {
  if (auto* l = cancelText.get()) l->SetText(txt);
}

void CustomStoreTextView::SetOK(const std::string& txt) {
  if (auto* l = okText.get()) l->SetText(txt);
}

void CustomStoreTextView::OK() {
  // The answer goes out before Close, so the callback runs while the dialog is still active.
  callback_.Invoke(true);
  Close();
}

void CustomStoreTextView::Cancel() {
  callback_.Invoke(false);
  Close();
}

void CustomStoreTextView::Close() { gameObject().SetActive(false); }

void CustomStoreTextView::Reflect(engine::TypeBuilder<CustomStoreTextView>& t) {
  using V = CustomStoreTextView;
  t.Field("header", &V::header)
      .Field("description", &V::description)
      .Field("text", &V::text)
      .Field("cancelText", &V::cancelText)
      .Field("okText", &V::okText)
      .Field("OKButton", &V::OKButton)
      .Method("SetCancel", &V::SetCancel)
      .Method("SetOK", &V::SetOK)
      .Method("OK", &V::OK)
      .Method("Cancel", &V::Cancel)
      .Method("Close", &V::Close);
}

}  // namespace Loom::Social
