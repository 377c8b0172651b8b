// Removal notices between components and the About entry of the component set.
#include "fiscal/util/ovcomponente.h"

#include <algorithm>

TOvComponente::~TOvComponente() {
  // Moving the list out leaves avisar_ empty, so the removals below can't disturb the loop. Each
  // link is cut before the notice is sent.
  const std::vector<TOvComponente*> avisar = std::move(avisar_);
  for (TOvComponente* c : avisar) {
    c->RemoveFreeNotification(this);
    c->Notification(this);
  }
}

// Links both sides, so whichever component is destroyed first notifies the other. The searches
// keep repeated calls from adding a second notice.
void TOvComponente::FreeNotification(TOvComponente* outro) {
  if (!outro || outro == this) return;
  if (std::find(avisar_.begin(), avisar_.end(), outro) == avisar_.end()) avisar_.push_back(outro);
  if (std::find(outro->avisar_.begin(), outro->avisar_.end(), this) == outro->avisar_.end())
    outro->avisar_.push_back(this);
}

// Cuts both directions; a pair that was never linked is left unchanged.
void TOvComponente::RemoveFreeNotification(TOvComponente* outro) {
  if (!outro) return;
  avisar_.erase(std::remove(avisar_.begin(), avisar_.end(), outro), avisar_.end());
  outro->avisar_.erase(std::remove(outro->avisar_.begin(), outro->avisar_.end(), this), outro->avisar_.end());
}

TOvAboutInfo TOvComponent::AboutOv() const { return ClassName() + QStringLiteral(" - ZunNfe"); }
