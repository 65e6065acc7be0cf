// Key-framed animation of objects: what this layer offers and where to find it.
//
// Life cycle, in the host:
//   registerAnimTypes();                    once per program (register_anim_types.h)
//   World world(...);
//   AnimationSystem animation(world);       after the world, destroyed before it
//   each frame: world.runFrame(dt)          animators advance in step 4, after onFrame
//
// Headers:
//   animation_data.h    the clip and controller file formats and their parsed forms
//   animator.h          Animator (states, parameters, normalized time, root motion) and
//                       RootMotionReceiver; what frame handlers read when
//   animation_system.h  AnimationSystem: opens files once, advances every Animator
#pragma once

#include "platform/anim/animation_data.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/register_anim_types.h"
