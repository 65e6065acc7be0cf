// Whether this machine has a network route out (a default route on an interface that is up).
// It answers what a phone's "internet reachable" check answers: not that a server answers.
#pragma once

namespace ravo {

bool networkReachable();

}  // namespace ravo
