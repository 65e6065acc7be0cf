/*
 * Registers Melompat as an operation under that name and looks up the object's Animator once, on
 * the first frame.
 */
#include "boarding/anime.h"

#include "platform/core/object.h"

namespace ravo {

void Anime::describe(TypeBuilder<Anime>& t) { t.operation("Melompat", &Anime::Melompat); }

void Anime::onFirstFrame() { m_Animator = object().getComponent<Animator>(); }

void Anime::Melompat() {
  // Does nothing before the first frame or when the object has no Animator.
  if (m_Animator) m_Animator->play("Lompat", 0, 0);
}

}  // namespace ravo
