// Ref<T>: a non-owning reference to an object or a component that reads as null once its object
// (or the component itself) has been destroyed.
//
// The scene owns every object and component; components point at one another through Refs, set
// by the scene file or looked up at start. A Ref never dangles: each object and component holds a
// life token, and a Ref keeps a weak pointer to it beside the raw pointer.
#pragma once

#include <memory>

namespace ravo {

// Shared by an object or component with the Refs that point at it; reset when it is removed.
using LifeToken = std::shared_ptr<const bool>;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null Ref reads naturally as `= nullptr`
  Ref(T* target) { reset(target); }  // NOLINT: assigning a pointer is the common case

  template <class U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT: upcast, as with pointers

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

  void reset(T* target = nullptr) {
    ptr_ = target;
    life_ = target ? target->lifeToken() : std::weak_ptr<const bool>{};
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const bool> life_;
};

}  // namespace ravo
